// Extraction over libarchive. Folders are walked with openat and O_NOFOLLOW
// from a descriptor of the destination, so no link (made before or named by
// the archive) can lead a write elsewhere; each file is written to a hidden
// temporary name in its folder and renamed over its final name when whole.
#include "platform/Archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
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
         Text(name) + QStringLiteral(")");
}

QString ProblemText(EntryProblem problem, const std::filesystem::path& archivePath,
                    const std::string& name) {
  switch (problem) {
    case EntryProblem::CorruptData:
    case EntryProblem::Truncated:
      return BrokenText(archivePath, name);
    case EntryProblem::UndecodableName:  // libarchive may give no name at all
      return QStringLiteral("名前を読めないファイルは展開しません: ") +
             (name.empty() ? FileName(archivePath) : Text(name));
    case EntryProblem::UnsafeName:
      return QStringLiteral("展開先の外を指す名前は展開しません: ") + Text(name);
    case EntryProblem::Link:
      return QStringLiteral("リンクは展開しません: ") + Text(name);
    case EntryProblem::SpecialFile:
      return QStringLiteral("特殊なファイルは展開しません: ") + Text(name);
    case EntryProblem::Encrypted:
      return QStringLiteral("暗号化されたファイルは展開できません: ") + Text(name);
  }
  return BrokenText(archivePath, name);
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

class Extraction {
 public:
  Extraction(const std::filesystem::path& archivePath,
             const std::filesystem::path& destination)
      : archivePath_(archivePath), destination_(destination), buffer_(kWriteBuffer) {}

  ExtractResult Run();

 private:
  enum class Outcome { Done, Skipped, Stop };

  Outcome ExtractEntry(archive* a, archive_entry* entry, int headerStatus);
  // The folder below the destination named by parts[0, count), made as
  // needed. Sets the outcome's report on failure.
  int OpenFolder(const std::vector<std::string>& parts, size_t count,
                 const std::string& name, Outcome* failure);
  Outcome WriteFile(archive* a, archive_entry* entry, int folder,
                    const std::string& leaf, const std::string& name);
  bool Flush(int fd, size_t* used);

  void Report(const QString& message) {
    if (message_.isEmpty()) message_ = message;
  }
  Outcome WriteFailure(int error, const std::string& name) {
    Report(IsNoSpace(error) ? QStringLiteral("ディスクの空き容量が足りません: ") + Text(name)
                            : QStringLiteral("書き込めません: ") + Text(name));
    return Outcome::Stop;
  }

  std::filesystem::path archivePath_;
  std::filesystem::path destination_;
  Descriptor root_;
  std::string cachedFolderKey_;
  Descriptor cachedFolder_;
  std::vector<char> buffer_;
  QString message_;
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
    const int error = errno;
    result.message = (IsNoSpace(error) ? QStringLiteral("ディスクの空き容量が足りません: ")
                                       : QStringLiteral("書き込めません: ")) +
                     QString::fromStdString(destination_.string());
    return result;
  }

  for (;;) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) break;
    if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) {
      const char* raw = entry != nullptr ? archive_entry_pathname(entry) : nullptr;
      Report(ProblemText(ReadFailure(a, r), archivePath_, raw != nullptr ? raw : ""));
      break;
    }
    if (ExtractEntry(a, entry, r) == Outcome::Stop) break;
  }

  result.filesWritten = filesWritten_;
  result.message = message_;
  result.ok = message_.isEmpty();
  return result;
}

Extraction::Outcome Extraction::ExtractEntry(archive* a, archive_entry* entry, int headerStatus) {
  const EntryInfo info = Classify(entry, headerStatus);
  if (info.problem) {
    Report(ProblemText(*info.problem, archivePath_, info.name));
    return Outcome::Skipped;
  }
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
      *failure = WriteFailure(errno, name);
      return -1;
    }
    Descriptor next(::openat(at, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) {
      const int error = errno;
      if (error == ELOOP || error == ENOTDIR) {  // a link or a file where a folder goes
        Report(QStringLiteral("フォルダを作れないため展開しません: ") + Text(name));
        *failure = Outcome::Skipped;
      } else {
        *failure = WriteFailure(error, name);
      }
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
  const char* p = buffer_.data();
  size_t left = *used;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  *used = 0;
  return true;
}

Extraction::Outcome Extraction::WriteFile(archive* a, archive_entry* entry, int folder,
                                          const std::string& leaf, const std::string& name) {
  std::string temporary;
  Descriptor out;
  for (int attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
    temporary = ".korimax-" + std::to_string(::getpid()) + "-" +
                std::to_string(temporaryCounter.fetch_add(1));
    out = Descriptor(::openat(folder, temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.valid() && errno != EEXIST) break;
  }
  if (!out.valid()) return WriteFailure(errno, name);

  auto discard = [&] {
    out.Reset();
    ::unlinkat(folder, temporary.c_str(), 0);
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
      Report(BrokenText(archivePath_, name));
      return r == ARCHIVE_FATAL ? Outcome::Stop : Outcome::Skipped;
    }
    if (offset != position + static_cast<la_int64_t>(used)) {  // a hole
      if (!Flush(out.get(), &used) || ::lseek(out.get(), offset, SEEK_SET) < 0) {
        const int error = errno;
        discard();
        return WriteFailure(error, name);
      }
      position = offset;
    }
    const char* data = static_cast<const char*>(block);
    if (used == 0 && size >= buffer_.size()) {  // big enough: no copy
      size_t left = size;
      while (left > 0) {
        const ssize_t n = ::write(out.get(), data, left);
        if (n < 0) {
          if (errno == EINTR) continue;
          const int error = errno;
          discard();
          return WriteFailure(error, name);
        }
        data += n;
        left -= static_cast<size_t>(n);
      }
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
        if (!Flush(out.get(), &used)) {
          const int error = errno;
          discard();
          return WriteFailure(error, name);
        }
        position += static_cast<la_int64_t>(buffer_.size());
      }
    }
  }
  const la_int64_t end = position + static_cast<la_int64_t>(used);
  if (!Flush(out.get(), &used) ||
      (archive_entry_size_is_set(entry) && archive_entry_size(entry) > end &&
       ::ftruncate(out.get(), archive_entry_size(entry)) != 0)) {
    const int error = errno;
    discard();
    return WriteFailure(error, name);
  }

  if (archive_entry_mtime_is_set(entry)) {
    const timespec times[2] = {{0, UTIME_OMIT},
                               {archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)}};
    ::futimens(out.get(), times);
  }
  if (out.Close() != 0) {
    const int error = errno;
    ::unlinkat(folder, temporary.c_str(), 0);
    return WriteFailure(error, name);
  }
  if (::renameat(folder, temporary.c_str(), folder, leaf.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(folder, temporary.c_str(), 0);
    return WriteFailure(error, name);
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
                             const std::filesystem::path& destination) {
  return Extraction(archive, destination).Run();
}

}  // namespace korimax
