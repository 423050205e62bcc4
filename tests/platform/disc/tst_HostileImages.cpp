// Images whose directory records lie: many records pointing at one folder
// (fan-out), a folder pointing at an ancestor (a loop), files running past
// the image's end, many files sharing or overlapping one file's data, folders
// nested past any CD's depth. A copy out of each stays bounded in entries and
// bytes and says why it is not whole; the survey the checker uses names the
// fault; a cancelled copy leaves nothing of its own.
#include "platform/disc/DiscFileSystem.h"
#include "platform/disc/DiscImage.h"
#include "platform/disc/ImageSurvey.h"
#include "tests/support/IsoWriter.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <fstream>
#include <set>

using namespace korimax;
using korimax::test::IsoWriter;
namespace fs = std::filesystem;

namespace {

using Record = IsoWriter::Record;

std::string Name(const char* prefix, int i) { return prefix + std::to_string(1000 + i).substr(1); }

QByteArray Pattern(int bytes, int seed) {
  QByteArray data(bytes, '\0');
  for (int i = 0; i < bytes; ++i) data[i] = char((i * 31 + seed * 7) >> 2);
  return data;
}

// `fan` records per level all pointing at the next level's one directory,
// `levels` deep, a file at the bottom.
QByteArray FanOut(int fan, int levels) {
  IsoWriter iso;
  Record below = iso.File("BOTTOM.TXT", "bottom");
  std::vector<Record> records{below};
  for (int level = levels; level >= 1; --level) {
    const Record dir = iso.Directory(records);
    records.clear();
    for (int i = 0; i < fan; ++i) records.push_back({Name("D", i), true, dir.sector, dir.bytes});
  }
  return iso.Image(iso.Directory(records));
}

// ROOT/A/B with B's records pointing back at A and at the root.
QByteArray Loop() {
  IsoWriter iso;
  const std::uint32_t a = iso.Allocate(1), b = iso.Allocate(1);
  const Record root = iso.Directory({{"A", true, a, 2048}, iso.File("TOP.TXT", "top")});
  iso.WriteDirectory(a, 2048, {{"B", true, b, 2048}, iso.File("IN_A.TXT", "a")}, root.sector, root.bytes);
  iso.WriteDirectory(b, 2048, {{"UP", true, a, 2048}, {"ROOT", true, root.sector, root.bytes}}, a, 2048);
  return iso.Image(root);
}

// A good file, and files whose data runs past the image's end.
QByteArray PastTheEnd() {
  IsoWriter iso;
  const Record good = iso.File("GOOD.TXT", "good");
  const std::uint32_t last = iso.Allocate(2);
  const Record root = iso.Directory({good,
                                     {"HUGE.LZH", false, 20, 0xFFFFFFFFu},
                                     {"TAIL.LZH", false, last + 1, 3 * 2048},
                                     {"AWAY.LZH", false, 0x7FFFFFF0u, 100}});
  return iso.Image(root);
}

// 200 files with one 64 KiB extent.
QByteArray SharedData() {
  IsoWriter iso;
  const Record data = iso.File("DATA.BIN", Pattern(64 << 10, 1));
  std::vector<Record> records;
  for (int i = 0; i < 200; ++i) records.push_back({Name("F", i) + ".BIN", false, data.sector, data.bytes});
  return iso.Image(iso.Directory(records));
}

// 200 files each from its own sector to the image's end: every one fits,
// all together are 100 times the image.
QByteArray Overlapping() {
  IsoWriter iso;
  const std::uint32_t first = iso.Allocate(200);
  iso.Allocate(200);
  std::vector<Record> records;
  for (int i = 0; i < 200; ++i)
    records.push_back({Name("O", i) + ".BIN", false, first + i, (400 - std::uint32_t(i)) * 2048});
  return iso.Image(iso.Directory(records));
}

// Folders nested 40 deep, each its own directory.
QByteArray Deep() {
  IsoWriter iso;
  std::vector<Record> records{iso.File("DEEP.TXT", "deep")};
  for (int level = 40; level >= 1; --level) {
    const Record dir = iso.Directory(records);
    records = {{Name("L", level), true, dir.sector, dir.bytes}};
  }
  return iso.Image(iso.Directory(records));
}

// 100,500 empty files in 50 folders.
QByteArray Crowded() {
  IsoWriter iso;
  std::vector<Record> folders;
  for (int f = 0; f < 50; ++f) {
    std::vector<Record> files;
    for (int i = 0; i < 2010; ++i) files.push_back({"F" + std::to_string(i) + ".TXT", false, 0, 0});
    const Record dir = iso.Directory(files);
    folders.push_back({Name("C", f), true, dir.sector, dir.bytes});
  }
  return iso.Image(iso.Directory(folders));
}

// A tree with nothing wrong in it.
QByteArray Sound() {
  IsoWriter iso;
  const Record inner = iso.Directory({iso.File("A.BIN", Pattern(5000, 2)), iso.File("EMPTY.TXT", "")});
  return iso.Image(
      iso.Directory({{"SUB", true, inner.sector, inner.bytes}, iso.File("B.BIN", Pattern(3000, 3))}));
}

struct Tree {
  int folders = 0;
  int files = 0;
  std::uint64_t bytes = 0;  // of distinct files (links counted once)
};

Tree Walk(const fs::path& folder) {
  Tree tree;
  std::error_code ec;
  std::set<std::pair<dev_t, ino_t>> seen;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) ++tree.folders;
    if (!S_ISREG(st.st_mode)) continue;
    ++tree.files;
    if (seen.insert({st.st_dev, st.st_ino}).second) tree.bytes += std::uint64_t(st.st_size);
  }
  return tree;
}

}  // namespace

class tst_HostileImages : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    scratch_ = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch_->isValid());
    root_ = fs::path(scratch_->path().toStdString());
  }

  void copiesAreBounded_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("made");        // the copy of the root is there
    QTest::addColumn<int>("maxFolders");   // at most this many folders in the copy
    QTest::addColumn<int>("maxFiles");     // and files
    QTest::addColumn<qint64>("maxBytes");  // bytes on disk; -1: the image's size
    QTest::addColumn<QString>("problem");  // what the copy says
    QTest::addColumn<QString>("defect");   // what the survey says
    QTest::addColumn<int>("defects");      // lines of the survey

    // Without the bounds: 100^6 folders. With them: one per level.
    QTest::newRow("fan-out, 100 records a level, 6 levels")
        << FanOut(100, 6) << true << 6 << 1 << qint64(6) << "同じ場所"
        << "同じ場所" << 10 + 1;
    QTest::newRow("a folder pointing at its ancestors") << Loop() << true << 2 << 2 << qint64(4) << "ループ"
                                                        << "ループ" << 2;
    QTest::newRow("files past the image's end")
        << PastTheEnd() << true << 0 << 1 << qint64(4) << "終わりを越え"
        << "終わりを越え" << 3;
    QTest::newRow("200 files sharing one extent: the data written once")
        << SharedData() << true << 0 << 200 << qint64(64 << 10) << "データを共有"
        << "データを共有" << 10 + 1;
    QTest::newRow("200 overlapping files: the copy stops at the image's size")
        << Overlapping() << false << 0 << 200 << qint64(-1) << "大きさを超え"
        << "データを共有" << 10 + 1;
    QTest::newRow("folders 40 deep") << Deep() << false << 33 << 0 << qint64(0) << "深すぎ"
                                     << "深すぎ" << 1;
    QTest::newRow("100,500 entries") << Crowded() << false << 50 << DiscImage::kMaxCopyEntries << qint64(0)
                                     << "多すぎ"
                                     << "多すぎ" << 1;
    QTest::newRow("a sound tree") << Sound() << true << 1 << 3 << qint64(8000) << ""
                                  << "" << 0;
  }
  void copiesAreBounded() {
    QFETCH(QByteArray, image);
    QFETCH(bool, made);
    QFETCH(int, maxFolders);
    QFETCH(int, maxFiles);
    QFETCH(qint64, maxBytes);
    QFETCH(QString, problem);
    QFETCH(QString, defect);
    QFETCH(int, defects);
    const fs::path iso = root_ / "hostile.iso";
    std::ofstream(iso, std::ios::binary).write(image.constData(), image.size());
    if (maxBytes < 0) maxBytes = image.size();

    QElapsedTimer clock;
    clock.start();
    const auto opened = DiscImage::Opened(iso, root_ / "cache");
    QVERIFY2(opened, qPrintable(opened ? QString() : opened.error().text));
    const DiscImage& disc = **opened;

    const auto survey = SurveyImage(disc);
    QStringList said;
    for (const ImageDefect& d : survey)
      said << QString::fromStdString(d.path) + QStringLiteral(": ") + d.reason;
    QCOMPARE(int(survey.size()), defects);
    if (!defect.isEmpty()) QVERIFY2(said.join('\n').contains(defect), qPrintable(said.join('\n')));

    ImageEntry root;
    root.folder = true;
    const ImageCopy copy = disc.CopyOut("", root, {});
    QCOMPARE(!copy.copy.empty(), made);
    QVERIFY2(copy.problem.contains(problem) && copy.problem.isEmpty() == problem.isEmpty(),
             qPrintable(copy.problem));
    QVERIFY(!copy.cancelled);

    // What is in the cache: the copy's own count and what the disk holds.
    const Tree tree = Walk(disc.CacheFolder());
    QVERIFY2(tree.folders <= maxFolders, qPrintable(QString::number(tree.folders)));
    QVERIFY2(tree.files <= maxFiles, qPrintable(QString::number(tree.files)));
    QVERIFY2(tree.bytes <= std::uint64_t(maxBytes), qPrintable(QString::number(tree.bytes)));
    QVERIFY(tree.bytes <= disc.Bytes());
    QCOMPARE(copy.bytes, tree.bytes);
    // Seconds: the bounds end the walk early (100,000 files take a while to make).
    const int limitMs = problem.contains(QStringLiteral("多すぎ")) ? 20000 : 2000;
    QVERIFY2(clock.elapsed() < limitMs, qPrintable(QString::number(clock.elapsed())));
    qInfo("%lld ms", qint64(clock.elapsed()));

    // A second copy of the same tree adds nothing.
    const ImageCopy again = disc.CopyOut("", root, {});
    QCOMPARE(again.bytes, std::uint64_t(0));
    QCOMPARE(Walk(disc.CacheFolder()).bytes, tree.bytes);
  }

  // The survey and the copy meet the fan-out's folders as the window does:
  // through the file system, a folder of it handed on as a copy to make.
  void folderCopyThroughTheFileSystem() {
    const fs::path iso = root_ / "fan.iso";
    const QByteArray image = FanOut(20, 5);
    std::ofstream(iso, std::ios::binary).write(image.constData(), image.size());
    const auto disc = DiscImage::Open(iso, root_ / "cache");
    QVERIFY(disc);
    DiscFileSystem files({iso, QLatin1Char('Q'), root_ / "Desktop"}, disc);
    QVERIFY(!files.FolderCopyOf(QStringLiteral("Q:\\D000\\NONE")));
    const auto copy = files.FolderCopyOf(QStringLiteral("Q:\\d007"));
    QVERIFY(copy);
    QVERIFY(!fs::exists(copy->hostFolder));  // nothing is copied before it is made
    std::vector<std::int64_t> reports;
    const FolderCopy::Outcome outcome = copy->make([&](std::int64_t done, std::int64_t total) {
      reports.push_back(done);
      return done <= total;
    });
    QVERIFY(outcome.made);
    QVERIFY(outcome.problem.contains(QStringLiteral("同じ場所")));
    QCOMPARE(Walk(copy->hostFolder).folders, 4);
    QVERIFY(fs::is_regular_file(copy->hostFolder / "D000" / "D000" / "D000" / "D000" / "BOTTOM.TXT"));
    QVERIFY(!reports.empty());
  }

  // A cancel part of the way removes what that copy made, and the next copy
  // may make all of it.
  void cancelRemovesThePartCopied() {
    IsoWriter writer;
    std::vector<Record> files;
    for (int i = 0; i < 40; ++i) files.push_back(writer.File(Name("P", i) + ".BIN", Pattern(200 << 10, i)));
    const Record dir = writer.Directory(files);
    const QByteArray image = writer.Image(
        writer.Directory({{"PICS", true, dir.sector, dir.bytes}, writer.File("KEEP.TXT", "keep")}));
    const fs::path iso = root_ / "many.iso";
    std::ofstream(iso, std::ios::binary).write(image.constData(), image.size());
    const auto disc = DiscImage::Open(iso, root_ / "cache");
    QVERIFY(disc);
    const auto keep = disc->List("")->front();
    QCOMPARE(keep.raw, std::string("KEEP.TXT"));
    QVERIFY(!disc->CopyOut("KEEP.TXT", keep).empty());  // made before: not this copy's
    const ImageEntry pics = disc->List("")->back();

    const ImageCopy cancelled =
        disc->CopyOut("PICS", pics, [](std::int64_t done, std::int64_t) { return done < (3 << 20); });
    QVERIFY(cancelled.cancelled);
    QVERIFY(cancelled.copy.empty());
    QVERIFY(cancelled.files > 5);  // it had gone some way
    QVERIFY(!fs::exists(disc->CacheFolder() / "PICS"));
    QVERIFY(fs::is_regular_file(disc->CacheFolder() / "KEEP.TXT"));
    QCOMPARE(Walk(disc->CacheFolder()).files, 1);

    const ImageCopy whole = disc->CopyOut("PICS", pics, {});
    QVERIFY2(whole.problem.isEmpty(), qPrintable(whole.problem));
    QCOMPARE(whole.files, 40);
    QCOMPARE(Walk(disc->CacheFolder() / "PICS").bytes, std::uint64_t(40 * (200 << 10)));
  }

  // One file asked for alone: one past the end is not copied and says why.
  void singleFilePastTheEnd() {
    const fs::path iso = root_ / "end.iso";
    const QByteArray image = PastTheEnd();
    std::ofstream(iso, std::ios::binary).write(image.constData(), image.size());
    const auto disc = DiscImage::Open(iso, root_ / "cache");
    QVERIFY(disc);
    for (const ImageEntry& e : *disc->List("")) {
      const ImageCopy copy = disc->CopyOut(e.raw, e, {});
      QCOMPARE(copy.copy.empty(), e.raw != "GOOD.TXT");
      QCOMPARE(copy.problem.contains(QStringLiteral("終わりを越え")), e.raw != "GOOD.TXT");
    }
    QCOMPARE(Walk(disc->CacheFolder()).bytes, std::uint64_t(4));
  }

 private:
  std::unique_ptr<QTemporaryDir> scratch_;
  fs::path root_;
};

QTEST_GUILESS_MAIN(tst_HostileImages)
#include "tst_HostileImages.moc"
