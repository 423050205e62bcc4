#include "platform/qt/QtShell.h"

#include "platform/ArchiveLibrary.h"
#include "platform/CommandLine.h"
#include "platform/FileCopy.h"
#include "platform/qt/QtDesktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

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
  const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
  if (wine.isEmpty()) {
    Complain(QStringLiteral("cannot start %1: wine is not installed").arg(program));
    return false;
  }
  // wine knows nothing of the menu's drives: it gets host paths.
  QString folder = hostWorkingFolder;
  if (!QFileInfo(folder).isDir()) folder = QFileInfo(hostProgram).absolutePath();
  if (!QProcess::startDetached(wine, QStringList{hostProgram} + arguments, folder)) {
    Complain(QStringLiteral("cannot start %1 through wine").arg(program));
    return false;
  }
  return true;
}

bool QtShell::StartUnpack(const QString& archive, const QString& destination) const {
  const QString hostArchive = files_.HostPath(archive);
  if (hostArchive.isEmpty()) {
    Complain(QStringLiteral("cannot unpack %1: no such archive").arg(archive));
    ShowUnpackBox(QStringLiteral("解凍できませんでした。\n%1\n書庫が見つかりません。").arg(archive));
    return false;
  }
  // The folder comes from a command line: only the install tree is written.
  const auto hostDestination = ConfinedDestination(files_, destination);
  if (!hostDestination) {
    const QString reason = RefusedDestinationText(destination);
    Complain(QStringLiteral("cannot unpack %1: %2").arg(archive, reason));
    ShowUnpackBox(QStringLiteral("解凍できませんでした。\n%1\n%2").arg(archive, reason));
    return false;
  }
  // The unpacking program ran on its own; the extraction runs on a worker so
  // that the windows go on and nobody waits. A failure gets its own box.
  Extractor extract = extract_;
  QThreadPool::globalInstance()->start(
      [extract, archive, from = ToPath(hostArchive), to = *hostDestination] {
        const ExtractResult result = extract(from, to);
        if (result.ok) return;
        const QString error = DescribeFailedUnpack(result);
        Complain(QStringLiteral("cannot unpack %1: %2").arg(archive, error));
        ShowUnpackBox(QStringLiteral("解凍できませんでした。\n%1\n%2").arg(archive, error));
      });
  return true;
}

bool QtShell::Open(const QString& target, const QString& workingFolder) {
  const QString host = files_.HostPath(target);
  if (host.isEmpty() || !QFileInfo::exists(host)) return false;
  if (QFileInfo(host).isFile() && IsWindowsProgram(host)) {
    return RunThroughWine(target, {}, files_.HostPath(workingFolder));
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
    return OpenOnDesktop(host);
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
