// CD images as the disc drive: images made with genisoimage from one fixture
// tree (Rock Ridge and Joliet names, Joliet only, Rock Ridge only, plain
// upper-case names, raw 2352-byte sectors with a cue sheet and without)
// answer every lookup as the folder backend answers for the tree itself;
// nothing can be written; files handed on are copied out once, privately.
#include "platform/disc/DiscFileSystem.h"
#include "platform/disc/DiscImage.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>

using namespace korimax;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const char kSjisName[] = "\x83\x65\x83\x58\x83\x67.txt";  // テスト.txt in code page 932
// 70 characters: Joliet keeps 64 of them, Rock Ridge all.
const std::string kLongName = "Long Name " + std::string(56, 'x') + ".txt";

// The image's 2048-byte sectors as raw Mode 1 sectors of 2352 bytes (sync,
// header, data, an EDC/ECC area left zero), as a .bin with its .cue.
void WriteRawImage(const fs::path& iso, const fs::path& bin, const fs::path& cue) {
  const std::string data = ReadAll(iso);
  std::ofstream out(bin, std::ios::binary);
  auto bcd = [](int v) { return char(((v / 10) << 4) | (v % 10)); };
  for (std::size_t i = 0; i * 2048 < data.size(); ++i) {
    const int frame = int(i) + 150;
    std::string sector(2352, '\0');
    std::fill(sector.begin() + 1, sector.begin() + 11, '\xFF');
    sector[12] = bcd(frame / 75 / 60);
    sector[13] = bcd(frame / 75 % 60);
    sector[14] = bcd(frame % 75);
    sector[15] = 1;
    sector.replace(16, 2048, data, i * 2048, 2048);
    out.write(sector.data(), std::streamsize(sector.size()));
  }
  std::ofstream(cue) << "FILE \"" << bin.filename().string()
                     << "\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
}

struct Query {
  enum Kind { Read, Length, Dir, ChangeFolder } kind;
  QString path;
  int attributes = kDirNormal;
  bool plainToo = true;  // an 8.3 upper-case image can hold the names asked for
};

QString Describe(const Query& q) {
  static const char* kinds[] = {"ReadFile", "FileLength", "Dir", "ChangeFolder"};
  return QStringLiteral("%1(%2, %3)").arg(QLatin1String(kinds[q.kind]), q.path).arg(q.attributes);
}

// What a file system answers to a query, as text.
QString Answer(DiscFileSystem& files, const Query& q) {
  switch (q.kind) {
    case Query::Read: {
      const auto bytes = files.ReadFile(q.path, kMaxPictureFileBytes);
      return bytes ? QString::fromLatin1(bytes->toHex()) : QStringLiteral("<none>");
    }
    case Query::Length:
      return QString::number(files.FileLength(q.path));
    case Query::Dir:
      return files.Dir(q.path, q.attributes);
    case Query::ChangeFolder: {
      const bool ok = files.ChangeFolder(q.path);
      const QString answer = ok ? files.Dir(QStringLiteral("*"), kDirFolders) : QStringLiteral("<refused>");
      files.ChangeFolder(QStringLiteral("Q:\\"));
      return answer;
    }
  }
  return QString();
}

}  // namespace

class tst_DiscImage : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase() {
    std::error_code ec;
    fs::remove_all(root_, ec);  // Qt cannot remove the Shift-JIS names
  }
  void sameAnswersAsTheFolder_data();
  void sameAnswersAsTheFolder();
  void namesOfEachKind_data();
  void namesOfEachKind();
  void readOnly();
  void copiesOut();
  void cacheIsBounded();
  void cacheRefusesLinksAndStaleCopies();
  void notAnImage();
  void damagedImage();

 private:
  fs::path Image(const QString& kind) const { return images_.at(kind); }
  DiscFileSystem FilesOn(const fs::path& image, const fs::path& cache = {}) const {
    auto opened = DiscImage::Open(image, cache.empty() ? root_ / "cache" : cache);
    if (!opened) qFatal("cannot open %s", image.c_str());
    return DiscFileSystem({image, QLatin1Char('Q'), root_ / "Desktop"}, opened);
  }

  std::unique_ptr<QTemporaryDir> scratch_;
  fs::path root_, tree_;
  std::map<QString, fs::path> images_;
  std::string big_;
};

void tst_DiscImage::initTestCase() {
  scratch_ = std::make_unique<QTemporaryDir>();
  QVERIFY(scratch_->isValid());
  root_ = fs::path(scratch_->path().toStdString());
  tree_ = root_ / "tree";
  for (unsigned i = 0; i < 300000; ++i) big_.push_back(char((i * 7919u) >> 3));  // several reads, odd length
  Write(tree_ / "MENU" / "TOP.BMP", "top");
  Write(tree_ / "MENU" / "ORGBG.BMP", "bg");
  Write(tree_ / "README.TXT", "read\r\nme\n");
  Write(tree_ / "SETUP" / "SETUP.EXE", "MZ");
  Write(tree_ / "SUB" / "DEEP" / "FILE.DAT", "deep");
  Write(tree_ / "BIG" / "BIG.LZH", big_);
  Write(tree_ / "EMPTY.TXT", "");
  Write(tree_ / "NOEXT", "n");
  fs::create_directories(tree_ / "ICON");
  Write(tree_ / "Mixed" / kLongName, "long");
  Write(tree_ / "Mixed" / "case" / "a.txt", "lower");
  Write(tree_ / "Mixed" / "case" / "A.TXT", "upper");
  Write(tree_ / "Mixed" / "HID" / ".secret.txt", "s");
  Write(tree_ / "Mixed" / "SJIS" / kSjisName, "sjis");

  struct Kind {
    QString name;
    QStringList options;
  };
  const QList<Kind> kinds = {
      {QStringLiteral("rock-joliet"), {"-J", "-r", "-input-charset", "cp932"}},
      {QStringLiteral("joliet"), {"-J", "-input-charset", "cp932"}},
      {QStringLiteral("rock"), {"-r"}},
      {QStringLiteral("plain"), {"-input-charset", "cp932"}},
  };
  for (const Kind& kind : kinds) {
    const fs::path image = root_ / (kind.name.toStdString() + ".iso");
    QProcess mk;
    mk.start(QStringLiteral("genisoimage"), QStringList{"-quiet"} + kind.options +
                                                QStringList{"-o", QString::fromStdString(image.string()),
                                                            QString::fromStdString(tree_.string())});
    QVERIFY2(mk.waitForFinished(60000) && mk.exitCode() == 0, qPrintable(mk.readAllStandardError()));
    images_[kind.name] = image;
  }
  WriteRawImage(Image("rock-joliet"), root_ / "raw.bin", root_ / "raw.cue");
  images_["bin-cue"] = root_ / "raw.cue";
  images_["raw-bin"] = root_ / "raw.bin";
}

void tst_DiscImage::sameAnswersAsTheFolder_data() {
  QTest::addColumn<QString>("kind");
  for (const char* kind : {"rock-joliet", "joliet", "rock", "plain", "bin-cue", "raw-bin"})
    QTest::newRow(kind) << QString::fromLatin1(kind);
}

void tst_DiscImage::sameAnswersAsTheFolder() {
  QFETCH(QString, kind);
  const bool plain = kind == QStringLiteral("plain");
  const QList<Query> queries = {
      {Query::Read, u"Q:\\MENU\\TOP.BMP"_qs},
      {Query::Read, u"q:\\menu\\top.bmp"_qs},
      {Query::Read, u"Q:\\SUB\\..\\..\\README.TXT"_qs},
      {Query::Read, u"Q:\\.\\SUB\\\\DEEP\\file.dat"_qs},
      {Query::Read, u"Q:\\BIG\\BIG.LZH"_qs},
      {Query::Read, u"Q:\\EMPTY.TXT"_qs},
      {Query::Read, u"Q:\\NOEXT"_qs},
      {Query::Read, u"Q:\\MENU"_qs},
      {Query::Read, u"Q:\\MENU\\NOPE.BMP"_qs},
      {Query::Read, u"Q:\\NOPE\\TOP.BMP"_qs},
      {Query::Read, u"Q:\\MENU\\TOP.BMP\\X"_qs},
      {Query::Read, u"Q:\\MENU/TOP.BMP"_qs},
      {Query::Read, u"Q:\\MENU\\TOP.BMP;1"_qs},
      {Query::Read, u"Q:\\"_qs},
      {Query::Read, u"Q:\\Mixed\\case\\a.txt"_qs, kDirNormal, false},
      {Query::Read, u"Q:\\Mixed\\case\\A.TXT"_qs, kDirNormal, false},
      {Query::Read, u"Q:\\Mixed\\case\\A.txt"_qs, kDirNormal, false},
      {Query::Read, u"Q:\\Mixed\\HID\\.secret.txt"_qs, kDirNormal, false},
      {Query::Read, u"Q:\\MIXED\\sjis\\テスト.TXT"_qs, kDirNormal, false},
      {Query::Length, u"Q:\\BIG\\big.lzh"_qs},
      {Query::Length, u"Q:\\EMPTY.TXT"_qs},
      {Query::Length, u"Q:\\ICON"_qs},
      {Query::Length, u"Q:\\nope.txt"_qs},
      {Query::Length, u"Q:\\Mixed\\SJIS\\テスト.txt"_qs, kDirNormal, false},
      {Query::Dir, u"Q:\\menu\\top.bmp"_qs},
      {Query::Dir, u"Q:\\MENU\\*.BMP"_qs},
      {Query::Dir, u"Q:\\MENU\\?OP.*"_qs},
      {Query::Dir, u"Q:\\MENU\\"_qs},
      {Query::Dir, u"Q:\\MENU\\"_qs, kDirFolders},
      {Query::Dir, u"Q:\\"_qs, kDirFolders},
      {Query::Dir, u"Q:\\*"_qs},
      {Query::Dir, u"Q:\\icon"_qs},
      {Query::Dir, u"Q:\\icon"_qs, kDirFolders},
      {Query::Dir, u"Q:\\ICON\\*.*"_qs, kDirFolders},
      {Query::Dir, u"Q:\\SUB\\*"_qs},
      {Query::Dir, u"Q:\\SUB\\*"_qs, kDirFolders},
      {Query::Dir, u"Q:\\NOPE\\*"_qs, kDirFolders},
      {Query::Dir, u"Q:\\MENU\\TOP.BMP\\*"_qs, kDirFolders},
      {Query::Dir, u"Q:\\MENU\\*/*"_qs},
      {Query::Dir, u"Q:\\Mixed\\case\\a.txt"_qs, kDirNormal, false},
      {Query::Dir, u"Q:\\Mixed\\case\\A.txt"_qs, kDirNormal, false},
      {Query::Dir, u"Q:\\Mixed\\HID\\*"_qs, kDirFolders, false},
      {Query::Dir, u"Q:\\Mixed\\SJIS\\*.txt"_qs, kDirNormal, false},
      {Query::Dir, u"Q:\\Mixed\\*"_qs, kDirFolders, false},
      {Query::ChangeFolder, u"q:\\sub\\deep"_qs},
      {Query::ChangeFolder, u"Q:\\SUB\\DEEP\\FILE.DAT"_qs},
      {Query::ChangeFolder, u"Q:\\NOPE"_qs},
      {Query::ChangeFolder, u"Q:\\SUB/.."_qs},
  };
  DiscFileSystem folder({tree_, QLatin1Char('Q'), root_ / "Desktop"});
  DiscFileSystem image = FilesOn(Image(kind));
  int asked = 0;
  for (const Query& q : queries) {
    if (plain && !q.plainToo) continue;
    const QString want = Answer(folder, q);
    const QString got = Answer(image, q);
    // Plain names are stored in upper case.
    const bool same = plain ? want.compare(got, Qt::CaseInsensitive) == 0 : want == got;
    QVERIFY2(same, qPrintable(QStringLiteral("%1: folder %2, image %3").arg(Describe(q), want, got)));
    ++asked;
  }
  QVERIFY(asked >= 30);
  // The readers' length limit holds on the image as on the folder.
  for (const std::int64_t max : {std::int64_t(big_.size()) - 1, std::int64_t(big_.size())}) {
    QCOMPARE(image.ReadFile(u"Q:\\BIG\\BIG.LZH"_qs, max).has_value(), max >= std::int64_t(big_.size()));
    QCOMPARE(folder.ReadFile(u"Q:\\BIG\\BIG.LZH"_qs, max).has_value(), max >= std::int64_t(big_.size()));
  }
  // The parity rests on the folder's answers being the real ones.
  QCOMPARE(image.ReadFile(u"Q:\\big\\BIG.lzh"_qs, kMaxPictureFileBytes), QByteArray::fromStdString(big_));
}

void tst_DiscImage::namesOfEachKind_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("sjisFolder");  // what Dir finds in Mixed\SJIS
  QTest::addColumn<QString>("longName");    // Mixed\Long Name.txt as stored
  const QString full = QString::fromStdString(kLongName);
  QTest::newRow("Rock Ridge names win over Joliet ones") << "rock-joliet"
                                                         << "テスト.txt" << full;
  QTest::newRow("Joliet, UCS-2, 64 characters") << "joliet"
                                                << "テスト.txt" << full.left(64);
  QTest::newRow("Rock Ridge, Shift-JIS bytes") << "rock"
                                               << "テスト.txt" << full;
  QTest::newRow("plain, upper-case 8.3 without versions") << "plain"
                                                          << "_E_X_G.TXT"
                                                          << "LONG_NAM.TXT";
}

void tst_DiscImage::namesOfEachKind() {
  QFETCH(QString, kind);
  QFETCH(QString, sjisFolder);
  QFETCH(QString, longName);
  DiscFileSystem files = FilesOn(Image(kind));
  QCOMPARE(files.Dir(u"Q:\\MIXED\\SJIS\\*"_qs, kDirNormal), sjisFolder);
  QCOMPARE(files.Dir(u"Q:\\Mixed\\L*"_qs, kDirNormal), longName);
  QCOMPARE(files.ReadFile(u"Q:\\mixed\\sjis\\"_qs + sjisFolder, kMaxPictureFileBytes), QByteArray("sjis"));
  QCOMPARE(files.ReadFile(u"Q:\\Mixed\\"_qs + longName.toLower(), kMaxPictureFileBytes), QByteArray("long"));
  QCOMPARE(files.Dir(u"Q:\\NOEXT"_qs, kDirNormal).toUpper(), u"NOEXT"_qs);
}

void tst_DiscImage::readOnly() {
  DiscFileSystem files = FilesOn(Image("rock-joliet"));
  const QString desk =
      QStringLiteral("Z:") + QString::fromStdString((root_ / "Desktop").string()).replace('/', '\\');
  fs::create_directories(root_ / "Desktop");
  Write(root_ / "Desktop" / "mine.txt", "mine");
  QVERIFY(!files.MakeFolder(u"Q:\\NEW"_qs));
  QVERIFY(!files.MakeFolder(u"Q:\\SUB\\DEEP\\NEW"_qs));
  QVERIFY(!files.CopyFile(desk + u"\\mine.txt"_qs, u"Q:\\mine.txt"_qs));
  QVERIFY(!files.CopyFile(desk + u"\\mine.txt"_qs, u"Q:\\README.TXT"_qs));
  QCOMPARE(files.ReadFile(u"Q:\\README.TXT"_qs, kMaxPictureFileBytes), QByteArray("read\r\nme\n"));
  QVERIFY(files.HostPath(u"Q:\\NEW.TXT"_qs).empty());  // nowhere to write to
  QVERIFY(files.HostPath(u"Q:\\SUB"_qs, HostUse::Write).empty());
  QVERIFY(files.HostPath(u"Q:\\README.TXT"_qs, HostUse::Write).empty());
  QVERIFY(files.InPlacePath(u"Q:\\README.TXT"_qs).empty());
  // A message names an entry by the image and the entry's folders in it
  // (as written: a path shown need not exist).
  const QString image = QString::fromStdString(Image("rock-joliet").string());
  QCOMPARE(files.ShownPath(u"Q:\\FREE\\NET\\clock.lzh"_qs), image + u"/FREE/NET/clock.lzh"_qs);
  QCOMPARE(files.ShownPath(u"Q:\\"_qs), image);
  // Copies out of the image work, and so does the current folder.
  QVERIFY(files.CopyFile(u"Q:\\sub\\deep\\file.dat"_qs, desk + u"\\out.dat"_qs));
  QCOMPARE(ReadAll(root_ / "Desktop" / "out.dat"), std::string("deep"));
  QVERIFY(files.ChangeFolder(u"Q:\\MENU"_qs));
  QCOMPARE(files.ReadFile(u"top.bmp"_qs, kMaxPictureFileBytes), QByteArray("top"));
}

void tst_DiscImage::copiesOut() {
  const fs::path cache = root_ / "copies";
  DiscFileSystem files = FilesOn(Image("rock"), cache);
  QVERIFY(!fs::exists(cache));  // nothing is copied before it is asked for

  const fs::path top = files.HostPath(u"q:\\menu\\top.bmp"_qs);
  QCOMPARE(ReadAll(top), std::string("top"));
  const fs::path own = top.parent_path().parent_path();
  QCOMPARE(own.parent_path(), cache);
  struct stat info {};
  QCOMPARE(::stat(own.c_str(), &info), 0);
  QCOMPARE(info.st_mode & 07777, mode_t(0700));
  QCOMPARE(::stat(top.c_str(), &info), 0);
  QCOMPARE(info.st_mode & 0222, mode_t(0));  // read-only, as on the disc

  // Made once: a second request finds the same, whole copy.
  const ino_t first = info.st_ino;
  QCOMPARE(files.HostPath(u"Q:\\MENU\\TOP.BMP"_qs), top);
  QCOMPARE(::stat(top.c_str(), &info), 0);
  QCOMPARE(info.st_ino, first);
  // A copy that is not whole (an earlier run stopped) is made again.
  fs::permissions(top, fs::perms::owner_write, fs::perm_options::add);
  Write(top, "t");
  QCOMPARE(ReadAll(files.HostPath(u"Q:\\MENU\\TOP.BMP"_qs)), std::string("top"));

  // A folder is copied with everything below it, and nothing else is.
  const fs::path sub = files.HostPath(u"Q:\\Sub"_qs);
  QCOMPARE(sub, own / "SUB");
  QCOMPARE(ReadAll(sub / "DEEP" / "FILE.DAT"), std::string("deep"));
  QVERIFY(!fs::exists(own / "README.TXT"));
  QVERIFY(!fs::exists(own / "BIG"));
  // A Shift-JIS name keeps its bytes on the host.
  QCOMPARE(files.CopyFile(u"Q:\\Mixed\\SJIS\\テスト.txt"_qs,
                          QStringLiteral("Z:") +
                              QString::fromStdString((root_ / "sjis-copy.txt").string()).replace('/', '\\')),
           true);
  QVERIFY(fs::exists(own / "Mixed" / "SJIS" / kSjisName));
  QCOMPARE(files.HostPath(u"q:\\mixed\\sjis\\テスト.TXT"_qs), own / "Mixed" / "SJIS" / kSjisName);
  QCOMPARE(ReadAll(root_ / "sjis-copy.txt"), std::string("sjis"));
  // No temporary names are left behind.
  for (const auto& e : fs::recursive_directory_iterator(own))
    QVERIFY2(e.path().filename().string().find(".part-") == std::string::npos, e.path().c_str());
}

void tst_DiscImage::cacheIsBounded() {
  const fs::path cache = root_ / "bounded";
  // Copies of two older images, one (sparse) above the limit by itself, and
  // a folder that is not an image's.
  const fs::path old = cache / "0123456789abcdef", older = cache / "fedcba9876543210",
                 other = cache / "notes";
  for (const fs::path& f : {old, older, other}) fs::create_directories(f);
  {
    std::ofstream big(older / "BIG.LZH", std::ios::binary);
    big.seekp(std::streamoff(DiscImage::kCacheLimit));
    big.put('x');
  }
  Write(old / "A.TXT", "a");
  Write(other / "keep.txt", "k");
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(older, now - std::chrono::hours(48));
  fs::last_write_time(old, now - std::chrono::hours(24));

  DiscFileSystem files = FilesOn(Image("joliet"), cache);
  QVERIFY(!files.HostPath(u"Q:\\README.TXT"_qs).empty());
  QVERIFY(!fs::exists(older));         // the oldest goes while all are above the limit
  QVERIFY(fs::exists(old / "A.TXT"));  // then they are below it
  QVERIFY(fs::exists(other / "keep.txt"));
}

// The cache is walked without following links: a link planted as the
// image's folder or at a level inside it is refused, nothing lands where it
// points. A copy changed since it was made, even to the same size, is made
// again; a killed run's temporary copies go at the next start.
void tst_DiscImage::cacheRefusesLinksAndStaleCopies() {
  const fs::path cache = root_ / "guarded";
  fs::path own;
  {
    DiscFileSystem files = FilesOn(Image("rock"), cache);
    const fs::path top = files.HostPath(u"Q:\\MENU\\TOP.BMP"_qs);
    QCOMPARE(ReadAll(top), std::string("top"));
    own = top.parent_path().parent_path();
    fs::permissions(top, fs::perms::owner_write, fs::perm_options::add);
    Write(top, "TOP");  // same size, other bytes
    fs::permissions(top, fs::perms::owner_write, fs::perm_options::remove);
  }
  const std::string dead = ".TOP.BMP.part-" + std::to_string(INT_MAX - 7) + "-0";
  const std::string live = ".TOP.BMP.part-" + std::to_string(::getpid()) + "-0";
  Write(own / "MENU" / dead, "partial");
  Write(own / "MENU" / live, "partial");
  {
    DiscFileSystem files = FilesOn(Image("rock"), cache);
    QCOMPARE(ReadAll(files.HostPath(u"Q:\\MENU\\TOP.BMP"_qs)), std::string("top"));
    QVERIFY(!fs::exists(own / "MENU" / dead));
    QVERIFY(fs::exists(own / "MENU" / live));  // its program still runs
  }
  // A link inside the image's folder.
  const fs::path elsewhere = root_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::remove_all(own / "SUB");
  fs::create_directory_symlink(elsewhere, own / "SUB");
  {
    DiscFileSystem files = FilesOn(Image("rock"), cache);
    QVERIFY(files.HostPath(u"Q:\\SUB\\DEEP\\FILE.DAT"_qs).empty());
    QVERIFY(files.HostPath(u"Q:\\SUB"_qs).empty());
  }
  QVERIFY(fs::is_empty(elsewhere));
  // The image's folder itself a link.
  fs::remove_all(own);
  fs::create_directory_symlink(elsewhere, own);
  {
    DiscFileSystem files = FilesOn(Image("rock"), cache);
    QVERIFY(files.HostPath(u"Q:\\MENU\\TOP.BMP"_qs).empty());
  }
  QVERIFY(fs::is_empty(elsewhere));
}

void tst_DiscImage::notAnImage() {
  Write(root_ / "text.iso", std::string(100000, 'x'));
  QVERIFY(DiscImage::Open(root_ / "text.iso", root_ / "cache") == nullptr);
  QVERIFY(DiscImage::Open(root_ / "missing.iso", root_ / "cache") == nullptr);
  QVERIFY(DiscImage::Open(tree_, root_ / "cache") == nullptr);  // a folder
  Write(root_ / "bad.cue", "FILE \"nope.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
  QVERIFY(DiscImage::Open(root_ / "bad.cue", root_ / "cache") == nullptr);
}

void tst_DiscImage::damagedImage() {
  // An image cut short: what lies beyond the cut cannot be read, the rest can.
  const std::string whole = ReadAll(Image("rock"));
  const fs::path cut = root_ / "cut.iso";
  {
    DiscFileSystem files = FilesOn(Image("rock"));
    QVERIFY(files.FileLength(u"Q:\\BIG\\BIG.LZH"_qs) == std::int64_t(big_.size()));
  }
  const auto offset = whole.find(big_.substr(0, 4096));
  QVERIFY(offset != std::string::npos);
  Write(cut, whole.substr(0, offset + 100000));
  DiscFileSystem files = FilesOn(cut);
  QCOMPARE(files.FileLength(u"Q:\\BIG\\BIG.LZH"_qs), std::int64_t(big_.size()));
  QCOMPARE(files.ReadFile(u"Q:\\BIG\\BIG.LZH"_qs, kMaxPictureFileBytes), std::nullopt);
  QVERIFY(files.HostPath(u"Q:\\BIG\\BIG.LZH"_qs).empty());
  QCOMPARE(files.ReadFile(u"Q:\\MENU\\TOP.BMP"_qs, kMaxPictureFileBytes), QByteArray("top"));

  // An entry that claims more than the image holds reads as unreadable and
  // leaves nothing in the cache, not even a part of a copy.
  std::string lying = whole;
  const auto name = lying.find("BIG.LZH;1");
  QVERIFY(name != std::string::npos);
  const std::size_t record = name - 33;
  const unsigned claim = 0xF0000000u;
  for (int i = 0; i < 4; ++i) {
    lying[record + 10 + i] = char(claim >> (8 * i));  // little-endian half
    lying[record + 17 - i] = char(claim >> (8 * i));  // big-endian half
  }
  Write(root_ / "lying.iso", lying);
  const fs::path cache = root_ / "lying-cache";
  DiscFileSystem liar = FilesOn(root_ / "lying.iso", cache);
  QCOMPARE(liar.FileLength(u"Q:\\BIG\\BIG.LZH"_qs), std::int64_t(claim));
  QCOMPARE(liar.ReadFile(u"Q:\\BIG\\BIG.LZH"_qs, std::int64_t(claim)), std::nullopt);
  QVERIFY(liar.HostPath(u"Q:\\BIG\\BIG.LZH"_qs).empty());
  std::uint64_t copied = 0;
  for (const auto& e : fs::recursive_directory_iterator(cache))
    if (e.is_regular_file()) copied += e.file_size();
  QCOMPARE(copied, std::uint64_t(0));
}

QTEST_APPLESS_MAIN(tst_DiscImage)
#include "tst_DiscImage.moc"
