/*
 * Holds one function pointer per synthesizer entry point, generated from the MBROLA_ENTRY_POINTS
 * list and typed after its declaration, and fills them from the library by name. A load that
 * misses any name unloads the library again, which nulls the handle and every pointer.
 */
#include "tts/mbrola.h"

#include "platform/dynlib.h"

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
  std::string folder = dynlib::ProgramFolder();
  // An unknown program folder leaves the path empty rather than a bare file name.
  return folder.empty() ? folder : folder + "/" + kLibraryFile;
}

void ForgetEntryPoints() {
#define MBROLA_FORGET_ENTRY(name) name = nullptr;
  MBROLA_ENTRY_POINTS(MBROLA_FORGET_ENTRY)
#undef MBROLA_FORGET_ENTRY
}

}  // namespace

bool LoadMbrolaLibrary() {
  MbrolaLibrary = dynlib::Open(LibraryPath());
  if (!MbrolaLibrary) return false;
  bool complete = true;
// `complete` is only ANDed, so every name is still looked up after a miss, and one miss refuses
// the library.
#define MBROLA_RESOLVE_ENTRY(name)                                         \
  name = reinterpret_cast<decltype(&::name)>(dynlib::Symbol(MbrolaLibrary, #name)); \
  complete = complete && name != nullptr;
  MBROLA_ENTRY_POINTS(MBROLA_RESOLVE_ENTRY)
#undef MBROLA_RESOLVE_ENTRY
  if (!complete) UnloadMbrolaLibrary();
  return complete;
}

void UnloadMbrolaLibrary() {
  dynlib::Close(MbrolaLibrary);
  MbrolaLibrary = nullptr;
  ForgetEntryPoints();
}

void SetLibraryPathForTests(const std::string& path) { libraryPathForTests = path; }

}  // namespace mbrola
