// Archives of the DOS and early Windows era: LZH methods libarchive lacks
// (decoded by liblhasa) unpacked byte for byte as lhasa unpacks them, names
// stored from the root, methods neither library knows named in the
// message, and liblhasa's reader agreeing with libarchive's where both read.
// Fixtures: tests/data/archive/lhasa (lhasa's own test archives, see README).
#include "platform/archive/Archive.h"
#include "platform/archive/EntryReader.h"
#include "platform/archive/LibLhasa.h"
#include "tests/platform/archive/ArchiveTestFiles.h"
#include "tests/support/TestData.h"

#include <QtTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;
using korimax::ExtractArchive;
using korimax::ExtractOptions;
using korimax::ExtractResult;

namespace {

using namespace korimax::test::archive;

// Every file below root, by its name in lower case (lhasa lowers the
// all-capitals names of DOS archives; the extraction keeps them): contents,
// "<dir>" for folders.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  if (!fs::exists(root)) return tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    std::string name = it->path().lexically_relative(root).string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    tree[name] = it->is_directory() ? "<dir>" : ReadAll(it->path());
  }
  return tree;
}

std::string Describe(const std::map<std::string, std::string>& tree) {
  std::string out;
  for (const auto& [name, data] : tree) out += name + " (" + std::to_string(data.size()) + ") ";
  return out;
}

// What lhasa itself unpacks from the archive into folder.
bool LhasaExtracts(const fs::path& archive, const fs::path& folder, QString* error) {
  fs::create_directories(folder);
  QProcess lhasa;
  lhasa.setWorkingDirectory(QString::fromStdString(folder.string()));
  lhasa.start(QStringLiteral("lhasa"), {QStringLiteral("-xq"), QString::fromStdString(archive.string())});
  if (!lhasa.waitForFinished(60000) || lhasa.exitStatus() != QProcess::NormalExit) {
    *error = QStringLiteral("lhasa did not run: ") + lhasa.errorString();
    return false;
  }
  *error = QString::fromLocal8Bit(lhasa.readAllStandardError());
  return lhasa.exitCode() == 0;
}

// Recomputes a level-0 header's checksum after its bytes were changed.
void FixLevel0Checksum(std::string& archive) {
  const auto size = static_cast<unsigned char>(archive[0]);
  unsigned sum = 0;
  for (size_t i = 2; i < 2u + size; ++i) sum += static_cast<unsigned char>(archive[i]);
  archive[1] = static_cast<char>(sum & 0xFF);
}

}  // namespace

class tst_ArchiveLhasa : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(fs::is_directory(DataDir() / "lhasa"), DataDir().c_str());
    std::string error;
    const auto lib = korimax::OpenLibLhasa(korimax::kLibLhasaName, &error);
    QVERIFY2(lib, error.c_str());
#define KORIMAX_CHECK_FOUND(function) QVERIFY2(lib->function != nullptr, #function);
    KORIMAX_LIBLHASA_FUNCTIONS(KORIMAX_CHECK_FOUND)
#undef KORIMAX_CHECK_FOUND
    QVERIFY(!korimax::OpenLibLhasa("libm.so.6", &error));
    QVERIFY2(error.find("lha_") != std::string::npos, error.c_str());
  }

  // Whole archives of every method liblhasa decodes, and names stored from
  // the root: the same files as lhasa makes, byte for byte, and TestArchive
  // calls them whole.
  void sameAsLhasa_data() {
    QTest::addColumn<QString>("archive");
    for (const char* a :
         {"lharc113_lh1.lzh", "lharc113_sfx.com", "lhmelt_16536_h0_lh1.lzh", "lhmelt_16536_h2_lh1.lzh",
          "lha_amiga_122_lh4.lzh", "larc333_lz5.lzs", "generated_lzs.lzs", "unlha32_h2_lhx.lzh",
          "pmarc2_pm2.pma", "pmarc124_pm1.pma", "pmarc124_pm0.pma", "lengths_lh1-0.lzh", "lengths_lz5-0.lzs",
          "lengths_lh1-64k.lzh", "lhmelt_16536_h0_subdir.lzh", "lhmelt_16536_h1_subdir.lzh",
          "lhmelt_16536_h2_subdir.lzh", "regression_abspath.lzh", "tascal_lha_051h_abspath.lzh"})
      QTest::addRow("%s", a) << QString::fromLatin1(a);
  }
  void sameAsLhasa() {
    QFETCH(QString, archive);
    const fs::path path = DataDir() / "lhasa" / archive.toStdString();
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    QString error;
    QVERIFY2(LhasaExtracts(path, root / "lhasa", &error), qPrintable(error));
    const auto expected = Tree(root / "lhasa");
    QVERIFY(!expected.empty());

    const ExtractResult r = Unpack(path, root / "ours");
    QVERIFY2(r.ok, qPrintable(r.message));
    const auto got = Tree(root / "ours");
    QVERIFY2(got == expected, ("got: " + Describe(got) + "\nwant: " + Describe(expected)).c_str());
    const korimax::ArchiveTestResult t = korimax::TestArchive(path);
    QVERIFY2(t.ok(), qPrintable(t.message));
  }

  // liblhasa's entries pass through the same limits, cancel and checks:
  // the byte cap stops before the file is whole, a cancel removes the file
  // being written, a truncated or corrupted archive keeps nothing half made.
  void sameRulesForOldMethods_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::addRow("byte cap") << "cap"
                              << QStringLiteral("展開するデータが大きすぎるため展開を止めました: GPL-2");
    QTest::addRow("cancel") << "cancel" << QStringLiteral("展開を取り消しました: GPL-2");
    QTest::addRow("cut short") << "cut" << QStringLiteral("書庫が壊れています: lh1.lzh (GPL-2)");
    QTest::addRow("data changed") << "flip" << QStringLiteral("書庫が壊れています: lh1.lzh (GPL-2)");
  }
  void sameRulesForOldMethods() {
    QFETCH(QString, how);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    std::string bytes = ReadAll(DataDir() / "lhasa" / "lharc113_lh1.lzh");
    if (how == QLatin1String("cut")) bytes.resize(bytes.size() / 2);
    if (how == QLatin1String("flip"))
      bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5A);
    WriteAll(root / "lh1.lzh", bytes);
    ExtractOptions options;
    if (how == QLatin1String("cap")) options.maxTotalBytes = 10000;
    if (how == QLatin1String("cancel")) {  // at the entry's start, which one reader reports
      options.workers = 1;
      options.progress = [](std::int64_t, std::int64_t, const QString& name) {
        return name != QStringLiteral("GPL-2");
      };
    }
    const ExtractResult r = Unpack(root / "lh1.lzh", root / "out", options);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    QCOMPARE(r.filesWritten, 0);
    QCOMPARE(r.limitReached, how == QLatin1String("cap"));
    QCOMPARE(r.cancelled, how == QLatin1String("cancel"));
    QVERIFY(Tree(root / "out").empty());
    if (how == QLatin1String("cut") || how == QLatin1String("flip"))
      QVERIFY(!korimax::TestArchive(root / "lh1.lzh").whole);
  }

  // A method neither library decodes is named, with the entry, in the
  // message and in TestArchive; the entries beside it are still unpacked.
  // lhasa 0.3.1 lacks -lh2- and -lh3- (later versions have them); -lhz-
  // exists nowhere.
  void unsupportedMethodIsNamed_data() {
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("entry");
    QTest::addRow("-lh2-") << "unlha32_lh2.lzh"
                           << "-lh2-"
                           << "license.mit";
    QTest::addRow("-lh3-") << "unlha32_lh3.lzh"
                           << "-lh3-"
                           << "license.mit";
    QTest::addRow("-lhz-, made here") << ""
                                      << "-lhz-"
                                      << "gpl-2";
  }
  void unsupportedMethodIsNamed() {
    QFETCH(QString, archive);
    QFETCH(QString, method);
    QFETCH(QString, entry);
    if (korimax::extraction::LhasaDecodes(method.toStdString())) QSKIP("this liblhasa decodes it");
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    fs::path path = DataDir() / "lhasa" / archive.toStdString();
    if (archive.isEmpty()) {  // an lh1 archive with a method of no such name, and a stored file after it
      std::string bytes = ReadAll(DataDir() / "lhasa" / "lhmelt_16536_h0_lh1.lzh");
      QCOMPARE(bytes.substr(2, 5), std::string("-lh1-"));
      bytes[5] = 'z';
      FixLevel0Checksum(bytes);
      const std::string good = ReadAll(DataDir() / "lhasa" / "lengths_lh1-0.lzh");
      bytes = bytes.substr(0, bytes.size() - 1) + good;  // its end mark replaced by the other archive
      path = root / "lhz.lzh";
      WriteAll(path, bytes);
    }
    const QString expected = QStringLiteral("この圧縮方式には対応していません: %1 (%2)").arg(method, entry);
    const ExtractResult r = Unpack(path, root / "out");
    QVERIFY(!r.ok);
    QCOMPARE(r.message, expected);
    QCOMPARE(r.skipped, QStringList{entry});
    QCOMPARE(r.filesWritten, archive.isEmpty() ? 1 : 0);
    QVERIFY(!fs::exists(root / "out" / entry.toStdString()));
    const korimax::ArchiveTestResult t = korimax::TestArchive(path);
    QVERIFY(t.opened);
    QVERIFY(!t.whole);
    QCOMPARE(t.problems.size(), size_t{1});
    QCOMPARE(t.problems[0].problem, korimax::EntryProblem::UnsupportedMethod);
    QCOMPARE(t.message, expected);
  }
};

QTEST_GUILESS_MAIN(tst_ArchiveLhasa)
#include "tst_ArchiveLhasa.moc"
