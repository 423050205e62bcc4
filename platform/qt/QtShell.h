// The Windows shell on a Linux desktop: the open action through the desktop's
// opener (xdg-open), program starts through wine, EXPLORER.EXE as the file
// manager and the disc's unpacking program as the built-in extraction. Every
// program is started with an argument vector, never through a shell.
#pragma once

#include "platform/Host.h"
#include "platform/archive/Archive.h"

#include <QHash>

#include <filesystem>
#include <functional>

namespace korimax {

class QtShell : public Shell {
 public:
  // Unpacks an archive into a host folder (ExtractArchive in the program).
  // Runs on a worker thread; the options carry the progress window's callback.
  using Extractor =
      std::function<ExtractResult(const std::filesystem::path& archive,
                                  const std::filesystem::path& destination, const ExtractOptions& options)>;

  QtShell(FileSystem& files, Extractor extract);

  bool Open(const QString& target, const QString& workingFolder) override;
  bool Start(const QString& commandLine) override;
  // Copies carry the user's own permissions, not the disc's read-only modes.
  bool Copy(const QString& source, const QString& destination) override;

 private:
  bool ProgramExists(const QString& path) const;
  bool OpenOnDesktop(const std::filesystem::path& hostPath) const;
  bool RunThroughWine(const QString& program, const QStringList& arguments,
                      const std::filesystem::path& hostProgramFolder) const;
  bool StartUnpack(const QString& archive, const QString& destination) const;
  // A folder of a disc image copied out on a worker, with the progress window
  // and its cancel (which removes what the copy made); `then` runs on the
  // window's thread once the folder is there. What the copy left out or
  // stopped at gets a box.
  void AfterFolderCopy(const FolderCopy& copy, std::function<void(const std::filesystem::path&)> then) const;
  // The disc's text document as a UTF-8 copy in the user's cache, or the
  // empty text when no copy could be made.
  QString DesktopTextCopy(const std::filesystem::path& hostSource) const;

  FileSystem& files_;
  Extractor extract_;
  // Programs handed to Wine lately, by host path: Wine's first start takes
  // long, and a second click must not start a second copy meanwhile.
  struct RecentStart {
    qint64 time = 0;  // ms since the epoch
    qint64 pid = 0;
  };
  mutable QHash<QString, RecentStart> recentStarts_;
};

}  // namespace korimax
