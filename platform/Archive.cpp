// Extraction over libarchive. Folders are walked with openat and O_NOFOLLOW
// from a descriptor of the destination, so no link (made before or named by
// the archive) can lead a write elsewhere. A new file is written under its
// own name; one that replaces a file is written to a hidden temporary name in
// its folder and renamed over the old one when whole.
#include "platform/Archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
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
  void operator()(archive* a) const { archive_read_free(a); }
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

QString FileName(const std::filesystem::path& p) {
  return QString::fromStdString(p.filename().string());
}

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
  if (name.empty()) return QStringLiteral("書庫が壊れています: ") + FileName(archivePath);
  return QStringLiteral("書庫が壊れています: ") + FileName(archivePath) + QStringLiteral(" (") +
         Shown(name) + QStringLiteral(")");
}

QString ProblemText(EntryProblem problem, const std::filesystem::path& archivePath,
                    const std::string& name) {
  switch (problem) {
    case EntryProblem::CorruptData:
    case EntryProblem::Truncated:
      return BrokenText(archivePath, name);
    case EntryProblem::UndecodableName:  // libarchive may give no name at all
      return QStringLiteral("名前を読めないファイルは展開しません: ") +
             (name.empty() ? FileName(archivePath) : Shown(name));
    case EntryProblem::UnsafeName:
      return QStringLiteral("展開先の外を指す名前は展開しません: ") + Shown(name);
    case EntryProblem::Link:
      return QStringLiteral("リンクは展開しません: ") + Shown(name);
    case EntryProblem::SpecialFile:
      return QStringLiteral("特殊なファイルは展開しません: ") + Shown(name);
    case EntryProblem::Encrypted:
      return QStringLiteral("暗号化されたファイルは展開できません: ") + Shown(name);
  }
  return BrokenText(archivePath, name);
}

// A write that failed for the whole destination (not for one name).
QString WriteText(int error, const std::string& name) {
  return (IsNoSpace(error) ? QStringLiteral("ディスクの空き容量が足りません: ")
                           : QStringLiteral("書き込めません: ")) +
         Shown(name);
}

// A name that could not be made in the destination.
QString CreateText(int error, const std::string& name) {
  switch (error) {
    case ENAMETOOLONG:
      return QStringLiteral("名前が長すぎるため展開しません: ") + Shown(name);
    case EISDIR:
      return QStringLiteral("同じ名前のフォルダがあるため展開しません: ") + Shown(name);
    case ELOOP:
    case ENOTDIR:  // a link or a file where a folder goes
      return QStringLiteral("フォルダを作れないため展開しません: ") + Shown(name);
    default:
      return QStringLiteral("書き込めません: ") + Shown(name);
  }
}

// Failures that no other name would escape: stop rather than skip.
bool FailsForAll(int error) {
  return IsNoSpace(error) || error == EROFS || error == EIO || error == EFBIG;
}

// The result's line when entries were skipped: the first reason, then how
// many were skipped and the first few names.
constexpr int kNamesInMessage = 3;
QString SkippedText(const QString& first, const QStringList& names, int count) {
  if (count <= 1) return first;
  QStringList shown;
  for (qsizetype i = 0; i < names.size() && i < kNamesInMessage; ++i)
    shown << Shown(names[i].toStdString());
  QString line = first + QStringLiteral("（展開しなかったファイル %1 個: ").arg(count) +
                 shown.join(QStringLiteral("、"));
  if (count > shown.size()) line += QStringLiteral(" ほか");
  return line + QStringLiteral("）");
}

// A reader of LZH and ZIP whose names are taken as Shift-JIS unless flagged
// UTF-8; null when the file is not one of them. Open it under
// Utf8CharacterType.
std::unique_ptr<archive, ArchiveFree> OpenReader(const std::filesystem::path& archivePath) {
  std::unique_ptr<archive, ArchiveFree> reader(archive_read_new());
  archive* a = reader.get();
  if (a == nullptr) return reader;
  archive_read_support_format_lha(a);
  archive_read_support_format_zip(a);
  archive_read_set_format_option(a, "lha", "hdrcharset", "CP932");
  archive_read_set_format_option(a, "zip", "hdrcharset", "CP932");
  if (archive_read_open_filename(a, archivePath.c_str(), kReadBlock) != ARCHIVE_OK) reader.reset();
  return reader;
}

// What a failed read of data or of a header means, from libarchive's text:
// the archive ended early, a name did not convert (fatal in LZH), or else
// corrupt data.
EntryProblem ReadFailure(archive* a, int status) {
  const char* text = archive_error_string(a);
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
  const char* utf8 = archive_entry_pathname_utf8(entry);
  const char* raw = archive_entry_pathname(entry);
  info.name = utf8 != nullptr ? utf8 : (raw != nullptr ? raw : "");
  info.encrypted = archive_entry_is_encrypted(entry) != 0;
  if (utf8 == nullptr || headerStatus != ARCHIVE_OK) {
    info.problem = EntryProblem::UndecodableName;
    return info;
  }
  auto parts = SafeComponents(info.name);
  if (!parts) {
    info.problem = EntryProblem::UnsafeName;
    return info;
  }
  const mode_t type = archive_entry_filetype(entry);
  if (archive_entry_hardlink(entry) != nullptr || type == AE_IFLNK) {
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

// Writes all of data, again after an interrupted write; false with errno
// set on failure.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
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
    const int r = archive_read_next_header(reader.get(), &entry);
    if (r == ARCHIVE_EOF) return total;
    if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) return -1;
    if (archive_entry_filetype(entry) == AE_IFREG) {
      if (!archive_entry_size_is_set(entry)) return -1;
      total += std::max<std::int64_t>(0, archive_entry_size(entry));
    }
    if (archive_read_data_skip(reader.get()) == ARCHIVE_FATAL) return -1;
  }
}

class Extraction {
 public:
  Extraction(const std::filesystem::path& archivePath, const std::filesystem::path& destination,
             const ExtractOptions& options)
      : archivePath_(archivePath), destination_(destination), options_(options),
        buffer_(kWriteBuffer) {}

  ExtractResult Run();

 private:
  enum class Outcome { Done, Skipped, Stop };

  Outcome ExtractEntry(archive* a, archive_entry* entry, int headerStatus);
  // The folder below the destination named by parts[0, count), made as
  // needed; -1 with the outcome set on failure.
  int OpenFolder(const std::vector<std::string>& parts, size_t count,
                 const std::string& name, Outcome* failure);
  Outcome WriteFile(archive* a, archive_entry* entry, int folder,
                    const std::string& leaf, const std::string& name);
  bool Flush(int fd, size_t* used);

  // Counts bytes about to be written against the cap and the free space;
  // false when they do not fit.
  bool Admit(std::int64_t bytes);
  // Whether a file of this declared size could still fit, without counting it.
  bool CouldFit(std::int64_t bytes);
  std::int64_t Room();  // bytes that may still be written before the reserve
  // Calls the progress callback when due; false when it cancelled.
  bool Progress(const std::string& name, bool now);

  // An entry passed over; the rest of the archive is still unpacked.
  Outcome Skip(const QString& reason, const std::string& name) {
    if (firstSkip_.isEmpty()) firstSkip_ = reason;
    if (skipped_.size() < kMaxSkippedNames) skipped_ << Text(name);
    ++skippedCount_;
    return Outcome::Skipped;
  }
  // The end of the extraction; the first reason given is kept.
  Outcome Stop(const QString& message) {
    if (stop_.isEmpty()) stop_ = message;
    return Outcome::Stop;
  }
  Outcome WriteFailure(int error, const std::string& name) {
    return Stop(WriteText(error, name));
  }
  Outcome CreateFailure(int error, const std::string& name) {
    return FailsForAll(error) ? WriteFailure(error, name) : Skip(CreateText(error, name), name);
  }
  Outcome LimitReached(const std::string& name) {
    limitReached_ = true;
    return Stop((capHit_ ? QStringLiteral("展開するデータが大きすぎるため展開を止めました: ")
                         : QStringLiteral("ディスクの空き容量を残すため展開を止めました: ")) +
                Shown(name));
  }
  Outcome Cancelled(const std::string& name) {
    return Stop(QStringLiteral("展開を取り消しました: ") + Shown(name));
  }

  std::filesystem::path archivePath_;
  std::filesystem::path destination_;
  const ExtractOptions& options_;
  Descriptor root_;
  std::string cachedFolderKey_;
  Descriptor cachedFolder_;
  std::vector<char> buffer_;

  std::int64_t admitted_ = 0;         // bytes counted against the limits
  std::int64_t spaceCheckAt_ = 0;     // admitted_ at which free space is asked again
  std::int64_t reserve_ = 0;
  bool watchSpace_ = false;           // the file system tells its free space
  bool capHit_ = false;
  std::int64_t blockSize_ = 4096;     // counted once for every file
  std::int64_t done_ = 0;             // data bytes unpacked
  std::int64_t total_ = -1;
  std::chrono::steady_clock::time_point lastProgress_{};
  bool cancelled_ = false;
  bool limitReached_ = false;

  QString stop_;
  QString firstSkip_;
  QStringList skipped_;
  int skippedCount_ = 0;
  int filesWritten_ = 0;
};

ExtractResult Extraction::Run() {
  ExtractResult result;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(archivePath_, ec)) {
    result.message = QStringLiteral("書庫が見つかりません: ") + FileName(archivePath_);
    return result;
  }

  Utf8CharacterType utf8;
  const auto reader = OpenReader(archivePath_);
  if (!reader) {
    result.message = BrokenText(archivePath_, {});
    return result;
  }
  archive* a = reader.get();

  std::filesystem::create_directories(destination_, ec);
  root_ = Descriptor(::open(destination_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root_.valid()) {
    result.message = WriteText(errno, destination_.string());
    return result;
  }
  struct statvfs vfs {};
  if (::fstatvfs(root_.get(), &vfs) == 0 && vfs.f_frsize > 0) {
    watchSpace_ = true;
    reserve_ = options_.reserveBytes >= 0 ? options_.reserveBytes : DefaultReserve(vfs);
    blockSize_ = static_cast<std::int64_t>(vfs.f_frsize);
  }
  if (options_.progress) total_ = DeclaredTotal(archivePath_);

  bool first = true;
  for (;;) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) break;
    const char* raw = entry != nullptr ? archive_entry_pathname(entry) : nullptr;
    if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) {
      Stop(ProblemText(ReadFailure(a, r), archivePath_, raw != nullptr ? raw : ""));
      break;
    }
    if (options_.progress) {
      const char* shown = archive_entry_pathname_utf8(entry);
      if (!Progress(shown != nullptr ? shown : "", first)) {
        Cancelled(shown != nullptr ? shown : "");
        break;
      }
      first = false;
    }
    if (ExtractEntry(a, entry, r) == Outcome::Stop) break;
  }
  if (options_.progress && !cancelled_) options_.progress(done_, total_, QString());

  result.filesWritten = filesWritten_;
  result.skipped = skipped_;
  result.skippedCount = skippedCount_;
  result.cancelled = cancelled_;
  result.limitReached = limitReached_;
  if (stop_.isEmpty()) {
    result.message = SkippedText(firstSkip_, skipped_, skippedCount_);
  } else if (skippedCount_ > 0) {
    result.message = stop_ + QStringLiteral("（展開しなかったファイル %1 個: ").arg(skippedCount_) +
                     Shown(skipped_.front().toStdString()) +
                     (skippedCount_ > 1 ? QStringLiteral(" ほか）") : QStringLiteral("）"));
  } else {
    result.message = stop_;
  }
  result.ok = result.message.isEmpty();
  return result;
}

std::int64_t Extraction::Room() {
  struct statvfs vfs {};
  if (::fstatvfs(root_.get(), &vfs) != 0) return kUnlimited;
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize) - reserve_;
}

bool Extraction::Admit(std::int64_t bytes) {
  if (options_.maxTotalBytes > 0 && bytes > options_.maxTotalBytes - admitted_) {
    capHit_ = true;
    return false;
  }
  if (watchSpace_ && admitted_ + bytes > spaceCheckAt_) {
    const std::int64_t room = Room();
    if (bytes > room) return false;
    spaceCheckAt_ = admitted_ + std::min(room, kSpaceCheckEvery);
  }
  admitted_ += bytes;
  return true;
}

bool Extraction::CouldFit(std::int64_t bytes) {
  if (options_.maxTotalBytes > 0 && bytes > options_.maxTotalBytes - admitted_) {
    capHit_ = true;
    return false;
  }
  return !watchSpace_ || admitted_ + bytes <= spaceCheckAt_ || bytes <= Room();
}

bool Extraction::Progress(const std::string& name, bool now) {
  if (!options_.progress) return true;
  const auto time = std::chrono::steady_clock::now();
  if (!now && time - lastProgress_ < kProgressInterval) return true;
  lastProgress_ = time;
  if (options_.progress(done_, total_, Text(name))) return true;
  cancelled_ = true;
  return false;
}

Extraction::Outcome Extraction::ExtractEntry(archive* a, archive_entry* entry, int headerStatus) {
  const EntryInfo info = Classify(entry, headerStatus);
  if (info.problem) return Skip(ProblemText(*info.problem, archivePath_, info.name), info.name);
  Outcome failure = Outcome::Done;
  if (info.folder) {
    if (!info.parts.empty() && OpenFolder(info.parts, info.parts.size(), info.name, &failure) < 0)
      return failure;
    return Outcome::Done;
  }
  const int folder = OpenFolder(info.parts, info.parts.size() - 1, info.name, &failure);
  if (folder < 0) return failure;
  return WriteFile(a, entry, folder, info.parts.back(), info.name);
}

int Extraction::OpenFolder(const std::vector<std::string>& parts, size_t count,
                           const std::string& name, Outcome* failure) {
  if (count == 0) return root_.get();
  std::string key;
  for (size_t i = 0; i < count; ++i) {
    key += parts[i];
    key += '/';
  }
  if (cachedFolder_.valid() && key == cachedFolderKey_) return cachedFolder_.get();
  cachedFolder_.Reset();

  Descriptor current;
  int at = root_.get();
  for (size_t i = 0; i < count; ++i) {
    const char* part = parts[i].c_str();
    if (::mkdirat(at, part, 0777) != 0 && errno != EEXIST) {
      *failure = CreateFailure(errno, name);
      return -1;
    }
    Descriptor next(::openat(at, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) {
      *failure = CreateFailure(errno, name);
      return -1;
    }
    current = std::move(next);
    at = current.get();
  }
  cachedFolderKey_ = std::move(key);
  cachedFolder_ = std::move(current);
  return cachedFolder_.get();
}

bool Extraction::Flush(int fd, size_t* used) {
  if (!WriteAll(fd, buffer_.data(), *used)) return false;
  *used = 0;
  return true;
}

Extraction::Outcome Extraction::WriteFile(archive* a, archive_entry* entry, int folder,
                                          const std::string& leaf, const std::string& name) {
  const bool sizeKnown = archive_entry_size_is_set(entry) != 0;
  const std::int64_t declared = sizeKnown ? std::max<la_int64_t>(0, archive_entry_size(entry)) : 0;
  if (!CouldFit(blockSize_ + declared) || !Admit(blockSize_)) return LimitReached(name);

  // A new name is written in place: made here (O_EXCL), so removing it on
  // failure loses nothing. A name that exists (a file, a link, a folder) is
  // written beside it under a temporary name and renamed over it when whole.
  Descriptor out(::openat(folder, leaf.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  const bool inPlace = out.valid();
  std::string temporary;
  if (!inPlace) {
    if (errno != EEXIST) return CreateFailure(errno, name);
    for (int attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
      temporary = ".korimax-" + std::to_string(::getpid()) + "-" +
                  std::to_string(temporaryCounter.fetch_add(1));
      out = Descriptor(::openat(folder, temporary.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
      if (!out.valid() && errno != EEXIST) break;
    }
    if (!out.valid()) return CreateFailure(errno, name);
  }
  const std::string& written = inPlace ? leaf : temporary;

  auto discard = [&] {
    out.Reset();
    ::unlinkat(folder, written.c_str(), 0);
  };
  auto writeFailure = [&] {
    const int error = errno;
    discard();
    return WriteFailure(error, name);
  };

  size_t used = 0;
  la_int64_t position = 0;  // file offset of buffer_[0]
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int r = archive_read_data_block(a, &block, &size, &offset);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK) {  // check failed, truncated or undecodable
      discard();
      if (r == ARCHIVE_FATAL) return Stop(BrokenText(archivePath_, name));
      return Skip(BrokenText(archivePath_, name), name);
    }
    const la_int64_t end = position + static_cast<la_int64_t>(used);
    // A hole (a jump ahead) counts as written: the file's size grows by it.
    if (offset < end || !Admit(static_cast<std::int64_t>(offset - end + size))) {
      discard();
      return offset < end ? Stop(BrokenText(archivePath_, name)) : LimitReached(name);
    }
    done_ += static_cast<std::int64_t>(size);
    if (!Progress(name, false)) {
      discard();
      return Cancelled(name);
    }
    if (offset != end) {
      if (!Flush(out.get(), &used) || ::lseek(out.get(), offset, SEEK_SET) < 0) return writeFailure();
      position = offset;
    }
    const char* data = static_cast<const char*>(block);
    if (used == 0 && size >= buffer_.size()) {  // big enough: no copy
      if (!WriteAll(out.get(), data, size)) return writeFailure();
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
        if (!Flush(out.get(), &used)) return writeFailure();
        position += static_cast<la_int64_t>(buffer_.size());
      }
    }
  }
  const la_int64_t end = position + static_cast<la_int64_t>(used);
  if (!Flush(out.get(), &used)) return writeFailure();
  if (sizeKnown && declared > end) {  // declared longer than its data: the rest reads as zeros
    if (!Admit(declared - end)) {
      discard();
      return LimitReached(name);
    }
    if (::ftruncate(out.get(), declared) != 0) return writeFailure();
  }

  if (archive_entry_mtime_is_set(entry)) {
    const timespec times[2] = {{0, UTIME_OMIT},
                               {archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)}};
    ::futimens(out.get(), times);
  }
  if (out.Close() != 0) {
    const int error = errno;
    ::unlinkat(folder, written.c_str(), 0);
    return WriteFailure(error, name);
  }
  if (!inPlace && ::renameat(folder, temporary.c_str(), folder, leaf.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(folder, temporary.c_str(), 0);
    return CreateFailure(error, name);
  }
  ++filesWritten_;
  return Outcome::Done;
}

}  // namespace

ArchiveTestResult TestArchive(const std::filesystem::path& archivePath) {
  ArchiveTestResult result;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(archivePath, ec)) {
    result.message = QStringLiteral("書庫が見つかりません: ") + FileName(archivePath);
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
    const int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) break;
    if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) {
      const char* raw = entry != nullptr ? archive_entry_pathname(entry) : nullptr;
      add(ReadFailure(a, r), raw != nullptr ? raw : "");
      whole = false;
      break;
    }
    ++result.entries;
    const EntryInfo info = Classify(entry, r);
    if (info.problem) add(*info.problem, info.name);
    if (info.encrypted) {  // unreadable without its password; skip to the next header
      if (archive_read_data_skip(a) == ARCHIVE_FATAL) {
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
      const int d = archive_read_data_block(a, &block, &size, &offset);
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

ExtractResult ExtractArchive(const std::filesystem::path& archive,
                             const std::filesystem::path& destination,
                             const ExtractOptions& options) {
  return Extraction(archive, destination, options).Run();
}

ExtractResult ExtractArchive(const std::filesystem::path& archive,
                             const std::filesystem::path& destination) {
  return ExtractArchive(archive, destination, ExtractOptions{});
}

}  // namespace korimax
