/*
 * Binds libarchive's functions at run time: LoadLibArchive gives the table or null, and Lib turns
 * that null into an abort.
 */
#include "platform/archive/LibArchive.h"

#include "platform/LoadedLibrary.h"

#include <cstdlib>

namespace korimax {

std::optional<LibArchive> OpenLibArchive(const char* name, std::string* error) {
  return OpenLibrary<LibArchive>(name, error, [](LibraryLoader& loader, LibArchive& lib) {
    // The same list declares the struct's members, so a function added there is also looked up
    // here.
    KORIMAX_LIBARCHIVE_FUNCTIONS(KORIMAX_FIND_FUNCTION)
  });
}

const LibArchive* LoadLibArchive() { return LoadOnce<LibArchive, OpenLibArchive>(kLibArchiveName); }

const LibArchive& Lib() {
  const LibArchive* lib = LoadLibArchive();
  if (lib == nullptr) std::abort();  // callers hold a reader, which needed the library
  return *lib;
}

}  // namespace korimax
