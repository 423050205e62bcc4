// liblhasa, loaded when an LZH archive uses a method libarchive does not
// decode (-lh1- to -lh4-, -lz5-, -lzs-, PMarc's -pm0- to -pm2-). Most
// archives never need it, so it is neither linked nor required.
#pragma once

#include "platform/LoadedLibrary.h"

#include <lha_decoder.h>
#include <lha_file_header.h>
#include <lha_input_stream.h>
#include <lha_reader.h>

#include <optional>
#include <string>

namespace korimax {

struct LibLhasa {
// clang-format off
#define KORIMAX_LIBLHASA_FUNCTIONS(X) \
  X(lha_input_stream_new) \
  X(lha_input_stream_free) \
  X(lha_reader_new) \
  X(lha_reader_free) \
  X(lha_reader_set_dir_policy) \
  X(lha_reader_next_file) \
  X(lha_reader_read) \
  X(lha_decoder_for_name)
  // clang-format on
  KORIMAX_LIBLHASA_FUNCTIONS(KORIMAX_LIBRARY_MEMBER)
};

// The ABI number of every liblhasa release so far.
inline constexpr char kLibLhasaName[] = "liblhasa.so.0";

std::optional<LibLhasa> OpenLibLhasa(const char* name, std::string* error);

// liblhasa, loaded on the first call; nullptr when it cannot be loaded
// (said once on stderr). Safe from any thread.
const LibLhasa* LoadLibLhasa();

}  // namespace korimax
