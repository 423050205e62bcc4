// The four software list windows, offscreen, over the recording host: the
// opening, the category buttons, the description, the install actions, the
// DLL set-up and how-to buttons, back and the close box.
#include "catalog/CatalogForms.h"
#include "catalog/frmSOFT.h"
#include "forms/FormRegistry.h"
#include "forms/MouseCapture.h"
#include "menu/frmMAIN.h"
#include "platform/Errors.h"
#include "resources/BuiltIn.h"
#include "services/Caption.h"
#include "tests/support/RecordingHost.h"

#include <QCloseEvent>
#include <QtTest>

using namespace korimax;
using korimax::test::ProgramEnded;
using korimax::test::RecordingHost;

namespace {

// Ends the last line with a line break too, so {"1,5", "[0:X]0"} becomes "1,5\r\n[0:X]0\r\n".
QString Crlf(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")) + "\r\n"; }

// The close box as the window system delivers it.
struct CloseAccess : frmSOFT {
  using frmSOFT::closeEvent;
};
// The using-declaration makes the protected handler nameable, but the member pointer still has the
// type of frmSOFT, so it applies to a plain frmSOFT. Calling it directly lets an exception from
// the handler reach the caller without crossing Qt's event dispatch.
void CloseBox(frmSOFT& window) {
  QCloseEvent event;
  (window.*(&CloseAccess::closeEvent))(&event);
}

// A recorded disc, the program state and the form registry for one test. In the catalog text a
// section header holds the category index, its folder and the number of entry lines after it; an
// entry is file~title~description, with an optional fourth field. So "[4:UTIL]2" puts tool.exe and
// setup.exe into category 4, folder UTIL, although it is the third section in the text.
struct Fixture {
  Fixture() {
    rec.WriteDiscPicture(QStringLiteral("MENU\\TOP.bmp"), {637, 477}, Qt::darkBlue);
    rec.WriteDiscPicture(QStringLiteral("MENU\\orgBG.bmp"), {637, 477}, Qt::darkGreen);
    // Six categories; the last section (5) is listed first at opening.
    rec.WriteDiscText(
        QStringLiteral("FREE\\FREE.INI"),
        Crlf({"6,50", "[0:NET]2", "clock.lzh~時計合わせ 1.2~時刻を合わせます~ROOT",
              "mail.zip~メーラー~メールを読みます", "[1:GRAPH]0", "[4:UTIL]2", "tool.exe~道具~DOS の道具~DOS",
              "setup.exe~導入~セットアップ", "[5:DOC]1", "page.htm~ページ~説明のページ"}));
    forms.Register(FormKind::Main, [](Context& c) { return new frmMAIN(c); });
    RegisterCatalogForms(forms);
    rec.clock.step = 25;
  }

  // A failure here stops the run with qFatal, because QVERIFY returns without a value and can't be
  // used in a function that returns a reference. The cast relies on the factory registered for
  // FormKind::Main.
  frmMAIN& ShowMain() {
    auto& main = static_cast<frmMAIN&>(forms.Get(FormKind::Main));
    main.ShowForm();
    if (!QTest::qWaitForWindowExposed(&main)) qFatal("main menu not exposed");
    return main;
  }

  // Opens a list window as the main menu does, through its button.
  frmSOFT& Open(int mainButton, FormKind kind) {
    // The caller must pair button and kind correctly, as the cast below can't check them: 0 goes
    // with HighList, 2 with FreeList, 3 with ShareList, 10 and 13 with GeneralList.
    frmMAIN& main = ShowMain();
    main.Buttons().imgBUTTON(mainButton)->onClick(mainButton);
    auto& window = static_cast<frmSOFT&>(forms.Get(kind));
    if (!QTest::qWaitForWindowExposed(&window)) qFatal("list window not exposed");
    return window;
  }

  static QStringList Lines(const frmSOFT& w) {
    QStringList lines;
    for (int i = 0; i < w.lstFILE->count(); ++i) lines << w.lstFILE->item(i)->text();
    return lines;
  }

  // The order of these members matters: forms is built from rec and state, so it must come after
  // them, and it is destroyed before them.
  RecordingHost rec;
  ProgramState state;
  FormRegistry forms{rec.host(), state};
};

// Grey is the face of a category button at rest, the lighter shade that of the pressed one.
const QColor kGrey(0xC0, 0xC0, 0xC0);
const QColor kLight(0xE0, 0xE0, 0xE0);

}  // namespace

// Each test builds its own Fixture, so disc files, scripted answers and open windows don't carry
// over from one test to the next.
class tst_ListWindow : public QObject {
  Q_OBJECT

 private slots:
  void share2OpensWithCategoryZeroPressed() {
    Fixture f;
    frmSOFT& w = f.Open(2, FormKind::FreeList);
    QVERIFY(f.forms.Get(FormKind::Main).isHidden());
    QCOMPARE(w.windowTitle(), kCaption);
    QCOMPARE(f.state.CatalogFolder, QStringLiteral("FREE"));
    QCOMPARE(f.state.MessageTitle, kCaption);
    QCOMPARE(w.Command1.size(), 6);
    // Colour, bold type and checked state must agree: exactly one button, number 0, carries all
    // three marks after opening.
    for (int k = 0; k < 6; ++k) {
      QCOMPARE(w.Command1[k]->BackColor(), k == 0 ? kLight : kGrey);
      QCOMPARE(w.Command1[k]->Bold(), k == 0);
      QCOMPARE(w.Command1[k]->isChecked(), k == 0);
    }
    QCOMPARE(w.Command1[0]->text(), QStringLiteral("インターネット"));
    QCOMPARE(w.Command1[5]->text(), QStringLiteral("文書作成"));
    QCOMPARE(Fixture::Lines(w), (QStringList{"時計合わせ 1.2", "メーラー"}));
    QCOMPARE(w.lstFILE->currentRow(), 0);
    QCOMPARE(w.lblINFO->text(), QStringLiteral("時刻を合わせます"));
    QCOMPARE(w.lblINFO->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xC0));
    QCOMPARE(w.lstFILE->font().family(), QStringLiteral("ＭＳ ゴシック"));
    QCOMPARE(w.lstFILE->font().pointSize(), 12);
    QVERIFY(w.imgTITLE == nullptr);
    QCOMPARE(w.lstFILE->geometry(), QRect(8, 64, 621, 340));
    // The four buttons use consecutive pictures, 600 for button 0 up to 603 for button 3.
    for (int i = 0; i < 4; ++i) QCOMPARE(w.imgBUTTON(i)->picture(), 600 + i);
  }

  void categoryButtonSwitchesTheList() {
    Fixture f;
    frmSOFT& w = f.Open(2, FormKind::FreeList);
    // The button number selects the category by the index in its header, not by its place in the
    // file: UTIL is the third section but answers to button 4.
    w.Command1[4]->click();
    QCOMPARE(w.Command1[0]->BackColor(), kGrey);
    QVERIFY(!w.Command1[0]->Bold());
    QCOMPARE(w.Command1[4]->BackColor(), kLight);
    QVERIFY(w.Command1[4]->Bold());
    QCOMPARE(int(w.catalog.CurrentCategory), 4);
    QCOMPARE(Fixture::Lines(w), (QStringList{"道具", "導入"}));
    QCOMPARE(w.lstFILE->currentRow(), 0);
    QCOMPARE(w.lblINFO->text(), QStringLiteral("DOS の道具"));
    // The focus must return to the list after the click, so that the arrow keys work without
    // another click.
    QCOMPARE(w.focusWidget(), w.lstFILE);

    // Other keys move through the list and show the description.
    QTest::keyClick(w.lstFILE, Qt::Key_Down);
    QCOMPARE(w.lstFILE->currentRow(), 1);
    QCOMPARE(w.lblINFO->text(), QStringLiteral("セットアップ"));
    QVERIFY(f.rec.desktop.messages.isEmpty());
  }

  // An empty category and a button beyond the catalog's categories show an
  // empty list without a selection; nothing stops or hangs.
  void emptyCategoriesShowAnEmptyList() {
    Fixture f;
    // Two categories are declared here while the window still has six buttons, so button 1 reaches
    // an empty category and button 5 one that doesn't exist.
    f.rec.WriteDiscText(QStringLiteral("SHARE\\SHARE.INI"),
                        Crlf({"2,5", "[0:NET]1", "a.lzh~A~a", "[1:EMPTY]0"}));
    frmSOFT& w = f.Open(3, FormKind::ShareList);
    QCOMPARE(Fixture::Lines(w), QStringList{"A"});
    w.Command1[1]->click();
    QCOMPARE(w.lstFILE->count(), 0);
    QCOMPARE(w.lstFILE->currentRow(), -1);
    w.Command1[5]->click();
    QCOMPARE(w.lstFILE->count(), 0);
    // The press still moves to button 5 although there is nothing to list, and button 1 goes back
    // to rest.
    QCOMPARE(w.Command1[5]->BackColor(), kLight);
    QCOMPARE(w.Command1[1]->BackColor(), kGrey);
    // Install with nothing selected does nothing.
    w.imgBUTTON(2)->onClick(2);
    QVERIFY(f.rec.desktop.messages.isEmpty());

    // A window without category buttons stays on the last, empty section.
    f.rec.WriteDiscText(QStringLiteral("HIGH\\HIGH.INI"),
                        Crlf({"2,5", "[0:TOOLS]1", "a.lzh~A~a", "[1:EMPTY]0"}));
    // Back unloads this window, so w must not be used from here on.
    w.imgBUTTON(3)->onClick(3);
    frmSOFT& trial = f.Open(0, FormKind::HighList);
    QCOMPARE(trial.lstFILE->count(), 0);
    QCOMPARE(trial.lstFILE->currentRow(), -1);
  }

  void installActions_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("install button") << "button";
    QTest::newRow("double-click") << "double";
    QTest::newRow("Enter") << "enter";
  }

  // All three ways must lead to the same question with the same file and folder recorded. Row 1 of
  // UTIL is chosen so that a fallback to the preselected row 0 would show up as tool.exe.
  void installActions() {
    QFETCH(QString, how);
    Fixture f;
    frmSOFT& w = f.Open(2, FormKind::FreeList);
    w.Command1[4]->click();
    w.lstFILE->setCurrentRow(1);
    // The answer is set before the action because the question comes up inside it. No ends the
    // install there, leaving one message to compare.
    f.rec.desktop.answers = {MessageAnswer::No};
    if (how == "button") {
      w.imgBUTTON(2)->onClick(2);
    } else if (how == "double") {
      // The item's rectangle is in viewport coordinates, so the clicks go to the viewport and not
      // to the list widget itself.
      const QPoint at = w.lstFILE->visualItemRect(w.lstFILE->item(1)).center();
      // The view takes a double-click only on the line the first press hit.
      QTest::mouseClick(w.lstFILE->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(w.lstFILE->viewport(), Qt::LeftButton, {}, at);
    } else {
      w.lstFILE->setFocus();
      QTest::keyClick(w.lstFILE, Qt::Key_Return);
    }
    QCOMPARE(f.state.SelectedFile, QStringLiteral("setup.exe"));
    // The source folder is put together from the drive, the catalog folder and the folder of the
    // section: Q:, FREE and UTIL, with a closing backslash.
    QCOMPARE(f.state.SourceFolder, QStringLiteral("Q:\\FREE\\UTIL\\"));
    QCOMPARE(f.rec.desktop.messages.size(), 1);
    QCOMPARE(f.rec.desktop.messages[0].text, QStringLiteral("インストールを開始します。"));
    QCOMPARE(f.rec.desktop.messages[0].title, kCaption);
  }

  void installUnpacksWithTheEntrysKind() {
    Fixture f;
    frmSOFT& w = f.Open(2, FormKind::FreeList);
    // No row is chosen first: opening has already selected row 0, which is clock.lzh.
    w.imgBUTTON(2)->onClick(2);
    // The target folder takes the archive's name without its extension, so clock.lzh unpacks into
    // clock.
    const QString target = f.rec.files.DesktopDirectory() + "\\KORIMX\\200310\\FREE\\clock";
    // The message shows the path in the host's own form, starting with a slash, while the commands
    // below get the backslash form.
    QCOMPARE(f.rec.desktop.messages[0].text, f.rec.files.ShownPath(target) + " に解凍します。");
    QVERIFY(f.rec.desktop.messages[0].text.startsWith(QLatin1Char('/')));
    // The target ends with a backslash inside the quotes here, but Explorer gets it without one.
    QCOMPARE(f.rec.unlha.calls.last(), "Unlha E -a1 \"Q:\\FREE\\NET\\clock.lzh\" \"" + target + "\\\"");
    QCOMPARE(f.rec.shell.starts.last().commandLine, "Explorer.exe /e, " + target);
  }

  // While an install runs (here: the hand-off's wait), the window takes no
  // clicks or keys; the close box still ends the program.
  void noInputWhileInstalling() {
    Fixture f;
    frmSOFT& w = f.Open(2, FormKind::FreeList);
    f.rec.desktop.answers = {MessageAnswer::Yes};
    f.rec.clock.step = 1;
    // The desktop folder must exist before the blocking file can be created in it.
    std::filesystem::create_directories(f.rec.desktopFolder());
    // A file in the way of the install tree: the hand-off waits its four seconds.
    QFile blocker(QString::fromStdString((f.rec.desktopFolder() / "KORIMX").string()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    int polls = 0;
    bool closed = false;
    // This runs from within the install's wait, so the clicks and keys below arrive while the
    // install is still on the call stack.
    f.rec.desktop.onProcessEvents = [&] {
      // Only the tenth poll acts. Should one of the actions poll again, the count is already past
      // ten and the block isn't entered a second time.
      if (++polls != 10) return;
      w.imgBUTTON(2)->onClick(2);  // install again
      w.imgBUTTON(3)->onClick(3);  // back
      w.imgBUTTON(1)->onClick(1);  // how-to
      w.Command1[3]->click();
      QTest::keyClick(w.lstFILE, Qt::Key_Down);
      QTest::keyClick(w.lstFILE, Qt::Key_Return);
      QTest::mouseClick(w.lstFILE->viewport(), Qt::LeftButton, {},
                        w.lstFILE->visualItemRect(w.lstFILE->item(1)).center());
      // One message means that the second install click asked nothing. A check that fails in here
      // leaves just the lambda, and the install goes on.
      QCOMPARE(f.rec.desktop.messages.size(), 1);
      QVERIFY(f.rec.shell.opens.isEmpty());
      QCOMPARE(int(w.catalog.CurrentCategory), 0);
      QCOMPARE(w.lstFILE->currentRow(), 0);
      QVERIFY(f.forms.IsLoaded(FormKind::FreeList));
      // The exception is caught inside the callback, so it doesn't unwind the running install,
      // which can then finish and be checked below.
      try {
        CloseBox(w);
      } catch (const ProgramEnded&) {
        closed = true;
      }
    };
    w.imgBUTTON(2)->onClick(2);
    // More than ten polls show that the wait went on after the tenth, in which the clicks and the
    // close took place.
    QVERIFY(polls > 10);
    QVERIFY(closed);
    // The end was requested once, with exit code 0.
    QCOMPARE(f.rec.desktop.endCalls, QList<int>{0});
    // Once it has returned, the window acts again.
    w.Command1[3]->click();
    QCOMPARE(int(w.catalog.CurrentCategory), 3);
  }

  void dllSetUpAndHowTo() {
    Fixture f;
    frmSOFT& w = f.Open(2, FormKind::FreeList);
    w.imgBUTTON(0)->onClick(0);
    const QString dll = f.rec.files.DesktopDirectory() + "\\KORIMX\\200310\\DLL";
    // The folder must really be created, since the set-up program is started with it as its
    // current folder.
    QVERIFY(std::filesystem::is_directory(f.rec.desktopFolder() / "KORIMX/200310/DLL"));
    QCOMPARE(f.rec.shell.starts.size(), 1);
    QCOMPARE(f.rec.shell.starts[0].commandLine, QStringLiteral("Q:\\DLL\\DLL.EXE"));
    QCOMPARE(f.rec.shell.starts[0].currentFolder, dll);

    f.rec.WriteDiscText(QStringLiteral("FREE\\FREE.txt"), QStringLiteral("使い方"));
    w.imgBUTTON(1)->onClick(1);
    QCOMPARE(f.rec.shell.opens.size(), 1);
    QCOMPARE(f.rec.shell.opens[0].target, QStringLiteral("Q:\\FREE\\FREE.txt"));
    // The working folder has no closing backslash, unlike SourceFolder after an install.
    QCOMPARE(f.rec.shell.opens[0].workingFolder, QStringLiteral("Q:\\FREE"));
    // Both actions must have released the window, or it would ignore the next click.
    QVERIFY(!w.IsBusy());
  }

  void hanyouFollowsMenuSelection() {
    Fixture f;
    f.rec.WriteDiscText(
        QStringLiteral("SKIN\\SKIN.INI"),
        Crlf({"1,5", "[0:なんでも]2", "skin1.zip~スキン一~説明一", "skin2.lzh~スキン二~説明二"}));
    frmSOFT& w = f.Open(10, FormKind::GeneralList);
    // Main button 10 leaves 3 in MenuSelection, and with that the window reads the SKIN catalog.
    QCOMPARE(f.state.MenuSelection, 3);
    QCOMPARE(w.CatalogFolder, QStringLiteral("SKIN"));
    QCOMPARE(f.state.CatalogFolder, QStringLiteral("SKIN"));
    // This window has neither a description nor category buttons, so its pointer is null and its
    // button list empty; code shared by the list windows has to allow for both.
    QVERIFY(w.lblINFO == nullptr);
    QVERIFY(w.Command1.isEmpty());
    QCOMPARE(w.lstFILE->geometry(), QRect(17, 71, 608, 356));
    QVERIFY(w.imgTITLE != nullptr);
    // Pixmaps have no equality operator, so images are compared, drawn for the window's own pixel
    // ratio.
    QCOMPARE(w.imgTITLE->pixmap().toImage(), Bitmap(103, w.devicePixelRatioF()).toImage());
    QCOMPARE(Fixture::Lines(w), (QStringList{"スキン一", "スキン二"}));
    f.rec.desktop.answers = {MessageAnswer::No};
    w.imgBUTTON(2)->onClick(2);
    // The section's name is not added to the path here, whereas the trial window gives
    // Q:\HIGH\TOOLS\.
    QCOMPARE(f.state.SourceFolder, QStringLiteral("Q:\\SKIN\\"));
    QCOMPARE(f.state.SelectedFile, QStringLiteral("skin1.zip"));
  }

  void trialHidesHowToAfterEight_data() {
    QTest::addColumn<int>("menuSelection");
    QTest::addColumn<bool>("howTo");
    QTest::newRow("8") << 8 << false;
    QTest::newRow("3") << 3 << true;
  }

  void trialHidesHowToAfterEight() {
    QFETCH(int, menuSelection);
    QFETCH(bool, howTo);
    Fixture f;
    f.rec.WriteDiscText(QStringLiteral("HIGH\\HIGH.INI"),
                        Crlf({"1,5", "[0:TOOLS]1", "big.lzh~大きな道具~高機能"}));
    // Must be set before the window opens, as the how-to button's visibility is checked straight
    // after opening.
    f.state.MenuSelection = menuSelection;
    frmSOFT& w = f.Open(0, FormKind::HighList);
    QCOMPARE(!w.imgBUTTON(1)->isHidden(), howTo);
    QVERIFY(!w.imgBUTTON(0)->isHidden());
    QVERIFY(!w.imgBUTTON(2)->isHidden());
    QVERIFY(!w.imgBUTTON(3)->isHidden());
    QCOMPARE(w.imgTITLE->pixmap().toImage(), Bitmap(100, w.devicePixelRatioF()).toImage());
    QCOMPARE(w.lblINFO->text(), QStringLiteral("高機能"));
    f.rec.desktop.answers = {MessageAnswer::No};
    w.imgBUTTON(2)->onClick(2);
    QCOMPARE(f.state.SourceFolder, QStringLiteral("Q:\\HIGH\\TOOLS\\"));
  }

  // Back moves the main menu to the list window's place and switches its
  // timer on, from every list window.
  void backReturnsToAMovedPosition_data() {
    // The kind travels as an int and is cast back in the test, which spares the enum a metatype of
    // its own.
    QTest::addColumn<int>("mainButton");
    QTest::addColumn<int>("kind");
    QTest::newRow("frmSOFT_TRIAL") << 0 << int(FormKind::HighList);
    QTest::newRow("frmSOFT_SHARE2") << 2 << int(FormKind::FreeList);
    QTest::newRow("frmHANYOU") << 13 << int(FormKind::GeneralList);
  }

  void backReturnsToAMovedPosition() {
    QFETCH(int, mainButton);
    QFETCH(int, kind);
    Fixture f;
    f.rec.WriteDiscText(QStringLiteral("HIGH\\HIGH.INI"), Crlf({"1,5", "[0:TOOLS]0"}));
    f.rec.WriteDiscText(QStringLiteral("SCR\\SCR.INI"), Crlf({"1,5", "[0:X]0"}));
    frmSOFT& w = f.Open(mainButton, FormKind(kind));
    auto& main = static_cast<frmMAIN&>(f.forms.Get(FormKind::Main));
    QVERIFY(!main.myTimer().isActive());
    w.Move(300 * 15, 200 * 15);
    // The position is read back instead of assumed, in case the move was rounded or adjusted, and
    // it is read before back unloads the window.
    const int left = w.Left();
    const int top = w.Top();
    w.imgBUTTON(3)->onClick(3);
    QVERIFY(!f.forms.IsLoaded(FormKind(kind)));
    QVERIFY(main.isVisible());
    QCOMPARE(main.Left(), left);
    QCOMPARE(main.Top(), top);
    QVERIFY(main.myTimer().isActive());
    // The closed window must not keep the mouse capture, or the registry's context would still
    // refer to it.
    QCOMPARE(f.forms.context().capture.Holder(), nullptr);
  }

  void unreadableCatalogEndsTheProgram_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QStringList>("messages");
    // A missing file is reported by its own message and then by the general one; a defective file
    // brings just the general one.
    QTest::newRow("missing") << false << QStringList{"設定ファイルが見つかりません", "エラーが発生しました"};
    QTest::newRow("defective") << true << QStringList{"エラーが発生しました"};
  }

  void unreadableCatalogEndsTheProgram() {
    QFETCH(bool, present);
    QFETCH(QStringList, messages);
    Fixture f;
    // The first line lacks the comma between its two numbers, which makes the catalog defective.
    if (present) f.rec.WriteDiscText(QStringLiteral("SHARE\\SHARE.INI"), Crlf({"6 50"}));
    frmMAIN& main = f.ShowMain();
    // The button is pressed directly and not through Open, which would go on to fetch the window
    // and wait for it to appear.
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, main.Buttons().imgBUTTON(3)->onClick(3));
    QStringList shown;
    for (const auto& m : f.rec.desktop.messages) {
      shown << m.text;
      // Both messages carry an empty title, unlike the install question, which shows kCaption.
      QCOMPARE(m.title, QString());
    }
    QCOMPARE(shown, messages);
    QVERIFY(!f.forms.IsLoaded(FormKind::ShareList));
  }
};

QTEST_MAIN(tst_ListWindow)
#include "tst_ListWindow.moc"
