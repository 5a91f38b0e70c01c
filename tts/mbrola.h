// The binding of the synthesizer library, loaded at run time from the program's own folder.
#pragma once

#include <string>

#include "synth/mbrola_api.h"

namespace mbrola {

// Every entry point, in the order they are resolved.
#define MBROLA_ENTRY_POINTS(X)                                                              \
  X(init_MBR) X(init_rename_MBR) X(write_MBR) X(flush_MBR) X(read_MBR) X(readtype_MBR)     \
  X(close_MBR) X(reset_MBR) X(lastError_MBR) X(lastErrorStr_MBR) X(setNoError_MBR)         \
  X(getNoError_MBR) X(setFreq_MBR) X(getFreq_MBR) X(setVolumeRatio_MBR)                    \
  X(getVolumeRatio_MBR) X(getVersion_MBR) X(getDatabaseInfo_MBR) X(setParser_MBR)          \
  X(init_Phone) X(reset_Phone) X(close_Phone) X(appendf0_Phone)

#define MBROLA_DECLARE_ENTRY(name) extern decltype(&::name) name;
MBROLA_ENTRY_POINTS(MBROLA_DECLARE_ENTRY)
#undef MBROLA_DECLARE_ENTRY

// The library's handle; null when it is not loaded.
extern void* MbrolaLibrary;

// Loads "libmbrola.so" from the program's folder and resolves every entry point; a library
// lacking any of them is refused and nothing stays loaded.
bool LoadMbrolaLibrary();
void UnloadMbrolaLibrary();

// Test hook: load this file instead (empty: the program's folder again).
void SetLibraryPathForTests(const std::string& path);

}  // namespace mbrola
