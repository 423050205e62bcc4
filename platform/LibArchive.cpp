/*
 * Fills one table of libarchive function pointers on first use and hands that same table to later
 * callers.
 */
#include "platform/LibArchive.h"

#include "platform/LoadedLibrary.h"

#include <cstdlib>

namespace korimax {

std::optional<LibArchive> OpenLibArchive(const char* name, std::string* error) {
  LibraryLoader loader(name, error);
  LibArchive lib;
  // Expands to a Find for each listed name and relies on the locals being called loader and lib.
  KORIMAX_LIBARCHIVE_FUNCTIONS(KORIMAX_FIND_FUNCTION)
  return loader.Complete() ? std::optional(lib) : std::nullopt;
}

const LibArchive* LoadLibArchive() { return LoadOnce<LibArchive, OpenLibArchive>(kLibArchiveName); }

const LibArchive& Lib() {
  const LibArchive* lib = LoadLibArchive();
  if (lib == nullptr) std::abort();  // callers hold a reader, which needed the library
  return *lib;
}

}  // namespace korimax
