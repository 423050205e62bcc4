/*
 * Resolves each libjpeg function in the header's list into one table of pointers, which the
 * program shares after the first load.
 */
#include "platform/picture/LibJpeg.h"

#include "platform/LoadedLibrary.h"

namespace korimax {

std::optional<LibJpeg> OpenLibJpeg(const char* name, std::string* error) {
  return OpenLibrary<LibJpeg>(name, error, [](LibraryLoader& loader, LibJpeg& lib) {
    KORIMAX_LIBJPEG_FUNCTIONS(KORIMAX_FIND_FUNCTION)
  });
}

const LibJpeg* LoadLibJpeg() { return LoadOnce<LibJpeg, OpenLibJpeg>(kLibJpegName.c_str()); }

}  // namespace korimax
