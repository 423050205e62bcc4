// The workers of one extraction and what they share: several readers each
// unpacking its share of the entries, or one reader handing small files to
// writer threads. ExtractArchive (Archive.cpp) chooses the plan and runs them.
// Measured by bench_archive (docs/PERFORMANCE.md).
#pragma once

#include "platform/Descriptor.h"
#include "platform/archive/ArchiveEntries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korimax::extraction {

inline constexpr size_t kWriteBuffer = 1 << 20;
inline constexpr std::int64_t kMiB = 1 << 20;
inline constexpr std::int64_t kUnlimited = std::numeric_limits<std::int64_t>::max();
// Free space is asked again after this much output, so that what others
// write meanwhile counts too.
inline constexpr std::int64_t kSpaceCheckEvery = 64 * kMiB;
inline constexpr auto kProgressInterval = std::chrono::milliseconds(50);

inline constexpr std::int64_t kNoStop = std::numeric_limits<std::int64_t>::max();
// Archives smaller than this are unpacked by one worker: more would cost
// more than they save.
inline constexpr std::int64_t kParallelFrom = 256 * 1024;
// ZIPs whose entries average less than this are read by one reader, with
// writers beside it.
inline constexpr std::int64_t kParallelZipEntry = 16 * 1024;
inline constexpr int kMostWorkers = 4;
// What one reader may have handed to its writers and not yet written, and
// what a job counts beside its data.
inline constexpr std::int64_t kQueuedBytes = 32 * kMiB;
inline constexpr std::int64_t kJobCost = 256;
// A sleeping writer is woken once this many jobs wait for it (or a large
// one), or when the reader is about to wait itself: fewer wake-ups than one
// a job, and never a writer left asleep with work that others wait for.
inline constexpr size_t kWakeAt = 32;
inline constexpr std::int64_t kWakeAtCost = 64 * 1024;

struct SkipRecord {
  std::int64_t index;
  QString name;
  QString reason;
};

// A file made under a new name, removed again when an earlier entry stopped
// the extraction after it was written.
struct MadeRecord {
  std::int64_t index;
  std::vector<std::string> parts;
};

// A small file read whole by the reader, for a writer to put in place.
struct Job {
  std::int64_t index = 0;
  std::shared_ptr<const Descriptor> folderKeep;  // holds folder open; null for the root
  int folder = -1;
  std::string name;
  std::vector<std::string> parts;
  std::string path;  // parts joined by '/'
  std::vector<char> data;
  std::int64_t truncateTo = -1;  // the declared size, when longer than the data
  std::optional<timespec> mtime;
};

// How an extraction is shared out: several readers, each with its share of
// the entries, or one reader handing small files to writers.
struct Plan {
  int readers = 1;
  int writers = 0;
};

// What the workers of one extraction share. With several readers, each
// reads the whole archive with a reader of its own and unpacks the entries
// it owns, chosen by name, so that entries of one name stay in archive order
// in one worker. With writers, the one reader reads every entry, keeps a
// small file's data in memory and queues it to the writer its folder hashes
// to, so that entries of one name are written in archive order; it makes
// folders and writes large files itself, once no job of that name is queued.
// Replacing an existing file waits until every earlier entry is done, and
// files made after the entry that stopped the extraction are removed at the
// end: the outcome is that of one worker going through the archive in order.
struct Shared {
  Shared(const std::filesystem::path& archivePath, Decoder decoder, const ExtractOptions& options, Plan plan)
      : archivePath(archivePath),
        decoder(decoder),
        options(options),
        workers(plan.readers + plan.writers),
        readers(plan.readers),
        passed(static_cast<size_t>(workers)),
        queues(static_cast<size_t>(plan.writers)),
        work(static_cast<size_t>(plan.writers)),
        asleep(static_cast<size_t>(plan.writers), 0) {
    // A writer has nothing to do until something is queued to it.
    for (size_t w = 0; w < passed.size(); ++w) passed[w].store(static_cast<int>(w) < readers ? 0 : kNoStop);
  }

  const std::filesystem::path& archivePath;
  const Decoder decoder;
  const ExtractOptions& options;
  const int workers;
  const int readers;
  // Workers whose thread could not start: worker 0 unpacks their entries.
  // Set before worker 0 starts, read by it alone.
  std::vector<bool> adopted = std::vector<bool>(static_cast<size_t>(workers), false);
  int root = -1;
  std::int64_t total = -1;  // declared by the archive, for the progress callback

  std::mutex mutex;               // guards what follows up to stopAt
  std::int64_t admitted = 0;      // bytes counted against the limits
  std::int64_t spaceCheckAt = 0;  // admitted at which free space is asked again
  std::int64_t reserve = 0;
  bool watchSpace = false;        // the file system tells its free space
  std::int64_t blockSize = 4096;  // counted once for every file
  std::string currentName;        // for the progress callback
  std::int64_t stopIndex = kNoStop;
  QString stopMessage;
  bool limitReached = false;
  // The first entry at which a reader could not pass over an entry it does
  // not own: its view of the rest is lost, and one reader does the work again.
  std::int64_t lostAt = kNoStop;
  QString indexDefect;  // what the archive's index promises and the entries read do not hold

  std::atomic<std::int64_t> stopAt{kNoStop};  // the lowest index a worker stopped at
  std::atomic<bool> cancelled{false};
  std::atomic<std::int64_t> done{0};  // data bytes unpacked
  // passed[w]: worker w has finished every entry below this index.
  std::vector<std::atomic<std::int64_t>> passed;
  std::mutex passedMutex;  // also guards the queues
  std::condition_variable passedChanged;

  // Writers only: queues[w] holds what writer readers + w has still to
  // write, the one being written first; passed of a writer is the index of
  // its first queued job, kNoStop when it has none.
  std::vector<std::deque<Job>> queues;
  std::vector<std::condition_variable> work;  // a job was queued, or the reader is done
  std::condition_variable room;               // a job was written
  std::int64_t queuedBytes = 0;
  std::unordered_map<std::string, int> queuedPaths;  // of the jobs queued, with their count
  std::vector<char> asleep;                          // writer slot w waits for work
  bool closing = false;
  int startedWriters = 0;  // set before the reader starts

  void Stop(std::int64_t index, const QString& message, bool limit) {
    {
      std::lock_guard lock(mutex);
      if (index < stopIndex) {
        stopIndex = index;
        stopMessage = message;
        limitReached = limit;
      }
      std::int64_t at = stopAt.load();
      while (index < at && !stopAt.compare_exchange_weak(at, index)) {
      }
    }
    std::lock_guard lock(passedMutex);  // wakes waiters that see it under their lock
    passedChanged.notify_all();
  }

  void Cancel() {
    cancelled.store(true);
    std::lock_guard lock(passedMutex);
    passedChanged.notify_all();
  }

  void Pass(int worker, std::int64_t index) {
    if (workers == 1) return;
    {
      std::lock_guard lock(passedMutex);
      passed[static_cast<size_t>(worker)].store(index);
    }
    passedChanged.notify_all();
  }

  // Waits until every entry below index is done; false when the extraction
  // was cancelled (unless throughCancel) or stopped at an earlier entry
  // meanwhile.
  bool WaitForEarlier(std::int64_t index, bool throughCancel = false) {
    auto given = [&] { return !throughCancel && cancelled.load(); };
    if (workers > 1) {
      std::unique_lock lock(passedMutex);
      WakeWriters();
      passedChanged.wait(lock, [&] {
        if (given() || stopAt.load() < index) return true;
        for (const auto& p : passed)
          if (p.load() < index) return false;
        return true;
      });
    }
    return !given() && stopAt.load() > index;
  }

  static std::int64_t Cost(const Job& job) {
    return static_cast<std::int64_t>(job.data.size() + job.path.size()) + kJobCost;
  }

  // Queues a job to the writer its folder hashes to, waiting while the
  // writers hold too much. One writer a folder: writers in one folder would
  // wait for each other's changes to it.
  void Queue(Job job) {
    size_t hash = 0;
    for (size_t i = 0; i + 1 < job.parts.size(); ++i)
      hash = hash * 1000003u ^ std::hash<std::string>{}(job.parts[i]);
    const size_t w = hash % static_cast<size_t>(startedWriters);
    const std::int64_t cost = Cost(job);
    std::unique_lock lock(passedMutex);
    if (!queues[w].empty() && queuedBytes + cost > kQueuedBytes) {
      WakeWriters();
      room.wait(lock, [&] { return queues[w].empty() || queuedBytes + cost <= kQueuedBytes; });
    }
    if (queues[w].empty()) passed[static_cast<size_t>(readers) + w].store(job.index);
    queuedBytes += cost;
    ++queuedPaths[job.path];
    queues[w].push_back(std::move(job));
    if (asleep[w] && (queues[w].size() >= kWakeAt || cost >= kWakeAtCost)) {
      asleep[w] = 0;
      work[w].notify_one();
    }
  }

  // Wakes every writer that sleeps with work queued; under passedMutex.
  void WakeWriters() {
    for (size_t w = 0; w < queues.size(); ++w)
      if (asleep[w] && !queues[w].empty()) {
        asleep[w] = 0;
        work[w].notify_one();
      }
  }

  // The job at the front of writer slot's queue is written.
  void Written(size_t slot) {
    {
      std::lock_guard lock(passedMutex);
      std::deque<Job>& queue = queues[slot];
      queuedBytes -= Cost(queue.front());
      if (const auto at = queuedPaths.find(queue.front().path); at != queuedPaths.end() && --at->second == 0)
        queuedPaths.erase(at);
      queue.pop_front();
      passed[static_cast<size_t>(readers) + slot].store(queue.empty() ? kNoStop : queue.front().index);
    }
    room.notify_one();
    passedChanged.notify_all();
  }

  // Waits until no job for path is queued: what the reader makes under that
  // name comes after it.
  void WaitUntilWritten(const std::string& path) {
    if (startedWriters == 0) return;
    std::unique_lock lock(passedMutex);
    if (queuedPaths.find(path) == queuedPaths.end()) return;
    WakeWriters();
    room.wait(lock, [&] { return queuedPaths.find(path) == queuedPaths.end(); });
  }

  // The reader is done: writers end once their queues are empty.
  void Close() {
    std::lock_guard lock(passedMutex);
    closing = true;
    for (auto& c : work) c.notify_all();
  }

  std::int64_t Room() const {
    struct statvfs vfs {};
    if (::fstatvfs(root, &vfs) != 0) return kUnlimited;
    return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize) - reserve;
  }

  enum class Fit { Yes, Cap, Space };

  // Counts bytes about to be written against the cap and the free space.
  Fit Admit(std::int64_t bytes) {
    std::lock_guard lock(mutex);
    if (options.maxTotalBytes > 0 && bytes > options.maxTotalBytes - admitted) return Fit::Cap;
    if (watchSpace && admitted + bytes > spaceCheckAt) {
      const std::int64_t room = Room();
      if (bytes > room) return Fit::Space;
      spaceCheckAt = admitted + std::min(room, kSpaceCheckEvery);
    }
    admitted += bytes;
    return Fit::Yes;
  }

  // Whether a file of this declared size could still fit, without counting it.
  Fit CouldFit(std::int64_t bytes) {
    std::lock_guard lock(mutex);
    if (options.maxTotalBytes > 0 && bytes > options.maxTotalBytes - admitted) return Fit::Cap;
    if (!watchSpace || admitted + bytes <= spaceCheckAt || bytes <= Room()) return Fit::Yes;
    return Fit::Space;
  }
};

// A file being written for an entry: under its own name when the name is
// new, else under a temporary name beside it.
struct Output {
  Descriptor fd;
  std::string temporary;  // empty: written under its own name
  const std::string& Written(const std::string& leaf) const { return temporary.empty() ? leaf : temporary; }
};

// A new name is written in place: made here (O_EXCL), so removing it on
// failure loses nothing. A name that exists (a file, a link, a folder) is
// written beside it under a temporary name and renamed over it when whole.
// False with errno set when neither could be made.
bool CreateOutput(int folder, const std::string& leaf, Output* out);

class Worker {
 public:
  Worker(Shared& shared, int number) : shared_(shared), archivePath_(shared.archivePath), number_(number) {}

  // Reads the archive to its end or to a stop with reader (opened under a
  // UTF-8 character type of this thread, or null to open one here),
  // unpacking the entries this worker owns. Worker 0 runs on the calling
  // thread and calls the progress callback.
  void Run(std::unique_ptr<EntryReader> reader);
  // Writes what the reader queues to this writer until the reader is done.
  void RunWriter();
  // Calls the progress callback when due; false when it cancelled.
  bool Progress(bool now);

  std::vector<SkipRecord> skips;
  std::vector<MadeRecord> made;         // files made under new names
  std::vector<std::int64_t> filesDone;  // index of every file put in place
  std::vector<SkipRecord> defects;      // entries unpacked whose headers disagree

 private:
  enum class Outcome { Done, Skipped, Stop };

  // The reader of an extraction with writers.
  bool HandsOff() const { return shared_.startedWriters > 0 && number_ == 0; }
  bool Owns(const EntryInfo& info) const;
  Outcome ExtractEntry(EntryReader& reader, const EntryInfo& info);
  // The folder below the destination named by parts[0, count), made as
  // needed; -1 with the outcome set on failure.
  int OpenFolder(const std::vector<std::string>& parts, size_t count, const std::string& name,
                 Outcome* failure);
  Outcome WriteFile(EntryReader& reader, int folder, const EntryInfo& info);
  void WriteJob(const Job& job);
  // Gives the written file its declared size and time, closes it and puts
  // it in place, waiting for earlier entries before replacing a file.
  Outcome Finish(int folder, const std::string& name, const std::vector<std::string>& parts, Output& out,
                 std::int64_t truncateTo, const std::optional<timespec>& mtime, bool throughCancel);
  // False once the extraction was cancelled or stopped at an earlier entry.
  bool GoOn() const { return !shared_.cancelled.load() && shared_.stopAt.load() > index_; }

  // An entry passed over; the rest of the archive is still unpacked.
  Outcome Skip(const QString& reason, const std::string& name) {
    skips.push_back({index_, Text(name), reason});
    return Outcome::Skipped;
  }
  Outcome Stop(const QString& message, bool limit = false) {
    shared_.Stop(index_, message, limit);
    return Outcome::Stop;
  }
  Outcome WriteFailure(int error, const std::string& name) { return Stop(WriteText(error, name)); }
  Outcome CreateFailure(int error, const std::string& name) {
    return FailsForAll(error) ? WriteFailure(error, name) : Skip(CreateText(error, name), name);
  }
  Outcome LimitReached(Shared::Fit fit, const std::string& name) {
    return Stop(
        (fit == Shared::Fit::Cap ? QStringLiteral(QT_TRANSLATE_NOOP(
                                       "korimax", "展開するデータが大きすぎるため展開を止めました: "))
                                 : QStringLiteral(QT_TRANSLATE_NOOP(
                                       "korimax", "ディスクの空き容量を残すため展開を止めました: "))) +
            Shown(name),
        true);
  }
  // Stops every worker at once; their partial files are removed, and so are
  // files made for entries after the earliest one being written.
  Outcome Cancelled(const std::string& name) {
    shared_.cancelled.store(true);
    return Stop(CancelText(name));
  }

  Shared& shared_;
  const std::filesystem::path& archivePath_;
  const int number_;
  std::int64_t index_ = 0;  // of the entry being read or written
  std::string cachedFolderKey_;
  std::shared_ptr<const Descriptor> cachedFolder_;  // queued jobs share it
  std::vector<char> buffer_;                        // the reader's write buffer, kWriteBuffer bytes
  std::chrono::steady_clock::time_point lastProgress_{};
  bool called_ = false;  // the first call is never held back
};

// Removes a file this extraction made, by its components below the root,
// never following a link.
void RemoveMade(int root, const std::vector<std::string>& parts);

}  // namespace korimax::extraction
