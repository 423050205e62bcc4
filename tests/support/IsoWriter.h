// A small ISO 9660 writer for tests that need images no mastering tool
// makes: plain names, and every directory record pointing where the test
// says (at an ancestor, at another folder's directory, past the image's end).
#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

namespace korimax::test {

class IsoWriter {
 public:
  static constexpr std::uint32_t kSector = 2048;

  struct Record {
    std::string name;  // as stored: "NAME" for a folder, "NAME.EXT" for a file (";1" is added)
    bool folder = false;
    std::uint32_t sector = 0;
    std::uint32_t bytes = 0;
  };

  // Sectors 0-15 are the system area, 16 the primary descriptor, 17 the
  // set terminator; the rest are handed out in order.
  IsoWriter() : image_(18 * kSector, '\0') {}

  std::uint32_t Allocate(std::uint32_t sectors) {
    const std::uint32_t first = static_cast<std::uint32_t>(image_.size() / kSector);
    image_.append(QByteArray(qsizetype(sectors) * kSector, '\0'));
    return first;
  }

  // The bytes a directory of these records takes (records do not cross sectors).
  static std::uint32_t DirectoryBytes(const std::vector<Record>& records) {
    std::uint32_t at = 2 * 34;
    for (const Record& r : records) {
      const std::uint32_t length = RecordLength(Stored(r));
      if (at / kSector != (at + length - 1) / kSector) at = (at / kSector + 1) * kSector;
      at += length;
    }
    return (at + kSector - 1) / kSector * kSector;
  }

  // A directory at its own sectors ("." and ".." first); returns its extent.
  Record Directory(const std::vector<Record>& records, std::uint32_t parentSector = 0,
                   std::uint32_t parentBytes = 0) {
    const std::uint32_t bytes = DirectoryBytes(records);
    const std::uint32_t sector = Allocate(bytes / kSector);
    WriteDirectory(sector, bytes, records, parentSector, parentBytes);
    return {{}, true, sector, bytes};
  }

  // A directory written at a place allocated before (so that its records
  // can point at it, or at an ancestor).
  void WriteDirectory(std::uint32_t sector, std::uint32_t bytes, const std::vector<Record>& records,
                      std::uint32_t parentSector = 0, std::uint32_t parentBytes = 0) {
    std::uint32_t at = 0;
    const auto put = [&](const Record& r, const std::string& stored) {
      const std::uint32_t length = RecordLength(stored);
      if (at / kSector != (at + length - 1) / kSector) at = (at / kSector + 1) * kSector;
      WriteRecord(std::size_t{sector} * kSector + at, r, stored);
      at += length;
    };
    put({{}, true, sector, bytes}, std::string(1, '\0'));
    put({{}, true, parentSector ? parentSector : sector, parentBytes ? parentBytes : bytes},
        std::string(1, '\1'));
    for (const Record& r : records) put(r, Stored(r));
  }

  // A file's data in sectors of its own; returns its record.
  Record File(const std::string& name, const QByteArray& data) {
    const std::uint32_t sector = Allocate((std::uint32_t(data.size()) + kSector - 1) / kSector);
    image_.replace(qsizetype(sector) * kSector, data.size(), data);
    return {name, false, sector, std::uint32_t(data.size())};
  }

  // The image with this root directory.
  QByteArray Image(const Record& root) {
    QByteArray pvd(kSector, '\0');
    pvd[0] = 1;
    pvd.replace(1, 5, "CD001");
    pvd[6] = 1;
    Both32(pvd.data() + 80, std::uint32_t(image_.size() / kSector));
    Both16(pvd.data() + 120, 1);
    Both16(pvd.data() + 124, 1);
    Both16(pvd.data() + 128, kSector);
    image_.replace(16 * kSector, kSector, pvd);
    WriteRecord(16 * kSector + 156, root, std::string(1, '\0'));
    QByteArray end(kSector, '\0');
    end[0] = char(255);
    end.replace(1, 5, "CD001");
    end[6] = 1;
    image_.replace(17 * kSector, kSector, end);
    return image_;
  }

 private:
  static std::string Stored(const Record& r) { return r.folder ? r.name : r.name + ";1"; }
  static std::uint32_t RecordLength(const std::string& stored) {
    const std::uint32_t length = 33 + std::uint32_t(stored.size());
    return length + (length % 2);
  }
  static void Both16(char* p, std::uint16_t v) {
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
    p[2] = char(v >> 8);
    p[3] = char(v & 0xFF);
  }
  static void Both32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      p[i] = char(v >> (8 * i));
      p[7 - i] = char(v >> (8 * i));
    }
  }
  void WriteRecord(std::size_t at, const Record& r, const std::string& stored) {
    char* p = image_.data() + at;
    p[0] = char(RecordLength(stored));
    Both32(p + 2, r.sector);
    Both32(p + 10, r.bytes);
    p[25] = r.folder ? 2 : 0;
    Both16(p + 28, 1);
    p[32] = char(stored.size());
    std::copy(stored.begin(), stored.end(), p + 33);
  }

  QByteArray image_;
};

}  // namespace korimax::test
