// Several readers, or one reader with writers, end exactly as one reader
// does on every archive of the fixtures, whole or damaged, and on cut and
// corrupted copies of some, round after round, with and without a progress
// callback: the same files, the same result and message.
#include "platform/archive/Archive.h"
#include "tests/support/TestData.h"

#include <QtTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using korimax::ExtractArchive;
using korimax::ExtractOptions;
using korimax::ExtractResult;

namespace {

fs::path DataDir() { return korimax::test::TestDataPath() / "archive"; }

// An unopenable file gives an empty string, not an error, so a caller can't tell it from an empty
// file.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, and the data
// is on file before a caller opens the path.
void WriteAll(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
}

// Names are relative to root, so trees unpacked into different folders compare equal. A root that
// was never created gives an empty map.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  if (!fs::exists(fs::symlink_status(root))) return tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(root).string();
    // The link test has to come first: is_directory() follows links, so a link to a folder would
    // otherwise be recorded as a folder. The link's target is not recorded.
    tree[name] = it->is_symlink() ? "<link>" : it->is_directory() ? "<dir>" : ReadAll(it->path());
  }
  return tree;
}

struct Outcome {
  std::map<std::string, std::string> tree;
  ExtractResult result;
};

// Unpacks into an emptied destination, so files left by an earlier round can't stand in for ones
// this run failed to write.
Outcome Run(const fs::path& archive, const fs::path& destination, int workers, int writers, bool progress) {
  fs::remove_all(destination);
  ExtractOptions options;
  options.workers = workers;
  options.writers = writers;
  options.reserveBytes = 0;
  // 256 << 20 is 268,435,456 bytes, the same cap for each run compared.
  options.maxTotalBytes = 256 << 20;
  // Starts below zero so that a first report of 0 bytes does not count as a step back; equal
  // reports in a row are accepted too.
  std::int64_t last = -1;
  bool backwards = false;
  if (progress)
    options.progress = [&](std::int64_t done, std::int64_t, const QString&) {
      if (done < last) backwards = true;
      last = done;
      return true;
    };
  Outcome o{{}, ExtractArchive(archive, destination, options)};
  o.tree = Tree(destination);
  // Carried in the message so that Differs reports it: the one-reader run it is compared with has
  // no callback and never gets this suffix.
  if (backwards) o.result.message += QStringLiteral(" [progress went back]");
  return o;
}

// Lists the fields that differ, with got before want where values are shown; an empty string means
// the outcomes agree.
QString Differs(const Outcome& got, const Outcome& want) {
  QStringList d;
  if (got.tree != want.tree) d << QStringLiteral("files");
  if (got.result.ok != want.result.ok) d << QStringLiteral("ok");
  if (got.result.filesWritten != want.result.filesWritten)
    d << QStringLiteral("filesWritten %1 / %2").arg(got.result.filesWritten).arg(want.result.filesWritten);
  if (got.result.skipped != want.result.skipped) d << QStringLiteral("skipped");
  if (got.result.message != want.result.message)
    d << QStringLiteral("message \"%1\" / \"%2\"").arg(got.result.message, want.result.message);
  if (got.result.limitReached != want.result.limitReached) d << QStringLiteral("limitReached");
  return d.join(QStringLiteral(", "));
}

}  // namespace

class tst_ArchiveParallel : public QObject {
  Q_OBJECT

 private slots:
  void sameAsOneReader_data() {
    QTest::addColumn<QString>("archive");  // below the fixtures, with ":cut N" or ":flip N" (per mille)
    // rfind with position 0 matches only at the start, so it is names beginning with "bomb" that
    // are left out, not those merely containing it.
    for (const char* folder : {"hostile", "lzh", "zip", "lhasa", "libarchive"})
      for (const auto& e : fs::directory_iterator(DataDir() / folder))
        if (e.path().filename() != "README" && e.path().filename().string().rfind("bomb", 0) != 0)
          QTest::addRow("%s", (std::string(folder) + "/" + e.path().filename().string()).c_str())
              << QString::fromStdString(std::string(folder) + "/" + e.path().filename().string());
    // Seven archives, two kinds of damage and five places give 70 more rows, named like
    // "zip/sjis.zip:cut 150".
    for (const char* base :
         {"lzh/lh5_h1.lzh", "lzh/lh7_h2.lzh", "zip/sjis.zip", "lhasa/lharc113_lh1.lzh",
          "lhasa/pmarc124_pm1.pma", "libarchive/zip_length_at_end.zip", "hostile/uncreatable.zip"})
      for (const char* how : {"cut", "flip"})
        for (const int at : {150, 400, 550, 700, 900}) {
          const QString name =
              QStringLiteral("%1:%2 %3").arg(QLatin1String(base), QLatin1String(how)).arg(at);
          QTest::addRow("%s", qPrintable(name)) << name;
        }
  }
  void sameAsOneReader() {
    QFETCH(QString, archive);
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    fs::path path = DataDir() / archive.section(QLatin1Char(':'), 0, 0).toStdString();
    if (archive.contains(QLatin1Char(':'))) {
      std::string bytes = ReadAll(path);
      const QString how = archive.section(QLatin1Char(':'), 1);
      // For "cut 150", section 1 after the blank is "150", so a 2,000-byte archive is damaged at
      // byte 300. Multiplying before dividing keeps the precision, and per mille values below 1000
      // keep the index inside a non-empty file.
      const size_t at = bytes.size() * how.section(QLatin1Char(' '), 1).toULong() / 1000;
      // A cut keeps only the bytes before that place; a flip keeps the length and changes one
      // byte, since XOR with a non-zero value always alters it.
      if (how.startsWith(QLatin1String("cut")))
        bytes.resize(at);
      else
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
      // The damaged copy is written once and read by each run below, so a message that quotes the
      // archive's name is the same in all of them.
      path = root / ("damaged" + path.extension().string());
      WriteAll(path, bytes);
    }
    // The reference for all rounds: one reader, no writers, no progress callback.
    const Outcome one = Run(path, root / "one", 1, 0, false);
    // Enough rounds for a race between readers to show on some of them.
    const int rounds = qEnvironmentVariableIsSet("KORIMAX_TEST_ROUNDS")
                           ? qEnvironmentVariableIntValue("KORIMAX_TEST_ROUNDS")
                           : 200;
    // Unset, the variable leaves 200 rounds; a value that isn't a number reads as 0, and then only
    // the reference run takes place.
    for (int round = 0; round < rounds; ++round) {
      const bool progress = round % 2 == 1;
      const Outcome four = Run(path, root / "four", 4, 0, progress);
      QString d = Differs(four, one);
      QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("four readers, round %1: ").arg(round) + d));
      // One reader with three writers runs on every twentieth round only, ten times in the default
      // 200.
      if (round % 20 == 0) {
        const Outcome writers = Run(path, root / "writers", 1, 3, progress);
        d = Differs(writers, one);
        QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("three writers, round %1: ").arg(round) + d));
      }
    }
  }
};

QTEST_GUILESS_MAIN(tst_ArchiveParallel)
#include "tst_ArchiveParallel.moc"
