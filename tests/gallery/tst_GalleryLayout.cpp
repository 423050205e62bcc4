// The position text, the centring, the thumbnail grid and the page and
// photo arithmetic of the viewers.
#include "gallery/GalleryLayout.h"

#include <QtTest>

#include <limits>

using namespace korimax;

// Checks the layout functions of the viewers as plain arithmetic, with no window involved. Each
// slot whose name ends in _data fills a table, and Qt Test runs the slot of the same name once per
// row, fetching that row's values and comparing the results. Column names and types have to agree
// between the two, so the rows wrap their literals in qint64 where a bare number would be an int.
// gridCentres has no table and loops over the slots itself.
class tst_GalleryLayout : public QObject {
  Q_OBJECT
 private slots:
  void positionText_data();
  void positionText();
  void gridCentres();
  void places_data();
  void places();
  void pages_data();
  void pages();
  void photoOfSlot_data();
  void photoOfSlot();
  void stepping_data();
  void stepping();
  void returnPage_data();
  void returnPage();
};

void tst_GalleryLayout::positionText_data() {
  QTest::addColumn<qint64>("number");
  QTest::addColumn<qint64>("count");
  QTest::addColumn<QString>("text");
  QTest::newRow("1 of 1") << qint64(1) << qint64(1) << "  1/  1";
  // Both numbers are padded with blanks to three characters, so 7 gets two blanks and 12 gets one.
  QTest::newRow("7 of 12") << qint64(7) << qint64(12) << "  7/ 12";
  QTest::newRow("31 of 31") << qint64(31) << qint64(31) << " 31/ 31";
  // Three characters are a minimum, not a limit: 1200 keeps its four digits.
  QTest::newRow("longer numbers stay whole") << qint64(105) << qint64(1200) << "105/1200";
  QTest::newRow("a count past 32 bits") << qint64(1) << qint64(2147483648LL) << "  1/2147483648";
}

void tst_GalleryLayout::positionText() {
  QFETCH(qint64, number);
  QFETCH(qint64, count);
  QFETCH(QString, text);
  QCOMPARE(PositionText(number, count), text);
}

void tst_GalleryLayout::gridCentres() {
  // Twips from the formulas, and the pixels they stand for.
  const int xs[4] = {1866, 3807, 5748, 7689};
  const int ys[3] = {1571, 3202, 4833};
  const int xPx[4] = {124, 254, 383, 513};
  const int yPx[3] = {105, 213, 322};
  for (int slot = 0; slot < kSlotsPerPage; ++slot) {
    const QPoint c = ThumbnailCentreTwips(slot);
    // Slots run row by row, four to a row: slot 6 is column 6 % 4 = 2 and row 6 / 4 = 1, so its
    // centre is (5748, 3202).
    QCOMPARE(c, QPoint(xs[slot % 4], ys[slot / 4]));
    // A pixel is 15 twips here, and the result is rounded, not cut: 3807 / 15 = 253.8 gives 254.
    QCOMPARE(qRound(c.x() / 15.0), xPx[slot % 4]);
    QCOMPARE(qRound(c.y() / 15.0), yPx[slot / 4]);
  }
}

void tst_GalleryLayout::places_data() {
  QTest::addColumn<int>("slot");  // -1: centred picture
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QPoint>("topLeft");
  // The centre (124, 105) less half the size, (80, 60), gives the corner (44, 45).
  QTest::newRow("thumbnail in the first slot") << 0 << QSize(160, 120) << QPoint(44, 45);
  QTest::newRow("thumbnail in the last slot") << 11 << QSize(160, 120) << QPoint(433, 262);
  // Halves go down, also below zero: (637 - 1024) / 2 = -193.5 becomes -194, where a plain integer
  // division would give -193.
  QTest::newRow("a 1024 x 768 picture overhangs") << -1 << QSize(1024, 768) << QPoint(-194, -171);
  QTest::newRow("a 320 x 240 photo") << -1 << QSize(320, 240) << QPoint(158, 93);
  QTest::newRow("a picture the size of the area") << -1 << QSize(637, 427) << QPoint(0, 0);
}

void tst_GalleryLayout::places() {
  QFETCH(int, slot);
  QFETCH(QSize, size);
  QFETCH(QPoint, topLeft);
  QCOMPARE(slot < 0 ? CentredPicturePlace(size) : ThumbnailPlace(slot, size), topLeft);
}

void tst_GalleryLayout::pages_data() {
  QTest::addColumn<qint64>("count");
  QTest::addColumn<qint64>("pages");
  QTest::newRow("12 photos") << qint64(12) << qint64(1);
  QTest::newRow("13 photos") << qint64(13) << qint64(2);
  QTest::newRow("30 photos") << qint64(30) << qint64(3);
  QTest::newRow("1 photo") << qint64(1) << qint64(1);
  QTest::newRow("no photos: one empty page") << qint64(0) << qint64(1);
  // Zero and negative counts still give one page, so a page number of 1 is valid for any set.
  QTest::newRow("a negative count: one empty page") << qint64(-5) << qint64(1);
  // 2147483647 / 12 is 178956970 with 7 left over, so the last page is a partly filled one.
  QTest::newRow("the largest count") << qint64(std::numeric_limits<std::int32_t>::max()) << qint64(178956971);
}

void tst_GalleryLayout::pages() {
  QFETCH(qint64, count);
  QFETCH(qint64, pages);
  QCOMPARE(PageCountOf(count), pages);
}

void tst_GalleryLayout::photoOfSlot_data() {
  QTest::addColumn<qint64>("page");
  QTest::addColumn<int>("slot");
  QTest::addColumn<qint64>("photo");
  QTest::newRow("first of page 1") << qint64(1) << 0 << qint64(1);
  QTest::newRow("third thumbnail of page 2") << qint64(2) << 2 << qint64(15);
  QTest::newRow("top left of page 2") << qint64(2) << 0 << qint64(13);
  // 178956970 full pages before it hold 2147483640 photos, and slot 11 adds 12. The sum no longer
  // fits in 32 bits.
  QTest::newRow("last slot of the last page of the largest set")
      << qint64(178956971) << 11 << qint64(2147483652LL);
}

void tst_GalleryLayout::photoOfSlot() {
  QFETCH(qint64, page);
  QFETCH(int, slot);
  QFETCH(qint64, photo);
  QCOMPARE(PhotoOfSlot(page, slot), photo);
  // PageOfPhoto has to undo PhotoOfSlot: photo 15 comes from page 2, slot 2, and leads back to
  // page 2.
  QCOMPARE(PageOfPhoto(photo), page);
}

void tst_GalleryLayout::stepping_data() {
  QTest::addColumn<qint64>("value");
  QTest::addColumn<qint64>("last");
  QTest::addColumn<int>("delta");
  QTest::addColumn<qint64>("next");
  QTest::newRow("forward") << qint64(3) << qint64(31) << 1 << qint64(4);
  // The range is 1 to last, and for a set of 30 photos last is 31 because the profile page follows
  // the photos. Stepping below 1 lands on it.
  QTest::newRow("back from 1 to the profile page") << qint64(1) << qint64(31) << -1 << qint64(31);
  QTest::newRow("back from 2 to 1") << qint64(2) << qint64(31) << -1 << qint64(1);
  QTest::newRow("forward from the profile page to 1") << qint64(31) << qint64(31) << 1 << qint64(1);
  QTest::newRow("one-page set") << qint64(1) << qint64(1) << 1 << qint64(1);
  QTest::newRow("profile page of the largest set")
      << qint64(2147483647) << qint64(2147483648LL) << 1 << qint64(2147483648LL);
}

void tst_GalleryLayout::stepping() {
  QFETCH(qint64, value);
  QFETCH(qint64, last);
  QFETCH(int, delta);
  QFETCH(qint64, next);
  QCOMPARE(WrapStep(value, last, delta), next);
}

void tst_GalleryLayout::returnPage_data() {
  QTest::addColumn<qint64>("photo");
  QTest::addColumn<qint64>("count");
  QTest::addColumn<qint64>("page");
  QTest::newRow("profile page of 30 photos") << qint64(31) << qint64(30) << qint64(3);
  QTest::newRow("photo 14 of 30") << qint64(14) << qint64(30) << qint64(2);
  QTest::newRow("photo 12 of 30") << qint64(12) << qint64(30) << qint64(1);
  // The profile page is number 13 here, which by slot arithmetic alone would fall on page 2. The
  // set has one page, so the answer must stay within it.
  QTest::newRow("profile page of 12 photos") << qint64(13) << qint64(12) << qint64(1);
  QTest::newRow("profile page of the largest set")
      << qint64(2147483648LL) << qint64(2147483647) << qint64(178956971);
  // With no photos the profile page is number 1, and the one empty page is the page to go back to.
  QTest::newRow("profile page of an empty set") << qint64(1) << qint64(0) << qint64(1);
}

void tst_GalleryLayout::returnPage() {
  QFETCH(qint64, photo);
  QFETCH(qint64, count);
  QFETCH(qint64, page);
  QCOMPARE(PageToReturnTo(photo, count), page);
}

QTEST_APPLESS_MAIN(tst_GalleryLayout)
#include "tst_GalleryLayout.moc"
