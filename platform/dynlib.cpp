#include "platform/dynlib.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/diag.h"

namespace dynlib {

std::string ProgramFolder() {
  std::error_code ec;
  auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : program.parent_path().string();
}

void* Open(const std::string& absolutePath) {
  if (absolutePath.empty() || absolutePath.front() != '/') {
    diag::Report("library " + absolutePath, "not an absolute path");
    return nullptr;
  }
  void* library = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) diag::Report("library " + absolutePath, ::dlerror());
  return library;
}

void* Symbol(void* library, const char* name) { return library ? ::dlsym(library, name) : nullptr; }

void Close(void* library) {
  if (library) ::dlclose(library);
}

// A function pointer is as large as an object pointer here, as dlsym presumes.
static_assert(sizeof(void*) == sizeof(void (*)()));

bool OpenSystem(const char* soname, std::span<const TFunction> table, std::string& why) {
  void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    why = ::dlerror();
    return false;
  }
  for (const TFunction& f : table) {
    void* address = ::dlsym(library, f.Name);
    if (!address) {
      why = ::dlerror();
      ::dlclose(library);
      return false;
    }
    std::memcpy(f.Pointer, &address, sizeof address);
  }
  return true;
}

TLoaded LoadSystem(const char* soname, std::initializer_list<TFunction> table) {
  TLoaded loaded;
  loaded.Loaded = OpenSystem(soname, std::span(table.begin(), table.size()), loaded.Failure);
  return loaded;
}

}  // namespace dynlib
