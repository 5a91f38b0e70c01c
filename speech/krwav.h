// The wave player: PCM sound through the wave-out device, four blocks queued at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace krwav {

inline constexpr int kBlockSize = 65534;

// Fields of the player's state record. The program keeps the first two as they start (on,
// off); only tests change them (SetWaveStopOnKeyForTests, SetWaveNoWaitForTests). The front
// end and the built-in voice's engine set the last two for what they play.
extern const bool& WaveStopOnKey;  // a waiting key stops playback
extern const bool& WaveNoWait;     // PlayWaveFile returns once its data is queued
extern bool& WaveFastPlayback;     // play at 1.5 times the sample rate
extern bool& WaveCutSpeech;        // mono sound as 8-bit with every other pitch period cut

// Pumps messages; stops playback when a key waits (WaveStopOnKey) or nothing is queued.
// True while blocks are queued. The key that stopped the sound stays queued.
bool WaveIsPlaying();
void StopWave();
// Plays a RIFF/WAVE image; returns once its last block is queued.
void PlayWaveImage(std::string_view image);
// What became of a wave file: played (or stopped by a key), missing (there is no such file),
// or failed (not a wave file, unreadable, or refused by the device); Why says how, when it
// was not played.
enum class TPlayOutcome { Played, Missing, Failed };
struct TPlayResult {
  TPlayOutcome Outcome = TPlayOutcome::Played;
  std::string Why;
};
// Plays a WAVE file and waits until it has been heard (unless WaveNoWait).
TPlayResult PlayWaveFile(const std::string& fileName);

// Inside the player; exposed for its tests.
int PlayPcm(const uint8_t* data, int len, int rate, int bits, int channels);
int CompressSpeechBuffer(uint8_t* buf, int len, int bits, int rate);
void WaveOutDoneHandler(uintptr_t window, uintptr_t wParam, intptr_t lParam);
void ResetForTests();
// For tests: the flags the program never changes, to play on over a waiting key or to return
// before the sound is heard.
void SetWaveStopOnKeyForTests(bool On);
void SetWaveNoWaitForTests(bool On);

}  // namespace krwav
