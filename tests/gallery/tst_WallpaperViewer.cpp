// The wallpaper viewer: stepping, labels, clipboard, missing pictures, the
// layout of a large wallpaper and the description, and the ways out.
#include "tests/gallery/GalleryFixture.h"

#include "gallery/GalleryLayout.h"
#include "gallery/frmWALL.h"
#include "gallery/frmWALL1.h"

#include <QPointer>
#include <QtTest>

using namespace korimax;
using namespace korimax::test;

namespace {
const QString kThree = QStringLiteral("3\r\na.bmp:Red sky\r\nb.bmp:Green hills\r\nc.bmp:Blue sea");
}

// Each test writes its own small collection and opens the viewer on it. WriteCollection colours
// pictures by their place in the list it is given, so ColourOf(n) identifies the nth file written,
// and the tests keep that place equal to the entry's number in the index.
class tst_WallpaperViewer : public QObject {
  Q_OBJECT
 private slots:
  void stepping_data();
  void stepping();
  void missingPictureKeepsThePrevious();
  void nothingShownYetLeavesTheAreaEmpty();
  void clipboardUnavailableDoesNotStop();
  void largeWallpaperOverhangsUnderTheControls();
  void descriptionStaysReadable_data();
  void descriptionStaysReadable();
  void highResolutionButtonIsGuarded();
  void backOpensAFreshMenuHere();
  void unreadableIndexEndsTheProgram();
};

void tst_WallpaperViewer::stepping_data() {
  QTest::addColumn<QString>("index");
  QTest::addColumn<QString>("steps");  // N: NEXT >> click, B: << BACK click, E: Enter
  QTest::addColumn<int>("shown");
  QTest::addColumn<QString>("number");

  QTest::newRow("opens on the first") << kThree << "" << 1 << "  1/  3";
  QTest::newRow("NEXT >>") << kThree << "N" << 2 << "  2/  3";
  QTest::newRow("<< BACK from the first shows the last") << kThree << "B" << 3 << "  3/  3";
  QTest::newRow("<< BACK from the second shows the first") << kThree << "NB" << 1 << "  1/  3";
  QTest::newRow("NEXT >> from the last shows the first") << kThree << "NNN" << 1 << "  1/  3";
  QTest::newRow("Enter steps forward") << kThree << "E" << 2 << "  2/  3";
  // B goes from the first to the last, and Enter from there wraps to the first.
  QTest::newRow("Enter from the last wraps") << kThree << "BE" << 1 << "  1/  3";
  // With one entry both directions lead back to the same wallpaper, which is shown and copied
  // again.
  QTest::newRow("a single wallpaper, forward") << "1\r\na.bmp:Only"
                                               << "N" << 1 << "  1/  1";
  QTest::newRow("a single wallpaper, back") << "1\r\na.bmp:Only"
                                            << "BB" << 1 << "  1/  1";
}

void tst_WallpaperViewer::stepping() {
  QFETCH(QString, index);
  QFETCH(QString, steps);
  QFETCH(int, shown);
  QFETCH(QString, number);

  GalleryFixture f;
  // Three files are written even for the one-line index; the number of wallpapers comes from the
  // index, as the label's total shows.
  f.WriteCollection(2, index, {{"a.bmp", {300, 200}}, {"b.bmp", {320, 240}}, {"c.bmp", {200, 100}}});
  auto& viewer = f.Open<frmWALL1>(FormKind::WallpaperViewer, 2);
  for (QChar step : steps) {
    if (step == QLatin1Char('E'))
      GalleryFixture::PressKey(viewer, Qt::Key_Return);
    else
      GalleryFixture::ClickAt(viewer.imgBUTTON(step == QLatin1Char('N') ? 1 : 0));
  }

  QCOMPARE(viewer.WallIndex, qint64(shown));
  QCOMPARE(viewer.lblNUMBER->text(), number);
  // Entries are numbered from 1, like the label.
  const auto& entry = viewer.list().Entry(shown);
  QCOMPARE(viewer.lblFILE->text(), entry.FileName);
  QCOMPARE(viewer.lblINFO->text(), entry.Description);
  // The picture on screen, at its own size, centred; and on the clipboard,
  // freshly after a clear, once per wallpaper shown.
  const QImage& picture = viewer.imgPICT->Picture();
  QVERIFY(IsColour(picture, ColourOf(shown)));
  QCOMPARE(viewer.imgPICT->size(), picture.size());
  QCOMPARE(viewer.imgPICT->pos(), CentredPicturePlace(picture.size()));
  QVERIFY(viewer.imgPICT->isVisible());
  // Opening shows one wallpaper and each step another, so "NNN" gives four clears and four copies.
  QCOMPARE(f.rec.desktop.clipboardClears, steps.size() + 1);
  QCOMPARE(f.rec.desktop.clipboardImages.size(), steps.size() + 1);
  QCOMPARE(f.rec.desktop.clipboardImages.last(), picture);
}

// The index announces 4 entries but lists 3. The file x.bmp is named by no entry; it takes the
// second place in the written list so that c.bmp gets the third colour.
void tst_WallpaperViewer::missingPictureKeepsThePrevious() {
  GalleryFixture f;
  // Entry 2 names a missing file, entry 4 is left empty by the index.
  f.WriteCollection(1, "4\r\na.bmp:Red\r\ngone.bmp:Lost\r\nc.bmp:Third",
                    {{"a.bmp", {300, 200}}, {"x.bmp", {10, 10}}, {"c.bmp", {200, 100}}});
  auto& viewer = f.Open<frmWALL1>(FormKind::WallpaperViewer, 1);
  const QImage first = viewer.imgPICT->Picture();

  viewer.imgBUTTON_Click(1);
  QCOMPARE(viewer.lblNUMBER->text(), QStringLiteral("  2/  4"));
  QCOMPARE(viewer.lblFILE->text(), QStringLiteral("gone.bmp"));
  QCOMPARE(viewer.lblINFO->text(), QStringLiteral("Lost"));
  QCOMPARE(viewer.imgPICT->Picture(), first);
  QCOMPARE(f.rec.desktop.clipboardImages.size(), 2);
  // The copy is repeated with the picture still on screen, so clipboard and window agree even
  // while the labels name the missing file.
  QCOMPARE(f.rec.desktop.clipboardImages.last(), first);

  viewer.imgBUTTON_Click(1);
  QVERIFY(IsColour(viewer.imgPICT->Picture(), ColourOf(3)));
  const QImage third = viewer.imgPICT->Picture();

  viewer.imgBUTTON_Click(1);
  QCOMPARE(viewer.lblNUMBER->text(), QStringLiteral("  4/  4"));
  QVERIFY(viewer.lblFILE->text().isEmpty());
  QVERIFY(viewer.lblINFO->text().isEmpty());
  QCOMPARE(viewer.imgPICT->Picture(), third);
  QCOMPARE(f.rec.desktop.clipboardImages.last(), third);
  // One clear on opening and one for each of the three steps, missing pictures included.
  QCOMPARE(f.rec.desktop.clipboardClears, 4);
}

// With the first file missing there is no earlier picture to keep. The clipboard is cleared but
// nothing is put on it, the labels still describe the entry, and the next step must work as usual.
void tst_WallpaperViewer::nothingShownYetLeavesTheAreaEmpty() {
  GalleryFixture f;
  f.WriteCollection(1, "2\r\ngone.bmp:Lost\r\nb.bmp:Here", {{"x.bmp", {10, 10}}, {"b.bmp", {64, 48}}});
  auto& viewer = f.Open<frmWALL1>(FormKind::WallpaperViewer, 1);
  QVERIFY(viewer.imgPICT->Picture().isNull());
  QCOMPARE(viewer.imgPICT->size(), QSize(0, 0));
  QCOMPARE(f.rec.desktop.clipboardClears, 1);
  QVERIFY(f.rec.desktop.clipboardImages.isEmpty());
  QCOMPARE(viewer.lblFILE->text(), QStringLiteral("gone.bmp"));
  viewer.imgBUTTON_Click(1);
  QVERIFY(IsColour(viewer.imgPICT->Picture(), ColourOf(2)));
}

void tst_WallpaperViewer::clipboardUnavailableDoesNotStop() {
  GalleryFixture f;
  // Set before the viewer opens, because opening already tries to copy the first wallpaper.
  f.rec.desktop.clipboardUsable = false;
  f.WriteCollection(3, kThree, {{"a.bmp", {30, 20}}, {"b.bmp", {30, 20}}, {"c.bmp", {30, 20}}});
  auto& viewer = f.Open<frmWALL1>(FormKind::WallpaperViewer, 3);
  viewer.imgBUTTON_Click(1);
  viewer.imgBUTTON_Click(1);
  QCOMPARE(viewer.lblNUMBER->text(), QStringLiteral("  3/  3"));
  QVERIFY(IsColour(viewer.imgPICT->Picture(), ColourOf(3)));
  QVERIFY(f.rec.desktop.clipboardImages.isEmpty());
}

void tst_WallpaperViewer::largeWallpaperOverhangsUnderTheControls() {
  GalleryFixture f;
  f.WriteCollection(2, "1\r\nbig.bmp:A long description of the big one", {{"big.bmp", {1024, 768}}});
  auto& viewer = f.Open<frmWALL1>(FormKind::WallpaperViewer, 2);
  // The picture is centred on (318, 213): 318 - 512 = -194 and 213 - 384 = -171. It is neither
  // shrunk nor cut to the window, so it reaches beneath the controls.
  QCOMPARE(viewer.imgPICT->geometry(), QRect(-194, -171, 1024, 768));
  QCOMPARE(f.rec.desktop.clipboardImages.last().size(), QSize(1024, 768));
  // What lies on top at points of the buttons, the strip, the labels and the
  // picture.
  QCOMPARE(viewer.childAt(viewer.imgBUTTON(0)->geometry().center()), viewer.imgBUTTON(0));
  QCOMPARE(viewer.childAt(viewer.imgBUTTON(2)->geometry().center()), viewer.imgBUTTON(2));
  QCOMPARE(viewer.childAt(viewer.cmdBUTTON->geometry().center()), viewer.cmdBUTTON);
  // Each point lies inside the picture as well, so childAt proves that the strip and labels are
  // stacked above it; the last point, clear of the controls, must find the picture itself.
  QCOMPARE(viewer.childAt(QPoint(320, 455)), viewer.imgBASE);
  QCOMPARE(viewer.childAt(QPoint(620, 421)), viewer.lblINFO);
  QCOMPARE(viewer.childAt(QPoint(160, 28)), viewer.lblNUMBER);
  QCOMPARE(viewer.childAt(QPoint(320, 200)), viewer.imgPICT);
}

void tst_WallpaperViewer::descriptionStaysReadable_data() {
  QTest::addColumn<QString>("description");
  QTest::addColumn<bool>("grows");
  QTest::newRow("short: the layout rectangle") << "海" << false;
  QTest::newRow("empty: the layout rectangle") << "" << false;
  QTest::newRow("long: grows to the left") << "夕暮れの港と灯台、遠くに見える島々" << true;
}

// The label keeps its right edge, top and height and gains width on the left alone, so a long text
// is readable without moving into the buttons.
void tst_WallpaperViewer::descriptionStaysReadable() {
  QFETCH(QString, description);
  QFETCH(bool, grows);
  GalleryFixture f;
  f.WriteCollection(1, "1\r\na.bmp:" + description, {{"a.bmp", {100, 100}}});
  auto& viewer = f.Open<frmWALL1>(FormKind::WallpaperViewer, 1);
  const QRect r = viewer.lblINFO->geometry();
  QCOMPARE(r.top(), 415);
  QCOMPARE(r.height(), 13);
  // Computed as x plus width because QRect::right() is one less; 571 + 58 = 629 in the layout
  // rectangle.
  QCOMPARE(r.x() + r.width(), 629);
  QVERIFY(viewer.lblINFO->alignment() & Qt::AlignRight);
  if (grows) {
    QVERIFY(r.width() > 58);
    // The growth has a limit: the description must not run into the file name to its left.
    QVERIFY(r.x() > viewer.lblFILE->geometry().right());
    // Measured with the label's own font, so the check holds whatever font the machine supplies.
    QVERIFY(r.width() >= QFontMetrics(viewer.lblINFO->font()).horizontalAdvance(description));
  } else {
    QCOMPARE(r, QRect(571, 415, 58, 13));
  }
  // Nothing of the button band covers it.
  QVERIFY(!r.intersects(viewer.imgBUTTON(2)->geometry()));
  QVERIFY(!r.intersects(viewer.imgBASE->geometry()));
}

void tst_WallpaperViewer::highResolutionButtonIsGuarded() {
  GalleryFixture f;
  f.WriteCollection(4, "1\r\na.bmp:x", {{"a.bmp", {10, 10}}});
  auto& viewer = f.Open<frmWALL1>(FormKind::WallpaperViewer, 4);
  // Presses the button a second time while the first opening is still running. The guard must let
  // just one opening through.
  f.rec.shell.whileOpening = [&] {
    QVERIFY(viewer.IsBusy());
    viewer.cmdBUTTON_Click();
  };
  GalleryFixture::ClickAt(viewer.cmdBUTTON);
  QCOMPARE(f.rec.shell.opens.size(), 1);
  QCOMPARE(f.rec.shell.opens.first().target, QStringLiteral("Q:\\WALL\\JPEG"));
  QVERIFY(!viewer.IsBusy());
  // The callback is removed before the next press, as it would press again from within; the second
  // opening recorded shows that the guard is released afterwards.
  f.rec.shell.whileOpening = nullptr;
  viewer.cmdBUTTON_Click();
  QCOMPARE(f.rec.shell.opens.size(), 2);
}

void tst_WallpaperViewer::backOpensAFreshMenuHere() {
  GalleryFixture f;
  f.WriteCollection(1, kThree, {{"a.bmp", {30, 20}}, {"b.bmp", {30, 20}}, {"c.bmp", {30, 20}}});
  f.Open<Form>(FormKind::Main, 0);
  auto& menu = f.Open<frmWALL>(FormKind::WallpaperMenu, 0);
  // The first menu is unloaded and may be deleted, its address reused.
  const QPointer<frmWALL> first(&menu);
  // The menu opens the viewer and unloads itself, so `menu` must not be used after this click.
  GalleryFixture::ClickAt(menu.imgBUTTON(0));
  QVERIFY(!f.forms.IsLoaded(FormKind::WallpaperMenu));
  auto& viewer = static_cast<frmWALL1&>(f.forms.Get(FormKind::WallpaperViewer));
  QVERIFY(viewer.isVisible());
  viewer.Move(3000, 2250);
  // Taken from the window after the move, to be compared with the place of the menu that replaces
  // it.
  const QPoint place = viewer.pos();

  GalleryFixture::ClickAt(viewer.imgBUTTON(2));
  QVERIFY(!f.forms.IsLoaded(FormKind::WallpaperViewer));
  auto& back = static_cast<frmWALL&>(f.forms.Get(FormKind::WallpaperMenu));
  QVERIFY(first.isNull() || first.data() != &back);
  QVERIFY(back.isVisible());
  QCOMPARE(back.pos(), place);
  // A fresh menu has none of its eight button pictures recorded as shown, so each entry is -1; a
  // menu reused from before could carry other values.
  QCOMPARE(back.Buttons().ShownPicture, QVector<int>(8, -1));
}

void tst_WallpaperViewer::unreadableIndexEndsTheProgram() {
  GalleryFixture f;
  // An index announcing 0 wallpapers has no first entry to open on, which ends in the subscript
  // error and then the general message.
  f.rec.WriteDiscText(WallpaperIndexPath(1), "0");
  f.state.MenuSelection = 1;
  // Get loads the viewer, and the end of the program arrives here as an exception, which lets the
  // test go on to inspect what was recorded.
  QVERIFY_THROWS_EXCEPTION(ProgramEnded, f.forms.Get(FormKind::WallpaperViewer));
  QStringList texts;
  for (const auto& m : f.rec.desktop.messages) texts << m.text;
  QCOMPARE(texts, (QStringList{RunErrorText(RunError::SubscriptOutOfRange),
                               QStringLiteral("エラーが発生しました")}));
  QCOMPARE(f.rec.desktop.endCalls.size(), 1);
  // A viewer whose loading failed must not stay registered as loaded.
  QVERIFY(!f.forms.IsLoaded(FormKind::WallpaperViewer));
}

QTEST_MAIN(tst_WallpaperViewer)
#include "tst_WallpaperViewer.moc"
