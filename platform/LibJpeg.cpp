/*
 * Fills one table of libjpeg function pointers on first use; it is given out only when every
 * listed function was found.
 */
#include "platform/LibJpeg.h"

#include "platform/LoadedLibrary.h"

namespace korimax {

std::optional<LibJpeg> OpenLibJpeg(const char* name, std::string* error) {
  LibraryLoader loader(name, error);
  LibJpeg lib;
  KORIMAX_LIBJPEG_FUNCTIONS(KORIMAX_FIND_FUNCTION)
  return loader.Complete() ? std::optional(lib) : std::nullopt;
}

const LibJpeg* LoadLibJpeg() { return LoadOnce<LibJpeg, OpenLibJpeg>(kLibJpegName.c_str()); }

}  // namespace korimax
