// The wallpaper and photo-set menus: the way in from the main menu, the
// collection and set buttons, the guarded document buttons and the way back.
#include "services/Caption.h"
#include "tests/gallery/GalleryFixture.h"

#include "gallery/frmIDOL.h"
#include "gallery/frmIDOL_ALL.h"
#include "gallery/frmWALL.h"
#include "gallery/frmWALL1.h"

#include <QtTest>

using namespace korimax;
using namespace korimax::test;

namespace {
// Four wallpaper collections of one picture and twelve photo sets announced with one photo. The
// number is part of the collection's description and of the set's prefix, so a viewer's contents
// tell which button opened it. No photo files are written.
struct MenusFixture : GalleryFixture {
  MenusFixture() {
    for (int n = 1; n <= 4; ++n)
      WriteCollection(n, QStringLiteral("1\r\nw.bmp:collection %1").arg(n), {{"w.bmp", {64, 48}}});
    QString ini;
    // The number is padded to two digits: k = 3 gives "S03_,1,x", k = 12 gives "S12_,1,x".
    for (int k = 1; k <= 12; ++k) ini += QStringLiteral("S%1_,1,x\r\n").arg(k, 2, 10, QLatin1Char('0'));
    rec.WriteDiscText(kPhotoIndexPath, ini);
  }
  frmMAIN& ShowMain() { return Open<frmMAIN>(FormKind::Main, 0); }
};

// Opens the main menu and then the chosen menu directly, without a click on the main menu. Both
// are opened with selection 0, so a different MenuSelection later on comes from the button under
// test.
Form& MenuOf(MenusFixture& f, bool wall) {
  f.ShowMain();
  return wall ? static_cast<Form&>(f.Open<frmWALL>(FormKind::WallpaperMenu, 0))
              : static_cast<Form&>(f.Open<frmIDOL>(FormKind::PhotoMenu, 0));
}

// A menu that is not a frmWALL is taken for a frmIDOL without a check, so pass only one of these
// two.
ImageButton* ButtonOf(Form& menu, int index) {
  if (auto* wall = qobject_cast<frmWALL*>(&menu)) return wall->imgBUTTON(index);
  return static_cast<frmIDOL&>(menu).imgBUTTON(index);
}
}  // namespace

class tst_GalleryMenus : public QObject {
  Q_OBJECT
 private slots:
  void mainMenuOpensTheMenus_data();
  void mainMenuOpensTheMenus();
  void buttonPlaces_data();
  void buttonPlaces();
  void choiceOpensItsViewer_data();
  void choiceOpensItsViewer();
  void documentButtons_data();
  void documentButtons();
  void backToTheMainMenu_data();
  void backToTheMainMenu();
};

void tst_GalleryMenus::mainMenuOpensTheMenus_data() {
  QTest::addColumn<int>("button");
  // A FormKind travels as an int, which the test table can hold without a metatype declaration,
  // and is cast back in the test.
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("mainStaysLoaded");
  QTest::newRow("button 5: wallpapers, the main menu unloads") << 5 << int(FormKind::WallpaperMenu) << false;
  QTest::newRow("button 4: photo sets, the main menu hides") << 4 << int(FormKind::PhotoMenu) << true;
}

void tst_GalleryMenus::mainMenuOpensTheMenus() {
  QFETCH(int, button);
  QFETCH(int, kind);
  QFETCH(bool, mainStaysLoaded);
  MenusFixture f;
  frmMAIN& main = f.ShowMain();
  main.Move(1500, 1500);
  // The expected place is read back after the move, not worked out from the arguments of Move, so
  // the test does not depend on their unit. It is copied before the click because the click may
  // unload the main menu.
  const QPoint place = main.pos();
  main.imgBUTTON_Click(button);
  Form& menu = f.forms.Get(FormKind(kind));
  QVERIFY(menu.isVisible());
  QCOMPARE(menu.pos(), place);
  QCOMPARE(menu.windowTitle(), kCaption);
  QCOMPARE(f.forms.IsLoaded(FormKind::Main), mainStaysLoaded);
  // The reference to the main menu is used again only in the case where it stays loaded; after
  // button 5 it must not be touched.
  if (mainStaysLoaded) QVERIFY(!main.isVisible());
}

// The collection buttons lie 60 pixels apart: the fourth is at 110 + 3 * 60 = 290. The sets fill
// two columns row by row, 55 pixels apart: index 5 is in the right column of the third row, at 70
// + 2 * 55 = 180, and index 10 in the left column of the sixth, at 70 + 5 * 55 = 345.
void tst_GalleryMenus::buttonPlaces_data() {
  QTest::addColumn<bool>("wall");
  QTest::addColumn<int>("index");
  QTest::addColumn<QRect>("place");
  QTest::newRow("collection 1") << true << 0 << QRect(50, 110, 540, 45);
  QTest::newRow("collection 4") << true << 3 << QRect(50, 290, 540, 45);
  QTest::newRow("wallpaper how-to") << true << 4 << QRect(35, 437, 100, 30);
  QTest::newRow("wallpaper back") << true << 7 << QRect(494, 437, 100, 30);
  QTest::newRow("set 1, top left") << false << 0 << QRect(50, 70, 260, 45);
  QTest::newRow("set 6, right column, third row") << false << 5 << QRect(329, 180, 260, 45);
  QTest::newRow("set 11, left column, last row") << false << 10 << QRect(50, 345, 260, 45);
  QTest::newRow("photo folder") << false << 14 << QRect(341, 437, 100, 30);
}

void tst_GalleryMenus::buttonPlaces() {
  QFETCH(bool, wall);
  QFETCH(int, index);
  QFETCH(QRect, place);
  MenusFixture f;
  Form& menu = MenuOf(f, wall);
  ImageButton* button = ButtonOf(menu, index);
  QCOMPARE(button->geometry(), place);
  // Picture numbers follow the button index from a base for each menu: the wallpaper menu's back
  // button, index 7, has 707, and set 6, index 5, has 405.
  QCOMPARE(button->picture(), (wall ? 700 : 400) + index);
}

void tst_GalleryMenus::choiceOpensItsViewer_data() {
  QTest::addColumn<bool>("wall");
  QTest::addColumn<int>("index");
  // Button indexes count from 0 and selections from 1, so index 2 must select collection 3.
  QTest::addColumn<int>("selection");
  QTest::newRow("collection 3") << true << 2 << 3;
  QTest::newRow("collection 1") << true << 0 << 1;
  QTest::newRow("set in the right column of the third row") << false << 5 << 6;
  QTest::newRow("set 12") << false << 11 << 12;
}

void tst_GalleryMenus::choiceOpensItsViewer() {
  QFETCH(bool, wall);
  QFETCH(int, index);
  QFETCH(int, selection);
  MenusFixture f;
  Form& menu = MenuOf(f, wall);
  menu.Move(2250, 3000);
  const QPoint place = menu.pos();
  // The click unloads the menu, so its place is taken beforehand and the menu is not used
  // afterwards.
  GalleryFixture::ClickAt(ButtonOf(menu, index));

  QCOMPARE(f.state.MenuSelection, selection);
  QVERIFY(!f.forms.IsLoaded(wall ? FormKind::WallpaperMenu : FormKind::PhotoMenu));
  Form& viewer = f.forms.Get(wall ? FormKind::WallpaperViewer : FormKind::PhotoViewer);
  QVERIFY(viewer.isVisible());
  QCOMPARE(viewer.pos(), place);
  if (wall) {
    QCOMPARE(static_cast<frmWALL1&>(viewer).lblINFO->text(), QStringLiteral("collection %1").arg(selection));
  } else {
    // Selection 6 must lead to the prefix "S06_", which shows that the viewer read the line of
    // IDOL.INI belonging to the button.
    QCOMPARE(static_cast<frmIDOL_ALL&>(viewer).set().Prefix,
             QStringLiteral("S%1_").arg(selection, 2, 10, QLatin1Char('0')));
  }
}

void tst_GalleryMenus::documentButtons_data() {
  QTest::addColumn<bool>("wall");
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("target");
  // The working folder is the folder that holds the target, even when the target is itself a
  // folder: Q:\WALL\JPEG is opened from Q:\WALL, and Q:\WALL from Q:\.
  QTest::addColumn<QString>("folder");
  QTest::newRow("wallpaper how-to") << true << 4 << "Q:\\WALL\\kabegami.txt"
                                    << "Q:\\WALL";
  QTest::newRow("wallpaper high resolution") << true << 5 << "Q:\\WALL\\JPEG"
                                             << "Q:\\WALL";
  QTest::newRow("wallpaper folder") << true << 6 << "Q:\\WALL"
                                    << "Q:\\";
  QTest::newRow("photo how-to") << false << 12 << "Q:\\IDOL\\IDOL.txt"
                                << "Q:\\IDOL";
  QTest::newRow("photo high resolution") << false << 13 << "Q:\\IDOL\\JPEG"
                                         << "Q:\\IDOL";
  QTest::newRow("photo folder") << false << 14 << "Q:\\IDOL"
                                << "Q:\\";
}

void tst_GalleryMenus::documentButtons() {
  QFETCH(bool, wall);
  QFETCH(int, index);
  QFETCH(QString, target);
  QFETCH(QString, folder);
  MenusFixture f;
  Form& menu = MenuOf(f, wall);
  // IsBusy is read through the base class that both menus share.
  const auto& gallery = static_cast<const GalleryMenu&>(menu);
  // A second click while the shell is still opening the first is ignored.
  f.rec.shell.whileOpening = [&] {
    // This runs inside the first click, before its handler has returned. The handler is called
    // directly here; if it let the second click through, the count of one open below would fail.
    QVERIFY(gallery.IsBusy());
    if (wall)
      static_cast<frmWALL&>(menu).imgBUTTON_Click(index);
    else
      static_cast<frmIDOL&>(menu).imgBUTTON_Click(index);
  };
  GalleryFixture::ClickAt(ButtonOf(menu, index));
  QCOMPARE(f.rec.shell.opens.size(), 1);
  QCOMPARE(f.rec.shell.opens.first().target, target);
  QCOMPARE(f.rec.shell.opens.first().workingFolder, folder);
  // The guard has to be released once the shell is done, or the button would stay dead.
  QVERIFY(!gallery.IsBusy());
  QVERIFY(menu.isVisible());

  // With the callback gone the next click is an ordinary one. It must reach the shell again,
  // taking the count from 1 to 2.
  f.rec.shell.whileOpening = nullptr;
  GalleryFixture::ClickAt(ButtonOf(menu, index));
  QCOMPARE(f.rec.shell.opens.size(), 2);
}

void tst_GalleryMenus::backToTheMainMenu_data() {
  QTest::addColumn<bool>("wall");
  QTest::newRow("from the wallpaper menu") << true;
  QTest::newRow("from the photo-set menu") << false;
}

void tst_GalleryMenus::backToTheMainMenu() {
  QFETCH(bool, wall);
  MenusFixture f;
  // Goes through the main menu's own button, unlike MenuOf, so that the main menu is left as in
  // the program: unloaded after button 5, hidden after button 4. The way back therefore has to
  // work from both states.
  f.ShowMain().imgBUTTON_Click(wall ? 5 : 4);
  Form& menu = f.forms.Get(wall ? FormKind::WallpaperMenu : FormKind::PhotoMenu);
  // Checked only on the photo side, where the main menu is still loaded: while hidden, its timer
  // must stand still.
  if (!wall) QVERIFY(!static_cast<frmMAIN&>(f.forms.Get(FormKind::Main)).myTimer().isActive());
  menu.Move(4500, 750);
  const QPoint place = menu.pos();
  GalleryFixture::ClickAt(ButtonOf(menu, wall ? 7 : 15));

  QVERIFY(!f.forms.IsLoaded(wall ? FormKind::WallpaperMenu : FormKind::PhotoMenu));
  // The main menu is fetched anew, since on the wallpaper side the earlier one was unloaded.
  auto& main = static_cast<frmMAIN&>(f.forms.Get(FormKind::Main));
  QVERIFY(main.isVisible());
  QCOMPARE(main.pos(), place);
  // On the photo side this shows that the timer stopped above has been started again.
  QVERIFY(main.myTimer().isActive());
}

QTEST_MAIN(tst_GalleryMenus)
#include "tst_GalleryMenus.moc"
