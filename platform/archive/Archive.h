// Built-in extraction of LZH and ZIP archives (libarchive), for archives that
// come from outside: names are decoded from Shift-JIS unless the archive
// flags them UTF-8, backslashes separate folders, and nothing is written
// outside the destination folder.
#pragma once

#include "platform/archive/ArchiveResult.h"

#include <filesystem>

namespace korimax {

// Reads every entry's data (so each entry's CRC is checked) without writing
// anything, and reports what extraction would refuse or fail on. Names are
// decoded exactly as ExtractArchive decodes them. Safe from any thread.
ArchiveTestResult TestArchive(const std::filesystem::path& archive);

// The byte cap of an unpack the menu starts (ExtractOptions::maxTotalBytes):
// what the archive's files declare, with a sixteenth and 1 MiB to spare for
// what a declaration leaves out, and never more than the disc's bound: four
// times the disc (at least 64 MiB; discBytes 0 when not known) and at most
// kUnpackCeiling. An archive that does not declare (declaredTotal -1) gets
// the bound. No archive of a CD unpacks to more; a bomb stops there.
inline constexpr std::int64_t kUnpackCeiling = std::int64_t{2} << 30;
std::int64_t UnpackByteCap(std::int64_t declaredTotal, std::int64_t discBytes);
// The same for an archive: its declared bytes, and 64 KiB for each entry
// (the extraction counts a block of the disk for every file).
std::int64_t UnpackByteCap(const std::filesystem::path& archive, std::int64_t discBytes);

// The sum of the sizes the archive's regular files declare; -1 when one
// does not say or the headers cannot all be read.
std::int64_t DeclaredTotal(const std::filesystem::path& archive);

// Extracts every file of the archive below the destination folder, keeping
// the archive's folders; the destination is made when missing. Files of the
// same name are replaced, each only once its new copy is whole (written
// under a temporary name beside it, then renamed); a file that fails is
// removed, whether new or the temporary copy.
//
// LZH archives of methods libarchive lacks are read by liblhasa. Names from
// the root ("/x", "\\x") are unpacked below the destination.
//
// Skipped and reported, while the rest is unpacked: names that start with a
// drive letter or hold a ".." component; entries of a method neither
// library decodes; symbolic and hard links and special files; entries whose
// data fails its check; names that cannot be made (too long, a folder of
// that name, folders passing through a link or a non-folder in the
// destination). A truncated archive, or a write that fails for the whole
// destination (full disk, read-only file system), stops the extraction;
// files that were there before stay as they were. An entry whose header
// disagrees with the archive's index is unpacked when its data passes its
// check, and so is every entry of an archive whose index promises more than
// it holds; the result is then not ok and its message says why.
//
// Output is bounded: before a write would take the destination's free space
// below the reserve, or the bytes written past the cap, the extraction stops
// (limitReached) and removes the file it was writing.
//
// Safe to call from any thread: names are decoded under a UTF-8 character
// type of the calling thread, whatever the process's locale.
ExtractResult ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                             const ExtractOptions& options);
ExtractResult ExtractArchive(const std::filesystem::path& archive, const std::filesystem::path& destination);

}  // namespace korimax
