// Libraries loaded at run time. The program's own are opened by absolute path (never through
// the search path); a system library that only some runs need is opened by its soname, as
// the loader finds the libraries the program is linked with, once it is needed.
#pragma once

#include <initializer_list>
#include <span>
#include <string>

namespace dynlib {

// The Linux folder of the running program.
std::string ProgramFolder();
// Null when the path is not absolute or the library cannot be loaded.
void* Open(const std::string& absolutePath);
void* Symbol(void* library, const char* name);
void Close(void* library);

// A function of a library to look up: its name, and the function pointer of its type that
// takes its address.
struct TFunction {
  const char* Name;
  void* Pointer;
};
// Opens the system library Soname, kept for the rest of the run, and fills the pointer of
// every function of Table. False, with dlerror's text in Why, when the library cannot be
// loaded or lacks one of them.
bool OpenSystem(const char* soname, std::span<const TFunction> table, std::string& why);

// A module that calls a system library lists its functions, FUNCTIONS(X) calling X(name) for
// each, and declares them with FUNCTIONS(DYNLIB_POINTER): a pointer of each one's name and
// type, which the module's calls find before the library's own declaration. Its load function
// keeps LoadSystem(soname, {FUNCTIONS(DYNLIB_ENTRY)}) in a static, so that the library is
// opened once, by whichever thread needs it first, and every later call has the same answer.
#define DYNLIB_POINTER(name) decltype(&::name) name = nullptr;
#define DYNLIB_ENTRY(name) dynlib::TFunction{#name, &name},
struct TLoaded {
  bool Loaded = false;
  std::string Failure;  // the loader's reason, when it did not load
};
TLoaded LoadSystem(const char* soname, std::initializer_list<TFunction> table);

}  // namespace dynlib
