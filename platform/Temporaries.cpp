/*
 * Deletes files left behind by processes that have ended, going by the process id in the file
 * name. TemporaryWriter yields that id, or 0 for a name of neither known form, and
 * RemoveDeadTemporaries leaves such entries alone.
 */
#include "platform/Temporaries.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace korimax {

namespace fs = std::filesystem;

namespace {

// The number at text[at] followed by '-' and at least one digit to the end.
pid_t PidAt(const std::string& text, std::size_t at) {
  const char* digits = text.c_str() + at;
  char* stop = nullptr;
  const long pid = std::strtol(digits, &stop, 10);
  // An id of 0 or below must not get through, since kill would take it as a process group.
  if (stop == digits || *stop != '-' || pid <= 0 || pid > 0x7fffffff) return 0;
  const char* count = stop + 1;
  if (*count == '\0') return 0;
  for (const char* c = count; *c != '\0'; ++c)
    if (*c < '0' || *c > '9') return 0;
  return static_cast<pid_t>(pid);
}

}  // namespace

pid_t TemporaryWriter(const std::string& name) {
  if (name.size() < 2 || name[0] != '.') return 0;
  static const std::string kExtraction = ".korimax-";
  if (name.compare(0, kExtraction.size(), kExtraction) == 0) return PidAt(name, kExtraction.size());
  const std::size_t part = name.rfind(".part-");
  if (part == std::string::npos || part == 0) return 0;
  // Skips the six characters of ".part-": in ".clock.part-1234-7" it stands at 6, so the id 1234
  // is read from 12.
  return PidAt(name, part + 6);
}

int RemoveDeadTemporaries(const fs::path& folder, int maxEntries) {
  int removed = 0;
  int seen = 0;
  std::error_code ec;
  // The limit counts every entry visited, folders and foreign files included, not just removals.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end && seen++ < maxEntries;
       it.increment(ec)) {
    const pid_t pid = TemporaryWriter(it->path().filename().string());
    if (pid == 0) continue;
    std::error_code typeEc;
    if (it->is_symlink(typeEc) || !it->is_regular_file(typeEc)) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // it runs, or belongs to another user
    std::error_code removeEc;
    if (fs::remove(it->path(), removeEc)) ++removed;
  }
  return removed;
}

}  // namespace korimax
