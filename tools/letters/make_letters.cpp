// Builds the letters folder: every sound of the table (character names, named sounds, number,
// date and time words) spoken by espeak-ng's Brazilian Portuguese voice, and the telephone
// tones. Every file is an 8-bit mono 11025 Hz WAVE file with the samples at byte 44, the only
// form the number speaker can chain.
//
// Usage: make_letters TABLE OUTPUT_FOLDER
// TABLE lines: file names (blank-separated, without ".wav") <TAB> UTF-8 text; '#' starts a
// comment line.

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kOutRate = 11025;
constexpr int kEngineRate = 2 * kOutRate;  // espeak-ng's own rate; we keep every other sample
constexpr double kPeak = 0.9 * 127;        // loudest sample after scaling, in 8-bit steps
constexpr double kQuietShare = 0.03;       // below this share of the peak counts as silence
constexpr size_t kEdgeSamples = 88;        // 8 ms kept around the sound so onsets stay whole

struct Entry {
  std::vector<std::string> names;
  std::string text;
};

std::vector<short> g_engineOut;

int CollectSamples(short* wav, int count, espeak_EVENT*) {
  if (wav) g_engineOut.insert(g_engineOut.end(), wav, wav + count);
  return 0;
}

std::vector<Entry> ReadTable(const fs::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::vector<Entry> table;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto tab = line.find('\t');
    Entry entry;
    std::istringstream names(line.substr(0, tab));
    for (std::string name; names >> name;) entry.names.push_back(name);
    if (tab != std::string::npos) entry.text = line.substr(tab + 1);
    if (entry.names.empty() || entry.text.empty())
      throw std::runtime_error(path.string() + ":" + std::to_string(number) +
                               ": expected names, a tab and a text");
    table.push_back(std::move(entry));
  }
  return table;
}

// Low-pass below the new Nyquist frequency, then keep every other sample.
std::vector<double> HalveRate(const std::vector<short>& in) {
  constexpr int kHalf = 24;
  constexpr double kCutoff = 5000.0 / kEngineRate;
  std::vector<double> taps(2 * kHalf + 1);
  for (int k = -kHalf; k <= kHalf; ++k) {
    const double sinc = k == 0 ? 2 * kCutoff
                               : std::sin(2 * std::numbers::pi * kCutoff * k) / (std::numbers::pi * k);
    const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * k / kHalf) +
                          0.08 * std::cos(2 * std::numbers::pi * k / kHalf);
    taps[k + kHalf] = sinc * window;
  }
  std::vector<double> out(in.size() / 2);
  for (size_t n = 0; n < out.size(); ++n) {
    double sum = 0;
    for (int k = -kHalf; k <= kHalf; ++k) {
      const long i = static_cast<long>(2 * n) + k;
      if (i >= 0 && i < static_cast<long>(in.size())) sum += taps[k + kHalf] * in[i];
    }
    out[n] = sum;
  }
  return out;
}

// Scales to a common peak and cuts the silence at both ends, so that chained words follow each
// other without gaps.
std::vector<uint8_t> ToRecordedForm(const std::vector<double>& signal) {
  double peak = 0;
  for (double s : signal) peak = std::max(peak, std::abs(s));
  if (peak == 0) return {};
  const auto loud = [&](double s) { return std::abs(s) >= kQuietShare * peak; };
  const size_t first = std::find_if(signal.begin(), signal.end(), loud) - signal.begin();
  const size_t last = signal.rend() - std::find_if(signal.rbegin(), signal.rend(), loud) - 1;
  const size_t begin = first > kEdgeSamples ? first - kEdgeSamples : 0;
  const size_t end = std::min(signal.size(), last + 1 + kEdgeSamples);
  std::vector<uint8_t> out;
  out.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) {
    const long v = std::lround(signal[i] * kPeak / peak) + 128;
    out.push_back(static_cast<uint8_t>(std::clamp(v, 0L, 255L)));
  }
  return out;
}

// DTMF: the row and the column frequency together, 150 ms, with 5 ms ramps against clicks.
std::vector<uint8_t> Tone(double low, double high) {
  constexpr size_t kLength = kOutRate * 150 / 1000;
  constexpr size_t kRamp = kOutRate * 5 / 1000;
  std::vector<uint8_t> out(kLength);
  for (size_t i = 0; i < kLength; ++i) {
    const double t = static_cast<double>(i) / kOutRate;
    const double ramp = std::min({1.0, static_cast<double>(i) / kRamp,
                                  static_cast<double>(kLength - 1 - i) / kRamp});
    const double s = std::sin(2 * std::numbers::pi * low * t) +
                     std::sin(2 * std::numbers::pi * high * t);
    out[i] = static_cast<uint8_t>(std::lround(128 + ramp * kPeak / 2 * s));
  }
  return out;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void WriteWave(const fs::path& path, const std::vector<uint8_t>& samples) {
  const auto size = static_cast<uint32_t>(samples.size());
  std::string file = "RIFF";
  PutLe(file, size + 36, 4);
  file += "WAVEfmt ";
  PutLe(file, 16, 4);
  PutLe(file, 1, 2);  // PCM
  PutLe(file, 1, 2);  // mono
  PutLe(file, kOutRate, 4);
  PutLe(file, kOutRate, 4);  // bytes per second
  PutLe(file, 1, 2);         // block align
  PutLe(file, 8, 2);
  file += "data";
  PutLe(file, size, 4);
  file.append(samples.begin(), samples.end());
  std::ofstream out(path, std::ios::binary);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<uint8_t> Speak(const std::string& text) {
  g_engineOut.clear();
  const auto status = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                   espeakCHARS_UTF8 | espeakPHONEMES, nullptr, nullptr);
  if (status != EE_OK) throw std::runtime_error("espeak-ng failed on \"" + text + "\"");
  auto sound = ToRecordedForm(HalveRate(g_engineOut));
  if (sound.empty()) throw std::runtime_error("espeak-ng gave silence for \"" + text + "\"");
  return sound;
}

void StartEngine() {
  const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                     espeakINITIALIZE_DONT_EXIT);
  if (rate != kEngineRate)
    throw std::runtime_error("espeak-ng did not start at " + std::to_string(kEngineRate) + " Hz");
  if (espeak_SetVoiceByName("pt-br") != EE_OK)
    throw std::runtime_error("espeak-ng has no pt-br voice");
  espeak_SetSynthCallback(CollectSamples);
}

// Old files go first, so that a sound taken out of the table does not linger.
void PrepareFolder(const fs::path& folder) {
  fs::create_directories(folder);
  for (const auto& item : fs::directory_iterator(folder))
    if (item.path().extension() == ".wav") fs::remove(item.path());
}

void WriteTones(const fs::path& folder) {
  constexpr double kRows[] = {697, 770, 852, 941};
  constexpr double kColumns[] = {1209, 1336, 1477};
  const std::string keypad = "123456789X0#";  // '*' is filed as X
  for (size_t i = 0; i < keypad.size(); ++i)
    WriteWave(folder / ("dtmf_" + keypad.substr(i, 1) + ".wav"), Tone(kRows[i / 3], kColumns[i % 3]));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_letters TABLE OUTPUT_FOLDER\n";
    return 2;
  }
  try {
    const auto table = ReadTable(argv[1]);
    const fs::path folder = argv[2];
    StartEngine();
    PrepareFolder(folder);
    for (const auto& entry : table) {
      const auto sound = Speak(entry.text);
      for (const auto& name : entry.names) WriteWave(folder / (name + ".wav"), sound);
    }
    WriteTones(folder);
    espeak_Terminate();
  } catch (const std::exception& e) {
    std::cerr << "make_letters: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
