// The speech front end: the routines the recorded voice plays its sound through.
#pragma once

#include <cstdint>
#include <string_view>

namespace krwin {

// Writes the 44-byte RIFF/WAVE header (PCM, "data" chunk at offset 36) at the start of image.
void FillWaveHeader(uint8_t* image, int dataSize, int sampleRate, int bitsPerSample, int channels);
// Plays a wave image held in memory and returns when it has been heard or a key stopped it.
void PlayWaveImageWait(std::string_view image);
bool IsSpeaking();

}  // namespace krwin
