// The data track of a CD image as "logical sector n": its 2048 user bytes,
// whatever the files holding it look like (2048, 2336, 2352 or 2448 bytes a
// sector, a header before the first, one file or several). Every image
// format comes down to an ImageLayout, and the ISO 9660 reader reads only
// through the SectorSource made from it.
#pragma once

#include "platform/RegularFile.h"
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korimax {

inline constexpr std::uint32_t kSectorBytes = 2048;
// A CD holds 99 tracks at most; a descriptor naming more is not one.
inline constexpr int kMaxTracks = 99;

enum class TrackMode { Audio, Mode1, Mode2 };

// One track as a descriptor lays it out.
struct LaidTrack {
  int number = 0;
  TrackMode mode = TrackMode::Mode1;
  std::string file;           // the file's name as the descriptor writes it ("" the descriptor itself)
  std::uint64_t offset = 0;   // byte offset in that file of the track's first sector (INDEX 01)
  std::uint32_t stride = 0;   // bytes a sector takes in the file
  std::uint64_t sectors = 0;  // 0: up to the file's next track, or the file's end
};

struct ImageLayout {
  std::vector<LaidTrack> tracks;  // in disc order
};

// A run of the track's sectors in one file.
struct SectorRun {
  std::size_t file = 0;       // index into the source's files
  std::uint64_t offset = 0;   // byte offset of the run's first sector
  std::uint32_t stride = 0;   // bytes a sector takes in the file
  std::uint32_t data = 0;     // offset of the user bytes within a sector
  std::uint64_t sectors = 0;  // how many
};

class SectorSource {
 public:
  SectorSource(std::vector<RegularFile> files, std::vector<SectorRun> runs);
  SectorSource(SectorSource&&) noexcept = default;
  SectorSource& operator=(SectorSource&&) noexcept = default;

  std::uint64_t Sectors() const { return sectors_; }
  // Reads count sectors from first into to (count * 2048 bytes); false when
  // any of them lies outside the track or cannot be read.
  bool Read(std::uint64_t first, std::uint32_t count, char* to) const;

 private:
  std::vector<RegularFile> files_;
  std::vector<SectorRun> runs_;
  std::uint64_t sectors_ = 0;
};

// The names of files an image consists of, found in its own folder: the name
// as written, else the one name there that equals it without regard to case.
// Names with a folder part are refused; nothing outside the folder is looked at.
Result<std::filesystem::path> FindBeside(const std::filesystem::path& folder, const std::string& name);

// The data track of a layout (the first that is not audio) as a source. Every
// file of the layout is found beside the descriptor and must be a regular
// file; tracks must lie inside their files without overlapping. `self` is
// the descriptor's own file (for layouts whose tracks are inside it).
Result<SectorSource> OpenDataTrack(const ImageLayout& layout, const std::filesystem::path& self);

// The layout of a file that is a data track by itself: 2048-byte sectors, or
// raw ones (2352, 2448 or 2336 bytes) found by their sync pattern and the
// volume descriptor's place.
Result<ImageLayout> ProbeTrackFile(const RegularFile& file);

// The largest descriptor or cue sheet read.
inline constexpr std::int64_t kMaxDescriptorBytes = 1 << 20;

}  // namespace korimax
