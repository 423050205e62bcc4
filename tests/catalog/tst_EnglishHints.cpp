// English tooltips on the picture buttons and the category buttons while the
// English layer is on, none while it is off; the accessible names stay the
// printed Japanese labels.
#include "catalog/frmSOFT.h"
#include "platform/text/English.h"
#include "tests/menu/MenuFixture.h"

#include <QAccessible>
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
    // Every label has its English, the two English ones a word of what they
    // hold.
    for (qsizetype i = 0; i < names.size(); ++i)
      QVERIFY2(tips.at(i).isEmpty() == !on, qPrintable(names.at(i)));
    if (on) QVERIFY(tips.at(names.indexOf(QStringLiteral("BBplus"))).startsWith(QStringLiteral("BBplus: ")));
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

  // A category button is one of a group: a radio button for a reader of the
  // screen, checked when chosen, chosen by its press action.
  void categoryButtonIsARadioButton() {
    QWidget window;
    auto* a = new OptionButton(&window, QStringLiteral("ユーティリティ"));
    auto* b = new OptionButton(&window, QStringLiteral("ゲーム"));
    a->setAutoExclusive(true);
    b->setAutoExclusive(true);
    a->setChecked(true);
    window.show();
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(b);
    QVERIFY(access != nullptr);
    QCOMPARE(access->role(), QAccessible::RadioButton);
    QCOMPARE(access->text(QAccessible::Name), QStringLiteral("ゲーム"));
    QVERIFY(access->state().checkable);
    QVERIFY(!access->state().checked);
    QVERIFY(access->actionInterface() != nullptr);
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(b->isChecked());
    QVERIFY(access->state().checked);
    QVERIFY(!a->isChecked());
  }
};

QTEST_MAIN(tst_EnglishHints)
#include "tst_EnglishHints.moc"
