// On a desktop scaled 2x the viewers show a disc picture at its own size in
// the window's logical pixels (twice as many screen pixels), and the
// clipboard still receives the picture's own pixels.
#include "tests/gallery/GalleryFixture.h"

#include "gallery/GalleryLayout.h"
#include "gallery/frmIDOL_ALL.h"
#include "gallery/frmWALL1.h"

#include <QtTest>

using namespace korimax;
using namespace korimax::test;

// The tests compare two measures: widget sizes, in logical pixels, and grabbed images, in screen
// pixels. They rest on the factor 2 that main sets for the whole process, which is why they stand
// in a program of their own.
class tst_ScaledDesktop : public QObject {
  Q_OBJECT
 private slots:
  void wallpaperDoubled();
  void thumbnailsAndPhotoDoubled();
};

void tst_ScaledDesktop::wallpaperDoubled() {
  GalleryFixture f;
  f.WriteCollection(1, "1\r\na.bmp:x", {{"a.bmp", {100, 80}}});
  auto& viewer = f.Open<frmWALL1>(FormKind::WallpaperViewer, 1);
  // Confirms that the scaling took effect; at a ratio of 1 the sizes below would mean something
  // else.
  QCOMPARE(viewer.devicePixelRatioF(), 2.0);
  QCOMPARE(viewer.imgPICT->size(), QSize(100, 80));
  QCOMPARE(viewer.imgPICT->pos(), CentredPicturePlace({100, 80}));
  const QImage shown = viewer.imgPICT->grab().toImage();
  // 100 x 80 logical pixels at factor 2.
  QCOMPARE(shown.size(), QSize(200, 160));
  QVERIFY(IsColour(shown, ColourOf(1)));
  QCOMPARE(f.rec.desktop.clipboardImages.last().size(), QSize(100, 80));
  // A ratio of 1 keeps other programs from taking the copied picture for a half-size one.
  QCOMPARE(f.rec.desktop.clipboardImages.last().devicePixelRatio(), 1.0);
}

void tst_ScaledDesktop::thumbnailsAndPhotoDoubled() {
  GalleryFixture f;
  f.rec.WriteDiscText(kPhotoIndexPath, "A_,2,x");
  f.WritePhotos("A_", 2);
  auto& viewer = f.Open<frmIDOL_ALL>(FormKind::PhotoViewer, 1);
  QCOMPARE(viewer.imgPICT[0]->geometry(), QRect(ThumbnailPlace(0, {160, 120}), QSize(160, 120)));
  QCOMPARE(viewer.imgPICT[0]->grab().size(), QSize(320, 240));
  viewer.imgPICT_Click(1);
  QCOMPARE(viewer.imgBIG->size(), QSize(320, 240));
  QCOMPARE(viewer.imgBIG->grab().size(), QSize(640, 480));
  QCOMPARE(f.rec.desktop.clipboardImages.last().size(), QSize(320, 240));
}

int main(int argc, char** argv) {
  // Qt reads the variable while the application object is built, so it must be set before that;
  // QTEST_MAIN would leave no place for it.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  tst_ScaledDesktop test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_ScaledDesktop.moc"
