// The unpacks that run on worker threads, as the user sees them: a window
// with the archive, a bar and a cancel button once an unpack has run for more
// than a moment, folders opened only once the unpack into them has ended, and
// every running unpack cancelled (its partial file removed) when the program ends.
#pragma once

#include "platform/archive/Archive.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace korimax {

class UnpackJob {
 public:
  // Before the worker starts; from any thread (the window follows on the
  // window's thread). `shownArchive` is the
  // archive as the user reads it; `hostDestination` the folder it fills.
  UnpackJob(const QString& shownArchive, const QString& hostDestination);
  ~UnpackJob();
  UnpackJob(const UnpackJob&) = delete;
  UnpackJob& operator=(const UnpackJob&) = delete;

  // For ExtractOptions::progress, called on the worker.
  ExtractProgress Progress();
  // On the worker, once the extraction has returned: the window closes and
  // whoever waits for the folder is told.
  void Finish(const ExtractResult& result);

  bool Cancelled() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// ExtractArchive with the progress window, from any thread (the archive
// library's unpack runs it on a thread of its own).
ExtractResult ExtractShowingProgress(const std::filesystem::path& archive,
                                     const std::filesystem::path& destination);

// Cancels every running unpack and waits at most waitMs for each to end
// (an ended unpack has removed the file it was writing).
void CancelRunningUnpacks(int waitMs);

// Runs `then` on the window's thread once no unpack into hostFolder (or a
// folder below it) is running any more: at once when none is. Its argument
// is false when such an unpack was cancelled or failed. Returns true
// when it had to wait.
bool RunWhenUnpacked(const QString& hostFolder, std::function<void(bool filled)> then);

}  // namespace korimax
