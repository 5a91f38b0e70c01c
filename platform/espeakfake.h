// A synthesizer for tests of the speech worker and the engine facades: every byte of a text
// gives kFakeSamplesPerByte samples of value kFakeSampleValue, in pieces of 100. While the
// fake is held, a text stops after its first piece until it is released or cancelled (a
// cancel also releases the hold).
#pragma once

#include <string>
#include <vector>

#include "platform/espeak.h"

namespace espeak {

inline constexpr std::size_t kFakeSamplesPerByte = 200;
inline constexpr int16_t kFakeSampleValue = 1000;
inline constexpr uint32_t kFakeSampleRate = 16000;

// Installs the fake with these voices (language decides which are kept), or one whose
// start fails.
void UseFakeSynth(std::vector<TVoiceInfo> voices, bool startFails = false);
void HoldFakeSynth(bool hold);
// A text has given its first piece and waits at the hold.
bool FakeSynthHolding();
// The texts the fake was asked to speak, in order.
std::vector<TRequest> FakeSynthRequests();

}  // namespace espeak
