/*
 * Checks a ZIP's own index against its local headers and against the number of entries a reader
 * got. ReadZipIndex searches the file's tail for the end record, prefers ZIP64 values when they
 * are found, and derives where the directory really lies. Only if that position is plausible does
 * WalkDirectory fill in the walked count and the first disagreeing name. ZipIndexDefect turns the
 * result into one finding, while ZipEntryCount takes the promised count without a walk. Reads are
 * positional, so the descriptor's file offset is neither used nor moved.
 */
#include "platform/archive/ZipIndex.h"

#include <QCoreApplication>

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace korimax::extraction {
namespace {

constexpr std::int64_t kEndRecord = 22;
constexpr std::int64_t kLongestComment = 0xFFFF;
constexpr std::int64_t kCentralRecord = 46;
constexpr std::int64_t kLocalHeader = 30;
// Central entries whose local header is compared: enough for any archive
// of the disc, bounded for a hostile one.
constexpr std::int64_t kMostCompared = 200000;

// Reads a little-endian number by starting at its last byte: 50 4B 05 06 gives 0x06054b50. At most
// 8 bytes fit the result.
std::uint64_t Le(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// All or nothing: short reads are continued, and reaching the end of the file before count bytes
// counts as failure.
bool ReadAt(int fd, std::int64_t at, void* to, size_t count) {
  if (at < 0) return false;
  size_t got = 0;
  while (got < count) {
    const ssize_t r = ::pread(fd, static_cast<char*>(to) + got, count - got, at + static_cast<off_t>(got));
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

// A stored name as messages show it: UTF-8 when flagged so, else Shift-JIS.
std::string NameText(const std::string& bytes, bool utf8) {
  if (utf8) return bytes;
  iconv_t cd = ::iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return bytes;
  // A single-byte half-width katakana becomes three bytes in UTF-8, the largest growth per input
  // byte.
  std::string out(bytes.size() * 3 + 1, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* to = out.data();
  size_t outLeft = out.size();
  const bool ok = ::iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
  ::iconv_close(cd);
  // A name that does not convert completely is returned as its raw bytes, so a message still has
  // something to show.
  return ok ? out.substr(0, out.size() - outLeft) : bytes;
}

// Walks the central directory, counting its records and comparing each
// one's name with its local header's.
void WalkDirectory(int fd, std::int64_t size, ZipIndex* index) {
  // The caller has checked that directoryAt is not negative, which also keeps this allocation
  // below the file's size.
  std::vector<unsigned char> directory(static_cast<size_t>(index->directorySize));
  if (!ReadAt(fd, index->directoryAt, directory.data(), directory.size())) return;
  std::int64_t count = 0;
  size_t at = 0;
  while (at < directory.size()) {
    const unsigned char* p = directory.data() + at;
    // Every early return from here on leaves directoryEntries at -1, which marks the directory as
    // unreadable. Subtracting at from the size cannot wrap, because the loop condition keeps at
    // below it.
    if (directory.size() - at < static_cast<size_t>(kCentralRecord) || Le(p, 4) != 0x02014b50) return;
    const size_t nameLength = Le(p + 28, 2), extra = Le(p + 30, 2), comment = Le(p + 32, 2);
    const size_t record = kCentralRecord + nameLength + extra + comment;
    if (directory.size() - at < record) return;
    const std::string name(reinterpret_cast<const char*>(p + kCentralRecord), nameLength);
    std::int64_t local = static_cast<std::int64_t>(Le(p + 42, 4));
    if (local == 0xFFFFFFFF) {  // in the ZIP64 extra field, after the sizes that are also marked
      const unsigned char* x = p + kCentralRecord + nameLength;
      for (size_t e = 0; e + 4 <= extra;) {
        const size_t id = Le(x + e, 2), length = Le(x + e + 2, 2);
        if (e + 4 + length > extra) break;
        if (id == 0x0001) {
          size_t skip = 0;
          // The ZIP64 field holds only the values whose 32-bit form is all ones, in a fixed order:
          // uncompressed size, compressed size, offset. With both sizes marked, the offset starts
          // at byte 16 and the field needs at least 24 bytes.
          if (Le(p + 24, 4) == 0xFFFFFFFF) skip += 8;
          if (Le(p + 20, 4) == 0xFFFFFFFF) skip += 8;
          if (skip + 8 <= length) local = static_cast<std::int64_t>(Le(x + e + 4 + skip, 8));
        }
        e += 4 + length;
      }
    }
    // Comparing stops at the first disagreement or at the cap, but counting goes on, since the
    // total is checked separately.
    if (count < kMostCompared && !index->disagreeing) {
      unsigned char header[kLocalHeader];
      std::string localName;
      // Stored offsets count from the start of the ZIP proper, so the prefix is added to get a
      // file position.
      const std::int64_t from = index->prefix + local;
      bool same = from >= 0 && from + kLocalHeader <= size && ReadAt(fd, from, header, sizeof header) &&
                  Le(header, 4) == 0x04034b50;
      if (same) {
        localName.resize(Le(header + 26, 2));
        same = ReadAt(fd, from + kLocalHeader, localName.data(), localName.size()) && localName == name;
      }
      // Bit 11 of the flags marks a UTF-8 name.
      if (!same) index->disagreeing = NameText(name, (Le(p + 8, 2) & 0x0800) != 0);
    }
    ++count;
    at += record;
  }
  index->directoryEntries = count;
}

}  // namespace

std::optional<ZipIndex> ReadZipIndex(int fd, std::int64_t size, bool walk) {
  if (size < kEndRecord) return std::nullopt;
  // The comment's length is a 16-bit field, so 22 + 65535 = 65557 bytes cover the longest end
  // record.
  const std::int64_t tail = std::min(size, kEndRecord + kLongestComment);
  std::vector<unsigned char> bytes(static_cast<size_t>(tail));
  if (!ReadAt(fd, size - tail, bytes.data(), bytes.size())) return std::nullopt;
  std::int64_t end = -1;  // the last end record whose comment fits in the file
  for (std::int64_t i = tail - kEndRecord; i >= 0 && end < 0; --i) {
    const unsigned char* p = bytes.data() + i;
    // Searching backwards, a signature counts only if its comment fits: at i = 100 in a tail of
    // 130 bytes, a comment of 8 fits and one of 9 does not. Bytes after the comment are tolerated.
    if (Le(p, 4) == 0x06054b50 && i + kEndRecord + static_cast<std::int64_t>(Le(p + 20, 2)) <= tail) end = i;
  }
  if (end < 0) return std::nullopt;
  const unsigned char* p = bytes.data() + end;
  const std::int64_t endAt = size - tail + end;
  ZipIndex index;
  index.entries = static_cast<std::int64_t>(Le(p + 10, 2));
  index.directorySize = static_cast<std::int64_t>(Le(p + 12, 4));
  std::int64_t offset = static_cast<std::int64_t>(Le(p + 16, 4));
  std::int64_t directoryEnd = endAt;
  // A ZIP64 end record, found through its locator just before the end record.
  unsigned char locator[20];
  if (endAt >= 20 && ReadAt(fd, endAt - 20, locator, sizeof locator) && Le(locator, 4) == 0x07064b50) {
    const auto at = static_cast<std::int64_t>(Le(locator + 8, 8));
    unsigned char record[56];
    if (at >= 0 && at + 56 <= endAt && ReadAt(fd, at, record, sizeof record) && Le(record, 4) == 0x06064b50) {
      // Clamping before the cast keeps a huge 64-bit value from turning negative.
      index.entries = static_cast<std::int64_t>(std::min<std::uint64_t>(Le(record + 32, 8), INT64_MAX));
      index.directorySize = static_cast<std::int64_t>(std::min<std::uint64_t>(Le(record + 40, 8), INT64_MAX));
      offset = static_cast<std::int64_t>(std::min<std::uint64_t>(Le(record + 48, 8), INT64_MAX));
      // With ZIP64 the directory ends at this record, not at the ordinary end record that follows.
      directoryEnd = at;
    }
  }
  // The directory ends where the end records begin; a self-extractor's
  // program before the ZIP shifts it from the offset the record gives.
  index.directoryAt = directoryEnd - index.directorySize;
  // For example, with an end record at 5000, a directory of 400 bytes and a recorded offset of
  // 3600, the directory is at 4600 and the prefix is 1000.
  index.prefix = index.directoryAt - offset;
  if (walk && index.directoryAt >= 0 && index.prefix >= 0) WalkDirectory(fd, size, &index);
  return index;
}

std::int64_t ZipEntryCount(int fd, std::int64_t size) {
  const auto index = ReadZipIndex(fd, size, false);
  return index ? index->entries : -1;
}

// The checks run from the most basic to the most detailed, and the first failure is the one
// reported. The later ones rely on the earlier: counts mean something only once the directory has
// been walked to its end.
std::optional<IndexFinding> ZipIndexDefect(int fd, std::int64_t size, std::int64_t entriesRead) {
  IndexFinding finding;
  const auto index = ReadZipIndex(fd, size);
  if (!index) {
    finding.detail = QStringLiteral(QT_TRANSLATE_NOOP("korimax", "終わりの記録がありません"));
    return finding;
  }
  if (index->directoryAt < 0 || index->prefix < 0) {
    finding.detail = QStringLiteral(QT_TRANSLATE_NOOP("korimax", "目録の位置が合いません"));
    return finding;
  }
  if (index->directoryEntries < 0) {
    finding.detail = QStringLiteral(QT_TRANSLATE_NOOP("korimax", "目録を読めません"));
    return finding;
  }
  if (index->directoryEntries != index->entries || entriesRead != index->entries) {
    finding.detail =
        QStringLiteral(
            QT_TRANSLATE_NOOP("korimax", "目録には %1 個のファイルがあるはずが、読めたのは %2 個です"))
            .arg(index->entries)
            .arg(std::min(entriesRead, index->directoryEntries));
    return finding;
  }
  // This tests whether a name was recorded, not its text, so an entry with an empty name is
  // reported too.
  if (index->disagreeing) {
    finding.problem = EntryProblem::HeadersDisagree;
    finding.name = *index->disagreeing;
    return finding;
  }
  return std::nullopt;
}

}  // namespace korimax::extraction
