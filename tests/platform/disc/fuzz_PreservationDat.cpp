// Feeds arbitrary bytes as a preservation DAT. Reading never crashes, what
// is read keeps to the bounds, reading it in pieces on several threads gives
// the same answer as reading it whole, and matching it against files made
// from its own roms (and one that is none of them) gives a consistent answer.
#include "platform/disc/PreservationDat.h"

#include <QBuffer>

#include <cstdlib>

using namespace korimax;

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QBuffer buffer;
  buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
  buffer.open(QIODevice::ReadOnly);
  const auto dat = ReadDat(buffer);
  const auto pieces = ReadDat(buffer.data(), 3);
  Check(dat.ok() == pieces.ok());
  if (!dat) {
    Check(!dat.error().text.isEmpty() && dat.error().line >= 1);
    Check(pieces.error() == dat.error());
    return 0;
  }
  Check(pieces->name == dat->name && pieces->version == dat->version);
  Check(pieces->games.size() == dat->games.size());
  for (std::size_t g = 0; g < dat->games.size(); ++g) {
    const DatGame& a = dat->games[g];
    const DatGame& b = pieces->games[g];
    Check(a.name == b.name && a.roms.size() == b.roms.size());
    for (std::size_t r = 0; r < a.roms.size(); ++r)
      Check(a.roms[r].name == b.roms[r].name && a.roms[r].sums.size == b.roms[r].sums.size &&
            a.roms[r].sums.sha1 == b.roms[r].sums.sha1 && a.roms[r].sums.md5 == b.roms[r].sums.md5 &&
            a.roms[r].sums.crc == b.roms[r].sums.crc && a.roms[r].sums.hasCrc == b.roms[r].sums.hasCrc &&
            a.roms[r].sums.hasMd5 == b.roms[r].sums.hasMd5 &&
            a.roms[r].sums.hasSha1 == b.roms[r].sums.hasSha1);
  }
  Check(!dat->games.empty() && dat->games.size() <= std::size_t(kMaxDatGames));
  std::vector<SummedFile> files;
  for (const DatGame& game : dat->games) {
    Check(!game.name.isEmpty() && game.name.size() <= kMaxDatNameChars);
    Check(!game.roms.empty() && game.roms.size() <= std::size_t(kMaxRomsPerGame));
    for (const DatRom& rom : game.roms) {
      Check(!rom.name.isEmpty() && rom.name.size() <= kMaxDatNameChars && rom.sums.size <= kMaxRomBytes);
      if (files.size() < 4) files.push_back({rom.name, rom.sums});
    }
  }
  files.push_back({QStringLiteral("other.bin"), FileSums{}});
  const DatMatch match = MatchDat(*dat, files);
  Check(match.game >= -1 && match.game < int(dat->games.size()));
  Check(match.game >= 0 || !match.matched);
  std::size_t results = 0;
  for (const DatFileResult& file : match.files) {
    if (file.status == DatFileStatus::Matches) Check(SameContent(*file.expected, *file.found));
    if (file.status == DatFileStatus::Differs) Check(!SameContent(*file.expected, *file.found));
    results += file.status != DatFileStatus::Missing;
  }
  Check(results == files.size());  // each file once: matched, differing or extra
  return 0;
}
