#include "platform/LibJpeg.h"

#include "platform/LoadedLibrary.h"

namespace korimax {

std::optional<LibJpeg> OpenLibJpeg(const char* name, std::string* error) {
  LibraryLoader loader(name, error);
  LibJpeg lib;
#define KORIMAX_LIBJPEG_FIND(function) loader.Find(lib.function, #function);
  KORIMAX_LIBJPEG_FUNCTIONS(KORIMAX_LIBJPEG_FIND)
#undef KORIMAX_LIBJPEG_FIND
  if (!loader.Complete()) return std::nullopt;
  return lib;
}

const LibJpeg* LoadLibJpeg() { return LoadOnce<LibJpeg, OpenLibJpeg>(kLibJpegName.c_str()); }

}  // namespace korimax
