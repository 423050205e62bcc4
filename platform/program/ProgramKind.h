// What a program file is, read from its bytes before anything starts it: a
// DOS program, a 16-bit or 32/64-bit Windows program, or no program at all,
// and whether it carries an LZH or ZIP archive after its stub (a
// self-extracting archive). ClassifyProgram decides from bytes;
// ReadProgramInfo reads them from a file.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <filesystem>

namespace korimax {

enum class ProgramKind {
  NotProgram,    // no MZ header (and no .COM image)
  Dos,           // MZ alone (or LE/LX: a DOS extender's program), or a .COM image
  Windows16,     // NE: Windows 3.x
  Windows32,     // PE32 for x86
  Windows64,     // PE32+ for x86-64
  WindowsOther,  // PE for another processor
  Batch,         // a .BAT file: Wine's command interpreter runs it
};

enum class CarriedArchive { None, Lzh, Zip };

struct ProgramInfo {
  ProgramKind kind = ProgramKind::NotProgram;
  CarriedArchive archive = CarriedArchive::None;
  std::int64_t archiveOffset = -1;  // where the archive's first header starts; -1 when not known
};

// How much of a file the classification reads: its head (the headers, and
// the window in which the extraction's LZH reader finds an archive after a
// stub: libarchive looks through its first read block, 64 KiB) and its tail
// (where a ZIP's end record is, behind a comment of at most 64 KiB).
// tst_SelfExtracting holds the two to the same window.
inline constexpr std::int64_t kProgramHeadBytes = 64 * 1024;
inline constexpr std::int64_t kProgramTailBytes = 64 * 1024 + 22;

// `head` holds the first bytes of the file (up to kProgramHeadBytes), `tail`
// its last bytes (up to kProgramTailBytes; the same bytes as head for a short
// file), `size` the file's length; `fileName` gives the extension (.COM, .BAT).
ProgramInfo ClassifyProgram(const QByteArray& head, const QByteArray& tail, std::int64_t size,
                            const QString& fileName);

// The head and tail of a host file, classified; NotProgram when it is no
// regular file or cannot be read. Never blocks on a FIFO or a device.
ProgramInfo ReadProgramInfo(const std::filesystem::path& file);

// The kind as the checker writes it ("DOS", "Windows 16-bit", ...).
QString ProgramKindName(ProgramKind kind);

}  // namespace korimax
