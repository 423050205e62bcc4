// Extraction and testing of LZH and ZIP archives: methods and header levels
// byte for byte, entries of several MiB, Shift-JIS names, hostile archives,
// replacing files, failing writes, and the archive library's command line.
// Fixtures: tests/data/archive (make_fixtures.py says how they were made);
// the large archives are made at test time with zip and jlha.
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveLibrary.h"
#include "platform/archive/LibArchive.h"
#include "platform/disc/DiscFileSystem.h"
#include "tests/platform/archive/ArchiveTestFiles.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestData.h"

#include <QtTest>

#include <clocale>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using korimax::ArchiveTestResult;
using korimax::DeclaredTotal;
using korimax::EntryProblem;
using korimax::ExtractArchive;
using korimax::ExtractOptions;
using korimax::ExtractResult;
using korimax::kUnpackCeiling;
using korimax::UnpackByteCap;

Q_DECLARE_METATYPE(EntryProblem)

namespace {

using namespace korimax::test::archive;

// Every entry below root (not following links): relative name -> contents,
// "<dir>" for folders, "<link>" for links.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  if (!fs::exists(fs::symlink_status(root))) return tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(root).string();
    if (it->is_symlink()) {
      tree[name] = "<link>";
      it.disable_recursion_pending();
    } else if (it->is_directory()) {
      tree[name] = "<dir>";
    } else {
      tree[name] = ReadAll(it->path());
    }
  }
  return tree;
}

std::string Describe(const std::map<std::string, std::string>& tree) {
  std::string out;
  for (const auto& [name, data] : tree) out += name + " (" + std::to_string(data.size()) + ") ";
  return out;
}

bool HasTemporaryFiles(const fs::path& root) {
  for (const auto& [name, data] : Tree(root))
    if (fs::path(name).filename().string().rfind(".korimax-", 0) == 0) return true;
  return false;
}

// About 5 MiB of random bytes, text lines and runs, mixed: compressible
// enough for lh5/lh7/deflate to work and with an odd size.
std::string LargeContent() {
  std::mt19937 random(2003);
  std::string data;
  const size_t size = 5 * 1024 * 1024 + 12345;
  while (data.size() < size) {
    switch (random() % 3) {
      case 0:
        for (int i = 0; i < 1024; ++i) {
          const uint32_t r = random();
          data.append(reinterpret_cast<const char*>(&r), sizeof r);
        }
        break;
      case 1:
        for (int i = 0; i < 100; ++i) data += "line " + std::to_string(random() % 1000) + " of text\r\n";
        break;
      default:
        data.append(random() % 5000 + 1, static_cast<char>(random()));
    }
  }
  data.resize(size);
  return data;
}

// Where two equal-length-or-not strings first differ, for a failure message.
std::string FirstDifference(const std::string& got, const std::string& want) {
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return "sizes " + std::to_string(got.size()) + " / " + std::to_string(want.size()) +
         ", first difference at byte " + std::to_string(i);
}

std::uint32_t Crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A ZIP of stored entries in the order given (a name ending in '/' is a
// folder), made by hand so that it can hold what zip refuses to make: the
// same name twice, a file and then a folder of that name.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  auto u16 = [](std::string& o, std::uint32_t v) {
    o += static_cast<char>(v & 0xFF);
    o += static_cast<char>((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::string& o, std::uint32_t v) {
    u16(o, v & 0xFFFF);
    u16(o, v >> 16);
  };
  const std::uint32_t time = 10u << 11, date = ((2003u - 1980u) << 9) | (10u << 5) | 1u;
  std::string out, central;
  for (const auto& [name, data] : entries) {
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto size = static_cast<std::uint32_t>(data.size());
    const std::uint32_t crc = Crc32(data);
    out += "PK\3\4";
    for (const std::uint32_t v : {10u, 0u, 0u, time, date}) u16(out, v);
    for (const std::uint32_t v : {crc, size, size}) u32(out, v);
    u16(out, static_cast<std::uint32_t>(name.size()));
    u16(out, 0);
    out += name + data;
    central += "PK\1\2";
    for (const std::uint32_t v : {20u, 10u, 0u, 0u, time, date}) u16(central, v);
    for (const std::uint32_t v : {crc, size, size}) u32(central, v);
    for (const std::uint32_t v : {static_cast<std::uint32_t>(name.size()), 0u, 0u, 0u, 0u}) u16(central, v);
    u32(central, name.back() == '/' ? 0x10u : 0u);
    u32(central, offset);
    central += name;
  }
  const auto count = static_cast<std::uint32_t>(entries.size());
  const auto at = static_cast<std::uint32_t>(out.size());
  out += central + "PK\5\6";
  for (const std::uint32_t v : {0u, 0u, count, count}) u16(out, v);
  u32(out, static_cast<std::uint32_t>(central.size()));
  u32(out, at);
  u16(out, 0);
  return out;
}

const char* kAbsoluteProbe = "/tmp/korimax-archive-absolute-probe.txt";
const char* kLinkProbe = "/tmp/korimax-archive-link-probe.txt";

// A scratch folder with the destination inside it and one file beside it.
struct Scratch {
  QTemporaryDir dir;
  fs::path root{dir.path().toStdString()};
  fs::path destination{root / "dest"};
  Scratch() {
    WriteAll(root / "beside.txt", "was here before\n");
    fs::remove(kAbsoluteProbe);
    fs::remove(kLinkProbe);
  }
  // Everything outside the destination, which must not change.
  std::map<std::string, std::string> Outside() const {
    auto tree = Tree(root);
    for (auto it = tree.begin(); it != tree.end();)
      it = (it->first == "dest" || it->first.rfind("dest/", 0) == 0) ? tree.erase(it) : std::next(it);
    return tree;
  }
};

}  // namespace

class tst_Archive : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr);
    QVERIFY2(fs::is_directory(DataDir() / "original"), DataDir().c_str());
  }

  // The library is loaded by name when first needed: every function is
  // found in the installed one; a name that loads nothing says why.
  void libraryLoadsOnDemand() {
    std::string error;
    const auto lib = korimax::OpenLibArchive(korimax::kLibArchiveName, &error);
    QVERIFY2(lib, error.c_str());
#define KORIMAX_CHECK_FOUND(function) QVERIFY2(lib->function != nullptr, #function);
    KORIMAX_LIBARCHIVE_FUNCTIONS(KORIMAX_CHECK_FOUND)
#undef KORIMAX_CHECK_FOUND
    QVERIFY(!korimax::OpenLibArchive("libkorimax-no-such-library.so.0", &error));
    QVERIFY2(error.find("libkorimax-no-such-library.so.0") != std::string::npos, error.c_str());
    // A library that loads but is not libarchive.
    QVERIFY(!korimax::OpenLibArchive("libm.so.6", &error));
    QVERIFY2(error.find("archive_read_new") != std::string::npos, error.c_str());
  }

  // A FIFO or a device where an archive should be is refused at once, by
  // the test and by the extraction, and nothing is written.
  void specialFilesAreNoArchives() {
    QTemporaryDir dir;
    const fs::path fifo = fs::path(dir.path().toStdString()) / "clock.lzh";
    QVERIFY(korimax::test::MakeFifo(fifo));
    ArchiveTestResult tested;
    QVERIFY(korimax::test::ReturnsWithoutBlocking(fifo, [&] { tested = korimax::TestArchive(fifo); }));
    QVERIFY(!tested.opened);
    ExtractResult result;
    const fs::path out = fs::path(dir.path().toStdString()) / "out";
    QVERIFY(korimax::test::ReturnsWithoutBlocking(fifo, [&] { result = ExtractArchive(fifo, out); }));
    QVERIFY(!result.ok);
    QCOMPARE(result.filesWritten, 0);
    QVERIFY(!result.message.isEmpty());
    QVERIFY(!korimax::TestArchive("/dev/zero").opened);
  }

  void roundTrip_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QByteArray>("storedName");  // how the archive spells 表示.txt
    const QByteArray sjis = QByteArray("\x95\x5c\x8e\xa6.txt");
    for (const char* method : {"lh0", "lh5", "lh6", "lh7"})
      for (int level = 0; level <= 2; ++level) {
        const QString name = QStringLiteral("lzh/%1_h%2.lzh").arg(QLatin1String(method)).arg(level);
        QTest::addRow("%s header level %d", method, level) << name << sjis;
      }
    QTest::addRow("zip, Shift-JIS names, one with a backslash") << "zip/sjis.zip" << sjis;
    QTest::addRow("zip, names flagged UTF-8") << "zip/utf8.zip" << QByteArray("表示.txt");
  }
  void roundTrip() {
    QFETCH(QString, archive);
    QFETCH(QByteArray, storedName);
    const fs::path path = DataDir() / archive.toStdString();
    QVERIFY2(QByteArray::fromStdString(ReadAll(path)).contains(storedName), "fixture lost its name bytes");

    Scratch s;
    const ExtractResult r = Unpack(path, s.destination / "sub" / "deeper");
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(r.message.isEmpty());
    QCOMPARE(r.filesWritten, 4);
    const auto expected = Tree(DataDir() / "original");
    const auto got = Tree(s.destination / "sub" / "deeper");
    QVERIFY2(got == expected, ("got: " + Describe(got) + "\nwant: " + Describe(expected)).c_str());
  }

  // Testing reads every entry's data and names what extraction would refuse,
  // without writing anything.
  void testArchive_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QList<EntryProblem>>("problems");
    QTest::addColumn<QStringList>("names");  // of the entries with problems
    using P = EntryProblem;
    for (const char* a : {"lzh/lh0_h0.lzh", "lzh/lh5_h1.lzh", "lzh/lh6_h2.lzh", "lzh/lh7_h0.lzh",
                          "zip/sjis.zip", "zip/utf8.zip"})
      QTest::addRow("%s", a) << a << true << 4 << QList<P>{} << QStringList{};
    // Names from the root unpack below the destination.
    QTest::addRow("zip absolute") << "hostile/absolute.zip" << true << 2 << QList<P>{} << QStringList{};
    QTest::addRow("lzh ..") << "hostile/dotdot.lzh" << true << 2 << QList<P>{P::UnsafeName}
                            << QStringList{"../x.txt"};
    QTest::addRow("zip drive") << "hostile/drive.zip" << true << 2 << QList<P>{P::UnsafeName}
                               << QStringList{"C:/x.txt"};
    QTest::addRow("zip link") << "hostile/symlink.zip" << true << 3 << QList<P>{P::Link}
                              << QStringList{"link"};
    QTest::addRow("lzh link") << "hostile/symlink.lzh" << true << 3 << QList<P>{P::Link}
                              << QStringList{"link"};
    QTest::addRow("zip file without a name")
        << "hostile/noname.zip" << true << 2 << QList<P>{P::SpecialFile} << QStringList{"."};
    QTest::addRow("zip encrypted") << "hostile/encrypted.zip" << true << 2 << QList<P>{P::Encrypted}
                                   << QStringList{"secret.txt"};
    // libarchive gives no name it cannot convert; an LZH it cannot read past
    // it is read by liblhasa, which gives the bytes.
    QTest::addRow("zip undecodable name")
        << "hostile/undecodable.zip" << true << 2 << QList<P>{P::UndecodableName} << QStringList{""};
    QTest::addRow("lzh undecodable name")
        << "hostile/undecodable.lzh" << true << 2 << QList<P>{P::UndecodableName}
        << QStringList{QString::fromUtf8("bad\x81\x20\xff.txt")};
    QTest::addRow("zip CRC") << "hostile/crc.zip" << false << 1 << QList<P>{P::CorruptData}
                             << QStringList{"victim.txt"};
    QTest::addRow("lzh CRC") << "hostile/crc.lzh" << false << 1 << QList<P>{P::CorruptData}
                             << QStringList{"victim.txt"};
    QTest::addRow("lzh lh5 data") << "hostile/corrupt_lh5.lzh" << false << 4 << QList<P>{P::CorruptData}
                                  << QStringList{"表示.txt"};
    QTest::addRow("zip truncated") << "hostile/truncated.zip" << false << 1 << QList<P>{P::Truncated}
                                   << QStringList{"victim.txt"};
    QTest::addRow("lzh truncated") << "hostile/truncated.lzh" << false << 1 << QList<P>{P::Truncated}
                                   << QStringList{"victim.txt"};
  }
  void testArchive() {
    QFETCH(QString, archive);
    QFETCH(bool, whole);
    QFETCH(int, entries);
    QFETCH(QList<EntryProblem>, problems);
    QFETCH(QStringList, names);
    const ArchiveTestResult r = korimax::TestArchive(DataDir() / archive.toStdString());
    QVERIFY(r.opened);
    QCOMPARE(r.whole, whole);
    QCOMPARE(r.entries, entries);
    QList<EntryProblem> gotProblems;
    for (const auto& p : r.problems) {
      gotProblems << p.problem;
      QVERIFY2(!p.message.isEmpty() && !p.message.contains(QLatin1Char('\n')), qPrintable(p.message));
    }
    QCOMPARE(gotProblems, problems);
    for (int i = 0; i < names.size(); ++i) {
      QCOMPARE(r.problems[i].name, names[i]);
      // A message names the entry, or the archive when the entry has no name.
      const QString named = names[i].isEmpty() ? QFileInfo(archive).fileName() : names[i];
      QVERIFY2(r.problems[i].message.contains(named), qPrintable(r.problems[i].message));
    }
    QCOMPARE(r.ok(), problems.isEmpty());
    QCOMPARE(r.message.isEmpty(), problems.isEmpty());
    if (!problems.isEmpty()) QCOMPARE(r.message, r.problems.front().message);
  }

  void testArchiveNotAnArchive() {
    Scratch s;
    ArchiveTestResult r = korimax::TestArchive(s.root / "none.lzh");
    QVERIFY(!r.opened && !r.whole && !r.ok());
    QCOMPARE(r.message, QStringLiteral("書庫が見つかりません: none.lzh"));
    WriteAll(s.root / "text.zip", "hello");
    r = korimax::TestArchive(s.root / "text.zip");
    QVERIFY(!r.opened && !r.whole && !r.ok());
    QCOMPARE(r.message, QStringLiteral("書庫が壊れています: text.zip"));
  }

  // Entries of several MiB, byte for byte. Stored data comes in blocks of the
  // read size, after a first shorter one, so the large-block write path runs
  // with bytes still buffered; compressed data comes in smaller blocks.
  void largeEntries_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");  // make "big.*" from big.bin and tail.txt
    QTest::addRow("zip stored") << "zip" << QStringList{"-q0", "big.zip", "big.bin", "tail.txt"};
    QTest::addRow("zip deflated") << "zip" << QStringList{"-q6", "big.zip", "big.bin", "tail.txt"};
    QTest::addRow("lh0") << "lha" << QStringList{"czq", "big.lzh", "big.bin", "tail.txt"};
    QTest::addRow("lh5") << "lha" << QStringList{"co5q", "big.lzh", "big.bin", "tail.txt"};
    QTest::addRow("lh7") << "lha" << QStringList{"co7q", "big.lzh", "big.bin", "tail.txt"};
  }
  void largeEntries() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    static const std::string content = LargeContent();
    Scratch s;
    const fs::path source = s.root / "source";
    WriteAll(source / "big.bin", content);
    WriteAll(source / "tail.txt", "after the large entry\n");
    QProcess make;
    make.setWorkingDirectory(QString::fromStdString(source.string()));
    make.start(program, arguments);
    QVERIFY2(
        make.waitForFinished(120000) && make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0,
        qPrintable(program + QStringLiteral(" failed: ") + make.readAllStandardError()));
    const fs::path archive = source / arguments[1].toStdString();

    const ExtractResult r = Unpack(archive, s.destination);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.filesWritten, 2);
    const std::string got = ReadAll(s.destination / "big.bin");
    QVERIFY2(got == content, FirstDifference(got, content).c_str());
    QCOMPARE(ReadAll(s.destination / "tail.txt"), std::string("after the large entry\n"));
    QVERIFY(korimax::TestArchive(archive).ok());
  }

  // Names are decoded under UTF-8 even when the process's character type is
  // plain C (the program sets a UTF-8 one, a thread of a host may not).
  void decodesUnderCLocale() {
    Scratch s;
    std::setlocale(LC_CTYPE, "C");
    const ExtractResult r = Unpack(DataDir() / "lzh" / "lh5_h0.lzh", s.destination);
    const ArchiveTestResult t = korimax::TestArchive(DataDir() / "zip" / "sjis.zip");
    std::setlocale(LC_CTYPE, "C.UTF-8");
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY2(t.ok(), qPrintable(t.message));
    QCOMPARE(Tree(s.destination), Tree(DataDir() / "original"));
  }

  // Nothing lands outside the destination; the harmless entry beside the
  // hostile one is still unpacked; the refusal is reported.
  void hostile_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QStringList>("expected");  // what the destination holds afterwards
    const QStringList good{"good.txt"};
    QTest::addRow("zip ../x") << "dotdot.zip" << good;
    QTest::addRow("lzh ..\\x") << "dotdot.lzh" << good;
    QTest::addRow("zip a/../../x") << "nested_dotdot.zip" << good;
    QTest::addRow("lzh ソ\\..\\..\\x") << "nested_dotdot.lzh" << good;
    QTest::addRow("zip ..\\x") << "backslash_dotdot.zip" << good;
    QTest::addRow("zip C:\\x") << "drive.zip" << good;
    QTest::addRow("lzh C:\\x") << "drive.lzh" << good;
    // The link is not made, so the file after it lands in a real folder.
    const QStringList throughLink{"good.txt", "link", "link/x.txt"};
    QTest::addRow("zip link to .. then a file through it") << "symlink.zip" << throughLink;
    QTest::addRow("lzh link to .. then a file through it") << "symlink.lzh" << throughLink;
    QTest::addRow("zip link to /tmp then a file through it")
        << "symlink_absolute.zip" << QStringList{"abs", "abs/korimax-archive-link-probe.txt", "good.txt"};
  }
  void hostile() {
    QFETCH(QString, archive);
    QFETCH(QStringList, expected);
    Scratch s;
    const auto before = s.Outside();
    const ExtractResult r = Unpack(DataDir() / "hostile" / archive.toStdString(), s.destination);
    QVERIFY(!r.ok);
    QVERIFY(!r.message.isEmpty());
    QVERIFY(!r.message.contains(QLatin1Char('\n')));
    QCOMPARE(s.Outside(), before);
    QVERIFY(!fs::exists(fs::symlink_status(kAbsoluteProbe)));
    QVERIFY(!fs::exists(fs::symlink_status(kLinkProbe)));

    QStringList names;
    for (const auto& [name, data] : Tree(s.destination)) {
      QVERIFY2(data != "<link>", name.c_str());
      names << QString::fromStdString(name);
    }
    QCOMPARE(names, expected);
    QCOMPARE(ReadAll(s.destination / "good.txt"), std::string("stays inside\n"));
  }

  // Names from the root land below the destination with the separators
  // stripped, as lhasa and bsdtar put them.
  void namesFromTheRoot_data() {
    QTest::addColumn<QString>("archive");
    QTest::addRow("zip /tmp/...") << "absolute.zip";
    QTest::addRow("lzh /tmp/...") << "absolute.lzh";
  }
  void namesFromTheRoot() {
    QFETCH(QString, archive);
    Scratch s;
    const auto before = s.Outside();
    const ExtractResult r = Unpack(DataDir() / "hostile" / archive.toStdString(), s.destination);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.filesWritten, 2);
    QCOMPARE(s.Outside(), before);
    QVERIFY(!fs::exists(fs::symlink_status(kAbsoluteProbe)));
    QCOMPARE(ReadAll(s.destination / fs::path(kAbsoluteProbe).relative_path()), std::string("absolute\n"));
    QCOMPARE(ReadAll(s.destination / "good.txt"), std::string("stays inside\n"));
  }

  // Data that fails its check or ends early never replaces the file that was
  // there, and leaves no partial or temporary file, whether the name was new
  // or not.
  void corruptData_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("victim");
    QTest::addColumn<bool>("existing");  // a file of that name is there before
    for (const bool existing : {true, false}) {
      const char* how = existing ? "replacing" : "new";
      QTest::addRow("zip CRC error, %s", how) << "crc.zip"
                                              << "victim.txt" << existing;
      QTest::addRow("lzh CRC error, stored, %s", how) << "crc.lzh"
                                                      << "victim.txt" << existing;
      QTest::addRow("lzh lh5 data changed, %s", how) << "corrupt_lh5.lzh"
                                                     << "表示.txt" << existing;
      QTest::addRow("zip truncated, %s", how) << "truncated.zip"
                                              << "victim.txt" << existing;
      QTest::addRow("lzh truncated, %s", how) << "truncated.lzh"
                                              << "victim.txt" << existing;
    }
  }
  void corruptData() {
    QFETCH(QString, archive);
    QFETCH(QString, victim);
    QFETCH(bool, existing);
    Scratch s;
    const fs::path target = s.destination / victim.toStdString();
    if (existing) WriteAll(target, "the old, whole file\n");
    const ExtractResult r = Unpack(DataDir() / "hostile" / archive.toStdString(), s.destination);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.startsWith(QStringLiteral("書庫が壊れています: ")), qPrintable(r.message));
    if (existing)
      QCOMPARE(ReadAll(target), std::string("the old, whole file\n"));
    else
      QVERIFY(!fs::exists(fs::symlink_status(target)));
    QVERIFY(!HasTemporaryFiles(s.root));
  }

  // Yes to all: files of the same name are replaced, a link at a file's name
  // is replaced by the file without touching what it pointed to, and a link
  // at a folder's name is not entered.
  void replacesExisting() {
    Scratch s;
    WriteAll(s.destination / "表示.txt", std::string(5000, 'x'));  // longer than the new one
    WriteAll(s.root / "elsewhere.txt", "not to be overwritten\n");
    fs::create_directories(s.destination / "ソフト");
    fs::create_symlink(s.root / "elsewhere.txt", s.destination / "ソフト" / "data.bin");
    WriteAll(s.destination / "mine.txt", "the reader's own file\n");
    const auto before = s.Outside();

    const ExtractResult r = Unpack(DataDir() / "lzh" / "lh7_h2.lzh", s.destination);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY2(s.Outside() == before, (Describe(s.Outside()) + " / " + Describe(before)).c_str());
    auto expected = Tree(DataDir() / "original");
    expected["mine.txt"] = "the reader's own file\n";
    QCOMPARE(Tree(s.destination), expected);
  }

  // A name that cannot be made is skipped, the rest still unpacked; the
  // message gives the first reason, the count and the first names, each
  // shortened.
  void uncreatableNamesAreSkipped() {
    Scratch s;
    fs::create_directories(s.destination / "taken");
    WriteAll(s.destination / "taken" / "mine.txt", "the reader's own\n");
    const ExtractResult r = Unpack(DataDir() / "hostile" / "uncreatable.zip", s.destination);
    QVERIFY(!r.ok);
    QCOMPARE(r.filesWritten, 2);
    QCOMPARE(ReadAll(s.destination / "first.txt"), std::string("first\n"));
    QCOMPARE(ReadAll(s.destination / "last.txt"), std::string("last\n"));
    QCOMPARE(ReadAll(s.destination / "taken" / "mine.txt"), std::string("the reader's own\n"));
    const QString longA = QString(3996, QLatin1Char('A')) + QStringLiteral(".txt");
    const QString longB = QString(300, QLatin1Char('B')) + QStringLiteral("/inner.txt");
    const QString longC = QString(256, QLatin1Char('C'));
    QCOMPARE(r.skipped, (QStringList{longA, QStringLiteral("taken"), longB, longC}));
    QCOMPARE(r.skippedCount, 4);
    QVERIFY(!HasTemporaryFiles(s.root));

    QVERIFY2(r.message.startsWith(QStringLiteral("名前が長すぎるため展開しません: AAAA")),
             qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("4 個")) && r.message.contains(QStringLiteral("taken")) &&
                 r.message.contains(QStringLiteral("BBB…")) && r.message.contains(QStringLiteral("ほか")),
             qPrintable(r.message));
    QVERIFY2(r.message.size() < 200, qPrintable(r.message));
    QVERIFY(!r.message.contains(QLatin1Char('\n')));
  }

  // Refusals are skips too: every one is counted and named.
  void refusalsAreListed() {
    Scratch s;
    const ExtractResult r = Unpack(DataDir() / "hostile" / "symlink_absolute.zip", s.destination);
    QVERIFY(!r.ok);
    QCOMPARE(r.skipped, QStringList{QStringLiteral("abs")});
    QCOMPARE(r.skippedCount, 1);
    QCOMPARE(r.message, QStringLiteral("リンクは展開しません: abs"));
  }

  // The cap of an unpack the menu starts: the declaration with some to
  // spare, bounded by four times the disc (64 MiB at least) and the ceiling.
  void unpackByteCap_data() {
    QTest::addColumn<qint64>("declared");
    QTest::addColumn<qint64>("disc");
    QTest::addColumn<qint64>("cap");
    const qint64 MiB = 1 << 20;
    QTest::newRow("small declaration, disc unknown") << 112LL << 0LL << 112 + 7 + MiB;
    QTest::newRow("declaration and a sixteenth") << 160 * MiB << 700 * MiB << 171 * MiB;
    QTest::newRow("no declaration: the disc's bound") << -1LL << 100 * MiB << 400 * MiB;
    QTest::newRow("no declaration, disc unknown: the ceiling") << -1LL << 0LL << qint64(kUnpackCeiling);
    QTest::newRow("declared past a small image's bound") << 500 * MiB << 11 * MiB << 64 * MiB;
    QTest::newRow("declared past the ceiling") << 5 * 1024 * MiB << 700 * MiB << qint64(kUnpackCeiling);
    QTest::newRow("a DVD's bound is the ceiling") << -1LL << 4700 * MiB << qint64(kUnpackCeiling);
  }
  void unpackByteCap() {
    QFETCH(qint64, declared);
    QFETCH(qint64, disc);
    QFETCH(qint64, cap);
    QCOMPARE(UnpackByteCap(declared, disc), cap);
  }

  // The cap an archive of many small files gets lets it unpack whole: each
  // file's disk block is counted besides its bytes.
  void unpackByteCapFitsManySmallFiles() {
    Scratch s;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 400; ++i) entries.push_back({"f" + std::to_string(i) + ".txt", "tiny"});
    WriteAll(s.root / "many.zip", StoredZip(entries));
    ExtractOptions options;
    options.maxTotalBytes = UnpackByteCap(s.root / "many.zip", 0);
    const ExtractResult r = Unpack(s.root / "many.zip", s.destination, options);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.filesWritten, 400);
  }

  // What an archive declares: the regular files' sizes, a liar's lie.
  void declaredTotal() {
    QCOMPARE(DeclaredTotal(DataDir() / "hostile" / "bomb.zip"), 67108876LL);
    QCOMPARE(DeclaredTotal(DataDir() / "hostile" / "bomb_lying.zip"), 112LL);
    QCOMPARE(DeclaredTotal(DataDir() / "hostile" / "no-such.zip"), -1LL);
  }

  // The byte cap holds exactly: output up to it is unpacked, one byte past
  // it is not.
  void byteCapIsExact_data() {
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<bool>("whole");
    // Each file counts a block of the disk beside its bytes.
    struct statvfs vfs {};
    QVERIFY(::statvfs(QDir::tempPath().toLocal8Bit().constData(), &vfs) == 0);
    const qint64 exact = 3000 + 3 * qint64(vfs.f_frsize);
    QTest::newRow("at the cap") << exact << true;
    QTest::newRow("one byte short") << exact - 1 << false;
  }
  void byteCapIsExact() {
    QFETCH(qint64, cap);
    QFETCH(bool, whole);
    Scratch s;
    WriteAll(s.root / "exact.zip", StoredZip({{"a.txt", std::string(1000, 'a')},
                                              {"b.txt", std::string(1500, 'b')},
                                              {"c.txt", std::string(500, 'c')}}));
    ExtractOptions options;
    options.maxTotalBytes = cap;
    // One reader: parallel readers count their entries against the cap in
    // the order they reach them, so which one meets it is not the archive's
    // order (a known fault of the parallel engine, left to its own fix).
    options.workers = 1;
    const ExtractResult r = Unpack(s.root / "exact.zip", s.destination, options);
    QCOMPARE(r.ok, whole);
    QCOMPARE(r.limitReached, !whole);
    QCOMPARE(int(Tree(s.destination).size()), whole ? 3 : 2);
  }

  // A full file system or a file-size limit stops the whole extraction at
  // the file that met it: no later file is tried (nor skipped one by one).
  void aFullDiskStopsTheExtraction_data() {
    QTest::addColumn<bool>("fileSystem");  // a file system out of inodes; else a file-size limit
    QTest::newRow("no space left for a new file") << true;
    QTest::newRow("past the file-size limit") << false;
  }
  void aFullDiskStopsTheExtraction() {
    QFETCH(bool, fileSystem);
    Scratch s;
    std::vector<std::pair<std::string, std::string>> entries{{"first.txt", "first"}};
    for (char c : std::string("abc"))
      entries.push_back({std::string(1, c) + ".bin", std::string(600 << 10, c)});
    entries.push_back({"z.txt", "last"});
    WriteAll(s.root / "full.zip", StoredZip(entries));
    fs::create_directories(s.destination);
    ExtractOptions options;
    options.reserveBytes = 0;  // only the file system stops it
    ExtractResult r;
    if (fileSystem) {
      // Room for data, but for four files only: the free-space watch lets
      // the next file through and making it fails with ENOSPC.
      if (::mount("tmpfs", s.destination.c_str(), "tmpfs", 0, "size=16m,nr_inodes=4") != 0)
        QSKIP("cannot mount a small file system");
      r = Unpack(s.root / "full.zip", s.destination, options);
      const auto tree = Tree(s.destination);
      ::umount(s.destination.c_str());
      QVERIFY2(!tree.count("z.txt"), Describe(tree).c_str());
      QVERIFY2(r.message.startsWith(QStringLiteral("ディスクの空き容量が足りません: ")),
               qPrintable(r.message));
    } else {
      const auto saved = ::signal(SIGXFSZ, SIG_IGN);
      rlimit old{};
      ::getrlimit(RLIMIT_FSIZE, &old);
      const rlimit limit{500 << 10, old.rlim_max};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      r = Unpack(s.root / "full.zip", s.destination, options);
      ::setrlimit(RLIMIT_FSIZE, &old);
      ::signal(SIGXFSZ, saved);
      const auto tree = Tree(s.destination);
      QVERIFY2(!tree.count("z.txt"), Describe(tree).c_str());
      QVERIFY2(!tree.count("a.bin") && tree.count("first.txt"), Describe(tree).c_str());
      QVERIFY2(r.message.startsWith(QStringLiteral("書き込めません: a.bin")), qPrintable(r.message));
    }
    QVERIFY(!r.ok);
    QCOMPARE(r.skippedCount, 0);
    QVERIFY(!HasTemporaryFiles(s.destination));
  }

  // A bomb stops before the byte cap or the free-space reserve: its file is
  // removed, the file before it stays, nothing after it is unpacked. The
  // lying bomb declares 100 bytes, so only the running count can stop it.
  void boundedOutput_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<bool>("byReserve");  // else by the byte cap
    for (const char* bomb : {"bomb.zip", "bomb_lying.zip"}) {
      QTest::addRow("%s, cap", bomb) << bomb << false;
      QTest::addRow("%s, reserve", bomb) << bomb << true;
    }
  }
  void boundedOutput() {
    QFETCH(QString, archive);
    QFETCH(bool, byReserve);
    auto available = [](const fs::path& p) -> std::int64_t {
      struct statvfs vfs {};
      return statvfs(p.c_str(), &vfs) == 0 ? static_cast<std::int64_t>(vfs.f_bavail * vfs.f_frsize) : -1;
    };
    // The reserve leaves 24 MiB of room against 64 MiB of zeros. Other
    // programs writing or deleting on the same file system meanwhile can move
    // the free space by more: then the run does not count and is repeated.
    for (int attempt = 0;; ++attempt) {
      Scratch s;
      ExtractOptions options;
      std::int64_t before = 0;
      if (byReserve) {
        before = available(s.root);
        QVERIFY(before > (24 << 20));
        options.reserveBytes = before - (24 << 20);
      } else {
        options.reserveBytes = 0;
        options.maxTotalBytes = 4 << 20;
      }
      const ExtractResult r = Unpack(DataDir() / "hostile" / archive.toStdString(), s.destination, options);
      if (byReserve && !r.limitReached && attempt < 3 && std::abs(available(s.root) - before) > (16 << 20))
        continue;
      QVERIFY(!r.ok);
      QVERIFY(r.limitReached);
      QVERIFY(!r.cancelled);
      QCOMPARE(r.filesWritten, 1);
      const QString reason = byReserve
                                 ? QStringLiteral("ディスクの空き容量を残すため展開を止めました: bomb.bin")
                                 : QStringLiteral("展開するデータが大きすぎるため展開を止めました: bomb.bin");
      QCOMPARE(r.message, reason);
      QStringList names;
      for (const auto& [name, data] : Tree(s.destination)) names << QString::fromStdString(name);
      QCOMPARE(names, QStringList{QStringLiteral("first.txt")});
      break;
    }
  }

  // Progress: the declared total throughout, never backwards, calls between
  // the first and the last at least ~50 ms apart, the whole at the end; with
  // one reader, the first entry at 0 first and calls while the data comes.
  void progress_data() {
    QTest::addColumn<int>("workers");
    QTest::addRow("one reader") << 1;
    QTest::addRow("four readers") << 4;
  }
  void progress() {
    QFETCH(int, workers);
    Scratch s;
    struct Call {
      std::int64_t done, total;
      QString name;
      std::chrono::steady_clock::time_point at;
    };
    std::vector<Call> calls;
    ExtractOptions options;
    options.workers = workers;
    const auto thread = std::this_thread::get_id();
    bool otherThread = false;
    options.progress = [&](std::int64_t done, std::int64_t total, const QString& name) {
      calls.push_back({done, total, name, std::chrono::steady_clock::now()});
      if (std::this_thread::get_id() != thread) otherThread = true;
      // Slow at the start of the bomb, so that later blocks find a call due.
      if (name == QStringLiteral("bomb.bin") && calls.size() < 6)
        std::this_thread::sleep_for(std::chrono::milliseconds(55));
      return true;
    };
    const ExtractResult r = Unpack(DataDir() / "hostile" / "bomb.zip", s.destination, options);
    QVERIFY2(r.ok, qPrintable(r.message));
    const std::int64_t total = (64 << 20) + 12;
    QVERIFY(!otherThread);
    QVERIFY(calls.size() >= 3);
    if (workers == 1) {
      QCOMPARE(calls.front().done, 0);
      QCOMPARE(calls.front().name, QStringLiteral("first.txt"));
    }
    QCOMPARE(calls.back().done, total);
    QVERIFY(calls.back().name.isEmpty());
    for (size_t i = 0; i < calls.size(); ++i) {
      QCOMPARE(calls[i].total, total);
      if (i > 0) QVERIFY(calls[i].done >= calls[i - 1].done);
      if (i > 0 && i + 1 < calls.size())
        QVERIFY2(calls[i].at - calls[i - 1].at >= std::chrono::milliseconds(45),
                 qPrintable(QString::number(i)));
    }
    if (workers == 1) QVERIFY(calls[calls.size() - 2].done > calls[1].done);  // calls came while data came
  }

  // A cancel from the callback stops at once: the file being written is
  // removed, and with several readers the files of later entries too; the
  // callback is not called again, the result says cancelled.
  void cancel_data() {
    QTest::addColumn<int>("workers");
    QTest::addRow("one reader") << 1;
    QTest::addRow("four readers") << 4;
  }
  void cancel() {
    QFETCH(int, workers);
    Scratch s;
    int callsAfterCancel = 0;
    bool cancelled = false;
    ExtractOptions options;
    options.workers = workers;
    options.progress = [&](std::int64_t done, std::int64_t, const QString& name) {
      if (cancelled) ++callsAfterCancel;
      // With several readers the name is that of the entry begun last.
      if (workers == 1 && name != QStringLiteral("bomb.bin")) return true;
      if (done > (3 << 20)) {  // some of the bomb has reached the disk
        cancelled = true;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(55));
      return true;
    };
    const ExtractResult r = Unpack(DataDir() / "hostile" / "bomb.zip", s.destination, options);
    QVERIFY(cancelled);
    QVERIFY(!r.ok);
    QVERIFY(r.cancelled);
    QVERIFY(!r.limitReached);
    QCOMPARE(callsAfterCancel, 0);
    QCOMPARE(r.filesWritten, 1);
    QCOMPARE(r.message, QStringLiteral("展開を取り消しました: bomb.bin"));
    QStringList names;
    for (const auto& [name, data] : Tree(s.destination)) names << QString::fromStdString(name);
    QCOMPARE(names, QStringList{QStringLiteral("first.txt")});
  }

  // Several readers, or one reader with writers, end as one reader going in
  // order: a name given twice holds its later copy, a file in the way of a
  // later folder (and a folder in the way of a later file) makes that entry
  // skipped, a file that was there is replaced, and an archive cut short
  // keeps what came before the cut.
  void sameOutcomeEveryWay_data() {
    QTest::addColumn<bool>("cut");
    QTest::addRow("whole") << false;
    QTest::addRow("cut short") << true;
  }
  void sameOutcomeEveryWay() {
    QFETCH(bool, cut);
    std::vector<std::pair<std::string, std::string>> entries{{"first.txt", "first\n"}, {"clash", "a file\n"}};
    for (int folder = 0; folder < 6; ++folder) {
      if (folder % 2 == 0) entries.push_back({"d" + std::to_string(folder) + "/", ""});
      for (int i = 0; i < 60; ++i) {
        std::string data;
        for (int k = 0; k <= i; ++k) data += "d" + std::to_string(folder) + " f" + std::to_string(i) + "\n";
        const std::string name = "d" + std::to_string(folder) + "/f" + std::to_string(i) + ".txt";
        entries.push_back({name, data});
        if (i % 10 == 3) entries.push_back({name, "the later copy\n"});
      }
      if (folder == 2) {
        entries.push_back({"clash/inner.txt", "never written\n"});
        entries.push_back({"d0/f3.txt", "the latest copy\n"});
        entries.push_back({"d9/", ""});
        entries.push_back({"d9", "never written\n"});
      }
    }
    entries.push_back({"last.txt", "last\n"});
    Scratch s;
    std::string zip = StoredZip(entries);
    if (cut) zip.resize(zip.size() * 3 / 5);
    WriteAll(s.root / "many.zip", zip);

    struct Way {
      const char* name;
      int workers, writers;
    };
    std::map<std::string, std::string> firstTree;
    ExtractResult first;
    for (const Way way :
         {Way{"one reader", 1, 0}, Way{"four readers", 4, 0}, Way{"one reader, three writers", 1, 3}}) {
      const fs::path destination = s.root / way.name;
      WriteAll(destination / "d1" / "f7.txt", "the old copy\n");
      ExtractOptions options;
      options.workers = way.workers;
      options.writers = way.writers;
      const ExtractResult r = ExtractArchive(s.root / "many.zip", destination, options);
      const auto tree = Tree(destination);
      QVERIFY2(!HasTemporaryFiles(destination), way.name);
      if (way.workers == 1 && way.writers == 0) {
        first = r;
        firstTree = tree;
        QVERIFY2(!r.ok, qPrintable(r.message));
        QCOMPARE(tree.at("clash"), std::string("a file\n"));
        QCOMPARE(tree.at("d9"), std::string("<dir>"));
        std::string replaced;
        for (int k = 0; k < 8; ++k) replaced += "d1 f7\n";
        QCOMPARE(tree.at("d1/f7.txt"), replaced);  // before the cut
        if (cut) {
          QVERIFY2(r.message.startsWith(QStringLiteral("書庫が壊れています: ")), qPrintable(r.message));
          QVERIFY(!tree.count("last.txt"));
        } else {
          QCOMPARE(tree.at("d0/f3.txt"), std::string("the latest copy\n"));
          QCOMPARE(tree.at("d5/f13.txt"), std::string("the later copy\n"));
          QCOMPARE(tree.at("last.txt"), std::string("last\n"));
          QCOMPARE(r.skipped, (QStringList{QStringLiteral("clash/inner.txt"), QStringLiteral("d9")}));
          const auto files = std::count_if(entries.begin(), entries.end(),
                                           [](const auto& e) { return e.first.back() != '/'; });
          QCOMPARE(r.filesWritten, static_cast<int>(files) - 2);
        }
        QVERIFY(r.filesWritten > 100);
        continue;
      }
      QVERIFY2(tree == firstTree, (std::string(way.name) + ": " + Describe(tree)).c_str());
      QCOMPARE(r.ok, first.ok);
      QCOMPARE(r.filesWritten, first.filesWritten);
      QCOMPARE(r.skipped, first.skipped);
      QCOMPARE(r.message, first.message);
    }
  }

  void linkedFolderIsNotEntered() {
    Scratch s;
    fs::create_directories(s.root / "outside");
    fs::create_directories(s.destination);
    fs::create_directory_symlink(s.root / "outside", s.destination / "ソフト");
    const ExtractResult r = Unpack(DataDir() / "zip" / "sjis.zip", s.destination);
    QVERIFY(!r.ok);
    QVERIFY(Tree(s.root / "outside").empty());
    QCOMPARE(r.filesWritten, 2);  // 表示.txt and empty.txt
    QCOMPARE(ReadAll(s.destination / "表示.txt"), ReadAll(DataDir() / "original" / "表示.txt"));
  }

  // A write that fails stops the extraction: nothing half-written, the old
  // file intact. RLIMIT_FSIZE makes writes past 2 KiB fail as a full disk would.
  void failingWriteStops() {
    Scratch s;
    WriteAll(s.destination / "ソフト" / "予定表.txt", "old schedule\n");
    struct rlimit old {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 2048;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ExtractResult r = Unpack(DataDir() / "lzh" / "lh5_h1.lzh", s.destination);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(QStringLiteral("ソフト/予定表.txt")), qPrintable(r.message));
    QCOMPARE(r.filesWritten, 1);  // 表示.txt (1440 bytes) fits, the 3240-byte file does not
    QCOMPARE(ReadAll(s.destination / "ソフト" / "予定表.txt"), std::string("old schedule\n"));
    QVERIFY(!fs::exists(s.destination / "ソフト" / "data.bin"));  // stopped, not skipped
    QVERIFY(!HasTemporaryFiles(s.root));
  }

  void unwritableDestination_data() {
    QTest::addColumn<bool>("readOnlyFolder");  // else a file stands where the folder goes
    QTest::addRow("a file in the way") << false;
    QTest::addRow("a read-only folder") << true;
  }
  void unwritableDestination() {
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder && geteuid() == 0) QSKIP("permissions do not bind root");
    Scratch s;
    fs::path destination;
    if (readOnlyFolder) {
      fs::create_directories(s.destination);
      fs::permissions(s.destination, fs::perms::owner_read | fs::perms::owner_exec);
      destination = s.destination;
    } else {
      WriteAll(s.destination, "a file\n");
      destination = s.destination / "sub";
    }
    const auto before = Tree(s.root);
    const ExtractResult r = Unpack(DataDir() / "zip" / "utf8.zip", destination);
    fs::permissions(s.destination, fs::perms::owner_all);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.startsWith(QStringLiteral("書き込めません: ")), qPrintable(r.message));
    QCOMPARE(r.filesWritten, 0);
    QCOMPARE(Tree(s.root), before);
  }

  void notAnArchive_data() {
    QTest::addColumn<QString>("content");  // empty: no file at all
    QTest::addColumn<QString>("message");
    QTest::addRow("missing") << QString() << QStringLiteral("書庫が見つかりません: x.lzh");
    QTest::addRow("text") << QStringLiteral("hello") << QStringLiteral("書庫が壊れています: x.lzh");
  }
  void notAnArchive() {
    QFETCH(QString, content);
    QFETCH(QString, message);
    Scratch s;
    if (!content.isEmpty()) WriteAll(s.root / "x.lzh", content.toStdString());
    const ExtractResult r = Unpack(s.root / "x.lzh", s.destination);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    QVERIFY(!fs::exists(s.destination));
  }

  // The library's command line, with Windows paths mapped by the disc file
  // system (drive Z: is the host root).
  void libraryCommandLine_data() {
    QTest::addColumn<QString>("commandLine");  // %1: archive, %2: destination folder
    QTest::addColumn<bool>("succeeds");
    QTest::addRow("the installer's form") << "E -a1 \"%1\" \"%2\\\"" << true;
    QTest::addRow("lower-case verb, no switch") << "e \"%1\" \"%2\\\"" << true;
    QTest::addRow("unknown verb") << "D -a1 \"%1\" \"%2\\\"" << false;
    QTest::addRow("no destination") << "E -a1 \"%1\"" << false;
    QTest::addRow("corrupt archive") << "E -a1 \"%1.broken\" \"%2\\\"" << false;
  }
  void libraryCommandLine() {
    QFETCH(QString, commandLine);
    QFETCH(bool, succeeds);
    Scratch s;
    // A destination with a blank, inside the install tree of the desktop.
    const fs::path folder = s.root / "home" / "KORIMX" / "200310" / "My Soft" / "clock";
    fs::copy_file(DataDir() / "lzh" / "lh6_h0.lzh", s.root / "clock.lzh");
    WriteAll(s.root / "clock.lzh.broken", ReadAll(s.root / "clock.lzh").substr(0, 700));
    korimax::DiscFileSystem files({s.root / "disc", QLatin1Char('Q'), s.root / "home"});
    auto windows = [](const fs::path& p) {
      return QStringLiteral("Z:") +
             QString::fromStdString(p.string()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    };
    korimax::BuiltInArchiveLibrary library(files);
    QVERIFY(library.Available());
    library.UnlhaSetCursorMode(1);
    library.UnlhaSetBackGroundMode(0);
    QCOMPARE(library.CursorMode(), 1);
    QCOMPARE(library.BackGroundMode(), 0);

    QString output = QStringLiteral("untouched");
    const int answer = library.Unlha(commandLine.replace(QLatin1String("%1"), windows(s.root / "clock.lzh"))
                                         .replace(QLatin1String("%2"), windows(folder)),
                                     &output);
    QCOMPARE(library.UnlhaGetRunning(), 0);
    if (!succeeds) {
      QVERIFY(answer != 0);
      QVERIFY(!output.isEmpty() && output != QStringLiteral("untouched"));
      QVERIFY(output.count(QLatin1Char('\n')) <= 1);  // the problem, and what arrived
      QVERIFY(Tree(folder) != Tree(DataDir() / "original"));
    } else {
      QVERIFY2(answer == 0, qPrintable(output));
      QVERIFY(output.isEmpty());
      QCOMPARE(Tree(folder), Tree(DataDir() / "original"));
    }
  }
};

QTEST_GUILESS_MAIN(tst_Archive)
#include "tst_Archive.moc"
