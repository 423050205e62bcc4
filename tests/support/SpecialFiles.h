// Files a disc should not hold where a reader expects a file: FIFOs and
// sparse files of any length, and a watchdog for a call that must not block.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korimax::test {

// A FIFO at path, its folders made; false when it cannot be made.
inline bool MakeFifo(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  return ::mkfifo(path.c_str(), 0600) == 0;
}

// A file of the given length that takes no room on the disk.
inline bool MakeSparseFile(const std::filesystem::path& path, std::int64_t length) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool sized = ::ftruncate(fd, off_t(length)) == 0;
  ::close(fd);
  return sized;
}

// Runs call on a thread of its own and gives true when it returned within
// limit. Otherwise the FIFO is opened and closed as a writer until the call
// comes back (a blocked open or read of it then ends), and the answer is
// false, so that a test of a blocking reader fails instead of hanging.
template <typename Call>
bool ReturnsWithoutBlocking(const std::filesystem::path& fifo, Call&& call,
                            std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto done = std::async(std::launch::async, std::forward<Call>(call));
  if (done.wait_for(limit) == std::future_status::ready) {
    done.get();
    return true;
  }
  do {
    // O_RDWR never blocks on a FIFO and counts as its writer.
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  } while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
  done.get();
  return false;
}

}  // namespace korimax::test
