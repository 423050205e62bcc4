// The Windows shell on a Linux desktop: the open action through the desktop's
// opener (xdg-open), program starts through wine, EXPLORER.EXE as the file
// manager and the disc's unpacking program as the built-in extraction. Every
// program is started with an argument vector, never through a shell.
#pragma once

#include "platform/Archive.h"
#include "platform/Host.h"

#include <filesystem>
#include <functional>

namespace korimax {

class QtShell : public Shell {
 public:
  // Unpacks an archive into a host folder (ExtractArchive in the program).
  // Runs on a worker thread.
  using Extractor = std::function<ExtractResult(const std::filesystem::path& archive,
                                                const std::filesystem::path& destination)>;

  QtShell(FileSystem& files, Extractor extract);

  bool Open(const QString& target, const QString& workingFolder) override;
  bool Start(const QString& commandLine) override;
  // Copies carry the user's own permissions, not the disc's read-only modes.
  bool Copy(const QString& source, const QString& destination) override;

 private:
  bool ProgramExists(const QString& path) const;
  bool OpenOnDesktop(const QString& hostPath) const;
  bool RunThroughWine(const QString& program, const QStringList& arguments,
                      const QString& hostWorkingFolder) const;
  bool StartUnpack(const QString& archive, const QString& destination) const;

  FileSystem& files_;
  Extractor extract_;
};

}  // namespace korimax
