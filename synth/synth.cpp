// The library's entry points: phoneme lines in, samples out.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "synth/mbrola_api.h"
#include "synth/voice.h"

namespace synth {
namespace {

constexpr int kBankRate = 16000;
constexpr double kLowestHz = 40.0;
constexpr double kHighestHz = 800.0;
constexpr double kLongestPhoneMs = 60000;  // a longer phone is a mistake, not speech
// Phones wait for their pitch until a point or the flush comes, but no longer than this: then
// they are rendered with the pitch known so far. Rendering stops while this much waits to be
// read and goes on as it is read. So an utterance of any length holds little at once.
constexpr double kLongestWaitMs = 10000;
constexpr const char* kVersion = "ivora synth 1.0";

struct PitchPoint {
  double time = 0;  // output samples from the start of the utterance
  double hz = 0;
};

struct State {
  int error = MBR_ERROR_NONE;
  std::string errorText;
  bool noError = false;
  int rate = kBankRate;        // of the utterance being built
  int wantedRate = kBankRate;  // from the next utterance on
  float volume = 1.0f;
  std::string partialLine;  // text after the last line end of a write
  // The utterance since the last reset or flush.
  std::vector<PhoneSpan> phones;
  std::vector<PitchPoint> points;
  double elapsedMs = 0;
  bool flushed = false;       // every phone is known: the utterance renders to its end
  std::size_t markPhone = 0;  // the phone holding the next mark
  double nextMark = 0;
  OverlapBuffer building;
  // Finished samples not read yet.
  std::vector<int16_t> ready;
  std::size_t readPos = 0;
};

State g;

void SetError(int code, std::string text) {
  g.error = code;
  g.errorText = std::move(text);
}

void ClearUtterance() {
  g.partialLine.clear();
  g.phones.clear();
  g.points.clear();
  g.elapsedMs = 0;
  g.flushed = false;
  g.markPhone = 0;
  g.nextMark = 0;
  g.building = {};
}

int64_t SampleAt(double ms) { return std::llround(ms * g.rate / 1000.0); }

bool ParseNumber(std::string_view token, double& value) {
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  return ec == std::errc() && end == token.data() + token.size() && std::isfinite(value);
}

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

struct ParsedLine {
  std::string_view name;
  double ms = 0;
  std::vector<std::pair<double, double>> points;  // position in percent, Hz
};

// "name duration [position pitch]..."; false with the error set when the line is malformed.
bool ParseLine(std::string_view line, ParsedLine& parsed) {
  auto tokens = Tokens(line);
  auto fail = [&](const char* why) {
    SetError(MBR_ERROR_SYNTAX, std::string(why) + ": " + std::string(line));
    return false;
  };
  if (tokens.size() < 2) return fail("phone without duration");
  if (tokens.size() % 2 != 0) return fail("pitch position without pitch");
  parsed.name = tokens[0];
  if (!ParseNumber(tokens[1], parsed.ms) || parsed.ms < 0 || parsed.ms > kLongestPhoneMs)
    return fail("bad duration");
  for (std::size_t i = 2; i < tokens.size(); i += 2) {
    double position, hz;
    if (!ParseNumber(tokens[i], position) || position < 0 || position > 100)
      return fail("bad pitch position");
    if (!ParseNumber(tokens[i + 1], hz) || hz <= 0) return fail("bad pitch value");
    parsed.points.emplace_back(position, hz);
  }
  std::stable_sort(parsed.points.begin(), parsed.points.end());
  return true;
}

void AddPhone(const ParsedLine& line, int id) {
  if (g.phones.empty()) g.rate = g.wantedRate;
  PhoneSpan span;
  span.id = id;
  span.prev = g.phones.empty() ? PauseId() : g.phones.back().id;
  span.next = PauseId();
  span.start = SampleAt(g.elapsedMs);
  g.elapsedMs += line.ms;
  span.end = SampleAt(g.elapsedMs);
  if (!g.phones.empty()) g.phones.back().next = id;
  for (auto [position, hz] : line.points)
    g.points.push_back({span.start + position / 100.0 * double(span.end - span.start), hz});
  g.phones.push_back(span);
}

void TakeLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.empty() || line.front() == ';') return;
  ParsedLine parsed;
  if (!ParseLine(line, parsed)) return;
  int id = PhoneId(parsed.name);
  if (id < 0) {
    if (!g.noError) {
      SetError(MBR_ERROR_UNKNOWN_PHONE, "unknown phone: " + std::string(parsed.name));
      return;
    }
    id = PauseId();
  }
  AddPhone(parsed, id);
}

double PitchAt(double t) {
  const auto& p = g.points;
  if (p.empty()) return NaturalHz();
  if (t <= p.front().time) return p.front().hz;
  if (t >= p.back().time) return p.back().hz;
  auto after = std::upper_bound(p.begin(), p.end(), t,
                                [](double v, const PitchPoint& q) { return v < q.time; });
  auto before = after - 1;
  double span = after->time - before->time;
  return span <= 0 ? after->hz : before->hz + (after->hz - before->hz) * (t - before->time) / span;
}

void Grow(int64_t end) {
  auto wanted = static_cast<std::size_t>(std::max<int64_t>(0, end - g.building.first));
  if (g.building.samples.size() < wanted) g.building.samples.resize(wanted, 0.0f);
}

void Commit(int64_t upTo) {
  auto count = static_cast<std::size_t>(std::max<int64_t>(0, upTo - g.building.first));
  Grow(upTo);
  auto& s = g.building.samples;
  for (std::size_t i = 0; i < count; ++i) {
    float v = std::clamp(s[i] * g.volume, -32768.0f, 32767.0f);
    g.ready.push_back(static_cast<int16_t>(std::lrint(v)));
  }
  s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(count));
  g.building.first += static_cast<int64_t>(count);
}

// Places the pitch marks up to `limit` and adds their grains.
void PlaceMarks(int64_t limit) {
  Grow(limit + GrainReach() * 2);
  while (g.nextMark < double(limit)) {
    while (g.markPhone + 1 < g.phones.size() && double(g.phones[g.markPhone].end) <= g.nextMark)
      ++g.markPhone;
    double period = g.rate / std::clamp(PitchAt(g.nextMark), kLowestHz, kHighestHz);
    AddGrain(g.phones[g.markPhone], g.nextMark, period, g.building);
    g.nextMark += period;
  }
}

// Forgets what the marks have passed: the phones before the one that holds the next mark and
// the points before the last one at or before it.
void ForgetPast() {
  g.phones.erase(g.phones.begin(), g.phones.begin() + std::ptrdiff_t(g.markPhone));
  g.markPhone = 0;
  auto after = std::upper_bound(g.points.begin(), g.points.end(), g.nextMark,
                                [](double v, const PitchPoint& q) { return v < q.time; });
  if (after - g.points.begin() > 1) g.points.erase(g.points.begin(), after - 1);
}

// Renders the next stretch of what is known well enough: a phone needs its successor and the
// pitch up to where the marks go, unless it has waited too long; after a flush everything is
// known. A stretch is at most the longest wait. False when nothing could be rendered.
bool RenderStretch() {
  if (g.phones.empty() || (!g.flushed && g.phones.size() < 2)) return false;
  const int64_t end = g.phones.back().end;
  int64_t limit = g.flushed ? end : g.phones.back().start;
  if (!g.flushed && limit - g.building.first <= SampleAt(kLongestWaitMs)) {
    if (g.points.empty()) return false;
    limit = std::min<int64_t>(limit, int64_t(g.points.back().time));
  }
  limit = std::min(limit, g.building.first + SampleAt(kLongestWaitMs));
  if (limit == end && g.flushed) {
    PlaceMarks(end);
    Commit(end);
    ClearUtterance();
    return true;
  }
  const int64_t before = g.building.first;
  if (limit <= 0) return false;
  PlaceMarks(limit);
  Commit(limit - GrainReach());
  ForgetPast();
  return g.building.first > before;
}

std::size_t Unread() { return g.ready.size() - g.readPos; }

// Renders while little waits to be read; what was read goes once it is half of what is held.
void Render() {
  if (g.readPos > g.ready.size() / 2) {
    g.ready.erase(g.ready.begin(), g.ready.begin() + std::ptrdiff_t(g.readPos));
    g.readPos = 0;
  }
  while (Unread() < std::size_t(SampleAt(kLongestWaitMs)) && RenderStretch()) {
  }
}

// A flushed utterance renders to its end before the next one starts its timeline.
void FinishFlushed() {
  while (g.flushed && RenderStretch()) {
  }
}

int CopyText(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  auto n = std::min<std::size_t>(text.size(), std::size_t(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int ResetAll() {
  ClearUtterance();
  g.ready.clear();
  g.readPos = 0;
  g.error = MBR_ERROR_NONE;
  g.errorText.clear();
  return MBR_ERROR_NONE;
}

int NotOpen() {
  SetError(MBR_ERROR_NOT_OPEN, "no database is open");
  return MBR_ERROR_NOT_OPEN;
}

// With no database open (before init_MBR, after close_MBR) the read is refused, as a write is.
template <typename Sample, typename Convert>
int ReadInto(Sample* buffer, int wanted, Convert convert) {
  if (!VoiceOpen()) return NotOpen();
  if (!buffer || wanted <= 0) return 0;
  Render();
  std::size_t available = g.ready.size() - g.readPos;
  auto n = std::min<std::size_t>(available, std::size_t(wanted));
  for (std::size_t i = 0; i < n; ++i) buffer[i] = convert(g.ready[g.readPos + i]);
  g.readPos += n;
  if (g.readPos == g.ready.size()) {
    g.ready.clear();
    g.readPos = 0;
  }
  return static_cast<int>(n);
}

// Nothing may escape the C interface: a failure inside (memory running out) drops the
// utterance and becomes an error result.
template <typename Result, typename Body>
Result Guarded(Result failure, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    ClearUtterance();
    g.ready.clear();
    g.readPos = 0;
    g.error = MBR_ERROR_RESOURCES;
    g.errorText.clear();
    return failure;
  }
}

}  // namespace
}  // namespace synth

using synth::g;

struct MbrPhone {
  std::string name;
  float durationMs = 0;
  std::vector<std::pair<float, float>> points;
};

extern "C" {

int init_MBR(const char* databasePath) {
  return synth::Guarded<int>(MBR_ERROR_RESOURCES, [&] {
    synth::CloseVoice();
    synth::ResetAll();
    std::string path = databasePath ? databasePath : "", why;
    int result = synth::OpenVoice(path, why);
    if (result != MBR_ERROR_NONE)
      synth::SetError(result, "cannot open database " + path + ": " + why);
    return result;
  });
}

int init_rename_MBR(const char* databasePath, const char*, const char*) {
  return init_MBR(databasePath);
}

// Each line is rendered as far as it can be before the next is read, so that many lines in
// one write hold no more than the same lines written one by one.
int write_MBR(const char* lines) {
  return synth::Guarded<int>(MBR_ERROR_RESOURCES, [&] {
    if (!synth::VoiceOpen()) return synth::NotOpen();
    if (!lines) return int(MBR_ERROR_NONE);
    synth::FinishFlushed();
    std::string text = g.partialLine + lines;
    g.partialLine.clear();
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
      synth::TakeLine(std::string_view(text).substr(start, nl - start));
      synth::Render();
    }
    g.partialLine = text.substr(start);
    return g.error;
  });
}

int flush_MBR(void) {
  return synth::Guarded<int>(MBR_ERROR_RESOURCES, [] {
    if (!synth::VoiceOpen()) return synth::NotOpen();
    synth::FinishFlushed();
    std::string rest = std::move(g.partialLine);
    g.partialLine.clear();
    synth::TakeLine(rest);
    g.flushed = !g.phones.empty();
    synth::Render();
    return g.error;
  });
}

int read_MBR(short* buffer, int wanted) {
  return synth::Guarded<int>(0, [&] {
    return synth::ReadInto(buffer, wanted, [](int16_t s) { return static_cast<short>(s); });
  });
}

int readtype_MBR(void* buffer, int wanted, int sampleType) {
  if (sampleType == MBR_LIN16) return read_MBR(static_cast<short*>(buffer), wanted);
  return synth::Guarded<int>(0, [&] {
    if (sampleType == MBR_LIN8)
      return synth::ReadInto(static_cast<unsigned char*>(buffer), wanted, [](int16_t s) {
        return static_cast<unsigned char>((s >> 8) + 128);
      });
    synth::SetError(MBR_ERROR_SAMPLE_TYPE, "unknown sample type");
    return int(MBR_ERROR_SAMPLE_TYPE);
  });
}

void close_MBR(void) {
  synth::ResetAll();
  synth::CloseVoice();
}

int reset_MBR(void) { return synth::ResetAll(); }

int lastError_MBR(void) { return g.error; }

int lastErrorStr_MBR(char* buffer, int size) { return synth::CopyText(g.errorText, buffer, size); }

void setNoError_MBR(int noError) { g.noError = noError != 0; }

int getNoError_MBR(void) { return g.noError ? 1 : 0; }

// Takes effect from the next utterance on, so that one timeline has one rate.
void setFreq_MBR(int rate) {
  if (rate >= 8000 && rate <= 48000) g.wantedRate = rate;
}

int getFreq_MBR(void) { return g.wantedRate; }

void setVolumeRatio_MBR(float ratio) {
  if (std::isfinite(ratio) && ratio >= 0) g.volume = ratio;
}

float getVolumeRatio_MBR(void) { return g.volume; }

int getVersion_MBR(char* buffer, int size) {
  return synth::CopyText(synth::kVersion, buffer, size);
}

int getDatabaseInfo_MBR(char* buffer, int size, int index) {
  return synth::Guarded<int>(MBR_ERROR_RESOURCES, [&] {
    if (!synth::VoiceOpen()) return synth::NotOpen();
    return synth::CopyText(synth::VoiceInfo(index), buffer, size);
  });
}

void setParser_MBR(void*) {}

MbrPhone* init_Phone(const char* name, float durationMs) {
  return synth::Guarded<MbrPhone*>(nullptr, [&] {
    auto* phone = new MbrPhone;
    phone->name = name ? name : "";
    phone->durationMs = durationMs;
    return phone;
  });
}

void reset_Phone(MbrPhone* phone) {
  if (phone) phone->points.clear();
}

void close_Phone(MbrPhone* phone) { delete phone; }

int appendf0_Phone(MbrPhone* phone, float position, float hertz) {
  return synth::Guarded<int>(MBR_ERROR_RESOURCES, [&] {
    if (!phone) return int(MBR_ERROR_SYNTAX);
    phone->points.emplace_back(position, hertz);
    return int(MBR_ERROR_NONE);
  });
}

}  // extern "C"
