// Windows-form paths on the host: drive mapping, case-insensitive names,
// "." and "..", the current folder per drive, directory search and files.
#include "platform/disc/DiscFileSystem.h"
#include "platform/text/Text.h"
#include "tests/support/SpecialFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

using namespace korimax;
namespace fs = std::filesystem;

namespace {

// Makes the parent folders first, since a stream cannot create them. Binary mode keeps "\r\n" as
// given, and an existing file is replaced.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The Windows form of a host path on drive Z:.
QString OnZ(const fs::path& host) {
  // Drive Z: is the host's root, so /tmp/x becomes Z:\tmp\x. The host path must be absolute for
  // the result to start at the drive's root.
  return QStringLiteral("Z:") + QString::fromStdString(host.string()).replace('/', '\\');
}

}  // namespace

// Qt Test runs the private slots in the order declared and calls a test once per row of its _data
// partner. The tests share one tree on the disk, so those that change the disc folder remove what
// they added.
class tst_DiscFileSystem : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void folders();
  void resolve_data();
  void resolve();
  void resolveFollowsChangedFolders();
  void dir_data();
  void dir();
  void currentFolderPerDrive();
  void relativeNames();
  void makeFolder();
  void keptListingsFollowOwnWrites();
  void copyReadAndLength();
  void readsOnlyRegularFilesWithinTheLimit_data();
  void readsOnlyRegularFilesWithinTheLimit();

 private:
  // keep: the disc's listings kept for the file system's life (the checker's
  // way); every lookup must answer as without.
  DiscFileSystem Files(bool keep = false) const {
    // Each call gives a new file system whose current folders and kept listings start afresh, so
    // only changes on the disk carry over between tests.
    return DiscFileSystem({disc_, QLatin1Char('Q'), desktop_, keep});
  }

  // Owns the folder on the disk, which must outlive the tests; it is removed when this object
  // goes.
  std::unique_ptr<QTemporaryDir> scratch_;
  // All three are set in initTestCase. disc_ is served as Q:, while desktop_ lies outside it and
  // is therefore reached through Z:.
  fs::path root_, disc_, desktop_;
};

// Builds the tree that the data rows name. Stored names mix upper and lower case on purpose, so
// that a lookup returning the typed spelling instead of the stored one fails.
void tst_DiscFileSystem::initTestCase() {
  scratch_ = std::make_unique<QTemporaryDir>();
  QVERIFY(scratch_->isValid());
  root_ = fs::path(scratch_->path().toStdString());
  disc_ = root_ / "disc";
  desktop_ = root_ / "home" / "a b" / "Desktop";
  Write(disc_ / "MENU" / "orgBG.bmp", "bg");
  Write(disc_ / "MENU" / "TOP.bmp", "top");
  Write(disc_ / "Readme.txt", "read\r\nme\n");
  Write(disc_ / "SETUP" / "SETUP.EXE", "MZ");
  Write(disc_ / "HID" / ".secret.txt", "s");
  // These two names differ only in case, so the tests need a host file system that tells cases
  // apart.
  Write(disc_ / "CASE" / "a.txt", "lower");
  Write(disc_ / "CASE" / "A.TXT", "upper");
  // These bytes are not valid UTF-8, so the name can only be matched by reading it as code page
  // 932; the next name is valid UTF-8 and must be read as that.
  Write(disc_ / "SJIS" / "\x83\x65\x83\x58\x83\x67.txt", "sjis");  // テスト.txt in code page 932
  Write(disc_ / "UML" / "\xc3\x84rger.txt", "umlaut");             // Ärger.txt
  Write(disc_ / "ro.txt", "ro");
  // Replaces the whole permission set and so drops the write bit; cleanupTestCase adds it back.
  fs::permissions(disc_ / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
  fs::create_directories(disc_ / "ICON");
  fs::create_directories(disc_ / "WALL" / "JPEG");
  fs::create_directories(desktop_);
}

void tst_DiscFileSystem::cleanupTestCase() {
  fs::permissions(disc_ / "ro.txt", fs::perms::owner_write, fs::perm_options::add);
}

// Checks the mapping from host to Windows form. A path under the disc folder takes the disc's
// drive, anything else falls to Z:, and a folder is given without a trailing backslash unless it
// is a root.
void tst_DiscFileSystem::folders() {
  DiscFileSystem files = Files();
  QCOMPARE(files.ProgramFolder(), u"Q:\\"_qs);
  QCOMPARE(files.DesktopDirectory(), OnZ(desktop_));
  QVERIFY(!files.DesktopDirectory().endsWith('\\'));
  QCOMPARE(files.WindowsDirectory(), u"Z:\\WINDOWS"_qs);
  QCOMPARE(files.WindowsPathOf(disc_ / "MENU" / "TOP.bmp"), u"Q:\\MENU\\TOP.bmp"_qs);
  QCOMPARE(files.WindowsPathOf(disc_), u"Q:\\"_qs);
  QCOMPARE(files.WindowsPathOf("/"), u"Z:\\"_qs);

  // A desktop that lies inside the disc folder is on the disc's drive, and
  // so is the Windows folder; asking makes nothing.
  DiscFileSystem inside({disc_, QLatin1Char('R'), disc_ / "デスクトップ"});
  QCOMPARE(inside.DesktopDirectory(), u"R:\\デスクトップ"_qs);
  QCOMPARE(inside.WindowsDirectory(), u"R:\\WINDOWS"_qs);
  QCOMPARE(inside.ProgramFolder(), u"R:\\"_qs);
  QVERIFY(!fs::exists(disc_ / "デスクトップ"));
}

// Rows give a Windows path and the host path expected for it. A name that does not exist still
// resolves, because callers need a path for files yet to be made; only a path without a usable
// drive or with a NUL gives nothing.
void tst_DiscFileSystem::resolve_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QByteArray>("host");  // relative to the scratch folder; "-" for no mapping

  QTest::newRow("exact name") << u"Q:\\MENU\\orgBG.bmp"_qs << QByteArray("disc/MENU/orgBG.bmp");
  QTest::newRow("other letter case, drive too")
      << u"q:\\menu\\ORGbg.BMP"_qs << QByteArray("disc/MENU/orgBG.bmp");
  // The folder has no exact match and falls back to CASE, while a.txt and A.TXT both fit the file
  // name and the exact one must be taken.
  QTest::newRow("exact match wins over another case")
      << u"Q:\\case\\a.txt"_qs << QByteArray("disc/CASE/a.txt");
  QTest::newRow("host name in code page 932")
      << u"Q:\\sjis\\テスト.TXT"_qs << QByteArray("disc/SJIS/\x83\x65\x83\x58\x83\x67.txt");
  QTest::newRow("other case beyond ASCII")
      << u"Q:\\uml\\äRGER.TXT"_qs << QByteArray("disc/UML/\xc3\x84rger.txt");
  // Parts that exist take their stored spelling (menu becomes MENU) and the missing last part
  // keeps the typed one.
  QTest::newRow("missing file in an existing folder")
      << u"Q:\\menu\\New.bmp"_qs << QByteArray("disc/MENU/New.bmp");
  QTest::newRow("missing folder part, rest as written")
      << u"Q:\\Menu\\Gone\\X\\y.bmp"_qs << QByteArray("disc/MENU/Gone/X/y.bmp");
  QTest::newRow("drive root") << u"Q:\\"_qs << QByteArray("disc");
  // Without a backslash the path is relative to the drive's current folder, which is the root in a
  // new file system.
  QTest::newRow("drive without folder is its current folder") << u"Q:"_qs << QByteArray("disc");
  QTest::newRow(".. at the root stays at the root")
      << u"Q:\\..\\..\\Readme.txt"_qs << QByteArray("disc/Readme.txt");
  // The first ".." cancels MENU and the other two have nothing left to remove, so home is looked
  // for directly under the disc.
  QTest::newRow(".. cannot climb out of the disc")
      << u"Q:\\MENU\\..\\..\\..\\home"_qs << QByteArray("disc/home");
  QTest::newRow(". and doubled backslashes")
      << u"Q:\\.\\MENU\\\\.\\top.bmp"_qs << QByteArray("disc/MENU/TOP.bmp");
  // Names as Windows reads them: "/" separates as "\\" does, and a name's
  // trailing blanks and dots are not part of it.
  QTest::newRow("a slash separates") << u"Q:\\MENU/TOP.bmp"_qs << QByteArray("disc/MENU/TOP.bmp");
  QTest::newRow("a slash cannot climb out either") << u"Q:\\../../etc"_qs << QByteArray("disc/etc");
  QTest::newRow("./ before a name") << u"Q:\\MENU\\./top.bmp"_qs << QByteArray("disc/MENU/TOP.bmp");
  QTest::newRow("trailing blank") << u"Q:\\MENU\\top.bmp "_qs << QByteArray("disc/MENU/TOP.bmp");
  // "MENU. " is cut to MENU and "top.bmp.." to top.bmp before the names are looked up.
  QTest::newRow("trailing blanks and dots on folders")
      << u"Q:\\MENU. \\top.bmp.."_qs << QByteArray("disc/MENU/TOP.bmp");
  // The part " . " is cut down to nothing and skipped, which leaves Q:\MENU\top.bmp.
  QTest::newRow("a name of blanks and dots is none")
      << u"Q:\\MENU\\ . \\top.bmp"_qs << QByteArray("disc/MENU/TOP.bmp");
  QTest::newRow("unmapped drive") << u"C:\\WINDOWS"_qs << QByteArray("-");
  QTest::newRow("not a drive letter") << u"1:\\x"_qs << QByteArray("-");
  QTest::newRow("empty path") << QString() << QByteArray("-");
  // The length is passed because fromUtf16 would otherwise stop at the NUL and test plain Q:\a.
  QTest::newRow("NUL in a name") << QString::fromUtf16(u"Q:\\a\0b", 7) << QByteArray("-");
  const QString scratch = OnZ(root_);
  QTest::newRow("host root drive") << scratch + u"\\DISC\\readme.TXT"_qs << QByteArray("disc/Readme.txt");
  // mid(2) drops the "Z:" of the scratch path, so the two ".." stand directly at the drive's root
  // and must have no effect.
  QTest::newRow("host root drive, .. at its root")
      << u"Z:\\..\\.."_qs + scratch.mid(2) + u"\\disc\\ICON"_qs << QByteArray("disc/ICON");
}

// Runs each row with and without kept listings, since keeping them must not change an answer. For
// "-" rows each call has its own sign of failure: an empty path, nullopt or -1.
void tst_DiscFileSystem::resolve() {
  QFETCH(QString, path);
  QFETCH(QByteArray, host);
  for (const bool keep : {false, true}) {
    const DiscFileSystem files = Files(keep);
    const fs::path resolved = files.Resolve(path);
    if (host == "-") {
      QVERIFY2(resolved.empty(), resolved.c_str());
      QVERIFY(files.HostPath(path).empty());
      QCOMPARE(files.ReadFile(path, kMaxTextFileBytes), std::nullopt);
      QCOMPARE(files.FileLength(path), -1);
      continue;
    }
    // Compared as bytes, because the code page 932 name would not survive a conversion from UTF-8
    // to QString.
    QCOMPARE(QByteArray::fromStdString(resolved.string()),
             QByteArray::fromStdString((root_ / host.toStdString()).string()));
    // For a disc that is a folder, HostPath gives the same path as Resolve, also for files that do
    // not exist.
    QCOMPARE(files.HostPath(path), resolved);
  }
}

// The found column holds a bare stored name without its folder; an empty string means no match.
void tst_DiscFileSystem::dir_data() {
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<int>("attributes");
  QTest::addColumn<QString>("found");

  QTest::newRow("file, other case, gives the stored name")
      << u"Q:\\menu\\ORGBG.BMP"_qs << int(kDirNormal) << u"orgBG.bmp"_qs;
  // The order ignores case: by byte value TOP.bmp would come first, as "T" sorts before "o".
  QTest::newRow("wildcard, first in name order")
      << u"Q:\\MENU\\*.BMP"_qs << int(kDirNormal) << u"orgBG.bmp"_qs;
  QTest::newRow("question mark") << u"Q:\\MENU\\?op.bmp"_qs << int(kDirNormal) << u"TOP.bmp"_qs;
  QTest::newRow("star dot star") << u"Q:\\MENU\\*.*"_qs << int(kDirNormal) << u"orgBG.bmp"_qs;
  QTest::newRow("no extension added") << u"Q:\\SETUP\\SETUP"_qs << int(kDirNormal) << QString();
  QTest::newRow("folder not found as a file") << u"Q:\\ICON"_qs << int(kDirNormal) << QString();
  // kDirFolders adds folders to the search and does not leave files out, as the next row shows.
  QTest::newRow("folder found with 16") << u"Q:\\icon"_qs << int(kDirFolders) << u"ICON"_qs;
  QTest::newRow("file found with 16") << u"Q:\\readme.txt"_qs << int(kDirFolders) << u"Readme.txt"_qs;
  QTest::newRow("two levels") << u"Q:\\wall\\jpeg"_qs << int(kDirFolders) << u"JPEG"_qs;
  QTest::newRow("read-only file counts") << u"Q:\\RO.TXT"_qs << int(kDirNormal) << u"ro.txt"_qs;
  // Names starting with a dot are hidden from Dir even when spelled in full, though ReadFile still
  // opens them (see copyReadAndLength).
  QTest::newRow("hidden file by name") << u"Q:\\HID\\.secret.txt"_qs << int(kDirNormal) << QString();
  QTest::newRow("hidden file by wildcard") << u"Q:\\HID\\*"_qs << int(kDirFolders) << QString();
  QTest::newRow("exact case preferred") << u"Q:\\CASE\\a.txt"_qs << int(kDirNormal) << u"a.txt"_qs;
  QTest::newRow("exact case preferred, upper") << u"Q:\\CASE\\A.TXT"_qs << int(kDirNormal) << u"A.TXT"_qs;
  QTest::newRow("code page 932 host name") << u"Q:\\SJIS\\*.txt"_qs << int(kDirNormal) << u"テスト.txt"_qs;
  QTest::newRow("other case beyond ASCII") << u"Q:\\UML\\ärger.TXT"_qs << int(kDirNormal) << u"Ärger.txt"_qs;
  QTest::newRow("missing folder part") << u"Q:\\NOPE\\*.bmp"_qs << int(kDirNormal) << QString();
  QTest::newRow("under a file") << u"Q:\\MENU\\TOP.bmp\\x"_qs << int(kDirFolders) << QString();
  // A trailing backslash searches inside the folder. With folders asked for, the first entry is
  // "."; without them WALL yields nothing, as it holds only the folder JPEG.
  QTest::newRow("folder with trailing backslash") << u"Q:\\WALL\\"_qs << int(kDirFolders) << u"."_qs;
  QTest::newRow("trailing backslash, files only") << u"Q:\\WALL\\"_qs << int(kDirNormal) << QString();
  QTest::newRow("trailing backslash, first file") << u"Q:\\menu\\"_qs << int(kDirNormal) << u"orgBG.bmp"_qs;
  QTest::newRow("missing folder, trailing backslash") << u"Q:\\NOPE\\"_qs << int(kDirFolders) << QString();
  QTest::newRow("slash in the name") << u"Q:\\MENU/TOP.bmp"_qs << int(kDirNormal) << u"TOP.bmp"_qs;
  QTest::newRow("trailing blank in the name") << u"Q:\\MENU\\TOP.bmp "_qs << int(kDirNormal) << u"TOP.bmp"_qs;
  // The slash splits this into a folder part "*" and a pattern "*". MENU has no folder for the
  // first to name, so nothing is found.
  QTest::newRow("slash in the pattern") << u"Q:\\MENU\\*/*"_qs << int(kDirNormal) << QString();
  QTest::newRow("empty pattern") << QString() << int(kDirFolders) << QString();
  QTest::newRow("unmapped drive") << u"C:\\*"_qs << int(kDirFolders) << QString();
}

void tst_DiscFileSystem::dir() {
  QFETCH(QString, pattern);
  QFETCH(int, attributes);
  QFETCH(QString, found);
  QCOMPARE(Files().Dir(pattern, attributes), found);
  // One object serves both calls because the kept listing lives in it: the first call reads the
  // folder, the second must give the same answer from memory.
  DiscFileSystem kept = Files(true);
  QCOMPARE(kept.Dir(pattern, attributes), found);
  QCOMPARE(kept.Dir(pattern, attributes), found);  // from the kept listing
}

void tst_DiscFileSystem::currentFolderPerDrive() {
  DiscFileSystem files = Files();
  QCOMPARE(files.CurrentDrive(), QLatin1Char('Q'));
  QCOMPARE(files.CurrentFolder(), u"Q:\\"_qs);
  // Z: starts in the working directory of the test process, not at its root.
  QCOMPARE(files.FullPath(u"Z:"_qs), OnZ(QDir::currentPath().toStdString()));

  QVERIFY(files.ChangeFolder(u"q:\\menu"_qs));
  // The current folder keeps the spelling it was given, menu, and not the stored MENU.
  QCOMPARE(files.CurrentFolder(), u"Q:\\menu"_qs);

  // Another drive's folder changes, the current drive does not.
  QVERIFY(files.ChangeFolder(OnZ(desktop_)));
  QCOMPARE(files.CurrentDrive(), QLatin1Char('Q'));
  QCOMPARE(files.CurrentFolder(), u"Q:\\menu"_qs);

  // The letter may come in either case, with or without a colon. The folder set for Z: while Q:
  // was current now shows, so each drive remembers its own.
  QVERIFY(files.ChangeDrive(u"z:"_qs));
  QCOMPARE(files.CurrentDrive(), QLatin1Char('Z'));
  QCOMPARE(files.CurrentFolder(), OnZ(desktop_));
  QVERIFY(files.ChangeDrive(u"Q"_qs));
  QCOMPARE(files.CurrentFolder(), u"Q:\\menu"_qs);

  // Failures leave everything as it was.
  QVERIFY(!files.ChangeDrive(u"C"_qs));
  QVERIFY(!files.ChangeDrive(QString()));
  QVERIFY(!files.ChangeFolder(u"Q:\\NOPE"_qs));
  QVERIFY(!files.ChangeFolder(u"Q:\\Readme.txt"_qs));
  QVERIFY(!files.ChangeFolder(u"Q:\\MENU/nope"_qs));
  QCOMPARE(files.CurrentDrive(), QLatin1Char('Q'));
  QCOMPARE(files.CurrentFolder(), u"Q:\\menu"_qs);

  // From Q:\menu the first ".." reaches the root and the other two stay there; the change still
  // succeeds.
  QVERIFY(files.ChangeFolder(u"..\\..\\.."_qs));
  QCOMPARE(files.CurrentFolder(), u"Q:\\"_qs);
}

// Gives Q: and Z: different current folders, so that a name resolved against the wrong drive
// shows. Q: stays current throughout.
void tst_DiscFileSystem::relativeNames() {
  DiscFileSystem files = Files();
  QVERIFY(files.ChangeFolder(u"Q:\\WALL"_qs));
  QVERIFY(files.ChangeFolder(OnZ(desktop_)));
  QCOMPARE(files.FullPath(u"jpeg"_qs), u"Q:\\WALL\\jpeg"_qs);
  QCOMPARE(files.FullPath(u"..\\MENU\\TOP.bmp"_qs), u"Q:\\MENU\\TOP.bmp"_qs);
  // A leading backslash without a drive starts at the current drive's root and ignores the current
  // folder WALL.
  QCOMPARE(files.FullPath(u"\\ICON"_qs), u"Q:\\ICON"_qs);
  // A drive without a backslash builds on that drive's own folder, here the desktop, although Q:
  // is current.
  QCOMPARE(files.FullPath(u"Z:KORIMX\\200310"_qs), OnZ(desktop_) + u"\\KORIMX\\200310"_qs);
  // Worked from Q:\WALL: JPEG goes down one level, the first ".." returns to WALL and the second
  // to the root.
  QCOMPARE(files.FullPath(u"Q:JPEG\\..\\.."_qs), u"Q:\\"_qs);
  QCOMPARE(files.Dir(u"JPEG"_qs, kDirFolders), u"JPEG"_qs);
  QCOMPARE(files.Dir(u"Q:..\\menu\\top.bmp"_qs, kDirNormal), u"TOP.bmp"_qs);
}

// The steps build on each other: KORIMX must exist before it becomes the current folder, and
// 200310 before FREE can be made in it.
void tst_DiscFileSystem::makeFolder() {
  DiscFileSystem files = Files();
  QVERIFY(files.ChangeDrive(u"Z"_qs));
  QVERIFY(files.ChangeFolder(OnZ(desktop_)));

  // A relative name is made in the current folder of the current drive.
  QVERIFY(files.MakeFolder(u"KORIMX"_qs));
  QVERIFY(fs::is_directory(desktop_ / "KORIMX"));
  // The host would allow a second folder in another case, so the refusal has to come from the
  // case-insensitive lookup.
  QVERIFY(!files.MakeFolder(u"korimx"_qs));  // exists, in another case
  QVERIFY(files.ChangeFolder(u"korimx"_qs));
  QVERIFY(files.MakeFolder(u"200310"_qs));
  QVERIFY(fs::is_directory(desktop_ / "KORIMX" / "200310"));
  QVERIFY(files.MakeFolder(u"Z:200310\\FREE"_qs));
  QVERIFY(fs::is_directory(desktop_ / "KORIMX" / "200310" / "FREE"));

  // Only the last part of a path is made; a missing parent is an error and is not filled in.
  QVERIFY(!files.MakeFolder(u"a\\b"_qs));  // parent missing
  QVERIFY(!fs::exists(desktop_ / "KORIMX" / "a"));
  QVERIFY(!files.MakeFolder(u"Q:\\"_qs));            // a root
  QVERIFY(!files.MakeFolder(u"Q:\\readme.TXT"_qs));  // a file is in the way
  QVERIFY(!files.MakeFolder(u"x/y"_qs));             // not a name
  QVERIFY(!fs::exists(desktop_ / "KORIMX" / "x"));
  QVERIFY(!files.MakeFolder(u"C:\\KORIMX"_qs));
  QVERIFY(files.MakeFolder(u"デスクトップ"_qs));
  QVERIFY(fs::is_directory(desktop_ / "KORIMX" / "デスクトップ"));
}

void tst_DiscFileSystem::copyReadAndLength() {
  DiscFileSystem files = Files();
  QCOMPARE(files.ReadFile(u"Q:\\README.TXT"_qs, kMaxTextFileBytes), QByteArray("read\r\nme\n"));
  // Counts bytes as stored: 4 for "read", 2 for "\r\n", 2 for "me" and 1 for "\n". Line ends are
  // not converted.
  QCOMPARE(files.FileLength(u"Q:\\readme.txt"_qs), 9);
  QCOMPARE(files.FileLength(u"Q:\\ICON"_qs), -1);
  QCOMPARE(files.FileLength(u"Q:\\nope.txt"_qs), -1);
  QCOMPARE(files.ReadFile(u"Q:\\ICON"_qs, kMaxTextFileBytes), std::nullopt);
  QCOMPARE(files.ReadFile(u"Q:\\HID\\.secret.txt"_qs, kMaxTextFileBytes), QByteArray("s"));

  const QString desk = OnZ(desktop_);
  QVERIFY(files.CopyFile(u"Q:\\setup\\setup.exe"_qs, desk + u"\\tool.exe"_qs));
  QCOMPARE(files.ReadFile(desk + u"\\TOOL.EXE"_qs, kMaxTextFileBytes), QByteArray("MZ"));
  // An existing copy, in another case, is overwritten in place.
  QVERIFY(files.CopyFile(u"Q:\\Readme.txt"_qs, desk + u"\\Tool.Exe"_qs));
  QCOMPARE(files.ReadFile(desk + u"\\tool.exe"_qs, kMaxTextFileBytes), QByteArray("read\r\nme\n"));
  // The target name resolves to the existing tool.exe, so no second file in the new spelling may
  // appear beside it.
  QVERIFY(!fs::exists(desktop_ / "Tool.Exe"));

  QVERIFY(!files.CopyFile(u"Q:\\nope.exe"_qs, desk + u"\\nope.exe"_qs));
  QVERIFY(!files.CopyFile(u"Q:\\ICON"_qs, desk + u"\\ICON"_qs));
  // CopyFile does not make the target's missing folder.
  QVERIFY(!files.CopyFile(u"Q:\\Readme.txt"_qs, desk + u"\\missing\\Readme.txt"_qs));
  QVERIFY(!files.CopyFile(u"Q:\\Readme.txt"_qs, u"Q:\\ICON"_qs));  // a folder is in the way
  QVERIFY(fs::is_directory(disc_ / "ICON"));
  QVERIFY(!files.CopyFile(u"Q:\\Readme.txt"_qs, desk + u"\\a/b"_qs));
}

// The length matters only for "sparse" rows. The limit is the largest size still read: a file
// exactly at it is returned, one byte more gives nullopt.
void tst_DiscFileSystem::readsOnlyRegularFilesWithinTheLimit_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<qint64>("length");
  QTest::addColumn<qint64>("limit");
  QTest::addColumn<bool>("read");
  QTest::newRow("FIFO") << "fifo" << qint64(0) << qint64(kMaxTextFileBytes) << false;
  QTest::newRow("device") << "device" << qint64(0) << qint64(kMaxTextFileBytes) << false;
  QTest::newRow("text at the limit") << "sparse" << qint64(kMaxTextFileBytes) << qint64(kMaxTextFileBytes)
                                     << true;
  QTest::newRow("text one byte over")
      << "sparse" << qint64(kMaxTextFileBytes) + 1 << qint64(kMaxTextFileBytes) << false;
  // The shift is done in 64 bits because 2 << 30 does not fit an int. Being sparse, the file takes
  // almost no room on the disk.
  QTest::newRow("2 GiB picture") << "sparse" << (qint64(2) << 30) << qint64(kMaxPictureFileBytes) << false;
  // An empty file is a successful read of no bytes, which must stay distinct from nullopt.
  QTest::newRow("empty") << "sparse" << qint64(0) << qint64(kMaxTextFileBytes) << true;
}

void tst_DiscFileSystem::readsOnlyRegularFilesWithinTheLimit() {
  QFETCH(QString, kind);
  QFETCH(qint64, length);
  QFETCH(qint64, limit);
  QFETCH(bool, read);
  const fs::path host = disc_ / "ODD" / "X.INI";
  // A failed check returns before the removal at the end, so a file left by the previous row is
  // cleared here. For the symlink this removes the link, not the device.
  fs::remove(host);
  if (kind == "fifo")
    QVERIFY(test::MakeFifo(host));
  else if (kind == "device")
    fs::create_symlink("/dev/zero", host);
  else
    QVERIFY(test::MakeSparseFile(host, length));
  const DiscFileSystem files = Files();
  std::optional<QByteArray> bytes;
  // Opening a FIFO for reading waits until someone writes to it, so the read runs under a helper
  // that detects this and the test fails instead of hanging.
  QVERIFY2(test::ReturnsWithoutBlocking(host, [&] { bytes = files.ReadFile(u"Q:\\odd\\x.ini"_qs, limit); }),
           "the read waited on the file");
  QCOMPARE(bytes.has_value(), read);
  if (read) {
    QCOMPARE(bytes->size(), length);
    // A sparse file reads as zeros, so counting them checks that the content is complete and not
    // only that the size is right.
    QCOMPARE(bytes->count('\0'), length);
  }
  fs::remove(host);
}

// A folder looked up once is not taken on trust: removed, replaced by
// another spelling or given new files, it resolves as a fresh walk would.
void tst_DiscFileSystem::resolveFollowsChangedFolders() {
  // One object is used for every step, because a lookup remembered from an earlier step could only
  // mislead a later one within the same object.
  const DiscFileSystem files = Files();
  const auto rel = [&](const fs::path& p) {
    // Works on the text alone, so it also serves for paths that no longer exist.
    return QByteArray::fromStdString(p.lexically_relative(root_).string());
  };
  Write(disc_ / "PICS" / "S01" / "a.jpg", "a");
  QCOMPARE(rel(files.Resolve(u"Q:\\pics\\s01\\A.JPG"_qs)), QByteArray("disc/PICS/S01/a.jpg"));
  // Nothing fits b.jpg yet, so the typed spelling comes back. Once B.JPG is written below, the
  // same query must give the stored name.
  QCOMPARE(rel(files.Resolve(u"Q:\\pics\\s01\\b.jpg"_qs)), QByteArray("disc/PICS/S01/b.jpg"));
  Write(disc_ / "PICS" / "S01" / "B.JPG", "b");
  QCOMPARE(rel(files.Resolve(u"Q:\\pics\\s01\\b.jpg"_qs)), QByteArray("disc/PICS/S01/B.JPG"));

  fs::remove_all(disc_ / "PICS");
  Write(disc_ / "Pics" / "s01" / "A.jpg", "a");
  QCOMPARE(rel(files.Resolve(u"Q:\\pics\\s01\\a.jpg"_qs)), QByteArray("disc/Pics/s01/A.jpg"));

  fs::remove_all(disc_ / "Pics");
  // With the folder gone, every part below the disc returns as typed, and no spelling from the two
  // earlier folders may linger.
  QCOMPARE(rel(files.Resolve(u"Q:\\pics\\s01\\a.jpg"_qs)), QByteArray("disc/pics/s01/a.jpg"));
  // A path is still given for a missing file, since it may be a place to write to; FileLength is
  // what tells that nothing is there.
  QCOMPARE(files.HostPath(u"Q:\\pics\\s01\\a.jpg"_qs).empty(), false);
  QCOMPARE(files.FileLength(u"Q:\\pics\\s01\\a.jpg"_qs), -1);
}

void tst_DiscFileSystem::keptListingsFollowOwnWrites() {
  // The checker's file system keeps the disc's listings: what it makes
  // itself shows at once; what others make in the disc folder meanwhile does
  // not (the disc does not change during a check).
  DiscFileSystem files = Files(true);
  // These two searches come before the folder is made, so that its absence is what has been kept;
  // MakeFolder must then bring the listing up to date.
  QCOMPARE(files.Dir(u"Q:\\KEPT\\*"_qs, kDirFolders), QString());
  QCOMPARE(files.Dir(u"Q:\\kept"_qs, kDirFolders), QString());
  QVERIFY(files.MakeFolder(u"Q:\\KEPT"_qs));
  QCOMPARE(files.Dir(u"Q:\\kept"_qs, kDirFolders), u"KEPT"_qs);
  // Looks into the new folder while it is empty, so that CopyFile has an outdated listing to
  // renew.
  QCOMPARE(files.Dir(u"Q:\\KEPT\\*"_qs, kDirNormal), QString());
  QVERIFY(files.CopyFile(u"Q:\\Readme.txt"_qs, u"Q:\\KEPT\\copy.txt"_qs));
  QCOMPARE(files.Dir(u"Q:\\KEPT\\COPY.TXT"_qs, kDirNormal), u"copy.txt"_qs);

  // Writes past the file system object, so its kept listing still lacks the file, while a new
  // object without kept listings finds it.
  Write(disc_ / "KEPT" / "other.txt", "o");
  QCOMPARE(files.Dir(u"Q:\\KEPT\\other.txt"_qs, kDirNormal), QString());
  QCOMPARE(Files().Dir(u"Q:\\KEPT\\other.txt"_qs, kDirNormal), u"other.txt"_qs);
  fs::remove_all(disc_ / "KEPT");
}

// The tests need no application object. The class is declared in a .cpp file, so its moc output
// has to be included after it.
QTEST_APPLESS_MAIN(tst_DiscFileSystem)
#include "tst_DiscFileSystem.moc"
