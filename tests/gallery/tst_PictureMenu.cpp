// The shown picture's context menu in both viewers: the desktop's background
// gets the shown file's own bytes and name, a save gets the picture and its
// bytes, a copy the picture; the right button on the picture and the menu key
// open it, and a refusal of the desktop is said in a box.
#include "tests/gallery/GalleryFixture.h"

#include "gallery/GalleryIndex.h"
#include "gallery/frmIDOL_ALL.h"
#include "gallery/frmWALL1.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QImageReader>
#include <QMenu>
#include <QtTest>

#include <filesystem>

using namespace korimax;
using namespace korimax::test;

namespace {

// What the tests need from either viewer, so that one test body serves both. The pointers are
// borrowed from the open window and hold just as long as the fixture keeps it loaded.
struct Shown {
  Form* window = nullptr;
  PictureBox* picture = nullptr;
  PictureMenu* menu = nullptr;
  QString discFile;  // disc-relative, as written
};

// Opens the viewer of `kind` on its second picture.
Shown OpenOnSecond(GalleryFixture& f, const QString& kind) {
  // The second picture is used instead of the first, so a menu that kept hold of the file shown on
  // opening would hand over the wrong bytes and name.
  Shown shown;
  if (kind == QLatin1String("wallpaper")) {
    f.WriteCollection(2, QStringLiteral("2\r\na.bmp:One\r\nb.bmp:Two"),
                      {{"a.bmp", {300, 200}}, {"b.bmp", {320, 240}}});
    auto& viewer = f.Open<frmWALL1>(FormKind::WallpaperViewer, 2);
    GalleryFixture::ClickAt(viewer.imgBUTTON(1));  // NEXT >>
    shown = {&viewer, viewer.imgPICT, viewer.mnuPICTURE, WallpaperPath(2, QStringLiteral("b.bmp"))};
  } else {
    f.rec.WriteDiscText(kPhotoIndexPath, QStringLiteral("A_,12,twelve\r\n"));
    f.WritePhotos(QStringLiteral("A_"), 12);
    auto& viewer = f.Open<frmIDOL_ALL>(FormKind::PhotoViewer, 1);
    GalleryFixture::ClickAt(viewer.imgPICT[1]);  // photo 2
    shown = {&viewer, viewer.imgBIG, viewer.mnuPICTURE, PhotoPath(QStringLiteral("A_"), 2)};
  }
  return shown;
}

// Gives an empty array when the file can't be opened. The caller checks for that, as two empty
// arrays would otherwise compare equal and prove nothing.
QByteArray DiscBytes(GalleryFixture& f, const QString& relative) {
  QString path = relative;
  // The viewers' paths use backslashes; they are turned into slashes so that the path also
  // resolves on systems where a backslash is an ordinary character.
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QFile file(QString::fromStdString((f.rec.discFolder() / path.toStdString()).string()));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds an entry by its object name, not its visible text, and gives null when no action bears
// that name.
QAction* Entry(PictureMenu& menu, const char* name) {
  return menu.Menu().findChild<QAction*>(QLatin1String(name));
}

}  // namespace

class tst_PictureMenu : public QObject {
  Q_OBJECT

 private slots:
  void entriesActOnTheShownPicture_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("wallpaper viewer") << "wallpaper";
    QTest::newRow("photo viewer") << "photo";
  }

  void entriesActOnTheShownPicture() {
    QFETCH(QString, kind);
    GalleryFixture f;
    const Shown shown = OpenOnSecond(f, kind);
    QVERIFY(IsColour(shown.picture->Picture(), ColourOf(2)));
    const QByteArray bytes = DiscBytes(f, shown.discFile);
    QVERIFY(!bytes.isEmpty());
    // The part after the last backslash is the bare file name, which the desktop should receive
    // without folders.
    const QString name = shown.discFile.section(QLatin1Char('\\'), -1);

    QCOMPARE(shown.menu->Menu().actions().size(), 3);
    Entry(*shown.menu, "mnuBACKGROUND")->trigger();
    QCOMPARE(f.rec.desktop.backgrounds.size(), 1);
    QCOMPARE(f.rec.desktop.backgrounds[0].picture, bytes);
    QCOMPARE(f.rec.desktop.backgrounds[0].fileName, name);
    // A background that was accepted is silent; the box is reserved for a refusal, tested next.
    QVERIFY(f.rec.desktop.messages.isEmpty());

    // A desktop that cannot be told says why in a box.
    f.rec.desktop.backgroundAnswer = QStringLiteral("このデスクトップには壁紙を設定できません。");
    Entry(*shown.menu, "mnuBACKGROUND")->trigger();
    QCOMPARE(f.rec.desktop.messages.size(), 1);
    QCOMPARE(f.rec.desktop.messages[0].text, f.rec.desktop.backgroundAnswer);

    Entry(*shown.menu, "mnuSAVE")->trigger();
    QCOMPARE(f.rec.desktop.saves.size(), 1);
    // A save carries both forms: the file's untouched bytes and the decoded picture on screen.
    QCOMPARE(f.rec.desktop.saves[0].original, bytes);
    QCOMPARE(f.rec.desktop.saves[0].fileName, name);
    QCOMPARE(f.rec.desktop.saves[0].shown, shown.picture->Picture());

    // Showing a picture already copies it, so the clipboard record isn't empty here; just the
    // growth by one belongs to the menu entry.
    const qsizetype before = f.rec.desktop.clipboardImages.size();
    Entry(*shown.menu, "mnuCOPY")->trigger();
    QCOMPARE(f.rec.desktop.clipboardImages.size(), before + 1);
    QCOMPARE(f.rec.desktop.clipboardImages.last(), shown.picture->Picture());
  }

  // A file gone from the disc since it was shown: the background is the
  // picture as shown, as PNG.
  void aFileGoneGivesThePictureAsShown() {
    GalleryFixture f;
    const Shown shown = OpenOnSecond(f, QStringLiteral("wallpaper"));
    QString relative = shown.discFile;
    // The file is removed after the viewer has loaded it, so the picture exists in memory alone.
    // replace changes the string in place, hence the separate copy of the path.
    std::filesystem::remove(f.rec.discFolder() /
                            relative.replace(QLatin1Char('\\'), QLatin1Char('/')).toStdString());
    Entry(*shown.menu, "mnuBACKGROUND")->trigger();
    QCOMPARE(f.rec.desktop.backgrounds.size(), 1);
    // The bytes are now PNG, so the name's ending changes with them, from b.bmp to b.png.
    QCOMPARE(f.rec.desktop.backgrounds[0].fileName, QStringLiteral("b.png"));
    QBuffer buffer(&f.rec.desktop.backgrounds[0].picture);
    const QImage decoded = QImageReader(&buffer, "png").read();
    // Both sides are brought to one pixel format, because decoding a PNG may yield another format
    // than the shown picture has although the colours agree.
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGB32),
             shown.picture->Picture().convertToFormat(QImage::Format_RGB32));
  }

  void rightButtonAndMenuKeyOpenIt_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("wallpaper, right button") << "wallpaper" << false;
    QTest::newRow("wallpaper, menu key") << "wallpaper" << true;
    QTest::newRow("photo, right button") << "photo" << false;
    QTest::newRow("photo, menu key") << "photo" << true;
  }

  void rightButtonAndMenuKeyOpenIt() {
    QFETCH(QString, kind);
    QFETCH(bool, keyboard);
    GalleryFixture f;
    const Shown shown = OpenOnSecond(f, kind);
    // The menu key goes to the window, the right button to the picture itself, so both routes into
    // the same menu are covered.
    QWidget* target = keyboard ? static_cast<QWidget*>(shown.window) : shown.picture;
    const QPoint at = shown.picture->rect().center();
    QContextMenuEvent request(keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, at,
                              shown.picture->mapToGlobal(at));
    QApplication::sendEvent(target, &request);
    // The menu need not be up when sendEvent returns, so the check is repeated until it is visible
    // or the time runs out.
    QTRY_VERIFY(shown.menu->Menu().isVisible());
    // Closes the popup so that it isn't left open when the fixture goes away.
    shown.menu->Menu().hide();
  }

  // The photo viewer's index page shows no photo: no menu there.
  void noMenuWithoutAPicture() {
    GalleryFixture f;
    f.rec.WriteDiscText(kPhotoIndexPath, QStringLiteral("A_,12,twelve\r\n"));
    f.WritePhotos(QStringLiteral("A_"), 12);
    auto& viewer = f.Open<frmIDOL_ALL>(FormKind::PhotoViewer, 1);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, {10, 10}, viewer.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&viewer, &request);
    // Gives a menu that opens with a delay the time to appear; checked at once, its absence would
    // say little.
    QTest::qWait(50);
    QVERIFY(!viewer.mnuPICTURE->Menu().isVisible());
  }
};

QTEST_MAIN(tst_PictureMenu)
#include "tst_PictureMenu.moc"
