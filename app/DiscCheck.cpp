#include "app/DiscCheck.h"

#include "app/Application.h"
#include "app/DatCheck.h"
#include "app/DiscLocation.h"
#include "catalog/Catalog.h"
#include "catalog/Installer.h"
#include "gallery/GalleryIndex.h"
#include "platform/Errors.h"
#include "platform/HostPath.h"
#include "platform/archive/Archive.h"
#include "platform/disc/DiscFileSystem.h"
#include "platform/disc/DiscImage.h"
#include "platform/disc/DiscNames.h"
#include "platform/disc/ImageSurvey.h"
#include "platform/picture/FilePictures.h"
#include "platform/program/ProgramKind.h"
#include "platform/qt/QtShell.h"
#include "platform/text/English.h"
#include "reading/BookIndex.h"
#include "services/DiscServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <future>
#include <variant>

namespace korimax {

namespace {

// The checker's own texts; the readers' messages are theirs.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(korimax)
};

// The software collections in the main menu's order, and whether an entry's
// file lies in a folder named after its category (the list windows' layout).
struct Collection {
  const char* folder;
  bool entriesInCategoryFolders;
};
constexpr Collection kCollections[] = {
    {"HIGH", true},  {"FREE", true},  {"SHARE", true}, {"EXCEL", false},
    {"FONT", false}, {"SKIN", false}, {"SCR", false},
};

// How many choices the gallery and book menus offer.
constexpr int kWallpaperCollections = 4;
constexpr int kPhotoSets = 12;
constexpr int kWriters = 5;
// Category numbers are 16-bit; a set holds no more photos than a disc can.
constexpr int kCategoryLimit = 32768;
constexpr std::int64_t kPhotoLimit = 10000;

// The background pictures every window needs; a window ends the program
// when its picture cannot be loaded.
const char* const kBackgrounds[] = {
    "MENU\\TOP.bmp",      "MENU\\orgBG.bmp",  "MENU\\wallmenu.bmp",
    "MENU\\IDOLmenu.bmp", "MENU\\bookBG.bmp", "MENU\\WALLBASE.BMP",
};
const char* const kWindowIcon = "MENU\\Korimx200310.ico";
// Files and folders the main menu hands to the shell.
const char* const kMainMenuFiles[] = {
    "SETUP\\SETUP.EXE",
    "Readme.txt",
    "interQMEMBERS\\setup.exe",
    "BBplus\\BB_setup.exe",
};
const char* const kMainMenuFolders[] = {"ICON", "Cursor", "Sound", "Classic", "HomePage"};
const char* const kUnpacker = "LHASA017\\LHASA.EXE";
const char* const kLibrarySetup = "DLL\\DLL.EXE";

// The desktop the readers see: every message box is answered at once (the
// checker takes the reason from the reader), and nothing is shown.
class QuietDesktop : public Desktop {
 public:
  MessageAnswer MessageBox(const QString&, MessageButtons buttons, MessageIcon, const QString&) override {
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
  }
  QString ForegroundTitle() const override { return QString(); }
  bool AnotherCopyRunning() override { return false; }
  void ProcessEvents() override {}
  [[noreturn]] void EndProgram(int exitCode) override {
    throw RuntimeError(QStringLiteral("end of program (%1)").arg(exitCode));
  }
  void ClearClipboard() override {}
  bool SetClipboardImage(const QImage&) override { return false; }
  QSize ScreenSize() const override { return {1024, 768}; }
  std::optional<QPoint> FramedClientOrigin(const QWidget&) const override { return std::nullopt; }
};

// The checker starts, opens and copies nothing.
class NoShell : public Shell {
 public:
  bool Open(const QString&, const QString&) override { return false; }
  bool Start(const QString&) override { return false; }
  bool Copy(const QString&, const QString&) override { return false; }
};

class StillClock : public Clock {
 public:
  std::int32_t TickCount() override { return 0; }
  std::uint32_t TimeGetTime() override { return 0; }
};

class NoArchiveLibrary : public ArchiveLibrary {
 public:
  bool Available() const override { return false; }
  int UnlhaGetRunning() override { return 0; }
  void UnlhaSetCursorMode(int) override {}
  void UnlhaSetBackGroundMode(int) override {}
  int Unlha(const QString&, QString*) override { return 0; }
};

class Checker {
 public:
  Checker(FileSystem& files, const ArchiveTester& testArchive, const CheckProgress& progress,
          const ProgramRunners& runners)
      : pictures_(files),
        host_{files, shell_, desktop_, clock_, pictures_, unlha_},
        testArchive_(testArchive),
        progress_(progress),
        runners_(runners) {}

  DiscCheckReport Run() {
    Menu();
    Software();
    Gallery();
    Reading();
    return std::move(report_);
  }

 private:
  void Add(const QString& file, int line, const char* kind, const QString& reason) {
    report_.defects.append({file, line, QString::fromLatin1(kind), reason});
  }

  // True the first time a path is checked (names match without regard to case).
  bool FirstTime(const QString& relative) {
    const QString key = relative.toUpper();
    if (seen_.contains(key)) return false;
    seen_.insert(key);
    ++report_.files;
    if (progress_) progress_(report_.files, relative);
    return true;
  }

  QString Full(const QString& relative) const { return AppFilePath(host_, relative); }

  // Present as an ordinary file; a missing one is reported.
  bool File(const QString& relative) {
    if (!FileExists(host_, Full(relative))) {
      Add(relative, 0, "missing", RunErrorText(RunError::FileNotFound));
      return false;
    }
    // On an image: there, but not readable here (a link, a zisofs file).
    if (const QString why = host_.files.WhyUnreadable(Full(relative)); !why.isEmpty()) {
      Add(relative, 0, "unreadable", why);
      return false;
    }
    return true;
  }

  void CheckFile(const QString& relative) {
    if (FirstTime(relative)) File(relative);
  }

  // A program the menu starts (or, for a DOS entry, unpacks when it carries
  // an archive): its kind, and whether this machine runs it.
  void CheckProgram(const QString& relative, bool unpacksItsArchive = false) {
    if (!FirstTime(relative) || !File(relative)) return;
    std::filesystem::path host = host_.files.InPlacePath(Full(relative));
    if (host.empty()) host = host_.files.HostPath(Full(relative));
    const ProgramInfo info = ReadProgramInfo(host);
    DiscProgram program{relative, ProgramKindName(info.kind), false, QString()};
    if (info.archive != CarriedArchive::None)
      program.kind += info.archive == CarriedArchive::Lzh ? QStringLiteral(", LZH inside")
                                                          : QStringLiteral(", ZIP inside");
    const ProgramStart start = DecideProgramStart(info.kind, runners_, QString(), relative);
    if (unpacksItsArchive && info.archive != CarriedArchive::None) {
      program.runs = true;
      program.how = QStringLiteral("unpacked by the menu");
    } else if (const auto* refused = std::get_if<CannotStart>(&start)) {
      program.how = refused->why;
    } else {
      program.runs = true;
      program.how =
          std::holds_alternative<StartInDosBox>(start) ? QStringLiteral("DOSBox") : QStringLiteral("Wine");
    }
    report_.programs.append(program);
  }

  void CheckFolder(const QString& relative) {
    if (!FirstTime(relative)) return;
    if (host_.files.Dir(Full(relative), kDirFolders).isEmpty() || FileExists(host_, Full(relative)))
      Add(relative, 0, "missing", Text::tr("フォルダがありません"));
  }

  void CheckPicture(const QString& relative) {
    if (!FirstTime(relative) || !File(relative)) return;
    ++report_.pictures;
    // A picture the windows show all the same may be damaged: libjpeg's
    // warning (a file cut short, corrupt data) is a defect, and so is a
    // file past the scan limit, named as such.
    const QString problem = pictures_.JpegProblemOf(Full(relative));
    const auto picture = host_.pictures.Load(Full(relative));
    if (!problem.isEmpty()) {
      Add(relative, 0, "picture",
          QStringLiteral(QT_TRANSLATE_NOOP("korimax", "JPEG ファイルに問題があります: ")) + problem);
    } else if (!picture || picture->isNull()) {
      Add(relative, 0, "picture", RunErrorText(RunError::InvalidPicture));
    }
  }

  // A background: loaded as the windows load it, which ends the program
  // when it fails.
  void CheckBackground(const QString& relative) {
    if (!FirstTime(relative) || !File(relative)) return;
    ++report_.pictures;
    try {
      LoadPictureOrFail(host_, Full(relative));
    } catch (const RuntimeError& error) {
      Add(relative, 0, "picture", error.message());
    }
  }

  void CheckText(const QString& relative) {
    if (!FirstTime(relative) || !File(relative)) return;
    if (!ReadTextFile(host_, Full(relative))) Add(relative, 0, "text", Text::tr("ファイルを読み込めません"));
  }

  void CheckArchive(const QString& relative) {
    if (!FirstTime(relative) || !File(relative)) return;
    ++report_.archives;
    const QString problem = testArchive_(Full(relative));
    if (!problem.isEmpty()) Add(relative, 0, "archive", problem);
  }

  // An index file as its reader saw it; true when it was read.
  template <typename T>
  bool Index(const QString& relative, const Result<T>& read, const QString& silentReason = QString()) {
    const bool first = FirstTime(relative);
    if (first) ++report_.indexes;
    if (read) return true;
    const Error& defect = read.error();
    if (!FileExists(host_, Full(relative))) {
      if (first) Add(relative, 0, "missing", defect.text);
      return false;
    }
    Add(relative, defect.line, "index", defect.text.isEmpty() ? silentReason : defect.text);
    return false;
  }

  void Menu() {
    for (const char* picture : kBackgrounds) CheckBackground(QString::fromLatin1(picture));
    CheckPicture(QString::fromLatin1(kWindowIcon));
    for (const char* file : kMainMenuFiles) {
      const QString relative = QString::fromLatin1(file);
      if (relative.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        CheckProgram(relative);
      else
        CheckFile(relative);
    }
    for (const char* folder : kMainMenuFolders) CheckFolder(QString::fromLatin1(folder));
  }

  void Software() {
    CheckProgram(QString::fromLatin1(kLibrarySetup));
    bool unpackerNeeded = false;
    for (const Collection& collection : kCollections) {
      const QString folder = QString::fromLatin1(collection.folder);
      const QString catalogPath = folder + QLatin1Char('\\') + folder + QStringLiteral(".INI");
      const Result<Catalog> read = LoadCatalog(host_, folder);
      if (!Index(catalogPath, read)) continue;
      const Catalog& catalog = *read;
      CheckFile(folder + QLatin1Char('\\') + folder + QStringLiteral(".txt"));

      const int categories = std::min(catalog.CategoryCount, kCategoryLimit);
      for (int c = 0; c < categories; ++c) {
        const QString source = collection.entriesInCategoryFolders
                                   ? folder + QLatin1Char('\\') + catalog.CategoryNames(c)
                                   : folder;
        for (int j = 0; j < catalog.CategoryItemCounts(c); ++j)
          unpackerNeeded |= Entry(folder, source, catalog.ItemFiles(c, j), catalog.ItemKinds(c, j));
      }
    }
    if (unpackerNeeded) CheckFile(QString::fromLatin1(kUnpacker));
  }

  // One catalog entry, by the installer's own decision; true when the disc's
  // unpacking program would be started for it.
  bool Entry(const QString& catalogFolder, const QString& source, const QString& file, const QString& kind) {
    const InstallPlan plan = PlanInstall({.kind = kind,
                                          .sourceFolder = Full(source),
                                          .selectedFile = file,
                                          .catalogFolder = catalogFolder,
                                          .desktopFolder = DesktopFolder(host_),
                                          .windowsFolder = WindowsFolder(host_),
                                          .unpacker = Full(QString::fromLatin1(kUnpacker))});
    const QString relative = source + QLatin1Char('\\') + plan.file;
    if (const auto* refused = std::get_if<install::Refuse>(&plan.action)) {
      if (FirstTime(relative)) Add(relative, 0, "refused", refused->line);
      return false;
    }
    if (std::holds_alternative<install::ShowDiscFolder>(plan.action)) {
      CheckFolder(relative);
      return false;
    }
    if (plan.extension == QLatin1String("LZH") || plan.extension == QLatin1String("ZIP"))
      CheckArchive(relative);
    else if (std::holds_alternative<install::StartSetup>(plan.action))
      CheckProgram(relative);
    else if (std::holds_alternative<install::CopyAndStart>(plan.action))
      CheckProgram(relative, /*unpacksItsArchive=*/true);
    else
      CheckFile(relative);
    return std::holds_alternative<install::StartUnpacker>(plan.action);
  }

  void Gallery() {
    for (const char* area : {"WALL", "IDOL"}) {
      const QString folder = QString::fromLatin1(area);
      CheckFolder(folder);
      CheckFolder(folder + QStringLiteral("\\JPEG"));
    }
    CheckFile(QStringLiteral("WALL\\kabegami.txt"));
    CheckFile(QStringLiteral("IDOL\\IDOL.txt"));

    for (int n = 1; n <= kWallpaperCollections; ++n) {
      const Result<WallpaperList> list = LoadWallpaperList(host_, n);
      if (!Index(WallpaperIndexPath(n), list)) continue;
      for (const WallpaperEntry& entry : list->Entries) CheckPicture(WallpaperPath(n, entry.FileName));
    }

    for (int k = 1; k <= kPhotoSets; ++k) {
      const Result<PhotoSet> read = LoadPhotoSet(host_, k);
      if (!Index(kPhotoIndexPath, read, Text::tr("写真集 %1 の行がありません").arg(k))) continue;
      const PhotoSet& set = *read;
      if (set.PictureCount < 1) {
        Add(kPhotoIndexPath, k, "index", Text::tr("写真集 %1 の写真の数が 1 未満です").arg(k));
        continue;
      }
      const std::int64_t count = std::min<std::int64_t>(set.PictureCount, kPhotoLimit);
      if (set.PictureCount > kPhotoLimit)
        Add(kPhotoIndexPath, k, "index",
            Text::tr("写真集 %1 の写真の数 %2 は多すぎます（%3 枚まで調べました）")
                .arg(k)
                .arg(set.PictureCount)
                .arg(kPhotoLimit));
      for (std::int64_t i = 1; i <= count; ++i) {
        CheckPicture(ThumbnailPath(set.Prefix, i));
        CheckPicture(PhotoPath(set.Prefix, i));
      }
      CheckText(ProfilePath(set.Prefix));
    }
  }

  void Reading() {
    CheckText(QStringLiteral("BOOK\\README.txt"));
    CheckProgram(QStringLiteral("BOOK\\bbj_17.EXE"));
    for (int writer = 1; writer <= kWriters; ++writer) {
      const Result<BookIndex> index = LoadBookIndex(host_, writer);
      if (!Index(BookIndexPath(writer), index)) continue;
      CheckText(BookDescriptionPath(writer));
      for (const QString& file : index->BookFiles) CheckFile(BookFilePath(writer, file));
    }
  }

  QuietDesktop desktop_;
  NoShell shell_;
  StillClock clock_;
  NoArchiveLibrary unlha_;
  FilePictures pictures_;
  Host host_;
  const ArchiveTester& testArchive_;
  const CheckProgress& progress_;
  const ProgramRunners runners_;
  QSet<QString> seen_;
  DiscCheckReport report_;
};

// One line per defect, also in English: the English follows the Japanese.
QString WithEnglishAfter(const QString& japanese) {
  const QString english = EnglishFor(japanese);
  return english.isEmpty() ? japanese : japanese + QStringLiteral(" — ") + english;
}

// The English of a reason whatever the layer's state; the reason itself when
// it has none (a text from the disc, or one in English already).
QString InEnglish(const QString& reason) {
  const QString english = EnglishTranslationOf(reason);
  return english.isEmpty() ? reason : english;
}

QString Summary(const DiscCheckReport& report) {
  const QString counts = Text::tr("%1 個のファイルを検査（索引 %2、画像 %3、書庫 %4）")
                             .arg(report.files)
                             .arg(report.indexes)
                             .arg(report.pictures)
                             .arg(report.archives);
  if (report.whole()) return Text::tr("欠陥はありません: ") + counts;
  return Text::tr("欠陥 %1 件: ").arg(report.defects.size()) + counts;
}

// Progress on a terminal's stderr: one line, rewritten, once the check has
// run for more than a moment.
class ProgressLine {
 public:
  ProgressLine() : shown_(isatty(STDERR_FILENO) == 1) { clock_.start(); }
  ~ProgressLine() {
    if (drawn_) std::fputs("\r\033[K", stderr);
  }
  void operator()(int done, const QString& file) {
    if (!shown_ || clock_.elapsed() < 300 || clock_.elapsed() - last_ < 100) return;
    last_ = clock_.elapsed();
    drawn_ = true;
    const QString text = Text::tr("検査中 %1: %2").arg(done).arg(EscapeControls(file)).left(100);
    std::fprintf(stderr, "\r%s\033[K", text.toLocal8Bit().constData());
  }

 private:
  bool shown_;
  bool drawn_ = false;
  QElapsedTimer clock_;
  qint64 last_ = 0;
};

void PrintUsage(std::FILE* out) {
  std::fputs("usage: korimax-menu --check [--json] [--dat FILE.dat] [--lang en|ja] DISC_FOLDER|DISC_IMAGE\n",
             out);
}

// A disc has the menu's MENU folder, whatever the letter case; what is
// inside it is for the check to judge.
bool LooksLikeDisc(const FileSystem& files) {
  const QString menu = files.ProgramFolder() + QStringLiteral("MENU");
  return !files.Dir(menu, kDirFolders).isEmpty() && files.Dir(menu, kDirNormal).isEmpty();
}

int CannotRun(bool json, const QString& disc, const QString& message) {
  std::fprintf(stderr, "korimax-menu: %s\n",
               EscapeControls(WithEnglishAfter(message)).toLocal8Bit().constData());
  if (json) {
    const QJsonObject object{{QStringLiteral("disc"), disc}, {QStringLiteral("error"), message}};
    std::fputs(QJsonDocument(object).toJson().constData(), stdout);
  }
  return 2;
}

}  // namespace

ArchiveTester TestArchivesOf(const FileSystem& files) {
  return [&files](const QString& path) {
    // An archive of an image is tested from its copy in the cache.
    std::filesystem::path host = files.InPlacePath(path);
    const bool copied = host.empty();
    if (copied) host = files.HostPath(path);
    if (host.empty()) return RunErrorText(RunError::FileNotFound);
    const ArchiveTestResult result = TestArchive(host);
    // A copy out of an image is made for the test alone: the check leaves
    // no more than one archive's copy at a time.
    if (copied) {
      std::error_code ec;
      std::filesystem::remove(host, ec);
    }
    return result.ok() ? QString() : result.message;
  };
}

DiscCheckReport CheckDisc(FileSystem& files, const ArchiveTester& testArchive, const CheckProgress& progress,
                          const ProgramRunners& runners, const DiscImage* image) {
  DiscCheckReport report;
  if (image != nullptr) {
    for (const ImageDefect& defect : SurveyImage(*image)) {
      report.defects.append({defect.path.empty() ? QStringLiteral("\\") : DecodeDiscPath(defect.path), 0,
                             QStringLiteral("image"), defect.reason});
    }
  }
  DiscCheckReport disc = Checker(files, testArchive, progress, runners).Run();
  disc.defects = report.defects + disc.defects;
  return disc;
}

QString EscapeControls(const QString& text) {
  const auto control = [](QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
  };
  if (std::none_of(text.begin(), text.end(), control)) return text;
  QString escaped;
  escaped.reserve(text.size() + 8);
  for (const QChar c : text) {
    if (!control(c)) {
      escaped += c;
    } else if (c == QLatin1Char('\n')) {
      escaped += QStringLiteral("\\n");
    } else if (c == QLatin1Char('\r')) {
      escaped += QStringLiteral("\\r");
    } else if (c == QLatin1Char('\t')) {
      escaped += QStringLiteral("\\t");
    } else if (c.unicode() < 0x80) {
      escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
  }
  return escaped;
}

QString ReportText(const DiscCheckReport& report) {
  QString text;
  for (const DiscDefect& defect : report.defects) {
    text += EscapeControls(defect.file);
    if (defect.line > 0) text += QLatin1Char(':') + QString::number(defect.line);
    text += QStringLiteral(": ") + EscapeControls(WithEnglishAfter(defect.reason)) + QLatin1Char('\n');
  }
  for (const DiscProgram& program : report.programs)
    text += EscapeControls(program.file) + QStringLiteral(": ") +
            EscapeControls(WithEnglishAfter(
                (program.runs ? Text::tr("%1 のプログラム: このコンピューターで動きます（%2）")
                              : Text::tr("%1 のプログラム: このコンピューターでは動きません（%2）"))
                    .arg(program.kind, program.how))) +
            QLatin1Char('\n');
  return text + EscapeControls(WithEnglishAfter(Summary(report))) + QLatin1Char('\n');
}

QByteArray ReportJson(const DiscCheckReport& report, const QString& disc) {
  QJsonArray defects;
  for (const DiscDefect& defect : report.defects)
    defects.append(QJsonObject{
        {QStringLiteral("file"), defect.file},
        {QStringLiteral("line"), defect.line > 0 ? QJsonValue(defect.line) : QJsonValue()},
        {QStringLiteral("kind"), defect.kind},
        {QStringLiteral("reason"), defect.reason},
        {QStringLiteral("reason_en"), InEnglish(defect.reason)},
    });
  QJsonArray programs;
  for (const DiscProgram& program : report.programs)
    programs.append(QJsonObject{{QStringLiteral("file"), program.file},
                                {QStringLiteral("kind"), program.kind},
                                {QStringLiteral("runs"), program.runs},
                                {QStringLiteral("how"), program.how}});
  const QJsonObject object{
      {QStringLiteral("disc"), disc},
      {QStringLiteral("whole"), report.whole()},
      {QStringLiteral("defects"), defects},
      {QStringLiteral("programs"), programs},
      {QStringLiteral("checked"), QJsonObject{{QStringLiteral("files"), report.files},
                                              {QStringLiteral("indexes"), report.indexes},
                                              {QStringLiteral("pictures"), report.pictures},
                                              {QStringLiteral("archives"), report.archives}}},
      {QStringLiteral("summary"), Summary(report)},
  };
  return QJsonDocument(object).toJson();
}

namespace {

// The sums of an image set, made on a thread of their own; on every way out
// of the run they are stopped and waited for.
class ImageSetSums {
 public:
  ~ImageSetSums() {
    stop_ = true;
    if (result_.valid()) result_.wait();
  }
  void Start(std::vector<std::filesystem::path> files) {
    result_ = std::async(std::launch::async,
                         [this, files = std::move(files)] { return SumImageSet(files, &stop_); });
  }
  Result<std::vector<SummedFile>> Get() { return result_.get(); }

 private:
  std::atomic<bool> stop_{false};
  std::future<Result<std::vector<SummedFile>>> result_;
};

// The check the options ask for, with the application made.
int CheckAndReport(const DiscCheckOptions& options) {
  const bool json = options.json;
  const QString& disc = options.disc;
  const QFileInfo info(disc);
  const DiscKind kind = KindOf(disc);
  if (kind == DiscKind::Missing) return CannotRun(json, disc, Text::tr("ディスクがありません: %1").arg(disc));
  // With a DAT, the image set's files are summed from the start, on threads
  // of their own, while the DAT is read and the disc checked; a bad DAT ends
  // the run before the disc is opened.
  ImageSetSums summing;
  std::optional<PreservationDat> dat;
  if (!options.dat.isEmpty()) {
    if (kind == DiscKind::Folder)
      return CannotRun(json, disc, Text::tr("--dat は CD イメージにだけ使えます: %1").arg(disc));
    auto set = ImageFiles(ToPath(info.absoluteFilePath()));
    if (!set) return CannotRun(json, disc, disc + QStringLiteral(": ") + set.error().text);
    summing.Start(std::move(*set));
    auto read = ReadDatFile(ToPath(options.dat));
    if (!read) return CannotRun(json, disc, read.error().text);
    dat.emplace(std::move(*read));
  }
  // A folder, or an image read in place as the menu reads it. What the check
  // copies out (archives to test) goes to a folder of its own, removed at the
  // end; a CHD's conversion is kept in the cache.
  QTemporaryDir copies(QDir::tempPath() + QStringLiteral("/korimax-check-XXXXXX"));
  std::shared_ptr<DiscImage> image;
  if (kind == DiscKind::Image) {
    const bool chd = info.suffix().compare(QStringLiteral("chd"), Qt::CaseInsensitive) == 0;
    auto opened =
        DiscImage::Opened(ToPath(info.absoluteFilePath()), ToPath(chd ? ImageCacheRoot() : copies.path()));
    // The image named, then why it cannot be read.
    if (!opened) return CannotRun(json, disc, disc + QStringLiteral(": ") + opened.error().text);
    image = std::move(*opened);
  }
  // The disc does not change during the check: each folder is listed once.
  DiscFileSystem files(DriveLayout{ToPath(info.absoluteFilePath()), QLatin1Char('Q'),
                                   ToPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)),
                                   /*keepDiscListings=*/true},
                       image);
  if (!LooksLikeDisc(files))
    return CannotRun(json, disc,
                     Text::tr("ディスクではありません（MENU フォルダがありません）: %1").arg(disc));
  DiscCheckReport report;
  {
    ProgressLine progress;
    report = CheckDisc(files, TestArchivesOf(files), std::ref(progress), FindProgramRunners(), image.get());
  }
  std::optional<DatMatch> match;
  if (dat) {
    const auto summed = summing.Get();
    if (!summed) return CannotRun(json, disc, summed.error().text);
    match = MatchDat(*dat, *summed);
  }
  QByteArray out;
  if (json) {
    out = ReportJson(report, info.absoluteFilePath());
    if (match) {
      QJsonObject object = QJsonDocument::fromJson(out).object();
      QJsonObject comparison = DatReportJson({*dat, *match});
      comparison.insert(QStringLiteral("file"), QFileInfo(options.dat).absoluteFilePath());
      object.insert(QStringLiteral("dat"), comparison);
      out = QJsonDocument(object).toJson();
    }
  } else {
    QString text = ReportText(report);
    if (match)
      for (const QString& line : DatReportLines({*dat, *match}))
        text += EscapeControls(WithEnglishAfter(line)) + QLatin1Char('\n');
    out = text.toUtf8();
  }
  std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
  std::fflush(stdout);
  return report.whole() && (!match || match->matched) ? 0 : 1;
}

}  // namespace

int RunDiscCheck(int argc, char** argv, const Arguments& arguments) {
  if (arguments.action != Arguments::Action::Check) {
    std::fprintf(stderr, "korimax-menu: %s\n", EscapeControls(arguments.message).toLocal8Bit().constData());
    PrintUsage(stderr);
    return 2;
  }
  // Pictures decode without a display; no platform plugin is loaded.
  QCoreApplication app(argc, argv);
  EnsureUtf8CharacterType();
  SetEnglishLayer(EnglishLayerWanted(arguments.language, MessageLocaleFromEnvironment()));
  return CheckAndReport(
      {.disc = arguments.disc, .json = arguments.json, .language = arguments.language, .dat = arguments.dat});
}

}  // namespace korimax
