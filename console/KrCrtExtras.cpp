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
#include "platform/diag.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/picture.h"
#include "platform/window.h"

namespace KrCrt {

namespace {

// One byte per sample at this rate, so kToneRate bytes of data make one second of sound.
constexpr uint32_t kToneRate = 11025;
// Size of the RIFF/WAVE header that MakeToneImage fills in; the samples start right after it.
constexpr std::size_t kWaveHeader = 44;

struct TState {
  std::string Tone;  // the image that plays, empty when none
  int MagnifierFactor = 2;
  bool MagnifierActive = false;
  // The window's pixels taken when the magnifier starts; every enlarged view is stretched from
  // this copy, not from the live window.
  window::Image Captured;
  std::optional<window::Image> Picture;
  int PictureX = 0, PictureY = 0;
};

TState gState;

// ---- tones ----

void PutU32(std::string& b, std::size_t at, uint32_t v) {
  // Least significant byte first, the order the WAVE header fields use.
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
  // The source rectangle is 1/f of the window, placed so that x maps back to itself: x = 400, f =
  // 2 gives a source left of 200, and (400 - 200) x 2 = 400.
  window::Rect src{std::max(0, x - x / f), std::max(0, y - y / f), size.w / f, size.h / f};
  window::StretchImage(gState.Captured, src, window::Rect{0, 0, size.w, size.h});
  window::Present();
}

}  // namespace

// ---- shared with the console's other files ----

namespace detail {

// A factor of 0 becomes 2, which keeps MagnifierDraw from dividing by zero.
void SetMagnifierFactor(int factor) { gState.MagnifierFactor = factor == 0 ? 2 : factor; }

void MagnifierStart(intptr_t lParam) {
  // A second press while active keeps the first capture rather than capturing the enlarged view.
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
  // Redraws the text and the picture over the enlarged view.
  PaintAll();
}

void PaintPictureOver() {
  if (gState.Picture) window::DrawImage(*gState.Picture, gState.PictureX, gState.PictureY);
}

void ResetExtras() {
  // The tone is stopped before the state is replaced, since StopTone does nothing once Tone is
  // empty.
  StopTone();
  gState = TState{};
}

}  // namespace detail

// ---- tones ----

std::string MakeToneImage(uint16_t frequency) {
  if (frequency < 2) return {};
  // For 1000 Hz, p = 11 samples per period, h = 5 low ones; periods start at 0, 11, 22, 33 and so
  // on.
  uint32_t p = kToneRate / frequency, h = p / 2;
  std::string image(kWaveHeader + kToneRate + 2, '\0');
  char* data = image.data() + kWaveHeader;
  uint32_t start = 0;
  // Each period starts where the exact frequency puts it, so the periods do not drift.
  for (uint32_t k = 0;; ++k) {
    start = k * kToneRate / frequency;
    if (kWaveHeader + start + p > kToneRate) break;
    std::memset(data + start, 96, h + 1);
    // Each period writes one byte past its end, which the next period overwrites; the two spare
    // bytes in the image hold the last one.
    std::memset(data + start + h, 160, p - h + 1);
  }
  // start is where the first undrawn period would begin, so the data holds whole periods and the
  // loop repeats on a period boundary.
  uint32_t length = start;
  // 128 is the midpoint of unsigned 8-bit samples.
  data[length - 1] = static_cast<char>(128);
  image.resize(kWaveHeader + length);
  image.replace(0, 4, "RIFF");
  // Fields in order: RIFF size (data + 36), fmt size 16, PCM format 1, one channel, sample rate,
  // byte rate equal to it, block align 1, 8 bits per sample.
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
  // Below 2 Hz the image is empty, so a call only stops the tone.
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
  std::string clip = window::ClipboardText().value_or("");
  // At most size - 1 bytes are copied and the result is always terminated: size 5 with "hello
  // world" gives "hell"; an empty clipboard gives "".
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), clip.size() + 1);
  std::memcpy(buf, clip.data(), n - 1);
  buf[n - 1] = '\0';
}

// ---- picture ----

bool LoadPictureFile(std::string_view fileName) {
  // A missing file fails silently; one that fails to decode is reported with the decoder's reason.
  if (!files::FileExists(fileName)) return false;  // no picture asked for: nothing to say
  window::Image img;
  std::string why;
  if (!picture::DecodeBmpFile(fileName, img, why)) {
    diag::Report("picture " + std::string(fileName), why);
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
  // The position is kept so that PaintAll redraws the picture in the same place.
  gState.PictureX = x;
  gState.PictureY = y;
  window::DrawImage(*gState.Picture, x, y);
  window::Present();
}

void ClearPicture() {
  if (!gState.Picture) return;
  // Dropped before PaintAll so that the repaint shows the text where the picture was.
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
  // tm_year counts from 1900 and tm_mon from 0; weekday 0 is Sunday.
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
  // From the milliseconds within the second: 678 ms gives 67.
  hundredths = static_cast<uint16_t>((now % 1000) / 10);
}

}  // namespace KrCrt
