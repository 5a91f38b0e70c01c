// synthbank BANK DIPHONE-LIST
//
// Makes the built-in voice's bank: for every ordered pair of its phones, espeak-ng speaks a
// carrier holding the pair, monotone; the carrier is resampled to 16000 Hz and cut at the
// phoneme events from the middle of the first phone to the middle of the second, and the
// pitch marks of the cut are found. Writes the bank (format in synth/bank.h) and the diphone
// list the engine reads (one "A B" line per diphone, CR LF).
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <numbers>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "synth/bank.h"

namespace {

struct Phone {
  const char* name;    // as the engine writes it
  const char* espeak;  // espeak-ng's phoneme for it; empty for the pause
};

constexpr Phone kPhones[] = {
    {"_", ""},    {"a", "a"},   {"e", "e"},  {"eh", "E"},  {"i", "i"},   {"o", "o"},
    {"oh", "O"},  {"u", "u"},   {"@", "&"},  {"an", "&~"}, {"en", "e~"}, {"in", "i~"},
    {"on", "o~"}, {"un", "u~"}, {"y", "j"},  {"w", "w"},   {"p", "p"},   {"b", "b"},
    {"t", "t"},   {"d", "d"},   {"k", "k"},  {"g", "g"},   {"tS", "tS"}, {"dZ", "dZ"},
    {"f", "f"},   {"v", "v"},   {"s", "s"},  {"z", "z"},   {"ch", "S"},  {"jh", "Z"},
    {"rr", "x"},  {"m", "m"},   {"n", "n"},  {"nh", "n^"}, {"l", "l"},   {"lh", "l^"},
    {"r", "*"},   {"r2", "r"},  {"s2", "s"},
};

constexpr int kRate = 16000;
constexpr int kEspeakPitch = 75;  // about 118 Hz: a plain male voice
constexpr int kEspeakSpeed = 150;
constexpr double kPauseHalfMs = 30;    // how much of a pause a diphone holds
constexpr double kLeastHalfMs = 10;    // espeak-ng may give a phone no length of its own
constexpr const char* kContext = "a";  // the vowel around each pair

struct Event {
  std::string name;
  int ms;
};

std::vector<short> heard;
std::vector<Event> events;

int Collect(short* wave, int count, espeak_EVENT* e) {
  if (wave) heard.insert(heard.end(), wave, wave + count);
  for (; e->type != espeakEVENT_LIST_TERMINATED; ++e)
    if (e->type == espeakEVENT_PHONEME) events.push_back({e->id.string, e->audio_position});
  return 0;
}

// Windowed-sinc resampling to 16000 Hz, low-passed below the new Nyquist frequency. The
// rates are in a small ratio, so the filter is tabled once per phase.
std::vector<float> Resample(const std::vector<short>& in, int inRate) {
  constexpr int kTaps = 24;
  const int g = std::gcd(inRate, kRate);
  const long up = kRate / g, down = inRate / g;  // out n reads input position n * down / up
  static std::vector<std::vector<float>> table;
  if (table.empty()) {
    const double cutoff = 7400.0 / inRate;  // of the input rate
    table.assign(std::size_t(up), std::vector<float>(2 * kTaps));
    for (long phase = 0; phase < up; ++phase) {
      double fraction = double(phase) / double(up);
      for (int j = 0; j < 2 * kTaps; ++j) {
        double d = fraction - (j - kTaps + 1);  // distance from input sample center + j - 23
        double x = 2 * cutoff * d;
        double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        double w = 0.42 + 0.5 * std::cos(std::numbers::pi * d / kTaps) +
                   0.08 * std::cos(2 * std::numbers::pi * d / kTaps);
        table[std::size_t(phase)][std::size_t(j)] = float(2 * cutoff * sinc * w);
      }
    }
  }
  std::vector<float> out(std::size_t(long(in.size()) * up / down));
  for (std::size_t n = 0; n < out.size(); ++n) {
    long position = long(n) * down;
    long center = position / up;
    const auto& taps = table[std::size_t(position % up)];
    float sum = 0;
    for (int j = 0; j < 2 * kTaps; ++j) {
      long k = center + j - kTaps + 1;
      if (k >= 0 && k < long(in.size())) sum += float(in[std::size_t(k)]) * taps[std::size_t(j)];
    }
    out[n] = sum;
  }
  return out;
}

std::optional<std::vector<float>> Speak(const std::string& phonemes, int inRate) {
  heard.clear();
  events.clear();
  std::string text = "[[" + phonemes + "]]";
  if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                   espeakCHARS_UTF8 | espeakPHONEMES, nullptr, nullptr) != EE_OK ||
      espeak_Synchronize() != EE_OK)
    return std::nullopt;
  return Resample(heard, inRate);
}

// The period of the recordings, by autocorrelation over a long vowel.
double MeasurePeriod(const std::vector<float>& x) {
  const std::size_t from = x.size() / 3, length = 1600;
  double best = -1;
  int bestLag = 0;
  std::vector<double> r(400, 0.0);
  for (int lag = 40; lag < 399; ++lag) {
    double s = 0, a = 0, b = 0;
    for (std::size_t i = from; i < from + length; ++i) {
      s += double(x[i]) * x[i + std::size_t(lag)];
      a += double(x[i]) * x[i];
      b += double(x[i + std::size_t(lag)]) * x[i + std::size_t(lag)];
    }
    r[std::size_t(lag)] = s / std::sqrt(a * b + 1e-9);
    if (r[std::size_t(lag)] > best) best = r[std::size_t(lag)], bestLag = lag;
  }
  double left = r[std::size_t(bestLag - 1)], mid = r[std::size_t(bestLag)],
         right = r[std::size_t(bestLag + 1)];
  double denominator = left - 2 * mid + right;
  return bestLag + (denominator != 0 ? 0.5 * (left - right) / denominator : 0);
}

// Pitch marks on the strongest peak of each period, following the period through the signal.
std::vector<long> PitchMarks(const std::vector<float>& x, double period) {
  std::vector<long> marks;
  auto strongest = [&](long from, long to) {
    to = std::min<long>(to, long(x.size()));
    long best = from;
    for (long i = from; i < to; ++i)
      if (x[std::size_t(i)] > x[std::size_t(best)]) best = i;
    return best;
  };
  long m = strongest(0, long(period));
  while (m < long(x.size())) {
    marks.push_back(m);
    long from = m + long(0.8 * period), to = m + long(1.2 * period) + 1;
    if (from >= long(x.size())) break;
    m = strongest(from, to);
  }
  return marks;
}

struct Cut {
  long begin, boundary, end;
};

long MsToSample(double ms) { return std::lround(ms * kRate / 1000.0); }

// Where the pair sits in the carrier, from the phoneme events; nothing when the events do not
// show the phones that were asked for.
std::optional<Cut> FindCut(bool firstIsPause, bool secondIsPause, long total) {
  // Pauses are not phones of the carrier, and the glide espeak-ng puts after "i" before a
  // vowel is the way from the "i" to the next phone: it lies before their boundary but not
  // in the "i" whose middle is wanted.
  std::vector<std::size_t> spoken;
  for (std::size_t i = 0; i < events.size(); ++i)
    if (!events[i].name.empty() && events[i].name[0] != '_' && events[i].name != ";")
      spoken.push_back(i);
  std::size_t expected = (firstIsPause ? 0 : 2) + (secondIsPause ? 0 : 2);
  if (spoken.size() != expected) return std::nullopt;
  auto start = [&](std::size_t e) { return e < events.size() ? MsToSample(events[e].ms) : total; };
  auto middle = [&](std::size_t e) { return (start(e) + start(e + 1)) / 2; };
  // Where the phone after event e starts, the glide not counted as one.
  auto following = [&](std::size_t e) {
    while (++e < events.size() && events[e].name == ";") {
    }
    return start(e);
  };
  Cut c;
  if (firstIsPause) {
    c.boundary = start(spoken[0]);
    c.begin = std::max(0L, c.boundary - MsToSample(kPauseHalfMs));
  } else {
    c.begin = middle(spoken[1]);
    c.boundary = following(spoken[1]);
  }
  if (secondIsPause)
    c.end = std::min(total, c.boundary + MsToSample(kPauseHalfMs));
  else
    c.end = middle(spoken[firstIsPause ? 0 : 2]);
  c.begin = std::max(0L, std::min(c.begin, c.boundary - MsToSample(kLeastHalfMs)));
  c.end = std::min(total, std::max(c.end, c.boundary + MsToSample(kLeastHalfMs)));
  if (!(c.begin < c.boundary && c.boundary < c.end)) return std::nullopt;
  return c;
}

synth::Diphone MakeDiphone(const std::vector<float>& x, const Cut& c, double period) {
  const long margin = long(2 * period) + 2;
  long lo = std::max(0L, c.begin - margin);
  long hi = std::min(long(x.size()), c.end + margin);
  synth::Diphone d;
  for (long i = lo; i < hi; ++i)
    d.samples.push_back(int16_t(std::clamp(std::lround(x[std::size_t(i)]), -32768L, 32767L)));
  d.begin = uint32_t(c.begin - lo);
  d.boundary = uint32_t(c.boundary - lo);
  d.end = uint32_t(c.end - lo);
  for (long m : PitchMarks(x, period))
    if (m >= lo && m < hi) d.marks.push_back(uint32_t(m - lo));
  return d;
}

// Two pauses: silence.
synth::Diphone Silence(double period) {
  long half = MsToSample(kPauseHalfMs), margin = long(2 * period) + 2;
  std::vector<float> zeros(std::size_t(2 * (half + margin)), 0.0f);
  return MakeDiphone(zeros, {margin, margin + half, margin + 2 * half}, period);
}

template <typename T>
void Put(std::ofstream& out, T v) {
  out.write(reinterpret_cast<const char*>(&v), sizeof v);  // little-endian, as the bank
}

bool WriteBank(const std::string& path, const synth::Bank& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(synth::kBankMagic.data(), std::streamsize(synth::kBankMagic.size()));
  Put(out, b.rate);
  Put(out, b.pitchHz);
  Put(out, uint32_t(b.phones.size()));
  for (const auto& name : b.phones) {
    Put(out, uint8_t(name.size()));
    out.write(name.data(), std::streamsize(name.size()));
  }
  std::size_t at = synth::kBankMagic.size() + 3 * sizeof(uint32_t);
  for (const auto& name : b.phones) at += 1 + name.size();
  at += b.diphones.size() * sizeof(uint32_t);
  for (const auto& d : b.diphones) {
    Put(out, uint32_t(at));
    at += 5 * sizeof(uint32_t) + d.samples.size() * sizeof(int16_t) +
          d.marks.size() * sizeof(uint32_t);
  }
  for (const auto& d : b.diphones) {
    for (uint32_t v :
         {uint32_t(d.samples.size()), d.begin, d.boundary, d.end, uint32_t(d.marks.size())})
      Put(out, v);
    out.write(reinterpret_cast<const char*>(d.samples.data()),
              std::streamsize(d.samples.size() * sizeof(int16_t)));
    out.write(reinterpret_cast<const char*>(d.marks.data()),
              std::streamsize(d.marks.size() * sizeof(uint32_t)));
  }
  out.close();
  return bool(out);
}

bool WriteDiphoneList(const std::string& path, const synth::Bank& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "; diphones of the built-in voice's bank\r\n";
  for (const auto& first : b.phones)
    for (const auto& second : b.phones) out << first << ' ' << second << "\r\n";
  out.close();
  return bool(out);
}

std::string Carrier(const Phone& first, const Phone& second) {
  // The mark of an unstressed syllable keeps the two phonemes apart ("t" and "S" would be
  // read as "tS") and leaves both as plain as the other carriers have them.
  std::string s = "_:";
  if (*first.espeak) s += std::string(kContext) + first.espeak;
  s += "%";
  if (*second.espeak) s += std::string(second.espeak) + kContext;
  return s + "_:";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: synthbank BANK DIPHONE-LIST\n";
    return 2;
  }
  int inRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                 espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
  if (inRate <= 0 ||
      (espeak_SetVoiceByName("pt-br") != EE_OK && espeak_SetVoiceByName("pt") != EE_OK)) {
    std::cerr << "synthbank: espeak-ng or its Portuguese voice is missing\n";
    return 1;
  }
  espeak_SetSynthCallback(Collect);
  espeak_SetParameter(espeakRANGE, 0, 0);
  espeak_SetParameter(espeakPITCH, kEspeakPitch, 0);
  espeak_SetParameter(espeakRATE, kEspeakSpeed, 0);

  auto vowel = Speak("a:a:a:a:", inRate);
  if (!vowel) return 1;
  double period = MeasurePeriod(*vowel);

  synth::Bank bank;
  bank.rate = kRate;
  bank.pitchHz = float(kRate / period);
  for (const auto& p : kPhones) bank.phones.push_back(p.name);
  int failures = 0;
  for (const auto& first : kPhones) {
    for (const auto& second : kPhones) {
      bool firstPause = !*first.espeak, secondPause = !*second.espeak;
      if (firstPause && secondPause) {
        bank.diphones.push_back(Silence(period));
        continue;
      }
      auto x = Speak(Carrier(first, second), inRate);
      auto cut = x ? FindCut(firstPause, secondPause, long(x->size())) : std::nullopt;
      if (!cut) {
        std::cerr << "synthbank: no diphone " << first.name << "-" << second.name << " in \""
                  << Carrier(first, second) << "\"\n";
        ++failures;
        bank.diphones.push_back(Silence(period));
        continue;
      }
      bank.diphones.push_back(MakeDiphone(*x, *cut, period));
    }
  }
  espeak_Terminate();
  if (failures > 0) return 1;
  if (!WriteBank(argv[1], bank) || !WriteDiphoneList(argv[2], bank)) {
    std::cerr << "synthbank: cannot write the bank\n";
    return 1;
  }
  return 0;
}
