// The picture module's files: the one bounded read of a picture file, and Windows bitmaps.
#include "platform/picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "platform/files.h"

namespace picture {

namespace {

constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// Reads on until Bytes holds Want bytes or the file ends; false when a read fails.
bool ReadTo(int fd, std::string& bytes, std::size_t want) {
  while (bytes.size() < want) {
    const std::size_t used = bytes.size();
    bytes.resize(std::min(want, used + kReadPiece));
    ssize_t n;
    do n = ::read(fd, bytes.data() + used, bytes.size() - used);
    while (n < 0 && errno == EINTR);
    bytes.resize(used + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n <= 0) return n == 0;
  }
  return true;
}

// The look at a file's first bytes (all of it, when it is shorter) before the rest is read:
// false, with Why, refuses the picture.
using THeadCheck = std::function<bool(std::string_view head, std::string& why)>;

// Reads a picture file whole, once, within MaxFileBytes. Read, not mapped: a picture that
// another program shortens while it is decoded (a game folder may be shared) then only comes
// out cut short and is refused; a mapping would take the program down. Only a regular file is
// read, and it is opened without waiting: a FIFO would block the open.
bool ReadOnce(std::string_view windowsPath, std::size_t headBytes, const THeadCheck& head,
              std::string& bytes, std::string& why) {
  bytes.clear();
  const int fd =
      ::open(files::HostPath(windowsPath).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat st {};
  bool read = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              ReadTo(fd, bytes, headBytes);
  bool ok = read && (!head || head(bytes, why));
  if (ok && static_cast<uint64_t>(st.st_size) > MaxFileBytes) {
    ok = read = false;  // refused unread
  } else if (ok) {
    bytes.reserve(static_cast<std::size_t>(st.st_size) + 1);
    ok = read = ReadTo(fd, bytes, MaxFileBytes + 1) && bytes.size() <= MaxFileBytes;
  }
  if (fd >= 0) ::close(fd);
  if (!read) {
    const bool large = fd >= 0 && (bytes.size() > MaxFileBytes ||
                                   static_cast<uint64_t>(st.st_size) > MaxFileBytes);
    why = large ? "the file is larger than " + std::to_string(MaxFileBytes >> 20) + " MB"
                : "cannot be read";
  }
  if (!ok) bytes.clear();
  return ok;
}

// ---- Windows bitmaps ----

uint32_t U32(std::string_view b, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               (static_cast<unsigned char>(b[at + 1]) << 8));
}

uint32_t Rgb(unsigned char r, unsigned char g, unsigned char b) {
  return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;

// What the headers of a bitmap say of it.
struct TBmpHeader {
  int Width = 0, Height = 0;
  uint16_t Bpp = 0;
  uint32_t PixelOffset = 0;
  uint64_t PaletteCount = 0, RowSize = 0;
};

// Bitmaps with the 40-byte header, uncompressed, bottom-up, with no more pixels than a
// picture may have: the file's first 54 bytes tell. False, with Why, for any other.
bool ReadBmpHeader(std::string_view f, TBmpHeader& header, std::string& why) {
  why = "not a Windows bitmap of the 40-byte header, uncompressed, bottom-up";
  if (f.size() < kFileHeader + kInfoHeader || U32(f, 14) != kInfoHeader) return false;
  auto width = static_cast<int32_t>(U32(f, 18)), height = static_cast<int32_t>(U32(f, 22));
  uint16_t bpp = U16(f, 28);
  uint32_t compression = U32(f, 30), colorsUsed = U32(f, 46);
  if (width <= 0 || height <= 0 || compression != 0) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (colorsUsed > 256 || (bpp <= 8 && colorsUsed > (1u << bpp))) return false;
  int w = width & 0xFFFF, h = height & 0xFFFF;
  if (w == 0 || h == 0) return false;
  if (int64_t{w} * h > MaxPixels) {
    why = "picture of " + std::to_string(w) + "x" + std::to_string(h) +
          " pixels is larger than " + std::to_string(MaxPixels) + " pixels in all";
    return false;
  }
  header = TBmpHeader{w, h, bpp, U32(f, 10), bpp <= 8 ? (colorsUsed ? colorsUsed : (1u << bpp)) : 0,
                      (uint64_t{static_cast<uint32_t>(w)} * bpp + 31) / 32 * 4};
  return true;
}

// A whole bitmap file of the headers read from its start; everything is checked against the
// file's real length before it is used.
bool DecodeBmp(std::string_view f, const TBmpHeader& header, window::Image& img,
               std::string& why) {
  const auto [w, h, bpp, pixelOffset, paletteCount, rowSize] = header;
  uint64_t paletteEnd = kFileHeader + kInfoHeader + paletteCount * 4;
  if (paletteEnd > f.size() || uint64_t{pixelOffset} + rowSize * h > f.size()) {
    why = "the picture's data ends early";
    return false;
  }

  // The count is captured by a copy of its own: clang before 16 cannot capture a structured
  // binding, and the fuzz build uses clang.
  auto paletteColor = [&f, paletteCount = paletteCount](uint32_t index) -> uint32_t {
    if (index >= paletteCount) return 0;
    std::size_t at = kFileHeader + kInfoHeader + index * 4;
    return Rgb(f[at + 2], f[at + 1], f[at]);
  };
  img.width = w;
  img.height = h;
  img.pixels.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const auto* row =
        reinterpret_cast<const unsigned char*>(f.data()) + pixelOffset + (h - 1 - y) * rowSize;
    uint32_t* out = &img.pixels[static_cast<std::size_t>(y) * w];
    for (int x = 0; x < w; ++x) {
      switch (bpp) {
        case 1: out[x] = paletteColor((row[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: out[x] = paletteColor((row[x / 2] >> (x % 2 ? 0 : 4)) & 15); break;
        case 8: out[x] = paletteColor(row[x]); break;
        case 16: {
          unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
          auto five = [](unsigned c) { return static_cast<unsigned char>(c * 255 / 31); };
          out[x] = Rgb(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
          break;
        }
        case 24: out[x] = Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        default: out[x] = Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
      }
    }
  }
  return true;
}

}  // namespace

bool DecodeJpegFile(std::string_view windowsPath, window::Image& picture, std::string& why,
                    TFitArea fit) {
  picture = window::Image{};
  std::string bytes;
  return ReadOnce(windowsPath, 0, nullptr, bytes, why) && DecodeJpeg(bytes, picture, why, fit);
}

bool DecodeBmpFile(std::string_view windowsPath, window::Image& picture, std::string& why) {
  picture = window::Image{};
  std::string bytes;
  TBmpHeader header;
  const THeadCheck readHeader = [&header](std::string_view head, std::string& headWhy) {
    return ReadBmpHeader(head, header, headWhy);
  };
  if (ReadOnce(windowsPath, kFileHeader + kInfoHeader, readHeader, bytes, why) &&
      DecodeBmp(bytes, header, picture, why))
    return true;
  picture = window::Image{};
  return false;
}

}  // namespace picture
