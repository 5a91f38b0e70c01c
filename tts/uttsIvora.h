// The built-in voice's engine: text in, through normalisation, stress, phones and prosody, to
// the synthesizer's lines, and its 16 kHz samples to the wave player or into a wave file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace uttsIvora {

inline constexpr int kSampleRate = 16000;
inline constexpr int kWaveHeaderSize = 44;
// One read from the synthesizer: at most this many samples.
inline constexpr int kReadSamples = 16000;
// Samples gathered for the wave player go out once they reach half a second; the first of
// an utterance as soon as they reach a twentieth, and each next one twice as long as the one
// before, so that the first words are heard as soon as they are made and the player still
// holds enough not to run dry.
inline constexpr int kPlayBlockBytes = 16000;
inline constexpr int kFirstPlayBytes = 1600;
// The smallest image handed to the wave player; shorter ones are padded with silence.
inline constexpr int kMinPlayBytes = 256;

// Takes effect at the next TtsInit; empty means play.
void TtsSetOutputFile(std::string_view fileName);
// Multiply every phone duration and every pitch target.
void TtsSetFactors(double durationFactor, double pitchFactor);
// Loads the synthesizer library, opens its database (a name the registry knows, else a path)
// and loads the five data files (empty names take the defaults in the current folder), then
// creates the output file when one is set. A failed start leaves nothing loaded.
bool TtsInit(std::string_view dbName, std::string_view rulesFile, std::string_view exceptionsFile,
             std::string_view abbreviationsFile, std::string_view prosodyFile,
             std::string_view diphoneListFile);
// Synthesises the text; returns once the last samples are queued for playback or written.
// False when the synthesizer reported an error or a write to the output file failed.
bool TtsSpeak(std::string_view text);
void TtsStop();
bool TtsIsSpeaking();
// Completes the output file's header, frees the data and unloads the library.
void TtsClose();

// Why the last start failed, for the failures that have a text.
std::string TtsErrorText();
bool TtsOutputToFile();

// The 44-byte RIFF/WAVE header of PCM samples.
void FillTtsWavHeader(uint8_t* header, int sampleRate, uint16_t bitsPerSample, uint16_t channels,
                      int dataSize);

void ResetForTests();

}  // namespace uttsIvora
