// What extraction and testing of an archive answer, and how an extraction
// is asked for: the value types of Archive.h.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace korimax {

// What is wrong with one entry of an archive.
enum class EntryProblem {
  CorruptData,        // its data fails its check or cannot be decoded
  Truncated,          // the archive ends inside it
  UndecodableName,    // its name is neither Shift-JIS nor UTF-8
  UnsafeName,         // starting with a drive letter, or holding ".."
  UnsupportedMethod,  // compressed by a method neither library decodes
  HeadersDisagree,    // the archive's index and the entry's own header differ
  IndexDefect,        // the archive's index promises other entries than it holds
  Link,               // a symbolic or hard link
  SpecialFile,        // a device, FIFO or socket, or a file without a name
  Encrypted,          // its data cannot be read without a password
  ReadError,          // the archive's file could not be read there (a damaged disc)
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
  int entries = 0;                    // entries whose header was read, folders included
  std::vector<EntryReport> problems;  // in archive order
  // One line for the reader: why it could not be opened, or the first
  // problem; empty when whole and without problems.
  QString message;
  bool ok() const { return whole && problems.empty(); }
};

struct ExtractResult {
  bool ok = false;       // every entry unpacked
  int filesWritten = 0;  // regular files put in place
  // One line for the reader on failure: what stopped the extraction or the
  // first entry skipped, then the count and first names of those skipped;
  // empty on success.
  QString message;
  // Entries not unpacked while the rest went on (refused, corrupt, or a name
  // that could not be made): the first kMaxSkippedNames names in archive
  // order, and how many there were in all.
  QStringList skipped;
  int skippedCount = 0;
  bool cancelled = false;     // the progress callback asked to stop
  bool limitReached = false;  // stopped to keep the free-space reserve or the byte cap
  // Every entry read was unpacked, but the archive's index promises other
  // entries, or a header disagrees with it: message says how.
  bool defective = false;
};

inline constexpr int kMaxSkippedNames = 1000;

// Bytes unpacked so far, the total the archive declares (-1 when it does not
// say), and the name of the entry being unpacked. Return false to cancel.
using ExtractProgress = std::function<bool(std::int64_t done, std::int64_t total, const QString& name)>;

struct ExtractOptions {
  // Free space to leave on the destination's file system; negative: the
  // default, 1 % of the file system's size, at least 64 MiB and at most 1 GiB.
  std::int64_t reserveBytes = -1;
  // The most bytes all files of the archive may hold together; 0: no cap.
  std::int64_t maxTotalBytes = 0;
  // Called on the thread that called ExtractArchive, at the first entry,
  // then at most every ~50 ms while data comes, and once at the end. It must
  // not touch widgets itself (post to the window's thread instead). A cancel
  // is seen at once: files being written are removed, files already in place
  // stay.
  ExtractProgress progress;
  // Readers working in parallel, each unpacking its share of the entries;
  // 0: one for an archive below 256 KiB or a ZIP of small entries, else one
  // per core, at most 4. The outcome is that of one reader going through the
  // archive in order.
  int workers = 0;
  // With one reader: threads that make the files the reader has read whole
  // into memory (up to 1 MiB each), at most 4; 0: one per further core for
  // a ZIP of small entries of 256 KiB or more, else none. The outcome is the
  // same as without them.
  int writers = 0;
};

}  // namespace korimax
