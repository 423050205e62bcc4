// Extraction and testing over libarchive. Folders are walked with openat and
// O_NOFOLLOW from a descriptor of the destination, so no link (made before or
// named by the archive) can lead a write elsewhere. A new file is written
// under its own name; one that replaces a file is written to a hidden
// temporary name in its folder and renamed over the old one when whole.
// Large archives are read by several workers at once, a ZIP of small files
// by one reader that hands whole files to writer threads (see Shared).
#include "platform/archive/Archive.h"

#include "platform/archive/ArchiveEntries.h"
#include "platform/archive/ExtractionEngine.h"

#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace korimax {
namespace {

using namespace extraction;

std::int64_t DefaultReserve(const struct statvfs& vfs) {
  const std::int64_t size = static_cast<std::int64_t>(vfs.f_blocks) * static_cast<std::int64_t>(vfs.f_frsize);
  return std::clamp(size / 100, 64 * kMiB, 1024 * kMiB);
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

namespace {

// What the archive's headers declare: its regular files' bytes (-1 when one
// does not say or a header cannot be read) and its entries.
struct Declaration {
  std::int64_t bytes = -1;
  std::int64_t entries = 0;
};

Declaration Declare(const std::filesystem::path& archivePath) {
  Declaration declared;
  if (LoadLibArchive() == nullptr) return declared;
  Utf8CharacterType utf8;
  const auto reader = OpenReader(archivePath);
  if (!reader) return declared;
  std::int64_t total = 0;
  for (;;) {
    archive_entry* entry = nullptr;
    const int r = Lib().archive_read_next_header(reader.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) return declared;
    ++declared.entries;
    if (Lib().archive_entry_filetype(entry) == AE_IFREG) {
      if (!Lib().archive_entry_size_is_set(entry)) return declared;
      total += std::max<std::int64_t>(0, Lib().archive_entry_size(entry));
      if (total > kUnpackCeiling * 1024) break;  // far past any cap
    }
    if (Lib().archive_read_data_skip(reader.get()) == ARCHIVE_FATAL) return declared;
  }
  declared.bytes = total;
  return declared;
}

}  // namespace

std::int64_t DeclaredTotal(const std::filesystem::path& archivePath) { return Declare(archivePath).bytes; }

std::int64_t UnpackByteCap(const std::filesystem::path& archivePath, std::int64_t discBytes) {
  const Declaration declared = Declare(archivePath);
  // The extraction counts a block of the disk for every file beside its
  // bytes; a block is rarely more than this.
  constexpr std::int64_t kPerEntry = 64 * 1024;
  if (declared.bytes < 0) return UnpackByteCap(-1, discBytes);
  return UnpackByteCap(declared.bytes + declared.entries * kPerEntry, discBytes);
}

std::int64_t UnpackByteCap(std::int64_t declaredTotal, std::int64_t discBytes) {
  std::int64_t bound = kUnpackCeiling;
  if (discBytes > 0 && discBytes < kUnpackCeiling / 4) bound = std::max(64 * kMiB, 4 * discBytes);
  if (declaredTotal < 0) return bound;
  const std::int64_t spare = std::min(declaredTotal / 16, bound) + kMiB;
  return declaredTotal >= bound - spare ? bound : declaredTotal + spare;
}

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
    if (r == ARCHIVE_EOF) break;  // a read error is asked after the loop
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
  if (const int error = RecordedReadError(a)) {
    // What failed first was the disc, whatever libarchive made of it.
    result.problems.insert(result.problems.begin(),
                           {QString(), EntryProblem::Truncated, ReadErrorText(archivePath, error)});
    whole = false;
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
