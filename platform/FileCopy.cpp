#include "platform/FileCopy.h"

#include "platform/Descriptor.h"

#include <atomic>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korimax {

namespace fs = std::filesystem;

namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

}  // namespace

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // no progress: give up rather than spin
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool CopyFileAsUser(const fs::path& from, const fs::path& to, std::error_code& error) {
  error.clear();
  // Non-blocking, so that a special file never holds the caller up.
  Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.get() < 0) return error = LastError(), false;
  struct stat info {};
  if (::fstat(in.get(), &info) != 0) return error = LastError(), false;
  if (!S_ISREG(info.st_mode)) return error = std::make_error_code(std::errc::invalid_argument), false;
  const int flags = ::fcntl(in.get(), F_GETFL);
  if (flags >= 0) ::fcntl(in.get(), F_SETFL, flags & ~O_NONBLOCK);

  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
    return error = std::make_error_code(std::errc::is_a_directory), false;

  const mode_t mode = (info.st_mode & 0111) != 0 ? 0777 : 0666;  // the umask applies
  // Named with this process, so that a later run can tell a killed run's
  // leftover (platform/Temporaries.h) from a copy still being written.
  static std::atomic<unsigned> counter{0};
  fs::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = to.parent_path() / ("." + to.filename().string() + ".part-" + std::to_string(::getpid()) +
                                    "-" + std::to_string(counter++));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return error = LastError(), false;
  Descriptor out(fd);

  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (!WriteAll(out.get(), buffer, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  if (!ok) error = LastError();
  if (out.Close() != 0 && ok) ok = false, error = LastError();
  if (ok && ::rename(temporary.c_str(), to.c_str()) != 0) ok = false, error = LastError();
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

bool CopyFolderAsUser(const fs::path& from, const fs::path& to, std::error_code& error) {
  error.clear();
  fs::create_directories(to, error);
  if (error) return false;
  fs::recursive_directory_iterator it(from, fs::directory_options::none, error);
  if (error) return false;
  for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) return false;
    const fs::file_status status = it->symlink_status(error);
    if (error) return false;
    const fs::path target = to / it->path().lexically_relative(from);
    if (fs::is_directory(status)) {
      fs::create_directories(target, error);
      if (error) return false;
    } else if (fs::is_regular_file(status)) {
      if (!CopyFileAsUser(it->path(), target, error)) return false;
    }
  }
  return !error;
}

}  // namespace korimax
