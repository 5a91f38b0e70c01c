// The speech worker: one thread owns the espeak-ng library (synchronous mode) and speaks the
// queued texts one after another, into the mixer's speech stream or into a WAV file.
//
// The worker never calls into the main thread: what the main thread must learn (a text
// started or finished, audio started or stopped) is kept as notices that the main thread
// takes, and a wake-up message is posted so that a loop waiting for messages looks at them.
// The two engine facades (platform/ttsengine4.h, platform/voice5.h) are built on this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wavefile.h"

namespace espeak {

// The wake-up the worker posts with its notices; no window procedure handles it.
inline constexpr uint32_t kNoticeMessage = 0x8000 + 54;

struct TVoiceInfo {
  std::string name;  // Windows-1252
  std::string id;    // what the synthesizer selects the voice by
  std::string language;  // "pt-br", "pt", ...
};

struct TRequest {
  std::string text;  // Windows-1252, plain text
  std::string voiceId;
  int wordsPerMinute = 175;
  int pitch = 50;                    // 0..100, 50 is the voice's own
  std::shared_ptr<wavefile::TWaveFile> file;  // none: the mixer
  bool notify = false;               // keep notices about this text
};

enum class TNoticeKind { TextStarted, TextDone, AudioStart, AudioStop };
struct TNotice {
  TNoticeKind kind;
  uint64_t id;  // the request the notice is about (audio: the one that was playing)
};

// The synthesizer the worker drives; every call comes from the worker thread.
class TSynth {
 public:
  using SampleSink = std::function<bool(const int16_t*, std::size_t)>;  // false: stop
  virtual ~TSynth() = default;
  virtual bool Start() = 0;
  virtual uint32_t SampleRate() = 0;
  // Every voice of the library; the worker keeps the Portuguese ones.
  virtual std::vector<TVoiceInfo> AllVoices() = 0;
  virtual bool Speak(const TRequest& request, const SampleSink& sink) = 0;
  // Why the voice would say nothing ("" when it speaks).
  virtual std::string Fault(const std::string& voiceId) = 0;
};

// Starts the worker on first use; false when the synthesizer cannot start.
bool Ready();
// Starts the worker without waiting for the synthesizer, so that its start overlaps other
// work (the window mapping); the next call waits for it as the first use would.
void StartSoon();
// The Portuguese voices, the Brazilian ones first; empty when not ready.
std::vector<TVoiceInfo> Voices();
uint32_t SampleRate();
// Why the voice would say nothing, "" when it speaks: it cannot be selected, or a test word
// gives no sound (espeak-ng with an unreadable dictionary gives silence and no error). Found
// once per voice, with a diag line; a voice at fault is no engine to speak with.
std::string VoiceFault(const std::string& voiceId);

// Queues a text and returns its id (0 when not ready). When nothing else was queued, the
// worker has started the text (and noted so) by the time this returns.
uint64_t Queue(TRequest request);
// Drops every queued text and stops the one being spoken. When it returns the worker has let
// go of it: its done notice and the audio stop are among the notices, and no sample of it
// reaches the mixer or the file any more.
void Cancel();
// Nothing queued, nothing being spoken and the mixer has played every sample.
bool Idle();
// Waits at most `ms` for Idle; gives Idle.
bool WaitIdle(uint32_t ms);
std::vector<TNotice> TakeNotices();

// Tests: the next start uses this synthesizer (none: espeak-ng). Stops the worker.
void UseSynthForTests(std::unique_ptr<TSynth> synth);
void ResetForTests();

}  // namespace espeak
