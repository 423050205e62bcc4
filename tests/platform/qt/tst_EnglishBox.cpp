// The English layer in the Qt host: a message box shows the Japanese first
// and its English under it only while the layer is on; controls get English
// accessible descriptions and keep their Japanese names.
#include "platform/qt/EnglishDescriptions.h"
#include "platform/qt/QtDesktop.h"
#include "platform/text/English.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace korimax;

namespace {

// Copied out while the box is up, because its widgets may be gone once ShowMessageBox returns.
struct SeenBox {
  QString text;
  QString description;       // the text's accessible description
  QStringList buttons;       // texts
  QStringList names;         // accessible names, same order
  QStringList descriptions;  // accessible descriptions, same order
};

// Shows a Yes/No box, reads it once it is up and answers No.
SeenBox ShowAndRead(const QString& text) {
  SeenBox seen;
  // ShowMessageBox blocks in an event loop of its own, so the reader is queued beforehand and runs
  // from inside that loop.
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen.text = box->text();
    // The name Qt gives the label that holds a message box's text.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
      seen.description = label->accessibleDescription();
    for (QAbstractButton* button : box->buttons()) {
      seen.buttons << button->text();
      seen.names << button->accessibleName();
      seen.descriptions << button->accessibleDescription();
    }
    // The box has to be answered or ShowMessageBox would not return; without a No button the last
    // one is clicked.
    box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click() : box->buttons().last()->click();
  });
  ShowMessageBox(nullptr, text, MessageButtons::YesNo, MessageIcon::Question, QString());
  return seen;
}

}  // namespace

class tst_EnglishBox : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The layer's switch is shared by the whole process. It is on for descriptions(); box()
    // changes it for one box at a time.
    SetEnglishLayer(true);
    InstallEnglishDescriptions(*QCoreApplication::instance());
  }

  // With the layer on, a known sentence is shown as Japanese, an empty line and its English. A
  // text without an English version stays as it is, with an empty description, as it would with
  // the layer off.
  void box_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("japanese");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("described");
    QTest::newRow("on: the question, then its English")
        << true << "インストールを開始します。"
        << "インストールを開始します。\n\nThe installation will start now."
        << "The installation will start now.";
    QTest::newRow("on: a path kept in the English")
        << true << "/home/a/Desktop/KORIMX/200310/FREE/clock に解凍します。"
        << "/home/a/Desktop/KORIMX/200310/FREE/clock に解凍します。\n\n"
           "It will be unpacked into /home/a/Desktop/KORIMX/200310/FREE/clock."
        << "It will be unpacked into /home/a/Desktop/KORIMX/200310/FREE/clock.";
    QTest::newRow("on: a disc's text alone") << true << "春の雨"
                                             << "春の雨" << QString();
    QTest::newRow("off: the Japanese alone") << false << "インストールを開始します。"
                                             << "インストールを開始します。" << QString();
  }

  void box() {
    QFETCH(bool, on);
    QFETCH(QString, japanese);
    QFETCH(QString, shown);
    QFETCH(QString, described);
    SetEnglishLayer(on);
    const SeenBox seen = ShowAndRead(japanese);
    // Put back before the first comparison, since a failed QCOMPARE returns at once and would
    // leave the layer off for the cases that follow.
    SetEnglishLayer(true);
    QCOMPARE(seen.text, shown);
    // The English once, not once for each language of the label.
    QCOMPARE(seen.description, described);
    const QStringList buttons = on ? QStringList{QStringLiteral("はい (Yes)"), QStringLiteral("いいえ (No)")}
                                   : QStringList{QStringLiteral("はい"), QStringLiteral("いいえ")};
    QCOMPARE(seen.buttons, buttons);
    // The names stay Japanese whether the layer is on or off; the English goes into the button's
    // text and its description.
    QCOMPARE(seen.names, (QStringList{QStringLiteral("はい"), QStringLiteral("いいえ")}));
    const QStringList descriptions =
        on ? QStringList{QStringLiteral("Yes"), QStringLiteral("No")} : QStringList{QString(), QString()};
    QCOMPARE(seen.descriptions, descriptions);
  }

  // The widgets are filled in before show() and read once the window is exposed. Text, window
  // title and accessible name each serve as a source; the title's trailing blank does not hinder
  // the match.
  void descriptions() {
    QWidget window;
    window.setWindowTitle(QStringLiteral("KORIMAX CD-ROM 10月号 DISC1 "));
    auto* label = new QLabel(QStringLiteral("作品名をダブルクリックして起動します"), &window);
    auto* named = new QWidget(&window);
    named->setAccessibleName(QStringLiteral("壁紙"));
    // A text with no English version: its description has to stay empty and not repeat the
    // Japanese.
    auto* disc =
        new QLabel(QStringLiteral("インターネットの時刻サーバーでパソコンの時計を合わせます"), &window);
    auto* english = new QWidget(&window);
    english->setAccessibleName(QStringLiteral("EXCEL POWER UP TOOLS"));
    auto* own = new QPushButton(QStringLiteral("戻る"), &window);
    // A description that is there already wins over the layer's, even though 戻る is a control's
    // text like the others.
    own->setAccessibleDescription(QStringLiteral("kept"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.accessibleDescription(), QStringLiteral("KORIMAX CD-ROM, October issue, disc 1"));
    QCOMPARE(label->accessibleDescription(), QStringLiteral("Double-click a title to open it"));
    QCOMPARE(named->accessibleDescription(), QStringLiteral("Wallpapers"));
    QCOMPARE(named->accessibleName(), QStringLiteral("壁紙"));
    QCOMPARE(disc->accessibleDescription(), QString());
    // A label printed in English says in a word what it holds.
    QVERIFY(english->accessibleDescription().startsWith(QStringLiteral("EXCEL POWER UP TOOLS: ")));
    QCOMPARE(own->accessibleDescription(), QStringLiteral("kept"));
  }
};

QTEST_MAIN(tst_EnglishBox)
#include "tst_EnglishBox.moc"
