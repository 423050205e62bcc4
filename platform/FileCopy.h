// Copies from the disc onto the user's disk with the user's own permissions:
// the disc's read-only modes are not carried over, so a later install can
// replace what an earlier one put there.
#pragma once

#include <cstddef>
#include <filesystem>
#include <system_error>

namespace korimax {

// Writes all of data to fd, again after an interrupted or short write; false
// with errno set on failure.
bool WriteAll(int fd, const char* data, std::size_t size);

// Copies one regular file. The copy is written beside the destination under
// a temporary name with mode 0666 (0777 when the source is executable by
// anyone) less the umask, then renamed over it, so an existing copy is
// replaced whole even when it is read-only, and a failed copy leaves the old
// one as it was. A destination that is a folder is not replaced.
bool CopyFileAsUser(const std::filesystem::path& from, const std::filesystem::path& to,
                    std::error_code& error);

// Copies a folder's regular files and folders below `to` (made when missing,
// folders with mode 0777 less the umask); links and special files are
// skipped. Stops at the first failure.
bool CopyFolderAsUser(const std::filesystem::path& from, const std::filesystem::path& to,
                      std::error_code& error);

}  // namespace korimax
