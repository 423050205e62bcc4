// Entries through libarchive: ZIP, and LZH of the methods it knows. Names
// are converted from Shift-JIS unless the archive flags them UTF-8.
#include "platform/Descriptor.h"
#include "platform/RegularFile.h"
#include "platform/archive/EntryReader.h"
#include "platform/archive/LibArchive.h"
#include "platform/archive/ZipIndex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace korimax::extraction {
namespace {

// The block libarchive reads the file in. Measured on one 100 MB entry,
// unpacked by a process of its own (bench_archive, median of 7): 64 KiB
// took 272 ms (ZIP) and 593 ms (LZH), 16 KiB 275 / 596, 256 KiB 291 / 615,
// 1 MiB 293 / 618; bsdtar 278-284 / 588-595. Larger blocks cost more to map
// and fault in than they save in calls.
constexpr size_t kReadBlock = 64 * 1024;

struct ArchiveFree {
  void operator()(archive* a) const { Lib().archive_read_free(a); }
};

// The archive's bytes as libarchive asks for them, from the checked file. A
// failed read is recorded: libarchive's LHA reader takes a read error near
// the end (EIO from a damaged disc) for the archive's clean end, so the
// reader asks afterwards. Deleted by libarchive's close.
struct Source {
  Descriptor fd;
  std::vector<char> buffer;
  int error = 0;
};

la_ssize_t ReadSource(archive* a, void* data, const void** block) {
  auto* source = static_cast<Source*>(data);
  for (;;) {
    const ssize_t n = ::read(source->fd.get(), source->buffer.data(), source->buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      source->error = errno;
      Lib().archive_set_error(a, errno, "read error: %s", std::strerror(errno));
      return -1;
    }
    *block = source->buffer.data();
    return n;
  }
}

la_int64_t SeekSource(archive* a, void* data, la_int64_t offset, int whence) {
  auto* source = static_cast<Source*>(data);
  const off_t at = ::lseek(source->fd.get(), offset, whence);
  if (at < 0) {
    source->error = errno;
    Lib().archive_set_error(a, errno, "seek error: %s", std::strerror(errno));
    return ARCHIVE_FATAL;
  }
  return at;
}

la_int64_t SkipSource(archive*, void* data, la_int64_t request) {
  auto* source = static_cast<Source*>(data);
  const off_t here = ::lseek(source->fd.get(), 0, SEEK_CUR);
  struct stat status {};
  if (here < 0 || ::fstat(source->fd.get(), &status) != 0) return 0;  // libarchive reads over it instead
  const la_int64_t skipped = std::min<la_int64_t>(request, std::max<la_int64_t>(0, status.st_size - here));
  return ::lseek(source->fd.get(), skipped, SEEK_CUR) < 0 ? 0 : skipped;
}

int CloseSource(archive*, void* data) {
  delete static_cast<Source*>(data);
  return ARCHIVE_OK;
}

class LibArchiveReader final : public EntryReader {
 public:
  LibArchiveReader(std::unique_ptr<archive, ArchiveFree> reader, Descriptor file, std::int64_t size,
                   const Source* source)
      : reader_(std::move(reader)), file_(std::move(file)), size_(size), source_(source) {}

  Status Next(EntryHeader* header) override {
    archive_entry* entry = nullptr;
    const int r = Lib().archive_read_next_header(reader_.get(), &entry);
    if (r == ARCHIVE_EOF) return ReadFailed() ? Status::Fatal : Status::End;
    *header = EntryHeader{};
    if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) {
      const char* raw = entry != nullptr ? Lib().archive_entry_pathname(entry) : nullptr;
      header->name = raw != nullptr ? raw : "";
      return Fail(r);
    }
    const char* utf8 = Lib().archive_entry_pathname_utf8(entry);
    const char* raw = Lib().archive_entry_pathname(entry);
    header->name = utf8 != nullptr ? utf8 : (raw != nullptr ? raw : "");
    header->decoded = utf8 != nullptr;
    ++entries_;
    if (r == ARCHIVE_WARN) {
      // A warning names what it is about: a name that did not convert, or
      // a central and a local header that differ.
      const char* text = Lib().archive_error_string(reader_.get());
      if (text != nullptr && std::strstr(text, "cannot be converted") != nullptr) header->decoded = false;
      if (text != nullptr && std::strstr(text, "Inconsistent") != nullptr) header->disagree = true;
    }
    header->encrypted = Lib().archive_entry_is_encrypted(entry) != 0;
    const mode_t type = Lib().archive_entry_filetype(entry);
    if (Lib().archive_entry_hardlink(entry) != nullptr || type == AE_IFLNK)
      header->kind = EntryHeader::Kind::Link;
    else if (type == AE_IFDIR)
      header->kind = EntryHeader::Kind::Folder;
    else if (type != AE_IFREG)
      header->kind = EntryHeader::Kind::Special;
    if (Lib().archive_entry_size_is_set(entry))
      header->size = std::max<la_int64_t>(0, Lib().archive_entry_size(entry));
    if (Lib().archive_entry_mtime_is_set(entry))
      header->mtime = timespec{Lib().archive_entry_mtime(entry), Lib().archive_entry_mtime_nsec(entry)};
    return Status::Ok;
  }

  Status Data(const void** block, size_t* size, std::int64_t* offset) override {
    la_int64_t at = 0;
    const int r = Lib().archive_read_data_block(reader_.get(), block, size, &at);
    *offset = at;
    if (r == ARCHIVE_EOF) return ReadFailed() ? Status::Fatal : Status::End;
    if (r == ARCHIVE_OK) return Status::Ok;
    return Fail(r);
  }

  Status Skip() override {
    const int r = Lib().archive_read_data_skip(reader_.get());
    return r == ARCHIVE_FATAL ? Fail(r) : Status::Ok;
  }

  EntryProblem Problem() const override { return problem_; }
  std::string Method() const override { return method_; }

  std::optional<IndexFinding> IndexDefect() const override {
    if ((Lib().archive_format(reader_.get()) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_ZIP)
      return std::nullopt;
    return ZipIndexDefect(file_.get(), size_, entries_);
  }

 private:
  // What a failed read means, from libarchive's text: the archive ended
  // early, a name did not convert, a method it lacks, or else corrupt data.
  Status Fail(int status) {
    if (ReadFailed()) return Status::Fatal;
    const char* text = Lib().archive_error_string(reader_.get());
    problem_ = EntryProblem::CorruptData;
    method_.clear();
    if (text != nullptr) {
      const char* unsupported = std::strstr(text, "compression method");
      if (std::strstr(text, "cannot be converted") != nullptr) {
        problem_ = EntryProblem::UndecodableName;
      } else if (unsupported != nullptr && std::strstr(text, "Unsupported") != nullptr) {
        // "... method -lh1-" (LZH), "... method (98: ppmd)" (ZIP: its number and name)
        problem_ = EntryProblem::UnsupportedMethod;
        std::string rest = unsupported + std::strlen("compression method");
        const size_t open = rest.find('('), colon = rest.find(':'), close = rest.find(')');
        if (open != std::string::npos && colon != std::string::npos && close != std::string::npos &&
            open < colon && colon < close) {
          std::string what = rest.substr(colon + 1, close - colon - 1);
          while (!what.empty() && what.front() == ' ') what.erase(0, 1);
          method_ =
              rest.substr(open + 1, colon - open - 1) + (what == "??" || what.empty() ? "" : " " + what);
        } else {
          method_ = rest.substr(0, colon);
          while (!method_.empty() && method_.front() == ' ') method_.erase(0, 1);
          while (!method_.empty() && method_.back() == ' ') method_.pop_back();
        }
      } else if (status == ARCHIVE_FATAL &&
                 (std::strstr(text, "runcated") != nullptr || std::strstr(text, "premature") != nullptr)) {
        problem_ = EntryProblem::Truncated;
      }
    }
    return status == ARCHIVE_FATAL || status == ARCHIVE_RETRY ? Status::Fatal : Status::Failed;
  }

  // A read of the file failed, whatever libarchive made of it: the disc's
  // fault, and nothing after it can be trusted.
  bool ReadFailed() {
    if (source_ == nullptr || source_->error == 0) return false;
    problem_ = EntryProblem::ReadError;
    method_.clear();
    return true;
  }

  std::unique_ptr<archive, ArchiveFree> reader_;
  Descriptor file_;  // the file libarchive reads, for its index
  std::int64_t size_;
  const Source* source_;      // owned by reader_; null when read otherwise
  std::int64_t entries_ = 0;  // headers read
  EntryProblem problem_ = EntryProblem::CorruptData;
  std::string method_;
};

// libarchive 3.6 fills its LZH CRC-16 table when it reads its first LZH
// header, without a lock: readers starting together on several threads
// would read a half-filled table. One header read first, once, fills it.
void FillLzhTables() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A level-0 header of an empty stored file "a", then the end mark.
    unsigned char lzh[] = {23, 0, '-', 'l',  'h',  '0',  '-', 0, 0,   0, 0, 0, 0,
                           0,  0, 0,   0x21, 0x00, 0x20, 0,   1, 'a', 0, 0, 0};
    unsigned sum = 0;
    for (size_t i = 2; i < 2u + lzh[0]; ++i) sum += lzh[i];
    lzh[1] = static_cast<unsigned char>(sum);
    std::unique_ptr<archive, ArchiveFree> reader(Lib().archive_read_new());
    if (!reader) return;
    Lib().archive_read_support_format_lha(reader.get());
    if (Lib().archive_read_open_memory(reader.get(), lzh, sizeof lzh) != ARCHIVE_OK) return;
    archive_entry* entry = nullptr;
    Lib().archive_read_next_header(reader.get(), &entry);
  });
}

// A libarchive reader of LZH and ZIP whose names are taken as Shift-JIS
// unless flagged UTF-8; null when the file is not one of them.
std::unique_ptr<archive, ArchiveFree> OpenArchive(const std::filesystem::path& archivePath, size_t block,
                                                  Descriptor* keep = nullptr, std::int64_t* size = nullptr,
                                                  const Source** reads = nullptr) {
  if (LoadLibArchive() == nullptr) return nullptr;
  FillLzhTables();
  std::unique_ptr<archive, ArchiveFree> reader(Lib().archive_read_new());
  archive* a = reader.get();
  if (a == nullptr) return nullptr;
  Lib().archive_read_support_format_lha(a);
  Lib().archive_read_support_format_zip(a);
  Lib().archive_read_set_format_option(a, "lha", "hdrcharset", "CP932");
  Lib().archive_read_set_format_option(a, "zip", "hdrcharset", "CP932");
  // Only a regular file is read: a FIFO or a device named like an archive
  // would block the open or never end. The checked descriptor is reopened
  // through /proc, so the file read is the one that was checked.
  const auto file = RegularFile::Open(archivePath, std::numeric_limits<std::int64_t>::max());
  if (!file) return nullptr;
  // Read through callbacks that record a failed read (see Source).
  auto* source = new Source;
  source->fd.Reset(::fcntl(file->Descriptor(), F_DUPFD_CLOEXEC, 0));
  source->buffer.resize(block);
  if (!source->fd.valid() || ::lseek(source->fd.get(), 0, SEEK_SET) != 0) {
    delete source;
    return nullptr;
  }
  Lib().archive_read_set_callback_data(a, source);
  Lib().archive_read_set_read_callback(a, ReadSource);
  Lib().archive_read_set_seek_callback(a, SeekSource);
  Lib().archive_read_set_skip_callback(a, SkipSource);
  Lib().archive_read_set_close_callback(a, CloseSource);
  if (Lib().archive_read_open1(a) != ARCHIVE_OK) return nullptr;  // its close deleted the source
  if (keep != nullptr) *keep = Descriptor(::fcntl(file->Descriptor(), F_DUPFD_CLOEXEC, 0));
  if (size != nullptr) *size = file->Size();
  if (reads != nullptr) *reads = source;
  return reader;
}

}  // namespace

std::unique_ptr<EntryReader> OpenLibArchiveReader(const std::filesystem::path& archivePath) {
  Descriptor file;
  std::int64_t size = 0;
  const Source* source = nullptr;
  auto reader = OpenArchive(archivePath, kReadBlock, &file, &size, &source);
  if (!reader) return nullptr;
  return std::make_unique<LibArchiveReader>(std::move(reader), std::move(file), size, source);
}

bool LibArchiveDecodes(const std::string& method) {
  for (const char* known : {"-lh0-", "-lh5-", "-lh6-", "-lh7-", "-lhd-", "-lz4-"})
    if (method == known) return true;
  return false;
}

// Whether libarchive reads the file as a ZIP (then liblhasa is never asked)
// or can read its first header at all.
bool LibArchiveOpensAsZip(const std::filesystem::path& archivePath, bool* readsHeader) {
  *readsHeader = false;
  const auto reader = OpenArchive(archivePath, 64 * 1024);
  if (!reader) return false;
  archive* a = reader.get();
  archive_entry* entry = nullptr;
  const int r = Lib().archive_read_next_header(a, &entry);
  *readsHeader = r == ARCHIVE_OK || r == ARCHIVE_WARN;
  return (Lib().archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
}

}  // namespace korimax::extraction
