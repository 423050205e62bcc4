// One worker of an extraction: reads its share of the archive (or, as a
// writer, the files queued to it) and puts files in place below the
// destination without ever following a link. Measured by bench_archive (docs/PERFORMANCE.md).
#include "platform/archive/ExtractionEngine.h"

#include "platform/FileCopy.h"
#include "platform/RegularFile.h"

#include <QThread>

#include <climits>
#include <cstring>
#include <system_error>

namespace korimax::extraction {

namespace {
std::atomic<unsigned> temporaryCounter{0};
}  // namespace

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

void Worker::Run(std::unique_ptr<EntryReader> reader) {
  Utf8CharacterType utf8;  // a thread's own
  if (!reader) reader = OpenEntryReader(archivePath_, shared_.decoder);
  if (!reader) {
    Stop(BrokenText(archivePath_, {}));
    shared_.Pass(number_, kNoStop);
    return;
  }
  buffer_.resize(kWriteBuffer);
  for (index_ = 0;; ++index_) {
    if (!GoOn()) {
      // A cancel between entries stops at the next one: what is whole stays.
      if (shared_.cancelled.load()) Cancelled({});
      break;
    }
    EntryHeader header;
    const EntryReader::Status r = reader->Next(&header);
    if (r == EntryReader::Status::End) {
      if (number_ == 0)
        if (const auto defect = reader->IndexDefect()) {
          std::lock_guard lock(shared_.mutex);
          shared_.indexDefect = ProblemText(defect->problem, archivePath_, defect->name, defect->detail);
        }
      break;
    }
    if (r != EntryReader::Status::Ok) {
      Stop(ProblemText(reader->Problem(), archivePath_, header.name, Text(reader->Method())));
      break;
    }
    const EntryInfo info = Classify(header);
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
      const Outcome outcome = ExtractEntry(*reader, info);
      if (outcome == Outcome::Stop) break;
      if (outcome == Outcome::Done && info.disagree)
        defects.push_back(
            {index_, Text(info.name), ProblemText(EntryProblem::HeadersDisagree, archivePath_, info.name)});
    } else if (reader->Skip() != EntryReader::Status::Ok) {
      // Its owner reads the same bytes and may go on where this reader
      // cannot: this reader's view ends here, and if the extraction gets
      // past this entry, one reader does the work again.
      std::lock_guard lock(shared_.mutex);
      shared_.lostAt = std::min(shared_.lostAt, index_);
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

Worker::Outcome Worker::ExtractEntry(EntryReader& reader, const EntryInfo& info) {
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
  return WriteFile(reader, folder, info);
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

Worker::Outcome Worker::WriteFile(EntryReader& reader, int folder, const EntryInfo& info) {
  const std::string& name = info.name;
  const std::string& leaf = info.parts.back();
  const bool sizeKnown = info.size.has_value();
  const std::int64_t declared = sizeKnown ? *info.size : 0;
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

  std::int64_t position = 0;  // file offset of buffer_[0]
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    std::int64_t offset = 0;
    const EntryReader::Status r = reader.Data(&block, &size, &offset);
    if (r == EntryReader::Status::End) break;
    if (r != EntryReader::Status::Ok) {  // check failed, truncated, undecodable or a method not known
      discard();
      const QString why = ProblemText(reader.Problem(), archivePath_, name, Text(reader.Method()));
      if (r == EntryReader::Status::Fatal) return Stop(why);
      return Skip(why, name);
    }
    const std::int64_t end = position + static_cast<std::int64_t>(used);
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
      position += static_cast<std::int64_t>(size);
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
        position += static_cast<std::int64_t>(buffer_.size());
      }
    }
  }
  const std::int64_t end = position + static_cast<std::int64_t>(used);
  std::int64_t truncateTo = -1;
  if (sizeKnown && declared > end) {  // declared longer than its data: the rest reads as zeros
    if (const auto fit = shared_.Admit(declared - end); fit != Shared::Fit::Yes) {
      discard();
      return LimitReached(fit, name);
    }
    truncateTo = declared;
  }
  const std::optional<timespec>& mtime = info.mtime;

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

}  // namespace korimax::extraction
