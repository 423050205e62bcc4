// The one way background work runs: a piece of work on a thread of Qt's
// global pool, with its progress and its end announced as signals (queued to
// listeners on other threads, so a window follows without polling) and a
// cancel flag the work reads.
#pragma once

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace korimax {

class Job : public QObject, public std::enable_shared_from_this<Job> {
  Q_OBJECT

 public:
  using Work = std::function<void(Job& job)>;

  // A job not yet started: listeners connect to it first.
  static std::shared_ptr<Job> Create();
  // Queues work on the pool; it runs as soon as a thread is free. The pool
  // keeps the job until its work has ended.
  void Start(Work work);
  // Starts work only where the pool has a thread free at once; false when
  // not (the caller then does the work itself instead of waiting).
  bool TryStart(Work work);
  // Runs work on the calling thread, for a caller that is a worker itself.
  void RunHere(const Work& work);

  // From the work: what is done of how much (total -1 when not known).
  // False once the job was cancelled.
  bool Report(std::int64_t done, std::int64_t total);
  // From any thread; the work sees it at its next Report or Cancelled().
  void Cancel();
  bool Cancelled() const;
  bool Finished() const;
  // Waits at most ms milliseconds (negative: without bound) for the work
  // to end; true when it has.
  bool Wait(int ms) const;

 signals:
  // Emitted on the work's thread; receivers on other threads get them queued.
  void progressed(qint64 done, qint64 total);
  void finished();

 private:
  Job() = default;

  mutable std::mutex mutex_;
  mutable std::condition_variable ended_;
  bool finished_ = false;
  bool cancelled_ = false;
};

}  // namespace korimax
