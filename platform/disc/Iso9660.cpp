#include "platform/disc/Iso9660.h"

#include <QString>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace korimax {

namespace {

// Volume descriptors looked at past sector 16 before giving up.
constexpr int kMaxDescriptors = 64;
// Continuation areas followed for one directory record.
constexpr int kMaxContinuations = 16;
// Extents of one file (a file of several gigabytes takes one per 4 GiB, or
// per the smaller size its writer chose).
constexpr std::size_t kMaxExtents = 4096;

std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// A plain or Joliet name's version (";1") and the dot of a name without an
// extension ("README.;1") are not part of the name.
std::string WithoutVersion(std::string name) {
  const auto semicolon = name.rfind(';');
  if (semicolon != std::string::npos) {
    name.erase(semicolon);
    if (!name.empty() && name.back() == '.') name.pop_back();
  }
  return name;
}

std::string FromUcs2(const unsigned char* p, std::size_t bytes) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes; i += 2) text.push_back(char16_t(p[i] << 8 | p[i + 1]));
  return QString::fromStdU16String(text).toStdString();
}

// What the Rock Ridge entries of one directory record say.
struct RockRidge {
  bool any = false;
  std::string name;
  bool hasName = false;
  bool relocated = false;              // RE: the real place of this folder is elsewhere
  std::optional<std::uint32_t> child;  // CL: the folder that stands here
  std::optional<std::uint32_t> mode;   // PX
  std::string link;
  bool hasLink = false;
  bool compressed = false;  // ZF (zisofs) or SF (sparse)
};

class RecordReader {
 public:
  RecordReader(const SectorSource& source, bool rock) : source_(source), rock_(rock) {}

  // The Rock Ridge entries of a System Use area, continuation areas included.
  RockRidge Read(const unsigned char* area, std::size_t bytes) const {
    RockRidge rr;
    if (!rock_) return rr;
    std::vector<unsigned char> sector;
    bool linkContinued = false;
    for (int hop = 0; hop <= kMaxContinuations; ++hop) {
      std::optional<IsoExtent> next;  // CE: sector and offset; bytes is the length
      std::uint32_t nextOffset = 0;
      std::size_t at = 0;
      while (at + 4 <= bytes) {
        const unsigned char* p = area + at;
        const std::size_t length = p[2];
        if (length < 4 || at + length > bytes) break;
        const std::string tag(reinterpret_cast<const char*>(p), 2);
        at += length;
        if (tag == "ST") break;
        if (tag == "CE" && length >= 28) {
          next = IsoExtent{Le32(p + 4), Le32(p + 20)};
          nextOffset = Le32(p + 12);
        } else if (tag == "NM" && length >= 5) {
          rr.any = true;
          if (p[4] & 0x06) continue;  // "." or ".."
          rr.name.append(reinterpret_cast<const char*>(p + 5), length - 5);
          rr.hasName = true;
        } else if (tag == "SL" && length >= 5) {
          rr.any = rr.hasLink = true;
          ReadLink(p + 5, length - 5, &rr.link, &linkContinued);
        } else if (tag == "CL" && length >= 12) {
          rr.any = true;
          rr.child = Le32(p + 4);
        } else if (tag == "RE") {
          rr.any = rr.relocated = true;
        } else if (tag == "PX" && length >= 12) {
          rr.any = true;
          rr.mode = Le32(p + 4);
        } else if (tag == "ZF" || tag == "SF") {
          rr.any = rr.compressed = true;
        } else if (tag == "PN" || tag == "TF" || tag == "RR") {
          rr.any = true;
        }
      }
      if (!next || next->bytes == 0 || nextOffset >= kSectorBytes || next->bytes > kSectorBytes - nextOffset)
        break;
      sector.resize(kSectorBytes);
      if (!source_.Read(next->sector, 1, reinterpret_cast<char*>(sector.data()))) break;
      area = sector.data() + nextOffset;  // the area before it is done with
      bytes = next->bytes;
    }
    return rr;
  }

 private:
  // SL components: "/" between them unless one continues into the next.
  static void ReadLink(const unsigned char* p, std::size_t bytes, std::string* link, bool* continued) {
    std::size_t at = 0;
    while (at + 2 <= bytes) {
      const unsigned flags = p[at];
      const std::size_t length = p[at + 1];
      if (at + 2 + length > bytes) break;
      std::string part;
      if (flags & 0x02)
        part = ".";
      else if (flags & 0x04)
        part = "..";
      else if (flags & 0x08)
        part = "/";
      else
        part.assign(reinterpret_cast<const char*>(p + at + 2), length);
      if (!link->empty() && !*continued && link->back() != '/') *link += '/';
      *link += part;
      *continued = flags & 0x01;
      at += 2 + length;
    }
  }

  const SectorSource& source_;
  bool rock_;
};

// The bytes of a directory; nullopt when it is too long or outside the track.
std::optional<std::vector<unsigned char>> ReadDirectory(const SectorSource& source, const IsoExtent& where) {
  if (where.bytes == 0 || where.bytes > kMaxDirectoryBytes) return std::nullopt;
  const std::uint32_t sectors = (where.bytes + kSectorBytes - 1) / kSectorBytes;
  std::vector<unsigned char> bytes(std::size_t{sectors} * kSectorBytes);
  if (!source.Read(where.sector, sectors, reinterpret_cast<char*>(bytes.data()))) return std::nullopt;
  return bytes;
}

IsoEntry RootOf(const unsigned char* record) {
  IsoEntry root;
  root.kind = IsoEntry::Kind::Folder;
  root.extents.push_back({Le32(record + 2) + record[1], Le32(record + 10)});
  return root;
}

}  // namespace

Result<IsoVolume> IsoVolume::Open(const SectorSource& source) {
  const Error notIso =
      Error::Message(QStringLiteral(QT_TRANSLATE_NOOP("korimax", "ISO 9660 のボリュームが見つかりません")));
  std::optional<IsoEntry> primary, joliet;
  unsigned char sector[kSectorBytes];
  for (int i = 0; i < kMaxDescriptors; ++i) {
    if (!source.Read(16 + std::uint64_t(i), 1, reinterpret_cast<char*>(sector))) break;
    if (std::memcmp(sector + 1, "CD001", 5) != 0 || sector[0] == 255) break;
    if (sector[0] == 1 && !primary) primary = RootOf(sector + 156);
    if (sector[0] == 2 && !joliet && sector[88] == '%' && sector[89] == '/' &&
        (sector[90] == '@' || sector[90] == 'C' || sector[90] == 'E'))
      joliet = RootOf(sector + 156);
  }
  if (!primary) return notIso;
  // Rock Ridge announces itself with SUSP's "SP" in the root's own record.
  const auto root = ReadDirectory(source, primary->extents.front());
  if (!root) return notIso;
  const unsigned char* dot = root->data();
  if (dot[0] >= 34 && dot[32] == 1) {
    const std::size_t su = 34;
    if (dot[0] >= su + 7 && dot[su] == 'S' && dot[su + 1] == 'P' && dot[su + 4] == 0xBE &&
        dot[su + 5] == 0xEF)
      return IsoVolume(source, *primary, Names::RockRidge, dot[su + 6]);
  }
  if (joliet && ReadDirectory(source, joliet->extents.front()))
    return IsoVolume(source, *joliet, Names::Joliet, 0);
  return IsoVolume(source, *primary, Names::Plain, 0);
}

std::optional<std::vector<IsoEntry>> IsoVolume::List(const IsoEntry& folder) const {
  auto entries = ListRaw(folder);
  if (!entries || names_ != Names::RockRidge || &folder != &root_) return entries;
  // The folder of relocated folders is left out when nothing but them is in it.
  std::erase_if(*entries, [this](const IsoEntry& e) {
    if (e.kind != IsoEntry::Kind::Folder ||
        QString::fromStdString(e.name).compare(u"rr_moved", Qt::CaseInsensitive) != 0)
      return false;
    const auto inside = ListRaw(e);
    return inside && inside->empty();
  });
  return entries;
}

std::optional<std::vector<IsoEntry>> IsoVolume::ListRaw(const IsoEntry& folder) const {
  if (folder.kind != IsoEntry::Kind::Folder || folder.extents.size() != 1) return std::nullopt;
  const auto bytes = ReadDirectory(*source_, folder.extents.front());
  if (!bytes) return std::nullopt;
  const RecordReader rockRidge(*source_, names_ == Names::RockRidge);
  std::vector<IsoEntry> entries;
  bool extending = false;  // the last entry's extents go on in the next record
  const std::size_t end = std::min<std::size_t>(bytes->size(), folder.extents.front().bytes);
  std::size_t at = 0;
  while (at < end) {
    const unsigned char* r = bytes->data() + at;
    const std::size_t sectorEnd = (at / kSectorBytes + 1) * kSectorBytes;
    const std::size_t length = r[0];
    // Records do not cross sectors: a zero length, or a record that would,
    // ends the sector.
    if (length < 34 || at + length > sectorEnd || 33u + r[32] > length) {
      at = sectorEnd;
      continue;
    }
    at += length;
    const std::size_t nameLength = r[32];
    const unsigned flags = r[25];
    if (nameLength == 1 && (r[33] == 0 || r[33] == 1)) continue;  // "." and ".."
    if (flags & 0x04) continue;                                   // an associated file
    const std::size_t su = 33 + nameLength + (nameLength % 2 == 0 ? 1 : 0) + suspSkip_;
    const RockRidge rr = su < length ? rockRidge.Read(r + su, length - su) : RockRidge();
    if (rr.relocated) continue;  // listed where its CL entry stands

    std::string name;
    const char* stored = reinterpret_cast<const char*>(r + 33);
    if (names_ == Names::RockRidge && rr.hasName)
      name = rr.name;
    else if (names_ == Names::Joliet)
      name = WithoutVersion(FromUcs2(r + 33, nameLength));
    else
      name = WithoutVersion(std::string(stored, nameLength));

    const IsoExtent extent{Le32(r + 2) + r[1], Le32(r + 10)};
    if (extending && !entries.empty() && entries.back().name == name &&
        entries.back().extents.size() < kMaxExtents) {
      entries.back().extents.push_back(extent);
      entries.back().size += extent.bytes;
      extending = flags & 0x80;
      continue;
    }
    extending = flags & 0x80;
    IsoEntry e;
    e.name = std::move(name);
    e.extents.push_back(extent);
    e.size = extent.bytes;
    e.compressed = rr.compressed;
    if (flags & 0x02) {
      e.kind = IsoEntry::Kind::Folder;
    } else if (rr.child) {
      // A relocated folder stands here: its directory's size is in its own "." record.
      unsigned char sector[kSectorBytes];
      if (!source_->Read(*rr.child, 1, reinterpret_cast<char*>(sector)) || sector[0] < 34) continue;
      e.kind = IsoEntry::Kind::Folder;
      e.extents = {{*rr.child, Le32(sector + 10)}};
    } else if (rr.hasLink || (rr.mode && S_ISLNK(*rr.mode))) {
      e.kind = IsoEntry::Kind::Link;
      e.link = rr.link;
    } else if (rr.mode && !S_ISREG(*rr.mode) && !S_ISDIR(*rr.mode)) {
      e.kind = IsoEntry::Kind::Special;
    }
    if (e.kind == IsoEntry::Kind::Folder) e.size = 0;
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace korimax
