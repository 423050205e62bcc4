/*
 * Opens a library, looks up symbols keeping only the first error, and closes it on destruction
 * unless Complete() succeeded.
 */
#include "platform/LoadedLibrary.h"

#include <dlfcn.h>

namespace korimax {

LibraryLoader::LibraryLoader(const char* name, std::string* error) : name_(name), error_(error) {
  // RTLD_NOW makes unresolved functions fail here, not at a later call.
  handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    *error_ = why != nullptr ? why : name;
    complete_ = false;
  }
}

LibraryLoader::~LibraryLoader() {
  if (handle_ != nullptr && !kept_) dlclose(handle_);
}

void* LibraryLoader::Symbol(const char* symbol) {
  if (handle_ == nullptr) return nullptr;
  void* found = dlsym(handle_, symbol);
  if (found == nullptr && complete_) {
    complete_ = false;
    *error_ = std::string(name_) + ": no " + symbol;
  }
  return found;
}

bool LibraryLoader::Complete() {
  // Function pointers already handed out stay valid only while the handle is open.
  kept_ = complete_;
  return complete_;
}

}  // namespace korimax
