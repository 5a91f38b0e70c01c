/*
 * Turns a window::Image into an in-memory JPEG file image through libjpeg, and gives helpers that
 * alter such an image afterwards: one rewrites the size in the frame header, the other adds copies
 * of the last scan. The remaining helpers build the input pictures and compare decoded pixels with
 * a tolerance, since JPEG is lossy. Pixels are read as 0xRRGGBB in the low 24 bits of each
 * uint32_t.
 */
#include "support/jpeg_writer.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace testsupport {

// The colour space and component count are set before jpeg_set_defaults, because the defaults pick
// the stored colour space from in_color_space; progression is chosen after the defaults, which
// would otherwise reset it.
std::string EncodeJpeg(const window::Image& picture, JpegKind kind) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(picture.width);
  cinfo.image_height = static_cast<JDIMENSION>(picture.height);
  cinfo.input_components = kind == JpegKind::Gray ? 1 : kind == JpegKind::AdobeCmyk ? 4 : 3;
  cinfo.in_color_space = kind == JpegKind::Gray ? JCS_GRAYSCALE
                         : kind == JpegKind::AdobeCmyk ? JCS_CMYK
                                                       : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  if (kind == JpegKind::Progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // Four samples per pixel fits every kind; only input_components per pixel are filled, so Gray at
  // width 10 uses 10 of the 40 samples.
  std::vector<JSAMPLE> row(static_cast<std::size_t>(picture.width) * 4);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      uint32_t p = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      // For example, 0x123456 gives r 0x12, g 0x34 and b 0x56.
      unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      JSAMPLE* s = &row[static_cast<std::size_t>(x) * cinfo.input_components];
      if (kind == JpegKind::Gray) {
        s[0] = static_cast<JSAMPLE>(g);
      } else if (kind == JpegKind::AdobeCmyk) {  // no black ink; inverted: 255 = no ink
        s[0] = static_cast<JSAMPLE>(r);
        s[1] = static_cast<JSAMPLE>(g);
        s[2] = static_cast<JSAMPLE>(b);
        s[3] = 255;
      } else {
        s[0] = static_cast<JSAMPLE>(r);
        s[1] = static_cast<JSAMPLE>(g);
        s[2] = static_cast<JSAMPLE>(b);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // libjpeg allocated out with malloc and set size at finish, so the bytes are copied into the
  // string before the buffer is freed.
  std::string bytes(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return bytes;
}

std::string ClaimSize(std::string jpeg, int width, int height) {
  // The frame header: FF C0 (baseline) or FF C2 (progressive), length, precision, then the
  // height and the width, big-endian.
  for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
    // The bound i + 8 < size keeps bytes i+5 to i+8 inside the image; only the first frame header
    // found is changed.
    if (static_cast<unsigned char>(jpeg[i]) != 0xFF) continue;
    unsigned char marker = static_cast<unsigned char>(jpeg[i + 1]);
    if (marker != 0xC0 && marker != 0xC2) continue;
    jpeg[i + 5] = static_cast<char>(height >> 8);
    jpeg[i + 6] = static_cast<char>(height & 0xFF);
    jpeg[i + 7] = static_cast<char>(width >> 8);
    jpeg[i + 8] = static_cast<char>(width & 0xFF);
    break;
  }
  return jpeg;
}

std::string RepeatLastScan(const std::string& jpeg, int scans) {
  // Inside a scan's data FF is always followed by 00 or a restart marker, so the last FF DA is
  // the start of the last scan, which runs to the FF D9 at the end.
  const std::string_view start = "\xFF\xDA";
  // end leaves out the two-byte end marker, so the copies go in just before it.
  std::size_t last = jpeg.rfind(start), end = jpeg.size() - 2;
  int had = 0;
  for (std::size_t at = jpeg.find(start); at != std::string::npos; at = jpeg.find(start, at + 2))
    ++had;
  std::string out = jpeg.substr(0, end);
  // When the image already has scans or more, nothing is added; with one scan and scans 3, two
  // copies are added.
  for (int k = had; k < scans; ++k) out += jpeg.substr(last, end - last);
  return out + jpeg.substr(end);
}

bool NearColour(uint32_t got, uint32_t want) {
  // A nonzero top byte fails; otherwise each channel may differ by at most 6, so 0x101010 against
  // 0x161616 passes and against 0x171717 fails.
  if (got >> 24 != 0) return false;
  for (int shift : {16, 8, 0}) {
    int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(d) > 6) return false;
  }
  return true;
}

window::Image SolidImage(int width, int height, uint32_t rgb) {
  window::Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, rgb);
  return image;
}

window::Image PatternImage(int width, int height) {
  // Pixel (x, y) holds x*7 + y*13, so (2, 1) is 27; horizontal neighbours differ by 7 and vertical
  // ones by 13.
  window::Image image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.pixels.push_back(static_cast<uint32_t>(x * 7 + y * 13));
  return image;
}

}  // namespace testsupport
