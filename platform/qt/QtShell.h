// The Windows shell on a Linux desktop: the open action through the desktop's
// opener (xdg-open), program starts through DOSBox and Wine, EXPLORER.EXE as the file
// manager and the disc's unpacking program as the built-in extraction. Every
// program is started with an argument vector, never through a shell.
#pragma once

#include "platform/Host.h"
#include "platform/archive/Archive.h"
#include "platform/program/WindowsProgram.h"

#include <QHash>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korimax {

// What this machine has to run programs with: Wine (and which widths it
// runs) and DOSBox, as found on PATH and in the distribution's layout.
ProgramRunners FindProgramRunners();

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
  QString StartRefusal(const QString& program) override;

 private:
  bool ProgramExists(const QString& path) const;
  bool OpenOnDesktop(const std::filesystem::path& hostPath) const;
  // DOS programs go to DOSBox, Windows programs to Wine in the menu's own
  // prefix; anything else, or a program nothing here runs, gets a box.
  bool StartProgram(const QString& program, const QStringList& arguments,
                    const std::filesystem::path& hostProgramFolder);
  // Makes or mends the prefix where needed (a broken one only with the
  // user's consent), then starts the program in it.
  bool StartInWinePrefix(ProgramKind kind, const WineInstall& wine, const QString& hostProgram,
                         const std::vector<std::string>& words, const std::filesystem::path& folder);
  bool StartWineProgram(const std::filesystem::path& wine, const QString& hostProgram,
                        const std::vector<std::string>& words, const std::filesystem::path& folder,
                        const std::vector<std::string>& settings);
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
