// A stand-in for a damaged disc, preloaded into a test's child process
// (LD_PRELOAD): read() on a file whose path ends with $KORIMAX_EIO_FILE
// gives its bytes up to the last $KORIMAX_EIO_TAIL of them, then fails with
// EIO, as a drive does at a bad sector.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const Read real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
  const char* wanted = std::getenv("KORIMAX_EIO_FILE");
  const char* tail = std::getenv("KORIMAX_EIO_TAIL");
  if (wanted != nullptr && tail != nullptr) {
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    const size_t wantedLength = std::strlen(wanted);
    if (length > 0 && size_t(length) >= wantedLength &&
        std::memcmp(target + length - wantedLength, wanted, wantedLength) == 0) {
      struct stat status {};
      const off_t at = lseek(fd, 0, SEEK_CUR);
      if (fstat(fd, &status) == 0 && at >= 0) {
        const off_t bad = status.st_size - std::atol(tail);
        if (at >= bad) {
          errno = EIO;
          return -1;
        }
        if (off_t(at + count) > bad) count = size_t(bad - at);
      }
    }
  }
  return real(fd, buffer, count);
}
