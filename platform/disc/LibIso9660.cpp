/*
 * Loads libiso9660 at run time, finding each function through the same macro list that declares
 * the members, so the two cannot drift apart.
 */
#include "platform/disc/LibIso9660.h"

#include "platform/LoadedLibrary.h"

namespace korimax {

std::optional<LibIso9660> OpenLibIso9660(const char* name, std::string* error) {
  return OpenLibrary<LibIso9660>(name, error, [](LibraryLoader& loader, LibIso9660& lib) {
    KORIMAX_LIBISO9660_FUNCTIONS(KORIMAX_FIND_FUNCTION)
  });
}

const LibIso9660* LoadLibIso9660() { return LoadOnce<LibIso9660, OpenLibIso9660>(kLibIso9660Name); }

}  // namespace korimax
