// Verdicts on damaged archives as careful as unzip -t: a ZIP's end record
// and central directory are held against what was read, a header that
// disagrees with the index is a defect, reasons say what happened and name
// the entry (escaped, or said to be empty). Fixtures: ZIPs of libarchive's
// test suite (tests/data/archive/libarchive, see README) and variants of
// zip/sjis.zip damaged here; the report of the work lists unzip -t's and
// bsdtar's verdicts on each.
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveLibrary.h"
#include "platform/archive/ZipIndex.h"
#include "tests/support/TestData.h"

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using korimax::EntryProblem;
using korimax::ExtractArchive;
using korimax::ExtractOptions;
using korimax::ExtractResult;

Q_DECLARE_METATYPE(EntryProblem)

namespace {

fs::path DataDir() { return korimax::test::TestDataPath() / "archive"; }

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
}

ExtractResult Unpack(const fs::path& archive, const fs::path& destination, ExtractOptions options = {}) {
  if (options.workers == 0 && options.writers == 0) {
    options.workers = qEnvironmentVariableIntValue("KORIMAX_TEST_ARCHIVE_WORKERS");
    options.writers = qEnvironmentVariableIntValue("KORIMAX_TEST_ARCHIVE_WRITERS");
  }
  return ExtractArchive(archive, destination, options);
}

void Put16(std::string& s, size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, size_t at, std::uint32_t v) {
  Put16(s, at, v & 0xFFFF);
  Put16(s, at + 2, v >> 16);
}
unsigned Get16(const std::string& s, size_t at) {
  return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}
std::uint32_t Get32(const std::string& s, size_t at) { return Get16(s, at) | (Get16(s, at + 2) << 16); }

// zip/sjis.zip (4 entries) damaged one way: the end record's count, its
// central directory offset, the directory itself, the end record, a local
// header. Empty: the name is a fixture of libarchive's suite.
std::string Variant(const std::string& how) {
  std::string zip = ReadAll(DataDir() / "zip" / "sjis.zip");
  const size_t end = zip.rfind("PK\5\6");
  const std::uint32_t directory = Get32(zip, end + 16);
  const size_t local = zip.find("PK\3\4");
  if (how == "count_more" || how == "count_less") {
    const unsigned n = Get16(zip, end + 10) + (how == "count_more" ? 1 : -1);
    Put16(zip, end + 8, n);
    Put16(zip, end + 10, n);
  } else if (how == "cd_offset_wrong") {
    Put32(zip, end + 16, directory + 7);
  } else if (how == "cd_zeroed") {
    std::fill(zip.begin() + directory, zip.begin() + static_cast<std::ptrdiff_t>(end), '\0');
  } else if (how == "no_end_record") {
    zip.resize(end);
  } else if (how == "cut_in_cd") {
    zip.resize(directory + 30);
  } else if (how == "local_name_differs") {
    zip[local + 30] = 'Z';
  }
  return zip;
}

// A level-0 LZH of a folder entry without a name (as DOS tools store the
// archive's root), then a stored file.
std::string RootFolderLzh() {
  auto crc16 = [](const std::string& data) {
    unsigned crc = 0;
    for (const unsigned char c : data) {
      crc ^= c;
      for (int k = 0; k < 8; ++k) crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xA001u : crc >> 1;
    }
    return crc;
  };
  auto entry = [&](const std::string& method, const std::string& name, const std::string& data) {
    std::string body = method + std::string(14, '\0') + static_cast<char>(name.size()) + name + "cc";
    Put32(body, 5, static_cast<std::uint32_t>(data.size()));
    Put32(body, 9, static_cast<std::uint32_t>(data.size()));
    Put32(body, 13, 0x2F210000u);
    body[17] = method == "-lhd-" ? 0x10 : 0x20;
    Put16(body, body.size() - 2, crc16(data));
    unsigned sum = 0;
    for (const unsigned char c : body) sum += c;
    return std::string{static_cast<char>(body.size()), static_cast<char>(sum & 0xFF)} + body + data;
  };
  return entry("-lhd-", "", "") + entry("-lh0-", "a.txt", "hi\n") + std::string(1, '\0');
}

// A ZIP of count stored one-byte files, its counts in ZIP64 end records
// (the classic one holds 0xFFFF) as zip and Python write past 65,534.
std::string Zip64Of(int count) {
  std::string out, central;
  auto u16 = [](std::string& o, unsigned v) {
    o.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)});
  };
  auto u32 = [&](std::string& o, std::uint32_t v) {
    u16(o, v & 0xFFFF);
    u16(o, v >> 16);
  };
  auto u64 = [&](std::string& o, std::uint64_t v) {
    u32(o, static_cast<std::uint32_t>(v));
    u32(o, static_cast<std::uint32_t>(v >> 32));
  };
  const std::uint32_t crcOfX = 0x8CDC1683u;  // CRC-32 of "x"
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%05d", i);
    const auto offset = static_cast<std::uint32_t>(out.size());
    out += "PK\3\4";
    for (const unsigned v : {10u, 0u, 0u, 0u, 0x2F21u}) u16(out, v);
    for (const std::uint32_t v : {crcOfX, 1u, 1u}) u32(out, v);
    u16(out, 6);
    u16(out, 0);
    out += std::string(name) + "x";
    central += "PK\1\2";
    for (const unsigned v : {20u, 10u, 0u, 0u, 0u, 0x2F21u}) u16(central, v);
    for (const std::uint32_t v : {crcOfX, 1u, 1u}) u32(central, v);
    for (const unsigned v : {6u, 0u, 0u, 0u, 0u}) u16(central, v);
    u32(central, 0);
    u32(central, offset);
    central += name;
  }
  const std::uint64_t at = out.size(), size = central.size();
  out += central;
  const std::uint64_t record = out.size();
  out += "PK\6\6";
  u64(out, 44);
  for (const unsigned v : {45u, 45u}) u16(out, v);
  for (const std::uint32_t v : {0u, 0u}) u32(out, v);
  for (const std::uint64_t v : {std::uint64_t(count), std::uint64_t(count), size, at}) u64(out, v);
  out += "PK\6\7";
  u32(out, 0);
  u64(out, record);
  u32(out, 1);
  out += "PK\5\6";
  for (const unsigned v : {0u, 0u, 0xFFFFu, 0xFFFFu}) u16(out, v);
  u32(out, static_cast<std::uint32_t>(size));
  u32(out, static_cast<std::uint32_t>(at));
  u16(out, 0);
  return out;
}

}  // namespace

class tst_ArchiveVerdicts : public QObject {
  Q_OBJECT

 private slots:
  // TestArchive (what --check says) and the extraction agree: a defect of
  // the index makes neither whole although every entry read is.
  void zipVerdicts_data() {
    QTest::addColumn<QString>("archive");  // libarchive/<name>, or a variant of zip/sjis.zip
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QList<EntryProblem>>("problems");
    QTest::addColumn<QString>("message");  // TestArchive's; the extraction's contains it unless noted
    QTest::addColumn<int>("files");        // written by the extraction
    using P = EntryProblem;
    const QString index = QStringLiteral("書庫の目録が中身と合いません: %1 (%2)");
    const QString count = QStringLiteral("目録には %1 個のファイルがあるはずが、読めたのは %2 個です");
    QTest::addRow("end record counts one more")
        << "count_more" << false << QList<P>{P::IndexDefect}
        << index.arg(QStringLiteral("count_more.zip"), count.arg(5).arg(4)) << 4;
    QTest::addRow("end record counts one less")
        << "count_less" << false << QList<P>{P::IndexDefect}
        << index.arg(QStringLiteral("count_less.zip"), count.arg(3).arg(4)) << 4;
    QTest::addRow("directory offset past its place")
        << "cd_offset_wrong" << false << QList<P>{P::IndexDefect}
        << index.arg(QStringLiteral("cd_offset_wrong.zip"), QStringLiteral("目録の位置が合いません")) << 4;
    // libarchive finds no entry: never "whole, 0 files".
    QTest::addRow("directory overwritten")
        << "cd_zeroed" << false << QList<P>{P::IndexDefect}
        << index.arg(QStringLiteral("cd_zeroed.zip"), QStringLiteral("目録を読めません")) << 0;
    for (const char* cut : {"no_end_record", "cut_in_cd"})
      QTest::addRow("%s", cut) << cut << false << QList<P>{P::IndexDefect}
                               << index.arg(QLatin1String(cut) + QStringLiteral(".zip"),
                                            QStringLiteral("終わりの記録がありません"))
                               << 4;
    QTest::addRow("a local name differs")
        << "local_name_differs" << false << QList<P>{P::HeadersDisagree}
        << QStringLiteral("書庫の目録とファイルのヘッダが食い違っています: 表示.txt") << 4;
    QTest::addRow("libarchive: local names differ (7075)")
        << "libarchive/zip_7075_utf8_paths.zip" << false << QList<P>{P::HeadersDisagree}
        << QStringLiteral("書庫の目録とファイルのヘッダが食い違っています: File 2 - \uFFFD.txt") << 4;
    QTest::addRow("libarchive: no end record")
        << "libarchive/zip_extra_padding.zip" << false << QList<P>{P::IndexDefect}
        << index.arg(QStringLiteral("zip_extra_padding.zip"), QStringLiteral("終わりの記録がありません"))
        << 1;
    QTest::addRow("libarchive: damaged data") << "libarchive/zip.zip" << false << QList<P>{P::CorruptData}
                                              << QStringLiteral("書庫が壊れています: zip.zip (file2)") << 1;
    QTest::addRow("libarchive: more data than declared")
        << "libarchive/zip_size_exceeds_declared_stored.zip" << false << QList<P>{P::CorruptData}
        << QStringLiteral("書庫が壊れています: zip_size_exceeds_declared_stored.zip (first)") << 1;
    // Its first header names method 48; what follows is no header at all.
    QTest::addRow("libarchive: method 48")
        << "libarchive/zip_malformed1.zip" << false << QList<P>{P::UnsupportedMethod, P::Truncated}
        << QStringLiteral("この圧縮方式には対応していません: 48 (0000)") << -1;
    QTest::addRow("libarchive: an entry without a name")
        << "libarchive/zip_ppmd8_crash_1.zipx" << false << QList<P>{P::SpecialFile, P::Truncated}
        << QStringLiteral("特殊なファイルは展開しません: （名前のないファイル）") << -1;
    for (const char* good :
         {"zip_sfx.exe", "zip_zip64a.zip", "zip_zip64b.zip", "zip_mac_metadata.zip", "zip_padded1.zip",
          "zip_length_at_end.zip", "zip_with_invalid_traditional_eocd.zip"})
      QTest::addRow("libarchive: %s, whole", good)
          << QStringLiteral("libarchive/") + QLatin1String(good) << true << QList<P>{} << QString() << -1;
  }
  void zipVerdicts() {
    QFETCH(QString, archive);
    QFETCH(bool, whole);
    QFETCH(QList<EntryProblem>, problems);
    QFETCH(QString, message);
    QFETCH(int, files);
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    fs::path path = DataDir() / archive.toStdString();
    if (!archive.contains(QLatin1Char('/'))) {
      path = root / (archive.toStdString() + ".zip");
      WriteAll(path, Variant(archive.toStdString()));
    }
    const korimax::ArchiveTestResult t = korimax::TestArchive(path);
    QVERIFY(t.opened);
    QCOMPARE(t.whole, whole);
    QList<EntryProblem> got;
    for (const auto& p : t.problems) got << p.problem;
    QCOMPARE(got, problems);
    QCOMPARE(t.message, message);

    const ExtractResult r = Unpack(path, root / "out");
    QCOMPARE(r.ok, problems.isEmpty());
    if (files >= 0) QCOMPARE(r.filesWritten, files);
    if (problems.isEmpty()) QVERIFY(r.message.isEmpty());
    if (!problems.isEmpty() && files >= 0) QVERIFY2(r.message.startsWith(message), qPrintable(r.message));
    // Only a defect of the index or a header, with every entry read unpacked.
    const bool defectOnly = !problems.isEmpty() && (problems.front() == EntryProblem::IndexDefect ||
                                                    problems.front() == EntryProblem::HeadersDisagree);
    QCOMPARE(r.defective, defectOnly);
    if (defectOnly)
      QCOMPARE(korimax::DescribeFailedUnpack(r),
               message + QStringLiteral(" 読めた %1 個のファイルは解凍しました。").arg(r.filesWritten));
  }

  // 65,535 entries and more: the count is read from the ZIP64 end record
  // (it chooses one reader with writers for such a ZIP), and the index
  // check agrees with what was read.
  void zip64ManyEntries() {
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    const int count = 70000;
    WriteAll(root / "many.zip", Zip64Of(count));
    const int fd = ::open((root / "many.zip").c_str(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const auto size = static_cast<std::int64_t>(fs::file_size(root / "many.zip"));
    const std::int64_t counted = korimax::extraction::ZipEntryCount(fd, size);
    const auto index = korimax::extraction::ReadZipIndex(fd, size);
    ::close(fd);
    QCOMPARE(counted, std::int64_t{count});
    QVERIFY(index);
    QCOMPARE(index->directoryEntries, std::int64_t{count});
    QVERIFY(!index->disagreeing);
    const korimax::ArchiveTestResult t = korimax::TestArchive(root / "many.zip");
    QVERIFY2(t.ok(), qPrintable(t.message));
    QCOMPARE(t.entries, count);
    const ExtractResult r = Unpack(root / "many.zip", root / "out");
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.filesWritten, count);
    QCOMPARE(ReadAll(root / "out" / "f69999"), std::string("x"));
  }

  // A name with control characters shows them escaped; a level-0 folder
  // entry without a name (the archive's root) is no refusal.
  void namesInMessages() {
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    ExtractOptions capped;
    capped.maxTotalBytes = 1;
    const ExtractResult r = Unpack(DataDir() / "lhasa" / "regression_badterm.lzh", root / "term", capped);
    QVERIFY(r.limitReached);
    QVERIFY2(r.message.contains(QStringLiteral("\\x1B")), qPrintable(r.message));
    for (const QChar c : r.message) QVERIFY2(c.unicode() >= 0x20, qPrintable(r.message));

    WriteAll(root / "rootfolder.lzh", RootFolderLzh());
    const korimax::ArchiveTestResult t = korimax::TestArchive(root / "rootfolder.lzh");
    QVERIFY2(t.ok(), qPrintable(t.message));
    QCOMPARE(t.entries, 2);
    const ExtractResult x = Unpack(root / "rootfolder.lzh", root / "out");
    QVERIFY2(x.ok, qPrintable(x.message));
    QCOMPARE(ReadAll(root / "out" / "a.txt"), std::string("hi\n"));
  }
};

QTEST_GUILESS_MAIN(tst_ArchiveVerdicts)
#include "tst_ArchiveVerdicts.moc"
