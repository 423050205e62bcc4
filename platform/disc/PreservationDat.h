// Preservation DATs: the Logiqx XML that Redump, No-Intro and TOSEC publish
// (<datafile><game name><rom name size crc md5 sha1/>…</game>…</datafile>,
// <machine> for <game> as well), read as a stream within fixed bounds, and
// the comparison of an image set's files with the games in it.
#pragma once

#include "platform/Result.h"
#include "platform/disc/FileSums.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class QIODevice;

namespace korimax {

// Bounds of what a DAT may hold; one past any of them and it is refused.
inline constexpr std::int64_t kMaxDatBytes = std::int64_t{256} << 20;
inline constexpr int kMaxDatGames = 1000000;
inline constexpr int kMaxDatRoms = 2000000;
inline constexpr int kMaxRomsPerGame = 4096;
inline constexpr int kMaxDatNameChars = 1024;  // a game's or a rom's name
inline constexpr std::uint64_t kMaxRomBytes = std::uint64_t{1} << 40;

struct DatRom {
  QString name;
  FileSums sums;  // size always; the sums the DAT gives
};

struct DatGame {
  QString name;
  std::vector<DatRom> roms;
};

struct PreservationDat {
  QString name;                // the header's, may be empty
  QString version;             // the header's, may be empty
  std::vector<DatGame> games;  // those with a rom that was dumped
};

// Reads a DAT as a stream. A rom needs a name and a size; its sums are each
// optional but checked when given; roms marked status="nodump" are left out.
// A DAT that breaks a bound, is not well-formed XML or holds no game is
// refused with the line at fault.
Result<PreservationDat> ReadDat(QIODevice& device);
// The same over bytes in memory, read in `parts` pieces at once (cut after a
// </game> or </machine>, each on a thread of its own). The answer is always
// the one of reading the bytes in one piece, which it falls back to for what
// the pieces cannot show alone: an error and its line, a bound of the whole,
// an encoding other than UTF-8, entities the DAT declares.
// *pieced says whether the pieces' answer was taken.
Result<PreservationDat> ReadDat(const QByteArray& bytes, int parts, bool* pieced = nullptr);
// The same from a file (regular, at most kMaxDatBytes), in a piece for each
// 4 MiB.
Result<PreservationDat> ReadDatFile(const std::filesystem::path& path);

// One file of the image set with its sums.
struct SummedFile {
  QString name;  // the file's name in its folder
  FileSums sums;
};

// Whether a file is what a rom describes: the same size and every sum the
// rom gives the same (a rom without any sum matches nothing).
bool SameContent(const FileSums& rom, const FileSums& file);

enum class DatFileStatus { Matches, Differs, Missing, Extra };

struct DatFileResult {
  QString name;                      // the rom's name, or the file's (Extra)
  QString file;                      // the file that matched or differs, empty when Missing
  std::optional<FileSums> expected;  // the DAT's (all but Extra)
  std::optional<FileSums> found;     // the file's (all but Missing)
  DatFileStatus status = DatFileStatus::Missing;
};

struct DatMatch {
  bool matched = false;  // every rom of the game is a file of the set
  int game = -1;         // index into the DAT's games: the match, or the nearest; -1 none comes near
  int roms = 0;          // the game's roms
  int matching = 0;      // of which a file has the content
  std::vector<DatFileResult> files;  // the game's roms in its order, then the files it does not name
};

// The game whose roms are all files of the set (by size and sums; the one
// with most roms when several are), else the nearest: most roms matched by
// content, then most by name.
DatMatch MatchDat(const PreservationDat& dat, const std::vector<SummedFile>& files);

}  // namespace korimax
