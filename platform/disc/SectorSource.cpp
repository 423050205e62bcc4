/*
 * Turns the track layout of a disc image into one row of numbered sectors holding only user bytes.
 * ProbeTrackFile makes a one-track layout for a bare track file; OpenDataTrack takes a layout,
 * opens the files it names, checks each track's extent, and builds a SectorSource from the first
 * track that is not audio. Read then maps a sector number to a run, and the run to a byte offset
 * in one of the files.
 */
#include "platform/disc/SectorSource.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace korimax {

namespace fs = std::filesystem;

namespace {

// What a folder may hold for a case-insensitive look-up to list it.
constexpr int kMaxFolderEntries = 100000;
// The largest run of sectors read from a file at once.
constexpr std::uint32_t kChunkSectors = 64;

bool SameWithoutCase(const std::string& a, const std::string& b) {
  // Sizes are compared first because std::equal takes its length from a alone. The casts matter:
  // tolower is undefined for the negative values a plain char can hold.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

Error ImageError(const char* text, const QString& what) {
  return Error::Message(QString::fromUtf8(text).arg(what));
}

QString Shown(const fs::path& path) { return QString::fromStdString(path.filename().string()); }

bool Usable(std::uint32_t stride) {
  return stride == 2048 || stride == 2336 || stride == 2352 || stride == 2448;
}

// Where the user bytes of a sector are, from its size and mode: a raw sector
// has sync and header (and a Mode 2 one its subheader) before them.
std::uint32_t DataOffset(std::uint32_t stride, TrackMode mode) {
  if (stride == 2048) return 0;
  if (stride == 2336) return 8;
  // 2448 shares the offsets of 2352, so its 96 further bytes lie behind the user data and are
  // skipped with the stride.
  return mode == TrackMode::Mode2 ? 24 : 16;
}

const unsigned char kSync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};

}  // namespace

SectorSource::SectorSource(std::vector<RegularFile> files, std::vector<SectorRun> runs)
    : files_(std::move(files)), runs_(std::move(runs)) {
  // The sum is the bound Read checks against; the runs count as one after the other, in vector
  // order.
  for (const SectorRun& run : runs_) sectors_ += run.sectors;
}

bool SectorSource::Read(std::uint64_t first, std::uint32_t count, char* to) const {
  // Subtracting instead of adding first and count keeps the check from overflowing. A count of 0
  // passes even at the very end.
  if (first > sectors_ || count > sectors_ - first) return false;
  std::vector<char> raw;
  std::uint64_t runStart = 0;
  for (const SectorRun& run : runs_) {
    // One request may take several chunks and cross into the next run; first, count and to advance
    // together. A failed read returns false with the earlier chunks already in the buffer.
    while (count > 0 && first < runStart + run.sectors) {
      const std::uint64_t inRun = first - runStart;
      const auto n =
          static_cast<std::uint32_t>(std::min<std::uint64_t>({count, kChunkSectors, run.sectors - inRun}));
      const RegularFile& file = files_[run.file];
      const std::int64_t at = static_cast<std::int64_t>(run.offset + inRun * run.stride);
      if (run.stride == kSectorBytes) {
        const qsizetype want = qsizetype(n) * kSectorBytes;
        if (file.ReadAt(at, to, want) != want) return false;
      } else {
        // Reads from the first sector's start only to the end of the last one's user bytes. With n
        // = 2, stride 2352 and data 16 that is 2352 + 16 + 2048 = 4416 bytes, not 4704.
        const qsizetype want = qsizetype(n - 1) * run.stride + run.data + kSectorBytes;
        raw.resize(std::size_t(want));
        if (file.ReadAt(at, raw.data(), want) != want) return false;
        for (std::uint32_t i = 0; i < n; ++i)
          std::memcpy(to + std::size_t(i) * kSectorBytes, raw.data() + std::size_t(i) * run.stride + run.data,
                      kSectorBytes);
      }
      to += std::size_t(n) * kSectorBytes;
      first += n;
      count -= n;
    }
    if (count == 0) return true;
    runStart += run.sectors;
  }
  return count == 0;
}

Result<fs::path> FindBeside(const fs::path& folder, const std::string& name) {
  // Either separator is refused, so the name can only be an entry of the folder itself. A NUL
  // would cut the path short at the system call.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
    return ImageError(QT_TRANSLATE_NOOP("korimax", "イメージがフォルダの外のファイルを指しています: %1"),
                      QString::fromStdString(name));
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as found here. An exact name
  // wins over one that differs in case.
  if (fs::exists(fs::symlink_status(folder / name, ec))) return folder / name;
  int seen = 0;
  // The first match in directory order is taken, and that order is unspecified. An error while
  // listing ends the loop and is reported as not found.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end && ++seen <= kMaxFolderEntries;
       it.increment(ec)) {
    if (SameWithoutCase(it->path().filename().string(), name)) return it->path();
  }
  return ImageError(QT_TRANSLATE_NOOP("korimax", "イメージのファイルが見つかりません: %1"),
                    QString::fromStdString(name));
}

namespace {

// A file of the image: found beside the descriptor, in that folder even
// through a link, and a regular file (opened so that a FIFO cannot block).
Result<RegularFile> OpenBeside(const fs::path& folder, const std::string& name) {
  auto found = FindBeside(folder, name);
  if (!found) return found.error();
  std::error_code ec;
  // Both sides are made canonical, so a link to a file in the same folder passes while one leading
  // elsewhere is refused.
  const fs::path real = fs::canonical(*found, ec);
  if (ec || real.parent_path() != fs::canonical(folder, ec))
    return ImageError(QT_TRANSLATE_NOOP("korimax", "イメージがフォルダの外のファイルを指しています: %1"),
                      QString::fromStdString(name));
  auto file = RegularFile::Open(*found, INT64_MAX);
  if (!file)
    return ImageError(QT_TRANSLATE_NOOP("korimax", "イメージのファイルが普通のファイルではありません: %1"),
                      Shown(*found));
  return std::move(*file);
}

Result<RegularFile> OpenSelf(const fs::path& self) {
  auto file = RegularFile::Open(self, INT64_MAX);
  if (!file)
    return ImageError(QT_TRANSLATE_NOOP("korimax", "イメージのファイルが普通のファイルではありません: %1"),
                      Shown(self));
  return std::move(*file);
}

QString TrackName(const LaidTrack& track) { return QString::number(track.number); }

}  // namespace

Result<SectorSource> OpenDataTrack(const ImageLayout& layout, const fs::path& self) {
  if (layout.tracks.empty() || layout.tracks.size() > std::size_t(kMaxTracks))
    return Error::Message(
        QStringLiteral(QT_TRANSLATE_NOOP("korimax", "イメージのトラックの数が正しくありません")));
  // A bare file name has an empty parent path, which canonical could not resolve; "." stands for
  // it.
  const fs::path folder = self.parent_path().empty() ? fs::path(".") : self.parent_path();
  // Every file once, in the order first named.
  std::vector<std::string> names;
  std::vector<RegularFile> files;
  // Maps each track's index to an index in files, so tracks sharing a file share one open handle.
  std::vector<std::size_t> fileOf;
  for (const LaidTrack& track : layout.tracks) {
    const auto at = std::find(names.begin(), names.end(), track.file);
    if (at != names.end()) {
      fileOf.push_back(std::size_t(at - names.begin()));
      continue;
    }
    // The descriptor's own file is the one the user chose, wherever a link to it leads.
    auto file = track.file.empty() ? OpenSelf(self) : OpenBeside(folder, track.file);
    if (!file) return file.error();
    names.push_back(track.file);
    files.push_back(std::move(*file));
    fileOf.push_back(files.size() - 1);
  }
  // Each track's extent: inside its file, after the file's track before it.
  std::vector<std::uint64_t> sectors(layout.tracks.size());
  for (std::size_t i = 0; i < layout.tracks.size(); ++i) {
    const LaidTrack& track = layout.tracks[i];
    if (!Usable(track.stride))
      return ImageError(QT_TRANSLATE_NOOP("korimax", "イメージのセクタの大きさが読めません: トラック %1"),
                        TrackName(track));
    const auto size = static_cast<std::uint64_t>(files[fileOf[i]].Size());
    std::uint64_t end = size;
    // Only the next track in the same file limits this one. With stride 2352 and offsets 0 and
    // 23520, the first track has room for 10 sectors.
    for (std::size_t j = i + 1; j < layout.tracks.size(); ++j) {
      if (fileOf[j] != fileOf[i]) continue;
      end = std::min(end, layout.tracks[j].offset);
      break;
    }
    // Also refuses tracks of one file listed out of offset order, and keeps the unsigned
    // subtraction below from wrapping.
    if (track.offset > size || track.offset > end)
      return ImageError(
          QT_TRANSLATE_NOOP(
              "korimax", "イメージのトラックがファイルの外か、ほかのトラックと重なっています: トラック %1"),
          TrackName(track));
    // Rounds down, so a partial sector at the end is not counted.
    const std::uint64_t room = (end - track.offset) / track.stride;
    if (track.sectors > room)
      return ImageError(
          QT_TRANSLATE_NOOP(
              "korimax", "イメージのトラックがファイルの外か、ほかのトラックと重なっています: トラック %1"),
          TrackName(track));
    // A layout gives 0 sectors to mean all the room there is.
    sectors[i] = track.sectors != 0 ? track.sectors : room;
  }
  for (std::size_t i = 0; i < layout.tracks.size(); ++i) {
    const LaidTrack& track = layout.tracks[i];
    if (track.mode == TrackMode::Audio) continue;
    SectorRun run{fileOf[i], track.offset, track.stride, DataOffset(track.stride, track.mode), sectors[i]};
    // A raw sector says its mode in its header: the volume descriptor's
    // sector decides where the user bytes are.
    if (track.stride >= 2352 && sectors[i] > 16) {
      unsigned char header[16];
      // Bytes 0 to 11 are the sync and byte 15 is the mode. On a short read, a missing sync or
      // another mode, the offset from the layout stays.
      if (files[run.file].ReadAt(std::int64_t(track.offset + 16 * std::uint64_t{track.stride}),
                                 reinterpret_cast<char*>(header), 16) == 16 &&
          std::memcmp(header, kSync, sizeof kSync) == 0 && (header[15] == 1 || header[15] == 2))
        run.data = header[15] == 1 ? 16 : 24;
    }
    std::vector<SectorRun> runs{run};
    // The run names its file by index, so the whole vector moves along, files of other tracks
    // included.
    return SectorSource(std::move(files), std::move(runs));
  }
  return Error::Message(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "イメージにデータトラックがありません")));
}

Result<ImageLayout> ProbeTrackFile(const RegularFile& file) {
  // The primary volume descriptor is sector 16: its "CD001" tells the layout.
  struct Candidate {
    std::uint32_t stride;
    std::uint32_t data;
    TrackMode mode;
  };
  // The raw sizes appear twice because the user bytes start at 16 in Mode 1 and at 24 in Mode 2.
  // The first candidate that fits wins.
  static const Candidate kCandidates[] = {{2048, 0, TrackMode::Mode1},  {2352, 16, TrackMode::Mode1},
                                          {2352, 24, TrackMode::Mode2}, {2448, 16, TrackMode::Mode1},
                                          {2448, 24, TrackMode::Mode2}, {2336, 8, TrackMode::Mode2}};
  for (const Candidate& c : kCandidates) {
    const std::int64_t sector = 16 * std::int64_t{c.stride};
    char bytes[32];
    // A file too short for this stride may still fit a smaller one, so the search goes on. 32
    // bytes suffice: the furthest signature ends at 24 + 1 + 5 = 30.
    if (file.ReadAt(sector, bytes, sizeof bytes) != qsizetype(sizeof bytes)) continue;
    if (c.stride >= 2352 && (std::memcmp(bytes, kSync, sizeof kSync) != 0)) continue;
    // The descriptor's type byte comes before the signature. For stride 2352 in Mode 1 it is
    // sought at 16 * 2352 + 16 + 1 = 37649.
    if (std::memcmp(bytes + c.data + 1, "CD001", 5) != 0) continue;
    ImageLayout layout;
    // The empty name makes OpenDataTrack open the image file itself, and the 0 sectors let the
    // track run to its end.
    layout.tracks.push_back({1, c.mode, std::string(), 0, c.stride, 0});
    return layout;
  }
  return Error::Message(
      QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ISO 9660 のボリュームが見つかりません")));
}

}  // namespace korimax
