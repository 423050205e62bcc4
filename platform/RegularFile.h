// Files of the disc opened for reading: regular files only, opened so that a
// FIFO, a socket or a device cannot block the caller, and never longer than
// the caller's limit, checked before anything is read.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace korimax {

class RegularFile {
 public:
  // nullopt when the path cannot be opened, is no regular file or is longer
  // than maxBytes.
  static std::optional<RegularFile> Open(const std::filesystem::path& path, std::int64_t maxBytes);

  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  // Length when it was opened.
  std::int64_t Size() const { return size_; }
  // The whole file from its start, in one buffer of its length; nullopt on a
  // read error.
  std::optional<QByteArray> ReadAll() const;
  // Up to count bytes from the start, for a look at the file's signature.
  QByteArray Peek(qsizetype count) const;
  // Up to count bytes from offset into to; the count read, or -1 on an error.
  qsizetype ReadAt(std::int64_t offset, char* to, qsizetype count) const;
  // Hands the open descriptor (positioned at the start) to the caller.
  int Release();
  // The open descriptor, still owned by this object.
  int Descriptor() const { return fd_; }

 private:
  RegularFile(int fd, std::int64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  std::int64_t size_ = 0;
};

}  // namespace korimax
