// The voice family of engine types 5 and 54, on the speech worker: a voice object with its
// list of voices (the Portuguese voices), a rate from -10 to 10, asynchronous speaking, a
// purge, a speak-complete event that is signalled while the voice is idle, and a wave-file
// stream as audio output.
//
// Both registrations are the same voices; the second one can be switched off by the flag
// [SERVFALA] "SAPI54" of the settings file (absent: installed), which makes its objects
// impossible to create.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace voice5 {

inline constexpr int Registration5 = 5;
inline constexpr int Registration54 = 54;

enum : int32_t {
  S_OK = 0,
  E_FAIL = static_cast<int32_t>(0x80004005),
  E_INVALIDARG = static_cast<int32_t>(0x80070057),
};

// Speak flags.
enum : int { SVSFlagsAsync = 1, SVSFPurgeBeforeSpeak = 2, SVSFIsNotXML = 16 };
// File stream mode.
inline constexpr int SSFMCreateForWrite = 3;

struct TVoiceToken {
  std::string description;  // Windows-1252
  std::string id;
};

struct TSpVoice;
struct TSpFileStream;
// The speak-complete event of a voice.
struct TSpeakCompleteEvent;
using TEventHandle = std::shared_ptr<const TSpeakCompleteEvent>;

// None when the registration is not installed or the synthesizer cannot start.
std::shared_ptr<TSpVoice> CreateVoice(int registration);
std::vector<TVoiceToken> GetVoices(TSpVoice& voice);
// E_FAIL, the voice kept, when the token's voice would say nothing (espeak::VoiceFault).
int32_t SetVoice(TSpVoice& voice, const TVoiceToken& token);
// S_OK, or E_INVALIDARG outside -10..10 (the rate stays).
int32_t SetRate(TSpVoice& voice, int rate);
// Plain text (Windows-1252); returns at once with SVSFlagsAsync, else when it has been spoken.
int32_t Speak(TSpVoice& voice, std::string_view text, int flags);
TEventHandle SpeakCompleteEvent(TSpVoice& voice);
// Waits at most `ms`; true when the event is signalled.
bool WaitForSingleObject(const TEventHandle& event, uint32_t ms);

std::shared_ptr<TSpFileStream> CreateFileStream(int registration);
int32_t Open(TSpFileStream& stream, std::string_view fileName, int mode, bool doEvents);
void Close(TSpFileStream& stream);
void SetAudioOutputStream(TSpVoice& voice, std::shared_ptr<TSpFileStream> stream);

}  // namespace voice5
