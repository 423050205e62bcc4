// The numbered bitmaps: every id the windows use, at its size, sharp at a
// device pixel ratio of 2, highlighted pictures paler, and the Japanese faces.
#include "resources/Bitmaps.h"
#include "resources/BuiltIn.h"
#include "resources/Drawing.h"
#include "resources/Faces.h"
#include "resources/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

using namespace korimax;

namespace {

// Mean lightness (0..1) of the opaque part of a picture, weighted by alpha.
double MeanLightness(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  double sum = 0, weight = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      sum += c.lightnessF() * c.alphaF();
      weight += c.alphaF();
    }
  return weight > 0 ? sum / weight : 0;
}

// Pixels whose colour differs noticeably from their right-hand neighbour:
// a measure of how many hard edges (text strokes) a picture has.
int Edges(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  int edges = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 1; x < image.width(); ++x)
      if (std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y))) > 60) ++edges;
  return edges;
}

struct Group {
  int first, last;
  QSize size;
};

}  // namespace

class tst_Resources : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { SubstituteJapaneseFonts(); }

  // A picture drawn one rectangle of a region at a time lands where one
  // drawImage under that region as clip puts it, at any scale, and nothing
  // outside the region or the picture is touched.
  void drawPicture_matchesOneClippedDraw_data() {
    QTest::addColumn<QRegion>("region");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<qreal>("scale");
    const QRegion holed = QRegion(0, 0, 60, 50) - QRegion(10, 10, 15, 8) - QRegion(40, 30, 30, 30);
    QTest::newRow("one rectangle") << QRegion(0, 0, 60, 50) << QPoint() << 1.0;
    QTest::newRow("controls cut out") << holed << QPoint() << 1.0;
    QTest::newRow("picture placed inside") << holed << QPoint(7, 5) << 1.0;
    QTest::newRow("region beyond the picture")
        << QRegion(0, 0, 80, 80) - QRegion(3, 3, 4, 4) << QPoint(-5, 9) << 1.0;
    QTest::newRow("scaled twice") << holed << QPoint(7, 5) << 2.0;
  }
  void drawPicture_matchesOneClippedDraw() {
    QFETCH(QRegion, region);
    QFETCH(QPoint, at);
    QFETCH(qreal, scale);
    QImage picture(48, 40, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 5, y * 6, (x ^ y) * 3));
    const QSize canvas = QSize(90, 90) * scale;
    QImage expected(canvas, QImage::Format_RGB32), actual(canvas, QImage::Format_RGB32);
    expected.fill(Qt::magenta);
    actual.fill(Qt::magenta);
    {
      QPainter p(&expected);
      p.scale(scale, scale);
      p.setClipRegion(region);
      p.drawImage(at, picture);
    }
    {
      QPainter p(&actual);
      p.scale(scale, scale);
      DrawPicture(p, region, picture, at);
    }
    QCOMPARE(actual, expected);
  }

  void everyUsedIdHasItsSize_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QSize>("size");
    const Group groups[] = {
        {10, 24, {192, 37}},   {110, 124, {192, 37}},  // orange bars
        {25, 26, {192, 37}},   {125, 126, {192, 37}},  // blue bars
        {27, 27, {126, 37}},   {127, 127, {126, 37}}, {28, 28, {136, 37}},
        {128, 128, {136, 37}}, {29, 29, {135, 37}},   {129, 129, {135, 37}},
        {30, 30, {85, 37}},    {130, 130, {85, 37}},  {31, 31, {79, 37}},
        {131, 131, {79, 37}},                          // bottom row
        {100, 104, {640, 45}},                         // title strips
        {600, 603, {102, 31}}, {610, 613, {102, 31}},  // list windows
        {700, 703, {540, 45}}, {710, 713, {540, 45}},  // wallpaper collections
        {704, 707, {100, 30}}, {714, 717, {100, 30}}, {400, 411, {260, 45}},
        {420, 431, {260, 45}},  // photo sets
        {412, 415, {100, 30}}, {432, 435, {100, 30}}, {550, 551, {150, 30}},
        {560, 561, {150, 30}},  // viewers
        {552, 552, {100, 30}}, {562, 562, {100, 30}}, {800, 805, {540, 45}},
        {820, 825, {540, 45}},  // book windows
        {806, 806, {100, 30}}, {826, 826, {100, 30}},
    };
    for (const Group& g : groups)
      for (int id = g.first; id <= g.last; ++id) QTest::addRow("bitmap %d", id) << id << g.size;
  }
  void everyUsedIdHasItsSize() {
    QFETCH(int, id);
    QFETCH(QSize, size);
    QCOMPARE(BitmapSize(id), size);
    const QPixmap pixmap = Bitmap(id);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), size);
    QVERIFY2(!BitmapLabel(id).isEmpty(), "every bitmap carries a label");
    QVERIFY(BitmapIds().contains(id));
  }

  void theIdListHoldsNothingElse() {
    // 44 main menu, 5 strips, 8 list, 16 wallpaper, 32 photo, 6 viewer, 14 book.
    QCOMPARE(BitmapIds().size(), 125);
    for (int id : BitmapIds()) QVERIFY2(BitmapSize(id).isValid(), qPrintable(QString::number(id)));
  }

  void unknownIdsGiveNothing_data() {
    QTest::addColumn<int>("id");
    for (int id : {-1, 0, 9, 32, 99, 105, 132, 416, 436, 553, 563, 604, 614, 708, 718, 807, 827})
      QTest::addRow("id %d", id) << id;
  }
  void unknownIdsGiveNothing() {
    QFETCH(int, id);
    QVERIFY(!BitmapSize(id).isValid());
    QVERIFY(Bitmap(id).isNull());
    QVERIFY(Bitmap(id, 2.0).isNull());
    QVERIFY(BitmapLabel(id).isEmpty());
  }

  void labelsAreThePrintedTexts() {
    QCOMPARE(BitmapLabel(10), QStringLiteral("市販ソフトに負けない高機能フリーソフト大収録"));
    QCOMPARE(BitmapLabel(129), QStringLiteral("初心者卒業! ドメインでアドレスが短く!"));
    QCOMPARE(BitmapLabel(31), QStringLiteral("終 了"));
    QCOMPARE(BitmapLabel(600), QStringLiteral("DLLセットアップ"));
    QCOMPARE(BitmapLabel(550), QStringLiteral("<< BACK"));
    QCOMPARE(BitmapLabel(826), QStringLiteral("戻る"));
    QCOMPARE(BitmapLabel(800), BitmapLabel(820));
  }

  void ratioTwoDrawsTwiceThePixels_data() {
    QTest::addColumn<int>("id");
    for (int id : {10, 131, 100, 603, 700, 415, 552, 805}) QTest::addRow("bitmap %d", id) << id;
  }
  void ratioTwoDrawsTwiceThePixels() {
    QFETCH(int, id);
    const QPixmap one = Bitmap(id, 1.0);
    const QPixmap two = Bitmap(id, 2.0);
    QCOMPARE(two.size(), one.size() * 2);
    QCOMPARE(two.devicePixelRatio(), 2.0);
    QCOMPARE(two.deviceIndependentSize().toSize(), BitmapSize(id));
    // Drawn afresh, not scaled up: the sharp picture has more hard edges
    // than the 1x picture blown up to the same size.
    const QImage scaled = one.toImage().scaled(two.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY2(Edges(two.toImage()) > Edges(scaled) * 1.3,
             qPrintable(QStringLiteral("%1 vs %2").arg(Edges(two.toImage())).arg(Edges(scaled))));
  }

  void builtInPicturesMatchTheDrawing_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<qreal>("ratio");
    for (int id : {10, 126, 131, 104, 613, 717, 435, 562, 826})
      for (qreal ratio : {1.0, 2.0}) QTest::addRow("bitmap %d at %g", id, ratio) << id << ratio;
  }
  void builtInPicturesMatchTheDrawing() {
    // The pictures compiled in for ratios 1 and 2 are the drawing code's own.
    QFETCH(int, id);
    QFETCH(qreal, ratio);
    const QImage built = Bitmap(id, ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(built, BitmapImage(id, ratio));
  }

  void otherRatiosAreDrawn() {
    const QPixmap pixmap = Bitmap(600, 1.5);
    QCOMPARE(pixmap.size(), QSize(153, 47));  // 102 x 31 at 1.5, rounded
    QCOMPARE(pixmap.devicePixelRatio(), 1.5);
    QVERIFY(MeanLightness(Bitmap(610, 1.5).toImage()) > MeanLightness(pixmap.toImage()));
  }

  void highlightedIsPaler_data() {
    QTest::addColumn<int>("normal");
    QTest::addColumn<int>("highlighted");
    for (int i = 0; i <= 21; ++i) QTest::addRow("main %d", i) << 10 + i << 110 + i;
    for (int i = 0; i <= 3; ++i) QTest::addRow("list %d", i) << 600 + i << 610 + i;
    for (int i = 0; i <= 7; ++i) QTest::addRow("wallpaper %d", i) << 700 + i << 710 + i;
    for (int i = 0; i <= 15; ++i) QTest::addRow("photo %d", i) << 400 + i << 420 + i;
    for (int i = 0; i <= 2; ++i) QTest::addRow("viewer %d", i) << 550 + i << 560 + i;
    for (int i = 0; i <= 6; ++i) QTest::addRow("book %d", i) << 800 + i << 820 + i;
  }
  void highlightedIsPaler() {
    QFETCH(int, normal);
    QFETCH(int, highlighted);
    QCOMPARE(BitmapSize(highlighted), BitmapSize(normal));
    const double n = MeanLightness(Bitmap(normal).toImage());
    const double h = MeanLightness(Bitmap(highlighted).toImage());
    QVERIFY2(h > n + 0.05, qPrintable(QStringLiteral("%1 vs %2").arg(h).arg(n)));
  }

  void labelsAreDrawn() {
    // A bitmap with a long label has far more hard edges than a bare bar of
    // the same style would; the label is drawn, not left out for lack of a face.
    QVERIFY(Edges(Bitmap(10, 2.0).toImage()) > Edges(Bitmap(15, 2.0).toImage()));
  }

  void faceNamesResolveToJapaneseGothic_data() {
    QTest::addColumn<QString>("family");
    for (const char* name : {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS UI Gothic", "MS Gothic", "MS PGothic"})
      QTest::addRow("%s", name) << QString::fromUtf8(name);
  }
  void faceNamesResolveToJapaneseGothic() {
    QFETCH(QString, family);
    const QFont font(family, 12);
    const QString resolved = QFontInfo(font).family();
    QVERIFY2(resolved.contains("IPA") || resolved.contains("CJK JP"), qPrintable(resolved));
    QVERIFY(QFontDatabase::writingSystems(resolved).contains(QFontDatabase::Japanese));
    QVERIFY(QFontMetrics(font).inFontUcs4(U'ゴ'));
  }

  void buttonFacesAndIcon() {
    QCOMPARE(ButtonFaceSize(ButtonFace::HighResolution), QSize(101, 28));
    QCOMPARE(ButtonFacePixmap(ButtonFace::HighResolution).size(), QSize(101, 28));
    QCOMPARE(ButtonFacePixmap(ButtonFace::Setup, 2.0).size(), ButtonFaceSize(ButtonFace::Setup) * 2);
    QCOMPARE(ButtonFaceLabel(ButtonFace::HighResolution), QStringLiteral("高解像度画像"));
    const QIcon icon = ProgramIcon();
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
    for (int size : {16, 32, 48})
      QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
               ProgramIconImage(size));
  }
};

QTEST_MAIN(tst_Resources)
#include "tst_Resources.moc"
