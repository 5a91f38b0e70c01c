/*
 * Implements a type-5 voice API on top of espeak. A TSpVoice holds the chosen voice id, a rate
 * step and an optional file stream, and Speak turns them into one espeak request. Whether voices
 * and streams can be created depends on the registration, and Registration54 is also gated by a
 * profile flag. TSpFileStream holds the wave file between Open and Close; a voice whose output is
 * set writes there instead of to the mixer. Completion waits go to espeak::WaitIdle.
 */
#include "platform/voice5.h"

#include <algorithm>
#include <cmath>

#include "platform/espeak.h"
#include "platform/settings.h"
#include "platform/text.h"

namespace voice5 {

struct TSpFileStream {
  std::shared_ptr<wavefile::TWaveFile> file;  // while open
};

struct TSpeakCompleteEvent {};

struct TSpVoice {
  std::string voiceId;
  int rate = 0;
  std::shared_ptr<TSpFileStream> output;  // none: the mixer
  // The handle carries no state; WaitForSingleObject only checks that it is non-null.
  TEventHandle speakComplete = std::make_shared<TSpeakCompleteEvent>();
  ~TSpVoice() { espeak::Cancel(); }
};

namespace {

// Rate 0 is the synthesizer's normal speed; 10 steps triple or divide it by three.
constexpr double kNormalWpm = 175;
constexpr int kMinWpm = 80, kMaxWpm = 450;

bool Installed(int registration) {
  if (registration == Registration5) return true;
  if (registration != Registration54) return false;
  // Registration54 counts as installed unless SERVFALA/SAPI54 begins with N; a missing setting
  // reads as "SIM", which is true.
  std::string flag = settings::ReadProfileString(settings::FamilySettingsPath(), "SERVFALA",
                                                 "SAPI54", "SIM", 255);
  return text::IsTrueFlag(flag);
}

int WordsPerMinute(int rate) {
  // For example, rate 0 gives 175, rate 5 gives 303, rate 10 gives 525 clamped to 450, and rate
  // -10 gives 58 raised to 80.
  long wpm = std::lround(kNormalWpm * std::pow(3.0, rate / 10.0));
  return static_cast<int>(std::clamp<long>(wpm, kMinWpm, kMaxWpm));
}

}  // namespace

std::shared_ptr<TSpVoice> CreateVoice(int registration) {
  if (!Installed(registration) || !espeak::Ready()) return nullptr;
  auto voice = std::make_shared<TSpVoice>();
  std::vector<espeak::TVoiceInfo> voices = espeak::Voices();
  // The first listed voice is the default; an empty list leaves voiceId empty.
  if (!voices.empty()) voice->voiceId = voices.front().id;
  return voice;
}

std::vector<TVoiceToken> GetVoices(TSpVoice&) {
  std::vector<TVoiceToken> tokens;
  for (const espeak::TVoiceInfo& v : espeak::Voices()) tokens.push_back({v.name, v.id});
  return tokens;
}

int32_t SetVoice(TSpVoice& voice, const TVoiceToken& token) {
  // A voice that VoiceFault rejects leaves the current voice in place.
  if (!espeak::VoiceFault(token.id).empty()) return E_FAIL;
  voice.voiceId = token.id;
  return S_OK;
}

int32_t SetRate(TSpVoice& voice, int rate) {
  if (rate < -10 || rate > 10) return E_INVALIDARG;
  voice.rate = rate;
  return S_OK;
}

int32_t Speak(TSpVoice& voice, std::string_view text, int flags) {
  if (flags & ~(SVSFlagsAsync | SVSFPurgeBeforeSpeak | SVSFIsNotXML)) return E_INVALIDARG;
  // Purging comes before queuing, so the new text is not cancelled along with the old.
  if (flags & SVSFPurgeBeforeSpeak) espeak::Cancel();
  espeak::TRequest r;
  r.text = std::string(text);
  r.voiceId = voice.voiceId;
  r.wordsPerMinute = WordsPerMinute(voice.rate);
  if (voice.output) {
    // An output stream that is closed or was never opened makes Speak fail rather than fall back
    // to the mixer.
    if (!voice.output->file) return E_FAIL;
    r.file = voice.output->file;
  }
  if (espeak::Queue(std::move(r)) == 0) return E_FAIL;
  // Synchronous speech waits in one-second steps until the synthesizer is idle.
  if (!(flags & SVSFlagsAsync))
    while (!espeak::WaitIdle(1000)) {
    }
  return S_OK;
}

TEventHandle SpeakCompleteEvent(TSpVoice& voice) { return voice.speakComplete; }

bool WaitForSingleObject(const TEventHandle& event, uint32_t ms) {
  // Waits on espeak as a whole; the event does not pick out any voice or text.
  return event && espeak::WaitIdle(ms);
}

std::shared_ptr<TSpFileStream> CreateFileStream(int registration) {
  if (!Installed(registration)) return nullptr;
  return std::make_shared<TSpFileStream>();
}

int32_t Open(TSpFileStream& stream, std::string_view fileName, int mode, bool) {
  // Only create-for-write mode is accepted; the last argument is ignored.
  if (mode != SSFMCreateForWrite || fileName.empty() || !espeak::Ready()) return E_INVALIDARG;
  auto file = std::make_shared<wavefile::TWaveFile>();
  if (!file->Open(fileName, espeak::SampleRate())) return E_FAIL;
  stream.file = std::move(file);
  return S_OK;
}

void Close(TSpFileStream& stream) {
  if (stream.file) stream.file->Close();
  // Once the file is dropped, Speak through this stream fails until Open succeeds again.
  stream.file.reset();
}

void SetAudioOutputStream(TSpVoice& voice, std::shared_ptr<TSpFileStream> stream) {
  voice.output = std::move(stream);
}

}  // namespace voice5
