// What the parts of the files module share (files.cpp, files_paths.cpp, files_search.cpp,
// files_read.cpp, files_lines.cpp); nothing else includes this.
#pragma once

#include <string>
#include <vector>

namespace files::detail {

struct TState {
  bool FailWrites = false;  // SimulateWriteFailure: every safe replace and rename fails
  std::string LastCwd;      // the current folder as last found
};

extern TState gState;

bool HostIsDir(const std::string& p);
bool HostIsFile(const std::string& p);
// Case-insensitive and raw-byte ordering of Windows-1252 names.
bool NameLess(const std::string& a, const std::string& b);
// Names of a folder on disk (UTF-8), without "." and "..", unsorted.
std::vector<std::string> ListHostDir(const std::string& dir);

}  // namespace files::detail
