#include "platform/qt/QtShell.h"

#include "platform/ArchiveLibrary.h"
#include "platform/CommandLine.h"
#include "platform/DesktopText.h"
#include "platform/FileCopy.h"
#include "platform/WindowsProgram.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/UnpackProgress.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace korimax {
namespace {

namespace fs = std::filesystem;

void Complain(const QString& line) {
  std::fprintf(stderr, "korimax-menu: %s\n", line.toLocal8Bit().constData());
}

fs::path ToPath(const QString& hostPath) { return fs::path(QFile::encodeName(hostPath).toStdString()); }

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

QByteArray ReadHead(const QString& path, qint64 bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.read(bytes);
}

WineInstall FindWine() {
  return WineInstall{QStandardPaths::findExecutable(QStringLiteral("wine")),
                     WineRuns32Bit(QFileInfo::exists(QStringLiteral("/usr/lib/wine/wine64")),
                                   QFileInfo::exists(QStringLiteral("/usr/lib/wine/wine")))};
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
        ShowMessageBox(nullptr, text, MessageButtons::Ok, MessageIcon::Critical,
                       QStringLiteral("LHASA"));
      },
      Qt::QueuedConnection);
}

}  // namespace

QtShell::QtShell(FileSystem& files, Extractor extract)
    : files_(files), extract_(std::move(extract)) {}

bool QtShell::ProgramExists(const QString& path) const {
  if (path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?'))) return false;
  const QString host = files_.HostPath(path);
  return !host.isEmpty() && QFileInfo(host).isFile();
}

bool QtShell::OpenOnDesktop(const QString& hostPath) const {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(hostPath));
}

bool QtShell::RunThroughWine(const QString& program, const QStringList& arguments,
                             const QString& hostWorkingFolder) const {
  const QString hostProgram = files_.HostPath(program);
  if (hostProgram.isEmpty() || !QFileInfo(hostProgram).isFile()) {
    Complain(QStringLiteral("no such program: %1").arg(program));
    return false;
  }
  const WineInstall wine = FindWine();
  const ProgramMachine machine = ReadProgramMachine(ReadHead(hostProgram, 4096));
  if (const auto refusal = WineRefusal(machine, wine, SystemFamily())) {
    Complain(wine.wine.isEmpty()
                 ? QStringLiteral("cannot start %1: wine is not installed").arg(hostProgram)
                 : QStringLiteral("cannot start %1: a 32-bit program, and this wine runs 64-bit programs only")
                       .arg(hostProgram));
    ShowMessageBox(nullptr, *refusal, MessageButtons::Ok, MessageIcon::Exclamation, QString());
    return false;
  }
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (const auto last = recentStarts_.constFind(hostProgram);
      last != recentStarts_.cend() && now - last->time < kWineSettleMs && Running(last->pid)) {
    Complain(QStringLiteral("%1 is still starting; not starting it again").arg(hostProgram));
    return true;
  }

  // wine knows nothing of the menu's drives: it gets host paths.
  QString folder = hostWorkingFolder;
  if (!QFileInfo(folder).isDir()) folder = QFileInfo(hostProgram).absolutePath();
  QProcess process;
  process.setProgram(wine.wine);
  process.setArguments(QStringList{hostProgram} + arguments);
  process.setWorkingDirectory(folder);
  // With a Japanese locale Wine gives the program code page 932, so the
  // program reads and writes its Japanese folder names as on Japanese Windows.
  if (const QString locale = WineLocale(); !locale.isEmpty()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), locale);
    environment.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(environment);
  }
  qint64 pid = 0;
  if (!process.startDetached(&pid)) {
    Complain(QStringLiteral("cannot start %1 through wine").arg(hostProgram));
    return false;
  }
  recentStarts_.insert(hostProgram, RecentStart{now, pid});
  ShowBusyWhileStarting(pid);
  return true;
}

QString QtShell::DesktopTextCopy(const QString& hostSource) const {
  QFile source(hostSource);
  if (source.size() > kMaxTextDocument || !source.open(QIODevice::ReadOnly)) return QString();
  const QString cache =
      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/korimax-menu");
  const QString copy = DesktopTextCopyPath(cache, hostSource);
  if (!QDir().mkpath(QFileInfo(copy).absolutePath())) return QString();
  QFile::setPermissions(cache, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QSaveFile out(copy);
  if (!out.open(QIODevice::WriteOnly)) return QString();
  out.write(DiscTextForDesktop(source.read(kMaxTextDocument)));
  return out.commit() ? copy : QString();
}

bool QtShell::StartUnpack(const QString& archive, const QString& destination) const {
  const QString hostArchive = files_.HostPath(archive);
  if (hostArchive.isEmpty()) {
    Complain(QStringLiteral("cannot unpack %1: no such archive").arg(archive));
    ShowUnpackBox(QStringLiteral("解凍できませんでした。\n%1\n書庫が見つかりません。").arg(files_.ShownPath(archive)));
    return false;
  }
  // The folder comes from a command line: only the install tree is written.
  const auto hostDestination = ConfinedDestination(files_, destination);
  if (!hostDestination) {
    const QString reason = RefusedDestinationText(destination);
    Complain(QStringLiteral("cannot unpack %1: %2").arg(archive, reason));
    ShowUnpackBox(QStringLiteral("解凍できませんでした。\n%1\n%2").arg(hostArchive, reason));
    return false;
  }
  // The unpacking program ran on its own; the extraction runs on a worker so
  // that the windows go on and nobody waits. It shows its progress when it
  // takes a while; a failure gets its own box, a cancel none.
  auto job = std::make_shared<UnpackJob>(hostArchive, QFile::decodeName(hostDestination->c_str()));
  Extractor extract = extract_;
  QThreadPool::globalInstance()->start(
      [extract, job, hostArchive, from = ToPath(hostArchive), to = *hostDestination] {
        ExtractOptions options;
        options.progress = job->Progress();
        const ExtractResult result = extract(from, to, options);
        job->Finish(result);
        if (result.ok || result.cancelled) return;
        const QString error = DescribeFailedUnpack(result);
        Complain(QStringLiteral("cannot unpack %1: %2").arg(hostArchive, error));
        ShowUnpackBox(QStringLiteral("解凍できませんでした。\n%1\n%2").arg(hostArchive, error));
      });
  return true;
}

bool QtShell::Open(const QString& target, const QString& workingFolder) {
  const QString host = files_.HostPath(target);
  if (host.isEmpty() || !QFileInfo::exists(host)) return false;
  if (QFileInfo(host).isFile() && IsWindowsProgram(host)) {
    return RunThroughWine(target, {}, files_.HostPath(workingFolder));
  }
  // The disc's texts are Shift-JIS; the desktop's editors read UTF-8.
  if (QFileInfo(host).isFile() && IsDiscTextDocument(host)) {
    const QString copy = DesktopTextCopy(host);
    if (!copy.isEmpty()) return OpenOnDesktop(copy);
    Complain(QStringLiteral("no UTF-8 copy of %1; opening it as it is").arg(host));
  }
  return OpenOnDesktop(host);
}

bool QtShell::Start(const QString& commandLine) {
  const StartDecision decision =
      DecideStart(commandLine, [this](const QString& path) { return ProgramExists(path); });
  if (const auto* open = std::get_if<OpenFolder>(&decision)) {
    const QString host = files_.HostPath(open->folder);
    if (host.isEmpty() || !QFileInfo(host).isDir()) {
      Complain(QStringLiteral("no such folder: %1").arg(open->folder));
      return false;
    }
    // A folder that an unpack is still filling is shown once it is whole.
    RunWhenUnpacked(host, [this, host](bool filled) {
      if (filled)
        OpenOnDesktop(host);
      else
        Complain(QStringLiteral("not showing %1: its unpack did not finish").arg(host));
    });
    return true;
  }
  if (const auto* unpack = std::get_if<Unpack>(&decision)) {
    return StartUnpack(unpack->archive, unpack->destination);
  }
  if (const auto* run = std::get_if<RunProgram>(&decision)) {
    return RunThroughWine(run->program, run->arguments, files_.HostPath(files_.CurrentFolder()));
  }
  Complain(std::get<NotStarted>(decision).reason);
  return false;
}

bool QtShell::Copy(const QString& source, const QString& destination) {
  const QString hostSource = files_.HostPath(source);
  const QString hostDestination = files_.HostPath(destination);
  if (hostSource.isEmpty() || hostDestination.isEmpty()) return false;
  const fs::path from = ToPath(hostSource);
  fs::path to = ToPath(hostDestination);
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
