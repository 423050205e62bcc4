// The archive library the installer calls (Unlha32.DLL's four calls), carried
// out by the built-in extraction: "E" unpacks an archive into a folder. Also
// the rules both unpacking stand-ins share: where an unpack may write, and
// how a failed one is described.
#pragma once

#include "platform/Host.h"
#include "platform/archive/Archive.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>

namespace korimax {

// The host folder behind a Windows folder that an unpack may write into:
// "." and ".." resolved, links followed as far as the path exists, and the
// result inside (or equal to) the install root (platform/InstallRoot.h), resolved
// the same way. nullopt for anything else, whatever the text says.
std::optional<std::filesystem::path> ConfinedDestination(const FileSystem& files, const QString& folder);

// Empty when every existing level of the install tree from the desktop down
// to folder is a folder of the user's own, not a link (opened with
// O_NOFOLLOW) and closed to others' writes; else one line naming the level
// refused and why. A Desktop/KORIMX linked to another user's folder is never
// installed into.
QString InstallTreeRefusal(const FileSystem& files, const QString& folder);

// One line for a refused destination, naming it.
QString RefusedDestinationText(const QString& folder);

// Two lines for the reader on a failed unpack: the problem, then how many
// files did arrive (and that the rest did not). Each is a text of its own
// for the English layer.
QString DescribeFailedUnpack(const ExtractResult& result);

class BuiltInArchiveLibrary : public ArchiveLibrary {
 public:
  using Extractor =
      std::function<ExtractResult(const std::filesystem::path& archive,
                                  const std::filesystem::path& destination, const ExtractOptions& options)>;

  // Windows paths of command lines are mapped to host paths through files.
  // The extraction runs on a thread of its own; whileWorking runs again and
  // again on the calling thread meanwhile (the Qt host lets window events
  // run). It may wait for the next event: the end of the work posts one to
  // the application. Without an extractor, ExtractArchive does the work.
  explicit BuiltInArchiveLibrary(FileSystem& files, std::function<void()> whileWorking = {},
                                 Extractor extract = {});

  bool Available() const override { return true; }
  int UnlhaGetRunning() override { return running_.load(); }
  void UnlhaSetCursorMode(int mode) override { cursorMode_ = mode; }
  void UnlhaSetBackGroundMode(int mode) override { backGroundMode_ = mode; }
  // E [-switches] "archive" "destination\": 0 when every file was unpacked;
  // otherwise non-zero and in *output what went wrong (a failed unpack adds
  // a second line: what arrived). A
  // destination outside the install tree is refused before anything is read.
  // The extraction is bounded by UnpackByteCap (the archive's declaration
  // and the disc's size).
  int Unlha(const QString& commandLine, QString* output) override;

  int CursorMode() const { return cursorMode_; }
  int BackGroundMode() const { return backGroundMode_; }

 private:
  FileSystem& files_;
  std::function<void()> whileWorking_;
  Extractor extract_;
  std::atomic<int> running_{0};
  int cursorMode_ = 0;
  int backGroundMode_ = 0;
};

}  // namespace korimax
