/*
 * Runs the type-5 adapter code over voice5::Registration54 for engine type 54: one adapter lives
 * for the whole run, each Sapi54 function forwards to the matching krSapi5 Adapter call on it, and
 * RegisterEngine hands them to the dispatcher.
 */
#include "speech/KRSAPI54.h"

#include "speech/krSapi5.h"
#include "speech/krsapi.h"

namespace KRSAPI54 {

namespace {

// Never destroyed, as the type 5 adapter.
krSapi5::TVoiceAdapter& gAdapter =
    *new krSapi5::TVoiceAdapter{voice5::Registration54, nullptr, nullptr, nullptr};

}  // namespace

bool Sapi54Init(int Voice, int Speed, const std::string& OutFile) {
  return krSapi5::AdapterInit(gAdapter, Voice, Speed, OutFile);
}
void Sapi54Close() { krSapi5::AdapterClose(gAdapter); }
void Sapi54Speak(const std::string& Text) { krSapi5::AdapterSpeak(gAdapter, Text); }
bool Sapi54IsSpeaking() { return krSapi5::AdapterIsSpeaking(gAdapter); }
void Sapi54Stop() { krSapi5::AdapterStop(gAdapter); }

void RegisterEngine() {
  krsapi::TSpeechEngine e;
  // The dispatcher's third Init argument is dropped, as IsSpeaking drops its flag.
  e.Init = [](int voice, int speed, int, const std::string& outFile) {
    return Sapi54Init(voice, speed, outFile);
  };
  e.Close = Sapi54Close;
  e.Speak = Sapi54Speak;
  e.IsSpeaking = [](bool) { return Sapi54IsSpeaking(); };
  e.Stop = Sapi54Stop;
  krsapi::RegisterSpeechEngine(krsapi::EngineSapi54, e);
}

void ResetForTests() { krSapi5::AdapterRelease(gAdapter); }

}  // namespace KRSAPI54
