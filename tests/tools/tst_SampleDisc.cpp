// The sample disc as mkdisc leaves it: the files the menu needs, each a
// well-formed file of its kind, and the committed files copied unchanged.
#include "platform/text/Text.h"
#include "resources/Faces.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

using namespace korimax;

namespace {

const QDir kDisc(QStringLiteral(KORIMAX_SAMPLE_DISC));

QByteArray Bytes(const QString& path) {
  QFile file(kDisc.filePath(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
quint16 U16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 U32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint32 Big32(const QByteArray& b, int at) { return qFromBigEndian<quint32>(b.constData() + at); }

}  // namespace

class tst_SampleDisc : public QObject {
  Q_OBJECT
 private slots:
  void backgroundsAreClassicBitmaps_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    for (const char* name : {"TOP.bmp", "orgBG.bmp", "wallmenu.bmp", "IDOLmenu.bmp", "bookBG.bmp"})
      QTest::addRow("%s", name) << QStringLiteral("MENU/") + name << QSize(637, 477);
    QTest::addRow("WALLBASE.BMP") << QStringLiteral("MENU/WALLBASE.BMP") << QSize(640, 50);
  }
  void backgroundsAreClassicBitmaps() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QByteArray bmp = Bytes(path);
    QVERIFY2(bmp.startsWith("BM"), qPrintable(path));
    QCOMPARE(U16(bmp, 28), quint16(24));  // bits per pixel
    QCOMPARE(U32(bmp, 2), quint32(bmp.size()));
    const QImage image(kDisc.filePath(path));
    QCOMPARE(image.size(), size);
  }

  void discIconHoldsTheProgramIcon() {
    QImageReader reader(kDisc.filePath(QStringLiteral("MENU/Korimx200310.ico")));
    QCOMPARE(reader.imageCount(), 3);
    const int sizes[] = {48, 32, 16};
    for (int i = 0; i < 3; ++i) {
      QVERIFY(reader.jumpToImage(i));
      const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
      QCOMPARE(read, ProgramIconImage(sizes[i]).convertToFormat(QImage::Format_ARGB32));
    }
  }

  void iconsAndCursorsLoad_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QPoint>("hotSpot");
    for (const char* name : {"star", "heart", "note"})
      QTest::addRow("%s.ico", name) << QStringLiteral("ICON/%1.ico").arg(name) << QPoint(-1, -1);
    QTest::addRow("arrow.cur") << QStringLiteral("Cursor/arrow.cur") << QPoint(0, 0);
    QTest::addRow("hand.cur") << QStringLiteral("Cursor/hand.cur") << QPoint(9, 1);
  }
  void iconsAndCursorsLoad() {
    QFETCH(QString, path);
    QFETCH(QPoint, hotSpot);
    const QByteArray bytes = Bytes(path);
    const bool cursor = hotSpot.x() >= 0;
    QCOMPARE(U16(bytes, 2), quint16(cursor ? 2 : 1));
    if (cursor) QCOMPARE(QPoint(U16(bytes, 10), U16(bytes, 12)), hotSpot);
    QImageReader reader(kDisc.filePath(path), cursor ? "cur" : "ico");
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
  }

  void soundsArePcmWaves_data() {
    QTest::addColumn<QString>("path");
    for (const char* name : {"chime", "ding", "fanfare"})
      QTest::addRow("%s", name) << QStringLiteral("Sound/%1.wav").arg(name);
  }
  void soundsArePcmWaves() {
    QFETCH(QString, path);
    const QByteArray wav = Bytes(path);
    QVERIFY(wav.startsWith("RIFF") && wav.mid(8, 8) == "WAVEfmt ");
    QCOMPARE(U32(wav, 4), quint32(wav.size() - 8));
    QCOMPARE(U16(wav, 20), quint16(1));  // PCM
    QCOMPARE(U32(wav, 24), quint32(22050));
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    QCOMPARE(U32(wav, 40), quint32(wav.size() - 44));
    int loudest = 0;
    for (int at = 44; at + 1 < wav.size(); at += 2)
      loudest = std::max(loudest, std::abs(int(qint16(U16(wav, at)))));
    QVERIFY2(loudest > 8000, "the sound is audible");
  }

  void musicIsStandardMidi_data() {
    QTest::addColumn<QString>("path");
    QTest::addRow("OdeToJoy") << QStringLiteral("Classic/OdeToJoy.mid");
    QTest::addRow("FurElise") << QStringLiteral("Classic/FurElise.mid");
  }
  void musicIsStandardMidi() {
    QFETCH(QString, path);
    const QByteArray mid = Bytes(path);
    QVERIFY(mid.startsWith("MThd"));
    QCOMPARE(mid.mid(14, 4), QByteArray("MTrk"));
    QCOMPARE(Big32(mid, 18), quint32(mid.size() - 22));
    QVERIFY(mid.endsWith(QByteArray("\xFF\x2F\x00", 3)));
    QVERIFY(mid.count(char(0x90)) >= 10);  // note-on events
  }

  void setUpProgramsAreStandIns_data() {
    QTest::addColumn<QString>("path");
    for (const char* path : {"SETUP/SETUP.EXE", "interQMEMBERS/setup.exe", "BBplus/BB_setup.exe"})
      QTest::addRow("%s", path) << QString::fromLatin1(path);
  }
  void setUpProgramsAreStandIns() {
    QFETCH(QString, path);
    const QByteArray exe = Bytes(path);
    QVERIFY(exe.startsWith("MZ"));
    // Pages of 512 bytes and the bytes used in the last one (0: all of it)
    // describe the DOS stub, which ends before the Windows header.
    const int lastPage = U16(exe, 2) == 0 ? 512 : U16(exe, 2);
    const int stub = (U16(exe, 4) - 1) * 512 + lastPage;
    const int pe = U16(exe, 0x3C) | U16(exe, 0x3E) << 16;
    QVERIFY(stub <= pe && pe + 24 + 0xE0 == exe.size());
    QCOMPARE(exe.mid(pe, 6), QByteArray("PE\0\0\x4C\x01", 6));  // 32-bit x86
    QCOMPARE(U16(exe, pe + 24), 0x10B);                         // PE32
    QVERIFY(exe.left(stub).contains("stand-in"));
  }

  void readmeIsShiftJis() {
    const QByteArray bytes = Bytes(QStringLiteral("Readme.txt"));
    const QString text = DecodeCp932(bytes);
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    QVERIFY(text.contains(QStringLiteral("お読みください")));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
  }

  void committedFilesAreCopied() {
    const QDir source(QStringLiteral(KORIMAX_DISC_SOURCE));
    for (const QString& path : {QStringLiteral("Readme.txt"), QStringLiteral("HomePage/index.htm"),
                                QStringLiteral("HomePage/line.gif")}) {
      QFile original(source.filePath(path));
      QVERIFY(original.open(QIODevice::ReadOnly));
      QCOMPARE(Bytes(path), original.readAll());
    }
    QVERIFY(kDisc.exists(QStringLiteral(".korimax-sample-disc")));
  }
};

QTEST_MAIN(tst_SampleDisc)
#include "tst_SampleDisc.moc"
