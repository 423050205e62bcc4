// libarchive, loaded when the first archive is opened. Only an install or a
// disc check reads archives; linking it would make every start load it and
// the libraries it needs.
// Measured by bench_startup_process (docs/PERFORMANCE.md).
#pragma once

#include "platform/LoadedLibrary.h"

#include <archive.h>
#include <archive_entry.h>

#include <optional>
#include <string>

namespace korimax {

// The functions used here, with libarchive's own types.
struct LibArchive {
// clang-format off
#define KORIMAX_LIBARCHIVE_FUNCTIONS(X) \
  X(archive_read_new) \
  X(archive_read_free) \
  X(archive_read_support_format_lha) \
  X(archive_read_support_format_zip) \
  X(archive_read_set_format_option) \
  X(archive_read_open_filename) \
  X(archive_read_set_callback_data) \
  X(archive_read_set_read_callback) \
  X(archive_read_set_seek_callback) \
  X(archive_read_set_skip_callback) \
  X(archive_read_set_close_callback) \
  X(archive_read_open1) \
  X(archive_set_error) \
  X(archive_read_open_memory) \
  X(archive_read_next_header) \
  X(archive_read_data_block) \
  X(archive_read_data_skip) \
  X(archive_error_string) \
  X(archive_format) \
  X(archive_entry_pathname) \
  X(archive_entry_pathname_utf8) \
  X(archive_entry_is_encrypted) \
  X(archive_entry_filetype) \
  X(archive_entry_hardlink) \
  X(archive_entry_size_is_set) \
  X(archive_entry_size) \
  X(archive_entry_mtime_is_set) \
  X(archive_entry_mtime) \
  X(archive_entry_mtime_nsec)
  // clang-format on
  KORIMAX_LIBARCHIVE_FUNCTIONS(KORIMAX_LIBRARY_MEMBER)
};

// libarchive's ABI number has been 13 since its 3.0.
inline constexpr char kLibArchiveName[] = "libarchive.so.13";

// The library of that name, as OpenLibrary (LoadedLibrary.h) gives it.
std::optional<LibArchive> OpenLibArchive(const char* name, std::string* error);

// libarchive, loaded on the first call; nullptr when it cannot be loaded
// (said once on stderr). Safe from any thread.
const LibArchive* LoadLibArchive();

// The loaded library: only after LoadLibArchive() has given it.
const LibArchive& Lib();

}  // namespace korimax
