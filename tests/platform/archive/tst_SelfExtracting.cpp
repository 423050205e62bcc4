// Self-extracting archives: an LZH or ZIP after a program's stub. Where the
// program classification says a file carries an archive, the extraction
// reads it, and unpacks the same files as from the archive alone; where it
// says none, the extraction finds no archive in the file either.
#include "platform/archive/Archive.h"
#include "platform/program/ProgramKind.h"
#include "tests/support/TestData.h"

#include <QtTest>

#include <filesystem>
#include <fstream>
#include <map>

using namespace korimax;
namespace fs = std::filesystem;

namespace {

QByteArray Read(const fs::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const fs::path& path, const QByteArray& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

std::map<std::string, QByteArray> Tree(const fs::path& root) {
  std::map<std::string, QByteArray> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) tree[entry.path().lexically_relative(root).string()] = Read(entry.path());
  return tree;
}

// A DOS program's header padded to `size` bytes: the stub.
QByteArray Stub(qsizetype size) {
  QByteArray stub(size, '\0');
  stub[0] = 'M';
  stub[1] = 'Z';
  stub[8] = 4;
  return stub;
}

}  // namespace

class tst_SelfExtracting : public QObject {
  Q_OBJECT

 private slots:
  void classificationAgreesWithTheExtraction_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<int>("stub");
    QTest::addColumn<bool>("carried");
    for (const char* name : {"lzh/lh5_h0.lzh", "lzh/lh5_h1.lzh", "lzh/lh5_h2.lzh", "lzh/lh7_h1.lzh",
                             "lzh/lh0_h2.lzh", "zip/sjis.zip", "zip/utf8.zip"}) {
      QTest::addRow("%s after a small stub", name) << name << 512 << true;
      QTest::addRow("%s after a 60 KB stub", name) << name << 60000 << true;
    }
    // The LZH reader looks for a header in its first 64 KiB only; a ZIP is
    // found from its end record, wherever it starts.
    QTest::newRow("LZH after a 70 KB stub") << "lzh/lh5_h1.lzh" << 70000 << false;
    QTest::newRow("LZH after a 1.1 MB stub") << "lzh/lh5_h1.lzh" << 1100000 << false;
    QTest::newRow("ZIP after a 1.1 MB stub") << "zip/sjis.zip" << 1100000 << true;
  }
  void classificationAgreesWithTheExtraction() {
    QFETCH(QString, archive);
    QFETCH(int, stub);
    QFETCH(bool, carried);
    QTemporaryDir scratch;
    const fs::path dir = scratch.path().toStdString();
    const fs::path plain = test::TestDataPath() / "archive" / archive.toStdString();
    const QByteArray bytes = Read(plain);
    QVERIFY(!bytes.isEmpty());
    const fs::path sfx = dir / "SFX.EXE";
    Write(sfx, Stub(stub) + bytes);

    const ProgramInfo info = ReadProgramInfo(sfx);
    QCOMPARE(int(info.kind), int(ProgramKind::Dos));
    QCOMPARE(info.archive != CarriedArchive::None, carried);
    if (carried && archive.endsWith(QLatin1String(".lzh"))) QCOMPARE(info.archiveOffset, qint64(stub));

    const ArchiveTestResult test = TestArchive(sfx);
    QVERIFY2((test.ok() && test.entries > 0) == carried, qPrintable(test.message));
    if (!carried) return;
    const ExtractResult fromSfx = ExtractArchive(sfx, dir / "sfx");
    const ExtractResult fromPlain = ExtractArchive(plain, dir / "plain");
    QVERIFY(fromSfx.ok && fromPlain.ok);
    QVERIFY(fromSfx.filesWritten > 0);
    QCOMPARE(fromSfx.filesWritten, fromPlain.filesWritten);
    QVERIFY(Tree(dir / "sfx") == Tree(dir / "plain"));
  }
};

QTEST_GUILESS_MAIN(tst_SelfExtracting)
#include "tst_SelfExtracting.moc"
