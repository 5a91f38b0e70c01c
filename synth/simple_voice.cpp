// A plain formant voice: pulses through fixed resonators per phone, noise for fricatives and
// bursts, silence for pauses. Every phone is audible with its timing and pitch.
#include <cmath>
#include <cstdio>
#include <numbers>

#include "synth/mbrola_api.h"
#include "synth/voice.h"

namespace synth {
namespace {

// Phones with zero voicing get no pulses and phones with zero noise get no noise; an entry with
// both at zero is silence.
struct PhoneSound {
  const char* name;
  float f1, f2, f3;  // formants in Hz
  float voicing;     // 0..1
  float noise;       // 0..1
  bool stop;         // closure, then burst
};

// A phone's id is its index here, as PhoneId returns it, and PauseId returns 0, so the pause "_"
// must stay the first entry.
constexpr PhoneSound kPhones[] = {
    {"_", 0, 0, 0, 0, 0, false},
    {"a", 750, 1300, 2500, 1, 0, false},     {"e", 450, 2000, 2600, 1, 0, false},
    {"eh", 600, 1800, 2500, 1, 0, false},    {"i", 300, 2300, 3000, 1, 0, false},
    {"o", 450, 850, 2500, 1, 0, false},      {"oh", 600, 950, 2500, 1, 0, false},
    {"u", 320, 750, 2400, 1, 0, false},      {"@", 550, 1400, 2500, 0.8f, 0, false},
    {"an", 700, 1200, 2500, 0.7f, 0, false}, {"en", 450, 1900, 2500, 0.7f, 0, false},
    {"in", 300, 2200, 2900, 0.7f, 0, false}, {"on", 450, 850, 2400, 0.7f, 0, false},
    {"un", 320, 750, 2300, 0.7f, 0, false},  {"y", 300, 2200, 2900, 0.7f, 0, false},
    {"w", 320, 700, 2300, 0.7f, 0, false},   {"p", 0, 0, 0, 0, 0.5f, true},
    {"b", 250, 900, 2400, 0.3f, 0.3f, true}, {"t", 0, 0, 0, 0, 0.5f, true},
    {"d", 250, 1700, 2600, 0.3f, 0.3f, true}, {"k", 0, 0, 0, 0, 0.5f, true},
    {"g", 250, 1500, 2500, 0.3f, 0.3f, true}, {"tS", 0, 0, 0, 0, 0.6f, true},
    {"dZ", 250, 1800, 2600, 0.3f, 0.5f, true}, {"f", 0, 0, 0, 0, 0.35f, false},
    {"v", 250, 1200, 2400, 0.4f, 0.3f, false}, {"s", 0, 0, 0, 0, 0.6f, false},
    {"z", 250, 1500, 2500, 0.4f, 0.4f, false}, {"ch", 0, 0, 0, 0, 0.6f, false},
    {"jh", 250, 1800, 2500, 0.4f, 0.4f, false}, {"rr", 0, 0, 0, 0, 0.45f, false},
    {"m", 250, 1100, 2300, 0.6f, 0, false},  {"n", 250, 1500, 2500, 0.6f, 0, false},
    {"nh", 250, 1900, 2600, 0.6f, 0, false}, {"l", 400, 1100, 2600, 0.7f, 0, false},
    {"lh", 300, 1900, 2600, 0.7f, 0, false}, {"r", 450, 1300, 2500, 0.6f, 0, false},
    {"r2", 450, 1300, 2500, 0.5f, 0.2f, false}, {"s2", 0, 0, 0, 0, 0.6f, false},
};
constexpr int kPhoneCount = sizeof(kPhones) / sizeof(kPhones[0]);

// Gain of a grain at voicing or noise 1; the second and third formants get half and a quarter of
// it.
constexpr float kLoudness = 5000.0f;
constexpr double kRingSeconds = 0.02;  // how long a resonator rings after a pulse
// Sets the per-sample decay exp(-pi * 90 / rate): at 16000 Hz about 0.9825, so after the 320
// samples of a 20 ms ring the envelope is down to about 0.0035 of its start.
constexpr double kBandwidth = 90.0;

// Shared by all the voice's functions; noiseState is the generator's seed, put back to 1 by
// RestartVoice.
bool open = false;
std::string databasePath;
uint32_t noiseState = 1;

// Linear congruential step modulo 2^32; read as a signed value and divided by 2^31 it falls in
// [-1, 1).
float Noise() {
  noiseState = noiseState * 1664525u + 1013904223u;
  return static_cast<float>(static_cast<int32_t>(noiseState)) / 2147483648.0f;
}

// out.first is the absolute sample index of out.samples[0]; samples outside the buffer are
// dropped, so a grain near its edges is cut short.
void AddAt(OverlapBuffer& out, int64_t at, float v) {
  int64_t i = at - out.first;
  if (i >= 0 && i < static_cast<int64_t>(out.samples.size())) out.samples[std::size_t(i)] += v;
}

// Each formant rings forward from `at` only, for kRingSeconds * rate samples (320 at 16000 Hz).
void AddPulse(const PhoneSound& p, int64_t at, float gain, int rate, OverlapBuffer& out) {
  const float formants[3] = {p.f1, p.f2, p.f3};
  const float weights[3] = {1.0f, 0.5f, 0.25f};
  int length = static_cast<int>(kRingSeconds * rate);
  double decay = std::exp(-std::numbers::pi * kBandwidth / rate);
  for (int k = 0; k < 3; ++k) {
    double w = 2 * std::numbers::pi * formants[k] / rate;
    double envelope = gain * weights[k];
    for (int n = 0; n < length; ++n, envelope *= decay)
      AddAt(out, at + n, static_cast<float>(envelope * std::sin(w * n)));
  }
}

// Noise under a window two periods wide, so that grains one period apart add up evenly.
void AddNoise(int64_t at, double period, float gain, OverlapBuffer& out) {
  // A period below one sample gives half 0, so no noise is added and the cosine never divides by
  // zero.
  int half = static_cast<int>(period);
  for (int n = -half; n < half; ++n) {
    double window = 0.5 + 0.5 * std::cos(std::numbers::pi * n / half);
    AddAt(out, at + n, static_cast<float>(gain * window * Noise()));
  }
}

}  // namespace

// Only the first 8 bytes are read and matched; nothing else in the file is used.
int OpenVoice(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return MBR_ERROR_DATABASE_MISSING;
  char magic[8] = {};
  bool ours = std::fread(magic, 1, 8, f) == 8 && std::string(magic, 8) == "BRVDIPH1";
  std::fclose(f);
  if (!ours) return MBR_ERROR_DATABASE_FORMAT;
  open = true;
  databasePath = path;
  return MBR_ERROR_NONE;
}

void CloseVoice() { open = false; }

bool VoiceOpen() { return open; }

std::string VoiceInfo(int index) {
  if (index == 0) return "simple formant voice, " + databasePath;
  return {};
}

// Linear search over the table; the first matching name wins.
int PhoneId(std::string_view name) {
  for (int i = 0; i < kPhoneCount; ++i)
    if (name == kPhones[i].name) return i;
  return -1;
}

int PauseId() { return 0; }

// The pitch used while an utterance has no pitch points.
double NaturalHz() { return 120.0; }

// rate / 40 is one period at 40 Hz, the widest noise half-window, plus the ring length, plus one:
// 400 + 320 + 1 = 721 samples at 16000 Hz.
int GrainReach(int rate) { return rate / 40 + static_cast<int>(kRingSeconds * rate) + 1; }

void AddGrain(const PhoneSpan& phone, double mark, double period, int rate, OverlapBuffer& out) {
  const PhoneSound& p = kPhones[phone.id];
  auto at = static_cast<int64_t>(std::lround(mark));
  float voicing = p.voicing, noise = p.noise;
  // For a stop spanning samples 0 to 1000, closed is 600: marks before it add pulses only, later
  // marks add the burst noise with voicing halved.
  if (p.stop) {
    double closed = phone.start + 0.6 * double(phone.end - phone.start);
    if (mark < closed) noise = 0;
    else voicing *= 0.5f;
  }
  if (voicing > 0) AddPulse(p, at, voicing * kLoudness, rate, out);
  if (noise > 0) AddNoise(at, period, noise * kLoudness, out);
}

// Restarting the seed makes the same lines give the same noise after each reset.
void RestartVoice() { noiseState = 1; }

}  // namespace synth
