// English tooltips on the picture buttons and the category buttons while the
// English layer is on, none while it is off; the accessible names stay the
// printed Japanese labels.
#include "catalog/frmSOFT.h"
#include "platform/text/English.h"
#include "tests/menu/MenuFixture.h"

#include <QTest>

using namespace korimax;
using namespace korimax::test;

class tst_EnglishHints : public QObject {
  Q_OBJECT

 private slots:
  void mainMenu_data() {
    QTest::addColumn<bool>("on");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
  }

  void mainMenu() {
    QFETCH(bool, on);
    SetEnglishLayer(on);
    MenuFixture f;
    frmMAIN& main = f.Main();
    const QList<ImageButton*> buttons = main.findChildren<ImageButton*>();
    QCOMPARE(buttons.size(), 22);
    QStringList names, tips;
    for (ImageButton* b : buttons) {
      names << b->accessibleName();
      tips << b->toolTip();
    }
    QVERIFY(names.contains(QStringLiteral("無料ソフト300本")));
    const qsizetype free = names.indexOf(QStringLiteral("無料ソフト300本"));
    QCOMPARE(tips.at(free), on ? QStringLiteral("300 free programs") : QString());
    const qsizetype exit = names.indexOf(QStringLiteral("終 了"));
    QCOMPARE(tips.at(exit), on ? QStringLiteral("Exit") : QString());
    // Every Japanese label has its English; the two English ones need none.
    for (qsizetype i = 0; i < names.size(); ++i) {
      const bool japanese = names.at(i).toLatin1() != names.at(i).toUtf8();
      QVERIFY2(tips.at(i).isEmpty() == (!on || !japanese), qPrintable(names.at(i)));
    }
    SetEnglishLayer(false);
  }

  void categoryButton_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("tip");
    QTest::newRow("on") << true << "Utilities";
    QTest::newRow("off") << false << "";
  }

  void categoryButton() {
    QFETCH(bool, on);
    QFETCH(QString, tip);
    SetEnglishLayer(on);
    OptionButton button(nullptr, QStringLiteral("ユーティリティ"));
    SetEnglishLayer(false);
    QCOMPARE(button.text(), QStringLiteral("ユーティリティ"));
    QCOMPARE(button.accessibleName(), QStringLiteral("ユーティリティ"));
    QCOMPARE(button.toolTip(), tip);
  }
};

QTEST_MAIN(tst_EnglishHints)
#include "tst_EnglishHints.moc"
