// JPEG pictures decoded with libjpeg-turbo into window::Image (0xRRGGBB pixels). Grayscale and
// CMYK pictures come out as RGB. Damaged data, a cut-off file and pictures larger than
// MaxSide pixels a side are refused with the reason; nothing is ever half decoded.
#pragma once

#include <string>
#include <string_view>

#include "platform/window.h"

namespace jpeg {

inline constexpr int MaxSide = 16384;

// Decodes a JPEG picture held in memory. On failure Picture is left empty and Why says why.
bool Decode(std::string_view Bytes, window::Image& Picture, std::string& Why);
// The same for a file (Windows-form path).
bool DecodeFile(std::string_view WindowsPath, window::Image& Picture, std::string& Why);

}  // namespace jpeg
