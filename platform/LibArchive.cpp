#include "platform/LibArchive.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace korimax {

std::optional<LibArchive> OpenLibArchive(const char* name, std::string* error) {
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    *error = why != nullptr ? why : name;
    return std::nullopt;
  }
  LibArchive lib;
  bool complete = true;
#define KORIMAX_LIBARCHIVE_FIND(function)                                            \
  lib.function = reinterpret_cast<decltype(lib.function)>(dlsym(handle, #function)); \
  if (lib.function == nullptr && complete) {                                         \
    complete = false;                                                                \
    *error = std::string(name) + ": no " #function;                                  \
  }
  KORIMAX_LIBARCHIVE_FUNCTIONS(KORIMAX_LIBARCHIVE_FIND)
#undef KORIMAX_LIBARCHIVE_FIND
  if (!complete) {
    dlclose(handle);
    return std::nullopt;
  }
  return lib;  // the handle stays open for the life of the process
}

namespace {
std::once_flag loaded;
std::optional<LibArchive> library;
}  // namespace

const LibArchive* LoadLibArchive() {
  std::call_once(loaded, [] {
    std::string error;
    library = OpenLibArchive(kLibArchiveName, &error);
    if (!library) std::fprintf(stderr, "korimax-menu: cannot load %s: %s\n", kLibArchiveName, error.c_str());
  });
  return library ? &*library : nullptr;
}

const LibArchive& Lib() {
  const LibArchive* lib = LoadLibArchive();
  if (lib == nullptr) std::abort();  // callers hold a reader, which needed the library
  return *lib;
}

}  // namespace korimax
