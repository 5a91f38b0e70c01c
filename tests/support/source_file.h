// Files of the source tree (fixtures, the project's data) read by the tests.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// The whole file at Relative below the source folder; empty when there is none.
inline std::string ReadSourceFile(const std::string& Relative) {
  std::ifstream in(std::string(BRELVIN_SOURCE_DIR) + "/" + Relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testsupport
