#include "platform/program/ProgramKind.h"

#include "platform/RegularFile.h"

#include <QtEndian>

#include <limits>

namespace korimax {

namespace {

quint8 Byte(const QByteArray& bytes, qsizetype at) { return static_cast<quint8>(bytes.at(at)); }

quint16 Word(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 Dword(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<quint32>(bytes.constData() + at);
}

bool HasSuffix(const QString& name, const char* suffix) {
  return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// The new-style header an MZ header points to (e_lfanew), read from the head.
ProgramKind KindOfNewHeader(const QByteArray& head) {
  if (head.size() < 0x40) return ProgramKind::Dos;
  const quint32 at = Dword(head, 0x3C);
  if (at < 0x40 || at > static_cast<quint32>(head.size()) - 2) return ProgramKind::Dos;
  const char* p = head.constData() + at;
  if ((p[0] == 'L' && (p[1] == 'E' || p[1] == 'X'))) return ProgramKind::Dos;  // DOS extender
  if (p[0] == 'N' && p[1] == 'E') return ProgramKind::Windows16;
  if (p[0] != 'P' || p[1] != 'E') return ProgramKind::Dos;
  // PE: signature (4), file header (20), then the optional header's magic.
  if (at > static_cast<quint32>(head.size()) - 26 || p[2] != 0 || p[3] != 0) return ProgramKind::Dos;
  const quint16 machine = Word(head, at + 4);
  const quint16 magic = Word(head, at + 24);
  if (machine == 0x014C && magic == 0x10B) return ProgramKind::Windows32;
  if (machine == 0x8664 && magic == 0x20B) return ProgramKind::Windows64;
  return ProgramKind::WindowsOther;
}

// An LZH header at `at`: "-lh?-" or "-lz?-" as its method, a level of 0, 1
// or 2, and for levels 0 and 1 the header's checksum. A stub that happens
// to hold the method text is not taken for an archive.
bool LzhHeaderAt(const QByteArray& head, qsizetype at) {
  if (at + 22 > head.size()) return false;
  const char* m = head.constData() + at + 2;
  if (m[0] != '-' || m[1] != 'l' || (m[2] != 'h' && m[2] != 'z') || m[4] != '-') return false;
  const quint8 level = Byte(head, at + 20);
  if (level == 2) return Word(head, at) >= 26;
  if (level > 1) return false;
  const qsizetype size = Byte(head, at);
  if (size < 20 || at + 2 + size > head.size()) return false;
  quint8 sum = 0;
  for (qsizetype i = at + 2; i < at + 2 + size; ++i) sum = static_cast<quint8>(sum + Byte(head, i));
  return sum == Byte(head, at + 1);
}

std::int64_t FindLzh(const QByteArray& head) {
  for (qsizetype at = head.indexOf("-l"); at >= 0; at = head.indexOf("-l", at + 1))
    if (at >= 2 && LzhHeaderAt(head, at - 2)) return at - 2;
  return -1;
}

// A ZIP's end record in the tail: its signature where the comment it
// announces ends the file. Where the first local header starts, when the
// head shows it; else -1.
bool HasZipEnd(const QByteArray& tail) {
  for (qsizetype at = tail.lastIndexOf("PK\x05\x06"); at >= 0;
       at = at == 0 ? -1 : tail.lastIndexOf("PK\x05\x06", at - 1)) {
    if (at + 22 <= tail.size() && at + 22 + Word(tail, at + 20) == tail.size()) return true;
  }
  return false;
}

}  // namespace

ProgramInfo ClassifyProgram(const QByteArray& head, const QByteArray& tail, std::int64_t size,
                            const QString& fileName) {
  ProgramInfo info;
  const bool mz =
      head.size() >= 0x1C && ((head[0] == 'M' && head[1] == 'Z') || (head[0] == 'Z' && head[1] == 'M'));
  if (mz)
    info.kind = KindOfNewHeader(head);
  else if (HasSuffix(fileName, ".com") && size > 0 && size <= 0xFF00)
    info.kind = ProgramKind::Dos;  // a .COM image has no header; DOS loads up to 65280 bytes
  else if (HasSuffix(fileName, ".bat"))
    info.kind = ProgramKind::Batch;
  if (info.kind == ProgramKind::NotProgram || info.kind == ProgramKind::Batch) return info;

  if (const std::int64_t lzh = FindLzh(head); lzh > 0) {
    info.archive = CarriedArchive::Lzh;
    info.archiveOffset = lzh;
  } else if (HasZipEnd(tail)) {
    info.archive = CarriedArchive::Zip;
    const qsizetype local = head.indexOf("PK\x03\x04", 2);
    info.archiveOffset = local;
  }
  return info;
}

ProgramInfo ReadProgramInfo(const std::filesystem::path& file) {
  const auto open = RegularFile::Open(file, std::numeric_limits<std::int64_t>::max());
  if (!open) return ProgramInfo{};
  const std::int64_t size = open->Size();
  QByteArray head(static_cast<qsizetype>(std::min(size, kProgramHeadBytes)), '\0');
  const qsizetype read = open->ReadAt(0, head.data(), head.size());
  if (read < 0) return ProgramInfo{};
  head.truncate(read);
  QByteArray tail = head;
  if (size > head.size()) {
    const std::int64_t from = std::max<std::int64_t>(0, size - kProgramTailBytes);
    tail = QByteArray(static_cast<qsizetype>(size - from), '\0');
    const qsizetype got = open->ReadAt(from, tail.data(), tail.size());
    tail.truncate(std::max<qsizetype>(0, got));
  }
  return ClassifyProgram(head, tail, size, QString::fromStdString(file.filename().string()));
}

QString ProgramKindName(ProgramKind kind) {
  switch (kind) {
    case ProgramKind::NotProgram:
      return QStringLiteral("not a program");
    case ProgramKind::Dos:
      return QStringLiteral("DOS");
    case ProgramKind::Windows16:
      return QStringLiteral("Windows 16-bit");
    case ProgramKind::Windows32:
      return QStringLiteral("Windows 32-bit");
    case ProgramKind::Windows64:
      return QStringLiteral("Windows 64-bit");
    case ProgramKind::WindowsOther:
      return QStringLiteral("Windows, another processor");
    case ProgramKind::Batch:
      return QStringLiteral("batch file");
  }
  return QString();
}

}  // namespace korimax
