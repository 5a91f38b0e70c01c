// Libraries loaded at run time, always by absolute path (never through the search path).
#pragma once

#include <string>

namespace dynlib {

// The Linux folder of the running program.
std::string ProgramFolder();
// Null when the path is not absolute or the library cannot be loaded.
void* Open(const std::string& absolutePath);
void* Symbol(void* library, const char* name);
void Close(void* library);

}  // namespace dynlib
