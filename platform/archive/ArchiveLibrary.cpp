/*
 * Carries out an unpack command line against the program's own file system mapping. Unlha reads
 * the command, maps both paths, and has the destination checked twice: ConfinedDestination follows
 * links and compares the result with the install root, InstallTreeRefusal examines the folders as
 * they are named. Only then does a job run the extractor, while the calling thread waits and keeps
 * calling whileWorking_. The outcome comes back as 0 or 1, with the failure's text in output.
 */
#include "platform/archive/ArchiveLibrary.h"

#include "platform/InstallRoot.h"
#include "platform/Job.h"
#include "platform/OwnFolders.h"
#include "platform/program/CommandLine.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <system_error>

namespace korimax {
namespace {

namespace fs = std::filesystem;

// The path with every link of its existing part followed; empty on failure.
fs::path Resolved(const fs::path& hostPath) {
  // An empty path stays empty, which ConfinedDestination takes as a refusal.
  if (hostPath.empty()) return {};
  std::error_code error;
  fs::path path = fs::weakly_canonical(fs::absolute(hostPath, error), error);
  if (error) return {};
  return path.lexically_normal();
}

// Compares whole components, not characters: against /d/k, the path /d/k/a gives "a" and passes,
// while /d/kx gives "../kx" and fails. The root itself gives "." and passes.
bool IsWithin(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  if (relative.empty()) return false;
  const auto first = relative.begin();
  return *first != fs::path("..") && !relative.is_absolute();
}

}  // namespace

// Both sides are resolved, so a link on the way that leads out of the root is seen, and a desktop
// reached through a link still matches. The destination need not exist yet. Callers should unpack
// to the returned path, since that is the one checked.
std::optional<fs::path> ConfinedDestination(const FileSystem& files, const QString& folder) {
  const fs::path root = Resolved(files.HostPath(InstallRoot(files.DesktopDirectory()), HostUse::Write));
  const fs::path destination = Resolved(files.HostPath(folder, HostUse::Write));
  if (root.empty() || destination.empty() || !IsWithin(destination, root)) return std::nullopt;
  return destination;
}

// An empty string means no objection, which is also the answer for a folder outside the desktop;
// this check therefore does not replace ConfinedDestination.
QString InstallTreeRefusal(const FileSystem& files, const QString& folder) {
  const fs::path desktop = files.HostPath(files.DesktopDirectory(), HostUse::Write);
  // Normalized by its text only: with links followed here, OpenOwnFolders would be given their
  // targets and not the folders as named.
  const fs::path destination = files.HostPath(folder, HostUse::Write).lexically_normal();
  if (desktop.empty() || destination.empty()) return {};  // ConfinedDestination refuses those
  const fs::path relative = destination.lexically_relative(desktop.lexically_normal());
  if (relative.empty() || *relative.begin() == "..") return {};
  const OwnFolder own = OpenOwnFolders(desktop, relative, false, 0);
  if (own.ok()) return {};
  return QStringLiteral(
             QT_TRANSLATE_NOOP("korimax", "インストール用のフォルダが安全でないため、解凍しませんでした: ")) +
         QFile::decodeName(own.refusedAt.c_str()) + QStringLiteral(" (") +
         QString::fromStdString(own.reason) + QLatin1Char(')');
}

QString RefusedDestinationText(const QString& folder) {
  return QStringLiteral(QT_TRANSLATE_NOOP(
             "korimax", "展開先がインストール用のフォルダの外にあるため、解凍しませんでした: ")) +
         folder;
}

QString DescribeFailedUnpack(const ExtractResult& result) {
  // Extract sets defective only when no entry was skipped and nothing stopped it, so the text
  // below about files left out would be untrue.
  if (result.defective)  // all that could be read is there
    return result.message + QStringLiteral(" ") +
           QStringLiteral(QT_TRANSLATE_NOOP("korimax", "読めた %1 個のファイルは解凍しました。"))
               .arg(result.filesWritten);
  const QString what =
      result.filesWritten > 0
          ? QStringLiteral(
                QT_TRANSLATE_NOOP("korimax", "%1 個のファイルは解凍しましたが、残りは解凍されていません。"))
                .arg(result.filesWritten)
          : QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ファイルは一つも解凍されていません。"));
  return result.message + QLatin1Char('\n') + what;
}

BuiltInArchiveLibrary::BuiltInArchiveLibrary(FileSystem& files, std::function<void()> whileWorking,
                                             Extractor extract)
    : files_(files), whileWorking_(std::move(whileWorking)), extract_(std::move(extract)) {
  // The lambda picks the overload with options; the bare name of an overloaded function cannot be
  // assigned to a std::function.
  if (!extract_)
    extract_ = [](const std::filesystem::path& archive, const std::filesystem::path& destination,
                  const ExtractOptions& options) { return ExtractArchive(archive, destination, options); };
}

// The output may be null. It receives the reason on failure and is emptied on success.
int BuiltInArchiveLibrary::Unlha(const QString& commandLine, QString* output) {
  auto fail = [output](const QString& message) {
    if (output != nullptr) *output = message;
    return 1;
  };

  const auto command = ReadUnlhaCommand(commandLine);
  if (const auto* refused = std::get_if<NotStarted>(&command)) return fail(refused->reason);
  const Unpack& unpack = std::get<Unpack>(command);

  const fs::path archive = files_.HostPath(unpack.archive);
  // With an error code exists does not throw; a lookup that fails counts as not found.
  std::error_code missing;
  if (archive.empty() || !fs::exists(archive, missing))
    return fail(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫が見つかりません: ")) +
                files_.ShownPath(unpack.archive));
  const auto destination = ConfinedDestination(files_, unpack.destination);
  if (!destination) return fail(RefusedDestinationText(files_.ShownPath(unpack.destination)));
  if (const QString refusal = InstallTreeRefusal(files_, unpack.destination); !refusal.isEmpty())
    return fail(refusal);

  // Paths are mapped here, on the calling thread; the worker sees only them.
  ++running_;
  ExtractResult result;
  const auto job = Job::Create();
  // The job writes to result by reference, so this function must not return before the wait below
  // is over. The paths and the disc's size are copied in, the size being read on the calling
  // thread.
  job->Start([this, &result, from = archive, to = *destination, discBytes = files_.DiscBytes()](Job&) {
    ExtractOptions options;
    // This reads the archive's headers, so it is done on the worker. An archive declaring 15 MiB
    // in 16 entries counts as 16 MiB and gets a cap of 18 MiB: a sixteenth and 1 MiB more.
    options.maxTotalBytes = UnpackByteCap(from, discBytes);
    result = extract_(from, to, options);
    // Wakes a calling thread that waits for window events.
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app, [] {}, Qt::QueuedConnection);
  });
  // The short wait lets whileWorking_ run often; without one there is nothing to do between waits.
  // The result is not read until Wait returns true.
  while (!job->Wait(whileWorking_ ? 1 : 1000)) {
    if (whileWorking_) whileWorking_();
  }
  // A count and not a flag: should whileWorking_ lead to another Unlha, the inner call's end
  // leaves the outer one still counted.
  --running_;
  if (result.ok) {
    if (output != nullptr) output->clear();
    return 0;
  }
  return fail(DescribeFailedUnpack(result));
}

}  // namespace korimax
