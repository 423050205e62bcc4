// Every image format as the disc drive: the sample disc made into an ISO by
// genisoimage and xorriso, then laid out by small writers here as collectors'
// images are (raw sectors of 2352 and 2448 bytes, Mode 2, cue sheets naming
// other files, one file per track with audio, CloneCD, Alcohol with and
// without its .mds, Nero) and by chdman as a CHD, gives the folder's tree and
// bytes. Hostile descriptors are refused with a reason; Rock Ridge reads as
// bsdtar reads it.
#include "platform/disc/DiscFileSystem.h"
#include "platform/disc/DiscImage.h"
#include "platform/disc/ImageDescriptors.h"
#include "tests/support/ImageWriters.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <set>

using namespace korimax;
using namespace korimax::test;
namespace fs = std::filesystem;

namespace {

// A path that cannot be opened gives an empty string, not an error, so a wrong path shows up later
// as a hash or size that differs.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Parent folders are made first, so callers may name a path in a folder that does not exist yet.
// The stream is a temporary and closes at the end of the statement, so whatever opens the file
// next sees the whole contents. A second call with the same path replaces them.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// qFatal ends the whole test program, since the images made here are the input of later tests. A
// program that is not installed ends here too: waitForFinished returns false when the process
// never started.
void Run(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  // The wait is bounded at 300,000 ms, five minutes for each program. The exit status is checked
  // before the code because a crashed process has no meaningful exit code.
  if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    qFatal("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
}

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// A tree as path -> SHA-1 of the bytes ("/" for a folder).
using Tree = std::map<std::string, QByteArray>;

// Keys are relative to root with no leading slash, the same shape WalkImage builds, so the two
// maps compare key by key. The "/" mark cannot be taken for a file's hash, which is 20 raw bytes.
Tree FolderTree(const fs::path& root) {
  Tree tree;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string path = fs::relative(e.path(), root).string();
    tree[path] = e.is_directory() ? QByteArray("/")
                                  : QCryptographicHash::hash(QByteArray::fromStdString(ReadAll(e.path())),
                                                             QCryptographicHash::Sha1);
  }
  return tree;
}

// Walks depth first, building each key from the parent's path and the entry's raw name. QVERIFY2
// returns from this call alone: after a failed List the callers go on with a partial tree, but the
// test is already marked as failed.
void WalkImage(const DiscImage& image, const std::string& folder, Tree* tree) {
  const auto entries = image.List(folder);
  QVERIFY2(entries, folder.c_str());
  for (const ImageEntry& e : *entries) {
    const std::string path = folder.empty() ? e.raw : folder + "/" + e.raw;
    if (e.folder) {
      (*tree)[path] = "/";
      WalkImage(image, path, tree);
    } else {
      // Reads are capped at 1 GiB. A file that gives no bytes is kept in the tree as
      // "<unreadable>", 12 characters, which can equal neither a 20-byte hash nor "/"; the Rock
      // Ridge test looks for this mark on links.
      const auto bytes = image.Read(e, std::uint64_t{1} << 30);
      (*tree)[path] =
          bytes ? QCryptographicHash::hash(*bytes, QCryptographicHash::Sha1) : QByteArray("<unreadable>");
    }
  }
}

Tree ImageTree(const DiscImage& image) {
  Tree tree;
  WalkImage(image, "", &tree);
  return tree;
}

// Overwrites in place, low byte first: 0x1234 in 2 bytes becomes 34 12. The string must already
// reach at + bytes, as nothing here grows it, and the bits of v above that width are dropped.
void Le(std::string* s, std::size_t at, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) (*s)[at + i] = char(v >> (8 * i));
}
// The same with the high byte first: 0x1234 in 4 bytes becomes 00 00 12 34. The Nero chunks use
// this order, the Alcohol descriptor the other.
void Be(std::string* s, std::size_t at, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) (*s)[at + i] = char(v >> (8 * (bytes - 1 - i)));
}

// An Alcohol .mds for a data track and an audio track in one .mdf.
std::string Mds(std::uint32_t stride, std::uint64_t dataSectors, std::uint64_t audioSectors) {
  // The offsets below are fixed and must agree with each other: header, session block at 0x58,
  // five entries of 0x50 bytes from 0x70 up to 0x200, two extra blocks of 8 bytes there, the file
  // footer at 0x210 and the name at 0x220. The hostile rows patch fields by these same offsets.
  std::string m(0x230, '\0');
  m.replace(0, 16, "MEDIA DESCRIPTOR");
  m[0x10] = 1;
  m[0x11] = 3;
  Le(&m, 0x14, 1, 2);     // one session
  Le(&m, 0x50, 0x58, 4);  // its block
  // The session starts 150 sectors before sector 0, the two-second lead of a CD. As a 32-bit two's
  // complement number that is 0xFFFFFF6A.
  Le(&m, 0x58, std::uint64_t(-150) & 0xFFFFFFFF, 4);
  Le(&m, 0x5C, dataSectors + audioSectors, 4);
  Le(&m, 0x60, 1, 2);
  m[0x62] = 5;  // A0, A1, A2 and two tracks
  m[0x63] = 3;
  Le(&m, 0x64, 1, 2);
  Le(&m, 0x66, 2, 2);
  Le(&m, 0x6C, 0x70, 4);
  // Entries 0 to 2 carry just their point number, A0 to A2, and stay zero otherwise. Entries 3 and
  // 4 are the tracks, at 0x160 and 0x1B0.
  for (int b = 0; b < 5; ++b) {
    const std::size_t at = 0x70 + std::size_t(b) * 0x50;
    if (b < 3) {
      m[at + 4] = char(0xA0 + b);
      continue;
    }
    const bool data = b == 3;
    m[at] = char(data ? 0xAA : 0xA9);
    // 2448 is 2352 bytes of sector and 96 of subchannel, so the subchannel mark is set for that
    // stride alone.
    m[at + 1] = stride == 2448 ? 8 : 0;
    m[at + 4] = char(b - 2);
    // Each track points at its own extra block, 0x200 for the data and 0x208 for the audio; the
    // track's length goes into the second half of that block below.
    Le(&m, at + 0x0C, 0x200 + (b - 3) * 8, 4);  // extra block
    Le(&m, at + 0x10, stride, 2);
    Le(&m, at + 0x24, data ? 0 : dataSectors, 4);
    // The byte offset counts whole strides: with 20 data sectors of 2352 bytes the audio begins at
    // byte 47,040. Eight bytes are written, so an image above 4 GiB could be described too.
    Le(&m, at + 0x28, data ? 0 : dataSectors * stride, 8);
    Le(&m, at + 0x30, 1, 4);
    Le(&m, at + 0x34, 0x210, 4);
    Le(&m, 0x200 + (b - 3) * 8 + 4, data ? dataSectors : audioSectors, 4);
  }
  Le(&m, 0x210, 0x220, 4);
  // The length 6 is given because the name ends in a zero byte that the string constructor would
  // otherwise stop at. The star stands for the descriptor's own base name, so disc.mds is paired
  // with disc.mdf.
  m.replace(0x220, 6, std::string("*.mdf\0", 6));
  return m;
}

// A Nero image (DAO, version 2): the tracks, then CUEX, DAOX and END!, then
// the footer.
std::string Nrg(const std::string& data, std::uint32_t dataStride, const std::string& audio) {
  std::string n = data + audio;
  // The chunks begin right where the track data ends. The footer must hold this offset, as a
  // reader finds the chunks from the end of the file.
  const std::uint64_t chunks = n.size();
  // An 8-byte chunk header and four entries of 8 bytes left at zero; the tracks' positions are
  // written in DAOX alone. At 40 bytes, this chunk is the 40 in the offsets of the hostile Nero
  // rows.
  std::string cuex(8 + 4 * 8, '\0');
  cuex.replace(0, 4, "CUEX");
  Be(&cuex, 4, 4 * 8, 4);
  std::string dao(8 + 22 + 2 * 42, '\0');
  dao.replace(0, 4, "DAOX");
  // The length leaves out the chunk's own 8-byte header: 22 + 2 * 42 = 106. It is written once in
  // the header and again as the first field of the payload.
  Be(&dao, 4, 22 + 2 * 42, 4);
  Be(&dao, 8, 22 + 2 * 42, 4);
  dao[8 + 20] = 1;
  dao[8 + 21] = 2;
  // The first track ends exactly where the second starts, so the tracks neither overlap nor leave
  // a gap. One hostile row breaks this on purpose.
  const std::uint64_t starts[] = {0, data.size()}, ends[] = {data.size(), data.size() + audio.size()};
  for (int t = 0; t < 2; ++t) {
    // Track entries are 42 bytes each, after the 8-byte header and 22 bytes of disc fields: the
    // first lies at 30, the second at 72.
    const std::size_t b = 8 + 22 + std::size_t(t) * 42;
    Be(&dao, b + 12, t == 0 ? dataStride : 2352, 2);
    dao[b + 14] = char(t == 0 ? (dataStride == 2048 ? 0 : 5) : 7);
    // Both index positions get the same offset, so neither track has a pregap stored in the file.
    Be(&dao, b + 18, starts[t], 8);
    Be(&dao, b + 26, starts[t], 8);
    Be(&dao, b + 34, ends[t], 8);
  }
  n += cuex + dao + std::string("END!\0\0\0\0", 8) + "NER5" + std::string(8, '\0');
  // The last 8 of the footer's 12 bytes, after "NER5", take the offset of CUEX. This has to come
  // after the append, since the position is counted from the end.
  Be(&n, n.size() - 8, chunks, 8);
  return n;
}

}  // namespace

// The tests share root_ and forms_, which initTestCase fills before any other slot runs. If one of
// its checks fails, Qt Test runs none of the tests.
class tst_ImageFormats : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase() {
    // KORIMAX_KEEP_IMAGES=1 keeps the images made (to time the program on each).
    if (qEnvironmentVariableIntValue("KORIMAX_KEEP_IMAGES") == 1) {
      // Without this the QTemporaryDir destructor would delete the folder after all, when the test
      // object goes.
      scratch_->setAutoRemove(false);
      qInfo("images kept in %s", root_.c_str());
      return;
    }
    std::error_code ec;
    // The error_code form does not throw if something cannot be removed. Symlinks are removed as
    // links, so the targets of the hostile ones (/dev/null, /etc/passwd) are left alone.
    fs::remove_all(root_, ec);
  }
  void sameTreeAsTheFolder_data();
  void sameTreeAsTheFolder();
  void hostileDescriptors_data();
  void hostileDescriptors();
  void cueSheetOffsets_data();
  void cueSheetOffsets();
  void rockRidgeAsBsdtarReadsIt();
  void chdWithoutChdman();

 private:
  std::unique_ptr<QTemporaryDir> scratch_;
  fs::path root_;
  // Row name to the file to open. A std::map, so rows come in name order; the CHD entry exists
  // only where chdman is installed.
  std::map<QString, fs::path> forms_;
};

// Makes one ISO with genisoimage and derives every other form but the xorriso ISO from its bytes.
// A reader that treats two layouts differently therefore shows up as one row failing while another
// passes.
void tst_ImageFormats::initTestCase() {
  scratch_ = std::make_unique<QTemporaryDir>();
  QVERIFY(scratch_->isValid());
  root_ = fs::path(scratch_->path().toStdString());
  const fs::path disc = KORIMAX_SAMPLE_DISC;
  QVERIFY(fs::is_directory(disc / "MENU"));
  const fs::path iso = root_ / "genisoimage.iso";
  Run("genisoimage", {"-quiet", "-r", "-J", "-o", Q(iso), Q(disc)});
  forms_["genisoimage ISO"] = iso;
  forms_["xorriso ISO"] = root_ / "xorriso.iso";
  Run("xorriso", {"-as", "mkisofs", "-quiet", "-R", "-J", "-o", Q(root_ / "xorriso.iso"), Q(disc)});

  const std::string data = ReadAll(iso);
  // The ISO consists of whole 2048-byte sectors, so this is exact. It is also the length of the
  // data track in sectors, hence the place where audio starts in the single-file layouts.
  const std::uint64_t sectors = data.size() / 2048;
  const std::string raw = RawTrack(data, 1, 2352);
  // 300 sectors, four seconds at 75 sectors a second.
  const std::string audio = AudioTrack(300);
  // Registers the file to open and makes its folder. Each form has a folder of its own, so a
  // descriptor cannot find its tracks among another form's files.
  auto form = [&](const char* name, const char* folder, const char* open) {
    forms_[name] = root_ / folder / open;
    fs::create_directories(root_ / folder);
  };

  form("bare .bin, 2352-byte sectors", "bare", "disc.bin");
  Write(root_ / "bare" / "disc.bin", raw);

  // The sheet names a file of another name, written in another case.
  form("cue naming another file", "other-name", "Game.cue");
  Write(root_ / "other-name" / "data track.img", raw);
  Write(root_ / "other-name" / "Game.cue",
        "FILE \"Data Track.IMG\" BINARY\r\n  TRACK 01 MODE1/2352\r\n"
        "    INDEX 01 00:00:00\r\n");

  form("one file per track with audio", "per-track", "Title (Japan).cue");
  Write(root_ / "per-track" / "Title (Japan) (Track 1).bin", raw);
  // The file opens with a two-second gap, 150 sectors, before the audio proper. The sheet says the
  // same with INDEX 00 at 00:00:00 and INDEX 01 at 00:02:00.
  Write(root_ / "per-track" / "Title (Japan) (Track 2).bin", AudioTrack(150) + audio);
  Write(root_ / "per-track" / "Title (Japan).cue",
        "REM a preservation dump\nFILE \"Title (Japan) (Track 1).bin\" BINARY\n  TRACK 01 MODE1/2352\n"
        "    INDEX 01 00:00:00\nFILE \"Title (Japan) (Track 2).bin\" BINARY\n  TRACK 02 AUDIO\n"
        "    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n");

  form("mixed mode in one file, Mode 2", "mixed", "mixed.cue");
  Write(root_ / "mixed" / "mixed.bin", RawTrack(data, 2, 2352) + audio);
  // PREGAP is silence that is not stored, so the audio's INDEX 01 is the data's length itself,
  // with no 150 sectors added.
  Write(root_ / "mixed" / "mixed.cue",
        "FILE \"mixed.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
        "  TRACK 02 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 " +
            Msf(sectors) + "\n");

  form("cue, MODE2/2336", "m2336", "disc.cue");
  // 2336-byte sectors are raw ones without the 16 bytes of sync and header in front. The sheet
  // also leaves out the quotes and the indentation, which a reader has to accept.
  Write(root_ / "m2336" / "disc.bin", RawTrack(data, 2, 2336));
  Write(root_ / "m2336" / "disc.cue", "FILE disc.bin BINARY\nTRACK 01 MODE2/2336\nINDEX 01 00:00:00\n");

  form("cue, MODE1/2048 and audio after it", "m2048", "disc.cue");
  Write(root_ / "m2048" / "disc.iso", data);
  Write(root_ / "m2048" / "audio.bin", audio);
  Write(root_ / "m2048" / "disc.cue",
        "FILE \"disc.iso\" BINARY\n TRACK 01 MODE1/2048\n  INDEX 01 00:00:00\n"
        "FILE \"audio.bin\" MOTOROLA\n TRACK 02 AUDIO\n  INDEX 01 00:00:00\n");

  form("CloneCD .ccd/.img", "clonecd", "disc.ccd");
  // One file holds the data, a 150-sector gap and 300 sectors of audio. The .ccd counts in sectors
  // from the start of this file: INDEX 0 of track 2 is at sectors, INDEX 1 at sectors + 150.
  Write(root_ / "clonecd" / "disc.img", raw + AudioTrack(150) + audio);
  // 96 bytes of subchannel for each sector of the .img: the data's and 150 + 300 = 450 more.
  Write(root_ / "clonecd" / "disc.sub", std::string(std::size_t(sectors + 450) * 96, '\0'));
  Write(root_ / "clonecd" / "disc.ccd",
        "[CloneCD]\nVersion=3\n[Disc]\nTocEntries=5\nSessions=1\nDataTracksScrambled=0\nCDTextLength=0\n"
        "[Session 1]\nPreGapMode=1\nPreGapSubC=0\n[Entry 3]\nSession=1\nPoint=0x01\nADR=0x01\nControl=0x04\n"
        "PLBA=0\n[Entry 4]\nSession=1\nPoint=0x02\nADR=0x01\nControl=0x00\nPLBA=" +
            std::to_string(sectors + 150) + "\n[TRACK 1]\nMODE=1\nINDEX 1=0\n[TRACK 2]\nMODE=0\nINDEX 0=" +
            std::to_string(sectors) + "\nINDEX 1=" + std::to_string(sectors + 150) + "\n");

  form("Alcohol .mds/.mdf, 2448-byte sectors", "alcohol", "disc.mds");
  const std::string raw2448 = RawTrack(data, 1, 2448);
  Write(root_ / "alcohol" / "disc.mdf", raw2448 + AudioTrack(300, 2448));
  Write(root_ / "alcohol" / "disc.mds", Mds(2448, sectors, 300));
  // With no .mds beside it, the sector size has to be found from the .mdf itself, so both strides
  // are tried.
  form(".mdf alone, 2448-byte sectors", "mdf2448", "disc.mdf");
  Write(root_ / "mdf2448" / "disc.mdf", raw2448 + AudioTrack(300, 2448));
  form(".mdf alone, 2352-byte sectors", "mdf2352", "disc.mdf");
  Write(root_ / "mdf2352" / "disc.mdf", raw + audio);

  form("Nero .nrg, 2048-byte data", "nero", "disc.nrg");
  Write(root_ / "nero" / "disc.nrg", Nrg(data, 2048, audio));
  form("Nero .nrg, raw data", "nero-raw", "disc.nrg");
  Write(root_ / "nero-raw" / "disc.nrg", Nrg(raw, 2352, audio));

  // An image opened through a link from another folder.
  form("a link to a .nrg elsewhere", "linked", "disc.nrg");
  fs::create_symlink(root_ / "nero" / "disc.nrg", root_ / "linked" / "disc.nrg");

  // chdman is optional: without it the row is left out and the rest still run.
  if (!QStandardPaths::findExecutable("chdman").isEmpty()) {
    form("CHD by chdman createcd", "chd", "disc.chd");
    Run("chdman", {"createcd", "-i", Q(root_ / "per-track" / "Title (Japan).cue"), "-o",
                   Q(root_ / "chd" / "disc.chd")});
  }
}

// Rows are built from forms_ and not from a fixed list, so a form registered in initTestCase is
// tested with no change here.
void tst_ImageFormats::sameTreeAsTheFolder_data() {
  QTest::addColumn<QString>("form");
  for (const auto& [name, path] : forms_) QTest::newRow(qPrintable(name)) << name;
}

void tst_ImageFormats::sameTreeAsTheFolder() {
  QFETCH(QString, form);
  // Static, so the sample folder is read and hashed once for all the rows.
  static const Tree folder = FolderTree(KORIMAX_SAMPLE_DISC);
  // Guards against an empty or wrong sample folder, with which the loop below would pass without
  // comparing anything.
  QVERIFY(folder.size() > 100);
  // The sample disc's folders take several sectors each.
  QVERIFY(std::count_if(folder.begin(), folder.end(),
                        [](const auto& e) { return e.first.rfind("IDOL/", 0) == 0; }) > 150);
  // The cache folder is named after the form, so no row can pass on what another row left in its
  // cache.
  auto opened = DiscImage::Opened(forms_.at(form), root_ / ("cache-" + std::to_string(qHash(form))));
  QVERIFY2(opened, qPrintable(opened ? QString() : opened.error().text));
  const Tree image = ImageTree(**opened);
  for (const auto& [path, hash] : folder) {
    const auto it = image.find(path);
    QVERIFY2(it != image.end(), ("missing " + path).c_str());
    QVERIFY2(it->second == hash, ("different bytes: " + path).c_str());
  }
  // The loop shows that nothing is missing or different; equal sizes then show that the image has
  // no entry the folder lacks.
  QCOMPARE(image.size(), folder.size());
}

void tst_ImageFormats::hostileDescriptors_data() {
  QTest::addColumn<QString>("open");         // the file opened, in a folder of its own
  QTest::addColumn<QByteArray>("contents");  // its contents
  QTest::addColumn<QString>("said");         // a piece of the reason given
  // A valid track block, so that in the rows using it the FILE line is what is wrong.
  const QByteArray track = "\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
  QTest::newRow("a FIFO") << "fifo.cue" << ("FILE \"fifo.bin\" BINARY" + track)
                          << "普通のファイルではありません";
  QTest::newRow("a link to a device") << "dev.cue" << ("FILE \"null.bin\" BINARY" + track) << "フォルダの外";
  QTest::newRow("a folder above") << "up.cue" << ("FILE \"../x.bin\" BINARY" + track) << "フォルダの外";
  QTest::newRow("an absolute path") << "abs.cue" << ("FILE \"/etc/shadow\" BINARY" + track) << "フォルダの外";
  QTest::newRow("a link out of the folder")
      << "link.cue" << ("FILE \"passwd.bin\" BINARY" + track) << "フォルダの外";
  QTest::newRow("a missing file") << "missing.cue" << ("FILE \"nope.bin\" BINARY" + track)
                                  << "見つかりません";
  QByteArray many = "FILE \"data.bin\" BINARY\n";
  for (int t = 1; t <= 1000; ++t)
    many += "TRACK " + QByteArray::number(t) + " AUDIO\nINDEX 01 " + QByteArray::fromStdString(Msf(t)) + "\n";
  QTest::newRow("1,000 tracks") << "many.cue" << many << "200 行目";  // TRACK 100
  QTest::newRow("a WAVE file") << "wave.cue" << QByteArray("FILE \"data.bin\" WAVE" + track) << "1 行目";
  QTest::newRow("an INDEX before any TRACK")
      << "early.cue" << QByteArray("FILE \"data.bin\" BINARY\nINDEX 01 00:00:00\n") << "2 行目";
  // 70:00:00 is 70 * 60 * 75 = 315,000 sectors, while data.bin holds 20.
  QTest::newRow("a track past the end") << "far.cue"
                                        << QByteArray(
                                               "FILE \"data.bin\" BINARY\n TRACK 01 MODE1/2352\n INDEX 01 "
                                               "70:00:00\n")
                                        << "ファイルの外";
  QTest::newRow("tracks out of order") << "order.cue"
                                       << QByteArray(
                                              "FILE \"data.bin\" BINARY\n TRACK 01 MODE1/2352\n INDEX 01 "
                                              "00:02:00\n TRACK 02 AUDIO\n INDEX 01 00:01:00\n")
                                       << "4 行目";
  QTest::newRow("a track outside the .img")
      << "far.ccd" << QByteArray("[CloneCD]\nVersion=3\n[TRACK 1]\nMODE=1\nINDEX 1=90000\n")
      << "ファイルの外";
  QTest::newRow("CloneCD tracks going back")
      << "back.ccd"
      << QByteArray(
             "[CloneCD]\n[TRACK 1]\nMODE=1\nINDEX 1=0\n[TRACK 2]\nMODE=0\n"
             "INDEX 1=0\n")
      << "CloneCD";
  std::string mds = Mds(0, 20, 10);
  QTest::newRow("an .mds with sectors of 0 bytes")
      << "zero.mds" << QByteArray::fromStdString(mds) << "セクタの大きさ";
  mds = Mds(65535, 20, 10);
  QTest::newRow("an .mds with sectors of 64 KiB")
      << "huge.mds" << QByteArray::fromStdString(mds) << "セクタの大きさ";
  mds = Mds(2352, 20, 10);
  // Overwrites the byte offset in entry 3, the data track, with 1 TiB. The .mdf has 30 sectors,
  // 70,560 bytes.
  Le(&mds, 0x70 + 3 * 0x50 + 0x28, std::uint64_t{1} << 40, 8);
  QTest::newRow("an .mds with an offset past the end")
      << "past.mds" << QByteArray::fromStdString(mds) << "ファイルの外";
  mds = Mds(2352, 20, 10);
  Le(&mds, 0x14, 1000, 2);
  QTest::newRow("an .mds of 1,000 sessions") << "sessions.mds" << QByteArray::fromStdString(mds) << "Alcohol";
  mds = Mds(2352, 20, 10);
  // The session block's offset lies far past the 560-byte descriptor, and so near the top of 32
  // bits that adding 16 to it would wrap round to 0.
  Le(&mds, 0x50, 0xFFFFFFF0, 4);
  QTest::newRow("an .mds pointing outside itself")
      << "outside.mds" << QByteArray::fromStdString(mds) << "Alcohol";
  const std::string iso(40 * 2048, '\0');
  // The chunks start at 81,920 + 23,520 = 105,440. From there 40 bytes of CUEX, 30 of DAOX before
  // its first track entry and 34 inside that entry lead to the end field of track 1. It is set to
  // 83,968, but track 2 begins at 81,920.
  std::string nrg = Nrg(iso, 2048, AudioTrack(10));
  // Track 1 to end after track 2 has begun.
  Be(&nrg, iso.size() + 10 * 2352 + 40 + 8 + 22 + 34, iso.size() + 2048, 8);
  QTest::newRow("overlapping Nero tracks") << "overlap.nrg" << QByteArray::fromStdString(nrg) << "重なって";
  nrg = Nrg(iso, 2048, AudioTrack(10));
  Be(&nrg, nrg.size() - 8, std::uint64_t{1} << 50, 8);
  QTest::newRow("a Nero footer past the end") << "footer.nrg" << QByteArray::fromStdString(nrg) << "Nero";
  nrg = Nrg(iso, 2048, AudioTrack(10));
  // Offset 12 of a track entry is its sector size, two bytes wide.
  Be(&nrg, iso.size() + 10 * 2352 + 40 + 8 + 22 + 12, 0, 2);
  QTest::newRow("Nero sectors of 0 bytes") << "zero.nrg" << QByteArray::fromStdString(nrg) << "Nero";
  // Longer than the 32,768 bytes before an ISO 9660 volume descriptor, so the file is refused for
  // what it holds and not for being short.
  QTest::newRow("no ISO 9660 in a file") << "plain.iso" << QByteArray(100000, 'x') << "ISO 9660";
}

// Each row gets a folder with the full set of bait files, then its own descriptor. The folder is
// named after the whole file name, so far.cue and far.ccd do not meet.
void tst_ImageFormats::hostileDescriptors() {
  QFETCH(QString, open);
  QFETCH(QByteArray, contents);
  QFETCH(QString, said);
  const fs::path folder = root_ / "hostile" / open.toStdString();
  fs::create_directories(folder);
  Write(folder / "data.bin", std::string(2352 * 20, '\0'));
  // 30 sectors match the 20 + 10 the .mds rows describe, which leaves the patched field as the
  // fault.
  Write(folder / "zero.mdf", std::string(2352 * 30, '\0'));
  Write(folder / "huge.mdf", std::string(2352 * 30, '\0'));
  Write(folder / "past.mdf", std::string(2352 * 30, '\0'));
  Write(folder / "sessions.mdf", std::string(2352 * 30, '\0'));
  Write(folder / "outside.mdf", std::string(2352 * 30, '\0'));
  Write(folder / "far.img", std::string(2352 * 20, '\0'));
  Write(folder / "back.img", std::string(2352 * 20, '\0'));
  QCOMPARE(::mkfifo((folder / "fifo.bin").c_str(), 0600), 0);  // opening it must not wait for a writer
  fs::create_symlink("/dev/null", folder / "null.bin");
  fs::create_symlink("/etc/passwd", folder / "passwd.bin");
  Write(folder / open.toStdString(), contents.toStdString());
  QElapsedTimer clock;
  // Five seconds bound the open, so a size or count taken on trust from a descriptor cannot turn
  // into a long loop unnoticed.
  clock.start();
  const auto opened = DiscImage::Opened(folder / open.toStdString(), root_ / "hostile-cache");
  QVERIFY(!opened);
  QVERIFY2(opened.error().text.contains(said), qPrintable(opened.error().text));
  QVERIFY(clock.elapsed() < 5000);
  QVERIFY(!fs::exists(root_ / "hostile-cache"));  // nothing was copied out
}

void tst_ImageFormats::cueSheetOffsets_data() {
  QTest::addColumn<QByteArray>("sheet");
  QTest::addColumn<QList<quint64>>("offsets");  // each track's first byte in its file
  // INDEX 1 of track 2 is sector 225, and the sectors before it count as 2048 bytes, the gap from
  // INDEX 0 included: 460,800. Track 3 is 75 sectors of 2352 further on: 637,200.
  QTest::newRow("tracks of one file, frames in the sector size before")
      << QByteArray(
             "FILE a.bin BINARY\nTRACK 1 MODE1/2048\nINDEX 1 00:00:00\nTRACK 2 AUDIO\nINDEX 0 00:01:00\n"
             "INDEX 1 00:03:00\nTRACK 3 AUDIO\nINDEX 1 00:04:00\n")
      << QList<quint64>{0, 225 * 2048, 225 * 2048 + 75 * 2352};
  // The count starts again at 0 in c.bin, so 00:00:10 is sector 10, byte 23,520. The two seconds
  // of PREGAP add nothing to it.
  QTest::newRow("each file from its own start; PREGAP is not in the file")
      << QByteArray(
             "FILE \"a b.bin\" BINARY\n TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\n"
             "FILE \"c.bin\" MOTOROLA\n TRACK 02 AUDIO\n  PREGAP 00:02:00\n  INDEX 01 00:00:10\n")
      << QList<quint64>{0, 10 * 2352};
  // The offset is that of INDEX 01, not INDEX 00: 150 sectors, 352,800 bytes.
  QTest::newRow("a data track after a pregap in its file")
      << QByteArray(
             "FILE a.bin BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 00 00:00:00\r\n    INDEX 01 "
             "00:02:00\r\n")
      << QList<quint64>{150 * 2352};
}

// ParseCueSheet gets the sheet's bytes alone, so the files it names need not exist.
void tst_ImageFormats::cueSheetOffsets() {
  QFETCH(QByteArray, sheet);
  QFETCH(QList<quint64>, offsets);
  const auto layout = ParseCueSheet(sheet);
  QVERIFY2(layout, qPrintable(layout ? QString() : layout.error().text));
  QList<quint64> got;
  for (const LaidTrack& t : layout->tracks) got << t.offset;
  QCOMPARE(got, offsets);
}

void tst_ImageFormats::rockRidgeAsBsdtarReadsIt() {
  // Deep folders (relocated by genisoimage), names longer than a directory
  // record holds (continued in CE areas), three such names alike but for one
  // letter, a file of two extents, links in and out, a zisofs file.
  const fs::path tree = root_ / "rr-tree";
  fs::path deep = tree;
  // Ten levels, more than the eight ISO 9660 allows, which is what makes genisoimage move folders.
  for (const char* level : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}) deep /= level;
  Write(deep / "leaf.txt", "deep");
  for (const char c : std::string("abc"))
    Write(tree / "long" / (std::string(10, c) + std::string(230, 'L')), std::string(1, c));
  Write(tree / "top.txt", "top");
  // Named so that the two records sort next to each other, as the extents of one file must. Their
  // sizes and letters differ, so lost or swapped extents change the hash.
  Write(tree / "MULTI.BIN", std::string(5000, 'A'));
  Write(tree / "MULTJ.BIN", std::string(3000, 'B'));
  fs::create_symlink("top.txt", tree / "link");
  fs::create_symlink("../../../etc/passwd", tree / "out");
  const fs::path iso = root_ / "rr.iso";
  Run("genisoimage", {"-quiet", "-R", "-o", Q(iso), Q(tree)});
  // Two adjacent records made into one file of two extents, as a writer of
  // files above 4 GiB lays them out: same name, the first marked "more".
  std::string bytes = ReadAll(iso);
  const auto first = bytes.find("MULTI.BIN;1");
  const auto second = bytes.find("MULTJ.BIN;1");
  QVERIFY(first != std::string::npos && second != std::string::npos && second > first);
  // In a directory record the name starts at byte 33 and the flags are byte 25; 0x80 says that
  // another extent follows.
  bytes[first - 33 + 25] = char(bytes[first - 33 + 25] | 0x80);
  // The name stands in the second record twice, as the ISO name and as the Rock Ridge one, and
  // both must change. The new name is as long as the old, so no offset in the image moves; 200
  // bytes keep the search within that record.
  for (std::size_t at = second; (at = bytes.find("MULTJ.BIN", at)) != std::string::npos && at < second + 200;)
    bytes.replace(at, 9, "MULTI.BIN");
  Write(iso, bytes);

  // What bsdtar lists is what the image lists (rr_moved left out by both).
  QProcess bsdtar;
  bsdtar.start("bsdtar", {"-tf", Q(iso)});
  QVERIFY(bsdtar.waitForFinished(60000));
  std::set<std::string> listed;
  // bsdtar ends folders with a slash and lists the root as "."; both are brought to the form of
  // ImageTree's keys.
  for (const QByteArray& line : bsdtar.readAllStandardOutput().split('\n'))
    if (!line.isEmpty() && line != ".")
      listed.insert(line.endsWith('/') ? line.chopped(1).toStdString() : line.toStdString());
  auto opened = DiscImage::Opened(iso, root_ / "rr-cache");
  QVERIFY(opened);
  const Tree image = ImageTree(**opened);
  std::set<std::string> ours;
  for (const auto& [path, hash] : image) ours.insert(path);
  QCOMPARE(ours, listed);
  // The deep file is found at its real path, not at the place genisoimage moved it to.
  QVERIFY(ours.count("a/b/c/d/e/f/g/h/i/j/leaf.txt"));
  QCOMPARE(image.at("MULTI.BIN"),
           QCryptographicHash::hash(QByteArray(5000, 'A') + QByteArray(3000, 'B'), QCryptographicHash::Sha1));
  // Each long name's file holds its own letter, so a name joined with another's continuation would
  // give the wrong hash.
  QCOMPARE(image.at("long/" + std::string(10, 'b') + std::string(230, 'L')),
           QCryptographicHash::hash("b", QCryptographicHash::Sha1));
  // Links are not followed, in or out; they say why they cannot be read.
  QCOMPARE(image.at("out"), QByteArray("<unreadable>"));
  QCOMPARE(image.at("link"), QByteArray("<unreadable>"));
  const auto root = (*opened)->List("");
  const auto link =
      std::find_if(root->begin(), root->end(), [](const ImageEntry& e) { return e.raw == "out"; });
  QVERIFY(link->unreadable.contains("../../../etc/passwd"));
  QVERIFY((*opened)->CopyOut("out", *link).empty());

  // A zisofs file (xorriso) is not handed on as its compressed bytes.
  const fs::path zin = root_ / "zin";
  Write(zin / "z.txt", std::string(200000, 'z'));
  const fs::path ziso = root_ / "z.iso";
  Run("xorriso", {"-report_about", "SORRY", "-outdev", Q(ziso), "-map", Q(zin), "/", "-zisofs",
                  "level=9:block_size=32k", "-set_filter", "--zisofs", "/z.txt", "--", "-commit"});
  auto zopened = DiscImage::Opened(ziso, root_ / "z-cache");
  QVERIFY(zopened);
  const auto zroot = (*zopened)->List("");
  QCOMPARE(zroot->size(), std::size_t(1));
  QVERIFY2(zroot->front().unreadable.contains("zisofs"), qPrintable(zroot->front().unreadable));
  // The limit of 1 MiB is well above the file's 200,000 bytes, so it is not the limit that makes
  // this read fail.
  QCOMPARE((*zopened)->Read(zroot->front(), 1 << 20), std::nullopt);
  // The drive says so, for the checker to report; a readable file has no reason.
  DiscFileSystem files({ziso, QLatin1Char('Q'), root_ / "Desktop"}, *zopened);
  // Asked for in capitals while the image has z.txt: the drive must find names whatever their
  // case.
  QVERIFY(files.WhyUnreadable(u"Q:\\Z.TXT"_qs).contains(u"zisofs"_qs));
  QCOMPARE(files.ReadFile(u"Q:\\z.txt"_qs, 1 << 20), std::nullopt);
  DiscFileSystem rock({iso, QLatin1Char('Q'), root_ / "Desktop"}, *opened);
  QVERIFY(rock.WhyUnreadable(u"Q:\\out"_qs).contains(u"../../../etc/passwd"_qs));
  QVERIFY(rock.WhyUnreadable(u"Q:\\top.txt"_qs).isEmpty());
}

void tst_ImageFormats::chdWithoutChdman() {
  // Kept so PATH can be put back. That happens before the first QVERIFY, because a failing one
  // returns at once and would leave the rest of the program without a PATH.
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "/nonexistent");
  Write(root_ / "lonely.chd", "MComprHD");
  const auto opened = DiscImage::Opened(root_ / "lonely.chd", root_ / "chd-cache");
  qputenv("PATH", path);
  QVERIFY(!opened);
  QVERIFY2(opened.error().text.contains("sudo apt install mame-tools"), qPrintable(opened.error().text));
  // chdman refusing a file: its reason, and nothing left in the cache.
  if (QStandardPaths::findExecutable("chdman").isEmpty()) QSKIP("chdman is not installed");
  // A conversion cancelled says nothing and leaves nothing; the next open converts it.
  const fs::path chd = forms_.at("CHD by chdman createcd"), cache = root_ / "chd-cancel";
  QVERIFY(DiscImage::NeedsConversion(chd, cache));
  int asked = 0;
  // Returning false cancels. The callback does so when the total is 1000, so exactly one call also
  // shows that the first report already carried that total.
  const auto cancelled = DiscImage::Opened(chd, cache, [&](std::int64_t, std::int64_t total) {
    ++asked;
    return total != 1000;
  });
  QVERIFY(!cancelled);
  // An empty text tells a cancel from a failure, so a caller can stay silent.
  QVERIFY(cancelled.error().text.isEmpty());
  QCOMPARE(asked, 1);
  std::error_code ec;
  // is_empty gives false on an error, so the folder must exist as well as hold nothing.
  QVERIFY(fs::is_empty(cache / "converted", ec));
  QVERIFY(DiscImage::NeedsConversion(chd, cache));
  QVERIFY(DiscImage::Opened(chd, cache, [](std::int64_t, std::int64_t) { return true; }));
  QVERIFY(!DiscImage::NeedsConversion(chd, cache));

  // The same file now meets a real chdman, which fails on eight bytes of signature with nothing
  // after them.
  const auto refused = DiscImage::Opened(root_ / "lonely.chd", root_ / "chd-cache");
  QVERIFY(!refused);
  QVERIFY2(refused.error().text.contains("chdman"), qPrintable(refused.error().text));
  QVERIFY(fs::is_empty(root_ / "chd-cache" / "converted", ec));
}

// No application object is made: the tests run processes with blocking waits, which need no event
// loop.
QTEST_APPLESS_MAIN(tst_ImageFormats)
#include "tst_ImageFormats.moc"
