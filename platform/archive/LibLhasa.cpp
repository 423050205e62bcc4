/*
 * Binds liblhasa's functions at run time; one macro list yields both the struct's members and the
 * lookups made here.
 */
#include "platform/archive/LibLhasa.h"

namespace korimax {

std::optional<LibLhasa> OpenLibLhasa(const char* name, std::string* error) {
  return OpenLibrary<LibLhasa>(name, error, [](LibraryLoader& loader, LibLhasa& lib) {
    KORIMAX_LIBLHASA_FUNCTIONS(KORIMAX_FIND_FUNCTION)
  });
}

const LibLhasa* LoadLibLhasa() { return LoadOnce<LibLhasa, OpenLibLhasa>(kLibLhasaName); }

}  // namespace korimax
