// Disc pictures as the viewers load them: JPEG files decode to the same
// pixels as Qt's own reader gives, other kinds and damaged files still go
// to Qt's readers, and the name's extension does not decide the kind. A FIFO
// or a file far too long for a picture answers as an unreadable file. A page
// loaded together gives what each file gives alone.
#include "platform/picture/LibJpeg.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SpecialFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtTest>

#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>

using namespace korimax;
using namespace korimax::test;

namespace {

QImage Artwork(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, QColor(200, 30, 60));
  g.setColorAt(1, QColor(20, 160, 240));
  p.fillRect(image.rect(), g);
  p.setBrush(Qt::yellow);
  p.drawEllipse(image.rect().adjusted(10, 10, -10, -10));
  return image;
}

QByteArray Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) qFatal("cannot encode");
  return bytes;
}

QImage QtDecode(const QByteArray& bytes) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  return reader.read().convertToFormat(QImage::Format_RGB32);
}

// A CMYK JPEG, which Qt's writer cannot make: libjpeg compresses it.
QByteArray CmykJpeg(QSize size) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = JDIMENSION(size.width());
  info.image_height = JDIMENSION(size.height());
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(std::size_t(size.width()) * 4);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < size.width(); ++x) {
      row[x * 4 + 0] = 255;  // Adobe's inverted CMYK: no cyan
      row[x * 4 + 1] = static_cast<unsigned char>(255 - x % 256);
      row[x * 4 + 2] = 0;    // full yellow
      row[x * 4 + 3] = 255;  // no black
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

// A 24-bit uncompressed BMP written field by field: bottom-up or top-down,
// with a gap between the headers and the rows, and a resolution.
QByteArray Bmp24(const QImage& art, bool topDown, int gap, int dotsPerMeter) {
  const int w = art.width(), h = art.height();
  const int stride = (w * 3 + 3) & ~3;
  const int offset = 54 + gap;
  QByteArray bytes(offset + stride * h, '\0');
  auto put = [&](int at, quint32 v, int n) {
    for (int i = 0; i < n; ++i) bytes[at + i] = char(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, quint32(bytes.size()), 4);
  put(10, quint32(offset), 4);
  put(14, 40, 4);
  put(18, quint32(w), 4);
  put(22, quint32(topDown ? -h : h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(38, quint32(dotsPerMeter), 4);
  put(42, quint32(dotsPerMeter), 4);
  for (int y = 0; y < h; ++y) {
    const int row = topDown ? y : h - 1 - y;
    for (int x = 0; x < w; ++x) {
      const QRgb c = art.pixel(x, y);
      const int at = offset + row * stride + x * 3;
      bytes[at] = char(qBlue(c));
      bytes[at + 1] = char(qGreen(c));
      bytes[at + 2] = char(qRed(c));
    }
  }
  return bytes;
}

// A progressive JPEG with its last scan repeated, a pass over the whole
// picture each time.
QByteArray RepeatedScans(const QImage& art, int repeats) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(true);
  if (!writer.write(art)) qFatal("cannot encode");
  const qsizetype last = bytes.lastIndexOf(QByteArray("\xff\xda", 2));
  const qsizetype end = bytes.lastIndexOf(QByteArray("\xff\xd9", 2));
  if (last < 0 || end < last) qFatal("no scan");
  const QByteArray scan = bytes.mid(last, end - last);
  QByteArray out = bytes.left(end);
  for (int i = 0; i < repeats; ++i) out += scan;
  return out + bytes.mid(end);
}

}  // namespace

class tst_PictureLoading : public QObject {
  Q_OBJECT
 private slots:
  void sameAsQtsReader_data();
  void sameAsQtsReader();
  void damagedFiles_data();
  void damagedFiles();
  void specialFilesAreNotWaitedOn_data();
  void specialFilesAreNotWaitedOn();
  void longFiles_data();
  void longFiles();
  void pageLoadsAsEachAlone();
  void libraryLoadsOnDemand();
  void boundedWorkAndWarnings_data();
  void boundedWorkAndWarnings();
};

void tst_PictureLoading::sameAsQtsReader_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("bytes");
  const QImage art = Artwork({161, 121});
  QTest::newRow("JPEG, odd size") << "A.JPG" << Encode(art, "jpeg");
  QTest::newRow("JPEG, wallpaper size") << "B.jpg" << Encode(Artwork({1024, 768}), "jpeg");
  QTest::newRow("grey JPEG") << "C.JPG" << Encode(art.convertToFormat(QImage::Format_Grayscale8), "jpeg");
  QTest::newRow("CMYK JPEG") << "D.JPG" << CmykJpeg({64, 48});
  QTest::newRow("BMP") << "E.bmp" << Encode(art, "bmp");
  QTest::newRow("BMP named .JPG") << "F.JPG" << Encode(art, "bmp");
  QTest::newRow("JPEG named .bmp") << "G.bmp" << Encode(art, "jpeg");
  // The 24-bit BMP files decoded here, and the kinds left to Qt's reader.
  QTest::newRow("BMP 24-bit, odd width, bottom-up") << "H.bmp" << Bmp24(art, false, 0, 2835);
  QTest::newRow("BMP 24-bit, top-down") << "I.bmp" << Bmp24(art, true, 0, 0);
  QTest::newRow("BMP 24-bit, rows after a gap") << "J.bmp" << Bmp24(Artwork({637, 477}), false, 70, 3780);
  QTest::newRow("BMP 24-bit, one pixel") << "K.bmp" << Bmp24(Artwork({1, 1}), false, 0, 0);
  QTest::newRow("BMP 8-bit palette") << "L.bmp"
                                     << Encode(art.convertToFormat(QImage::Format_Indexed8), "bmp");
  QTest::newRow("BMP 32-bit") << "M.bmp" << Encode(art.convertToFormat(QImage::Format_ARGB32), "bmp");
}

void tst_PictureLoading::sameAsQtsReader() {
  QFETCH(QString, name);
  QFETCH(QByteArray, bytes);
  RecordingHost rec;
  rec.WriteDiscFile("PICS\\" + name, bytes);
  const auto loaded = rec.pictures.Load("Q:\\pics\\" + name.toLower());
  QVERIFY(loaded);
  const QImage expected = QtDecode(bytes);
  QVERIFY(!expected.isNull());
  QCOMPARE(loaded->size(), expected.size());
  QCOMPARE(loaded->convertToFormat(QImage::Format_RGB32), expected);
  if (!bytes.startsWith("BM")) return;
  // A BMP file gives Qt's own image: its format and resolution too.
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  const QImage qt = QImageReader(&buffer).read();
  QCOMPARE(loaded->format(), qt.format());
  QCOMPARE(loaded->dotsPerMeterX(), qt.dotsPerMeterX());
  QCOMPARE(loaded->dotsPerMeterY(), qt.dotsPerMeterY());
}

void tst_PictureLoading::damagedFiles_data() {
  QTest::addColumn<QByteArray>("bytes");
  const QByteArray jpeg = Encode(Artwork({200, 150}), "jpeg");
  QTest::newRow("JPEG cut short") << jpeg.left(jpeg.size() / 2);
  QTest::newRow("JPEG cut in its header") << jpeg.left(40);
  QTest::newRow("JPEG with garbage after the markers") << jpeg.left(4) + QByteArray(3000, '\x5a');
  QByteArray flipped = jpeg;
  for (qsizetype i = flipped.size() / 3; i < flipped.size() - 2; i += 97)
    flipped[i] = char(flipped[i] ^ 0x55);
  QTest::newRow("JPEG with damaged data") << flipped;
  QByteArray huge = jpeg;
  // The frame header's height and width, 65500 x 65500: past the allocation limit.
  const qsizetype sof = huge.indexOf(QByteArray("\xff\xc0", 2));
  QVERIFY(sof > 0);
  huge[sof + 5] = '\xff';
  huge[sof + 6] = '\xdc';
  huge[sof + 7] = '\xff';
  huge[sof + 8] = '\xdc';
  QTest::newRow("JPEG announcing 65500 x 65500") << huge;
  const QByteArray bmp = Bmp24(Artwork({200, 150}), false, 0, 0);
  QTest::newRow("BMP cut short") << bmp.left(bmp.size() / 2);
  QTest::newRow("BMP cut in its header") << bmp.left(30);
  QByteArray wide = bmp;
  wide[21] = '\x7f';  // width 0x7f0000c8: far past the file and the allocation limit
  QTest::newRow("BMP announcing a huge width") << wide;
  QByteArray far = bmp;
  far[13] = '\x40';  // rows said to begin 1 GiB in
  QTest::newRow("BMP with its rows past the end") << far;
  QTest::newRow("empty file") << QByteArray();
  QTest::newRow("text") << QByteArray("not a picture at all");
}

void tst_PictureLoading::damagedFiles() {
  QFETCH(QByteArray, bytes);
  RecordingHost rec;
  rec.WriteDiscFile("X.JPG", bytes);
  const auto loaded = rec.pictures.Load("Q:\\X.JPG");
  const QImage expected = QtDecode(bytes);
  // Whatever Qt's reader makes of it, the loader gives too.
  QCOMPARE(loaded.has_value(), !expected.isNull());
  if (loaded) {
    QCOMPARE(loaded->size(), expected.size());
  }
}

void tst_PictureLoading::specialFilesAreNotWaitedOn_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("JPEG name") << "T01.JPG";
  QTest::newRow("BMP name") << "TOP.bmp";
}

void tst_PictureLoading::specialFilesAreNotWaitedOn() {
  QFETCH(QString, name);
  RecordingHost rec;
  const std::filesystem::path fifo = rec.discFolder() / "INDEX" / name.toStdString();
  QVERIFY(MakeFifo(fifo));
  std::optional<QImage> loaded;
  QVERIFY2(ReturnsWithoutBlocking(fifo, [&] { loaded = rec.pictures.Load("Q:\\INDEX\\" + name); }),
           "the loader waited on the FIFO");
  QVERIFY(!loaded);
}

void tst_PictureLoading::longFiles_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<qint64>("length");  // the file's length, the picture's bytes first
  QTest::addColumn<bool>("loads");
  const QByteArray jpeg = Encode(Artwork({64, 48}), "jpeg");
  const QByteArray bmp = Encode(Artwork({64, 48}), "bmp");
  QTest::newRow("JPEG at the limit") << jpeg << qint64(kMaxPictureFileBytes) << true;
  QTest::newRow("BMP at the limit") << bmp << qint64(kMaxPictureFileBytes) << true;
  QTest::newRow("JPEG one byte over") << jpeg << qint64(kMaxPictureFileBytes) + 1 << false;
  QTest::newRow("BMP one byte over") << bmp << qint64(kMaxPictureFileBytes) + 1 << false;
  QTest::newRow("2 GiB JPEG") << jpeg << (qint64(2) << 30) << false;
}

void tst_PictureLoading::longFiles() {
  QFETCH(QByteArray, bytes);
  QFETCH(qint64, length);
  QFETCH(bool, loads);
  RecordingHost rec;
  // The tail past the picture is a hole: no room taken on the disk.
  const std::filesystem::path file = rec.WriteDiscFile("WALL\\BIG.JPG", bytes);
  QCOMPARE(::truncate(file.c_str(), off_t(length)), 0);
  const auto loaded = rec.pictures.Load("Q:\\WALL\\BIG.JPG");
  QCOMPARE(loaded.has_value(), loads);
  if (loaded) QCOMPARE(loaded->convertToFormat(QImage::Format_RGB32), QtDecode(bytes));
}

// A page loaded together gives, in the order asked, what each file gives
// alone: JPEG files of different sizes (decoded side by side), the other
// kinds, damaged and missing files, a FIFO and an over-long file among them.
void tst_PictureLoading::pageLoadsAsEachAlone() {
  RecordingHost rec;
  QStringList paths;
  for (int i = 0; i < 14; ++i) {
    const QString name = QStringLiteral("T%1.JPG").arg(i, 2, 10, QLatin1Char('0'));
    rec.WriteDiscFile("INDEX\\" + name, Encode(Artwork({60 + i, 40 + i}), "jpeg"));
    paths << "Q:\\INDEX\\" + name;
  }
  const QByteArray jpeg = Encode(Artwork({90, 70}), "jpeg");
  rec.WriteDiscFile("INDEX\\BMP.JPG", Encode(Artwork({33, 22}), "bmp"));
  rec.WriteDiscFile("INDEX\\CMYK.JPG", CmykJpeg({20, 10}));
  rec.WriteDiscFile("INDEX\\CUT.JPG", jpeg.left(jpeg.size() / 2));
  rec.WriteDiscFile("INDEX\\HEADER.JPG", jpeg.left(40));
  QVERIFY(MakeFifo(rec.discFolder() / "INDEX" / "FIFO.JPG"));
  const std::filesystem::path huge = rec.WriteDiscFile("INDEX\\HUGE.JPG", jpeg);
  QCOMPARE(::truncate(huge.c_str(), off_t(kMaxPictureFileBytes) + 1), 0);
  for (const char* odd : {"BMP", "CMYK", "CUT", "HEADER", "MISSING", "FIFO", "HUGE"})
    paths.insert(paths.size() / 2, QStringLiteral("Q:\\INDEX\\%1.JPG").arg(QLatin1String(odd)));

  std::vector<std::optional<QImage>> together;
  QVERIFY2(ReturnsWithoutBlocking(rec.discFolder() / "INDEX" / "FIFO.JPG",
                                  [&] { together = rec.pictures.LoadAll(paths); }),
           "the page waited on the FIFO");
  QCOMPARE(together.size(), std::size_t(paths.size()));
  for (qsizetype i = 0; i < paths.size(); ++i) {
    const auto alone = rec.pictures.Load(paths[i]);
    QVERIFY2(together[std::size_t(i)].has_value() == alone.has_value(), qPrintable(paths[i]));
    if (alone) QCOMPARE(*together[std::size_t(i)], *alone);
  }
  QVERIFY(!together[std::size_t(paths.indexOf("Q:\\INDEX\\MISSING.JPG"))]);
  QCOMPARE(together[std::size_t(paths.indexOf("Q:\\INDEX\\T13.JPG"))]->size(), QSize(73, 53));
}

// libjpeg is loaded by name when the first JPEG picture is decoded: every
// function is found in the installed one; a name that loads nothing says why.
void tst_PictureLoading::libraryLoadsOnDemand() {
  std::string error;
  const auto lib = OpenLibJpeg(kLibJpegName.c_str(), &error);
  QVERIFY2(lib, error.c_str());
#define KORIMAX_CHECK_FOUND(function) QVERIFY2(lib->function != nullptr, #function);
  KORIMAX_LIBJPEG_FUNCTIONS(KORIMAX_CHECK_FOUND)
#undef KORIMAX_CHECK_FOUND
  QVERIFY(!OpenLibJpeg("libkorimax-no-such-library.so.0", &error));
  QVERIFY2(error.find("libkorimax-no-such-library.so.0") != std::string::npos, error.c_str());
  QVERIFY(LoadLibJpeg() != nullptr);
}

// A progressive file past the scan limit is no picture, whichever way it
// is loaded (no other reader decodes it at length either); libjpeg's
// warnings, which the windows pass over, are what the disc check reports.
void tst_PictureLoading::boundedWorkAndWarnings_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("shown");
  QTest::addColumn<QString>("problem");
  const QImage art = Artwork({400, 300});
  QTest::newRow("progressive, clean") << RepeatedScans(art, 0) << true << QString();
  QTest::newRow("progressive, at the limit") << RepeatedScans(art, kMaxJpegScans - 10) << true << "*";
  QTest::newRow("progressive, last scan 200 times")
      << RepeatedScans(art, 200) << false << QStringLiteral("more than %1 scans").arg(kMaxJpegScans);
  const QByteArray baseline = Encode(art, "jpeg");
  QVERIFY(baseline.size() > 6000);
  QTest::newRow("baseline, clean") << baseline << true << QString();
  QTest::newRow("baseline cut to 3000 bytes")
      << baseline.left(3000) << true << QStringLiteral("Premature end of JPEG file");
}

void tst_PictureLoading::boundedWorkAndWarnings() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, shown);
  QFETCH(QString, problem);
  RecordingHost rec;
  rec.WriteDiscFile("X.JPG", bytes);
  rec.WriteDiscFile("Y.JPG", Encode(Artwork({40, 30}), "jpeg"));
  QCOMPARE(rec.pictures.Load("Q:\\X.JPG").has_value(), shown);
  const auto page = rec.pictures.LoadAll({QStringLiteral("Q:\\X.JPG"), QStringLiteral("Q:\\Y.JPG")});
  QCOMPARE(page[0].has_value(), shown);
  QVERIFY(page[1].has_value());
  const QString found = JpegProblem(bytes);
  if (problem == QLatin1String("*")) {
    // Repeated refinement scans are out of order: a warning, but decoded.
    QVERIFY2(!found.contains(QLatin1String("scans")), qPrintable(found));
  } else {
    QCOMPARE(found, problem);
  }
}

QTEST_MAIN(tst_PictureLoading)
#include "tst_PictureLoading.moc"
