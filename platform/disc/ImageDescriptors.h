// The descriptors of CD images, each read into an ImageLayout: cue sheets,
// CloneCD's .ccd, Alcohol's .mds and Nero's .nrg. Plain functions over the
// descriptor's bytes; files are looked for only later (OpenDataTrack), in
// the descriptor's own folder.
#pragma once

#include "platform/Result.h"
#include "platform/disc/SectorSource.h"

#include <QByteArray>

#include <string>

namespace korimax {

// A cue sheet: FILE (BINARY, MOTOROLA), TRACK (MODE1/2048, MODE1/2352,
// MODE2/2336, MODE2/2352, AUDIO), INDEX and PREGAP; several FILE lines.
Result<ImageLayout> ParseCueSheet(const QByteArray& sheet);

// CloneCD: the .ccd's [TRACK n] sections (or its [Entry n] table of contents)
// over the raw 2352-byte sectors of the .img of the same name.
Result<ImageLayout> ParseCloneCd(const QByteArray& ccd, const std::string& imageName);

// Alcohol 120%'s binary .mds over its .mdf (named in the .mds, "*.mdf" for
// the .mds's own name).
Result<ImageLayout> ParseMds(const QByteArray& mds, const std::string& ownStem);

// Nero: the chunks at the end of the .nrg (NER5 or NERO footer; DAOX, DAOI,
// ETN2 or ETNF track tables), over the .nrg itself.
// `tail` is the file's last bytes (up to kMaxDescriptorBytes), fileSize its length.
Result<ImageLayout> ParseNrg(const QByteArray& tail, std::uint64_t fileSize);

}  // namespace korimax
