// The unpacks that run on worker threads, as the user sees them: a window
// with the archive, a bar and a cancel button once an unpack has run for more
// than a moment, folders opened only once the unpack into them has ended, and
// every running unpack cancelled (its partial file removed) when the program ends.
#pragma once

#include "platform/archive/Archive.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace korimax {

// One unpack as the user sees it: counted as running into its folder from
// the start, its extraction run as a Job, its window following the job.
class UnpackJob {
 public:
  // What the window says the job does.
  enum class Doing { Unpacking, CopyingFromImage };

  // From any thread. `shownArchive` is the archive (or the image's folder)
  // as the user reads it; `hostDestination` the folder it fills.
  UnpackJob(const QString& shownArchive, const QString& hostDestination, Doing doing = Doing::Unpacking);
  ~UnpackJob();
  UnpackJob(const UnpackJob&) = delete;
  UnpackJob& operator=(const UnpackJob&) = delete;

  // Runs extract on a worker with the progress callback that reports to the
  // window and sees its cancel; then `then` on the same worker, after the
  // window has closed and whoever waits for the folder has been told.
  void Run(std::function<ExtractResult(const ExtractProgress& progress)> extract,
           std::function<void(const ExtractResult&)> then);
  // Waits at most ms milliseconds (negative: without bound) for the end.
  bool Wait(int ms) const;

  struct State;

 private:
  static void Finish(const std::shared_ptr<State>& state, const ExtractResult& result);

  std::shared_ptr<State> state_;
};

// ExtractArchive with the progress window (the options' progress callback is
// its own), from any thread (the archive library's unpack runs it on a
// thread of its own).
ExtractResult ExtractShowingProgress(const std::filesystem::path& archive,
                                     const std::filesystem::path& destination, ExtractOptions options = {});

// Cancels every running unpack and waits at most waitMs for each to end
// (an ended unpack has removed the file it was writing).
void CancelRunningUnpacks(int waitMs);

// The end of the program with unpacks under way: the unpacking program went
// on alone after the menu had ended, so each unpack's window is shown at
// once, with the focus on its cancel button, and the window's events run
// until every unpack has ended, whole or cancelled there (Esc or the
// button). Returns at once when none runs.
void FinishRunningUnpacks();

// Whether the object is, or belongs to, an unpack's window: the program's
// end lets only their events through.
bool InUnpackWindow(const QObject* object);

// Whether an unpack into hostFolder (or a folder below it) is running.
bool UnpackRunningInto(const QString& hostFolder);

// Runs `then` on the window's thread once no unpack into hostFolder (or a
// folder below it) is running any more: at once when none is. Its argument
// is false when such an unpack was cancelled or failed. Returns true
// when it had to wait.
bool RunWhenUnpacked(const QString& hostFolder, std::function<void(bool filled)> then);

}  // namespace korimax
