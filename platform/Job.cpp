/*
 * Runs a work function on a pool thread, or on the caller's own through RunHere; both ways end
 * alike, with the finished flag set, waiters woken and finished emitted. One mutex guards both
 * flags. Cancelling only sets a flag, so the work goes on until it looks at Report or Cancelled
 * and returns by itself.
 */
#include "platform/Job.h"

#include <QThreadPool>

#include <chrono>

namespace korimax {

std::shared_ptr<Job> Job::Create() { return std::shared_ptr<Job>(new Job); }

void Job::Start(Work work) {
  // The pool's task holds the job, so it lives until its work has ended
  // even when the caller lets go of it.
  QThreadPool::globalInstance()->start(
      [self = shared_from_this(), work = std::move(work)] { self->RunHere(work); });
}

bool Job::TryStart(Work work) {
  return QThreadPool::globalInstance()->tryStart(
      [self = shared_from_this(), work = std::move(work)] { self->RunHere(work); });
}

void Job::RunHere(const Work& work) {
  work(*this);
  {
    // Set under the mutex, so that a Wait between testing the flag and going to sleep cannot miss
    // the wake-up.
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  ended_.notify_all();
  emit finished();
}

bool Job::Report(std::int64_t done, std::int64_t total) {
  emit progressed(done, total);
  return !Cancelled();
}

void Job::Cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
}

bool Job::Cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

bool Job::Finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

bool Job::Wait(int ms) const {
  std::unique_lock lock(mutex_);
  if (ms < 0) {
    ended_.wait(lock, [this] { return finished_; });
    return true;
  }
  return ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finished_; });
}

}  // namespace korimax
