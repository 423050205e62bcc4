// The main menu: start-up, the click dispatch of its 22 buttons, the blink,
// the guarded opens and the rule that one click is handled at a time.
#include "services/Caption.h"
#include "tests/menu/MenuFixture.h"

#include "platform/Errors.h"
#include "resources/BuiltIn.h"
#include "services/ProgramState.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QBuffer>
#include <QImageWriter>
#include <QPointer>
#include <QTest>

using namespace korimax;
using namespace korimax::test;

namespace {
// Where the main menu must be once a click has been handled: Hidden is loaded but not visible,
// Unloaded is no longer loaded and its object deleted, Stays is loaded and still on screen.
enum class After { Hidden, Unloaded, Stays };

// Window kinds travel through the data tables as plain ints, so that -1 can stand for "opens no
// window".
int Kind(FormKind kind) { return static_cast<int>(kind); }

// Encodes a plain red 32 x 32 picture in memory. Without an ICO writer in Qt the save fails and
// the result is empty, so callers check for the writer first.
QByteArray IconBytes() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "ICO");
  return bytes;
}
}  // namespace

// Lets After be a column type for addColumn and QFETCH. The macro has to stand at global scope,
// after the enum, hence its place outside the namespace.
Q_DECLARE_METATYPE(After)

class tst_frmMAIN : public QObject {
  Q_OBJECT
 private slots:
  void startUpCentresAndLoads_data();
  void startUpCentresAndLoads();
  void buttonsSitAtTheirPlacesWithTheirLabels();
  void iconOnlyWhenTheFileIsThere();
  void secondCopyEndsBeforeShowing();
  void missingBackgroundStopsStartUp();
  void dispatch_data();
  void dispatch();
  void setupQuestion_data();
  void setupQuestion();
  void exitButtonEndsTheProgram();
  void blinkTogglesFourTimesByTheClock();
  void guardedOpenIgnoresClicksMeanwhile();
  void oneClickAtATime_data();
  void oneClickAtATime();
  void doubleClickEndingOverTheNextWindow();
  void accessibilityPressClicks();
  void buttonsPaintAtTheScreensPixelRatio();
};

// Both sizes give half pixels: 1280 x 1024 puts the window at x = (1280 - 637) / 2 = 321.5 and y =
// (1024 - 477) / 2 - 10 = 263.5; 1920 x 1080 gives 641.5 and 291.5.
void tst_frmMAIN::startUpCentresAndLoads_data() {
  QTest::addColumn<QSize>("screen");
  QTest::newRow("1280 x 1024") << QSize(1280, 1024);
  QTest::newRow("1920 x 1080") << QSize(1920, 1080);
}

void tst_frmMAIN::startUpCentresAndLoads() {
  QFETCH(QSize, screen);
  MenuFixture f;
  // Has to come before Main(), which loads the form and so fixes its position from this size.
  f.rec.desktop.screen = screen;
  frmMAIN& main = f.Main();

  QVERIFY(!main.isVisible());  // loaded hidden; the program shows it
  QCOMPARE(main.windowTitle(), kCaption);
  QCOMPARE(main.size(), QSize(637, 477));
  // Equal limits mean the window cannot be resized.
  QCOMPARE(main.minimumSize(), main.maximumSize());
  // One pixel of tolerance accepts the half pixel rounded either way, here 321 or 322 for 321.5.
  QVERIFY(qAbs(main.x() - (screen.width() - 637) / 2.0) <= 1.0);
  QVERIFY(qAbs(main.y() - ((screen.height() - 477) / 2.0 - 10)) <= 1.0);
  // Left() counts 15 units to the pixel, so a window at x = 321 reports 4815.
  QCOMPARE(main.Left(), main.x() * 15);
  QVERIFY(!main.IsBusy());
  for (int i = 0; i < frmMAIN::kButtons; ++i) {
    // -1 means that no picture has been recorded for the button yet, although the button itself
    // already has its normal one, 10 + i (button 21 has picture 31).
    QCOMPARE(main.ShownPicture()[i], -1);
    QCOMPARE(main.imgBUTTON(i)->picture(), 10 + i);
  }

  main.ShowForm();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  const QImage shot = main.grab().toImage();
  // The first point lies outside every button and shows the bare background; the second, (120,
  // 150), lies inside button 0, so another colour there shows that the button is painted over it.
  QCOMPARE(shot.pixelColor(3, 3), QColor(Qt::darkBlue));                // MENU\TOP.bmp
  QVERIFY(shot.pixelColor(24 + 96, 130 + 20) != QColor(Qt::darkBlue));  // button 0
}

void tst_frmMAIN::buttonsSitAtTheirPlacesWithTheirLabels() {
  MenuFixture f;
  frmMAIN& main = f.Main();
  // The rows are in button order, since the loop below uses the button's index for both. Buttons 0
  // to 14 form a grid of three columns with rows 45 pixels apart, 15 and 16 share the row at y =
  // 355, and 17 to 21 run along the bottom.
  const QList<QPair<QRect, QString>> table = {
      {{24, 130, 192, 42}, QStringLiteral("市販ソフトに負けない高機能フリーソフト大収録")},
      {{223, 130, 192, 42}, QStringLiteral("EXCEL POWER UP TOOLS")},
      {{423, 130, 192, 42}, QStringLiteral("無料ソフト300本")},
      {{24, 175, 192, 42}, QStringLiteral("シェアウェア100本")},
      {{223, 175, 192, 42}, QStringLiteral("撮り下ろしアイドル写真集")},
      {{423, 175, 192, 42}, QStringLiteral("壁紙")},
      {{24, 220, 192, 42}, QStringLiteral("アイコン")},
      {{223, 220, 192, 42}, QStringLiteral("カーソル")},
      {{423, 220, 192, 42}, QStringLiteral("フォント")},
      {{24, 265, 192, 42}, QStringLiteral("デジタル小説")},
      {{223, 265, 192, 42}, QStringLiteral("スキンデータ")},
      {{423, 265, 192, 42}, QStringLiteral("サウンド")},
      {{24, 310, 192, 42}, QStringLiteral("クラシック")},
      {{223, 310, 192, 42}, QStringLiteral("スクリーンセーバー")},
      {{423, 310, 192, 42}, QStringLiteral("ホームページ素材")},
      {{124, 355, 192, 42}, QStringLiteral("エラーが出る場合")},
      {{324, 355, 192, 42}, QStringLiteral("ADSLで楽々ダウンロード")},
      {{12, 434, 126, 37}, QStringLiteral("お読みください")},
      {{149, 434, 136, 37}, QStringLiteral("おすすめADSLサービス")},
      {{297, 434, 135, 37}, QStringLiteral("初心者卒業! ドメインでアドレスが短く!")},
      {{446, 434, 85, 37}, QStringLiteral("BBplus")},
      {{548, 434, 79, 37}, QStringLiteral("終 了")},
  };
  // A failed QCOMPARE leaves the test function, so a table that is too short never gets indexed
  // past its end.
  QCOMPARE(table.size(), frmMAIN::kButtons);
  for (int i = 0; i < frmMAIN::kButtons; ++i) {
    QCOMPARE(main.imgBUTTON(i)->geometry(), table[i].first);
    QCOMPARE(main.imgBUTTON(i)->accessibleName(), table[i].second);
    // Asks through the interface that assistive tools use, because a correct accessibleName() on
    // the widget alone does not show that role and name reach them.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(main.imgBUTTON(i));
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Button);
    QCOMPARE(a->text(QAccessible::Name), table[i].second);
  }
}

void tst_frmMAIN::iconOnlyWhenTheFileIsThere() {
  if (!QImageWriter::supportedImageFormats().contains("ico")) QSKIP("no ICO writer");
  MenuFixture without;
  QVERIFY(without.Main().windowIcon().isNull());

  MenuFixture with;
  // The icon is looked for while the form loads, so the file must be on the disc before the first
  // call of Main().
  with.rec.WriteDiscFile(QStringLiteral("MENU\\Korimx200310.ico"), IconBytes());
  QVERIFY(!with.Main().windowIcon().isNull());
}

void tst_frmMAIN::secondCopyEndsBeforeShowing() {
  MenuFixture f;
  f.rec.desktop.anotherCopy = true;
  bool ended = false;
  // Caught by hand rather than with QVERIFY_THROWS_EXCEPTION, because the exit code inside the
  // exception is checked too.
  try {
    f.Main();
  } catch (const ProgramEnded& e) {
    ended = true;
    QCOMPARE(e.exitCode, 0);
  }
  QVERIFY(ended);
  // One recorded call with exit code 0, not an empty list: the program was ended exactly once.
  QCOMPARE(f.rec.desktop.endCalls, QList<int>{0});
  QVERIFY(!f.forms.IsLoaded(FormKind::Main));
  QVERIFY(f.rec.desktop.messages.isEmpty());
  for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!w->isVisible());
}

void tst_frmMAIN::missingBackgroundStopsStartUp() {
  MenuFixture f;
  // Removed before Main(), so that loading the form is what meets the missing file.
  QFile::remove(QString::fromStdString((f.rec.discFolder() / "MENU" / "TOP.bmp").string()));
  QVERIFY_THROWS_EXCEPTION(RuntimeError, f.Main());
  // The exception must not leave a half-loaded menu registered as loaded.
  QVERIFY(!f.forms.IsLoaded(FormKind::Main));
}

// One row for each button except 15, which asks a question first, and 21, which ends the program;
// these have tests of their own.
void tst_frmMAIN::dispatch_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("opens");         // window kind, -1 for none
  QTest::addColumn<QString>("document");  // disc-relative, empty for none
  QTest::addColumn<int>("selection");     // MenuSelection at the child's load (99: unchanged)
  QTest::addColumn<After>("after");
  QTest::addColumn<bool>("timerOff");
  QTest::addColumn<bool>("released");

  const int none = -1;
  const QString no;
  QTest::newRow("0 free software HIGH")
      << 0 << Kind(FormKind::HighList) << no << 99 << After::Hidden << true << true;
  // Buttons 1, 8, 10 and 13 all open the GeneralList window and differ only in the MenuSelection
  // they set, 1 to 4. A new button for that window needs a number of its own here.
  QTest::newRow("1 EXCEL") << 1 << Kind(FormKind::GeneralList) << no << 1 << After::Hidden << true << true;
  QTest::newRow("2 FREE") << 2 << Kind(FormKind::FreeList) << no << 99 << After::Hidden << true << true;
  QTest::newRow("3 SHARE") << 3 << Kind(FormKind::ShareList) << no << 99 << After::Hidden << true << true;
  QTest::newRow("4 photo sets") << 4 << Kind(FormKind::PhotoMenu) << no << 99 << After::Hidden << true
                                << true;
  // Buttons 5, 8 and 10 unload the menu, while the other buttons that open a window only hide it.
  // Button 13 hides it although it opens the same window as 8 and 10.
  QTest::newRow("5 wallpapers") << 5 << Kind(FormKind::WallpaperMenu) << no << 99 << After::Unloaded << true
                                << true;
  // Buttons that open a document leave the menu on screen and keep the capture, so released is
  // false in all of their rows.
  QTest::newRow("6 ICON") << 6 << none << QStringLiteral("ICON") << 99 << After::Stays << true << false;
  QTest::newRow("7 Cursor") << 7 << none << QStringLiteral("Cursor") << 99 << After::Stays << true << false;
  QTest::newRow("8 FONT") << 8 << Kind(FormKind::GeneralList) << no << 2 << After::Unloaded << true << true;
  QTest::newRow("9 digital novels") << 9 << Kind(FormKind::BookMenu) << no << 99 << After::Hidden << true
                                    << true;
  QTest::newRow("10 SKIN") << 10 << Kind(FormKind::GeneralList) << no << 3 << After::Unloaded << true << true;
  QTest::newRow("11 Sound") << 11 << none << QStringLiteral("Sound") << 99 << After::Stays << true << false;
  QTest::newRow("12 Classic") << 12 << none << QStringLiteral("Classic") << 99 << After::Stays << true
                              << false;
  QTest::newRow("13 SCR") << 13 << Kind(FormKind::GeneralList) << no << 4 << After::Hidden << true << true;
  QTest::newRow("14 HomePage") << 14 << none << QStringLiteral("HomePage") << 99 << After::Stays << true
                               << false;
  QTest::newRow("16 ADSL") << 16 << none << QStringLiteral("interQMEMBERS\\setup.exe") << 99 << After::Stays
                           << true << false;
  // Buttons 17 to 20 leave the timer running and their lit picture recorded: 117 for button 17,
  // where a row with timerOff set expects the normal one, such as 16 for button 6.
  QTest::newRow("17 read-me") << 17 << none << QStringLiteral("Readme.txt") << 99 << After::Stays << false
                              << false;
  QTest::newRow("18 ADSL service") << 18 << none << QStringLiteral("interQMEMBERS\\setup.exe") << 99
                                   << After::Stays << false << false;
  QTest::newRow("19 domain") << 19 << none << QStringLiteral("interQMEMBERS\\setup.exe") << 99 << After::Stays
                             << false << false;
  QTest::newRow("20 BBplus") << 20 << none << QStringLiteral("BBplus\\BB_setup.exe") << 99 << After::Stays
                             << false << false;
}

void tst_frmMAIN::dispatch() {
  QFETCH(int, index);
  QFETCH(int, opens);
  QFETCH(QString, document);
  QFETCH(int, selection);
  QFETCH(After, after);
  QFETCH(bool, timerOff);
  QFETCH(bool, released);

  MenuFixture f;
  // 99 is none of the numbers a button sets, so a button that leaves MenuSelection alone can be
  // told from one that writes to it.
  f.state.MenuSelection = 99;
  frmMAIN& main = f.ShowMain();
  // Turns null when the menu is deleted, which the plain reference main cannot show.
  QPointer<frmMAIN> alive = &main;
  ImageButton* button = main.imgBUTTON(index);
  // Gives the button the capture first; without it the later check for a released capture would
  // pass even if the click released nothing.
  MenuFixture::Hover(button);
  QCOMPARE(f.capture().Holder(), button);

  QTest::mouseClick(button, Qt::LeftButton);

  if (opens >= 0) {
    const auto kind = static_cast<FormKind>(opens);
    QVERIFY(f.forms.IsLoaded(kind));
    QVERIFY(f.Child(kind).isVisible());
    // The value the child saw while loading, not the present one: a handler that set MenuSelection
    // only after opening the window would fail here.
    QCOMPARE(f.Child(kind).menuSelectionAtLoad, selection);
  }
  QCOMPARE(f.state.MenuSelection, selection);
  QCOMPARE(f.rec.shell.opens.size(), document.isEmpty() ? 0 : 1);
  // Targets are full paths on drive Q, so the row for button 20 expects Q:\BBplus\BB_setup.exe.
  if (!document.isEmpty()) QCOMPARE(f.rec.shell.opens[0].target, QStringLiteral("Q:\\") + document);

  QCOMPARE(f.forms.IsLoaded(FormKind::Main), after != After::Unloaded);
  QCOMPARE(f.capture().Holder(), released ? nullptr : button);
  QCOMPARE(f.rec.desktop.messages.size(), 0);
  // Objects given to deleteLater() wait for the event loop, which this function does not return
  // to. Delivering these events by hand makes the deletion happen before it is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // An unloaded menu is deleted once its handler has returned.
  QCOMPARE(alive.isNull(), after == After::Unloaded);
  // From here on main would refer to a deleted object.
  if (after == After::Unloaded) return;

  QCOMPARE(main.CurrentButton, index);
  QCOMPARE(main.isVisible(), after == After::Stays);
  // isHidden() rather than isVisible(), because a child of a hidden menu is never visible; this
  // asks only whether the blink left the button itself hidden.
  QVERIFY(!main.imgBUTTON(index)->isHidden());
  QCOMPARE(main.myTimer().isActive(), !timerOff);
  // Acknowledged buttons are back to normal; the others stay lit.
  QCOMPARE(main.ShownPicture()[index], timerOff ? 10 + index : 110 + index);
  QVERIFY(!main.IsBusy());
}

void tst_frmMAIN::setupQuestion_data() {
  QTest::addColumn<MessageAnswer>("answer");
  QTest::addColumn<bool>("opens");
  QTest::newRow("Yes") << MessageAnswer::Yes << true;
  QTest::newRow("No") << MessageAnswer::No << false;
}

void tst_frmMAIN::setupQuestion() {
  QFETCH(MessageAnswer, answer);
  QFETCH(bool, opens);
  MenuFixture f;
  f.rec.WriteDiscFile(QStringLiteral("SETUP\\SETUP.EXE"), "MZ");
  frmMAIN& main = f.ShowMain();
  MenuFixture::Hover(main.imgBUTTON(15));
  // Queued before the click, since the question is asked and answered inside it.
  f.rec.desktop.answers.push_back(answer);
  // Called whenever the handler lets events run. QFAIL leaves only the lambda, but the failure is
  // still recorded for the test.
  f.rec.desktop.onProcessEvents = [] { QFAIL("button 15 does not blink"); };

  QTest::mouseClick(main.imgBUTTON(15), Qt::LeftButton);

  QCOMPARE(f.rec.desktop.messages.size(), 1);
  const MessageRecord& m = f.rec.desktop.messages[0];
  QCOMPARE(m.text, QStringLiteral("KORIMAをセットアップしますか？"));
  QCOMPARE(m.buttons, MessageButtons::YesNo);
  QCOMPARE(m.icon, MessageIcon::Question);
  QCOMPARE(m.title, kCaption);
  // Before the question: capture released, normal picture recorded.
  QCOMPARE(f.capture().Holder(), nullptr);
  // 25 is the normal picture, 10 + 15; the lit one would be 125.
  QCOMPARE(main.ShownPicture()[15], 25);
  QCOMPARE(f.rec.shell.opens.size(), opens ? 1 : 0);
  if (opens) {
    QCOMPARE(f.rec.shell.opens[0].target, QStringLiteral("Q:\\SETUP\\SETUP.EXE"));
    QCOMPARE(f.rec.shell.opens[0].workingFolder, QStringLiteral("Q:\\SETUP"));
  }
  QVERIFY(main.isVisible());
  QVERIFY(main.myTimer().isActive());
}

void tst_frmMAIN::exitButtonEndsTheProgram() {
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  // Calls the handler directly instead of clicking, because Qt does not support exceptions that
  // pass through its event delivery.
  QVERIFY_THROWS_EXCEPTION(ProgramEnded, main.imgBUTTON_Click(21));
  QCOMPARE(f.rec.desktop.endCalls, QList<int>{0});
  QVERIFY(f.rec.desktop.messages.isEmpty());
}

void tst_frmMAIN::blinkTogglesFourTimesByTheClock() {
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  ImageButton* button = main.imgBUTTON(7);
  struct Toggle {
    std::int64_t at;
    bool visible;
    int opens;
  };
  QList<Toggle> toggles;
  // Takes a snapshot each time the blink lets events run: the test clock, the button's state and
  // the number of opens so far.
  f.rec.desktop.onProcessEvents = [&] {
    toggles.append({f.rec.clock.now, button->isVisible(), int(f.rec.shell.opens.size())});
  };
  const std::int64_t start = f.rec.clock.now;

  QTest::mouseClick(button, Qt::LeftButton);

  // Also protects the loop below, which reads four entries.
  QCOMPARE(toggles.size(), 4);
  std::int64_t previous = start;
  for (int k = 0; k < 4; ++k) {
    QCOMPARE(toggles[k].visible, k % 2 == 1);  // hidden, shown, hidden, shown
    QCOMPARE(toggles[k].opens, 0);             // the open comes after the blink
    // Each step is measured from the one before, not from the start: a start at 1000 with a first
    // toggle at 1051 allows the second from 1102 to 1104.
    QVERIFY2(toggles[k].at - previous >= 51, qPrintable(QString::number(toggles[k].at - previous)));
    QVERIFY(toggles[k].at - previous <= 53);
    previous = toggles[k].at;
  }
  QVERIFY(!button->isHidden());
  QCOMPARE(f.rec.shell.opens.size(), 1);
}

void tst_frmMAIN::guardedOpenIgnoresClicksMeanwhile() {
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  int during = 0;
  f.rec.shell.whileOpening = [&] {
    // Only the first open tries the extra clicks. The hook stays set and runs again for the later
    // click on button 20, which has to go through undisturbed.
    if (during++ > 0) return;
    QVERIFY(main.IsBusy());
    // A click the window gets to process while the open runs...
    QTest::mouseClick(main.imgBUTTON(20), Qt::LeftButton);
    // ...and the handler itself entered meanwhile: both open nothing.
    main.imgBUTTON_Click(18);
    main.imgBUTTON_Click(6);
  };

  QTest::mouseClick(main.imgBUTTON(17), Qt::LeftButton);
  // The click on button 17 accounts for the single open, so all three attempts made meanwhile were
  // dropped rather than queued for later.
  QCOMPARE(f.rec.shell.opens.size(), 1);
  QCOMPARE(f.rec.shell.opens[0].target, QStringLiteral("Q:\\Readme.txt"));
  QVERIFY(!main.IsBusy());

  // Once the open has returned a click opens its target as usual.
  QTest::mouseClick(main.imgBUTTON(20), Qt::LeftButton);
  QCOMPARE(f.rec.shell.opens.size(), 2);
  QCOMPARE(f.rec.shell.opens[1].target, QStringLiteral("Q:\\BBplus\\BB_setup.exe"));
}

void tst_frmMAIN::oneClickAtATime_data() {
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("second");  // clicked during the first one's blink; -1: none
  QTest::addColumn<bool>("doubleClick");
  QTest::addColumn<int>("opens");  // sub-window kind, -1 for none
  QTest::addColumn<int>("documents");
  QTest::newRow("button 5 during the blink of button 0") << 0 << 5 << false << Kind(FormKind::HighList) << 0;
  QTest::newRow("button 0 again during its own blink") << 0 << 0 << false << Kind(FormKind::HighList) << 0;
  // Neither button opens a window here, so a second click that got through would show as a second
  // document and a changed CurrentButton.
  QTest::newRow("button 17 during the blink of button 6") << 6 << 17 << false << -1 << 1;
  QTest::newRow("double-click on button 6") << 6 << -1 << true << -1 << 1;
  QTest::newRow("double-click on button 17") << 17 << -1 << true << -1 << 1;
}

void tst_frmMAIN::oneClickAtATime() {
  QFETCH(int, first);
  QFETCH(int, second);
  QFETCH(bool, doubleClick);
  QFETCH(int, opens);
  QFETCH(int, documents);

  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  QPointer<frmMAIN> alive = &main;
  int loads = 0;
  // The factories count loads, because IsLoaded() cannot tell a window opened once from one opened
  // twice.
  f.forms.Register(FormKind::WallpaperMenu, [&](Context& c) {
    ++loads;
    return new TestWindow(c, FormKind::WallpaperMenu);
  });
  f.forms.Register(FormKind::HighList, [&](Context& c) {
    ++loads;
    return new TestWindow(c, FormKind::HighList);
  });
  int calls = 0;
  f.rec.desktop.onProcessEvents = [&] {
    // The second of the four pauses, when the blinking button is shown again, so that a click on
    // that same button can reach it.
    if (calls++ == 1 && second >= 0)
      QTest::mouseClick(main.imgBUTTON(second), Qt::LeftButton, {}, QPoint(20, 10));
  };

  if (doubleClick)
    QTest::mouseDClick(main.imgBUTTON(first), Qt::LeftButton);
  else
    QTest::mouseClick(main.imgBUTTON(first), Qt::LeftButton);

  QCOMPARE(main.CurrentButton, first);
  QCOMPARE(f.rec.shell.opens.size(), documents);
  QCOMPARE(loads, opens >= 0 ? 1 : 0);
  QVERIFY(!f.forms.IsLoaded(FormKind::WallpaperMenu));
  QVERIFY(alive);
  QCOMPARE(f.forms.IsLoaded(FormKind::Main), true);
  // With a sub-window open the menu is hidden; after a document it is still on screen.
  QCOMPARE(main.isVisible(), opens < 0);
  // Buttons that blink let events run four times per click.
  QCOMPARE(calls, first == 17 ? 0 : 4);
  // Exactly one window may be on screen, the menu or the one that replaced it, whichever way the
  // clicks fell.
  int visible = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) visible += w->isVisible();
  QCOMPARE(visible, 1);
}

void tst_frmMAIN::doubleClickEndingOverTheNextWindow() {
  // The second press of a double-click on button 0 comes during the blink;
  // its release, after the menu has hidden, goes to the list window shown
  // in its place. Back on the menu, the next click on button 0 counts.
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  ImageButton* button = main.imgBUTTON(0);
  // In the coordinates of the window, since the events below go to the window and not to the
  // button: the centre of button 0 is (24 + 95, 130 + 20) = (119, 150).
  const QPoint at = button->mapTo(&main, button->rect().center());
  // Read before the first click as the time base; the second press is stamped 100 ms after it and
  // its release 150 ms after it, spaced like a real double-click.
  const int pressedAt = QTest::lastMouseTimestamp;
  int calls = 0;
  f.rec.desktop.onProcessEvents = [&] {
    if (calls++ != 1) return;
    QWindow* w = main.windowHandle();
    // Enters at the window as real input does and leaves Qt to pick the widget that gets it, which
    // matters here because press and release end up in different windows.
    qt_handleMouseEvent(w, at, w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, {}, pressedAt + 100);
  };
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  f.rec.desktop.onProcessEvents = nullptr;
  TestWindow& list = f.Child(FormKind::HighList);
  QVERIFY(list.isVisible());
  QVERIFY(!main.isVisible());
  QWindow* lw = list.windowHandle();
  qt_handleMouseEvent(lw, at, lw->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                      QEvent::MouseButtonRelease, {}, pressedAt + 150);

  // Button 0 of the list window leads back to the menu; the two checks after it make sure that the
  // last click starts from a visible menu with no list loaded.
  QTest::mouseClick(list.buttons.imgBUTTON(0), Qt::LeftButton);
  QVERIFY(main.isVisible());
  QVERIFY(!f.forms.IsLoaded(FormKind::HighList));

  // If the menu were still waiting for the release it never got, this click would be lost and the
  // list would stay unloaded.
  QTest::mouseClick(button, Qt::LeftButton);
  QVERIFY(f.forms.IsLoaded(FormKind::HighList));
  QVERIFY(f.Child(FormKind::HighList).isVisible());
  QVERIFY(!main.isVisible());
}

void tst_frmMAIN::accessibilityPressClicks() {
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(main.imgBUTTON(17));
  QVERIFY(a && a->actionInterface());
  QVERIFY(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // Retries while events run, so it passes whether the press action clicks at once or only from
  // the event loop.
  QTRY_COMPARE(f.rec.shell.opens.size(), 1);
  QCOMPARE(f.rec.shell.opens[0].target, QStringLiteral("Q:\\Readme.txt"));
}

void tst_frmMAIN::buttonsPaintAtTheScreensPixelRatio() {
  MenuFixture f;
  frmMAIN& main = f.ShowMain();
  const qreal dpr = main.devicePixelRatioF();
  for (int i : {0, 15, 21}) {
    ImageButton* button = main.imgBUTTON(i);
    // Both pictures are brought to the same format, so that equal colours compare as equal
    // numbers.
    const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = Bitmap(10 + i, dpr).toImage().convertToFormat(QImage::Format_ARGB32);
    // A grab is in device pixels: at a ratio of 2, button 0 with its 192 x 42 gives 384 x 84.
    QCOMPARE(shown.size(), (button->size() * dpr));
    // The picture drawn for this pixel ratio, not a scaled one: every opaque
    // pixel of it is on screen as drawn.
    int opaque = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        const QRgb d = drawn.pixel(x, y);
        // Pixels that are not fully opaque mix with what lies behind the button, so their colour
        // on screen says nothing about the picture.
        if (qAlpha(d) != 255) continue;
        ++opaque;
        QVERIFY2(shown.pixel(x, y) == d,
                 qPrintable(QStringLiteral("button %1 at %2,%3").arg(i).arg(x).arg(y)));
      }
    }
    // Keeps the test from passing on a nearly transparent picture with hardly a pixel compared: of
    // the 8,064 pixels of a 192 x 42 picture, more than 4,032 must have counted.
    QVERIFY(opaque > drawn.width() * drawn.height() / 2);
  }
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(tst_frmMAIN)
#include "tst_frmMAIN.moc"
