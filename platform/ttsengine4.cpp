/*
 * Implements the type-4 engine API on top of the espeak worker. Select ties a voice and a
 * destination into a TEngine, and TextData queues requests whose ids it records in gState.Texts
 * with the caller's buffer sink. DeliverNotices dispatches the notices taken from espeak; it runs
 * as an idle task of the message pumps and is also called directly by AudioReset. gState records
 * which engine has audio on, so AudioStop reaches the same engine's sinks as AudioStart. An
 * engine's destructor cancels synthesis and removes its entries from gState, so gState keeps no
 * pointer to a destroyed engine.
 */
#include "platform/ttsengine4.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/espeak.h"
#include "platform/messages.h"

namespace ttsengine4 {

struct TAudioDest {
  bool toFile = false;
  // Select refuses a file destination whose file is still null.
  std::shared_ptr<wavefile::TWaveFile> file;  // set by FileDestSet
};

struct TEnumerator {
  std::vector<espeak::TVoiceInfo> voices;
  // Index of the voice Next hands out next.
  std::size_t next = 0;
};

struct TEngine {
  std::string voiceId;
  std::shared_ptr<TAudioDest> dest;
  // Defaults: 175 words per minute, and pitch level 50 on the 0..100 scale that PitchSet writes.
  int wordsPerMinute = 175;
  int pitch = 50;
  std::map<uint32_t, std::shared_ptr<ITTSNotifySinkA>> sinks;
  // Starts at 1 and only grows, so keys are never reused within one engine, and the map's order is
  // registration order.
  uint32_t nextKey = 1;
  ~TEngine();
};

namespace {

// The synthesizer's speed range, and its pitch scale: level 0 is about 53 Hz and every
// 100 levels triple it (measured on the Brazilian voice).
constexpr int kMinWpm = 80, kMaxWpm = 450;
constexpr double kPitchZeroHz = 53.0;

struct TText {
  TEngine* engine;
  std::shared_ptr<ITTSBufNotifySink> sink;
};

struct TState {
  std::map<uint64_t, TText> Texts;  // queued texts whose done notice is still to come
  TEngine* AudioEngine = nullptr;   // the engine whose audio is on
  bool DeliveryInstalled = false;
};

TState gState;

void ToNotifySinks(TEngine* engine, auto call) {
  if (!engine) return;
  // A sink may unregister itself while it is told.
  auto sinks = engine->sinks;
  for (auto& [key, sink] : sinks) call(*sink);
}

void DeliverNotices() {
  for (const espeak::TNotice& n : espeak::TakeNotices()) {
    // A notice whose id is no longer in Texts is dropped, except AudioStop, which uses the
    // recorded engine instead.
    auto it = gState.Texts.find(n.id);
    uint64_t now = messages::NowMs();
    switch (n.kind) {
      case espeak::TNoticeKind::TextStarted:
        if (it != gState.Texts.end()) it->second.sink->TextDataStarted(now);
        break;
      case espeak::TNoticeKind::TextDone:
        if (it == gState.Texts.end()) break;
        // The entry is erased only after its done notice, so each recorded text gets one.
        it->second.sink->TextDataDone(now, 0);
        gState.Texts.erase(it);
        break;
      case espeak::TNoticeKind::AudioStart:
        if (it == gState.Texts.end()) break;
        gState.AudioEngine = it->second.engine;
        ToNotifySinks(gState.AudioEngine, [&](ITTSNotifySinkA& s) { s.AudioStart(now); });
        break;
      case espeak::TNoticeKind::AudioStop:
        // exchange clears the recorded engine before the sinks run, so a repeated AudioStop tells
        // nobody.
        ToNotifySinks(std::exchange(gState.AudioEngine, nullptr),
                      [&](ITTSNotifySinkA& s) { s.AudioStop(now); });
        break;
    }
  }
}

// Notices are handed out by every message pump of the main thread.
void InstallDelivery() {
  // The idle task is added once per gState lifetime; ResetForTests clears the flag.
  if (gState.DeliveryInstalled) return;
  gState.DeliveryInstalled = true;
  messages::AddIdleTask(DeliverNotices);
}

void Forget(TEngine* engine) {
  // Once the engine's texts are removed, later notices with their ids find nothing and never reach
  // the destroyed engine.
  std::erase_if(gState.Texts, [&](const auto& t) { return t.second.engine == engine; });
  if (gState.AudioEngine == engine) gState.AudioEngine = nullptr;
}

}  // namespace

TEngine::~TEngine() {
  espeak::Cancel();
  // Pending notices are taken and discarded, so none of them is delivered after the engine is
  // gone.
  espeak::TakeNotices();
  Forget(this);
}

std::shared_ptr<TAudioDest> CreateMultiMediaDest() { return std::make_shared<TAudioDest>(); }

std::shared_ptr<TAudioDest> CreateFileDest() {
  auto d = std::make_shared<TAudioDest>();
  d->toFile = true;
  return d;
}

int32_t FileDestSet(TAudioDest& dest, std::string_view fileName, uint32_t flags) {
  // Needs a file destination, flags 1, a name and a ready synthesizer, whose sample rate the file
  // is opened with.
  if (!dest.toFile || flags != 1 || fileName.empty() || !espeak::Ready()) return E_INVALIDARG;
  auto file = std::make_shared<wavefile::TWaveFile>();
  if (!file->Open(fileName, espeak::SampleRate())) return E_FAIL;
  // On failure, dest.file keeps whatever it held before.
  dest.file = std::move(file);
  return NOERROR;
}

void FileDestFlush(TAudioDest& dest) {
  if (dest.file) dest.file->Flush();
}

std::shared_ptr<TEnumerator> CreateEnumerator() {
  if (!espeak::Ready()) return nullptr;
  auto e = std::make_shared<TEnumerator>();
  e->voices = espeak::Voices();
  return e;
}

void Reset(TEnumerator& e) { e.next = 0; }

int32_t Next(TEnumerator& e, TTSMODEINFO& mode) {
  if (e.next >= e.voices.size()) return S_FALSE;
  const espeak::TVoiceInfo& v = e.voices[e.next++];
  // Ids are 1-based: the first voice gets 1, which Select turns back into index 0.
  mode.gModeID = static_cast<uint32_t>(e.next);
  mode.szModeName = v.name;
  mode.szLanguage = v.language;
  return NOERROR;
}

std::shared_ptr<TEngine> Select(TEnumerator& e, uint32_t modeId, std::shared_ptr<TAudioDest> dest) {
  if (modeId < 1 || modeId > e.voices.size() || !dest || (dest->toFile && !dest->file) ||
      !espeak::VoiceFault(e.voices[modeId - 1].id).empty())
    return nullptr;
  auto engine = std::make_shared<TEngine>();
  engine->voiceId = e.voices[modeId - 1].id;
  engine->dest = std::move(dest);
  InstallDelivery();
  return engine;
}

int32_t Register(TEngine& engine, std::shared_ptr<ITTSNotifySinkA> sink, uint32_t& key) {
  if (!sink) return E_INVALIDARG;
  // The key is written only on success.
  key = engine.nextKey++;
  engine.sinks[key] = std::move(sink);
  return NOERROR;
}

int32_t UnRegister(TEngine& engine, uint32_t key) {
  return engine.sinks.erase(key) ? NOERROR : E_INVALIDARG;
}

int32_t TextData(TEngine& engine, int charSet, uint32_t flags, std::string_view text,
                 std::shared_ptr<ITTSBufNotifySink> sink) {
  if (charSet != CHARSET_TEXT || flags != 0 || !sink) return E_INVALIDARG;
  espeak::TRequest r;
  // The text ends at its first NUL byte, if it has one.
  r.text = std::string(text.substr(0, text.find('\0')));
  r.voiceId = engine.voiceId;
  r.wordsPerMinute = engine.wordsPerMinute;
  r.pitch = engine.pitch;
  r.file = engine.dest->file;
  r.notify = true;
  uint64_t id = espeak::Queue(std::move(r));
  // An id of 0 means espeak refused the request, and nothing is recorded.
  if (id == 0) return E_FAIL;
  // Stores a raw engine pointer; ~TEngine removes the entry through Forget.
  gState.Texts[id] = TText{&engine, std::move(sink)};
  return NOERROR;
}

int32_t AudioReset(TEngine&) {
  espeak::Cancel();
  // Pending notices reach the sinks before this returns rather than at the next pump.
  DeliverNotices();
  return NOERROR;
}

int32_t SpeedSet(TEngine& engine, uint32_t wordsPerMinute) {
  // For example, 500 becomes 450 and 50 becomes 80.
  engine.wordsPerMinute = static_cast<int>(std::clamp<uint32_t>(wordsPerMinute, kMinWpm, kMaxWpm));
  ToNotifySinks(&engine, [](ITTSNotifySinkA& s) { s.AttribChanged(TTSNSAC_SPEED); });
  return NOERROR;
}

int32_t PitchSet(TEngine& engine, uint16_t hertz) {
  // The level is 100 times the base-3 logarithm of hertz/53: 159 Hz gives 100, 106 Hz about 63,
  // and 53 Hz or less gives 0.
  double level = hertz <= kPitchZeroHz ? 0 : 100 * std::log(hertz / kPitchZeroHz) / std::log(3.0);
  engine.pitch = static_cast<int>(std::lround(std::min(level, 100.0)));
  ToNotifySinks(&engine, [](ITTSNotifySinkA& s) { s.AttribChanged(TTSNSAC_PITCH); });
  return NOERROR;
}

void ResetForTests() { gState = TState{}; }

}  // namespace ttsengine4
