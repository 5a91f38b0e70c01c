// The built-in voice's real data files, as the build converts them.
#pragma once

#include <string>

namespace voicedata {

inline std::string File(const std::string& name) {
  return "Z:" BRELVIN_BINARY_DIR "/data/ivoratts/" + name;
}

}  // namespace voicedata
