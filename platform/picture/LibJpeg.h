// libjpeg-turbo, loaded when the first JPEG picture is decoded: the main
// menu shows none, so the start does not load it.
// Measured by bench_startup_process (docs/PERFORMANCE.md).
#pragma once

#include "platform/LoadedLibrary.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include <jpeglib.h>

namespace korimax {

// The functions used here, with libjpeg's own types.
struct LibJpeg {
// clang-format off
#define KORIMAX_LIBJPEG_FUNCTIONS(X) \
  X(jpeg_std_error) \
  X(jpeg_CreateDecompress) \
  X(jpeg_destroy_decompress) \
  X(jpeg_mem_src) \
  X(jpeg_read_header) \
  X(jpeg_start_decompress) \
  X(jpeg_read_scanlines) \
  X(jpeg_finish_decompress)
  // clang-format on
  KORIMAX_LIBJPEG_FUNCTIONS(KORIMAX_LIBRARY_MEMBER)
};

// The library of the ABI these headers describe (62: libjpeg.so.62).
inline const std::string kLibJpegName = "libjpeg.so." + std::to_string(JPEG_LIB_VERSION);

// The library of that name, as OpenLibrary (LoadedLibrary.h) gives it.
std::optional<LibJpeg> OpenLibJpeg(const char* name, std::string* error);

// libjpeg, loaded on the first call; nullptr when it cannot be loaded (said
// once on stderr): JPEG pictures then go to the toolkit's reader.
const LibJpeg* LoadLibJpeg();

}  // namespace korimax
