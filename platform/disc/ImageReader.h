// Inside the disc subject: the data track and volume behind a DiscImage, and
// the cache's folders and copies as the image's reading and its copying
// share them.
#pragma once

#include "platform/Result.h"
#include "platform/disc/ImageEntry.h"
#include "platform/disc/Iso9660.h"
#include "platform/disc/SectorSource.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace korimax {

// The data track of an image and the volume on it.
class ImageReader {
 public:
  static Result<std::unique_ptr<ImageReader>> Open(const std::filesystem::path& image);

  const IsoVolume& volume() const { return *volume_; }
  const SectorSource& source() const { return source_; }

  // Whether a file's extents lie within the track at all: an entry that
  // claims more than the image holds fails before anything is read or copied.
  bool Holds(const ImageEntry& file) const {
    for (const IsoExtent& e : file.extents)
      if (std::uint64_t{e.sector} + (std::uint64_t{e.bytes} + kSectorBytes - 1) / kSectorBytes >
          source_.Sectors())
        return false;
    return true;
  }

 private:
  explicit ImageReader(SectorSource source) : source_(std::move(source)) {}
  friend class DiscImage;
  SectorSource source_;
  std::optional<IsoVolume> volume_;  // reads through source_
};

// Sectors read at once when a file is read or copied: 128 KiB.
inline constexpr std::uint32_t kReadChunkSectors = 64;

// Reads a file's extents in chunks, handing each to take (false from it
// stops); false when the file cannot be read or take stopped.
template <typename Take>
inline bool ReadChunks(const ImageReader& reader, const ImageEntry& file, Take take) {
  if (file.folder || !file.unreadable.isEmpty() || !reader.Holds(file)) return false;
  std::vector<char> buffer(std::size_t{kReadChunkSectors} * kSectorBytes);
  for (const IsoExtent& extent : file.extents) {
    std::uint64_t left = extent.bytes;
    std::uint64_t sector = extent.sector;
    while (left > 0) {
      const auto sectors = static_cast<std::uint32_t>(
          std::min<std::uint64_t>(kReadChunkSectors, (left + kSectorBytes - 1) / kSectorBytes));
      if (!reader.source().Read(sector, sectors, buffer.data())) return false;
      const auto n =
          static_cast<std::size_t>(std::min<std::uint64_t>(left, std::uint64_t{sectors} * kSectorBytes));
      if (!take(buffer.data(), n)) return false;
      left -= n;
      sector += sectors;
    }
  }
  return true;
}

namespace image_cache {

// Makes folder and the levels below base that lead to it, one at a time and
// without following links, each the user's own and closed to others.
bool MakePrivateFolders(const std::filesystem::path& base, const std::filesystem::path& folder);
// Gives a copy the stamp of its place in the image.
bool StampCopy(int fd, const ImageEntry& file);
// Whether the copy is whole and still carries the stamp it was made with.
bool IsWholeCopy(const std::filesystem::path& copy, const ImageEntry& file);

}  // namespace image_cache

}  // namespace korimax
