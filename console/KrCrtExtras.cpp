// The console's small services: tones, clipboard, magnifier, the picture over the text, date
// and time.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "console/KrCrt.h"
#include "console/KrCrtInternal.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/jpeg.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/window.h"

namespace KrCrt {

namespace {

constexpr uint32_t kToneRate = 11025;
constexpr std::size_t kWaveHeader = 44;

struct TState {
  std::string Tone;  // the image that plays, empty when none
  int MagnifierFactor = 2;
  bool MagnifierActive = false;
  window::Image Captured;
  std::optional<window::Image> Picture;
  int PictureX = 0, PictureY = 0;
};

TState gState;

// ---- tones ----

void PutU32(std::string& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutU16(std::string& b, std::size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

// ---- magnifier ----

int LowWord(intptr_t lParam) { return static_cast<int>(static_cast<uint32_t>(lParam) & 0xFFFF); }
int HighWord(intptr_t lParam) {
  return static_cast<int>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
}

// The point under the mouse stays under it, enlarged.
void MagnifierDraw(intptr_t lParam) {
  int x = LowWord(lParam), y = HighWord(lParam), f = gState.MagnifierFactor;
  window::Rect size = detail::ConsoleWindowSize();
  window::Rect src{std::max(0, x - x / f), std::max(0, y - y / f), size.w / f, size.h / f};
  window::StretchImage(gState.Captured, src, window::Rect{0, 0, size.w, size.h});
  window::Present();
}

// ---- picture ----

uint32_t U32(const std::string& b, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               (static_cast<unsigned char>(b[at + 1]) << 8));
}

uint32_t Rgb(unsigned char r, unsigned char g, unsigned char b) {
  return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;

// What the headers of a bitmap this console shows say of it.
struct TBmpHeader {
  int Width = 0, Height = 0;
  uint16_t Bpp = 0;
  uint32_t PixelOffset = 0;
  uint64_t PaletteCount = 0, RowSize = 0;
};

// Windows bitmap files with the 40-byte header, uncompressed, bottom-up, with no more pixels
// than a JPEG picture may have: the file's first 54 bytes tell. False, with Why, for any other.
bool ReadBmpHeader(const std::string& f, TBmpHeader& header, std::string& why) {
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
  if (int64_t{w} * h > jpeg::MaxPixels) {
    why = "picture of " + std::to_string(w) + "x" + std::to_string(h) +
          " pixels is larger than " + std::to_string(jpeg::MaxPixels) + " pixels in all";
    return false;
  }
  header = TBmpHeader{w, h, bpp, U32(f, 10), bpp <= 8 ? (colorsUsed ? colorsUsed : (1u << bpp)) : 0,
                      (uint64_t{static_cast<uint32_t>(w)} * bpp + 31) / 32 * 4};
  return true;
}

// A whole bitmap file of the headers read from its start; everything is checked against the
// file's real length before it is used.
bool DecodeBmp(const std::string& f, const TBmpHeader& header, window::Image& img,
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

// ---- shared with the console's other files ----

namespace detail {

void SetMagnifierFactor(int factor) { gState.MagnifierFactor = factor == 0 ? 2 : factor; }

void MagnifierStart(intptr_t lParam) {
  if (gState.MagnifierActive) return;
  gState.MagnifierActive = true;
  gState.Captured = window::Capture(ConsoleWindowSize());
  MagnifierDraw(lParam);
}

void MagnifierMove(intptr_t lParam) {
  if (gState.MagnifierActive) MagnifierDraw(lParam);
}

void MagnifierStop(intptr_t) {
  gState.MagnifierActive = false;
  gState.Captured = window::Image{};
  PaintAll();
}

void PaintPictureOver() {
  if (gState.Picture) window::DrawImage(*gState.Picture, gState.PictureX, gState.PictureY);
}

void ResetExtras() {
  StopTone();
  gState = TState{};
}

}  // namespace detail

// ---- tones ----

std::string MakeToneImage(uint16_t frequency) {
  if (frequency < 2) return {};
  uint32_t p = kToneRate / frequency, h = p / 2;
  std::string image(kWaveHeader + kToneRate + 2, '\0');
  char* data = image.data() + kWaveHeader;
  uint32_t start = 0;
  // Each period starts where the exact frequency puts it, so the periods do not drift.
  for (uint32_t k = 0;; ++k) {
    start = k * kToneRate / frequency;
    if (kWaveHeader + start + p > kToneRate) break;
    std::memset(data + start, 96, h + 1);
    std::memset(data + start + h, 160, p - h + 1);
  }
  uint32_t length = start;
  data[length - 1] = static_cast<char>(128);
  image.resize(kWaveHeader + length);
  image.replace(0, 4, "RIFF");
  PutU32(image, 4, length + 36);
  image.replace(8, 8, "WAVEfmt ");
  PutU32(image, 16, 16);
  PutU16(image, 20, 1);
  PutU16(image, 22, 1);
  PutU32(image, 24, kToneRate);
  PutU32(image, 28, kToneRate);
  PutU16(image, 32, 1);
  PutU16(image, 34, 8);
  image.replace(36, 4, "data");
  PutU32(image, 40, length);
  return image;
}

void StartTone(uint16_t frequency) {
  StopTone();
  gState.Tone = MakeToneImage(frequency);
  if (!gState.Tone.empty()) audio::PlayLoopingImage(gState.Tone);
}

void StopTone() {
  if (gState.Tone.empty()) return;
  audio::StopLooping();
  gState.Tone.clear();
}

// ---- clipboard ----

void CopyTextToClipboard(const char* textBytes) { window::SetClipboardText(textBytes); }

void PasteTextFromClipboard(char* buf, int size) {
  if (size <= 0) return;
  std::string clip = window::ClipboardText(static_cast<std::size_t>(size) - 1).value_or("");
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), clip.size() + 1);
  std::memcpy(buf, clip.data(), n - 1);
  buf[n - 1] = '\0';
}

// ---- picture ----

bool LoadPictureFile(std::string_view fileName) {
  if (!files::FileExists(fileName)) return false;  // no picture asked for: nothing to say
  // The headers are looked at first: a picture of too many pixels is refused unread.
  std::string head, content, why = "cannot be read";
  const bool started = files::ReadFilePieces(fileName, [&](std::string_view piece) {
    head = piece.substr(0, kFileHeader + kInfoHeader);
    return false;
  });
  TBmpHeader header;
  window::Image img;
  if (!started || !ReadBmpHeader(head, header, why) ||
      !jpeg::ReadPictureFile(fileName, content, why) || !DecodeBmp(content, header, img, why)) {
    testmode::Diag("picture " + std::string(fileName), why);
    return false;
  }
  SetPicture(std::move(img));
  return true;
}

void SetPicture(window::Image picture) {
  gState.Picture = std::move(picture);
  gState.PictureX = gState.PictureY = 0;
}

void DrawPicture(int x, int y) {
  if (!gState.Picture) return;
  gState.PictureX = x;
  gState.PictureY = y;
  window::DrawImage(*gState.Picture, x, y);
  window::Present();
}

void ClearPicture() {
  if (!gState.Picture) return;
  gState.Picture.reset();
  detail::PaintAll();
  PumpAllMessages();
}

void RepaintWindow() {
  detail::PaintAll();
  PumpAllMessages();
}

// ---- date and time ----

namespace {

// The local time of the clock the waits read (virtual in test mode).
std::tm LocalTime(int64_t epochMs) {
  auto t = static_cast<std::time_t>(epochMs / 1000);
  return *std::localtime(&t);
}

}  // namespace

void GetTodayDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& weekday) {
  std::tm local = LocalTime(messages::EpochMs());
  year = static_cast<uint16_t>(local.tm_year + 1900);
  month = static_cast<uint16_t>(local.tm_mon + 1);
  day = static_cast<uint16_t>(local.tm_mday);
  weekday = static_cast<uint16_t>(local.tm_wday);
}

void GetNowTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths) {
  int64_t now = messages::EpochMs();
  std::tm local = LocalTime(now);
  hour = static_cast<uint16_t>(local.tm_hour);
  minute = static_cast<uint16_t>(local.tm_min);
  second = static_cast<uint16_t>(local.tm_sec);
  hundredths = static_cast<uint16_t>((now % 1000) / 10);
}

}  // namespace KrCrt
