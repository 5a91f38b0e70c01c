// The diphone voice: pitch-synchronous overlap-add of grains from the bank. Each phone is
// made of the second half of the diphone that leads into it and the first half of the one
// that leads out of it, stretched to its duration; the grains are laid at the output's pitch
// marks, so duration and pitch are the line's, the sound the bank's.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

#include "synth/bank.h"
#include "synth/mbrola_api.h"
#include "synth/voice.h"

namespace synth {
namespace {

Bank bank;
bool open = false;
std::string bankPath;
int pause = 0;
int grainHalf = 0;          // samples on either side of a mark
std::vector<float> window;  // 2 * grainHalf + 1 points

// Loudness of each diphone at its two middles, to even out the joins inside a phone.
struct Levels {
  float begin = 0;
  float end = 0;
};
std::vector<Levels> levels;  // as bank.diphones

constexpr float kQuiet = 200.0f;      // below this a join is a closure or a pause: left alone
constexpr float kLargestStep = 2.0f;  // joins are evened out by at most this factor

class Reader {
 public:
  explicit Reader(std::string data) : data_(std::move(data)) {}
  bool Take(void* out, std::size_t n) {
    if (data_.size() - pos_ < n) return false;
    std::memcpy(out, data_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  template <typename T>
  bool Number(T& v) {
    return Take(&v, sizeof v);  // the bank is little-endian, as this machine is
  }
  template <typename T>
  bool Array(std::vector<T>& v, uint32_t count) {
    if ((data_.size() - pos_) / sizeof(T) < count) return false;
    v.resize(count);
    return Take(v.data(), count * sizeof(T));
  }
  bool AtEnd() const { return pos_ == data_.size(); }

 private:
  std::string data_;
  std::size_t pos_ = 0;
};

bool ReadDiphone(Reader& in, Diphone& d) {
  uint32_t count, marks;
  if (!in.Number(count) || !in.Number(d.begin) || !in.Number(d.boundary) || !in.Number(d.end) ||
      !in.Number(marks))
    return false;
  if (!(d.begin <= d.boundary && d.boundary <= d.end && d.end <= count)) return false;
  if (!in.Array(d.samples, count) || !in.Array(d.marks, marks)) return false;
  return std::is_sorted(d.marks.begin(), d.marks.end()) &&
         (d.marks.empty() || d.marks.back() < count);
}

bool ReadBank(std::string data, Bank& b) {
  Reader in(std::move(data));
  char magic[8];
  uint32_t phones;
  if (!in.Take(magic, 8) || std::string_view(magic, 8) != kBankMagic) return false;
  if (!in.Number(b.rate) || !in.Number(b.pitchHz) || !in.Number(phones)) return false;
  if (b.rate == 0 || !(b.pitchHz > 20 && b.pitchHz < 1000) || phones == 0 || phones > 255)
    return false;
  for (uint32_t i = 0; i < phones; ++i) {
    uint8_t length;
    std::vector<char> name;
    if (!in.Number(length) || !in.Array(name, length)) return false;
    b.phones.emplace_back(name.begin(), name.end());
  }
  b.diphones.resize(std::size_t(phones) * phones);
  for (auto& d : b.diphones)
    if (!ReadDiphone(in, d)) return false;
  return in.AtEnd();
}

std::size_t PairIndex(int first, int second) {
  return std::size_t(first) * bank.phones.size() + std::size_t(second);
}

float LevelAround(const Diphone& d, uint32_t at) {
  long from = std::max(0L, long(at) - grainHalf);
  long to = std::min(long(d.samples.size()), long(at) + grainHalf);
  double sum = 0;
  for (long i = from; i < to; ++i)
    sum += double(d.samples[std::size_t(i)]) * d.samples[std::size_t(i)];
  return to > from ? float(std::sqrt(sum / double(to - from))) : 0.0f;
}

// The factor that brings `level` to `target` at a join, within reason.
float JoinFactor(float level, float target) {
  if (level < kQuiet || target < kQuiet) return 1.0f;
  return std::clamp(target / level, 1 / kLargestStep, kLargestStep);
}

// The analysis mark of `d` nearest to `position`.
long NearestMark(const Diphone& d, double position) {
  if (d.marks.empty()) return std::lround(position);
  auto after = std::lower_bound(d.marks.begin(), d.marks.end(), position);
  if (after == d.marks.end()) return d.marks.back();
  if (after == d.marks.begin()) return *after;
  auto before = after - 1;
  return long(position - *before < *after - position ? *before : *after);
}

}  // namespace

int OpenVoice(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return MBR_ERROR_DATABASE_MISSING;
  std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Bank loaded;
  if (file.bad() || !ReadBank(std::move(data), loaded)) return MBR_ERROR_DATABASE_FORMAT;
  auto pausePos = std::find(loaded.phones.begin(), loaded.phones.end(), "_");
  if (pausePos == loaded.phones.end()) return MBR_ERROR_DATABASE_FORMAT;
  bank = std::move(loaded);
  pause = int(pausePos - bank.phones.begin());
  grainHalf = int(std::lround(bank.rate / bank.pitchHz));
  window.resize(std::size_t(2 * grainHalf + 1));
  for (int n = -grainHalf; n <= grainHalf; ++n)
    window[std::size_t(n + grainHalf)] =
        float(0.5 + 0.5 * std::cos(std::numbers::pi * n / grainHalf));
  levels.clear();
  for (const auto& d : bank.diphones)
    levels.push_back({LevelAround(d, d.begin), LevelAround(d, d.end)});
  bankPath = path;
  open = true;
  return MBR_ERROR_NONE;
}

void CloseVoice() {
  open = false;
  bank = {};
  levels.clear();
}

bool VoiceOpen() { return open; }

std::string VoiceInfo(int index) {
  switch (index) {
    case 0:
      return "diphone bank " + bankPath;
    case 1:
      return std::to_string(bank.phones.size()) + " phones, " + std::to_string(bank.rate) +
             " Hz, recorded at " + std::to_string(std::lround(bank.pitchHz)) + " Hz";
    default:
      return {};
  }
}

int PhoneId(std::string_view name) {
  auto it = std::find(bank.phones.begin(), bank.phones.end(), name);
  return it == bank.phones.end() ? -1 : int(it - bank.phones.begin());
}

int PauseId() { return pause; }

double NaturalHz() { return bank.pitchHz; }

int GrainReach() { return grainHalf + 1; }

void AddGrain(const PhoneSpan& phone, double mark, double period, OverlapBuffer& out) {
  std::size_t inIndex = PairIndex(phone.prev, phone.id);   // its second half leads in
  std::size_t outIndex = PairIndex(phone.id, phone.next);  // its first half leads out
  const Diphone& in = bank.diphones[inIndex];
  const Diphone& outof = bank.diphones[outIndex];
  double inLength = in.end - in.boundary, outLength = outof.boundary - outof.begin;
  double total = inLength + outLength;
  double length = double(phone.end - phone.start);
  if (total <= 0 || length <= 0) return;
  double split = phone.start + length * inLength / total;
  // Both halves meet at the loudness between theirs, each reaching it gradually.
  float inLevel = levels[inIndex].end, outLevel = levels[outIndex].begin;
  float meeting = std::sqrt(inLevel * outLevel);
  const Diphone* d;
  double source;
  float join;
  if (mark < split) {
    double f = (mark - phone.start) / (split - phone.start);
    d = &in;
    source = in.boundary + f * inLength;
    join = float(1 + f * (JoinFactor(inLevel, meeting) - 1));
  } else {
    double f = (mark - split) / (phone.end - split);
    d = &outof;
    source = outof.begin + f * outLength;
    join = float(JoinFactor(outLevel, meeting) + f * (1 - JoinFactor(outLevel, meeting)));
  }
  long center = NearestMark(*d, source);
  // A grain spans a period on either side, the shorter of the bank's and the output's: the
  // windows then add up to an even level, and raised voices do not echo the bank's pulses.
  int half = std::max(1, std::min(grainHalf, int(period)));
  long at = std::lround(mark);
  long count = long(d->samples.size());
  for (int n = -half; n <= half; ++n) {
    long from = center + n;
    long to = at + n - long(out.first);
    if (from < 0 || from >= count || to < 0 || to >= long(out.samples.size())) continue;
    float w = window[std::size_t(grainHalf + n * grainHalf / half)];
    out.samples[std::size_t(to)] += join * w * d->samples[std::size_t(from)];
  }
}

}  // namespace synth
