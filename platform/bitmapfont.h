// The built-in 8x16 cell font, used when no font file can be opened.
#pragma once

#include <cstdint>

namespace bitmapfont {

inline constexpr int kWidth = 8;
inline constexpr int kHeight = 16;

// The 16 rows of a Windows-1252 character, the leftmost pixel in the high bit. Characters
// without a drawing of their own show as a box.
const uint8_t* Glyph(unsigned char c);

}  // namespace bitmapfont
