#include "speech/krwin.h"

#include <cstring>

#include "platform/messages.h"
#include "speech/krwav.h"

namespace krwin {

namespace {

void PutLe(uint8_t* at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

void FillWaveHeader(uint8_t* image, int dataSize, int sampleRate, int bitsPerSample, int channels) {
  static const uint8_t kTemplate[44] = {
      'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
      16,  0,   0,   0,   1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0,
      1,   0,   8,   0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
  std::memcpy(image, kTemplate, sizeof kTemplate);
  const auto size = static_cast<uint32_t>(dataSize);
  PutLe(image + 4, size + 36, 4);
  PutLe(image + 22, static_cast<uint32_t>(channels), 2);
  PutLe(image + 24, static_cast<uint32_t>(sampleRate), 4);
  PutLe(image + 28, static_cast<uint32_t>(sampleRate * channels * (bitsPerSample / 8)), 4);
  PutLe(image + 34, static_cast<uint32_t>(bitsPerSample), 2);
  PutLe(image + 40, size, 4);
}

void PlayWaveImageWait(std::string_view image) {
  krwav::PlayWaveImage(image);
  while (IsSpeaking()) messages::WaitMessage();
}

bool IsSpeaking() { return krwav::WaveIsPlaying(); }

}  // namespace krwin
