// Built-in extraction of LZH and ZIP archives (libarchive), for archives that
// come from outside: names are decoded from Shift-JIS unless the archive
// flags them UTF-8, backslashes separate folders, and nothing is written
// outside the destination folder.
#pragma once

#include <QString>

#include <filesystem>

namespace korimax {

struct ExtractResult {
  bool ok = false;
  int filesWritten = 0;  // regular files renamed into place
  // One line for the reader on failure (the first problem met); empty on
  // success.
  QString message;
};

// Extracts every file of the archive below the destination folder, keeping
// the archive's folders; the destination is made when missing. Files of the
// same name are replaced, each only once its new copy is whole (written
// under a temporary name beside it, then renamed).
//
// Refused, skipped and reported: names that are absolute, start with a drive
// letter or hold a ".." component; symbolic and hard links and special files;
// names whose folders pass through a link or a non-folder in the destination.
// An entry whose data is corrupt (check failed, truncated) is discarded.
// A write that fails (full disk, unwritable folder) stops the extraction;
// files that were there before stay as they were.
//
// Safe to call from any thread: names are decoded under a UTF-8 character
// type of the calling thread, whatever the process's locale.
ExtractResult ExtractArchive(const std::filesystem::path& archive,
                             const std::filesystem::path& destination);

}  // namespace korimax
