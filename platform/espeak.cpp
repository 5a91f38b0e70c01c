#include "platform/espeak.h"

#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/audio.h"
#include "platform/diag.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace espeak {

// ---- espeak-ng ----

namespace {

// Samples come back in pieces of this length, so the first ones reach the mixer soon.
constexpr int kBufferMs = 20;
// How long Queue waits for an idle worker to take up a text.
constexpr std::chrono::milliseconds kStartWait{100};

class EspeakNg : public TSynth {
 public:
  ~EspeakNg() override {
    if (rate_ > 0) espeak_Terminate();
  }
  bool Start() override {
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    if (status == ENS_OK)
      status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, kBufferMs, nullptr);
    if (status != ENS_OK) {
      espeak_ng_PrintStatusCodeMessage(status, stderr, context);  // with the file it read
      espeak_ng_ClearErrorContext(&context);
      char message[256] = "";
      espeak_ng_GetStatusCodeMessage(status, message, sizeof message);
      diag::Report("espeak-ng", "cannot start: " + std::string(message) +
                                      "; is the espeak-ng-data package installed?");
      return false;
    }
    rate_ = espeak_ng_GetSampleRate();
    espeak_SetSynthCallback(&Callback);
    return true;
  }
  uint32_t SampleRate() override { return static_cast<uint32_t>(rate_); }
  std::vector<TVoiceInfo> AllVoices() override {
    std::vector<TVoiceInfo> all;
    for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v)
      all.push_back({text::Utf8ToCp1252((*v)->name), (*v)->identifier, (*v)->languages + 1});
    return all;
  }
  bool Speak(const TRequest& r, const SampleSink& sink) override {
    if (!Select(r.voiceId)) {
      diag::Report("espeak-ng voice " + r.voiceId, "cannot be loaded");
      return false;
    }
    espeak_SetParameter(espeakRATE, r.wordsPerMinute, 0);
    espeak_SetParameter(espeakPITCH, r.pitch, 0);
    return Synth(text::Cp1252ToUtf8(r.text), sink);
  }
  std::string Fault(const std::string& voiceId) override {
    if (!Select(voiceId)) return "cannot be selected";
    bool heard = false;
    SampleSink listen = [&heard](const int16_t* samples, std::size_t count) {
      heard = heard || std::any_of(samples, samples + count, [](int16_t v) { return v != 0; });
      return true;
    };
    if (!Synth(kTestWord, listen) || !heard)
      return "gives no sound for a test word (is its dictionary readable?)";
    return "";
  }

 private:
  static constexpr const char* kTestWord = "a";
  bool Select(const std::string& voiceId) {
    if (voiceId == voice_) return true;
    if (espeak_SetVoiceByName(voiceId.c_str()) != EE_OK) return false;
    voice_ = voiceId;
    return true;
  }
  static bool Synth(const std::string& utf8, const SampleSink& sink) {
    sink_ = &sink;
    espeak_ERROR e = espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                  espeakCHARS_UTF8, nullptr, nullptr);
    sink_ = nullptr;
    return e == EE_OK;
  }
  static int Callback(short* wav, int count, espeak_EVENT*) {
    if (!wav || count <= 0 || !sink_) return 0;
    return (*sink_)(wav, static_cast<std::size_t>(count)) ? 0 : 1;
  }
  static inline const SampleSink* sink_ = nullptr;
  int rate_ = 0;
  std::string voice_;
};

// ---- the worker ----

struct TItem {
  uint64_t id;
  TRequest request;
};

enum class TStart { NotTried, Ok, Failed };

// The worker's state, guarded by gLock.
struct TState {
  std::unique_ptr<TSynth> NextSynth;
  std::unique_ptr<TSynth> Synth;
  TStart Start = TStart::NotTried;
  bool Quit = false;
  std::vector<TVoiceInfo> Voices;
  uint32_t Rate = 0;
  std::deque<TItem> Queue;
  uint64_t Current = 0;  // the text being spoken
  bool Cancel = false;   // the current text is to stop at once
  bool AudioActive = false;
  bool AudioToMixer = false;
  uint64_t AudioId = 0;
  bool AudioNotify = false;
  std::vector<TNotice> Notices;
  std::string FaultWanted;                    // a voice to check, by the main thread
  std::map<std::string, std::string> Faults;  // the voices checked, with their fault
};

std::mutex gLock;
std::condition_variable gWake;     // the worker waits on it
std::condition_variable gChanged;  // a text ended, audio stopped, the start is known
TState gState;
// A reset keeps counting, so that a notice left from before it never names a new text.
uint64_t gNextId = 1;

void AddNotice(TNoticeKind kind, uint64_t id) {
  gState.Notices.push_back({kind, id});
  messages::Post(kNoticeMessage);
}

void EndAudio() {
  gState.AudioActive = false;
  if (gState.AudioNotify) AddNotice(TNoticeKind::AudioStop, gState.AudioId);
  gChanged.notify_all();
}

// Under gLock: the engine's output starts with the text, before its first sample, so that a
// stop right after the text was queued already finds the audio on.
void StartAudio(const TItem& item) {
  bool toMixer = item.request.file == nullptr;
  if (!gState.AudioActive) {
    gState.AudioActive = true;
    gState.AudioToMixer = false;
    gState.AudioNotify = item.request.notify;
    if (gState.AudioNotify) AddNotice(TNoticeKind::AudioStart, item.id);
  }
  if (toMixer && !gState.AudioToMixer) {
    audio::StreamStart(gState.Rate);
    gState.AudioToMixer = true;
  }
  gState.AudioId = item.id;
  gState.AudioNotify = gState.AudioNotify || item.request.notify;
}

void Deliver(const TItem& item, const int16_t* samples, std::size_t count) {
  if (item.request.file)
    item.request.file->Append(samples, count);
  else
    audio::StreamWrite(samples, count);
}

void SpeakNext(std::unique_lock<std::mutex>& lock) {
  TItem item = std::move(gState.Queue.front());
  gState.Queue.pop_front();
  gState.Current = item.id;
  gState.Cancel = false;
  if (item.request.notify) AddNotice(TNoticeKind::TextStarted, item.id);
  StartAudio(item);
  gChanged.notify_all();
  lock.unlock();
  TSynth::SampleSink sink = [&item](const int16_t* samples, std::size_t count) {
    std::lock_guard inner(gLock);
    if (gState.Cancel) return false;
    Deliver(item, samples, count);
    return true;
  };
  gState.Synth->Speak(item.request, sink);
  lock.lock();
  if (item.request.notify) AddNotice(TNoticeKind::TextDone, item.id);
  gState.Current = 0;
  gState.Cancel = false;
  gChanged.notify_all();
}

std::vector<TVoiceInfo> PortugueseVoices(std::vector<TVoiceInfo> all) {
  auto isPortuguese = [](const TVoiceInfo& v) {
    return text::EqualNoCase(v.language.substr(0, 2), "pt") &&
           (v.language.size() == 2 || v.language[2] == '-');
  };
  std::erase_if(all, [&](const TVoiceInfo& v) { return !isPortuguese(v); });
  std::stable_partition(all.begin(), all.end(),
                        [](const TVoiceInfo& v) { return text::EqualNoCase(v.language, "pt-br"); });
  return all;
}

void CheckVoice(std::unique_lock<std::mutex>& lock) {
  std::string id = std::exchange(gState.FaultWanted, {});
  lock.unlock();
  std::string fault = gState.Synth->Fault(id);
  lock.lock();
  gState.Faults[id] = std::move(fault);
  gChanged.notify_all();
}

void WorkerMain() {
  std::unique_lock lock(gLock);
  bool ok = gState.Synth->Start();
  if (ok) {
    gState.Voices = PortugueseVoices(gState.Synth->AllVoices());
    gState.Rate = gState.Synth->SampleRate();
    if (gState.Voices.empty()) diag::Report("espeak-ng", "no Portuguese voice installed");
  }
  gState.Start = ok ? TStart::Ok : TStart::Failed;
  gChanged.notify_all();
  while (ok && !gState.Quit) {
    if (!gState.FaultWanted.empty()) {
      CheckVoice(lock);
    } else if (!gState.Queue.empty()) {
      SpeakNext(lock);
    } else if (gState.AudioActive) {
      // The mixer plays in real time; its end is watched here.
      if (gState.AudioToMixer && audio::StreamPlaying())
        gWake.wait_for(lock, std::chrono::milliseconds(5));
      else
        EndAudio();
    } else {
      gWake.wait(lock);
    }
  }
  gState.Synth.reset();
}

// Outside the record: a reset joins the thread first, and the exit handler is registered once.
std::thread gThread;
bool gStopAtExit = false;

void StopWorker() {
  {
    std::lock_guard lock(gLock);
    gState.Quit = true;
    gState.Cancel = true;
    gState.Queue.clear();
  }
  gWake.notify_all();
  if (gThread.joinable()) gThread.join();
}

bool IdleLocked() { return gState.Queue.empty() && gState.Current == 0 && !gState.AudioActive; }

// Under gLock: once a run (or a reset), however many ask.
void StartWorker() {
  if (gState.Start != TStart::NotTried || gThread.joinable()) return;
  gState.Synth = gState.NextSynth ? std::move(gState.NextSynth) : std::make_unique<EspeakNg>();
  gState.Quit = false;
  // Registered after the sound layer's state exists, so the worker ends before it goes.
  if (!gStopAtExit) gStopAtExit = std::atexit(StopWorker) == 0;
  gThread = std::thread(WorkerMain);
}

}  // namespace

void StartSoon() {
  std::lock_guard lock(gLock);
  StartWorker();
}

bool Ready() {
  std::unique_lock lock(gLock);
  StartWorker();
  gChanged.wait(lock, [] { return gState.Start != TStart::NotTried; });
  return gState.Start == TStart::Ok;
}

std::vector<TVoiceInfo> Voices() {
  if (!Ready()) return {};
  std::lock_guard lock(gLock);
  return gState.Voices;
}

uint32_t SampleRate() {
  if (!Ready()) return 0;
  std::lock_guard lock(gLock);
  return gState.Rate;
}

std::string VoiceFault(const std::string& voiceId) {
  if (!Ready()) return "the synthesizer cannot start";
  std::unique_lock lock(gLock);
  auto checked = [&] { return gState.Faults.contains(voiceId); };
  if (checked()) return gState.Faults[voiceId];
  gState.FaultWanted = voiceId;
  gWake.notify_all();
  gChanged.wait(lock, checked);
  std::string fault = gState.Faults[voiceId];
  if (!fault.empty()) diag::Report("espeak-ng voice " + voiceId, fault);
  return fault;
}

uint64_t Queue(TRequest request) {
  if (!Ready()) return 0;
  std::unique_lock lock(gLock);
  uint64_t id = gNextId++;
  bool startsNow = gState.Queue.empty() && gState.Current == 0;
  gState.Queue.push_back({id, std::move(request)});
  gWake.notify_all();
  // A text that starts at once is under way when this returns, so that the next look at the
  // notices already finds it started.
  if (startsNow) gChanged.wait_for(lock, kStartWait, [] { return gState.Queue.empty(); });
  return id;
}

void Cancel() {
  std::unique_lock lock(gLock);
  gState.Queue.clear();
  if (gState.Current != 0) {
    gState.Cancel = true;
    gChanged.wait(lock, [] { return gState.Current == 0; });
  }
  if (gState.AudioActive) {
    if (gState.AudioToMixer) audio::StreamClear();
    EndAudio();
  }
}

bool Idle() {
  std::lock_guard lock(gLock);
  return IdleLocked();
}

bool WaitIdle(uint32_t ms) {
  std::unique_lock lock(gLock);
  return gChanged.wait_for(lock, std::chrono::milliseconds(ms), IdleLocked);
}

std::vector<TNotice> TakeNotices() {
  std::lock_guard lock(gLock);
  return std::exchange(gState.Notices, {});
}

void UseSynthForTests(std::unique_ptr<TSynth> synth) {
  ResetForTests();
  std::lock_guard lock(gLock);
  gState.NextSynth = std::move(synth);
}

void ResetForTests() {
  StopWorker();
  std::lock_guard lock(gLock);
  gState = TState{};
}

}  // namespace espeak
