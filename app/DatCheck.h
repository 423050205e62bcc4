// The checker's comparison of an image set with a preservation DAT: the
// files summed and the match reported, as text lines and as JSON.
//
//   korimax-menu --check IMAGE --dat FILE.dat [--json]
#pragma once

#include "platform/Result.h"
#include "platform/disc/PreservationDat.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <filesystem>
#include <vector>

namespace korimax {

// The files of an image set with their sums, each file read once; the first
// file that cannot be read ends it with the reason. Setting *stop ends it
// early (with an error that says nothing).
Result<std::vector<SummedFile>> SumImageSet(const std::vector<std::filesystem::path>& files,
                                            const std::atomic<bool>* stop = nullptr);

struct DatComparison {
  const PreservationDat& dat;
  const DatMatch& match;
};

// One line naming the game the set is; else one naming the nearest game,
// then a line for each file that differs from it, is missing or is not in it.
// The lines are the program's Japanese, with names as the DAT and the folder
// give them (the checker escapes them and adds the English).
QStringList DatReportLines(const DatComparison& comparison);
// The same as the "dat" member of the checker's JSON: {game, matched, roms,
// matching, files: [{name, file, status, expected: {size, crc, md5, sha1}, found}]}.
QJsonObject DatReportJson(const DatComparison& comparison);

}  // namespace korimax
