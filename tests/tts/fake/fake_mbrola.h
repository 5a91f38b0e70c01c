// A recording stand-in for the synthesizer library: it logs every call the engine makes and
// gives samples as a test sets them up. The test opens the library itself, so that the record
// outlives the engine's own load and unload.
#pragma once

#include <string>
#include <vector>

namespace fakembrola {

struct TRecord {
  // Set up by the test.
  int initResult = 0;
  std::string errorMarker;  // a line holding it leaves an error until the next reset
  std::string throwMarker;  // the first read after a line holding it throws, with an error
  int samplesPerLine = 0;   // each line written makes this many samples ready
  int maxRead = 1 << 30;    // samples one read gives at most
  int silentSamples = 0;    // the first samples read after a reset are silence
  // Recorded: "init <path>", "noerror <n>", "reset", "write <line>", "flush", "error <n>",
  // "read <n>", "close".
  std::vector<std::string> calls;
  // Internal.
  int pending = 0;
  int error = 0;
  bool throwNext = false;
  int nextValue = 1;  // samples count up, so that their order shows in what is heard
  int silent = 0;
};

// The library's own symbol.
using TRecordFunction = TRecord* (*)();
inline constexpr const char* kRecordSymbol = "fake_mbrola_record";

}  // namespace fakembrola
