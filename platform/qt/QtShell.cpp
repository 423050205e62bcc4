#include "platform/qt/QtShell.h"

#include "platform/ArchiveLibrary.h"
#include "platform/CommandLine.h"
#include "platform/FileCopy.h"
#include "platform/qt/QtDesktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

namespace korimax {
namespace {

namespace fs = std::filesystem;

void Complain(const QString& line) {
  std::fprintf(stderr, "korimax-menu: %s\n", line.toLocal8Bit().constData());
}

bool IsWindowsProgram(const fs::path& path) {
  const QString suffix = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path.filename().native()))).suffix();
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

// The file URL of a host path, its bytes percent-encoded, so that a name that
// is not UTF-8 reaches the opener unchanged.
QUrl FileUrl(const fs::path& hostPath) {
  const QByteArray bytes = QByteArray::fromStdString(fs::absolute(hostPath).lexically_normal().native());
  return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

// Starts a program detached (it outlives the menu and is never waited for),
// its arguments and working folder passed as bytes. False when it could not
// be started.
bool StartDetached(const fs::path& program, const std::vector<std::string>& arguments,
                   const fs::path& folder) {
  std::vector<char*> argv;
  std::string programText = program.native();
  argv.push_back(programText.data());
  std::vector<std::string> copies = arguments;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string where = folder.native();
  int report[2];  // the grandchild's errno when exec fails; closed by a good exec
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    ::setsid();
    if (::fork() == 0) {
      int error = 0;
      if (::chdir(where.c_str()) != 0) error = errno;
      if (error == 0) {
        ::execv(argv[0], argv.data());
        error = errno;
      }
      (void)!::write(report[1], &error, sizeof error);
      ::_exit(127);
    }
    ::_exit(0);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  return got == 0;
}

}  // namespace

QtShell::QtShell(FileSystem& files, Extractor extract)
    : files_(files), extract_(std::move(extract)) {}

bool QtShell::ProgramExists(const QString& path) const {
  if (path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?'))) return false;
  const fs::path host = files_.HostPath(path);
  std::error_code error;
  return !host.empty() && fs::is_regular_file(host, error);
}

bool QtShell::OpenOnDesktop(const fs::path& hostPath) const {
  return QDesktopServices::openUrl(FileUrl(hostPath));
}

bool QtShell::RunThroughWine(const QString& program, const QStringList& arguments,
                             const fs::path& hostWorkingFolder) const {
  const fs::path hostProgram = files_.HostPath(program);
  std::error_code error;
  if (hostProgram.empty() || !fs::is_regular_file(hostProgram, error)) {
    Complain(QStringLiteral("no such program: %1").arg(program));
    return false;
  }
  const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
  if (wine.isEmpty()) {
    Complain(QStringLiteral("cannot start %1: wine is not installed").arg(program));
    return false;
  }
  // wine knows nothing of the menu's drives: it gets host paths, as bytes.
  fs::path folder = hostWorkingFolder;
  if (folder.empty() || !fs::is_directory(folder, error)) folder = fs::absolute(hostProgram).parent_path();
  std::vector<std::string> words{hostProgram.native()};
  for (const QString& a : arguments) words.push_back(a.toStdString());
  if (!StartDetached(fs::path(QFile::encodeName(wine).toStdString()), words, folder)) {
    Complain(QStringLiteral("cannot start %1 through wine").arg(program));
    return false;
  }
  return true;
}

bool QtShell::StartUnpack(const QString& archive, const QString& destination) const {
  const fs::path hostArchive = files_.HostPath(archive);
  if (hostArchive.empty()) {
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
      [extract, archive, from = hostArchive, to = *hostDestination] {
        const ExtractResult result = extract(from, to);
        if (result.ok) return;
        const QString error = DescribeFailedUnpack(result);
        Complain(QStringLiteral("cannot unpack %1: %2").arg(archive, error));
        ShowUnpackBox(QStringLiteral("解凍できませんでした。\n%1\n%2").arg(archive, error));
      });
  return true;
}

bool QtShell::Open(const QString& target, const QString& workingFolder) {
  const fs::path host = files_.HostPath(target);
  std::error_code error;
  if (host.empty() || !fs::exists(host, error)) return false;
  if (fs::is_regular_file(host, error) && IsWindowsProgram(host)) {
    return RunThroughWine(target, {}, files_.HostPath(workingFolder));
  }
  return OpenOnDesktop(host);
}

bool QtShell::Start(const QString& commandLine) {
  const StartDecision decision =
      DecideStart(commandLine, [this](const QString& path) { return ProgramExists(path); });
  if (const auto* open = std::get_if<OpenFolder>(&decision)) {
    const fs::path host = files_.HostPath(open->folder);
    std::error_code error;
    if (host.empty() || !fs::is_directory(host, error)) {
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
