// A ZIP's own index, read from the file's end: the end record (or its
// ZIP64 form), the central directory it points to, and the local header
// each central entry points to. libarchive trusts whichever it finds and
// reads on; this says whether the two agree with each other and with what
// was read, as unzip -t does.
#pragma once

#include "platform/archive/EntryReader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korimax::extraction {

struct ZipIndex {
  std::int64_t entries = 0;      // the end record's count
  std::int64_t directoryAt = 0;  // where the central directory is in the file
  std::int64_t directorySize = 0;
  std::int64_t prefix = 0;             // bytes before the ZIP proper (a self-extractor's program)
  std::int64_t directoryEntries = -1;  // records walked in the central directory; -1: not walkable
  // The first central entry whose local header is missing or names
  // another file, decoded as its name is; empty when all agree.
  std::optional<std::string> disagreeing;
};

// The index of the ZIP open on fd (size bytes); nullopt when the file has no
// end record in its last 64 KiB. walk: also walk the central directory and
// compare the local headers.
std::optional<ZipIndex> ReadZipIndex(int fd, std::int64_t size, bool walk = true);

// The entry count of the end record (the ZIP64 one when there is one), or
// -1 when there is none.
std::int64_t ZipEntryCount(int fd, std::int64_t size);

// What the index promises and the reading did not find; nullopt when they
// agree. entriesRead: the headers libarchive gave.
std::optional<IndexFinding> ZipIndexDefect(int fd, std::int64_t size, std::int64_t entriesRead);

}  // namespace korimax::extraction
