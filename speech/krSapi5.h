// The engine adapters of types 5 and 54: the n-th installed voice at a rate, speaking
// asynchronously into the wave device or a wave file, polled through the voice's
// speak-complete event. This module serves type 5; KRSAPI54 runs the same code over the
// second registration.
#pragma once

#include <memory>
#include <string>

#include "platform/voice5.h"
#include "speech/krsapi.h"

namespace krSapi5 {

// ---- the adapter over one registration ----
struct TVoiceAdapter {
  int Registration;
  std::shared_ptr<voice5::TSpVoice> Voice;
  std::shared_ptr<voice5::TSpFileStream> FileStream;
  voice5::TEventHandle SpeakComplete;
};
bool AdapterInit(TVoiceAdapter& a, int Voice, int Speed, const std::string& OutFile);
void AdapterClose(TVoiceAdapter& a);
void AdapterSpeak(TVoiceAdapter& a, const std::string& Text);
// Posts SpeechBusyMessage when it finds the voice still speaking.
bool AdapterIsSpeaking(TVoiceAdapter& a);
void AdapterStop(TVoiceAdapter& a);
void AdapterRelease(TVoiceAdapter& a);  // without waiting or closing the file

// The five operations of the engine of type EngineType over the adapter of Registration, as
// the dispatcher calls them, with its registration and its reset for tests.
template <int Registration, int EngineType>
struct TAdapterEngine {
  static bool Init(int Voice, int Speed, const std::string& OutFile) {
    return AdapterInit(Adapter(), Voice, Speed, OutFile);
  }
  static void Close() { AdapterClose(Adapter()); }
  static void Speak(const std::string& Text) { AdapterSpeak(Adapter(), Text); }
  static bool IsSpeaking() { return AdapterIsSpeaking(Adapter()); }
  static void Stop() { AdapterStop(Adapter()); }

  // Offers the five operations to the dispatcher.
  static void Register() {
    krsapi::TSpeechEngine e;
    e.Init = [](int voice, int speed, int, const std::string& outFile) {
      return Init(voice, speed, outFile);
    };
    e.Close = Close;
    e.Speak = Speak;
    e.IsSpeaking = [](bool) { return IsSpeaking(); };
    e.Stop = Stop;
    krsapi::RegisterSpeechEngine(EngineType, e);
  }
  static void ResetForTests() { AdapterRelease(Adapter()); }

 private:
  // Never destroyed: a voice still held at the end of the run would stop its speech through
  // the speech worker and the mixer, which may be gone by then.
  static TVoiceAdapter& Adapter() {
    static TVoiceAdapter& adapter = *new TVoiceAdapter{Registration, nullptr, nullptr, nullptr};
    return adapter;
  }
};

using TSapi5 = TAdapterEngine<voice5::Registration5, krsapi::EngineSapi5>;
inline constexpr auto& Sapi5Init = TSapi5::Init;
inline constexpr auto& Sapi5Close = TSapi5::Close;
inline constexpr auto& Sapi5Speak = TSapi5::Speak;
inline constexpr auto& Sapi5IsSpeaking = TSapi5::IsSpeaking;
inline constexpr auto& Sapi5Stop = TSapi5::Stop;
// Offers the five operations to the dispatcher for engine type 5.
inline constexpr auto& RegisterEngine = TSapi5::Register;
inline constexpr auto& ResetForTests = TSapi5::ResetForTests;

}  // namespace krSapi5
