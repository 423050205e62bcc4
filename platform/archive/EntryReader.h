// One pass through an archive's entries, whichever library decodes it:
// libarchive for ZIP and the LZH methods it knows, liblhasa for LZH archives
// that use older methods. Extraction and testing see only this.
#pragma once

#include "platform/archive/ArchiveResult.h"

#include <QString>

#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace korimax::extraction {

// One entry's header as read.
struct EntryHeader {
  enum class Kind { File, Folder, Link, Special };
  std::string name;       // UTF-8 when decoded; else what is known of it (may be empty)
  bool decoded = true;    // the name converted from the archive's encoding
  bool disagree = false;  // the archive describes the entry twice, and the two differ
  Kind kind = Kind::File;
  bool encrypted = false;
  std::optional<std::int64_t> size;  // declared uncompressed size
  std::optional<timespec> mtime;
};

// A defect of the archive's own index, found once every entry was read.
struct IndexFinding {
  EntryProblem problem = EntryProblem::IndexDefect;  // or HeadersDisagree, naming the entry
  std::string name;
  QString detail;  // for IndexDefect: what is wrong, for the reader
};

class EntryReader {
 public:
  enum class Status {
    Ok,
    End,     // no more entries, or the entry's data is whole and checked
    Failed,  // the entry's data is bad (Problem() says how); the next header can be read
    Fatal,   // nothing after this can be read (Problem() says why)
  };
  virtual ~EntryReader() = default;

  // The next entry's header: Ok, End, or Fatal with header->name naming the
  // entry when it is known.
  virtual Status Next(EntryHeader* header) = 0;
  // The next block of the current entry's data, at its offset in the file:
  // Ok, End once all of it was read and passed its check, Failed or Fatal.
  virtual Status Data(const void** block, size_t* size, std::int64_t* offset) = 0;
  // Passes over what is left of the current entry's data: Ok or Fatal.
  virtual Status Skip() = 0;
  // Why the last call failed.
  virtual EntryProblem Problem() const = 0;
  // The current entry's method as the archive names it ("-lh1-"), when known.
  virtual std::string Method() const { return {}; }
  // What the archive's own index promises and the entries read do not
  // hold; asked once Next gave End.
  virtual std::optional<IndexFinding> IndexDefect() const { return std::nullopt; }
};

// Which library reads an archive.
enum class Decoder { LibArchive, Lhasa };

// The decoder for this file: liblhasa for an LZH archive (or a
// self-extracting one) that libarchive cannot open or that holds an entry
// of a method libarchive lacks, when liblhasa can be loaded; else
// libarchive. Call under Utf8CharacterType.
Decoder ChooseDecoder(const std::filesystem::path& archivePath);

// A reader of the archive with that decoder; null when the file is not an
// archive it reads (or its library cannot be loaded). Open and use it under
// Utf8CharacterType on one thread.
std::unique_ptr<EntryReader> OpenEntryReader(const std::filesystem::path& archivePath, Decoder decoder);

// Readers of each library (LibArchiveReader.cpp, LhasaReader.cpp).
std::unique_ptr<EntryReader> OpenLibArchiveReader(const std::filesystem::path& archivePath);
std::unique_ptr<EntryReader> OpenLhasaReader(const std::filesystem::path& archivePath);
// The LZH methods libarchive decodes, and whether liblhasa decodes one.
bool LibArchiveDecodes(const std::string& method);
bool LhasaDecodes(const std::string& method);
// Whether libarchive takes the file for a ZIP; *readsHeader: it reads the
// first header (of a ZIP or an LZH).
bool LibArchiveOpensAsZip(const std::filesystem::path& archivePath, bool* readsHeader);

}  // namespace korimax::extraction
