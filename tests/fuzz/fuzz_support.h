// What every harness shares: a drive tree of its own, the test mode (sound and speech complete
// at once, nothing is started), SDL's dummy drivers, and writing an input where a reader
// looks for it.
#pragma once

#include <sys/stat.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/backends.h"

namespace fuzzsupport {

// The Linux folder behind drive C:, in the temporary folder ($TMPDIR); made on first use,
// removed when the run ends.
inline const std::string& DriveC() {
  static std::string root;
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "brelvin-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    std::atexit([] { std::filesystem::remove_all(root); });
    ::setenv("BRELVIN_ROOT", root.c_str(), 1);
    ::setenv("BRELVIN_TEST_TRACE", "/dev/null", 1);
#ifdef BRELVIN_FUZZ_PROGRAM  // the harnesses of the program's readers run on its test backends
    backends::Choose();
#endif
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::mkdir((root + "/c").c_str(), 0755);
    ::mkdir((root + "/c/windows").c_str(), 0755);
    return root + "/c";
  }();
  return folder;
}

// Writes the input as the file `relative` below drive C: (its folder exists).
inline void WriteInput(const std::string& relative, const uint8_t* data, std::size_t size) {
  if (FILE* f = std::fopen((DriveC() + "/" + relative).c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

inline std::string_view AsText(const uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzsupport
