// Extraction and testing over libarchive. Folders are walked with openat and
// O_NOFOLLOW from a descriptor of the destination, so no link (made before or
// named by the archive) can lead a write elsewhere. A new file is written
// under its own name; one that replaces a file is written to a hidden
// temporary name in its folder and renamed over the old one when whole.
// Large archives are read by several workers at once, a ZIP of small files
// by one reader that hands whole files to writer threads (see Shared).
#include "platform/Archive.h"

#include "platform/FileCopy.h"
#include "platform/LibArchive.h"
#include "platform/RegularFile.h"

#include <QThread>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korimax {
namespace {

constexpr size_t kReadBlock = 1 << 20;
constexpr size_t kWriteBuffer = 1 << 20;

std::atomic<unsigned> temporaryCounter{0};

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Descriptor() { Reset(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Closes now and gives close()'s answer (a delayed write error shows here).
  int Close() { return fd_ >= 0 ? ::close(std::exchange(fd_, -1)) : 0; }

 private:
  int fd_ = -1;
};

// libarchive converts names to the character type of the calling thread, so
// the extraction runs under a UTF-8 one whatever the process has set.
class Utf8CharacterType {
 public:
  Utf8CharacterType() {
    own_ = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (own_ != static_cast<locale_t>(nullptr)) previous_ = ::uselocale(own_);
  }
  ~Utf8CharacterType() {
    if (own_ != static_cast<locale_t>(nullptr)) {
      ::uselocale(previous_);
      ::freelocale(own_);
    }
  }
  Utf8CharacterType(const Utf8CharacterType&) = delete;
  Utf8CharacterType& operator=(const Utf8CharacterType&) = delete;

 private:
  locale_t own_ = static_cast<locale_t>(nullptr);
  locale_t previous_ = static_cast<locale_t>(nullptr);
};

struct ArchiveFree {
  void operator()(archive* a) const { Lib().archive_read_free(a); }
};

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// A name as messages show it: at most kShownLength characters, the middle
// of a longer one elided so that its folder and extension stay visible.
constexpr qsizetype kShownLength = 48;
QString Shown(const std::string& utf8) {
  const QString name = Text(utf8);
  if (name.size() <= kShownLength) return name;
  const qsizetype head = kShownLength / 2 - 1;
  const qsizetype tail = kShownLength - head - 1;
  return name.left(head) + QChar(0x2026) + name.right(tail);
}

QString FileName(const std::filesystem::path& p) { return QString::fromStdString(p.filename().string()); }

// The folder components of an entry's name: backslashes separate as on
// Windows; empty and "." components drop out. nullopt when the name is
// absolute, starts with a drive letter or holds "..".
std::optional<std::vector<std::string>> SafeComponents(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty() || name.front() == '/') return std::nullopt;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

bool IsNoSpace(int error) { return error == ENOSPC || error == EDQUOT; }

QString BrokenText(const std::filesystem::path& archivePath, const std::string& name) {
  if (name.empty())
    return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫が壊れています: ")) + FileName(archivePath);
  return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫が壊れています: ")) + FileName(archivePath) +
         QStringLiteral(" (") + Shown(name) + QStringLiteral(")");
}

QString NoLibraryText() {
  return QStringLiteral(
      QT_TRANSLATE_NOOP("korimax", "書庫を読むためのライブラリ (libarchive) がありません。"));
}

QString ProblemText(EntryProblem problem, const std::filesystem::path& archivePath, const std::string& name) {
  switch (problem) {
    case EntryProblem::CorruptData:
    case EntryProblem::Truncated:
      return BrokenText(archivePath, name);
    case EntryProblem::UndecodableName:  // libarchive may give no name at all
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "名前を読めないファイルは展開しません: ")) +
             (name.empty() ? FileName(archivePath) : Shown(name));
    case EntryProblem::UnsafeName:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "展開先の外を指す名前は展開しません: ")) +
             Shown(name);
    case EntryProblem::Link:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "リンクは展開しません: ")) + Shown(name);
    case EntryProblem::SpecialFile:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "特殊なファイルは展開しません: ")) + Shown(name);
    case EntryProblem::Encrypted:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "暗号化されたファイルは展開できません: ")) +
             Shown(name);
  }
  return BrokenText(archivePath, name);
}

// A write that failed for the whole destination (not for one name).
QString WriteText(int error, const std::string& name) {
  return (IsNoSpace(error) ? QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ディスクの空き容量が足りません: "))
                           : QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書き込めません: "))) +
         Shown(name);
}

QString CancelText(const std::string& name) {
  if (name.empty()) return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "展開を取り消しました"));
  return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "展開を取り消しました: ")) + Shown(name);
}

// A name that could not be made in the destination.
QString CreateText(int error, const std::string& name) {
  switch (error) {
    case ENAMETOOLONG:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "名前が長すぎるため展開しません: ")) + Shown(name);
    case EISDIR:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "同じ名前のフォルダがあるため展開しません: ")) +
             Shown(name);
    case ELOOP:
    case ENOTDIR:  // a link or a file where a folder goes
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "フォルダを作れないため展開しません: ")) +
             Shown(name);
    default:
      return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書き込めません: ")) + Shown(name);
  }
}

// Failures that no other name would escape: stop rather than skip.
bool FailsForAll(int error) { return IsNoSpace(error) || error == EROFS || error == EIO || error == EFBIG; }

// The result's line when entries were skipped: the first reason, then how
// many were skipped and the first few names.
constexpr int kNamesInMessage = 3;
QString SkippedText(const QString& first, const QStringList& names, int count) {
  if (count <= 1) return first;
  QStringList shown;
  for (qsizetype i = 0; i < names.size() && i < kNamesInMessage; ++i) shown << Shown(names[i].toStdString());
  QString line = first +
                 QStringLiteral(QT_TRANSLATE_NOOP("korimax", "（展開しなかったファイル %1 個: ")).arg(count) +
                 shown.join(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "、")));
  if (count > shown.size()) line += QStringLiteral(QT_TRANSLATE_NOOP("korimax", " ほか"));
  return line + QStringLiteral(QT_TRANSLATE_NOOP("korimax", "）"));
}

// A reader of LZH and ZIP whose names are taken as Shift-JIS unless flagged
// UTF-8; null when the file is not one of them. Open it under
// Utf8CharacterType.
std::unique_ptr<archive, ArchiveFree> OpenReader(const std::filesystem::path& archivePath) {
  if (LoadLibArchive() == nullptr) return nullptr;
  std::unique_ptr<archive, ArchiveFree> reader(Lib().archive_read_new());
  archive* a = reader.get();
  if (a == nullptr) return reader;
  Lib().archive_read_support_format_lha(a);
  Lib().archive_read_support_format_zip(a);
  Lib().archive_read_set_format_option(a, "lha", "hdrcharset", "CP932");
  Lib().archive_read_set_format_option(a, "zip", "hdrcharset", "CP932");
  // Only a regular file is read: a FIFO or a device named like an archive
  // would block the open or never end. The checked descriptor is reopened
  // through /proc, so the file read is the one that was checked.
  const auto file = RegularFile::Open(archivePath, std::numeric_limits<std::int64_t>::max());
  if (!file) {
    reader.reset();
    return reader;
  }
  const std::string checked = "/proc/self/fd/" + std::to_string(file->Descriptor());
  if (Lib().archive_read_open_filename(a, checked.c_str(), kReadBlock) != ARCHIVE_OK) reader.reset();
  return reader;
}

// What a failed read of data or of a header means, from libarchive's text:
// the archive ended early, a name did not convert (fatal in LZH), or else
// corrupt data.
EntryProblem ReadFailure(archive* a, int status) {
  const char* text = Lib().archive_error_string(a);
  if (text == nullptr) return EntryProblem::CorruptData;
  if (std::strstr(text, "cannot be converted") != nullptr) return EntryProblem::UndecodableName;
  if (status == ARCHIVE_FATAL &&
      (std::strstr(text, "runcated") != nullptr || std::strstr(text, "premature") != nullptr))
    return EntryProblem::Truncated;
  return EntryProblem::CorruptData;
}

// One entry's header as both extraction and testing see it.
struct EntryInfo {
  std::string name;  // UTF-8 when decodable, else the archive's bytes
  std::optional<EntryProblem> problem;
  std::vector<std::string> parts;  // folder components; set when no problem
  bool folder = false;
  bool encrypted = false;
};

// headerStatus: what archive_read_next_header answered (OK or WARN; a
// warning there means the name did not convert).
EntryInfo Classify(archive_entry* entry, int headerStatus) {
  EntryInfo info;
  const char* utf8 = Lib().archive_entry_pathname_utf8(entry);
  const char* raw = Lib().archive_entry_pathname(entry);
  info.name = utf8 != nullptr ? utf8 : (raw != nullptr ? raw : "");
  info.encrypted = Lib().archive_entry_is_encrypted(entry) != 0;
  if (utf8 == nullptr || headerStatus != ARCHIVE_OK) {
    info.problem = EntryProblem::UndecodableName;
    return info;
  }
  auto parts = SafeComponents(info.name);
  if (!parts) {
    info.problem = EntryProblem::UnsafeName;
    return info;
  }
  const mode_t type = Lib().archive_entry_filetype(entry);
  if (Lib().archive_entry_hardlink(entry) != nullptr || type == AE_IFLNK) {
    info.problem = EntryProblem::Link;
    return info;
  }
  if (type == AE_IFDIR) {
    info.folder = true;
  } else if (type != AE_IFREG || parts->empty()) {
    info.problem = EntryProblem::SpecialFile;
    return info;
  } else if (info.encrypted) {
    info.problem = EntryProblem::Encrypted;
    return info;
  }
  info.parts = std::move(*parts);
  return info;
}

constexpr std::int64_t kMiB = 1 << 20;
constexpr std::int64_t kUnlimited = std::numeric_limits<std::int64_t>::max();
// Free space is asked again after this much output, so that what others
// write meanwhile counts too.
constexpr std::int64_t kSpaceCheckEvery = 64 * kMiB;
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

std::int64_t DefaultReserve(const struct statvfs& vfs) {
  const std::int64_t size = static_cast<std::int64_t>(vfs.f_blocks) * static_cast<std::int64_t>(vfs.f_frsize);
  return std::clamp(size / 100, 64 * kMiB, 1024 * kMiB);
}

// The sum of the sizes the archive's regular files declare; -1 when one
// does not say or the headers cannot all be read.
std::int64_t DeclaredTotal(const std::filesystem::path& archivePath) {
  const auto reader = OpenReader(archivePath);
  if (!reader) return -1;
  std::int64_t total = 0;
  for (;;) {
    archive_entry* entry = nullptr;
    const int r = Lib().archive_read_next_header(reader.get(), &entry);
    if (r == ARCHIVE_EOF) return total;
    if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) return -1;
    if (Lib().archive_entry_filetype(entry) == AE_IFREG) {
      if (!Lib().archive_entry_size_is_set(entry)) return -1;
      total += std::max<std::int64_t>(0, Lib().archive_entry_size(entry));
    }
    if (Lib().archive_read_data_skip(reader.get()) == ARCHIVE_FATAL) return -1;
  }
}

constexpr std::int64_t kNoStop = std::numeric_limits<std::int64_t>::max();
// Archives smaller than this are unpacked by one worker: more would cost
// more than they save.
constexpr std::int64_t kParallelFrom = 256 * 1024;
// ZIPs whose entries average less than this are read by one reader, with
// writers beside it.
constexpr std::int64_t kParallelZipEntry = 16 * 1024;
constexpr int kMostWorkers = 4;
// What one reader may have handed to its writers and not yet written, and
// what a job counts beside its data.
constexpr std::int64_t kQueuedBytes = 32 * kMiB;
constexpr std::int64_t kJobCost = 256;
// A sleeping writer is woken once this many jobs wait for it (or a large
// one), or when the reader is about to wait itself: fewer wake-ups than one
// a job, and never a writer left asleep with work that others wait for.
constexpr size_t kWakeAt = 32;
constexpr std::int64_t kWakeAtCost = 64 * 1024;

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
  Shared(const std::filesystem::path& archivePath, const ExtractOptions& options, Plan plan)
      : archivePath(archivePath),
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
bool CreateOutput(int folder, const std::string& leaf, Output* out) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  out->fd = Descriptor(::openat(folder, leaf.c_str(), kFlags, 0666));
  if (out->fd.valid()) return true;
  if (errno != EEXIST) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    out->temporary =
        ".korimax-" + std::to_string(::getpid()) + "-" + std::to_string(temporaryCounter.fetch_add(1));
    out->fd = Descriptor(::openat(folder, out->temporary.c_str(), kFlags, 0666));
    if (out->fd.valid()) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

class Worker {
 public:
  Worker(Shared& shared, int number) : shared_(shared), archivePath_(shared.archivePath), number_(number) {}

  // Reads the archive to its end or to a stop with reader (opened under a
  // UTF-8 character type of this thread, or null to open one here),
  // unpacking the entries this worker owns. Worker 0 runs on the calling
  // thread and calls the progress callback.
  void Run(std::unique_ptr<archive, ArchiveFree> reader);
  // Writes what the reader queues to this writer until the reader is done.
  void RunWriter();
  // Calls the progress callback when due; false when it cancelled.
  bool Progress(bool now);

  std::vector<SkipRecord> skips;
  std::vector<MadeRecord> made;         // files made under new names
  std::vector<std::int64_t> filesDone;  // index of every file put in place

 private:
  enum class Outcome { Done, Skipped, Stop };

  // The reader of an extraction with writers.
  bool HandsOff() const { return shared_.startedWriters > 0 && number_ == 0; }
  bool Owns(const EntryInfo& info) const;
  Outcome ExtractEntry(archive* a, archive_entry* entry, const EntryInfo& info);
  // The folder below the destination named by parts[0, count), made as
  // needed; -1 with the outcome set on failure.
  int OpenFolder(const std::vector<std::string>& parts, size_t count, const std::string& name,
                 Outcome* failure);
  Outcome WriteFile(archive* a, archive_entry* entry, int folder, const EntryInfo& info);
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

bool Worker::Owns(const EntryInfo& info) const {
  const auto readers = static_cast<size_t>(shared_.readers);
  if (readers == 1) return true;
  size_t owner = static_cast<size_t>(index_) % readers;
  if (!info.problem && !info.parts.empty()) {
    size_t hash = 0;
    for (const std::string& part : info.parts) hash = hash * 1000003u ^ std::hash<std::string>{}(part);
    owner = hash % readers;
  }
  return static_cast<int>(owner) == number_ || (number_ == 0 && shared_.adopted[owner]);
}

void Worker::Run(std::unique_ptr<archive, ArchiveFree> reader) {
  Utf8CharacterType utf8;  // a thread's own
  if (!reader) reader = OpenReader(archivePath_);
  if (!reader) {
    Stop(BrokenText(archivePath_, {}));
    shared_.Pass(number_, kNoStop);
    return;
  }
  buffer_.resize(kWriteBuffer);
  archive* a = reader.get();
  for (index_ = 0;; ++index_) {
    if (!GoOn()) {
      // A cancel between entries stops at the next one: what is whole stays.
      if (shared_.cancelled.load()) Cancelled({});
      break;
    }
    archive_entry* entry = nullptr;
    const int r = Lib().archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) break;
    if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) {
      const char* raw = entry != nullptr ? Lib().archive_entry_pathname(entry) : nullptr;
      Stop(ProblemText(ReadFailure(a, r), archivePath_, raw != nullptr ? raw : ""));
      break;
    }
    const EntryInfo info = Classify(entry, r);
    if (Owns(info)) {
      if (shared_.options.progress) {
        {
          std::lock_guard lock(shared_.mutex);
          shared_.currentName = info.name;
        }
        if (!Progress(false)) {
          Cancelled(info.name);
          break;
        }
      }
      if (ExtractEntry(a, entry, info) == Outcome::Stop) break;
    } else if (Lib().archive_read_data_skip(a) == ARCHIVE_FATAL) {
      // Its owner reads the same bytes and says why; stop here as well.
      Stop(BrokenText(archivePath_, info.name));
      break;
    }
    shared_.Pass(number_, index_ + 1);
  }
  shared_.Pass(number_, kNoStop);
}

void Worker::RunWriter() {
  const auto slot = static_cast<size_t>(number_ - shared_.readers);
  std::deque<Job>& queue = shared_.queues[slot];
  for (;;) {
    const Job* job = nullptr;
    {
      std::unique_lock lock(shared_.passedMutex);
      if (queue.empty() && !shared_.closing) {
        shared_.asleep[slot] = 1;
        shared_.work[slot].wait(lock, [&] { return !queue.empty() || shared_.closing; });
        shared_.asleep[slot] = 0;
      }
      if (queue.empty()) return;
      job = &queue.front();  // stays put while the reader queues more
    }
    WriteJob(*job);
    shared_.Written(slot);
  }
}

// Jobs are written after the reader went on, even past a cancel: the file
// was whole when it was queued, as it would be in place with one worker.
void Worker::WriteJob(const Job& job) {
  index_ = job.index;
  if (shared_.stopAt.load() <= index_) return;  // an earlier entry stopped the extraction
  const std::string& leaf = job.parts.back();
  Output out;
  if (!CreateOutput(job.folder, leaf, &out)) {
    CreateFailure(errno, job.name);
    return;
  }
  if (!WriteAll(out.fd.get(), job.data.data(), job.data.size())) {
    const int error = errno;
    out.fd.Reset();
    ::unlinkat(job.folder, out.Written(leaf).c_str(), 0);
    WriteFailure(error, job.name);
    return;
  }
  Finish(job.folder, job.name, job.parts, out, job.truncateTo, job.mtime, true);
}

bool Worker::Progress(bool now) {
  if (number_ != 0 || !shared_.options.progress) return true;
  const auto time = std::chrono::steady_clock::now();
  if (!now && called_ && time - lastProgress_ < kProgressInterval) return true;
  called_ = true;
  lastProgress_ = time;
  QString name;
  {
    std::lock_guard lock(shared_.mutex);
    name = Text(shared_.currentName);
  }
  if (HandsOff()) {  // the callback may take its time
    std::lock_guard lock(shared_.passedMutex);
    shared_.WakeWriters();
  }
  return shared_.options.progress(shared_.done.load(), shared_.total, name);
}

Worker::Outcome Worker::ExtractEntry(archive* a, archive_entry* entry, const EntryInfo& info) {
  if (info.problem) return Skip(ProblemText(*info.problem, archivePath_, info.name), info.name);
  Outcome failure = Outcome::Done;
  if (info.folder) {
    if (!info.parts.empty() && OpenFolder(info.parts, info.parts.size(), info.name, &failure) < 0)
      return failure;
    return Outcome::Done;
  }
  const int folder = OpenFolder(info.parts, info.parts.size() - 1, info.name, &failure);
  if (folder < 0) return failure;
  // Known before any data is read, also when a writer makes the file.
  if (info.parts.back().size() > NAME_MAX) return CreateFailure(ENAMETOOLONG, info.name);
  return WriteFile(a, entry, folder, info);
}

int Worker::OpenFolder(const std::vector<std::string>& parts, size_t count, const std::string& name,
                       Outcome* failure) {
  if (count == 0) return shared_.root;
  std::string key;
  for (size_t i = 0; i < count; ++i) {
    key += parts[i];
    key += '/';
  }
  if (cachedFolder_ && key == cachedFolderKey_) return cachedFolder_->get();
  cachedFolder_.reset();

  constexpr int kFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  Descriptor current;
  int at = shared_.root;
  std::string path;
  for (size_t i = 0; i < count; ++i) {
    const char* part = parts[i].c_str();
    if (i > 0) path += '/';
    path += parts[i];
    Descriptor next(::openat(at, part, kFolder));
    if (!next.valid() && errno == ENOENT) {
      // A queued file may be about to take this name: in archive order it
      // is there first.
      if (HandsOff()) shared_.WaitUntilWritten(path);
      if (::mkdirat(at, part, 0777) != 0 && errno != EEXIST) {
        *failure = CreateFailure(errno, name);
        return -1;
      }
      next = Descriptor(::openat(at, part, kFolder));
    }
    if (!next.valid()) {
      *failure = CreateFailure(errno, name);
      return -1;
    }
    current = std::move(next);
    at = current.get();
  }
  cachedFolderKey_ = std::move(key);
  cachedFolder_ = std::make_shared<const Descriptor>(std::move(current));
  return cachedFolder_->get();
}

Worker::Outcome Worker::WriteFile(archive* a, archive_entry* entry, int folder, const EntryInfo& info) {
  const std::string& name = info.name;
  const std::string& leaf = info.parts.back();
  const bool sizeKnown = Lib().archive_entry_size_is_set(entry) != 0;
  const std::int64_t declared = sizeKnown ? std::max<la_int64_t>(0, Lib().archive_entry_size(entry)) : 0;
  if (const auto fit = shared_.CouldFit(shared_.blockSize + declared); fit != Shared::Fit::Yes)
    return LimitReached(fit, name);
  if (const auto fit = shared_.Admit(shared_.blockSize); fit != Shared::Fit::Yes)
    return LimitReached(fit, name);

  // The reader with writers makes the file only when its data does not fit
  // the buffer; what fits is queued whole to a writer.
  Output out;
  bool created = false;
  std::string path;
  if (HandsOff())
    for (const std::string& part : info.parts) path += (path.empty() ? "" : "/") + part;
  auto create = [&] {
    if (HandsOff()) shared_.WaitUntilWritten(path);  // a queued entry of this name comes first
    created = CreateOutput(folder, leaf, &out);
    return created;
  };
  if (!HandsOff() && !create()) return CreateFailure(errno, name);

  auto discard = [&] {
    if (!created) return;
    out.fd.Reset();
    ::unlinkat(folder, out.Written(leaf).c_str(), 0);
  };
  auto writeFailure = [&] {
    const int error = errno;
    discard();
    return WriteFailure(error, name);
  };
  // Cancelled, or stopped at an earlier entry: this one no longer counts.
  auto abandon = [&] {
    discard();
    return shared_.cancelled.load() ? Cancelled(name) : Outcome::Stop;
  };
  // Writes out what is buffered, making the file first when it is not yet.
  size_t used = 0;
  auto flush = [&] {
    if (!created && !create()) return false;
    if (!WriteAll(out.fd.get(), buffer_.data(), used)) return false;
    used = 0;
    return true;
  };
  auto flushFailure = [&] { return created ? writeFailure() : CreateFailure(errno, name); };

  la_int64_t position = 0;  // file offset of buffer_[0]
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int r = Lib().archive_read_data_block(a, &block, &size, &offset);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK) {  // check failed, truncated or undecodable
      discard();
      if (r == ARCHIVE_FATAL) return Stop(BrokenText(archivePath_, name));
      return Skip(BrokenText(archivePath_, name), name);
    }
    const la_int64_t end = position + static_cast<la_int64_t>(used);
    if (offset < end) {  // no format read here goes back
      discard();
      return Stop(BrokenText(archivePath_, name));
    }
    // A hole (a jump ahead) counts as written: the file's size grows by it.
    if (const auto fit = shared_.Admit(static_cast<std::int64_t>(offset - end + size));
        fit != Shared::Fit::Yes) {
      discard();
      return LimitReached(fit, name);
    }
    shared_.done.fetch_add(static_cast<std::int64_t>(size));
    if (!Progress(false)) {
      discard();
      return Cancelled(name);
    }
    if (!GoOn()) return abandon();
    if (offset != end) {
      if (!flush()) return flushFailure();
      if (::lseek(out.fd.get(), offset, SEEK_SET) < 0) return writeFailure();
      position = offset;
    }
    const char* data = static_cast<const char*>(block);
    if (used == 0 && size >= buffer_.size()) {  // big enough: no copy
      if (!flush()) return flushFailure();
      if (!WriteAll(out.fd.get(), data, size)) return writeFailure();
      position += static_cast<la_int64_t>(size);
      continue;
    }
    while (size > 0) {
      const size_t take = std::min(size, buffer_.size() - used);
      std::memcpy(buffer_.data() + used, data, take);
      used += take;
      data += take;
      size -= take;
      if (used == buffer_.size()) {
        if (!flush()) return flushFailure();
        position += static_cast<la_int64_t>(buffer_.size());
      }
    }
  }
  const la_int64_t end = position + static_cast<la_int64_t>(used);
  std::int64_t truncateTo = -1;
  if (sizeKnown && declared > end) {  // declared longer than its data: the rest reads as zeros
    if (const auto fit = shared_.Admit(declared - end); fit != Shared::Fit::Yes) {
      discard();
      return LimitReached(fit, name);
    }
    truncateTo = declared;
  }
  std::optional<timespec> mtime;
  if (Lib().archive_entry_mtime_is_set(entry))
    mtime = timespec{Lib().archive_entry_mtime(entry), Lib().archive_entry_mtime_nsec(entry)};

  if (!created) {  // whole in the buffer: a writer puts it in place
    Job job;
    job.index = index_;
    job.folderKeep = folder == shared_.root ? nullptr : cachedFolder_;
    job.folder = folder;
    job.name = name;
    job.parts = info.parts;
    job.path = std::move(path);
    job.data.assign(buffer_.data(), buffer_.data() + used);
    job.truncateTo = truncateTo;
    job.mtime = mtime;
    shared_.Queue(std::move(job));
    return Outcome::Done;
  }
  if (!flush()) return writeFailure();
  return Finish(folder, name, info.parts, out, truncateTo, mtime, false);
}

Worker::Outcome Worker::Finish(int folder, const std::string& name, const std::vector<std::string>& parts,
                               Output& out, std::int64_t truncateTo, const std::optional<timespec>& mtime,
                               bool throughCancel) {
  const std::string& leaf = parts.back();
  const std::string& written = out.Written(leaf);
  auto writeFailure = [&] {
    const int error = errno;
    out.fd.Reset();
    ::unlinkat(folder, written.c_str(), 0);
    return WriteFailure(error, name);
  };
  if (truncateTo >= 0 && ::ftruncate(out.fd.get(), truncateTo) != 0) return writeFailure();
  if (mtime) {
    const timespec times[2] = {{0, UTIME_OMIT}, *mtime};
    ::futimens(out.fd.get(), times);
  }
  if (out.fd.Close() != 0) {
    const int error = errno;
    ::unlinkat(folder, written.c_str(), 0);
    return WriteFailure(error, name);
  }
  if (!out.temporary.empty()) {
    // Only once every earlier entry is done: a stop there must leave the old file.
    if (!shared_.WaitForEarlier(index_, throughCancel)) {
      ::unlinkat(folder, written.c_str(), 0);
      if (throughCancel) return Outcome::Stop;  // stopped earlier: never reached in order
      return shared_.cancelled.load() ? Cancelled(name) : Outcome::Stop;
    }
    if (::renameat(folder, written.c_str(), folder, leaf.c_str()) != 0) {
      const int error = errno;
      ::unlinkat(folder, written.c_str(), 0);
      return CreateFailure(error, name);
    }
  } else if (shared_.workers > 1) {  // one worker never runs ahead of a stop
    made.push_back({index_, parts});
  }
  filesDone.push_back(index_);
  return Outcome::Done;
}

// Removes a file this extraction made, by its components below the root,
// never following a link.
void RemoveMade(int root, const std::vector<std::string>& parts) {
  Descriptor current;
  int at = root;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    Descriptor next(::openat(at, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) return;
    current = std::move(next);
    at = current.get();
  }
  ::unlinkat(at, parts.back().c_str(), 0);
}

// The entry count a ZIP's end record gives, or -1 (not a ZIP, or not
// found). It only chooses how many workers to use, so a wrong answer costs
// time, never correctness.
std::int64_t ZipEntryCount(const std::filesystem::path& archivePath, std::int64_t size) {
  const Descriptor file(::open(archivePath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid() || size < 22) return -1;
  const std::int64_t tail = std::min<std::int64_t>(size, 22 + 0xFFFF);
  std::vector<unsigned char> bytes(static_cast<size_t>(tail));
  if (::pread(file.get(), bytes.data(), bytes.size(), size - tail) != static_cast<ssize_t>(bytes.size()))
    return -1;
  for (std::int64_t i = tail - 22; i >= 0; --i) {
    const unsigned char* p = bytes.data() + i;
    if (p[0] == 'P' && p[1] == 'K' && p[2] == 5 && p[3] == 6) {
      const int entries = p[10] | (p[11] << 8);
      return entries == 0xFFFF ? -1 : entries;  // 0xFFFF: the count is in a ZIP64 record
    }
  }
  return -1;
}

// How the work pays best: readers in parallel share the decoding of large
// entries, but each reads every header, which for a ZIP of many small files
// costs more than it saves (two name conversions and two time conversions
// an entry); there one reader reads and writers make the files.
Plan ChoosePlan(const std::filesystem::path& archivePath, const ExtractOptions& options) {
  if (options.workers > 1) return {std::min(options.workers, kMostWorkers), 0};
  if (options.writers > 0) return {1, std::min(options.writers, kMostWorkers)};
  if (options.workers == 1) return {1, 0};
  std::error_code ec;
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(archivePath, ec));
  if (ec || size < kParallelFrom) return {1, 0};
  // The processors this process may use (a cpuset or taskset counts).
  const int cores = std::max(1, QThread::idealThreadCount());
  const std::int64_t zipEntries = ZipEntryCount(archivePath, size);
  if (zipEntries > 0 && size / zipEntries < kParallelZipEntry)
    return {1, std::clamp(cores - 1, 0, kMostWorkers)};
  return {std::clamp(cores, 1, kMostWorkers), 0};
}

ExtractResult Extract(const std::filesystem::path& archivePath, const std::filesystem::path& destination,
                      const ExtractOptions& options) {
  ExtractResult result;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(archivePath, ec)) {
    result.message =
        QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫が見つかりません: ")) + FileName(archivePath);
    return result;
  }
  if (LoadLibArchive() == nullptr) {
    result.message = NoLibraryText();
    return result;
  }
  std::unique_ptr<archive, ArchiveFree> firstReader;  // worker 0 goes on with it
  {
    Utf8CharacterType utf8;
    firstReader = OpenReader(archivePath);
    if (!firstReader) {
      result.message = BrokenText(archivePath, {});
      return result;
    }
  }

  std::filesystem::create_directories(destination, ec);
  const Descriptor root(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root.valid()) {
    result.message = WriteText(errno, destination.string());
    return result;
  }

  const Plan plan = ChoosePlan(archivePath, options);
  const int workers = plan.readers + plan.writers;

  Shared shared(archivePath, options, plan);
  shared.root = root.get();
  struct statvfs vfs {};
  if (::fstatvfs(root.get(), &vfs) == 0 && vfs.f_frsize > 0) {
    shared.watchSpace = true;
    shared.reserve = options.reserveBytes >= 0 ? options.reserveBytes : DefaultReserve(vfs);
    shared.blockSize = static_cast<std::int64_t>(vfs.f_frsize);
  }
  if (options.progress) {
    Utf8CharacterType utf8;
    shared.total = DeclaredTotal(archivePath);
  }

  std::vector<std::unique_ptr<Worker>> all;
  for (int w = 0; w < workers; ++w) all.push_back(std::make_unique<Worker>(shared, w));
  std::vector<std::thread> threads;
  for (int w = 1; w < plan.readers; ++w) {
    try {
      threads.emplace_back([&, w] { all[static_cast<size_t>(w)]->Run(nullptr); });
    } catch (const std::system_error&) {
      shared.adopted[static_cast<size_t>(w)] = true;
      shared.Pass(w, kNoStop);
    }
  }
  // Writers take their jobs by slot; those that could not start get none.
  for (int w = plan.readers; w < workers; ++w) {
    try {
      threads.emplace_back([&, w] { all[static_cast<size_t>(w)]->RunWriter(); });
      ++shared.startedWriters;
    } catch (const std::system_error&) {
      break;
    }
  }
  all[0]->Run(std::move(firstReader));
  shared.Close();
  if (options.progress && !threads.empty()) {
    // The others may still be at work: keep reporting until they are done.
    for (;;) {
      bool finished = true;
      {
        std::unique_lock lock(shared.passedMutex);
        shared.passedChanged.wait_for(lock, kProgressInterval);
        for (size_t w = 1; w < shared.passed.size(); ++w)
          if (shared.passed[w].load() != kNoStop) finished = false;
      }
      if (finished) break;
      if (!shared.cancelled.load() && !all[0]->Progress(false)) shared.Cancel();
    }
  }
  for (std::thread& t : threads) t.join();
  if (options.progress && !shared.cancelled.load())
    options.progress(shared.done.load(), shared.total, QString());

  // The outcome of one worker going in order: nothing after the entry that
  // stopped the extraction counts, and files made after it are removed.
  const std::int64_t stopAt = shared.stopAt.load();
  std::vector<SkipRecord> skips;
  for (const auto& w : all) {
    for (const SkipRecord& s : w->skips)
      if (s.index < stopAt) skips.push_back(s);
    for (const MadeRecord& m : w->made)
      if (m.index > stopAt) RemoveMade(root.get(), m.parts);
    for (const std::int64_t index : w->filesDone)
      if (index < stopAt) ++result.filesWritten;
  }
  std::stable_sort(skips.begin(), skips.end(),
                   [](const SkipRecord& x, const SkipRecord& y) { return x.index < y.index; });
  for (const SkipRecord& s : skips)
    if (result.skipped.size() < kMaxSkippedNames) result.skipped << s.name;
  result.skippedCount = static_cast<int>(skips.size());
  result.cancelled = shared.cancelled.load();
  result.limitReached = shared.limitReached;

  const QString& stop = shared.stopMessage;
  if (stop.isEmpty()) {
    result.message =
        skips.empty() ? QString() : SkippedText(skips.front().reason, result.skipped, result.skippedCount);
  } else if (!skips.empty()) {
    result.message = stop +
                     QStringLiteral(QT_TRANSLATE_NOOP("korimax", "（展開しなかったファイル %1 個: "))
                         .arg(result.skippedCount) +
                     Shown(result.skipped.front().toStdString()) +
                     (result.skippedCount > 1 ? QStringLiteral(QT_TRANSLATE_NOOP("korimax", " ほか）"))
                                              : QStringLiteral(QT_TRANSLATE_NOOP("korimax", "）")));
  } else {
    result.message = stop;
  }
  result.ok = result.message.isEmpty();
  return result;
}

}  // namespace

ArchiveTestResult TestArchive(const std::filesystem::path& archivePath) {
  ArchiveTestResult result;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(archivePath, ec)) {
    result.message =
        QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫が見つかりません: ")) + FileName(archivePath);
    return result;
  }
  if (LoadLibArchive() == nullptr) {
    result.message = NoLibraryText();
    return result;
  }
  Utf8CharacterType utf8;
  const auto reader = OpenReader(archivePath);
  if (!reader) {
    result.message = BrokenText(archivePath, {});
    return result;
  }
  result.opened = true;
  archive* a = reader.get();
  auto add = [&](EntryProblem problem, const std::string& name) {
    result.problems.push_back({Text(name), problem, ProblemText(problem, archivePath, name)});
  };

  bool whole = true;
  for (bool more = true; more;) {
    archive_entry* entry = nullptr;
    const int r = Lib().archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) break;
    if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) {
      const char* raw = entry != nullptr ? Lib().archive_entry_pathname(entry) : nullptr;
      add(ReadFailure(a, r), raw != nullptr ? raw : "");
      whole = false;
      break;
    }
    ++result.entries;
    const EntryInfo info = Classify(entry, r);
    if (info.problem) add(*info.problem, info.name);
    if (info.encrypted) {  // unreadable without its password; skip to the next header
      if (Lib().archive_read_data_skip(a) == ARCHIVE_FATAL) {
        add(ReadFailure(a, ARCHIVE_FATAL), info.name);
        whole = false;
        break;
      }
      continue;
    }
    for (;;) {
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      const int d = Lib().archive_read_data_block(a, &block, &size, &offset);
      if (d == ARCHIVE_EOF) break;
      if (d != ARCHIVE_OK) {
        add(ReadFailure(a, d), info.name);
        whole = false;
        more = d != ARCHIVE_FATAL;
        break;
      }
    }
  }
  result.whole = whole;
  if (!result.problems.empty()) result.message = result.problems.front().message;
  return result;
}

ExtractResult ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                             const ExtractOptions& options) {
  return Extract(archive, destination, options);
}

ExtractResult ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& destination) {
  return ExtractArchive(archive, destination, ExtractOptions{});
}

}  // namespace korimax
