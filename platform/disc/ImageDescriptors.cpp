/*
 * Turns the descriptors of four image formats (cue sheets, CloneCD, Alcohol and Nero) into one
 * ImageLayout, a list of tracks with their number, mode, sector size and byte offset. The parsers
 * work on bytes already in memory, open no file and share helpers but no state, so they can be
 * called in any order. The text formats are first split into words or sections; in the binary
 * ones, offsets and lengths are checked against the buffer before they are followed. A parser
 * returns a layout with at least one track or an error, not the part it had understood so far.
 */
#include "platform/disc/ImageDescriptors.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <map>
#include <optional>

namespace korimax {

namespace {

// A raw CD sector with its sync, header and error correction, as a CloneCD image stores it.
constexpr std::uint32_t kRawSector = 2352;

// Lines count from 1. The number goes into the text and also beside it, as a value of its own.
Error CueError(int line) {
  return Error::Message(
      QStringLiteral(QT_TRANSLATE_NOOP("korimax", "キューシートの %1 行目が読めません")).arg(line), line);
}

Error DescriptorError(const char* format) {
  return Error::Message(
      QStringLiteral(QT_TRANSLATE_NOOP("korimax", "%1 の記述が読めません")).arg(QString::fromLatin1(format)));
}

// The words of a cue sheet line; a quoted word keeps its spaces.
QList<QByteArray> Words(const QByteArray& line) {
  // FILE "My Disc.bin" BINARY gives three words, the second without its quotes. An empty pair of
  // quotes gives an empty word, and a quote inside an unquoted word is an ordinary character.
  QList<QByteArray> words;
  qsizetype i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    if (line[i] == '"') {
      const qsizetype close = line.indexOf('"', i + 1);
      // The caller tells this empty list from that of a blank line by looking at the line again.
      if (close < 0) return {};  // an open quote: no line at all
      words.push_back(line.mid(i + 1, close - i - 1));
      i = close + 1;
    } else {
      qsizetype j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
      words.push_back(line.mid(i, j - i));
      i = j;
    }
  }
  return words;
}

// mm:ss:ff in frames (75 a second).
std::optional<std::uint64_t> Frames(const QByteArray& msf) {
  const QList<QByteArray> parts = msf.split(':');
  if (parts.size() != 3) return std::nullopt;
  bool ok[3];
  const unsigned m = parts[0].toUInt(&ok[0]), s = parts[1].toUInt(&ok[1]), f = parts[2].toUInt(&ok[2]);
  // Seconds and frames must be in range, while minutes may go far beyond a real CD. 00:02:00 gives
  // 150 and 79:59:74 gives 359999.
  if (!ok[0] || !ok[1] || !ok[2] || m > 9999 || s >= 60 || f >= 75) return std::nullopt;
  return (std::uint64_t{m} * 60 + s) * 75 + f;
}

// Finds the mode and the bytes each sector takes in the file; both outputs stay untouched when the
// word is unknown. MODE2/2336, for example, is a raw sector without its 16 bytes of sync and
// header.
bool ModeOf(const QByteArray& word, TrackMode* mode, std::uint32_t* stride) {
  static const struct {
    const char* name;
    TrackMode mode;
    std::uint32_t stride;
  } kModes[] = {{"AUDIO", TrackMode::Audio, 2352},      {"MODE1/2048", TrackMode::Mode1, 2048},
                {"MODE1/2352", TrackMode::Mode1, 2352}, {"MODE2/2048", TrackMode::Mode2, 2048},
                {"MODE2/2336", TrackMode::Mode2, 2336}, {"MODE2/2352", TrackMode::Mode2, 2352}};
  for (const auto& m : kModes)
    if (word.compare(m.name, Qt::CaseInsensitive) == 0) {
      *mode = m.mode;
      *stride = m.stride;
      return true;
    }
  return false;
}

}  // namespace

// Works in two passes: the lines are read into tracks with their INDEX 01 in frames, then the
// frames become byte offsets. The second pass needs the sector size and start of the track before.
Result<ImageLayout> ParseCueSheet(const QByteArray& sheet) {
  struct CueTrack {
    LaidTrack laid;
    // Empty until INDEX 01 is met, which 00:00:00 could not express.
    std::optional<std::uint64_t> index1;  // frames into its file
    int line = 0;
  };
  std::vector<CueTrack> tracks;
  std::optional<std::string> file;
  int fileCount = 0;
  QByteArray text = sheet;
  // A UTF-8 byte order mark would otherwise stick to the first command and make it unknown.
  if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
  const QList<QByteArray> lines = text.split('\n');
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const int lineNumber = int(n) + 1;
    QByteArray line = lines[n];
    if (line.endsWith('\r')) line.chop(1);
    const QList<QByteArray> words = Words(line);
    if (words.isEmpty()) {
      // Not blank and yet without words: the line has an open quote.
      if (!line.trimmed().isEmpty()) return CueError(lineNumber);
      continue;
    }
    const QByteArray command = words[0].toUpper();
    if (command == "FILE") {
      if (words.size() != 3 || ++fileCount > kMaxTracks) return CueError(lineNumber);
      const QByteArray type = words[2].toUpper();
      // Other types, such as WAVE, are refused: offsets counted in sectors do not fit a file with
      // a header or compressed sound.
      if (type != "BINARY" && type != "MOTOROLA") return CueError(lineNumber);
      file = words[1].toStdString();
    } else if (command == "TRACK") {
      bool ok = false;
      const int number = words.size() == 3 ? words[1].toInt(&ok) : 0;
      CueTrack track;
      // Numbers must rise but may leave gaps or start above 1. ModeOf comes last and fills the
      // track in passing.
      if (!ok || !file || number < 1 || number > kMaxTracks || int(tracks.size()) >= kMaxTracks ||
          (!tracks.empty() && number <= tracks.back().laid.number) ||
          !ModeOf(words[2], &track.laid.mode, &track.laid.stride))
        return CueError(lineNumber);
      // Reported at the TRACK line that lacks its INDEX 01, not at the present one. The last track
      // has no successor, so it is tested after the loop.
      if (!tracks.empty() && !tracks.back().index1) return CueError(tracks.back().line);
      track.laid.number = number;
      track.laid.file = *file;
      track.line = lineNumber;
      tracks.push_back(std::move(track));
    } else if (command == "INDEX") {
      bool ok = false;
      // A line with too few or too many words leaves ok false and is refused below.
      const int index = words.size() == 3 ? words[1].toInt(&ok) : -1;
      const auto frames = words.size() == 3 ? Frames(words[2]) : std::nullopt;
      if (!ok || !frames || tracks.empty() || index < 0 || index > 99) return CueError(lineNumber);
      // A track's sectors are in the file named last: an INDEX after a new
      // FILE line belongs to a track begun in the file before.
      if (tracks.back().laid.file != *file) return CueError(lineNumber);
      // INDEX 00 and those above 1 are checked for form but not kept: a track's data is taken to
      // begin at INDEX 01.
      if (index == 1) {
        if (tracks.back().index1) return CueError(lineNumber);
        tracks.back().index1 = *frames;
      }
    } else if (command == "PREGAP" || command == "POSTGAP") {
      // Checked but not added to any offset, since such a gap is not stored in the file.
      if (words.size() != 2 || !Frames(words[1]) || tracks.empty()) return CueError(lineNumber);
    } else if (command != "REM" && command != "CATALOG" && command != "CDTEXTFILE" &&
               command != "PERFORMER" && command != "TITLE" && command != "SONGWRITER" && command != "ISRC" &&
               command != "FLAGS") {
      return CueError(lineNumber);
    }
  }
  if (tracks.empty()) return CueError(int(lines.size()));
  if (!tracks.back().index1) return CueError(tracks.back().line);
  // Byte offsets: each track begins where the one before it in the same file
  // ends, its frames counted in that track's own sector size.
  ImageLayout layout;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    LaidTrack laid = tracks[i].laid;
    // Null for the first track and whenever the file changes, as offsets start again in each file.
    const CueTrack* before = i > 0 && tracks[i - 1].laid.file == laid.file ? &tracks[i - 1] : nullptr;
    if (before == nullptr) {
      // Frames count from the start of the file: INDEX 01 at 00:02:00 with 2352-byte sectors gives
      // 150 * 2352 = 352800.
      laid.offset = *tracks[i].index1 * laid.stride;
    } else {
      // A start before the previous one would wrap the unsigned difference below.
      if (*tracks[i].index1 < *before->index1) return CueError(tracks[i].line);
      // The sectors between the two starts are laid out in the previous track's size. If track 1
      // is MODE1/2048 from 00:00:00 and track 2 is AUDIO from 10:00:00, the audio begins at 45000
      // * 2048 = 92160000, though its own sectors have 2352 bytes.
      laid.offset = layout.tracks.back().offset + (*tracks[i].index1 - *before->index1) * before->laid.stride;
    }
    layout.tracks.push_back(laid);
  }
  return layout;
}

namespace {

// An INI file as CloneCD writes it: [section] then key=value lines.
std::map<QByteArray, std::map<QByteArray, QByteArray>> IniSections(const QByteArray& text) {
  // Section names and keys are stored in upper case, so lookups must use upper case too.
  std::map<QByteArray, std::map<QByteArray, QByteArray>> sections;
  QByteArray section;
  for (QByteArray line : text.split('\n')) {
    line = line.trimmed();
    if (line.startsWith('[') && line.endsWith(']')) {
      section = line.mid(1, line.size() - 2).trimmed().toUpper();
      // Enters the section even when no key follows, so that its presence can be tested.
      sections[section];
    } else if (const qsizetype eq = line.indexOf('='); eq > 0 && !section.isEmpty()) {
      // A key given twice keeps its last value, and a section that appears twice is merged.
      sections[section][line.left(eq).trimmed().toUpper()] = line.mid(eq + 1).trimmed();
    }
  }
  return sections;
}

// Nothing when the key is missing or its value is no number. "0x04" is read as hexadecimal;
// anything else is decimal, so "010" is ten.
std::optional<std::int64_t> IniNumber(const std::map<QByteArray, QByteArray>& keys, const char* key) {
  const auto it = keys.find(key);
  if (it == keys.end()) return std::nullopt;
  bool ok = false;
  const std::int64_t value = it->second.startsWith("0x") || it->second.startsWith("0X")
                                 ? it->second.mid(2).toLongLong(&ok, 16)
                                 : it->second.toLongLong(&ok, 10);
  return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

Result<ImageLayout> ParseCloneCd(const QByteArray& ccd, const std::string& imageName) {
  const auto sections = IniSections(ccd);
  if (!sections.count("CLONECD") || sections.size() > 1000) return DescriptorError("CloneCD");
  // Track number -> (mode, first sector).
  std::map<int, std::pair<TrackMode, std::int64_t>> found;
  for (const auto& [name, keys] : sections) {
    if (name.startsWith("TRACK ")) {
      bool ok = false;
      const int number = name.mid(6).trimmed().toInt(&ok);
      const auto mode = IniNumber(keys, "MODE");
      const auto start = IniNumber(keys, "INDEX 1");
      if (!ok || number < 1 || number > kMaxTracks || !mode || *mode < 0 || *mode > 2 || !start)
        return DescriptorError("CloneCD");
      // Sections come in the order of their names, "TRACK 10" before "TRACK 2". Keyed by number
      // they are in track order again, which the check of rising starts below relies on.
      found[number] = {*mode == 0   ? TrackMode::Audio
                       : *mode == 1 ? TrackMode::Mode1
                                    : TrackMode::Mode2,
                       *start};
    }
  }
  if (found.empty()) {
    // No [TRACK n]: the table of contents' entries for points 1 to 99.
    for (const auto& [name, keys] : sections) {
      if (!name.startsWith("ENTRY ")) continue;
      // All three keys must be there even in entries that are then skipped for their point.
      const auto point = IniNumber(keys, "POINT");
      const auto control = IniNumber(keys, "CONTROL");
      const auto start = IniNumber(keys, "PLBA");
      if (!point || !control || !start) return DescriptorError("CloneCD");
      if (*point < 1 || *point > kMaxTracks) continue;
      // Bit 0x04 of the control field marks a data track. It does not tell mode 1 from mode 2, so
      // mode 1 is entered.
      found[int(*point)] = {(*control & 0x04) ? TrackMode::Mode1 : TrackMode::Audio, *start};
    }
  }
  if (found.empty()) return DescriptorError("CloneCD");
  ImageLayout layout;
  // One below the first sector allowed, so that a track may start at 0.
  std::int64_t last = -1;
  for (const auto& [number, track] : found) {
    // Sectors of the .img begin at the disc's sector 0; tracks go upward.
    if (track.second < 0 || track.second <= last || track.second > (std::int64_t{1} << 32))
      return DescriptorError("CloneCD");
    last = track.second;
    // The start sector is turned into bytes: sector 45000 gives 45000 * 2352 = 105840000. The
    // limit of 2^32 sectors above keeps the product within 64 bits.
    layout.tracks.push_back(
        {number, track.first, imageName, std::uint64_t(track.second) * kRawSector, kRawSector, 0});
  }
  return layout;
}

namespace {

// Each byte goes through an unsigned type first, because a plain char of 0x80 or more may be
// negative and would spread its sign over the upper bits. The bytes 30 09 give 0x0930, or 2352.
std::uint16_t Le16(const char* p) { return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8); }
std::uint32_t Le32(const char* p) { return std::uint32_t{Le16(p)} | std::uint32_t{Le16(p + 2)} << 16; }
std::uint64_t Le64(const char* p) { return std::uint64_t{Le32(p)} | std::uint64_t{Le32(p + 4)} << 32; }
std::uint32_t Be32(const char* p) {
  return std::uint32_t(std::uint8_t(p[0])) << 24 | std::uint32_t(std::uint8_t(p[1])) << 16 |
         std::uint32_t(std::uint8_t(p[2])) << 8 | std::uint8_t(p[3]);
}
std::uint64_t Be64(const char* p) { return std::uint64_t{Be32(p)} << 32 | Be32(p + 4); }

bool Inside(const QByteArray& bytes, std::uint64_t offset, std::uint64_t length) {
  // Compares with the room left instead of adding, so a huge offset or length cannot wrap around.
  // In 100 bytes, offset 90 with length 20 fails because 20 is more than 10.
  return offset <= std::uint64_t(bytes.size()) && length <= std::uint64_t(bytes.size()) - offset;
}

}  // namespace

// Follows offsets from the header to the sessions, from each session to its track blocks, and from
// a block to its extra data and file name. All of them count from the start of the descriptor.
Result<ImageLayout> ParseMds(const QByteArray& mds, const std::string& ownStem) {
  const Error bad = DescriptorError("Alcohol (.mds)");
  if (!Inside(mds, 0, 0x58) || !mds.startsWith("MEDIA DESCRIPTOR")) return bad;
  const char* d = mds.constData();
  const unsigned sessions = Le16(d + 0x14);
  const std::uint32_t sessionsAt = Le32(d + 0x50);
  if (sessions < 1 || sessions > kMaxTracks || !Inside(mds, sessionsAt, std::uint64_t{sessions} * 0x18))
    return bad;
  ImageLayout layout;
  for (unsigned s = 0; s < sessions; ++s) {
    const char* session = d + sessionsAt + s * 0x18;
    const unsigned blocks = std::uint8_t(session[0x0A]);
    const std::uint32_t blocksAt = Le32(session + 0x14);
    if (!Inside(mds, blocksAt, std::uint64_t{blocks} * 0x50)) return bad;
    for (unsigned b = 0; b < blocks; ++b) {
      const char* block = d + blocksAt + b * 0x50;
      const unsigned point = std::uint8_t(block[0x04]);
      if (point < 1 || point > kMaxTracks) continue;  // lead-in entries (A0, A1, A2)
      // Counted over all sessions together, since one session's block count is bounded by its
      // single byte alone.
      if (layout.tracks.size() >= std::size_t(kMaxTracks)) return bad;
      LaidTrack track;
      track.number = int(point);
      // The low four bits choose the mode; the upper four are ignored.
      switch (std::uint8_t(block[0]) & 0x0F) {
        case 0x9:
          track.mode = TrackMode::Audio;
          break;
        case 0xA:
          track.mode = TrackMode::Mode1;
          break;
        case 0xB:
        case 0xC:
        case 0xD:
          track.mode = TrackMode::Mode2;
          break;
        default:
          return bad;
      }
      track.stride = Le16(block + 0x10);
      track.offset = Le64(block + 0x28);
      const std::uint32_t extraAt = Le32(block + 0x0C);
      // Zero means that the track has no extra block, and its sector count stays as it was
      // initialised.
      if (extraAt != 0) {
        if (!Inside(mds, extraAt, 8)) return bad;
        track.sectors = Le32(d + extraAt + 4);
      }
      // The file's name: "*.mdf" stands for the descriptor's own name.
      const std::uint32_t footerAt = Le32(block + 0x34);
      // Used when the block has no footer or the stored name turns out empty.
      std::string name = ownStem + ".mdf";
      if (footerAt != 0 && Le32(block + 0x30) > 0) {
        if (!Inside(mds, footerAt, 16)) return bad;
        const std::uint32_t nameAt = Le32(d + footerAt);
        // Nonzero means two bytes per character, zero one byte.
        const bool wide = Le32(d + footerAt + 4) != 0;
        if (!Inside(mds, nameAt, 1)) return bad;
        std::string stored;
        if (wide) {
          std::u16string text;
          // Both bytes of a character must lie in the buffer. The name ends at a zero, at the end
          // of the descriptor or after 1024 characters.
          for (std::uint64_t i = nameAt; i + 1 < std::uint64_t(mds.size()) && text.size() < 1024; i += 2) {
            const char16_t c = char16_t(Le16(d + i));
            if (c == 0) break;
            text.push_back(c);
          }
          stored = QString::fromStdU16String(text).toStdString();
        } else {
          for (std::uint64_t i = nameAt; i < std::uint64_t(mds.size()) && d[i] != 0 && stored.size() < 1024;
               ++i)
            stored.push_back(d[i]);
        }
        // With "game" as the descriptor's stem, "*.mdf" becomes "game.mdf".
        if (!stored.empty() && stored.front() == '*') stored = ownStem + stored.substr(1);
        if (!stored.empty()) name = stored;
      }
      track.file = name;
      layout.tracks.push_back(track);
    }
  }
  if (layout.tracks.empty()) return bad;
  return layout;
}

// Reads the chunk list from the last bytes of the image. Offsets in it count from the start of the
// file, so the tail's own position is taken off before they index the buffer.
Result<ImageLayout> ParseNrg(const QByteArray& tail, std::uint64_t fileSize) {
  const Error bad = DescriptorError("Nero (.nrg)");
  if (tail.size() < 12 || fileSize < std::uint64_t(tail.size())) return bad;
  const std::uint64_t tailStart = fileSize - std::uint64_t(tail.size());
  const char* end = tail.constData() + tail.size();
  // NER5: a 64-bit offset of the first chunk; NERO (version 1): a 32-bit one.
  std::uint64_t chunksAt = 0;
  bool wide = false;
  // The longer trailer begins 12 bytes before the end, the older one 8, hence the least size asked
  // for above.
  if (std::equal(end - 12, end - 8, "NER5")) {
    chunksAt = Be64(end - 8);
    wide = true;
  } else if (std::equal(end - 8, end - 4, "NERO")) {
    chunksAt = Be32(end - 4);
  } else {
    return bad;
  }
  // The chunks must begin inside the tail at hand. For a file of 700000000 bytes with a tail of
  // 65536, the tail starts at 699934464, and chunks at 699999000 are found at 64536 in it.
  if (chunksAt < tailStart || chunksAt >= fileSize) return bad;
  std::uint64_t at = chunksAt - tailStart;
  ImageLayout layout;
  for (int chunks = 0; chunks < 1000; ++chunks) {
    if (!Inside(tail, at, 8)) return bad;
    const QByteArray id = tail.mid(qsizetype(at), 4);
    // The length leaves out the eight bytes of id and length, which are stepped over next.
    const std::uint32_t length = Be32(tail.constData() + at + 4);
    at += 8;
    if (id == "END!") break;
    if (!Inside(tail, at, length)) return bad;
    const char* data = tail.constData() + at;
    if (id == "DAOX" || id == "DAOI") {
      // A 22-byte header, then one block a track: ISRC, sector size, mode, and
      // the offsets of its pregap, its INDEX 01 and its end.
      const std::uint32_t block = id == "DAOX" ? 42 : 30;
      // The blocks must fill the rest of the chunk exactly, and a second table of tracks is
      // refused: for DAOX, two tracks need 22 + 2 * 42 = 106 bytes.
      if (length < 22 || (length - 22) % block != 0 || !layout.tracks.empty()) return bad;
      const unsigned first = std::uint8_t(data[20]);
      const std::uint32_t count = (length - 22) / block;
      if (count == 0 || count > std::uint32_t(kMaxTracks)) return bad;
      for (std::uint32_t i = 0; i < count; ++i) {
        const char* b = data + 22 + i * block;
        LaidTrack track;
        // The header has the first track's number; the others follow on from it.
        track.number = int(first + i);
        track.stride = std::uint32_t(std::uint8_t(b[12])) << 8 | std::uint8_t(b[13]);
        const unsigned mode = std::uint8_t(b[14]);
        track.mode = mode == 7                  ? TrackMode::Audio
                     : (mode == 0 || mode == 5) ? TrackMode::Mode1
                                                : TrackMode::Mode2;
        // Takes INDEX 01 and passes over the pregap's offset just before it. The fields are eight
        // bytes wide in DAOX and four in DAOI.
        const std::uint64_t start = id == "DAOX" ? Be64(b + 26) : Be32(b + 22);
        const std::uint64_t stop = id == "DAOX" ? Be64(b + 34) : Be32(b + 26);
        // The order matters: the difference must not wrap, and the sector size must not be zero
        // when it divides. A track from 352800 to 1058400 with 2352-byte sectors has 705600 / 2352
        // = 300 sectors.
        if (stop < start || track.stride == 0 || (stop - start) % track.stride != 0) return bad;
        track.offset = start;
        track.sectors = (stop - start) / track.stride;
        layout.tracks.push_back(track);
      }
    } else if ((id == "ETN2" || id == "ETNF") && layout.tracks.empty()) {
      // Track at once: offset, length, mode, first sector (and one more word).
      const std::uint32_t block = id == "ETN2" ? 32 : 20;
      if (length % block != 0 || length / block == 0 || length / block > std::uint32_t(kMaxTracks))
        return bad;
      for (std::uint32_t i = 0; i < length / block; ++i) {
        const char* b = data + i * block;
        const std::uint64_t offset = id == "ETN2" ? Be64(b) : Be32(b);
        const std::uint64_t bytes = id == "ETN2" ? Be64(b + 8) : Be32(b + 4);
        const std::uint32_t mode = Be32(b + (id == "ETN2" ? 16 : 8));
        LaidTrack track;
        // These blocks are numbered here by their position, from 1.
        track.number = int(i + 1);
        track.mode = mode == 7 ? TrackMode::Audio : mode == 0 ? TrackMode::Mode1 : TrackMode::Mode2;
        // The sector size is derived from the mode here, as no field for it is read: 2048 for mode
        // 0, 2336 for mode 3, otherwise 2352.
        track.stride = mode == 0 ? 2048 : mode == 3 ? 2336 : 2352;
        if (bytes % track.stride != 0) return bad;
        track.offset = offset;
        track.sectors = bytes / track.stride;
        layout.tracks.push_back(track);
      }
    }
    // Chunks of other kinds are stepped over by their length in the same way.
    at += length;
  }
  (void)wide;
  if (layout.tracks.empty()) return bad;
  // The track data ends where the chunks begin.
  for (const LaidTrack& t : layout.tracks)
    if (t.offset > chunksAt || t.sectors * t.stride > chunksAt - t.offset) return bad;
  return layout;
}

}  // namespace korimax
