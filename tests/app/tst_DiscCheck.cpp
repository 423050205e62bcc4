// The disc checker: the sample disc is whole; a damaged copy shows exactly its
// damage; index defects carry the line the reader stopped at; the program's
// --check answers with the exit status and output the callers rely on.
#include "app/DiscCheck.h"

#include "catalog/CatalogForms.h"
#include "catalog/frmSOFT.h"
#include "forms/FormRegistry.h"
#include "gallery/GalleryForms.h"
#include "gallery/GalleryMenu.h"
#include "gallery/frmIDOL_ALL.h"
#include "gallery/frmWALL1.h"
#include "menu/frmMAIN.h"
#include "platform/disc/DiscImage.h"
#include "platform/text/English.h"
#include "reading/Controls.h"
#include "reading/ReadingForms.h"
#include "reading/frmBOOK_MAIN.h"
#include "reading/frmBOOK_SETUP.h"
#include "services/ProgramState.h"
#include "tests/support/ImageWriters.h"
#include "tests/support/IsoWriter.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace korimax;
using korimax::test::RecordingHost;

namespace {

namespace fs = std::filesystem;

// Text for the failure message of QVERIFY2, so that a failed check prints the defects found and
// not just the condition.
QString Describe(const DiscCheckReport& report) { return ReportText(report); }

// The sample disc copied into a scratch folder.
struct DiscCopy {
  // Declared before root because members are set up in this order and root is built from its path.
  // The folder and the copy in it are deleted when the DiscCopy goes out of scope, so paths taken
  // from it must not be used after that.
  QTemporaryDir scratch;
  fs::path root;
  // The copy goes into a "disc" subfolder, which leaves room beside it for the Desktop folder that
  // Check names. fs::copy throws if it fails, so a test does not go on with half a disc.
  DiscCopy() : root(fs::path(scratch.path().toStdString()) / "disc") {
    fs::copy(KORIMAX_SAMPLE_DISC, root, fs::copy_options::recursive);
  }
  // Takes a host path with forward slashes and the case used on the disc, not the backslash form
  // that defects are reported in.
  fs::path operator/(const char* relative) const { return root / relative; }
};

// The Desktop is placed beside the disc folder and not inside it, so it cannot be mistaken for a
// part of the disc.
DiscCheckReport Check(const fs::path& disc) {
  DiscFileSystem files(DriveLayout{disc, QLatin1Char('Q'), disc.parent_path() / "Desktop"});
  return CheckDisc(files, TestArchivesOf(files));
}

// How the image is laid out around the ISO: as it is, as a bare raw .bin, or
// as raw sectors through a cue sheet naming a file of another name.
enum class ImageForm { Iso, RawBin, CueOtherName };

// The folder made into a CD image with genisoimage's options, then checked
// from the image (read in place, archives from the cache).
DiscCheckReport CheckAsImage(const fs::path& folder, const QStringList& options,
                             ImageForm form = ImageForm::Iso) {
  // Declared first so that it is destroyed last: the ISO, the track, the cue sheet and the cache
  // lie in it, and the image and file system made below still refer to them until the function
  // returns.
  QTemporaryDir scratch;
  const fs::path iso = fs::path(scratch.path().toStdString()) / "disc.iso";
  QProcess genisoimage;
  // The names are UTF-8 whatever the caller's locale (genisoimage's default).
  genisoimage.start(
      QStringLiteral("genisoimage"),
      QStringList{QStringLiteral("-quiet"), QStringLiteral("-input-charset"), QStringLiteral("utf-8")} +
          options +
          QStringList{QStringLiteral("-o"), QString::fromStdString(iso.string()),
                      QString::fromStdString(folder.string())});
  // waitForFinished also returns false when genisoimage could not be started. qFatal ends the run
  // because QVERIFY returns without a value and so cannot stand in a function that returns a
  // report.
  if (!genisoimage.waitForFinished(120000) || genisoimage.exitCode() != 0)
    qFatal("genisoimage failed: %s", genisoimage.readAllStandardError().constData());
  fs::path opened = iso;
  // The ISO is read back whole and rewrapped into sectors of 2,352 bytes, the size the cue sheet
  // states in MODE1/2352. For RawBin the track itself is opened. For CueOtherName the path opened
  // becomes the cue sheet, while the data stays in "Track 1.img", so the FILE line is the link
  // between the two: disc.cue and its track share no base name.
  if (form != ImageForm::Iso) {
    std::ifstream in(iso, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), {});
    opened = iso.parent_path() / (form == ImageForm::RawBin ? "disc.bin" : "Track 1.img");
    // The stream is a temporary, closed at the end of this statement, so the track is completely
    // on disk before DiscImage::Open reads it.
    std::ofstream(opened, std::ios::binary) << test::RawTrack(data, 1, 2352);
    if (form == ImageForm::CueOtherName) {
      opened = iso.parent_path() / "disc.cue";
      std::ofstream(opened) << "FILE \"Track 1.img\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
    }
  }
  const auto image = DiscImage::Open(opened, fs::path(scratch.path().toStdString()) / "cache");
  if (!image) qFatal("the image cannot be opened");
  DiscFileSystem files(DriveLayout{opened, QLatin1Char('Q'), iso.parent_path() / "Desktop"}, image);
  // The image is passed a second time, as itself, besides being the source behind files; a check
  // of a folder leaves that argument out.
  return CheckDisc(files, TestArchivesOf(files), {}, {}, image.get());
}

// An image whose records lie: a folder fanning out to one directory, a
// folder pointing back at its parent, files past the image's end and files
// sharing one file's data; a MENU folder makes it a disc to check.
QByteArray HostileTree() {
  using Record = korimax::test::IsoWriter::Record;
  korimax::test::IsoWriter iso;
  const Record menu = iso.Directory({});
  // A real directory with one file. Its sector and length are what the fan below reuses.
  const Record bottom = iso.Directory({iso.File("BOTTOM.TXT", "bottom")});
  std::vector<Record> fan;
  // D0 to D4 get the same sector and length, so five names lead to one directory. The first is
  // legitimate and the other four repeat it, which gives four defects in hostileImageTree.
  for (int i = 0; i < 5; ++i) fan.push_back({"D" + std::to_string(i), true, bottom.sector, bottom.bytes});
  const Record fanned = iso.Directory(fan);
  // The sector is reserved before anything is written to it, because the directory's own entry
  // BACK has to hold this number.
  const std::uint32_t loop = iso.Allocate(1);
  const Record data = iso.File("DATA.BIN", QByteArray(5000, 'd'));
  // Each entry lies in its own way. COPY.BIN repeats the sector and length of DATA.BIN. HUGE.LZH
  // starts at sector 20 but claims 0xF0000000 bytes, nearly 4 GB. AWAY.LZH claims just 10 bytes,
  // but its start, sector 0x7FFFFFF0 times 2,048, lies far past the end and does not fit in 32
  // bits.
  const Record files = iso.Directory({data,
                                      {"COPY.BIN", false, data.sector, data.bytes},
                                      {"HUGE.LZH", false, 20, 0xF0000000u},
                                      {"AWAY.LZH", false, 0x7FFFFFF0u, 10}});
  const Record root = iso.Directory({{"MENU", true, menu.sector, menu.bytes},
                                     {"FAN", true, fanned.sector, fanned.bytes},
                                     {"LOOP", true, loop, 2048},
                                     {"FILES", true, files.sector, files.bytes}});
  // Written after the root because it needs the root's sector and length, while the root needed
  // just the reserved sector number. BACK carries the sector of LOOP itself, so stepping into it
  // leads to the same directory again: LOOP\BACK\BACK and so on.
  iso.WriteDirectory(loop, 2048, {{"BACK", true, loop, 2048}}, root.sector, root.bytes);
  return iso.Image(root);
}

// The disc-relative paths (upper case) of every file and folder asked for.
class ReadLog : public DiscFileSystem {
 public:
  using DiscFileSystem::DiscFileSystem;
  // The pattern is noted as it was asked for, before the search runs, so a request that finds
  // nothing is logged too. The other overrides keep the same order.
  QString Dir(const QString& pattern, int attributes) const override {
    Note(pattern);
    return DiscFileSystem::Dir(pattern, attributes);
  }
  std::optional<QByteArray> ReadFile(const QString& path, std::int64_t maxBytes) const override {
    Note(path);
    return DiscFileSystem::ReadFile(path, maxBytes);
  }
  std::int64_t FileLength(const QString& path) const override {
    Note(path);
    return DiscFileSystem::FileLength(path);
  }
  // Counts as a use of the file although nothing is read here: the caller gets a host path and can
  // go on without this class.
  std::filesystem::path HostPath(const QString& path, HostUse use) const override {
    Note(path);
    return DiscFileSystem::HostPath(path, use);
  }
  std::filesystem::path InPlacePath(const QString& path) const override {
    Note(path);
    return DiscFileSystem::InPlacePath(path);
  }
  // Turns a path or a command line into the form kept in the set. A leading quote means that the
  // path ends at the next quote: "Q:\Setup\a.exe" /s is cut to Q:\Setup\a.exe, then kept as
  // SETUP\A.EXE. Without a leading quote the text is taken whole. Paths that do not resolve to
  // drive Q:, such as those on the Desktop, are dropped. It is public so that the test can add
  // what the shell was given.
  void Note(QString path) const {
    if (path.startsWith(QLatin1Char('"'))) path = path.mid(1).section(QLatin1Char('"'), 0, 0);
    const QString full = FullPath(path);
    if (full.startsWith(QStringLiteral("Q:\\"), Qt::CaseInsensitive)) paths.insert(full.mid(3).toUpper());
  }
  // Mutable because the overrides are const in the base class and still have to record.
  mutable QSet<QString> paths;
};

// Matches the whole path, case included, so the file must be spelled as the report spells it. The
// defects keep the order of the report.
QList<DiscDefect> DefectsOf(const DiscCheckReport& report, const QString& file) {
  QList<DiscDefect> found;
  for (const DiscDefect& d : report.defects)
    if (d.file == file) found.append(d);
  return found;
}

}  // namespace

// The slots work at three levels: CheckDisc on the sample disc or a copy of it, CheckDisc on a
// small disc written through RecordingHost, and the built program run as a process. A slot with a
// _data partner runs once for each row of it. A failed QVERIFY or QCOMPARE returns from the
// function it stands in, so the slots use these macros directly while the value-returning helpers
// above use qFatal.
class tst_DiscCheck : public QObject {
  Q_OBJECT

 private slots:
  void sampleDiscIsWhole() {
    // The sample disc is read where it lies. Tests that damage or change something work on a
    // DiscCopy instead.
    const DiscCheckReport report = Check(KORIMAX_SAMPLE_DISC);
    QVERIFY2(report.whole(), qPrintable(Describe(report)));
    // Seven catalogs, four wallpaper indexes, twelve photo sets of one
    // IDOL.INI, five writers.
    QCOMPARE(report.indexes, 7 + 4 + 1 + 5);
    // Lower bounds, unlike the exact 17 indexes: the sample can gain archives and pictures without
    // a change here, while a checker that skips most of them still fails.
    QVERIFY(report.archives >= 10);
    QVERIFY(report.pictures >= 100);
  }

  void damagedCopyShowsExactlyItsDamage() {
    DiscCopy disc;
    // A truncated archive (of a collection whose catalog stays whole).
    const fs::path archive = disc / "FONT/marumoji.lzh";
    QVERIFY(fs::exists(archive));
    // Half the file keeps the start of the archive and loses its end, so the damage shows when the
    // archive is tested and not by its name or its absence.
    fs::resize_file(archive, fs::file_size(archive) / 2);
    // A missing wallpaper, and one cut to 3,000 bytes (it still shows).
    QVERIFY(fs::remove(disc / "WALL/WALL2/yakei_1024.jpg"));
    fs::resize_file(disc / "WALL/WALL1/aki_800.jpg", 3000);
    // A catalog entry line cut to its file name.
    QFile catalog(QString::fromStdString((disc / "FREE/FREE.INI").string()));
    QVERIFY(catalog.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = catalog.readAll().split('\n');
    catalog.close();
    // Index, from 0, of the first line with a tilde, which is the first catalog entry. The check
    // below that it is above 0 refuses both -1, no entry at all, and 0, since a header has to come
    // first.
    qsizetype bad = -1;
    for (qsizetype i = 0; i < lines.size() && bad < 0; ++i)
      if (lines[i].contains('~')) bad = i;
    QVERIFY(bad > 0);
    // Splitting at the line feed left the carriage return at the end of each line, and cutting at
    // the tilde drops it, so it is put back: "a.lzh~A~x\r" becomes "a.lzh\r". The line ends stay
    // as they were and the missing fields are the one change.
    lines[bad] = lines[bad].left(lines[bad].indexOf('~')) + '\r';
    QVERIFY(catalog.open(QIODevice::WriteOnly | QIODevice::Truncate));
    catalog.write(lines.join('\n'));
    catalog.close();

    // The same from the folder and from CD images of it: an ISO, a bare raw
    // .bin (its folders take several sectors), a cue sheet naming another file.
    const QStringList joliet{QStringLiteral("-J"), QStringLiteral("-r")};
    // The four reports are made before the loop body first runs, then each is held against the
    // same list. A defect that appears in one form of the disc and not in another therefore fails
    // the test.
    for (const DiscCheckReport& report : {Check(disc.root), CheckAsImage(disc.root, joliet),
                                          CheckAsImage(disc.root, joliet, ImageForm::RawBin),
                                          CheckAsImage(disc.root, joliet, ImageForm::CueOtherName)}) {
      QStringList seen;
      for (const DiscDefect& d : report.defects)
        seen << QStringLiteral("%1|%2|%3").arg(d.file).arg(d.line).arg(d.kind);
      // Sorted because the test is about which defects there are, not the order in which the
      // checker meets them. The expected list is written in sorted order for the same reason.
      seen.sort();
      QCOMPARE(seen, (QStringList{QStringLiteral("FONT\\marumoji.lzh|0|archive"),
                                  QStringLiteral("FREE\\FREE.INI|%1|index").arg(bad + 1),
                                  QStringLiteral("WALL\\WALL1\\aki_800.jpg|0|picture"),
                                  QStringLiteral("WALL\\WALL2\\yakei_1024.jpg|0|missing")}));
      for (const DiscDefect& d : report.defects) QVERIFY(!d.reason.isEmpty());
      // The shortened JPEG must be reported with the decoder's own words at the end; whatever the
      // checker puts before them is left open.
      const QList<DiscDefect> cut = DefectsOf(report, QStringLiteral("WALL\\WALL1\\aki_800.jpg"));
      QVERIFY(!cut.isEmpty() && cut[0].reason.endsWith(QLatin1String("Premature end of JPEG file")));
    }
  }

  // A file where a folder should be is a missing folder; an index that many
  // readers ask for (the photo sets all read IDOL.INI) is reported once.
  void eachDefectOnce() {
    DiscCopy disc;
    // The folder has to go first, since a file cannot be opened for writing under the name of an
    // existing folder.
    fs::remove_all(disc / "ICON");
    std::ofstream(disc / "ICON") << "not a folder";
    QVERIFY(fs::remove(disc / "IDOL/IDOL.INI"));
    const DiscCheckReport report = Check(disc.root);
    QStringList seen;
    for (const DiscDefect& d : report.defects) seen << QStringLiteral("%1|%2").arg(d.file, d.kind);
    QCOMPARE(seen.count(QStringLiteral("ICON|missing")), 1);
    QCOMPARE(seen.count(QStringLiteral("IDOL\\IDOL.INI|missing")), 1);
    // With the two counts above, a total of two leaves no room for anything else: the contents of
    // the lost ICON folder are not listed one by one, and the photo sets add nothing for the index
    // they share.
    QCOMPARE(seen.size(), 2);
  }

  void sampleDiscImageIsWhole_data() {
    QTest::addColumn<QStringList>("options");
    QTest::newRow("Joliet and Rock Ridge") << QStringList{QStringLiteral("-J"), QStringLiteral("-r")};
    // Without -r the image has no Rock Ridge names, so long and Japanese names have to come from
    // the Joliet tree.
    QTest::newRow("Joliet only") << QStringList{QStringLiteral("-J")};
  }

  void sampleDiscImageIsWhole() {
    QFETCH(QStringList, options);
    const DiscCheckReport image = CheckAsImage(KORIMAX_SAMPLE_DISC, options);
    QVERIFY2(image.whole(), qPrintable(Describe(image)));
    // An image from which files were silently left out could also be called whole, so the counts
    // of files, archives and pictures must equal those of the folder it was made from.
    const DiscCheckReport folder = Check(KORIMAX_SAMPLE_DISC);
    QCOMPARE(image.files, folder.files);
    QCOMPARE(image.archives, folder.archives);
    QCOMPARE(image.pictures, folder.pictures);
  }

  // Each row is one index file, the line its defect must carry, counted from 1, and the kind of
  // the defect. The texts are otherwise well formed up to that line, so a wrong number shows that
  // the reader stopped elsewhere.
  void indexDefectNamesItsLine_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("kind");

    QTest::newRow("catalog header without a comma") << "FREE\\FREE.INI"
                                                    << "6\r\n[0:NET]0\r\n"
                                                    << 1 << "index";
    // The header announces one section, so 0 is the sole valid number and 3 is refused. The
    // comment line counts as a line of the file, which puts the defect on 3 and not on 2.
    QTest::newRow("catalog section number beyond the count") << "FREE\\FREE.INI"
                                                             << "1,5\r\n; note\r\n[3:NET]0\r\n"
                                                             << 3 << "index";
    QTest::newRow("catalog entry with two fields") << "FREE\\FREE.INI"
                                                   << "1,5\r\n[0:NET]2\r\na.lzh~A~x~LHA\r\nb.lzh~B\r\n"
                                                   << 4 << "index";
    QTest::newRow("catalog ends before its entries") << "FREE\\FREE.INI"
                                                     << "1,5\r\n[0:NET]3\r\na.lzh~A~x\r\n"
                                                     << 4 << "index";
    // A null text, as against an empty one, tells the test not to write the file at all. A missing
    // file has no line, hence 0.
    QTest::newRow("catalog missing") << "FREE\\FREE.INI" << QString() << 0 << "missing";
    QTest::newRow("wallpaper count not a number") << "WALL\\WALL1\\WALL1.ini"
                                                  << "three\r\n"
                                                  << 1 << "index";
    QTest::newRow("wallpaper entry beyond the count") << "WALL\\WALL1\\WALL1.ini"
                                                      << "1\r\na.jpg:A\r\nb.jpg:B\r\n"
                                                      << 3 << "index";
    QTest::newRow("wallpaper entry without a colon") << "WALL\\WALL1\\WALL1.ini"
                                                     << "2\r\na.jpg:A\r\nb.jpg\r\n"
                                                     << 3 << "index";
    QTest::newRow("photo set count not a number")
        << "IDOL\\IDOL.INI"
        << "S01_,1,1\r\nS02_,1,1\r\nS03_,1,1\r\nS04_,1,1\r\nS05_,x,1\r\nS06_,1,1\r\n"
           "S07_,1,1\r\nS08_,1,1\r\nS09_,1,1\r\nS10_,1,1\r\nS11_,1,1\r\nS12_,1,1\r\n"
        << 5 << "index";
    QTest::newRow("book title without a tilde") << "BOOK\\AUTHOR01\\AUTHOR01.ini"
                                                << "Writer\r\n2\r\nOne~one.ebk\r\nTwo\r\n"
                                                << 4 << "index";
    QTest::newRow("book count not a number") << "BOOK\\AUTHOR01\\AUTHOR01.ini"
                                             << "Writer\r\ntwo\r\nOne~one.ebk\r\n"
                                             << 2 << "index";
  }

  void indexDefectNamesItsLine() {
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, kind);
    // A disc of this one file: everything else is missing, and only the
    // defects of the file are looked at.
    RecordingHost h;
    // Tests for null and not for empty, because null is the mark of the row in which the file is
    // missing.
    if (!text.isNull()) h.WriteDiscText(file, text);
    const DiscCheckReport report = CheckDisc(h.files, TestArchivesOf(h.files));
    const QList<DiscDefect> defects = DefectsOf(report, file);
    // Exactly one defect: the reader stops at the first bad line and does not go on to report what
    // follows from it.
    QVERIFY2(defects.size() == 1, qPrintable(Describe(report)));
    QCOMPARE(defects[0].line, line);
    QCOMPARE(defects[0].kind, kind);
    QVERIFY(!defects[0].reason.isEmpty());
  }

  // Every file and folder the windows read or hand to the shell while the
  // reader walks them is among those the checker looks at.
  void checksEverythingTheWindowsUse() {
    const fs::path disc = KORIMAX_SAMPLE_DISC;
    QTemporaryDir home;
    const DriveLayout layout{disc, QLatin1Char('Q'), fs::path(home.path().toStdString()) / "Desktop"};
    // Two logs over the same layout: this one collects what the checker touches, the one called
    // used collects what the windows touch. The comparison at the end is between these two sets.
    ReadLog checked(layout);
    QVERIFY(CheckDisc(checked, TestArchivesOf(checked)).whole());

    ReadLog used(layout);
    test::RecordingShell shell(used);
    test::RecordingDesktop desktop;
    desktop.answers.assign(64, MessageAnswer::No);  // no install question is answered Yes
    test::FakeClock clock;
    FilePictures pictures(used);
    test::RecordingUnlha unlha;
    Host host{used, shell, desktop, clock, pictures, unlha};
    ProgramState state;
    FormRegistry forms(host, state);
    forms.Register(FormKind::Main, [](Context& c) -> Form* { return new frmMAIN(c); });
    RegisterCatalogForms(forms);
    RegisterGalleryForms(forms);
    RegisterReadingForms(forms);
    // Shows a window the way the menu does. The selection is set before Get, so it is in place
    // whether the window looks at it when it is made or when it is shown. The result is a plain
    // Form; callers cast it with static_cast, which checks nothing, so the class in the cast must
    // be the one registered for that kind.
    auto open = [&](FormKind kind, int selection) -> Form& {
      state.MenuSelection = selection;
      Form& form = forms.Get(kind);
      form.ShowForm();
      return form;
    };

    auto& main = static_cast<frmMAIN&>(open(FormKind::Main, 0));
    for (int button : {6, 7, 11, 12, 14, 15, 16, 17, 18, 20}) main.imgBUTTON_Click(button);
    // Three kinds of their own and GeneralList with selections 1 to 4 make the seven catalogs that
    // sampleDiscIsWhole counts.
    const QList<std::pair<FormKind, int>> lists{{FormKind::HighList, 0},    {FormKind::FreeList, 0},
                                                {FormKind::ShareList, 0},   {FormKind::GeneralList, 1},
                                                {FormKind::GeneralList, 2}, {FormKind::GeneralList, 3},
                                                {FormKind::GeneralList, 4}};
    for (const auto& [kind, selection] : lists) {
      auto& list = static_cast<frmSOFT&>(open(kind, selection));
      list.imgBUTTON_Click(0);  // the library set-up
      list.imgBUTTON_Click(1);  // the how-to
      forms.Unload(kind);
    }
    // The number is how many choices the menu has, 4 or 12. The loop clicks the three buttons
    // numbered after them, 4 to 6 or 12 to 14. The choices themselves are not clicked here, as the
    // viewers they stand for are opened directly further down.
    for (const auto& [kind, choices] :
         {std::pair{FormKind::WallpaperMenu, 4}, std::pair{FormKind::PhotoMenu, 12}}) {
      auto& menu = static_cast<GalleryMenu&>(open(kind, 0));
      for (int button = choices; button < choices + 3; ++button) menu.imgBUTTON_Click(button);
      forms.Unload(kind);
    }
    for (int n = 1; n <= 4; ++n) {
      auto& viewer = static_cast<frmWALL1&>(open(FormKind::WallpaperViewer, n));
      // A fixed 40 clicks for each of the four indexes. An index with more pictures than that
      // would need a higher number for the comparison to cover the whole of it.
      for (int step = 0; step < 40; ++step) viewer.imgBUTTON_Click(1);
      viewer.cmdBUTTON_Click();
      forms.Unload(FormKind::WallpaperViewer);
    }
    for (int k = 1; k <= 12; ++k) {
      auto& viewer = static_cast<frmIDOL_ALL&>(open(FormKind::PhotoViewer, k));
      // The page count is read once the window is shown, as it belongs to the chosen set. First
      // come as many clicks as there are pages, then a picture is opened and the clicks go on for
      // pages * 12 + 2 steps: with 3 pages that is 38, enough for twelve pictures on each page and
      // a little beyond the end.
      const std::int64_t pages = viewer.PageCount;
      for (std::int64_t page = 0; page < pages; ++page) viewer.imgBUTTON_Click(1);
      viewer.imgPICT_Click(0);
      for (std::int64_t step = 0; step <= pages * 12 + 1; ++step) viewer.imgBUTTON_Click(1);
      viewer.cmdHIGH_Click();
      forms.Unload(FormKind::PhotoViewer);
    }
    static_cast<frmBOOK_SETUP&>(open(FormKind::ReaderSetup, 0)).cmdSETUP_Click();
    forms.Unload(FormKind::ReaderSetup);
    for (int writer = 1; writer <= 5; ++writer) {
      auto& titles = static_cast<frmBOOK_MAIN&>(open(FormKind::TitleList, writer));
      for (int row = 0; row < titles.lstTITLE->count(); ++row) {
        // The double-click handler takes no argument, so the row has to be made current before it
        // is called.
        titles.lstTITLE->setCurrentRow(row);
        titles.lstTITLE_DblClick();
      }
      forms.Unload(FormKind::TitleList);
    }
    // Documents opened and programs started went to the recording shell and not through the file
    // system, so they are not in the log yet. A command line may start with a quoted path, which
    // Note cuts out.
    for (const test::OpenRecord& o : shell.opens) used.Note(o.target);
    for (const test::StartRecord& s : shell.starts) used.Note(s.commandLine);

    // A file found is a folder found too.
    QSet<QString> found = checked.paths;
    // Adds every folder above a checked path: FREE\NET\A.LZH brings in FREE\NET and then FREE, and
    // the loop stops when no backslash is left. The insertions go into found, a separate set, so
    // the set being walked does not change.
    for (QString path : checked.paths)
      while (path.contains(QLatin1Char('\\'))) found.insert(path = path.section(QLatin1Char('\\'), 0, -2));
    // An empty log would pass the comparison below without proving anything. More than 100 paths
    // show that the windows really were walked.
    QVERIFY(used.paths.size() > 100);
    // The difference goes one way: what the windows use must have been checked, while the checker
    // may look at more than they use.
    QStringList unchecked = (used.paths - found).values();
    unchecked.sort();
    QVERIFY2(unchecked.isEmpty(), qPrintable(unchecked.join(QLatin1Char(' '))));
  }

  void entriesAreCheckedByTheInstallersDecision() {
    RecordingHost h;
    // Four entries of one section, each to be judged differently: an archive that is not there, an
    // archive with bad contents, a page that is not an archive, and a folder. Their files are
    // looked for under FREE\NET, after the section's name.
    h.WriteDiscText(QStringLiteral("FREE\\FREE.INI"), QStringLiteral("1,9\r\n[0:NET]4\r\n"
                                                                     "gone.lzh~Gone~x~ROOT\r\n"
                                                                     "bad.zip~Bad~x\r\n"
                                                                     "page.htm~Page~x\r\n"
                                                                     "tools~Folder~x~FOLDER\r\n"));
    // The first four bytes are the signature of a ZIP entry and the rest is not ZIP data, so the
    // file is there and looks like an archive but cannot be read as one.
    h.WriteDiscFile(QStringLiteral("FREE\\NET\\bad.zip"), "PK\x03\x04 not really");
    h.WriteDiscFile(QStringLiteral("FREE\\NET\\page.htm"), "<html></html>");
    const DiscCheckReport report = CheckDisc(h.files, TestArchivesOf(h.files));
    // Returns the kind when there is exactly one defect and otherwise a text such as "0 defects",
    // so a failed comparison shows how many there were instead of reading past the end of the
    // list.
    const auto kindOf = [&](const char* file) {
      const QList<DiscDefect> d = DefectsOf(report, QString::fromLatin1(file));
      return d.size() == 1 ? d[0].kind : QStringLiteral("%1 defects").arg(d.size());
    };
    QCOMPARE(kindOf("FREE\\NET\\gone.lzh"), QStringLiteral("missing"));
    QCOMPARE(kindOf("FREE\\NET\\bad.zip"), QStringLiteral("archive"));
    QCOMPARE(DefectsOf(report, QStringLiteral("FREE\\NET\\page.htm")).size(), 0);
    // A FOLDER entry names a folder of the disc.
    QCOMPARE(kindOf("FREE\\NET\\tools"), QStringLiteral("missing"));
    // Writing a file inside it creates the folder, and the same disc is checked again. The defect
    // must be gone, which shows that it came from the missing folder and not from the entry.
    h.WriteDiscFile(QStringLiteral("FREE\\NET\\tools\\readme.txt"), "x");
    QCOMPARE(
        DefectsOf(CheckDisc(h.files, TestArchivesOf(h.files)), QStringLiteral("FREE\\NET\\tools")).size(), 0);
  }

  // Each program the menu starts is listed with its kind and whether the
  // machine described runs it; a DOS entry that carries an archive is the
  // menu's own unpack. None of it is a defect of the disc.
  void programsAreListedWithWhatRunsThem_data() {
    QTest::addColumn<QString>("wine");
    QTest::addColumn<bool>("runs32");
    QTest::addColumn<QString>("setup");  // how SETUP\SETUP.EXE is listed
    // The 32-bit flag is true in this row although no Wine path is given: the missing path has to
    // decide, and the reason must speak of the installation and not of 32-bit programs.
    QTest::newRow("no Wine") << "" << true << "Windows 32-bit|no|wine is not installed";
    QTest::newRow("64-bit Wine only")
        << "/usr/bin/wine" << false
        << "Windows 32-bit|no|a Windows 32-bit program, and this wine cannot run it";
    QTest::newRow("both Wines") << "/usr/bin/wine" << true << "Windows 32-bit|yes|Wine";
  }
  void programsAreListedWithWhatRunsThem() {
    QFETCH(QString, wine);
    QFETCH(bool, runs32);
    QFETCH(QString, setup);
    DiscCopy disc;
    // The DOS entry becomes a self-extracting LZH: a DOS stub, then the archive.
    QByteArray sfx(512, '\0');
    // MZ is the signature at the start of a DOS program. The rest of the 512 bytes stays zero, so
    // the file is known as a program by its start and as an archive by what follows at offset 512.
    sfx[0] = 'M';
    sfx[1] = 'Z';
    QFile lzh(QString::fromStdString((test::TestDataPath() / "archive/lzh/lh5_h1.lzh").string()));
    QVERIFY(lzh.open(QIODevice::ReadOnly));
    sfx += lzh.readAll();
    QFile tool(QString::fromStdString((disc / "FREE/UTIL/tool.exe").string()));
    QVERIFY(tool.open(QIODevice::WriteOnly | QIODevice::Truncate));
    tool.write(sfx);
    tool.close();

    DiscFileSystem files(DriveLayout{disc.root, QLatin1Char('Q'), disc.root.parent_path() / "Desktop"});
    // The runners are passed in and not looked up, so the rows give the same result on a machine
    // with Wine and on one without.
    const DiscCheckReport report = CheckDisc(files, TestArchivesOf(files), {},
                                             ProgramRunners{WineInstall{wine, runs32, true}, QString()});
    QVERIFY2(report.whole(), qPrintable(Describe(report)));
    QMap<QString, QString> listed;
    // Each program is joined into one text of kind, yes or no, and explanation, such as "Windows
    // 32-bit|yes|Wine". One comparison then covers the three fields and a failure shows them
    // together.
    for (const DiscProgram& p : report.programs)
      listed.insert(p.file, QStringList{p.kind, p.runs ? "yes" : "no", p.how}.join(QLatin1Char('|')));
    QCOMPARE(listed.value(QStringLiteral("SETUP\\SETUP.EXE")), setup);
    QCOMPARE(listed.value(QStringLiteral("BOOK\\bbj_17.EXE")), setup);
    QCOMPARE(listed.value(QStringLiteral("FREE\\UTIL\\tool.exe")),
             QStringLiteral("DOS, LZH inside|yes|unpacked by the menu"));
    // The name ends in .exe and the file is still listed as no program, so the kind comes from the
    // contents and not from the extension.
    QCOMPARE(listed.value(QStringLiteral("FREE\\PERSONAL\\kakeibo.exe")),
             QStringLiteral("not a program|no|not a Windows program"));
    // A text file is left out of the list altogether, unlike an .exe that turns out not to be a
    // program.
    QVERIFY(!listed.contains(QStringLiteral("Readme.txt")));
    QVERIFY2(Describe(report).contains(QStringLiteral("FREE\\UTIL\\tool.exe: DOS, LZH inside のプログラム")),
             qPrintable(Describe(report)));
    const QJsonObject json = QJsonDocument::fromJson(ReportJson(report, QStringLiteral("/d"))).object();
    QCOMPARE(json[QStringLiteral("programs")].toArray().size(), report.programs.size());
  }

  void reportForms() {
    // Filled in by hand, with one defect that has a line and one that has none, so the two report
    // forms are tested without a disc.
    DiscCheckReport report;
    report.files = 3;
    report.defects = {
        {QStringLiteral("FREE\\FREE.INI"), 7, QStringLiteral("index"), QStringLiteral("bad line")},
        {QStringLiteral("MENU\\TOP.bmp"), 0, QStringLiteral("picture"), QStringLiteral("bad picture")}};
    const QStringList lines = ReportText(report).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("FREE\\FREE.INI:7: bad line"));
    QCOMPARE(lines[1], QStringLiteral("MENU\\TOP.bmp: bad picture"));

    const QJsonObject json = QJsonDocument::fromJson(ReportJson(report, QStringLiteral("/d"))).object();
    // The default is true, so a report without the key "whole" fails here and does not pass as
    // false.
    QCOMPARE(json[QStringLiteral("whole")].toBool(true), false);
    const QJsonArray defects = json[QStringLiteral("defects")].toArray();
    QCOMPARE(defects.size(), 2);
    QCOMPARE(defects[0].toObject()[QStringLiteral("line")].toInt(), 7);
    QVERIFY(defects[1].toObject()[QStringLiteral("line")].isNull());
    QCOMPARE(defects[1].toObject()[QStringLiteral("file")].toString(), QStringLiteral("MENU\\TOP.bmp"));
    QCOMPARE(json[QStringLiteral("checked")].toObject()[QStringLiteral("files")].toInt(), 3);
  }

  // JSON carries the reason in English beside it, whether or not the
  // English layer is on; a reason without English is repeated as it is.
  void jsonReasonInEnglish() {
    DiscCheckReport report;
    report.defects = {{QStringLiteral("FREE\\NET\\a.lzh"), 0, QStringLiteral("missing"),
                       QStringLiteral("ファイルが見つかりません。")},
                      {QStringLiteral("MENU\\TOP.bmp"), 0, QStringLiteral("picture"),
                       QStringLiteral("Truncated input file")}};
    // The same report is written with the layer off and then on. The Japanese reason, its English
    // and the repeated English-only reason must be the same both times.
    for (const bool layer : {false, true}) {
      SetEnglishLayer(layer);
      const QJsonArray defects = QJsonDocument::fromJson(ReportJson(report, QStringLiteral("/d")))
                                     .object()[QStringLiteral("defects")]
                                     .toArray();
      QCOMPARE(defects[0].toObject()[QStringLiteral("reason")].toString(),
               QStringLiteral("ファイルが見つかりません。"));
      QCOMPARE(defects[0].toObject()[QStringLiteral("reason_en")].toString(),
               QStringLiteral("File not found."));
      QCOMPARE(defects[1].toObject()[QStringLiteral("reason_en")].toString(),
               QStringLiteral("Truncated input file"));
    }
    // The setting outlives this function, so it is switched off again for the slots that follow.
    SetEnglishLayer(false);
  }

  void escapeControls_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    // A backslash already in the text is not doubled, so paths stay readable. The price is that
    // the escaped form cannot be turned back with certainty: a backslash followed by n may have
    // been either.
    QTest::newRow("plain, with Japanese and backslashes") << u"FREE\\写真.lzh"_qs << u"FREE\\写真.lzh"_qs;
    QTest::newRow("line breaks and tab") << u"a\nb\r\tc"_qs << u"a\\nb\\r\\tc"_qs;
    // Control characters without a short form become \x and two hexadecimal digits. The printable
    // rest of the sequence, such as [2J, stays as it is, since without the escape character a
    // terminal shows it as plain text.
    QTest::newRow("an escape sequence")
        << u"\x1b[2J\x1b]0;title\x07x"_qs << u"\\x1b[2J\\x1b]0;title\\x07x"_qs;
    QTest::newRow("NUL and DEL") << QString(QChar(0)) + u"\x7f"_qs << u"\\x00\\x7f"_qs;
    QTest::newRow("C1: CSI and NEL") << u"\u009b31m\u0085"_qs << u"\\u009b31m\\u0085"_qs;
    // U+00A0 is the first character after the C1 range and must stay untouched, which fixes the
    // upper end of what is escaped.
    QTest::newRow("just past C1") << u"\u00a0\u00ff"_qs << u"\u00a0\u00ff"_qs;
  }

  void escapeControls() {
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(EscapeControls(text), escaped);
  }

  // Names holding line breaks and a terminal's escape sequences stay on
  // their defect's one line, escaped, in the text report; JSON keeps them as
  // they are. The catalog's name comes from the disc through its reader.
  void hostileNamesStayOnOneLine() {
    RecordingHost h;
    const QString catalogName = u"a\x1b[31mb\x07\tc.lzh"_qs;
    // The entry is well formed and its file is not on the disc, so the name comes back in the
    // report as the file of a missing archive.
    h.WriteDiscText(QStringLiteral("FREE\\FREE.INI"),
                    QStringLiteral("1,9\r\n[0:NET]1\r\n%1~Name~x~ROOT\r\n").arg(catalogName));
    DiscCheckReport report = CheckDisc(h.files, TestArchivesOf(h.files));
    const QString fromCatalog = QStringLiteral("FREE\\NET\\") + catalogName;
    QVERIFY2(DefectsOf(report, fromCatalog).size() == 1, qPrintable(ReportText(report)));
    // Added by hand because a name with a line feed cannot come out of a catalog, where the line
    // feed ends the entry. The reason added with it holds controls as well, since it is printed on
    // the same line.
    const QString listed = u"BOOK\\new\nline\u009b2J.ebk"_qs;
    report.defects.append({listed, 3, QStringLiteral("missing"), u"two\r\nlines\x1b]0;x\x07"_qs});

    const QString text = ReportText(report);
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line for each defect and one for the summary. A line feed printed raw from a name or a
    // reason would raise this number.
    QCOMPARE(lines.size(), report.defects.size() + 1);
    const auto shown = [&](const QString& start) {
      return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(start); });
    };
    QVERIFY2(shown(u"FREE\\NET\\a\\x1b[31mb\\x07\\tc.lzh: "_qs), qPrintable(text));
    QVERIFY2(shown(u"BOOK\\new\\nline\\u009b2J.ebk:3: two\\r\\nlines\\x1b]0;x\\x07"_qs), qPrintable(text));
    // Goes through the whole text and allows the line feed, and otherwise nothing below U+0020 and
    // nothing from U+007F to U+009F. This catches a control character in places the two
    // comparisons above do not look at. On failure the code is shown in four digits, such as
    // U+001B.
    for (const QChar c : text)
      QVERIFY2(c == QLatin1Char('\n') || (c.unicode() >= 0x20 && (c.unicode() < 0x7f || c.unicode() > 0x9f)),
               qPrintable(QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))));

    const QJsonArray defects = QJsonDocument::fromJson(ReportJson(report, QStringLiteral("/d")))
                                   .object()[QStringLiteral("defects")]
                                   .toArray();
    // The names are compared after parsing, so JSON's own escapes are undone and the original
    // characters must be back.
    QStringList files;
    for (const QJsonValue& d : defects) files << d.toObject()[QStringLiteral("file")].toString();
    QVERIFY(files.contains(fromCatalog));
    QVERIFY(files.contains(listed));
  }

  // The program itself, as a script or CI calls it: no display, exit status
  // 0 / 1 / 2, and with --json nothing but JSON on stdout. The options come
  // in any order; DISC in the arguments stands for the disc of the row.
  void programExitStatus_data() {
    QTest::addColumn<QString>("disc");  // "sample", "damaged", or a path
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");  // status 2: in the stderr line
    const QStringList plain{"--check", "DISC"};
    QTest::newRow("sample disc") << "sample" << plain << 0 << "";
    QTest::newRow("sample disc, JSON first")
        << "sample" << QStringList{"--json", "--check", "DISC"} << 0 << "";
    QTest::newRow("damaged copy, JSON after --check")
        << "damaged" << QStringList{"--check", "--json", "DISC"} << 1 << "";
    QTest::newRow("damaged copy, JSON last")
        << "damaged" << QStringList{"--check", "DISC", "--json"} << 1 << "";
    QTest::newRow("sample disc as a CD image, --check last")
        << "image" << QStringList{"DISC", "--check"} << 0 << "";
    QTest::newRow("with --lang") << "sample" << QStringList{"--lang", "ja", "--check", "DISC"} << 0 << "";
    // After -- the name is taken as the disc although it starts with a dash. The last row gives
    // the same name without -- and expects it to be refused as an option.
    QTest::newRow("a disc named like an option, after --")
        << "-disc" << QStringList{"--json", "--check", "--", "DISC"} << 0 << "";
    QTest::newRow("no such folder") << "/nonexistent/disc" << plain << 2 << "/nonexistent/disc";
    QTest::newRow("a folder that is no disc, JSON")
        << "scratch" << QStringList{"--check", "DISC", "--json"} << 2 << "MENU";
    QTest::newRow("a file that is no CD image, JSON")
        << "junk" << QStringList{"--json", "--check", "DISC"} << 2 << "junk.iso";
    // The DAT is a relative name and the program runs in the empty scratch folder, so it is not
    // found there. The disc itself is good, which leaves the DAT as the reason for status 2.
    QTest::newRow("--dat with no such DAT, JSON")
        << "image" << QStringList{"--check", "DISC", "--json", "--dat", "redump.dat"} << 2 << "redump.dat";
    QTest::newRow("no disc") << "sample" << QStringList{"--check"} << 2 << "--check needs a disc";
    QTest::newRow("an unknown option")
        << "sample" << QStringList{"--check", "DISC", "--bogus"} << 2 << "unknown option: --bogus";
    QTest::newRow("a disc named like an option, before --")
        << "-disc" << QStringList{"--check", "DISC"} << 2 << "unknown option: -disc";
  }

  void programExitStatus() {
    QFETCH(QString, disc);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, error);
    QTemporaryDir scratch;
    // Optional so that the sample is copied just for the row that needs it. It is declared out
    // here because the copy has to exist until the program has finished.
    std::optional<DiscCopy> damaged;
    if (disc == QLatin1String("sample")) disc = QStringLiteral(KORIMAX_SAMPLE_DISC);
    if (disc == QLatin1String("scratch")) disc = scratch.path();
    // The link is made in the scratch folder, which is also the program's working folder, and disc
    // stays "-disc". An absolute path would not start with a dash and would not test anything.
    if (disc == QLatin1String("-disc"))  // relative to the program's working folder
      QVERIFY(QFile::link(QStringLiteral(KORIMAX_SAMPLE_DISC), scratch.filePath(disc)));
    if (disc == QLatin1String("image")) {
      disc = scratch.filePath(QStringLiteral("sample.iso"));
      QCOMPARE(QProcess::execute(QStringLiteral("genisoimage"),
                                 {QStringLiteral("-quiet"), QStringLiteral("-input-charset"),
                                  QStringLiteral("utf-8"), QStringLiteral("-J"), QStringLiteral("-r"),
                                  QStringLiteral("-o"), disc, QStringLiteral(KORIMAX_SAMPLE_DISC)}),
               0);
    }
    if (disc == QLatin1String("junk")) {
      disc = scratch.filePath(QStringLiteral("junk.iso"));
      QFile junk(disc);
      QVERIFY(junk.open(QIODevice::WriteOnly));
      // 64 KB are 32 sectors of 2,048 bytes. ISO 9660 puts its first volume descriptor in sector
      // 16, so the file is long enough to have one and is not ruled out by its length.
      junk.write(QByteArray(64 * 1024, 'x'));
    }
    if (disc == QLatin1String("damaged")) {
      damaged.emplace();
      // Exactly one file is removed, which is why the JSON branch below expects one defect for
      // status 1.
      QVERIFY(fs::remove(*damaged / "MENU/bookBG.bmp"));
      disc = QString::fromStdString(damaged->root.string());
    }
    // The anchors make sure that a whole argument is replaced and not the letters DISC inside
    // another one.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^DISC$")), disc);
    const bool json = arguments.contains(QStringLiteral("--json"));
    const bool image = disc.endsWith(QLatin1String("sample.iso"));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A display, or a Qt platform chosen for the test run, would be inherited by the program and
    // hide that it needs one. The cache is moved into the scratch folder, where it can be looked
    // at afterwards and the user's own stays untouched.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), scratch.filePath(QStringLiteral("cache")));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(scratch.path());
    program.start(QStringLiteral(KORIMAX_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QByteArray out = program.readAllStandardOutput();
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    // Standard error is the failure message here, as it says why the program ended with another
    // status.
    QVERIFY2(program.exitCode() == status, qPrintable(err));
    if (json) {
      QJsonParseError parseError;
      // The whole of standard output is parsed, so a stray line before or after the JSON makes
      // this fail. That holds for status 2 as well, where an object with "error" is expected
      // besides the line on standard error.
      const QJsonObject object = QJsonDocument::fromJson(out, &parseError).object();
      QCOMPARE(parseError.error, QJsonParseError::NoError);
      if (status == 2) {
        QVERIFY(!object[QStringLiteral("error")].toString().isEmpty());
      } else {
        QCOMPARE(object[QStringLiteral("whole")].toBool(), status == 0);
        QCOMPARE(object[QStringLiteral("defects")].toArray().size(), status == 0 ? 0 : 1);
      }
    } else if (status == 0) {
      // The programs, each with what runs it here, then the summary.
      const QList<QByteArray> lines = out.trimmed().split('\n');
      QVERIFY(lines.size() >= 2);
      // Goes up to the last line but one, as the last is the summary. Each of these lines has to
      // be a program line, so other output in between is caught.
      for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(lines[i].contains(QStringLiteral(" のプログラム: ").toUtf8()), lines[i].constData());
      QVERIFY(lines.last().startsWith(QStringLiteral("欠陥はありません").toUtf8()));
    }
    if (status == 2)
      QVERIFY2(err.startsWith(QStringLiteral("korimax-menu: ")) && err.contains(error), qPrintable(err));
    // The archives of an image are tested from copies the check removes: the
    // user's cache gets none.
    if (image) {
      // A cache folder that was never created gives an empty list too and passes. Folders are what
      // is looked for; a loose file would not count.
      const QDir cache(scratch.filePath(QStringLiteral("cache/korimax-menu")));
      QVERIFY2(cache.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty(),
               qPrintable(cache.entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(' ')));
    }
  }

  // --check of an image names each lie of its tree as a defect of kind
  // image, in a second, and writes nothing into the user's cache.
  void hostileImageTree() {
    QTemporaryDir scratch;
    const QString iso = scratch.filePath(QStringLiteral("hostile.iso"));
    QFile file(iso);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(HostileTree());
    file.close();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), scratch.filePath(QStringLiteral("cache")));
    program.setProcessEnvironment(environment);
    QElapsedTimer clock;
    // Started before the program, so the limit of five seconds covers its start as well. The
    // longer wait of a minute lets a slow run finish and report its time, while a walk that keeps
    // following LOOP\BACK fails at one limit or the other.
    clock.start();
    program.start(QStringLiteral(KORIMAX_PROGRAM),
                  {QStringLiteral("--check"), QStringLiteral("--json"), iso});
    QVERIFY(program.waitForFinished(60000));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // Status 1 and not 2: the image could be opened and checked, and its lies are defects of the
    // disc.
    QCOMPARE(program.exitCode(), 1);
    const QJsonObject report = QJsonDocument::fromJson(program.readAllStandardOutput()).object();
    QStringList found;
    // This disc has an empty MENU folder and little else, so defects of other kinds are to be
    // expected. They are passed over here.
    for (const QJsonValue& d : report[QStringLiteral("defects")].toArray())
      if (d[QStringLiteral("kind")].toString() == QLatin1String("image"))
        found << d[QStringLiteral("file")].toString() + QStringLiteral(": ") +
                     d[QStringLiteral("reason_en")].toString();
    // The shared data is reported at DATA.BIN, which names COPY.BIN as the other file, although
    // HostileTree made COPY.BIN from DATA.BIN. The order of the walk decides which of the two is
    // named first.
    const QStringList expected{
        QStringLiteral("LOOP\\BACK: A folder points back at a folder above it (a loop)"),
        QStringLiteral("FAN\\D1: A folder points at the same place as another folder: FAN\\D0"),
        QStringLiteral("FAN\\D4: A folder points at the same place as another folder: FAN\\D0"),
        QStringLiteral("FILES\\AWAY.LZH: The file runs past the end of the image"),
        QStringLiteral("FILES\\HUGE.LZH: The file runs past the end of the image"),
        QStringLiteral("FILES\\DATA.BIN: The file shares its data with another file: FILES\\COPY.BIN"),
    };
    for (const QString& line : expected) QVERIFY2(found.contains(line), qPrintable(found.join('\n')));
    // One loop, four repeated folders, two files past the end and one shared file make eight. The
    // list above leaves out D2 and D3, so this total is what accounts for them and rules out
    // others.
    QCOMPARE(found.size(), 8);  // D1 to D4
  }

  // --lang chooses the language of the text report with --check as it does
  // for the windows: English follows each Japanese line, or not.
  void programLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("english");
    QTest::newRow("--lang en") << "en" << true;
    QTest::newRow("--lang ja") << "ja" << false;
  }

  void programLanguage() {
    QFETCH(QString, language);
    QFETCH(bool, english);
    QProcess program;
    // Here --lang comes after the disc, while the row in programExitStatus_data puts it first.
    program.start(
        QStringLiteral(KORIMAX_PROGRAM),
        {QStringLiteral("--check"), QStringLiteral(KORIMAX_SAMPLE_DISC), QStringLiteral("--lang"), language});
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitCode(), 0);
    // The summary is the last line, after the programs.
    const QString summary =
        QString::fromUtf8(program.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1);
    QVERIFY2(summary.startsWith(QStringLiteral("欠陥はありません: ")), qPrintable(summary));
    // The English stands on the same line as the Japanese, after a dash, so the last line is
    // enough to tell whether it is there.
    QCOMPARE(summary.contains(QStringLiteral(" — No defects")), english);
  }
};

// Supplies main, which creates the Qt application before the slots run; the windows opened in
// checksEverythingTheWindowsUse need one. The moc file is included below because the class with
// Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(tst_DiscCheck)
#include "tst_DiscCheck.moc"
