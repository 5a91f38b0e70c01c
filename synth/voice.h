// The voice behind the synthesizer: its phones and the grain it adds at each pitch mark.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

// One phone of an utterance as the voice sees it: its neighbours (the pause at the edges) and
// its place on the output timeline.
struct PhoneSpan {
  int id = 0;
  int prev = 0;
  int next = 0;
  int64_t start = 0;
  int64_t end = 0;
};

// The output being built: samples [first, first + samples.size()) of the utterance.
struct OverlapBuffer {
  int64_t first = 0;
  std::vector<float> samples;
};

// Opens the database at `path`; 0 or an MBR_ERROR_ code, with why in `why`.
int OpenVoice(const std::string& path, std::string& why);
void CloseVoice();
bool VoiceOpen();
std::string VoiceInfo(int index);  // empty past the last line

int PhoneId(std::string_view name);  // -1 for a phone the voice does not hold
int PauseId();
double NaturalHz();
// How many samples a grain reaches on either side of its mark, at most.
int GrainReach();
// Adds the grain of the pitch mark at `mark` (output samples) with the current period.
void AddGrain(const PhoneSpan& phone, double mark, double period, OverlapBuffer& out);

}  // namespace synth
