// The diphone voice: pitch-synchronous overlap-add of grains from the bank. Each phone is
// made of the second half of the diphone that leads into it and the first half of the one
// that leads out of it, stretched to its duration; the grains are laid at the output's pitch
// marks, so duration and pitch are the line's, the sound the bank's.
//
// The bank is mapped, not copied: opening it reads the header and the table of records; a
// diphone's record is checked, and its loudness measured, the first time it is used. A record
// that does not hold together is a silent diphone.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/mapfile.h"
#include "synth/bank.h"
#include "synth/mbrola_api.h"
#include "synth/voice.h"

namespace synth {
namespace {

constexpr uint32_t kLowestRate = 8000;
constexpr uint32_t kHighestRate = 48000;
constexpr uint32_t kMostPhones = 255;
constexpr std::size_t kDiphoneHead = 5 * sizeof(uint32_t);
constexpr std::size_t kLargestBank = std::size_t(256) << 20;

constexpr float kQuiet = 200.0f;      // below this a join is a closure or a pause: left alone
constexpr float kLargestStep = 2.0f;  // joins are evened out by at most this factor

// Where a diphone lies in the mapped bank; its samples and marks are not aligned.
struct TDiphoneView {
  std::size_t record = 0;  // start and end of its record in the file
  std::size_t recordEnd = 0;
  bool loaded = false;
  const unsigned char* samples = nullptr;
  uint32_t count = 0;
  uint32_t begin = 0;
  uint32_t boundary = 0;
  uint32_t end = 0;
  const unsigned char* marks = nullptr;
  uint32_t markCount = 0;
  // Loudness at the two middles, to even out the joins inside a phone.
  float beginLevel = 0;
  float endLevel = 0;
};

struct TState {
  mapfile::TMapping file;
  bool open = false;
  std::string path;
  uint32_t rate = 0;
  float pitchHz = 0;
  std::vector<std::string> phones;
  std::vector<TDiphoneView> diphones;  // phones.size() squared, first * N + second
  int pause = 0;
  int grainHalf = 0;          // samples on either side of a mark
  std::vector<float> window;  // 2 * grainHalf + 1 points
};

TState gVoice;

uint32_t Le32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);  // the bank is little-endian, as this machine is
  return v;
}

int16_t SampleOf(const TDiphoneView& d, std::size_t i) {
  int16_t v;
  std::memcpy(&v, d.samples + 2 * i, sizeof v);
  return v;
}

uint32_t MarkOf(const TDiphoneView& d, std::size_t i) { return Le32(d.marks + 4 * i); }

// Reads the bank's layout; every count is checked against the bytes that are left.
class TBankReader {
 public:
  TBankReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t Left() const { return size_ - pos_; }
  const unsigned char* Take(std::size_t n) {
    if (Left() < n) return nullptr;
    const unsigned char* at = data_ + pos_;
    pos_ += n;
    return at;
  }
  bool Number(uint32_t& v) {
    const unsigned char* at = Take(sizeof v);
    if (at) v = Le32(at);
    return at != nullptr;
  }
  const unsigned char* Items(uint32_t count, std::size_t itemSize) {
    if (Left() / itemSize < count) return nullptr;
    return Take(count * itemSize);
  }
  bool AtEnd() const { return pos_ == size_; }
  std::size_t Position() const { return pos_; }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The record must fill its place in the file exactly.
bool ReadDiphone(TBankReader& in, TDiphoneView& d) {
  if (!in.Number(d.count) || !in.Number(d.begin) || !in.Number(d.boundary) ||
      !in.Number(d.end) || !in.Number(d.markCount))
    return false;
  if (!(d.begin <= d.boundary && d.boundary <= d.end && d.end <= d.count)) return false;
  d.samples = in.Items(d.count, sizeof(int16_t));
  d.marks = in.Items(d.markCount, sizeof(uint32_t));
  if (!d.samples || !d.marks) return false;
  for (uint32_t i = 0; i < d.markCount; ++i)
    if (MarkOf(d, i) >= d.count || (i > 0 && MarkOf(d, i) < MarkOf(d, i - 1))) return false;
  return in.AtEnd();
}

// Only what a voice can be: rates a sound card plays, a pitch a voice has, no more phones
// and diphones than the file holds, records in order inside the file.
bool ReadBank(TBankReader& in, TState& v) {
  const unsigned char* magic = in.Take(kBankMagic.size());
  uint32_t phones, pitch;
  if (!magic || std::memcmp(magic, kBankMagic.data(), kBankMagic.size()) != 0) return false;
  if (!in.Number(v.rate) || !in.Number(pitch) || !in.Number(phones)) return false;
  std::memcpy(&v.pitchHz, &pitch, sizeof pitch);
  if (v.rate < kLowestRate || v.rate > kHighestRate || !(v.pitchHz > 20 && v.pitchHz < 1000) ||
      phones == 0 || phones > kMostPhones)
    return false;
  for (uint32_t i = 0; i < phones; ++i) {
    const unsigned char* length = in.Take(1);
    const unsigned char* name = length ? in.Items(*length, 1) : nullptr;
    if (!name) return false;
    v.phones.emplace_back(reinterpret_cast<const char*>(name), *length);
  }
  std::size_t pairs = std::size_t(phones) * phones;
  const unsigned char* table = in.Items(uint32_t(pairs), sizeof(uint32_t));
  if (!table) return false;
  v.diphones.resize(pairs);
  std::size_t next = in.Position();
  for (std::size_t i = 0; i < pairs; ++i) {
    std::size_t at = Le32(table + 4 * i);
    if (i == 0 ? at != next : at < next) return false;
    v.diphones[i].record = at;
    next = at + kDiphoneHead;
    if (i > 0) v.diphones[i - 1].recordEnd = at;
  }
  if (next > v.file.size) return false;
  v.diphones.back().recordEnd = v.file.size;
  return true;
}

std::size_t PairIndex(int first, int second) {
  return std::size_t(first) * gVoice.phones.size() + std::size_t(second);
}

float LevelAround(const TDiphoneView& d, uint32_t at) {
  long from = std::max(0L, long(at) - gVoice.grainHalf);
  long to = std::min(long(d.count), long(at) + gVoice.grainHalf);
  double sum = 0;
  for (long i = from; i < to; ++i) {
    double s = SampleOf(d, std::size_t(i));
    sum += s * s;
  }
  return to > from ? float(std::sqrt(sum / double(to - from))) : 0.0f;
}

TDiphoneView& Loaded(std::size_t index) {
  TDiphoneView& d = gVoice.diphones[index];
  if (d.loaded) return d;
  d.loaded = true;
  TBankReader in(gVoice.file.data + d.record, d.recordEnd - d.record);
  if (!ReadDiphone(in, d)) {
    std::size_t record = d.record, recordEnd = d.recordEnd;
    d = TDiphoneView{record, recordEnd, true};
    return d;
  }
  d.beginLevel = LevelAround(d, d.begin);
  d.endLevel = LevelAround(d, d.end);
  return d;
}

// The factor that brings `level` to `target` at a join, within reason.
float JoinFactor(float level, float target) {
  if (level < kQuiet || target < kQuiet) return 1.0f;
  return std::clamp(target / level, 1 / kLargestStep, kLargestStep);
}

// The analysis mark of `d` nearest to `position`.
long NearestMark(const TDiphoneView& d, double position) {
  if (d.markCount == 0) return std::lround(position);
  std::size_t low = 0, high = d.markCount;  // the first mark not below `position`
  while (low < high) {
    std::size_t mid = low + (high - low) / 2;
    if (MarkOf(d, mid) < position) low = mid + 1;
    else high = mid;
  }
  if (low == d.markCount) return MarkOf(d, low - 1);
  if (low == 0) return MarkOf(d, 0);
  double before = MarkOf(d, low - 1), after = MarkOf(d, low);
  return long(position - before < after - position ? before : after);
}

}  // namespace

int OpenVoice(const std::string& path, std::string& why) {
  CloseVoice();
  TState loaded;
  switch (mapfile::MapFile(path, kLargestBank, loaded.file)) {
    case mapfile::TMapResult::Mapped: break;
    case mapfile::TMapResult::Missing:
      why = "there is no such file";
      return MBR_ERROR_DATABASE_MISSING;
    case mapfile::TMapResult::Unreadable:
      why = std::strerror(errno);
      return MBR_ERROR_DATABASE_MISSING;
    case mapfile::TMapResult::NotAFile:
      why = "not a regular file";
      return MBR_ERROR_DATABASE_FORMAT;
    case mapfile::TMapResult::TooLarge:
      why = "larger than a voice bank can be";
      return MBR_ERROR_DATABASE_FORMAT;
    case mapfile::TMapResult::Failed:
      why = std::strerror(errno);
      return MBR_ERROR_DATABASE_FORMAT;
  }
  why = "not a voice bank";
  TBankReader in(loaded.file.data, loaded.file.size);
  bool read = false;
  try {
    read = ReadBank(in, loaded);
  } catch (...) {
    mapfile::Unmap(loaded.file);
    throw;
  }
  auto pausePos = std::find(loaded.phones.begin(), loaded.phones.end(), "_");
  if (!read || pausePos == loaded.phones.end()) {
    mapfile::Unmap(loaded.file);
    return MBR_ERROR_DATABASE_FORMAT;
  }
  loaded.pause = int(pausePos - loaded.phones.begin());
  loaded.grainHalf = int(std::lround(loaded.rate / loaded.pitchHz));
  int half = loaded.grainHalf;
  loaded.window.resize(std::size_t(2 * half + 1));
  for (int n = -half; n <= half; ++n)
    loaded.window[std::size_t(n + half)] = float(0.5 + 0.5 * std::cos(std::numbers::pi * n / half));
  loaded.path = path;
  loaded.open = true;
  gVoice = std::move(loaded);
  return MBR_ERROR_NONE;
}

void CloseVoice() {
  mapfile::Unmap(gVoice.file);
  gVoice = TState{};
}

bool VoiceOpen() { return gVoice.open; }

std::string VoiceInfo(int index) {
  switch (index) {
    case 0:
      return "diphone bank " + gVoice.path;
    case 1:
      return std::to_string(gVoice.phones.size()) + " phones, " + std::to_string(gVoice.rate) +
             " Hz, recorded at " + std::to_string(std::lround(gVoice.pitchHz)) + " Hz";
    default:
      return {};
  }
}

int PhoneId(std::string_view name) {
  auto it = std::find(gVoice.phones.begin(), gVoice.phones.end(), name);
  return it == gVoice.phones.end() ? -1 : int(it - gVoice.phones.begin());
}

int PauseId() { return gVoice.pause; }

double NaturalHz() { return gVoice.pitchHz; }

int GrainReach() { return gVoice.grainHalf + 1; }

void AddGrain(const PhoneSpan& phone, double mark, double period, OverlapBuffer& out) {
  // The second half of one diphone leads in, the first half of the next leads out.
  const TDiphoneView& in = Loaded(PairIndex(phone.prev, phone.id));
  const TDiphoneView& outof = Loaded(PairIndex(phone.id, phone.next));
  double inLength = in.end - in.boundary, outLength = outof.boundary - outof.begin;
  double total = inLength + outLength;
  double length = double(phone.end - phone.start);
  if (total <= 0 || length <= 0) return;
  double split = phone.start + length * inLength / total;
  // Both halves meet at the loudness between theirs, each reaching it gradually.
  float inLevel = in.endLevel, outLevel = outof.beginLevel;
  float meeting = std::sqrt(inLevel * outLevel);
  const TDiphoneView* d;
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
  const int grainHalf = gVoice.grainHalf;
  int half = std::max(1, std::min(grainHalf, int(period)));
  long at = std::lround(mark);
  long count = long(d->count);
  for (int n = -half; n <= half; ++n) {
    long from = center + n;
    long to = at + n - long(out.first);
    if (from < 0 || from >= count || to < 0 || to >= long(out.samples.size())) continue;
    float w = gVoice.window[std::size_t(grainHalf + long(n) * grainHalf / half)];
    out.samples[std::size_t(to)] += join * w * SampleOf(*d, std::size_t(from));
  }
}

}  // namespace synth
