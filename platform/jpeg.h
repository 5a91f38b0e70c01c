// JPEG pictures decoded with libjpeg-turbo into window::Image (0xRRGGBB pixels). Grayscale and
// CMYK pictures come out as RGB. Damaged data, a cut-off file and pictures beyond the bounds
// below are refused with the reason; nothing is ever half decoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace jpeg {

// A picture may be at most this many pixels a side,
inline constexpr int MaxSide = 16384;
// and decode to at most this many pixels (64 MB of 0xRRGGBB),
inline constexpr int64_t MaxPixels = 16 * 1024 * 1024;
// with at most this much working memory inside the decoder (a progressive picture keeps all
// of its coefficients there).
inline constexpr long MaxWorkingMemory = 64L * 1024 * 1024;

// The area a picture is stretched over; a picture larger than it is decoded scaled down by
// 1/2, 1/4 or 1/8, as far as it still covers the area. Width 0: at its own size.
struct TFitArea {
  int Width = 0, Height = 0;
};

// Decodes a JPEG picture held in memory. On failure Picture is left empty and Why says why.
bool Decode(std::string_view Bytes, window::Image& Picture, std::string& Why,
            TFitArea Fit = {});
// The same for a file (Windows-form path).
bool DecodeFile(std::string_view WindowsPath, window::Image& Picture, std::string& Why,
                TFitArea Fit = {});

}  // namespace jpeg
