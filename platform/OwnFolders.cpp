/*
 * Walks from a base folder down a relative path, holding the level reached open and opening the
 * next one relative to it, so that renaming a path above cannot redirect the walk. Each level is
 * checked through its open descriptor, not by name. The walk ends with the last level's
 * descriptor, with a refusal that carries none, or, without make, with the first missing level
 * named.
 */
#include "platform/OwnFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace korimax {

namespace fs = std::filesystem;

OwnFolder OpenOwnFolders(const fs::path& base, const fs::path& relative, bool make, mode_t mode) {
  OwnFolder result;
  auto refuse = [&result](const fs::path& at, const std::string& reason) {
    result.fd.Reset();
    result.refusedAt = at.string();
    result.reason = reason;
    return std::move(result);
  };
  if (make) {
    std::error_code ec;
    fs::create_directories(base, ec);  // the base is the user's choice: made as named
  }
  Descriptor current(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!current.valid() && errno == ENOENT && !make) {
    result.missingFrom = base.string();
    return result;
  }
  if (!current.valid()) return refuse(base, std::strerror(errno));
  fs::path at = base;
  for (const fs::path& part : relative) {
    const std::string name = part.string();
    // A trailing slash yields an empty last part, which adds no level.
    if (name.empty() || name == ".") continue;
    at /= part;
    if (name == ".." || name == "/") return refuse(at, "not a plain folder name");
    Descriptor next(::openat(current.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid() && errno == ENOENT && make) {
      // EEXIST is no failure: another process made the entry since the first openat, and the
      // second open and the checks below judge it like any other.
      if (::mkdirat(current.get(), name.c_str(), mode) != 0 && errno != EEXIST)
        return refuse(at, std::strerror(errno));
      next.Reset(::openat(current.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!next.valid()) {
      if (errno == ENOENT && !make) {
        result.missingFrom = at.string();
        break;
      }
      if (errno == ELOOP || errno == ENOTDIR)
        return refuse(at, "a link or a file stands where a folder should be");
      return refuse(at, std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(next.get(), &status) != 0) return refuse(at, std::strerror(errno));
    if (status.st_uid != ::geteuid()) return refuse(at, "the folder belongs to another user");
    // Mode 0775 passes when the folder's group is the process's effective group and is refused for
    // another group; 0777 is always refused.
    if ((status.st_mode & S_IWOTH) != 0 || ((status.st_mode & S_IWGRP) != 0 && status.st_gid != ::getegid()))
      return refuse(at, "other users may write in the folder");
    current = std::move(next);
  }
  result.fd = std::move(current);
  return result;
}

}  // namespace korimax
