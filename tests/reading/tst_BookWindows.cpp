// The reading room's windows against the recording host: the ways in and
// back, the read-me text, the browser's set-up and the title list.
#include "forms/FormRegistry.h"
#include "platform/Errors.h"
#include "reading/Controls.h"
#include "reading/ReadingForms.h"
#include "reading/frmBOOK.h"
#include "reading/frmBOOK_MAIN.h"
#include "reading/frmBOOK_SETUP.h"
#include "services/Caption.h"
#include "tests/support/RecordingHost.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace korimax;
using korimax::test::ProgramEnded;
using korimax::test::RecordingHost;

namespace {

// Stands in for the main menu: a window with a place and a timer.
class StubMain : public Form {
 public:
  explicit StubMain(Context& context) : Form(context, FormKind::Main) {}
  QTimer* HoverTimer() override { return &timer; }
  QTimer timer;

 protected:
  void Form_Load() override {
    SetCaption();
    // A place away from the origin with two different values, so that a window opened over this
    // one can be seen to have taken it over.
    Move(3000, 1500);
  }
};

struct Fixture {
  // The registry is built from the host and the state, so both must be declared before it below:
  // members are initialised in the order of their declaration.
  Fixture() : registry(recording.host(), state) {
    recording.WriteDiscPicture(QStringLiteral("MENU\\bookBG.bmp"), {637, 477});
    recording.WriteDiscPicture(QStringLiteral("MENU\\orgBG.bmp"), {637, 477});
    registry.Register(FormKind::Main, [](Context& c) -> Form* { return new StubMain(c); });
    RegisterReadingForms(registry);
  }

  // The book menu as the main menu's button 9 leaves it: shown, main hidden.
  frmBOOK& OpenBook() {
    Form& main = registry.Get(FormKind::Main);
    // With the timer at rest here, a later test can tell that going back to the main menu started
    // it.
    static_cast<StubMain&>(main).timer.stop();
    auto& book = static_cast<frmBOOK&>(registry.Get(FormKind::BookMenu));
    book.ShowForm();
    main.HideForm();
    return book;
  }

  frmBOOK_MAIN& OpenWriter(int writer) {
    // The click loads the title list, which reads the writer's index at once, so the index must be
    // on the disc before this call. The click also unloads the book menu, so a reference to it
    // must not be used afterwards.
    OpenBook().imgBUTTON_Click(writer);
    return static_cast<frmBOOK_MAIN&>(registry.Get(FormKind::TitleList));
  }

  void WriteWriter(int writer, const QString& index) {
    recording.WriteDiscText(BookIndexPath(writer), index);
  }

  RecordingHost recording;
  ProgramState state;
  FormRegistry registry;
};

// The rows cover three ways to name a file: nothing after the "~", a name with a blank before it,
// and blanks followed by a further "~" part. The first and third take the file name from the
// title. The writer's name has leading blanks, which are not shown.
const QString kIndex2 =
    QStringLiteral("  北条 透\r\n3\r\nSpring Rain~\r\nNight Train~ train.ebk\r\n  Letters ~  ~notes\r\n");

}  // namespace

class tst_BookWindows : public QObject {
  Q_OBJECT
 private slots:
  void bookMenuLoadsOverTheMainMenu();
  void backToTheMainMenu();
  void writerButtonsChooseTheWriter_data();
  void writerButtonsChooseTheWriter();
  void readFirstShowsTheReadme();
  void readmeMissingLeavesTheTextEmpty();
  void overlongTextsLeaveTheTextEmpty();
  void setupBackGivesAFreshBookMenuInPlace();
  void setupButtonOpensTheBrowserSetup();
  void setupButtonIsGuardedOnlyWhileOpening();
  void titleListShowsNameShadowDescriptionTitles();
  void openingATitle_data();
  void openingATitle();
  void openingWithNoTitleSelectedDoesNothing();
  void aFileNameStaysOnTheDisc();
  void openingIsGuardedWhileOpening();
  void selectingATitleChangesNothingElse();
  void titleListBackRereadsTheIndex();
  void unreadableIndexEndsTheProgram_data();
  void unreadableIndexEndsTheProgram();
};

void tst_BookWindows::bookMenuLoadsOverTheMainMenu() {
  Fixture f;
  Form& main = f.registry.Get(FormKind::Main);
  frmBOOK& book = f.OpenBook();
  QCOMPARE(book.windowTitle(), kCaption);
  QCOMPARE(QPoint(book.Left(), book.Top()), QPoint(main.Left(), main.Top()));
  QCOMPARE(book.buttons().Count(), 7);
  for (int i = 0; i < 7; ++i) {
    // At rest, button i shows picture 800 + i, and -1 in ShownPicture stands for no lit picture.
    QCOMPARE(book.imgBUTTON(i)->picture(), 800 + i);
    QCOMPARE(book.buttons().ShownPicture[i], -1);
  }
  QCOMPARE(book.imgBUTTON(0)->geometry(), QRect(50, 66, 543, 45));
  QCOMPARE(book.imgBUTTON(6)->geometry(), QRect(494, 437, 100, 30));
}

void tst_BookWindows::backToTheMainMenu() {
  Fixture f;
  auto& main = static_cast<StubMain&>(f.registry.Get(FormKind::Main));
  frmBOOK& book = f.OpenBook();
  // The button's own window is unloaded while its click is being handled. The registry forgets it
  // at once, but the object is destroyed later from the event loop, which is why the test waits
  // for the pointer to clear further down.
  QPointer<frmBOOK> gone(&book);
  book.Move(600, 900);
  QTest::mouseClick(book.imgBUTTON(frmBOOK::kBack), Qt::LeftButton, {}, QPoint(20, 10));
  QVERIFY(!f.registry.IsLoaded(FormKind::BookMenu));
  QVERIFY(main.isVisible());
  QVERIFY(main.timer.isActive());
  // The book menu was moved before the click; the main menu must come back at that place and not
  // at its own 3000, 1500.
  QCOMPARE(main.Left(), 600);
  QCOMPARE(main.Top(), 900);
  // Nothing of the unloaded window ticks on once another program is in front.
  f.recording.desktop.foregroundTitle = QStringLiteral("xterm");
  QTRY_VERIFY(gone.isNull());
  QTest::qWait(1100);  // two ticks of a 500 ms timer
}

void tst_BookWindows::writerButtonsChooseTheWriter_data() {
  QTest::addColumn<int>("writer");
  for (int w = 1; w <= 5; ++w) QTest::addRow("writer %d", w) << w;
}

void tst_BookWindows::writerButtonsChooseTheWriter() {
  QFETCH(int, writer);
  Fixture f;
  // Each writer gets a different name and title, so opening the wrong index cannot pass unnoticed.
  for (int w = 1; w <= 5; ++w) f.WriteWriter(w, QStringLiteral("Writer %1\r\n1\r\nBook %1~\r\n").arg(w));
  frmBOOK& book = f.OpenBook();
  book.Move(450, 300);
  book.imgBUTTON_Click(writer);
  QCOMPARE(f.state.MenuSelection, writer);
  QVERIFY(!f.registry.IsLoaded(FormKind::BookMenu));
  auto& list = static_cast<frmBOOK_MAIN&>(f.registry.Get(FormKind::TitleList));
  QVERIFY(list.isVisible());
  // The title list opens where the book menu stood, as moved above.
  QCOMPARE(list.Left(), 450);
  QCOMPARE(list.Top(), 300);
  QCOMPARE(list.lblINFO[0]->Caption(), QStringLiteral("Writer %1").arg(writer));
  QCOMPARE(list.lstTITLE->item(0)->text(), QStringLiteral("Book %1").arg(writer));
}

void tst_BookWindows::readFirstShowsTheReadme() {
  Fixture f;
  f.recording.WriteDiscText(QStringLiteral("BOOK\\README.txt"),
                            QStringLiteral("ブラウザについて\r\n\r\n  インストール方法\r最後の行"));
  frmBOOK& book = f.OpenBook();
  QTest::mouseClick(book.imgBUTTON(0), Qt::LeftButton, {}, QPoint(20, 20));
  QVERIFY(!f.registry.IsLoaded(FormKind::BookMenu));
  auto& setup = static_cast<frmBOOK_SETUP&>(f.registry.Get(FormKind::ReaderSetup));
  QVERIFY(setup.isVisible());
  QCOMPARE(setup.windowTitle(), kCaption);
  QCOMPARE(setup.txtINFO->toPlainText(), QStringLiteral("ブラウザについて\n\n  インストール方法\n最後の行"));
  // CR LF, CR LF and a lone CR make four lines, the second of them empty; a reader that missed the
  // lone CR would give three.
  QCOMPARE(setup.txtINFO->document()->blockCount(), 4);
  QCOMPARE(setup.imgBUTTON(0)->picture(), 806);
  QCOMPARE(setup.cmdSETUP->geometry(), QRect(203, 437, 254, 30));
}

// A read-me or a writer's description past the bound for texts shows as a
// missing one: the box stays empty and the program goes on.
void tst_BookWindows::overlongTextsLeaveTheTextEmpty() {
  Fixture f;
  // One byte past the bound is the smallest text that must be refused.
  const QByteArray overlong(int(kMaxTextFileBytes) + 1, 'a');
  f.recording.WriteDiscFile(QStringLiteral("BOOK\\README.txt"), overlong);
  f.OpenBook().imgBUTTON_Click(0);
  auto& setup = static_cast<frmBOOK_SETUP&>(f.registry.Get(FormKind::ReaderSetup));
  QVERIFY(setup.isVisible());
  QVERIFY(setup.txtINFO->toPlainText().isEmpty());
  QVERIFY(f.recording.desktop.messages.isEmpty());

  // A second fixture starts from a new disc and registry, so nothing of the first case carries
  // over.
  Fixture g;
  g.WriteWriter(2, kIndex2);
  g.recording.WriteDiscFile(QStringLiteral("BOOK\\AUTHOR02\\AUTHOR02.txt"), overlong);
  frmBOOK_MAIN& list = g.OpenWriter(2);
  QVERIFY(list.txtINFO->toPlainText().isEmpty());
  // The description is refused by itself; the index beside it is still read, and its three titles
  // are listed.
  QCOMPARE(list.lstTITLE->count(), 3);
}

void tst_BookWindows::readmeMissingLeavesTheTextEmpty() {
  Fixture f;
  f.OpenBook().imgBUTTON_Click(0);
  auto& setup = static_cast<frmBOOK_SETUP&>(f.registry.Get(FormKind::ReaderSetup));
  QVERIFY(setup.txtINFO->toPlainText().isEmpty());
  // A missing read-me is not treated as an error, unlike a missing index: no message comes up.
  QVERIFY(f.recording.desktop.messages.isEmpty());
}

void tst_BookWindows::setupBackGivesAFreshBookMenuInPlace() {
  Fixture f;
  frmBOOK& first = f.OpenBook();
  first.buttons().imgBUTTON_MouseMove(3, 10, 10);  // light a button
  // Lit, button 3 shows 823 instead of 803. The test leaves it lit to see that the new book menu
  // does not inherit this.
  QCOMPARE(first.imgBUTTON(3)->picture(), 823);
  first.imgBUTTON_Click(0);
  auto& setup = static_cast<frmBOOK_SETUP&>(f.registry.Get(FormKind::ReaderSetup));
  setup.Move(1200, 2400);
  setup.imgBUTTON_Click(0);
  QVERIFY(!f.registry.IsLoaded(FormKind::ReaderSetup));
  // The first window was unloaded on the way in, so this is a newly loaded one; the reference
  // taken at the start is no longer valid.
  auto& book = static_cast<frmBOOK&>(f.registry.Get(FormKind::BookMenu));
  QVERIFY(book.isVisible());
  QCOMPARE(book.Left(), 1200);
  QCOMPARE(book.Top(), 2400);
  for (int i = 0; i < 7; ++i) {
    QCOMPARE(book.imgBUTTON(i)->picture(), 800 + i);
    QCOMPARE(book.buttons().ShownPicture[i], -1);
  }
}

void tst_BookWindows::setupButtonOpensTheBrowserSetup() {
  Fixture f;
  f.recording.WriteDiscFile(QStringLiteral("BOOK\\bbj_17.EXE"), "MZ");
  f.OpenBook().imgBUTTON_Click(0);
  auto& setup = static_cast<frmBOOK_SETUP&>(f.registry.Get(FormKind::ReaderSetup));
  QTest::mouseClick(setup.cmdSETUP, Qt::LeftButton);
  QCOMPARE(f.recording.shell.opens.size(), 1);
  QCOMPARE(f.recording.shell.opens[0].target, QStringLiteral("Q:\\BOOK\\bbj_17.EXE"));
  QCOMPARE(f.recording.shell.opens[0].workingFolder, QStringLiteral("Q:\\BOOK"));
  // The folder is handed over with the call and is also made the current one, and the log shows
  // the second.
  QVERIFY(f.recording.files.log.contains(QStringLiteral("chdir Q:\\BOOK")));
  QVERIFY(setup.isVisible());
  QVERIFY(!setup.IsBusy());
}

void tst_BookWindows::setupButtonIsGuardedOnlyWhileOpening() {
  Fixture f;
  f.OpenBook().imgBUTTON_Click(0);
  auto& setup = static_cast<frmBOOK_SETUP&>(f.registry.Get(FormKind::ReaderSetup));
  bool busyInside = false;
  bool clickedAgain = false;
  // Runs inside the opening, the moment at which a second click could arrive. The flag lets it
  // click once, since without a working guard each click would open again and call this without
  // end.
  f.recording.shell.whileOpening = [&] {
    busyInside = setup.IsBusy();
    if (clickedAgain) return;
    clickedAgain = true;
    setup.cmdSETUP_Click();  // a click that arrives while the first is handled
  };
  setup.cmdSETUP_Click();
  QVERIFY(busyInside);
  QCOMPARE(f.recording.shell.opens.size(), 1);
  // The guard must have been lifted when the first opening returned, so this click counts and
  // makes two openings in all.
  setup.cmdSETUP_Click();  // the next click after the first is done
  QCOMPARE(f.recording.shell.opens.size(), 2);
}

void tst_BookWindows::titleListShowsNameShadowDescriptionTitles() {
  Fixture f;
  f.WriteWriter(2, kIndex2);
  f.recording.WriteDiscText(QStringLiteral("BOOK\\AUTHOR02\\AUTHOR02.txt"),
                            QStringLiteral("一九七〇年生まれ。\r\n代表作は「夜行列車」。"));
  frmBOOK_MAIN& list = f.OpenWriter(2);
  QCOMPARE(list.windowTitle(), kCaption);
  TwipLabel* name = list.lblINFO[0];
  TwipLabel* shadow = list.lblINFO[1];
  QCOMPARE(name->Caption(), QStringLiteral("北条 透"));
  QCOMPARE(shadow->Caption(), QStringLiteral("北条 透"));
  QCOMPARE(QPoint(name->Left(), name->Top()), QPoint(106, 44));
  // The shadow repeats the name 2 twips further right and down.
  QCOMPARE(QPoint(shadow->Left(), shadow->Top()), QPoint(108, 46));
  QCOMPARE(name->ForeColor(), QColor(Qt::yellow));
  QCOMPARE(shadow->ForeColor(), QColor(Qt::black));
  // At 15 twips to a pixel, 106 gives 7.07 and 44 gives 2.93; both are cut to whole pixels, not
  // rounded, hence 7 and 2.
  QCOMPARE(name->pos(), QPoint(7, 2));
  QVERIFY(name->font().bold());
  // The shadow lies behind every other control of the window.
  QCOMPARE(list.children().indexOf(shadow), 0);
  QVERIFY(list.children().indexOf(name) > 0);

  QCOMPARE(list.txtINFO->toPlainText(), QStringLiteral("一九七〇年生まれ。\n代表作は「夜行列車」。"));
  QCOMPARE(list.lstTITLE->count(), 3);
  QCOMPARE(list.lstTITLE->item(0)->text(), QStringLiteral("Spring Rain"));
  QCOMPARE(list.lstTITLE->item(1)->text(), QStringLiteral("Night Train"));
  // The list keeps the blanks of the title, although the file name made from it drops them.
  QCOMPARE(list.lstTITLE->item(2)->text(), QStringLiteral("  Letters "));
  // The rows must stay in the order of the index; sorted, "Night Train" would come before "Spring
  // Rain".
  QVERIFY(!list.lstTITLE->isSortingEnabled());
  QCOMPARE(list.lstTITLE->geometry(), QRect(343, 41, 285, 372));
  QCOMPARE(list.Label1->text(), QStringLiteral("作品名をダブルクリックして起動します"));
  // The hint shows whole between the list and the orange rule at 434.
  const QRect hint = list.Label1->geometry();
  const QFontMetrics metrics(list.Label1->font());
  QVERIFY2(
      hint.height() >= metrics.height() && hint.width() >= metrics.horizontalAdvance(list.Label1->text()),
      qPrintable(QStringLiteral("%1 x %2").arg(hint.width()).arg(hint.height())));
  QCOMPARE(hint.left(), 349);
  // Room for the tallest glyph's top, whatever the face declares.
  const QRect ink = metrics.tightBoundingRect(list.Label1->text());
  // Margin plus ascent is the baseline, and ink.top() is negative above it. With margin 0, ascent
  // 14 and ink.top() -12 the sum is 2, so the glyphs begin inside the label; below 1 they would
  // touch or cross its upper edge.
  QVERIFY(list.Label1->contentsMargins().top() + metrics.ascent() + ink.top() >= 1);
  // The list starts at 41 and is 372 high, so its last pixel row is 412 and the hint may begin at
  // 413.
  QVERIFY(hint.top() >= list.lstTITLE->geometry().bottom() + 1 && hint.bottom() < 434);
  QCOMPARE(list.imgBUTTON(0)->picture(), 806);
}

void tst_BookWindows::openingATitle_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<bool>("byEnter");
  QTest::addColumn<QString>("target");
  QTest::newRow("double-click on a given file name") << 1 << false << "Q:\\BOOK\\AUTHOR02\\train.ebk";
  QTest::newRow("Enter on the same title") << 1 << true << "Q:\\BOOK\\AUTHOR02\\train.ebk";
  // The index gives no file for this title, so its name is the title with ".ebk" added.
  QTest::newRow("double-click on a derived file name") << 0 << false << "Q:\\BOOK\\AUTHOR02\\Spring Rain.ebk";
  // The title is "  Letters "; its outer blanks are dropped before ".ebk" is added.
  QTest::newRow("Enter on a title with blanks") << 2 << true << "Q:\\BOOK\\AUTHOR02\\Letters.ebk";
}

void tst_BookWindows::openingATitle() {
  QFETCH(int, row);
  QFETCH(bool, byEnter);
  Fixture f;
  f.WriteWriter(2, kIndex2);
  frmBOOK_MAIN& list = f.OpenWriter(2);
  QListWidgetItem* item = list.lstTITLE->item(row);
  // visualItemRect is in the viewport's coordinates, so the mouse events go to the viewport, while
  // keys go to the list itself.
  const QPoint at = list.lstTITLE->visualItemRect(item).center();
  if (byEnter) {
    // Enter opens the selected title, so a single click has to select it first.
    QTest::mouseClick(list.lstTITLE->viewport(), Qt::LeftButton, {}, at);
    QTest::keyClick(list.lstTITLE, Qt::Key_Return);
  } else {
    QTest::mouseDClick(list.lstTITLE->viewport(), Qt::LeftButton, {}, at);
  }
  QCOMPARE(f.recording.shell.opens.size(), 1);
  QTEST(f.recording.shell.opens[0].target, "target");
  QCOMPARE(f.recording.shell.opens[0].workingFolder, QStringLiteral("Q:\\BOOK\\AUTHOR02"));
  QVERIFY(list.isVisible());
  QVERIFY(!list.IsBusy());
}

void tst_BookWindows::openingWithNoTitleSelectedDoesNothing() {
  Fixture f;
  f.WriteWriter(1, QStringLiteral("W\r\n1\r\nOnly~\r\n"));
  frmBOOK_MAIN& list = f.OpenWriter(1);
  QCOMPARE(list.lstTITLE->ListIndex(), -1);
  // Taking the focus marks an entry as current, but selects none.
  QApplication::setActiveWindow(&list);
  list.lstTITLE->setFocus(Qt::TabFocusReason);
  QVERIFY(list.lstTITLE->hasFocus());
  // The current row is now 0 while nothing is selected. Opening by the current row instead of the
  // selection would start a title here.
  QCOMPARE(list.lstTITLE->currentRow(), 0);
  // Below the only entry: an empty area of the list.
  QTest::mouseDClick(list.lstTITLE->viewport(), Qt::LeftButton, {}, QPoint(50, 300));
  // Calls the handler directly as well, since a double-click on the empty area may not reach it.
  list.lstTITLE_DblClick();
  QTest::keyClick(list.lstTITLE, Qt::Key_Return);
  QVERIFY(f.recording.shell.opens.isEmpty());
  QVERIFY(f.recording.desktop.messages.isEmpty());
  QVERIFY(f.recording.desktop.endCalls.isEmpty());
  QVERIFY(list.isVisible());
}

void tst_BookWindows::aFileNameStaysOnTheDisc() {
  Fixture f;
  // The writer's folder lies two levels below the root of the disc, so four steps up would lead
  // beyond it if they were followed on the host.
  f.WriteWriter(1, QStringLiteral("W\r\n1\r\nOut~..\\..\\..\\..\\home\\Desktop\\x.ebk\r\n"));
  frmBOOK_MAIN& list = f.OpenWriter(1);
  list.lstTITLE->setCurrentRow(0);
  list.lstTITLE_DblClick();
  QCOMPARE(f.recording.shell.opens.size(), 1);
  const QString host =
      QString::fromStdString(f.recording.files.HostPath(f.recording.shell.opens[0].target).string());
  const QString disc = QString::fromStdString(f.recording.discFolder().string());
  // The slash after the folder keeps a neighbouring folder whose name merely begins the same from
  // passing.
  QVERIFY2(host.startsWith(disc + QLatin1Char('/')), qPrintable(host));
}

void tst_BookWindows::openingIsGuardedWhileOpening() {
  Fixture f;
  f.WriteWriter(2, kIndex2);
  frmBOOK_MAIN& list = f.OpenWriter(2);
  list.lstTITLE->setCurrentRow(1);
  bool busyInside = false;
  bool pressedAgain = false;
  f.recording.shell.whileOpening = [&] {
    busyInside = list.IsBusy();
    if (pressedAgain) return;
    pressedAgain = true;
    // 13 is the code of the Enter key. It comes in by another handler than the double-click, so
    // both ways of opening must share one guard.
    list.lstTITLE_KeyPress(13);  // Enter while the double-click is handled
  };
  list.lstTITLE_DblClick();
  QVERIFY(busyInside);
  QCOMPARE(f.recording.shell.opens.size(), 1);
  list.lstTITLE_KeyPress(13);
  QCOMPARE(f.recording.shell.opens.size(), 2);
}

void tst_BookWindows::selectingATitleChangesNothingElse() {
  Fixture f;
  f.WriteWriter(2, kIndex2);
  f.recording.WriteDiscText(QStringLiteral("BOOK\\AUTHOR02\\AUTHOR02.txt"), QStringLiteral("説明"));
  frmBOOK_MAIN& list = f.OpenWriter(2);
  QTest::mouseClick(list.lstTITLE->viewport(), Qt::LeftButton, {},
                    list.lstTITLE->visualItemRect(list.lstTITLE->item(0)).center());
  // Moves the selection from row 0 to row 1, so both the mouse and the keys are shown to leave the
  // texts alone.
  QTest::keyClick(list.lstTITLE, Qt::Key_Down);
  QCOMPARE(list.lstTITLE->ListIndex(), 1);
  QCOMPARE(list.txtINFO->toPlainText(), QStringLiteral("説明"));
  QCOMPARE(list.lblINFO[0]->Caption(), QStringLiteral("北条 透"));
  QVERIFY(f.recording.shell.opens.isEmpty());
}

void tst_BookWindows::titleListBackRereadsTheIndex() {
  Fixture f;
  f.WriteWriter(3, QStringLiteral("W\r\n1\r\nOld~\r\n"));
  frmBOOK_MAIN& list = f.OpenWriter(3);
  list.Move(900, 600);
  list.imgBUTTON_Click(0);
  QVERIFY(!f.registry.IsLoaded(FormKind::TitleList));
  auto& book = static_cast<frmBOOK&>(f.registry.Get(FormKind::BookMenu));
  QVERIFY(book.isVisible());
  QCOMPARE(QPoint(book.Left(), book.Top()), QPoint(900, 600));

  // The index is replaced while no title list is loaded. Finding the two new titles shows that it
  // is read afresh on each opening and not kept from the first.
  f.WriteWriter(3, QStringLiteral("W\r\n2\r\nNew~\r\nNewer~\r\n"));
  book.imgBUTTON_Click(3);
  auto& again = static_cast<frmBOOK_MAIN&>(f.registry.Get(FormKind::TitleList));
  QCOMPARE(again.lstTITLE->count(), 2);
  QCOMPARE(again.lstTITLE->item(0)->text(), QStringLiteral("New"));
}

void tst_BookWindows::unreadableIndexEndsTheProgram_data() {
  QTest::addColumn<QString>("index");  // empty: no index file
  QTest::addColumn<QString>("firstMessage");
  QTest::newRow("index missing") << QString() << "設定ファイルが見つかりません";
  QTest::newRow("count of 0") << "W\r\n0\r\n"
                              << "作品数が 1 未満です: 0";
  // The index announces 4 works and holds 3 lines, and the message names them in that order.
  QTest::newRow("count above the lines") << "W\r\n4\r\nA~\r\nB~\r\nC~\r\n"
                                         << "作品の行が足りません（4 件のうち 3 件）";
}

void tst_BookWindows::unreadableIndexEndsTheProgram() {
  QFETCH(QString, index);
  Fixture f;
  if (!index.isEmpty()) f.WriteWriter(4, index);
  frmBOOK& book = f.OpenBook();
  // The recording host throws where the program would end, so the test can go on and look at what
  // was recorded. The exception has to pass out through the click handler for that.
  QVERIFY_THROWS_EXCEPTION(ProgramEnded, book.imgBUTTON_Click(4));
  QCOMPARE(f.recording.desktop.endCalls, QList<int>{1});
  // The particular reason is shown first, then the general message that an error occurred, and the
  // program is ended once, with code 1.
  QCOMPARE(f.recording.desktop.messages.size(), 2);
  QTEST(f.recording.desktop.messages[0].text, "firstMessage");
  QCOMPARE(f.recording.desktop.messages[1].text, QStringLiteral("エラーが発生しました"));
  QCOMPARE(f.recording.desktop.messages[1].buttons, MessageButtons::Ok);
  QCOMPARE(f.recording.desktop.messages[1].title, QString());
}

// These tests build real widgets and use fonts and focus, so they need a full GUI application.
QTEST_MAIN(tst_BookWindows)
#include "tst_BookWindows.moc"
