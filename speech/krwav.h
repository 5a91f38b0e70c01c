// The wave player: PCM sound through the wave-out device, four blocks queued at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace krwav {

inline constexpr int kBlockSize = 65534;
inline constexpr int kUnreadableFile = -1;  // PlayWaveFile: no such file or not a wave file
inline constexpr const char* kMissingFile = "there is no such file";  // its cause, when missing

extern bool& WaveStopOnKey;     // a waiting key stops playback
extern bool& WaveNoWait;        // PlayWaveFile returns once its data is queued
extern bool& WaveFastPlayback;  // play at 1.5 times the sample rate
extern bool& WaveCutSpeech;     // mono sound as 8-bit with every other pitch period cut

// Pumps messages; stops playback when a key waits (WaveStopOnKey) or nothing is queued.
// True while blocks are queued. The key that stopped the sound stays queued.
bool WaveIsPlaying();
void StopWave();
// Plays a RIFF/WAVE image; returns once its last block is queued.
void PlayWaveImage(std::string_view image);
// Plays a WAVE file and waits until it has been heard (unless WaveNoWait): 0 played or
// stopped by a key (audio::MMSYSERR_NOERROR), kUnreadableFile, else the device's failure code.
// On a failure `why` gets its cause (kMissingFile when there is no such file).
int PlayWaveFile(const std::string& fileName, std::string* why = nullptr);

// Inside the player; exposed for its tests.
int PlayPcm(const uint8_t* data, int len, int rate, int bits, int channels);
int CompressSpeechBuffer(uint8_t* buf, int len, int bits, int rate);
void WaveOutDoneHandler(uintptr_t window, uintptr_t wParam, intptr_t lParam);
void ResetForTests();

}  // namespace krwav
