// What a program file is: the header kinds, and an LZH or ZIP archive carried
// after a stub (found exactly where the LZH reader would find it).
#include "platform/program/ProgramKind.h"

#include <QtEndian>
#include <QtTest>

using namespace korimax;

namespace {

// An MZ header whose e_lfanew points to `signature` at 0x80, followed there
// by a PE file header's machine and an optional header's magic when given.
QByteArray Exe(const QByteArray& signature, quint16 machine = 0, quint16 magic = 0, quint32 at = 0x80) {
  // Filled with zeros, so a field that is not written below reads as zero.
  QByteArray bytes(512, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  // The offset is stored little-endian as the format demands, whatever the byte order of the test
  // host.
  qToLittleEndian<quint32>(at, bytes.data() + 0x3C);
  if (at + 26 <= 512) {
    // As many bytes are taken out as are put in, so the signature overwrites in place and the file
    // stays 512 bytes long.
    bytes.replace(at, signature.size(), signature);
    qToLittleEndian<quint16>(machine, bytes.data() + at + 4);
    // The signature takes 4 bytes and the file header 20, so the optional header's magic comes 24
    // bytes after the signature's start.
    qToLittleEndian<quint16>(magic, bytes.data() + at + 24);
  }
  return bytes;
}

// With the offset 0 and no signature, only zeros are written, at bytes 4 and 24. MZ stays in place
// and the header points to no newer one.
QByteArray DosStub() { return Exe(QByteArray(), 0, 0, 0); }

// A level-0 LZH header of one stored file, its checksum right unless told.
QByteArray LzhHeader(bool goodSum = true) {
  const QByteArray name("a.txt");
  // 22 fixed bytes, the name and a 2-byte CRC: 29 bytes for a.txt.
  QByteArray h(22 + name.size() + 2, '\0');
  // The size byte leaves out itself and the checksum byte, so it holds 27 for the 29 bytes.
  h[0] = char(h.size() - 2);
  h.replace(2, 5, "-lh0-");
  h[21] = char(name.size());
  h.replace(22, name.size(), name);
  quint8 sum = 0;
  // The checksum covers the bytes from the method text to the end, modulo 256. It must be taken
  // after the name and its length are in, or it would not match them.
  for (qsizetype i = 2; i < h.size(); ++i) sum = quint8(sum + quint8(h[i]));
  // The bad sum is off by one and nothing else changes, so a refusal can only come from the
  // checksum.
  h[1] = char(goodSum ? sum : sum + 1);
  return h;
}

// Builds the 22-byte record that ends a ZIP file, with the comment length in its last two bytes
// and that many letters after it. The other fields stay zero.
QByteArray ZipEnd(quint16 commentLength) {
  QByteArray end(22, '\0');
  end.replace(0, 4, "PK\x05\x06");
  qToLittleEndian<quint16>(commentLength, end.data() + 20);
  return end + QByteArray(commentLength, 'c');
}

// Cuts the file into the same head and tail that ClassifyProgram expects from a real one. In a
// file shorter than either limit both are the whole file and overlap; the true size is passed
// separately.
ProgramInfo Classify(const QByteArray& file, const QString& name = QStringLiteral("SETUP.EXE")) {
  return ClassifyProgram(file.left(kProgramHeadBytes), file.right(kProgramTailBytes), file.size(), name);
}

}  // namespace

class tst_ProgramKind : public QObject {
  Q_OBJECT

 private slots:
  void kinds_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    // The length is given because the text holds zero bytes; without it the array would end after
    // PE.
    const QByteArray pe("PE\0\0", 4);
    QTest::newRow("PE32 x86") << Exe(pe, 0x014C, 0x10B) << "SETUP.EXE" << int(ProgramKind::Windows32);
    QTest::newRow("PE32+ x86-64") << Exe(pe, 0x8664, 0x20B) << "SETUP.EXE" << int(ProgramKind::Windows64);
    QTest::newRow("PE ARM64") << Exe(pe, 0xAA64, 0x20B) << "SETUP.EXE" << int(ProgramKind::WindowsOther);
    // Machine and magic must agree. An x86 machine with the 64-bit magic is neither of the two
    // known kinds, although each value is fine in another row.
    QTest::newRow("x86 machine, PE32+ magic")
        << Exe(pe, 0x014C, 0x20B) << "SETUP.EXE" << int(ProgramKind::WindowsOther);
    QTest::newRow("NE: Windows 3.1") << Exe("NE") << "SETUP.EXE" << int(ProgramKind::Windows16);
    // An LE header does not make it a Windows program here; it goes to DOS like a plain MZ file.
    QTest::newRow("LE: DOS extender") << Exe("LE") << "GAME.EXE" << int(ProgramKind::Dos);
    QTest::newRow("MZ alone") << DosStub() << "TOOL.EXE" << int(ProgramKind::Dos);
    // An unknown signature does not spoil the file: the MZ header alone still makes it a DOS
    // program.
    QTest::newRow("e_lfanew to junk") << Exe("XX") << "TOOL.EXE" << int(ProgramKind::Dos);
    QTest::newRow("e_lfanew past the end")
        << Exe(pe, 0x014C, 0x10B, 0xFFFFFFF0u) << "TOOL.EXE" << int(ProgramKind::Dos);
    QTest::newRow("PE header cut short")
        << Exe(pe, 0x014C, 0x10B, 500) << "TOOL.EXE" << int(ProgramKind::Dos);
    QTest::newRow("ZM signature") << QByteArray("ZM") + QByteArray(60, '\0') << "OLD.EXE"
                                  << int(ProgramKind::Dos);
    // A .COM image has no signature, so the extension in the name decides. The same bytes could
    // not be told apart by content.
    QTest::newRow(".COM image") << QByteArray("\xB8\x00\x4C\xCD\x21", 5) << "TOOL.COM"
                                << int(ProgramKind::Dos);
    // 0xFF01 is 65281 bytes, one more than the 65280 left in a 64 KB segment after the 256 bytes
    // DOS puts in front of the program.
    QTest::newRow(".COM too big to load")
        << QByteArray(0xFF01, '\x90') << "BIG.COM" << int(ProgramKind::NotProgram);
    QTest::newRow("batch file") << QByteArray("@echo off\r\n") << "GO.BAT" << int(ProgramKind::Batch);
    QTest::newRow("text named .EXE") << QByteArray(512, 'a') << "SETUP.EXE" << int(ProgramKind::NotProgram);
    QTest::newRow("a JPEG named .EXE")
        << QByteArray("\xFF\xD8\xFF\xE0", 4) << "SETUP.EXE" << int(ProgramKind::NotProgram);
    // Two bytes hold the signature but no header, so the extension and MZ together are still not
    // enough.
    QTest::newRow("MZ and nothing more") << QByteArray("MZ") << "SETUP.EXE" << int(ProgramKind::NotProgram);
    QTest::newRow("empty") << QByteArray() << "SETUP.EXE" << int(ProgramKind::NotProgram);
  }
  void kinds() {
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(int, kind);
    QCOMPARE(int(Classify(file, name).kind), kind);
  }

  void carriedArchive_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("archive");
    QTest::addColumn<qint64>("offset");
    const QByteArray stub = DosStub();
    // The stub is 512 bytes, so the header starts at 512. The bytes after it do not disturb the
    // search.
    QTest::newRow("LZH after a DOS stub")
        << stub + LzhHeader() + "abc" << int(CarriedArchive::Lzh) << qint64(512);
    // The text passed here ends at its first zero byte, so Exe gets just PE; the two zeros after
    // it come from its zero-filled buffer. The offset is 512 + 1000 = 1512.
    QTest::newRow("LZH after a PE stub")
        << Exe("PE\0\0", 0x014C, 0x10B) + QByteArray(1000, '\0') + LzhHeader() << int(CarriedArchive::Lzh)
        << qint64(1512);
    // The filler brings the header to 30 bytes before the end of the head. It is 29 bytes long, so
    // it lies wholly inside.
    QTest::newRow("LZH at the reader's last place")
        << stub + QByteArray(kProgramHeadBytes - 512 - 30, '\0') + LzhHeader() << int(CarriedArchive::Lzh)
        << qint64(kProgramHeadBytes - 30);
    // Here the header starts 512 bytes beyond the head. It is the last thing in the file, but an
    // LZH header that shows only in the tail does not count.
    QTest::newRow("LZH past the reader's window") << stub + QByteArray(kProgramHeadBytes, '\0') + LzhHeader()
                                                  << int(CarriedArchive::None) << qint64(-1);
    QTest::newRow("method text in the stub, bad checksum")
        << stub + LzhHeader(false) << int(CarriedArchive::None) << qint64(-1);
    // The offset expected is that of the PK\x03\x04 signature right behind the stub, not that of
    // the end record.
    QTest::newRow("ZIP end record after a stub")
        << stub + QByteArray("PK\x03\x04", 4) + QByteArray(40, 'z') + ZipEnd(0) << int(CarriedArchive::Zip)
        << qint64(512);
    // The record begins 60022 bytes before the end, so the tail must reach that far back. No local
    // header stands in the file, so the archive is known but its offset stays -1.
    QTest::newRow("ZIP end record behind a long comment")
        << stub + QByteArray(200000, 'x') + ZipEnd(60000) << int(CarriedArchive::Zip) << qint64(-1);
    // The record announces a comment of 0 bytes but four more follow. Record and comment have to
    // end exactly where the file does, so this one is not taken.
    QTest::newRow("end record whose comment overruns the file")
        << stub + ZipEnd(0) + "tail" << int(CarriedArchive::None) << qint64(-1);
    QTest::newRow("plain program") << stub << int(CarriedArchive::None) << qint64(-1);
  }
  void carriedArchive() {
    QFETCH(QByteArray, file);
    QFETCH(int, archive);
    QFETCH(qint64, offset);
    const ProgramInfo info = Classify(file);
    QCOMPARE(int(info.archive), archive);
    QCOMPARE(info.archiveOffset, offset);
  }

  // A file that is no program carries nothing, whatever its bytes hold.
  void archiveOnlyInPrograms() {
    // The header at byte 100 has a right checksum and would be found behind a stub. Only the kind
    // of the file keeps it from being reported.
    const ProgramInfo info = Classify(QByteArray(100, 'a') + LzhHeader(), QStringLiteral("README.EXE"));
    QCOMPARE(int(info.kind), int(ProgramKind::NotProgram));
    QCOMPARE(int(info.archive), int(CarriedArchive::None));
  }

  void readsHeadAndTailOfAFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SFX.EXE"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // A ZIP end record 300 KB in: only the tail shows it.
    out.write(DosStub() + QByteArray(300000, '\0') + ZipEnd(5));
    // Closing writes out what is still buffered; ReadProgramInfo opens the file by its path and
    // would otherwise see a shorter one.
    out.close();
    const ProgramInfo info = ReadProgramInfo(path.toStdString());
    QCOMPARE(int(info.kind), int(ProgramKind::Dos));
    QCOMPARE(int(info.archive), int(CarriedArchive::Zip));
    // A file that cannot be opened is reported as no program, without an error of its own. The
    // folder in the next check gets the same answer.
    QCOMPARE(int(ReadProgramInfo(dir.filePath(QStringLiteral("none.exe")).toStdString()).kind),
             int(ProgramKind::NotProgram));
    QCOMPARE(int(ReadProgramInfo(dir.path().toStdString()).kind), int(ProgramKind::NotProgram));
  }
};

// Temporary files are used but no windows, so an application object without a GUI is enough and
// the test runs without a display.
QTEST_GUILESS_MAIN(tst_ProgramKind)
#include "tst_ProgramKind.moc"
