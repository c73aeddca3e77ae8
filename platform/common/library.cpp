// Run-time library loading with the system's dynamic loader.
#include <dlfcn.h>

#include "platform/common/failure.h"
#include "platform/library.h"

namespace platform {

struct Library {
  void* handle;
};

// For example, "abc" gives "libabc.so".
std::string library_file_name(std::string_view name) {
  return "lib" + std::string(name) + ".so";
}

Library* library_open(const std::string& path) {
  forget_failure();
  // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL keeps
  // the symbols from libraries loaded later.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Read once into a variable, because dlerror() clears its message when called.
    const char* said = dlerror();
    note_failure(said != nullptr ? said : path + ": cannot be loaded");
    return nullptr;
  }
  return new Library{handle};
}

void* library_symbol(Library* library, const char* name) {
  if (library == nullptr) return nullptr;
  return dlsym(library->handle, name);
}

// Pointers from library_symbol() must not be used afterwards.
void library_close(Library* library) {
  if (library == nullptr) return;
  dlclose(library->handle);
  delete library;
}

}  // namespace platform
