// Pictures read from files and decoded into window::Image (0xRRGGBB pixels): JPEG pictures
// (libjpeg-turbo; grayscale and CMYK come out as RGB) and Windows bitmaps. A picture file is
// read once, within a bound, and decoded from the bytes read: its header and its pixels come
// from the same file, even when another one takes its name meanwhile. Damaged data, a cut-off
// file and pictures beyond the bounds below are refused with the reason; nothing is ever half
// decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace picture {

// A picture may be at most this many pixels a side,
inline constexpr int MaxSide = 16384;
// and decode to at most this many pixels (64 MB of 0xRRGGBB),
inline constexpr int64_t MaxPixels = 16 * 1024 * 1024;
// with at most this much working memory inside the decoder (a progressive picture keeps all
// of its coefficients there).
inline constexpr long MaxWorkingMemory = 64L * 1024 * 1024;
// Each scan of a picture passes over every 8x8 block it covers, however few bytes it takes: a
// small file that repeats a scan a thousand times keeps the decoder busy for seconds. So a
// picture may have at most this many scans,
inline constexpr int MaxScans = 500;
// and, when it has more than one, its scans may decode at most this many coefficients in all
// (a block's share of a scan is the coefficients the scan holds): eight passes over the largest
// picture of several scans that the decoder's memory holds (524288 blocks of 64), some three
// times what a usual progressive picture takes, and half a second of work at most. A picture of
// one scan cannot repeat it and is bounded by its size alone.
inline constexpr int64_t MaxCoefficientsDecoded = int64_t{1} << 28;

// A picture file may be at most this large: the largest picture allowed is a few tens of
// megabytes even at the highest quality. Bitmap pictures are held to this bound and to
// MaxPixels as well. A file larger than that (also one that grows past it while it is read)
// is refused with the reason, as is one that cannot be read.
inline constexpr std::size_t MaxFileBytes = std::size_t{64} << 20;

// The area a picture is stretched over; a picture larger than it is decoded scaled down by
// 1/2, 1/4 or 1/8, as far as it still covers the area. Width 0: at its own size.
struct TFitArea {
  int Width = 0, Height = 0;
};

// Decodes a JPEG picture held in memory. On failure Picture is left empty and Why says why.
bool DecodeJpeg(std::string_view Bytes, window::Image& Picture, std::string& Why,
                TFitArea Fit = {});
// The same for a file (Windows-form path).
bool DecodeJpegFile(std::string_view WindowsPath, window::Image& Picture, std::string& Why,
                    TFitArea Fit = {});

// A Windows bitmap file (Windows-form path) with the 40-byte header, uncompressed, bottom-up,
// of 1, 4, 8, 16, 24 or 32 bits a pixel, decoded at its own size. Its headers are looked at as
// soon as they are read: a bitmap of another kind or of more than MaxPixels is refused before
// the rest of the file is read. On failure Picture is left empty and Why says why.
bool DecodeBmpFile(std::string_view WindowsPath, window::Image& Picture, std::string& Why);

}  // namespace picture
