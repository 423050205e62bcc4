// The one reader of ISO 9660 here: volume descriptors, directories of any
// length, files of several extents, Joliet names, and Rock Ridge as
// bsdtar and xorriso read it (names of any length through continuation
// areas, relocated folders in their real place, links and special files
// told apart, zisofs files marked). It reads only through a SectorSource,
// so every image format gives the same tree.
#pragma once

#include "platform/Result.h"
#include "platform/disc/SectorSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korimax {

struct IsoExtent {
  std::uint32_t sector = 0;
  std::uint32_t bytes = 0;
};

struct IsoEntry {
  enum class Kind { File, Folder, Link, Special };
  std::string name;  // as stored: Rock Ridge bytes, Joliet as UTF-8, or the plain name without its version
  Kind kind = Kind::File;
  std::uint64_t size = 0;          // files: the sum of their extents
  std::vector<IsoExtent> extents;  // files: in order; folders: their directory
  bool compressed = false;         // zisofs: the bytes stored are not the file's
  std::string link;                // a link's target as written
};

class IsoVolume {
 public:
  // The volume of the source, with Rock Ridge names when the primary tree has
  // them, else Joliet names when there is a Joliet tree, else plain names.
  static Result<IsoVolume> Open(const SectorSource& source);

  const IsoEntry& Root() const { return root_; }
  // The entries of a folder, without "." and "..", in stored order; nullopt
  // when its directory cannot be read.
  std::optional<std::vector<IsoEntry>> List(const IsoEntry& folder) const;

  enum class Names { RockRidge, Joliet, Plain };
  Names names() const { return names_; }

 private:
  IsoVolume(const SectorSource& source, IsoEntry root, Names names, std::uint32_t suspSkip)
      : source_(&source), root_(std::move(root)), names_(names), suspSkip_(suspSkip) {}
  std::optional<std::vector<IsoEntry>> ListRaw(const IsoEntry& folder) const;

  const SectorSource* source_;
  IsoEntry root_;
  Names names_;
  std::uint32_t suspSkip_ = 0;
};

// The longest directory read (some 40,000 entries): no CD's comes near.
inline constexpr std::uint32_t kMaxDirectoryBytes = 8u << 20;

}  // namespace korimax
