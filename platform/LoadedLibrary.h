// Libraries loaded when first needed rather than at every start: each is a
// struct of function pointers with the library's own types, filled by name
// from the library file. Measured by bench_startup_process (docs/PERFORMANCE.md).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace korimax {

// Opens a library file and finds its functions; closes it again unless kept.
class LibraryLoader {
 public:
  LibraryLoader(const char* name, std::string* error);
  ~LibraryLoader();
  LibraryLoader(const LibraryLoader&) = delete;
  LibraryLoader& operator=(const LibraryLoader&) = delete;

  // Sets function to the library's symbol of that name; a missing one marks
  // the load incomplete and names the first such symbol in error.
  template <typename Function>
  void Find(Function*& function, const char* symbol) {
    function = reinterpret_cast<Function*>(Symbol(symbol));
  }
  // Every function found; the library then stays open for the life of the
  // process.
  bool Complete();

 private:
  void* Symbol(const char* symbol);

  const char* name_;
  std::string* error_;
  void* handle_ = nullptr;
  bool complete_ = true;
  bool kept_ = false;
};

// For a list of function names: a library struct's member of each name,
// typed from the library's own declaration.
#define KORIMAX_LIBRARY_MEMBER(function) decltype(&::function) function = nullptr;
// For a list of function names: finds each in `loader` and sets the member
// of that name in `lib`.
#define KORIMAX_FIND_FUNCTION(function) loader.Find(lib.function, #function);

// Opens the library file of that name and fills a Library with every
// function find names; nullopt, with the loader's reason in error, when it
// cannot.
template <typename Library>
std::optional<Library> OpenLibrary(const char* name, std::string* error,
                                   void (*find)(LibraryLoader& loader, Library& lib)) {
  LibraryLoader loader(name, error);
  Library lib;
  find(loader, lib);
  return loader.Complete() ? std::optional<Library>(lib) : std::nullopt;
}

// The library that open loads from the file of that name, loaded on the
// first call (safe from any thread); nullptr when it cannot be loaded, said
// once on stderr.
template <typename Library, std::optional<Library> (*Open)(const char* name, std::string* error)>
const Library* LoadOnce(const char* name) {
  static const std::optional<Library> library = [name] {
    std::string error;
    std::optional<Library> opened = Open(name, &error);
    if (!opened) std::fprintf(stderr, "korimax-menu: cannot load %s: %s\n", name, error.c_str());
    return opened;
  }();
  return library ? &*library : nullptr;
}

}  // namespace korimax
