#include "tts/mbrola.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace mbrola {

#define MBROLA_DEFINE_ENTRY(name) decltype(&::name) name = nullptr;
MBROLA_ENTRY_POINTS(MBROLA_DEFINE_ENTRY)
#undef MBROLA_DEFINE_ENTRY

void* MbrolaLibrary = nullptr;

namespace {

constexpr const char* kLibraryFile = "libmbrola.so";
std::string libraryPathForTests;

// Always an absolute path, so that the search path can never bring in another library.
std::string LibraryPath() {
  if (!libraryPathForTests.empty()) return libraryPathForTests;
  std::error_code ec;
  auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (program.parent_path() / kLibraryFile).string();
}

void ForgetEntryPoints() {
#define MBROLA_FORGET_ENTRY(name) name = nullptr;
  MBROLA_ENTRY_POINTS(MBROLA_FORGET_ENTRY)
#undef MBROLA_FORGET_ENTRY
}

}  // namespace

bool LoadMbrolaLibrary() {
  std::string path = LibraryPath();
  if (path.empty() || path.front() != '/') return false;
  MbrolaLibrary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!MbrolaLibrary) return false;
  bool complete = true;
#define MBROLA_RESOLVE_ENTRY(name)                                         \
  name = reinterpret_cast<decltype(&::name)>(dlsym(MbrolaLibrary, #name)); \
  complete = complete && name != nullptr;
  MBROLA_ENTRY_POINTS(MBROLA_RESOLVE_ENTRY)
#undef MBROLA_RESOLVE_ENTRY
  if (!complete) UnloadMbrolaLibrary();
  return complete;
}

void UnloadMbrolaLibrary() {
  if (MbrolaLibrary) dlclose(MbrolaLibrary);
  MbrolaLibrary = nullptr;
  ForgetEntryPoints();
}

void SetLibraryPathForTests(const std::string& path) { libraryPathForTests = path; }

}  // namespace mbrola
