// Built-in extraction of LZH and ZIP archives (libarchive), for archives that
// come from outside: names are decoded from Shift-JIS unless the archive
// flags them UTF-8, backslashes separate folders, and nothing is written
// outside the destination folder.
#pragma once

#include <QString>

#include <filesystem>
#include <vector>

namespace korimax {

// What is wrong with one entry of an archive.
enum class EntryProblem {
  CorruptData,      // its data fails its check or cannot be decoded
  Truncated,        // the archive ends inside it
  UndecodableName,  // its name is neither Shift-JIS nor UTF-8
  UnsafeName,       // absolute, starting with a drive letter, or holding ".."
  Link,             // a symbolic or hard link
  SpecialFile,      // a device, FIFO or socket, or a file without a name
  Encrypted,        // its data cannot be read without a password
};

struct EntryReport {
  // The entry's name as decoded (bytes that do not decode show as U+FFFD);
  // empty when not even its header could be read.
  QString name;
  EntryProblem problem = EntryProblem::CorruptData;
  QString message;  // one line for the reader, naming the entry
};

struct ArchiveTestResult {
  bool opened = false;  // found, and read as an LZH or ZIP archive
  // Every header and every entry's data were read to the end of the archive
  // and passed their checks. Names and kinds of entries do not count here.
  bool whole = false;
  int entries = 0;  // entries whose header was read, folders included
  std::vector<EntryReport> problems;  // in archive order
  // One line for the reader: why it could not be opened, or the first
  // problem; empty when whole and without problems.
  QString message;
  bool ok() const { return whole && problems.empty(); }
};

// Reads every entry's data (so each entry's CRC is checked) without writing
// anything, and reports what extraction would refuse or fail on. Names are
// decoded exactly as ExtractArchive decodes them. Safe from any thread.
ArchiveTestResult TestArchive(const std::filesystem::path& archive);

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
