// libcdio's ISO 9660 library, loaded when the first disc image is opened:
// a start on a disc folder does not load it.
// Measured by bench_startup_process (docs/PERFORMANCE.md).
#pragma once

#include "platform/LoadedLibrary.h"

#include <optional>
#include <string>

#include <cdio/cdio.h>
#include <cdio/iso9660.h>
#include <cdio/logging.h>

namespace korimax {

// The functions used here, with the libraries' own types; libcdio's come in
// with libiso9660, which needs it.
struct LibIso9660 {
// clang-format off
#define KORIMAX_LIBISO9660_FUNCTIONS(X) \
  X(cdio_log_set_handler) \
  X(cdio_open) \
  X(cdio_destroy) \
  X(cdio_get_joliet_level) \
  X(cdio_read_data_sectors) \
  X(iso9660_open_ext) \
  X(iso9660_open_fuzzy_ext) \
  X(iso9660_close) \
  X(iso9660_fs_read_superblock) \
  X(iso9660_ifs_get_joliet_level) \
  X(iso9660_iso_seek_read) \
  X(iso9660_ifs_stat) \
  X(iso9660_fs_stat) \
  X(iso9660_stat_free) \
  X(iso9660_ifs_readdir) \
  X(iso9660_fs_readdir) \
  X(iso9660_filelist_free) \
  X(_cdio_list_begin) \
  X(_cdio_list_node_next) \
  X(_cdio_list_node_data)
  // clang-format on
  KORIMAX_LIBISO9660_FUNCTIONS(KORIMAX_LIBRARY_MEMBER)
};

// The ABI of libcdio 2.x's ISO 9660 library.
inline constexpr char kLibIso9660Name[] = "libiso9660.so.11";

// The library of that name, as OpenLibrary (LoadedLibrary.h) gives it.
std::optional<LibIso9660> OpenLibIso9660(const char* name, std::string* error);

// libiso9660, loaded on the first call; nullptr when it cannot be loaded
// (said once on stderr): no image can then be opened.
const LibIso9660* LoadLibIso9660();

}  // namespace korimax
