// Entries through liblhasa, for LZH archives of methods libarchive lacks.
// liblhasa reads the file through callbacks on a descriptor of ours. Names
// are taken from the raw header bytes, not from liblhasa's cleaned path:
// it turns every backslash into a separator (also the second byte of a
// Shift-JIS character such as 表) and drops "..", which must be refused.
// Each entry's data is checked here against its header's length and CRC-16.
#include "platform/Descriptor.h"
#include "platform/RegularFile.h"
#include "platform/archive/EntryReader.h"
#include "platform/archive/LibLhasa.h"
#include "platform/text/Text.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace korimax::extraction {

namespace {

constexpr size_t kDataBlock = 64 * 1024;

// CRC-16 as LZH computes it (polynomial 0x8005, reflected, start 0).
const std::array<std::uint16_t, 256>& Crc16Table() {
  static const std::array<std::uint16_t, 256> table = [] {
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
      unsigned crc = i;
      for (int k = 0; k < 8; ++k) crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xA001u : crc >> 1;
      t[i] = static_cast<std::uint16_t>(crc);
    }
    return t;
  }();
  return table;
}

// The stored name from a header's raw bytes, separators as stored ('\' or
// '/'; 0xFF of a directory field becomes '/'): the base header's name for
// levels 0 and 1, the extended fields 1 (name) and 2 (folder) for levels
// 1 to 3. Empty when the header does not hold one.
std::string RawName(const LHAFileHeader& h) {
  const std::uint8_t* raw = h.raw_data;
  const size_t length = h.raw_data_len;
  if (raw == nullptr || length < 22) return {};
  std::string base, file, folder;
  bool haveFile = false;
  size_t ext = 0, width = 2;  // where the extended fields begin, and the width of their sizes
  if (h.header_level <= 1) {
    const size_t n = raw[21];
    if (22 + n > length) return {};
    base.assign(reinterpret_cast<const char*>(raw + 22), n);
    if (h.header_level == 1) ext = static_cast<size_t>(raw[0]) + 2;
  } else if (h.header_level == 2) {
    ext = 26;
  } else if (h.header_level == 3) {
    ext = 32;
    width = 4;
  }
  if (ext >= width && ext <= length) {
    auto sizeAt = [&](size_t at) {
      size_t v = 0;
      for (size_t i = 0; i < width; ++i) v |= static_cast<size_t>(raw[at + i]) << (8 * i);
      return v;
    };
    size_t size = sizeAt(ext - width);
    for (size_t at = ext; size != 0; at += size) {
      if (size < 1 + width || at + size > length) break;
      const char* data = reinterpret_cast<const char*>(raw + at + 1);
      const size_t dataLength = size - 1 - width;
      if (raw[at] == 0x01) {
        file.assign(data, dataLength);
        haveFile = true;
      } else if (raw[at] == 0x02) {
        folder.assign(data, dataLength);
        for (char& c : folder)
          if (static_cast<unsigned char>(c) == 0xFF) c = '/';
        if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
      }
      size = sizeAt(at + size - width);
    }
  }
  return folder + (haveFile ? file : base);
}

class LhasaReader final : public EntryReader {
 public:
  LhasaReader(const LibLhasa& lib, Descriptor file, std::int64_t size)
      : lib_(lib), file_(std::move(file)), fileSize_(size) {}
  ~LhasaReader() override {
    if (reader_ != nullptr) lib_.lha_reader_free(reader_);
    if (stream_ != nullptr) lib_.lha_input_stream_free(stream_);
  }
  LhasaReader(const LhasaReader&) = delete;
  LhasaReader& operator=(const LhasaReader&) = delete;

  bool Open() {
    static const LHAInputStreamType kType = {&LhasaReader::ReadCallback, &LhasaReader::SkipCallback, nullptr};
    stream_ = lib_.lha_input_stream_new(&kType, this);
    if (stream_ == nullptr) return false;
    reader_ = lib_.lha_reader_new(stream_);
    if (reader_ == nullptr) return false;
    lib_.lha_reader_set_dir_policy(reader_, LHA_READER_DIR_PLAIN);
    return true;
  }

  Status Next(EntryHeader* header) override {
    *header = EntryHeader{};
    current_ = lib_.lha_reader_next_file(reader_);
    if (current_ == nullptr && readError_ != 0) {
      // liblhasa takes a failed read (EIO from a damaged disc) for the end.
      problem_ = EntryProblem::ReadError;
      return Status::Fatal;
    }
    if (current_ == nullptr) {
      // liblhasa says only that no header followed. The archive ends where
      // the last entry's data ends, or at a zero byte there.
      if (entries_ > 0 && headerAt_ == fileSize_) return Status::End;
      unsigned char mark = 1;
      if (entries_ > 0 && headerAt_ < fileSize_ && ::pread(file_.get(), &mark, 1, headerAt_) == 1 &&
          mark == 0)
        return Status::End;
      problem_ =
          entries_ > 0 && headerAt_ + 22 > fileSize_ ? EntryProblem::Truncated : EntryProblem::CorruptData;
      return entries_ > 0 ? Status::Fatal : Status::End;
    }
    ++entries_;
    dataAt_ = position_;
    headerAt_ = position_ + static_cast<std::int64_t>(current_->compressed_length);
    produced_ = 0;
    crc_ = 0;
    method_ = std::string(current_->compress_method, strnlen(current_->compress_method, 5));

    std::string raw = RawName(*current_);
    if (raw.empty()) {  // not in the header bytes: liblhasa's cleaned path, as a last resort
      if (current_->path != nullptr) raw = current_->path;
      if (current_->filename != nullptr) raw += current_->filename;
    }
    const bool isDirMethod = method_ == LHA_COMPRESS_TYPE_DIR;
    if (isDirMethod && current_->symlink_target != nullptr) {
      header->kind = EntryHeader::Kind::Link;
      if (const size_t bar = raw.find('|'); bar != std::string::npos) raw.resize(bar);
    } else if (isDirMethod) {
      header->kind = EntryHeader::Kind::Folder;
    } else if (LHA_FILE_HAVE_EXTRA(current_, LHA_FILE_UNIX_PERMS)) {
      const unsigned type = current_->unix_perms & 0170000;
      if (type != 0 && type != 0100000) header->kind = EntryHeader::Kind::Special;
    }
    header->decoded = Cp932ToUtf8(raw, &header->name);
    if (!header->decoded) header->name = raw;
    if (header->kind == EntryHeader::Kind::File) header->size = static_cast<std::int64_t>(current_->length);
    header->mtime = timespec{static_cast<time_t>(current_->timestamp), 0};
    return Status::Ok;
  }

  Status Data(const void** block, size_t* size, std::int64_t* offset) override {
    *block = buffer_.data();
    *size = 0;
    *offset = produced_;
    if (current_ == nullptr) return Status::End;
    if (!LhasaDecodes(method_)) {
      problem_ = EntryProblem::UnsupportedMethod;
      return Status::Failed;
    }
    const size_t n = lib_.lha_reader_read(reader_, buffer_.data(), buffer_.size());
    if (n > 0) {
      const auto& table = Crc16Table();
      for (size_t i = 0; i < n; ++i)
        crc_ = static_cast<std::uint16_t>((crc_ >> 8) ^ table[(crc_ ^ buffer_[i]) & 0xFF]);
      produced_ += static_cast<std::int64_t>(n);
      *size = n;
      return Status::Ok;
    }
    if (readError_ != 0) {
      problem_ = EntryProblem::ReadError;
      return Status::Fatal;
    }
    if (headerAt_ > fileSize_) {
      problem_ = EntryProblem::Truncated;
      return Status::Fatal;
    }
    // MacLHA entries lose a MacBinary header on the way, so only their
    // length can be held against the header.
    const bool macBinary = current_->os_type == LHA_OS_TYPE_MACOS;
    if ((!macBinary && (produced_ != static_cast<std::int64_t>(current_->length) || crc_ != current_->crc)) ||
        (macBinary && produced_ > static_cast<std::int64_t>(current_->length))) {
      problem_ = EntryProblem::CorruptData;
      return Status::Failed;
    }
    return Status::End;
  }

  // liblhasa passes over the rest of the data when it reads the next header.
  Status Skip() override { return Status::Ok; }

  EntryProblem Problem() const override { return problem_; }
  std::string Method() const override { return method_; }

 private:
  static int ReadCallback(void* handle, void* buffer, size_t length) {
    auto* self = static_cast<LhasaReader*>(handle);
    size_t got = 0;
    while (got < length) {
      const ssize_t r = ::read(self->file_.get(), static_cast<char*>(buffer) + got, length - got);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        self->readError_ = errno;  // asked at what liblhasa takes for the end
        return -1;
      }
      if (r == 0) break;
      got += static_cast<size_t>(r);
    }
    self->position_ += static_cast<std::int64_t>(got);
    return static_cast<int>(got);
  }
  static int SkipCallback(void* handle, size_t bytes) {
    auto* self = static_cast<LhasaReader*>(handle);
    if (bytes > static_cast<size_t>(std::numeric_limits<std::int64_t>::max() - self->position_)) return 0;
    const std::int64_t to = self->position_ + static_cast<std::int64_t>(bytes);
    if (::lseek(self->file_.get(), to, SEEK_SET) < 0) return 0;
    self->position_ = to;
    return to <= self->fileSize_ ? 1 : 0;
  }

  const LibLhasa& lib_;
  Descriptor file_;
  const std::int64_t fileSize_;
  LHAInputStream* stream_ = nullptr;
  LHAReader* reader_ = nullptr;
  LHAFileHeader* current_ = nullptr;
  std::int64_t position_ = 0;  // of the descriptor: what liblhasa has read or passed over
  int readError_ = 0;          // errno of a read of the file that failed
  std::int64_t dataAt_ = 0;    // where the current entry's data begins
  std::int64_t headerAt_ = 0;  // where the next header should begin
  std::int64_t entries_ = 0;
  std::int64_t produced_ = 0;
  std::uint16_t crc_ = 0;
  std::string method_;
  EntryProblem problem_ = EntryProblem::CorruptData;
  std::vector<unsigned char> buffer_ = std::vector<unsigned char>(kDataBlock);
};

}  // namespace

bool LhasaDecodes(const std::string& method) {
  const LibLhasa* lib = LoadLibLhasa();
  if (lib == nullptr || method.size() != 5) return false;
  std::string name = method;
  return lib->lha_decoder_for_name(name.data()) != nullptr;
}

std::unique_ptr<EntryReader> OpenLhasaReader(const std::filesystem::path& archivePath) {
  const LibLhasa* lib = LoadLibLhasa();
  if (lib == nullptr) return nullptr;
  const auto file = RegularFile::Open(archivePath, std::numeric_limits<std::int64_t>::max());
  if (!file) return nullptr;
  // A descriptor of our own on the checked file, with its own position.
  const std::string checked = "/proc/self/fd/" + std::to_string(file->Descriptor());
  Descriptor fd(::open(checked.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return nullptr;
  const off_t size = ::lseek(fd.get(), 0, SEEK_END);
  if (size < 0 || ::lseek(fd.get(), 0, SEEK_SET) != 0) return nullptr;
  auto reader = std::make_unique<LhasaReader>(*lib, std::move(fd), static_cast<std::int64_t>(size));
  if (!reader->Open()) return nullptr;
  return reader;
}

Decoder ChooseDecoder(const std::filesystem::path& archivePath) {
  bool readsHeader = false;
  if (LibArchiveOpensAsZip(archivePath, &readsHeader)) return Decoder::LibArchive;
  if (LoadLibLhasa() == nullptr) return Decoder::LibArchive;
  const auto reader = OpenLhasaReader(archivePath);
  if (!reader) return Decoder::LibArchive;
  EntryHeader header;
  bool any = false;
  while (reader->Next(&header) == EntryReader::Status::Ok) {
    any = true;
    if (!LibArchiveDecodes(reader->Method())) return Decoder::Lhasa;
  }
  return any && !readsHeader ? Decoder::Lhasa : Decoder::LibArchive;
}

std::unique_ptr<EntryReader> OpenEntryReader(const std::filesystem::path& archivePath, Decoder decoder) {
  return decoder == Decoder::Lhasa ? OpenLhasaReader(archivePath) : OpenLibArchiveReader(archivePath);
}

}  // namespace korimax::extraction
