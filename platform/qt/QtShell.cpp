#include "platform/qt/QtShell.h"

#include "platform/qt/ProcessStart.h"

#include "platform/Descriptor.h"

#include "platform/FileCopy.h"
#include "platform/HostPath.h"
#include "platform/RegularFile.h"
#include "platform/archive/ArchiveLibrary.h"
#include "platform/disc/DiscNames.h"
#include "platform/program/CommandLine.h"
#include "platform/program/ProgramKind.h"
#include "platform/program/WindowsProgram.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/UnpackProgress.h"
#include "platform/text/DesktopText.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace korimax {
namespace {

namespace fs = std::filesystem;

void Complain(const QString& line) {
  std::fprintf(stderr, "korimax-menu: %s\n", line.toLocal8Bit().constData());
}

// A host path as text, for messages, keys and names of copies only, each
// name decoded as the disc's names are (UTF-8, else code page 932): the bytes
// do not survive it, so nothing is opened or started through it.
QString Shown(const fs::path& hostPath) {
  QStringList names;
  for (const fs::path& part : hostPath) names << DecodeDiscName(part.native());
  QString text = names.join(QLatin1Char('/'));
  if (text.startsWith(QStringLiteral("//"))) text.remove(0, 1);  // the root's own "/"
  return text;
}

// The file URL of a host path, its bytes percent-encoded, so that a name that
// is not UTF-8 reaches the opener unchanged.
QUrl FileUrl(const fs::path& hostPath) {
  const QByteArray bytes = QByteArray::fromStdString(fs::absolute(hostPath).lexically_normal().native());
  return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

bool IsWindowsProgram(const QString& path) {
  const QString suffix = QFileInfo(path).suffix();
  return suffix.compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0 ||
         suffix.compare(QLatin1String("com"), Qt::CaseInsensitive) == 0 ||
         suffix.compare(QLatin1String("bat"), Qt::CaseInsensitive) == 0;
}

// How long a program handed to Wine counts as starting: the busy cursor
// shows meanwhile (unless it ends sooner), and a second start of the same
// program is not made. Wine's first start in a fresh prefix takes this long.
constexpr qint64 kWineSettleMs = 20000;

// Text documents larger than this are no read-me of a CD-ROM.
constexpr qint64 kMaxTextDocument = 16 * 1024 * 1024;

QByteArray ReadHead(const fs::path& path, qint64 bytes) {
  std::ifstream in(path, std::ios::binary);
  QByteArray head(bytes, '\0');
  in.read(head.data(), bytes);
  head.truncate(in.gcount());
  return head;
}

}  // namespace

ProgramRunners FindProgramRunners() {
  const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
  // The loaders in /usr/lib/wine tell what the distribution's wine runs; a
  // wine of another place (built or packaged apart) decides for itself.
  bool has64 = false;
  bool has32 = false;
  if (wine == QLatin1String("/usr/bin/wine")) {
    has64 = QFileInfo::exists(QStringLiteral("/usr/lib/wine/wine64"));
    has32 = QFileInfo::exists(QStringLiteral("/usr/lib/wine/wine"));
  }
  return ProgramRunners{WineInstall{wine, WineRuns32Bit(has64, has32), WineRuns64Bit(has64, has32)},
                        QStandardPaths::findExecutable(QStringLiteral("dosbox"))};
}

namespace {

// The menu's own Wine prefix, apart from the user's ~/.wine.
fs::path WinePrefix() {
  return ToPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                QStringLiteral("/korimax-menu/wine"));
}

WinePrefixFound LookAtPrefix(const fs::path& prefix) {
  WinePrefixFound found;
  const auto reg = RegularFile::Open(prefix / "system.reg", std::numeric_limits<std::int64_t>::max());
  if (!reg) return found;
  found.made = true;
  found.arch = PrefixArchOf(reg->Peek(4096));
  std::error_code error;
  found.has32BitPart = fs::is_regular_file(prefix / "drive_c/windows/syswow64/kernel32.dll", error);
  return found;
}

// How long after its start a Wine program that ends with an error gets a
// box with Wine's last lines; a later end is the program's own business.
constexpr int kWineEarlyEndMs = 5000;
// The most of Wine's output read for that box.
constexpr qint64 kWineOutputTail = 16 * 1024;

// Watches a started child: an end with an error within kWineEarlyEndMs shows
// the box with the log's last lines; the log is removed once the window has
// passed, and the child is reaped whenever it ends.
void WatchEarlyEnd(qint64 pid, const QString& shownProgram, const fs::path& log) {
  auto* poll = new QTimer(QCoreApplication::instance());
  const qint64 until = QDateTime::currentMSecsSinceEpoch() + kWineEarlyEndMs;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, pid, until, shownProgram, log] {
    const bool early = QDateTime::currentMSecsSinceEpoch() < until;
    int status = 0;
    const pid_t ended = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    if (ended == 0) {
      if (!early) {
        std::error_code error;
        fs::remove(log, error);  // the program goes on; its output is no one's
        poll->setInterval(1000);
      }
      return;
    }
    poll->deleteLater();
    const bool failed = ended < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    if (early && failed && ended > 0) {
      QByteArray output;
      if (const auto file = RegularFile::Open(log, std::numeric_limits<std::int64_t>::max())) {
        const std::int64_t from = std::max<std::int64_t>(0, file->Size() - kWineOutputTail);
        output.resize(static_cast<qsizetype>(file->Size() - from));
        output.truncate(std::max<qsizetype>(0, file->ReadAt(from, output.data(), output.size())));
      }
      Complain(QStringLiteral("%1 ended at once under wine (status %2)").arg(shownProgram).arg(status));
      ShowMessageBox(nullptr, WineFailureText(shownProgram, output), MessageButtons::Ok,
                     MessageIcon::Critical, QString());
    }
    std::error_code error;
    fs::remove(log, error);
  });
  poll->start(200);
}

QString SystemFamily() {
  QFile osRelease(QStringLiteral("/etc/os-release"));
  if (!osRelease.open(QIODevice::ReadOnly)) return QString();
  return DistributionFamily(osRelease.read(64 * 1024));
}

// The installed Japanese locale, looked up once.
QString WineLocale() {
  static const QString locale = [] {
    QProcess list;
    list.start(QStringLiteral("locale"), {QStringLiteral("-a")});
    if (!list.waitForFinished(3000)) return QString();
    return JapaneseLocale(QString::fromLocal8Bit(list.readAllStandardOutput()).split(QLatin1Char('\n')));
  }();
  return locale;
}

bool Running(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

// The busy cursor while a started program comes up: until it ends or the
// settling time has passed.
void ShowBusyWhileStarting(qint64 pid) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
  auto* poll = new QTimer(QCoreApplication::instance());
  const qint64 until = QDateTime::currentMSecsSinceEpoch() + kWineSettleMs;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, pid, until] {
    if (Running(pid) && QDateTime::currentMSecsSinceEpoch() < until) return;
    QGuiApplication::restoreOverrideCursor();
    poll->deleteLater();
  });
  poll->start(250);
}

void ShowUnpackBox(const QString& text) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [text] {
        ShowMessageBox(nullptr, text, MessageButtons::Ok, MessageIcon::Critical, QStringLiteral("LHASA"));
      },
      Qt::QueuedConnection);
}

void ShowCopyBox(const QString& text) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [text] { ShowMessageBox(nullptr, text, MessageButtons::Ok, MessageIcon::Exclamation, QString()); },
      Qt::QueuedConnection);
}

// Progress of a copy out of an image handed on at most every 20 ms; the
// cancel is seen as soon.
constexpr auto kCopyReportEvery = std::chrono::milliseconds(20);

}  // namespace

QtShell::QtShell(FileSystem& files, Extractor extract) : files_(files), extract_(std::move(extract)) {}

bool QtShell::ProgramExists(const QString& path) const {
  if (path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?'))) return false;
  const fs::path host = files_.HostPath(path);
  std::error_code error;
  return !host.empty() && fs::is_regular_file(host, error);
}

bool QtShell::OpenOnDesktop(const fs::path& hostPath) const {
  return QDesktopServices::openUrl(FileUrl(hostPath));
}

QString QtShell::StartRefusal(const QString& program) {
  const fs::path hostFile = files_.HostPath(program);
  const QString shown = hostFile.empty() ? program : Shown(hostFile);
  const ProgramStart start =
      DecideProgramStart(ReadProgramInfo(hostFile).kind, FindProgramRunners(), SystemFamily(), shown);
  if (const auto* refused = std::get_if<CannotStart>(&start)) return refused->text;
  return QString();
}

bool QtShell::StartProgram(const QString& program, const QStringList& arguments,
                           const fs::path& hostProgramFolder) {
  const fs::path hostFile = files_.HostPath(program);
  std::error_code error;
  if (hostFile.empty() || !fs::is_regular_file(hostFile, error)) {
    Complain(QStringLiteral("no such program: %1").arg(program));
    return false;
  }
  const QString hostProgram = Shown(hostFile);
  const ProgramRunners runners = FindProgramRunners();
  const ProgramKind kind = ReadProgramInfo(hostFile).kind;
  const ProgramStart start = DecideProgramStart(kind, runners, SystemFamily(), hostProgram);
  if (const auto* refused = std::get_if<CannotStart>(&start)) {
    Complain(refused->line);
    ShowMessageBox(nullptr, refused->text, MessageButtons::Ok, MessageIcon::Exclamation, QString());
    return false;
  }
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (const auto last = recentStarts_.constFind(hostProgram);
      last != recentStarts_.cend() && now - last->time < kWineSettleMs && Running(last->pid)) {
    Complain(QStringLiteral("%1 is still starting; not starting it again").arg(hostProgram));
    return true;
  }

  // Neither DOSBox nor Wine knows the menu's drives: they get host paths, as bytes.
  fs::path folder = hostProgramFolder;
  if (folder.empty() || !fs::is_directory(folder, error)) folder = fs::absolute(hostFile).parent_path();
  std::vector<std::string> words{hostFile.native()};
  for (const QString& a : arguments) words.push_back(a.toStdString());

  if (std::holds_alternative<StartInDosBox>(start)) {
    // DOSBox mounts the program's folder as C: and runs it there, in a window
    // of its own that closes when the program ends.
    words.push_back("-exit");
    const qint64 pid = StartDetached(ToPath(runners.dosbox), words, folder, {});
    if (pid == 0) {
      Complain(QStringLiteral("cannot start %1 in dosbox").arg(hostProgram));
      return false;
    }
    recentStarts_.insert(hostProgram, RecentStart{now, pid});
    return true;
  }
  return StartInWinePrefix(kind, runners.wine, hostProgram, words, folder);
}

bool QtShell::StartInWinePrefix(ProgramKind kind, const WineInstall& wine, const QString& hostProgram,
                                const std::vector<std::string>& words, const fs::path& folder) {
  const fs::path prefix = WinePrefix();
  const QString shownPrefix = Shown(prefix);
  const PrefixDecision decision = DecidePrefix(LookAtPrefix(prefix), kind, wine, shownPrefix);
  std::optional<PrefixArch> make;
  if (const auto* remake = std::get_if<RemakePrefix>(&decision)) {
    if (ShowMessageBox(nullptr, remake->question, MessageButtons::YesNo, MessageIcon::Question, QString()) !=
        MessageAnswer::Yes) {
      Complain(
          QStringLiteral("not starting %1: the wine prefix %2 cannot run it").arg(hostProgram, shownPrefix));
      return false;
    }
    std::error_code error;
    fs::remove_all(prefix, error);  // links inside are removed, never followed
    if (error) {
      Complain(
          QStringLiteral("cannot remove %1: %2").arg(shownPrefix, QString::fromStdString(error.message())));
      return false;
    }
    make = remake->arch;
  } else if (const auto* fresh = std::get_if<MakePrefix>(&decision)) {
    make = fresh->arch;
  }

  // With a Japanese locale Wine gives the program code page 932, so the
  // program reads and writes its Japanese folder names as on Japanese Windows.
  std::vector<std::string> settings{"WINEPREFIX=" + prefix.native()};
  if (const QString locale = WineLocale(); !locale.isEmpty()) {
    settings.push_back("LANG=" + locale.toStdString());
    settings.push_back("LC_ALL=" + locale.toStdString());
  }
  if (qEnvironmentVariableIsEmpty("WINEDEBUG")) settings.push_back("WINEDEBUG=fixme-all");
  const fs::path wineCommand = ToPath(wine.wine);
  auto startProgram = [this, hostProgram, words, folder, settings, wineCommand] {
    return StartWineProgram(wineCommand, hostProgram, words, folder, settings);
  };
  if (!make) return startProgram();

  // The prefix is made first, by wineboot with the architecture wanted; the
  // program starts once it is whole. The busy cursor shows meanwhile.
  std::error_code error;
  fs::create_directories(prefix.parent_path(), error);
  std::vector<std::string> boot = settings;
  boot.push_back(*make == PrefixArch::Win64 ? "WINEARCH=win64" : "WINEARCH=win32");
  auto* wineboot = new QProcess(QCoreApplication::instance());
  // wineboot gets what a started program gets: only what Wine needs.
  QProcessEnvironment environment;
  const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
  for (const QString& name : system.keys())
    if (PassedToWine((name + QLatin1Char('=')).toStdString())) environment.insert(name, system.value(name));
  for (const std::string& setting : boot) {
    const std::size_t eq = setting.find('=');
    environment.insert(QString::fromStdString(setting.substr(0, eq)),
                       QFile::decodeName(QByteArray::fromStdString(setting.substr(eq + 1))));
  }
  wineboot->setProcessEnvironment(environment);
  wineboot->setProcessChannelMode(QProcess::MergedChannels);
  Complain(QStringLiteral("making the wine prefix %1").arg(shownPrefix));
  if (QGuiApplication* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    gui->setOverrideCursor(QCursor(Qt::BusyCursor));
  QObject::connect(wineboot, &QProcess::finished, wineboot,
                   [wineboot, startProgram, hostProgram, shownPrefix] {
                     if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                       QGuiApplication::restoreOverrideCursor();
                     wineboot->deleteLater();
                     if (wineboot->exitStatus() != QProcess::NormalExit || wineboot->exitCode() != 0) {
                       const QByteArray output = wineboot->readAll();
                       Complain(QStringLiteral("wineboot failed for %1").arg(shownPrefix));
                       ShowMessageBox(nullptr, WineFailureText(hostProgram, output), MessageButtons::Ok,
                                      MessageIcon::Critical, QString());
                       return;
                     }
                     startProgram();
                   });
  QObject::connect(wineboot, &QProcess::errorOccurred, wineboot,
                   [wineboot, shownPrefix](QProcess::ProcessError e) {
                     if (e != QProcess::FailedToStart) return;
                     if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                       QGuiApplication::restoreOverrideCursor();
                     Complain(QStringLiteral("cannot run wineboot for %1").arg(shownPrefix));
                     wineboot->deleteLater();
                   });
  wineboot->start(wineCommand.empty() ? QStringLiteral("wine") : QFile::decodeName(wineCommand.c_str()),
                  {QStringLiteral("wineboot"), QStringLiteral("--init")});
  return true;
}

bool QtShell::StartWineProgram(const fs::path& wine, const QString& hostProgram,
                               const std::vector<std::string>& words, const fs::path& folder,
                               const std::vector<std::string>& settings) {
  // Wine's output goes to a log of this start in the user's cache; its last
  // lines are shown when the start fails at once.
  const fs::path cache = ToPath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                QStringLiteral("/korimax-menu"));
  std::error_code error;
  fs::create_directories(cache, error);
  const fs::path log = cache / ("wine-" + std::to_string(QDateTime::currentMSecsSinceEpoch()) + "-" +
                                std::to_string(::getpid()) + ".log");
  Descriptor out(::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
  const qint64 pid = StartWatched(wine, words, folder, settings, out.get());
  if (pid == 0) {
    fs::remove(log, error);
    Complain(QStringLiteral("cannot start %1 through wine").arg(hostProgram));
    return false;
  }
  recentStarts_.insert(hostProgram, RecentStart{QDateTime::currentMSecsSinceEpoch(), pid});
  ShowBusyWhileStarting(pid);
  WatchEarlyEnd(pid, hostProgram, log);
  return true;
}

QString QtShell::DesktopTextCopy(const fs::path& hostFile) const {
  std::error_code error;
  if (fs::file_size(hostFile, error) > std::uintmax_t(kMaxTextDocument) || error) return QString();
  const QString hostSource = Shown(hostFile);
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                        QStringLiteral("/korimax-menu");
  const QString copy = DesktopTextCopyPath(cache, hostSource);
  if (!QDir().mkpath(QFileInfo(copy).absolutePath())) return QString();
  QFile::setPermissions(cache, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QSaveFile out(copy);
  if (!out.open(QIODevice::WriteOnly)) return QString();
  out.write(DiscTextForDesktop(ReadHead(hostFile, kMaxTextDocument)));
  return out.commit() ? copy : QString();
}

bool QtShell::StartUnpack(const QString& archive, const QString& destination) const {
  const fs::path hostArchiveFile = files_.HostPath(archive);
  const QString hostArchive = Shown(hostArchiveFile);
  if (hostArchiveFile.empty()) {
    Complain(QStringLiteral("cannot unpack %1: no such archive").arg(archive));
    ShowUnpackBox(
        QStringLiteral(QT_TRANSLATE_NOOP("korimax", "解凍できませんでした。\n%1\n書庫が見つかりません。"))
            .arg(files_.ShownPath(archive)));
    return false;
  }
  // The folder comes from a command line: only the install tree is written.
  const auto hostDestination = ConfinedDestination(files_, destination);
  if (!hostDestination) {
    const QString reason = RefusedDestinationText(destination);
    Complain(QStringLiteral("cannot unpack %1: %2").arg(archive, reason));
    ShowUnpackBox(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "解凍できませんでした。\n%1\n%2"))
                      .arg(hostArchive, reason));
    return false;
  }
  if (const QString refusal = InstallTreeRefusal(files_, destination); !refusal.isEmpty()) {
    Complain(QStringLiteral("cannot unpack %1: %2").arg(archive, refusal));
    ShowUnpackBox(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "解凍できませんでした。\n%1\n%2"))
                      .arg(hostArchive, refusal));
    return false;
  }
  // The unpacking program ran on its own; the extraction runs on a worker so
  // that the windows go on and nobody waits. It shows its progress when it
  // takes a while; a failure gets its own box, a cancel none.
  UnpackJob unpack(hostArchive, QFile::decodeName(hostDestination->c_str()));
  unpack.Run(
      [extract = extract_, from = hostArchiveFile, to = *hostDestination,
       discBytes = files_.DiscBytes()](const ExtractProgress& progress) {
        ExtractOptions options;
        options.progress = progress;
        options.maxTotalBytes = UnpackByteCap(from, discBytes);
        return extract(from, to, options);
      },
      [hostArchive](const ExtractResult& result) {
        if (result.ok || result.cancelled) return;
        const QString error = DescribeFailedUnpack(result);
        Complain(QStringLiteral("cannot unpack %1: %2").arg(hostArchive, error));
        ShowUnpackBox(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "解凍できませんでした。\n%1\n%2"))
                          .arg(hostArchive, error));
      });
  return true;
}

void QtShell::AfterFolderCopy(const FolderCopy& copy, std::function<void(const fs::path&)> then) const {
  const QString host = Shown(copy.hostFolder);
  // A copy of the folder already under way is waited for, not made twice.
  std::optional<UnpackJob> job;
  if (!UnpackRunningInto(host)) job.emplace(copy.shown, host, UnpackJob::Doing::CopyingFromImage);
  // Asked for before the copy starts, so that a copy that fails at once is
  // not taken for one that is done.
  RunWhenUnpacked(host, [host, folder = copy.hostFolder, then = std::move(then)](bool filled) {
    if (filled)
      then(folder);
    else
      Complain(QStringLiteral("not showing %1: its copy out of the image did not finish").arg(host));
  });
  if (!job) return;
  job->Run(
      [make = copy.make](const ExtractProgress& progress) {
        auto last = std::chrono::steady_clock::now() - kCopyReportEvery;
        const FolderCopy::Outcome made = make([&](std::int64_t done, std::int64_t) {
          const auto now = std::chrono::steady_clock::now();
          if (now - last < kCopyReportEvery) return true;
          last = now;
          return progress(done, -1, QString());
        });
        ExtractResult result;
        result.ok = made.made;
        result.cancelled = made.cancelled;
        result.message = made.problem;
        return result;
      },
      [shown = copy.shown](const ExtractResult& result) {
        if (result.cancelled || result.message.isEmpty()) return;
        Complain(QStringLiteral("copying %1 out of the image: %2").arg(shown, result.message));
        ShowCopyBox((result.ok ? QStringLiteral(QT_TRANSLATE_NOOP(
                                     "korimax", "イメージのフォルダの一部はコピーしませんでした。\n%1\n%2"))
                               : QStringLiteral(QT_TRANSLATE_NOOP(
                                     "korimax", "イメージのフォルダをコピーできませんでした。\n%1\n%2")))
                        .arg(shown, result.message));
      });
}

bool QtShell::Open(const QString& target, const QString& workingFolder) {
  // A folder of an image is shown once it is copied out, off the window's thread.
  if (const auto copy = files_.FolderCopyOf(target)) {
    AfterFolderCopy(*copy, [this](const fs::path& folder) { OpenOnDesktop(folder); });
    return true;
  }
  const fs::path host = files_.HostPath(target);
  std::error_code error;
  if (host.empty() || !fs::exists(host, error)) return false;
  const bool file = fs::is_regular_file(host, error);
  if (file && IsWindowsProgram(Shown(host))) {
    // A program started in a folder of an image is started once the folder is copied.
    if (const auto copy = files_.FolderCopyOf(workingFolder)) {
      AfterFolderCopy(*copy, [this, target](const fs::path& folder) { StartProgram(target, {}, folder); });
      return true;
    }
    return StartProgram(target, {}, files_.HostPath(workingFolder));
  }
  // The disc's texts are Shift-JIS; the desktop's editors read UTF-8.
  if (file && IsDiscTextDocument(Shown(host))) {
    const QString copy = DesktopTextCopy(host);
    if (!copy.isEmpty()) return OpenOnDesktop(ToPath(copy));
    Complain(QStringLiteral("no UTF-8 copy of %1; opening it as it is").arg(Shown(host)));
  }
  return OpenOnDesktop(host);
}

bool QtShell::Start(const QString& commandLine) {
  const StartDecision decision =
      DecideStart(commandLine, [this](const QString& path) { return ProgramExists(path); });
  if (const auto* open = std::get_if<OpenFolder>(&decision)) {
    if (const auto copy = files_.FolderCopyOf(open->folder)) {
      AfterFolderCopy(*copy, [this](const fs::path& folder) { OpenOnDesktop(folder); });
      return true;
    }
    const fs::path hostFolder = files_.HostPath(open->folder);
    std::error_code error;
    const QString host = Shown(hostFolder);
    if (hostFolder.empty() || !fs::is_directory(hostFolder, error)) {
      Complain(QStringLiteral("no such folder: %1").arg(open->folder));
      return false;
    }
    // A folder that an unpack is still filling is shown once it is whole.
    RunWhenUnpacked(host, [this, host, hostFolder](bool filled) {
      if (filled)
        OpenOnDesktop(hostFolder);
      else
        Complain(QStringLiteral("not showing %1: its unpack did not finish").arg(host));
    });
    return true;
  }
  if (const auto* unpack = std::get_if<Unpack>(&decision)) {
    return StartUnpack(unpack->archive, unpack->destination);
  }
  if (const auto* run = std::get_if<RunProgram>(&decision)) {
    if (const auto copy = files_.FolderCopyOf(files_.CurrentFolder())) {
      AfterFolderCopy(*copy, [this, program = run->program, arguments = run->arguments](
                                 const fs::path& folder) { StartProgram(program, arguments, folder); });
      return true;
    }
    return StartProgram(run->program, run->arguments, files_.HostPath(files_.CurrentFolder()));
  }
  Complain(std::get<NotStarted>(decision).reason);
  return false;
}

bool QtShell::Copy(const QString& source, const QString& destination) {
  const fs::path from = files_.HostPath(source);
  fs::path to = files_.HostPath(destination, HostUse::Write);
  if (from.empty() || to.empty()) return false;
  std::error_code error;
  const fs::file_status status = fs::status(from, error);
  if (error || !fs::exists(status)) return false;

  // A destination that ends in "\" or is a folder receives the source inside it.
  const bool intoFolder = destination.endsWith(QLatin1Char('\\')) || fs::is_directory(to, error);
  if (fs::is_directory(status)) {
    if (fs::is_directory(to, error)) to /= from.filename();
    const fs::path a = fs::weakly_canonical(from, error);
    const fs::path b = fs::weakly_canonical(to, error);
    if (!error && std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first == a.end()) {
      return false;  // a folder into itself would never end
    }
    return CopyFolderAsUser(from, to, error);
  }
  if (intoFolder) {
    fs::create_directories(to, error);
    to /= from.filename();
  } else {
    fs::create_directories(to.parent_path(), error);
  }
  return CopyFileAsUser(from, to, error);
}

}  // namespace korimax
