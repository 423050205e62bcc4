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
#include "platform/archive/LibArchive.h"
#include "platform/archive/ZipIndex.h"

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

// What the archive's headers declare: its regular files' bytes (-1 when one
// does not say or a header cannot be read) and its entries.
struct Declaration {
  std::int64_t bytes = -1;
  std::int64_t entries = 0;
};

Declaration Declare(const std::filesystem::path& archivePath, Decoder decoder) {
  Declaration declared;
  const auto reader = OpenEntryReader(archivePath, decoder);
  if (!reader) return declared;
  std::int64_t total = 0;
  for (;;) {
    EntryHeader header;
    const EntryReader::Status r = reader->Next(&header);
    if (r == EntryReader::Status::End) break;
    if (r != EntryReader::Status::Ok) return declared;
    ++declared.entries;
    if (header.kind == EntryHeader::Kind::File) {
      if (!header.size) return declared;
      total += *header.size;
      if (total > kUnpackCeiling * 1024) break;  // far past any cap
    }
    if (reader->Skip() != EntryReader::Status::Ok) return declared;
  }
  declared.bytes = total;
  return declared;
}

// The sum of the sizes the archive's regular files declare; -1 when one
// does not say or the headers cannot all be read.
std::int64_t DeclaredTotal(const std::filesystem::path& archivePath, Decoder decoder) {
  return Declare(archivePath, decoder).bytes;
}

Declaration Declare(const std::filesystem::path& archivePath) {
  Utf8CharacterType utf8;
  return Declare(archivePath, ChooseDecoder(archivePath));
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
  // A wrong count costs time, never correctness.
  const Descriptor file(::open(archivePath.c_str(), O_RDONLY | O_CLOEXEC));
  const std::int64_t zipEntries = file.valid() ? ZipEntryCount(file.get(), size) : -1;
  if (zipEntries > 0 && size / zipEntries < kParallelZipEntry)
    return {1, std::clamp(cores - 1, 0, kMostWorkers)};
  return {std::clamp(cores, 1, kMostWorkers), 0};
}

// Why an archive cannot be read at all (not a regular file, no library);
// empty when it can.
QString CannotOpen(const std::filesystem::path& archivePath) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(archivePath, ec))
    return QStringLiteral(QT_TRANSLATE_NOOP("korimax", "書庫が見つかりません: ")) + FileName(archivePath);
  if (LoadLibArchive() == nullptr) return NoLibraryText();
  return QString();
}

ExtractResult Extract(const std::filesystem::path& archivePath, const std::filesystem::path& destination,
                      const ExtractOptions& options) {
  ExtractResult result;
  if (result.message = CannotOpen(archivePath); !result.message.isEmpty()) return result;
  std::unique_ptr<EntryReader> firstReader;  // worker 0 goes on with it
  Decoder decoder = Decoder::LibArchive;
  {
    Utf8CharacterType utf8;
    // Also fills libarchive's LZH tables on this thread, before any
    // reader starts (LibArchiveReader.cpp).
    decoder = ChooseDecoder(archivePath);
    firstReader = OpenEntryReader(archivePath, decoder);
    if (!firstReader) {
      result.message = BrokenText(archivePath, {});
      return result;
    }
  }

  std::error_code ec;
  std::filesystem::create_directories(destination, ec);
  const Descriptor root(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root.valid()) {
    result.message = WriteText(errno, destination.string());
    return result;
  }

  const Plan plan = ChoosePlan(archivePath, options);
  const int workers = plan.readers + plan.writers;

  Shared shared(archivePath, decoder, options, plan);
  shared.root = root.get();
  struct statvfs vfs {};
  if (::fstatvfs(root.get(), &vfs) == 0 && vfs.f_frsize > 0) {
    shared.watchSpace = true;
    shared.reserve = options.reserveBytes >= 0 ? options.reserveBytes : DefaultReserve(vfs);
    shared.blockSize = static_cast<std::int64_t>(vfs.f_frsize);
  }
  if (options.progress) {
    Utf8CharacterType utf8;
    shared.total = DeclaredTotal(archivePath, decoder);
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
    auto finished = [&] {
      for (size_t w = 1; w < shared.passed.size(); ++w)
        if (shared.passed[w].load() != kNoStop) return false;
      return true;
    };
    for (;;) {
      {
        std::unique_lock lock(shared.passedMutex);
        // Those already done sent their word before this wait began.
        if (shared.passedChanged.wait_for(lock, kProgressInterval, finished)) break;
      }
      if (!shared.cancelled.load() && !all[0]->Progress(false)) shared.Cancel();
    }
  }
  for (std::thread& t : threads) t.join();

  const std::int64_t stopAt = shared.stopAt.load();
  if (shared.lostAt < stopAt && !shared.cancelled.load()) {
    // A reader could not pass over an entry that its owner read and went
    // on from: the entries it owned after it were never read. One reader
    // does it all again, after what was made after that entry is removed.
    for (const auto& w : all)
      for (const MadeRecord& m : w->made)
        if (m.index > shared.lostAt) RemoveMade(root.get(), m.parts);
    ExtractOptions again = options;
    again.workers = 1;
    again.writers = 0;
    if (options.progress) {
      const std::int64_t before = shared.done.load();
      again.progress = [&options, before](std::int64_t done, std::int64_t total, const QString& name) {
        return options.progress(std::max(before, done), total, name);
      };
    }
    return Extract(archivePath, destination, again);
  }
  if (options.progress && !shared.cancelled.load())
    options.progress(shared.done.load(), shared.total, QString());

  // The outcome of one worker going in order: nothing after the entry that
  // stopped the extraction counts, and files made after it are removed.
  std::vector<SkipRecord> skips, defects;
  for (const auto& w : all) {
    for (const SkipRecord& s : w->skips)
      if (s.index < stopAt) skips.push_back(s);
    for (const SkipRecord& d : w->defects)
      if (d.index < stopAt) defects.push_back(d);
    for (const MadeRecord& m : w->made)
      if (m.index > stopAt) RemoveMade(root.get(), m.parts);
    for (const std::int64_t index : w->filesDone)
      if (index < stopAt) ++result.filesWritten;
  }
  auto byIndex = [](const SkipRecord& x, const SkipRecord& y) { return x.index < y.index; };
  std::stable_sort(skips.begin(), skips.end(), byIndex);
  std::stable_sort(defects.begin(), defects.end(), byIndex);
  for (const SkipRecord& s : skips)
    if (result.skipped.size() < kMaxSkippedNames) result.skipped << s.name;
  result.skippedCount = static_cast<int>(skips.size());
  result.cancelled = shared.cancelled.load();
  result.limitReached = shared.limitReached;

  const QString& stop = shared.stopMessage;
  if (stop.isEmpty()) {
    // Everything read was unpacked: a defect of a header or of the index
    // still makes the archive not whole.
    const QString defect = !defects.empty() ? defects.front().reason : shared.indexDefect;
    result.defective = skips.empty() && !defect.isEmpty();
    result.message =
        skips.empty() ? defect : SkippedText(skips.front().reason, result.skipped, result.skippedCount);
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
  if (result.message = CannotOpen(archivePath); !result.message.isEmpty()) return result;
  Utf8CharacterType utf8;
  const auto reader = OpenEntryReader(archivePath, ChooseDecoder(archivePath));
  if (!reader) {
    result.message = BrokenText(archivePath, {});
    return result;
  }
  result.opened = true;
  auto add = [&](EntryProblem problem, const std::string& name, const QString& detail = {}) {
    result.problems.push_back({Text(name), problem, ProblemText(problem, archivePath, name, detail)});
  };

  bool whole = true;
  for (bool more = true; more;) {
    EntryHeader header;
    const EntryReader::Status r = reader->Next(&header);
    if (r == EntryReader::Status::End) {
      if (const auto defect = reader->IndexDefect()) {
        whole = false;
        add(defect->problem, defect->name, defect->detail);
      }
      break;
    }
    if (r != EntryReader::Status::Ok) {
      add(reader->Problem(), header.name, Text(reader->Method()));
      whole = false;
      break;
    }
    ++result.entries;
    const EntryInfo info = Classify(header);
    if (info.problem) add(*info.problem, info.name);
    if (info.disagree) add(EntryProblem::HeadersDisagree, info.name);
    if (info.encrypted || info.folder) {  // nothing to read (or not without its password)
      if (reader->Skip() != EntryReader::Status::Ok) {
        add(reader->Problem(), info.name, Text(reader->Method()));
        whole = false;
        break;
      }
      continue;
    }
    for (;;) {
      const void* block = nullptr;
      size_t size = 0;
      std::int64_t offset = 0;
      const EntryReader::Status d = reader->Data(&block, &size, &offset);
      if (d == EntryReader::Status::End) break;
      if (d != EntryReader::Status::Ok) {
        add(reader->Problem(), info.name, Text(reader->Method()));
        whole = false;
        more = d != EntryReader::Status::Fatal;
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
