#include "platform/RegularFile.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korimax {

namespace {

// Reads up to count bytes at offset into data; the count read, or -1.
qsizetype PreadFully(int fd, char* data, qsizetype count, std::int64_t offset) {
  qsizetype done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, data + done, std::size_t(count - done), off_t(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;  // the file ended early
    done += n;
  }
  return done;
}

}  // namespace

std::optional<RegularFile> RegularFile::Open(const std::filesystem::path& path, std::int64_t maxBytes) {
  // O_NONBLOCK: opening a FIFO without a writer, or a device, returns at
  // once, so that the check below can refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  RegularFile file(fd, 0);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (st.st_size < 0 || st.st_size > maxBytes) return std::nullopt;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return std::nullopt;
  file.size_ = st.st_size;
  return file;
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<QByteArray> RegularFile::ReadAll() const {
  QByteArray bytes(qsizetype(size_), Qt::Uninitialized);
  const qsizetype read = PreadFully(fd_, bytes.data(), bytes.size(), 0);
  if (read < 0) return std::nullopt;
  bytes.truncate(read);
  return bytes;
}

QByteArray RegularFile::Peek(qsizetype count) const {
  QByteArray bytes(count, Qt::Uninitialized);
  const qsizetype read = PreadFully(fd_, bytes.data(), count, 0);
  bytes.truncate(read < 0 ? 0 : read);
  return bytes;
}

qsizetype RegularFile::ReadAt(std::int64_t offset, char* to, qsizetype count) const {
  return PreadFully(fd_, to, count, offset);
}

int RegularFile::Release() { return std::exchange(fd_, -1); }

}  // namespace korimax
