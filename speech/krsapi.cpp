#include "speech/krsapi.h"

#include "console/KrCrt.h"
#include "platform/messages.h"

namespace krsapi {

int SpeechEngineType = EngineSapi4;

namespace {

// A start waits at most this long for an engine that keeps speaking.
constexpr uint64_t kInitQuietLimitMs = 10000;

TSpeechEngine gBuiltin, gSapi4, gSapi5, gSapi54;

TSpeechEngine& Slot(int engineType) {
  switch (engineType) {
    case EngineBuiltin: return gBuiltin;
    case EngineSapi5: return gSapi5;
    case EngineSapi54: return gSapi54;
    default: return gSapi4;
  }
}

TSpeechEngine& Current() { return Slot(SpeechEngineType); }

}  // namespace

void RegisterSpeechEngine(int engineType, const TSpeechEngine& engine) { Slot(engineType) = engine; }

bool SpeechEngineInit(int voice, int speed, int tone, int engineType, const std::string& outFile) {
  SpeechEngineType = engineType;
  TSpeechEngine& e = Current();
  if (!e.Init || !e.Init(voice, speed, tone, outFile)) return false;
  uint64_t start = messages::NowMs();
  while (SpeechEngineIsSpeaking(true) && messages::NowMs() - start < kInitQuietLimitMs)
    KrCrt::PauseMs(50);
  return true;
}

void SpeechEngineClose() {
  if (Current().Close) Current().Close();
}

void SpeechEngineSpeak(const std::string& text) {
  if (Current().Speak) Current().Speak(text);
}

bool SpeechEngineIsSpeaking(bool textOnly) {
  KrCrt::PumpAllMessages();
  return Current().IsSpeaking && Current().IsSpeaking(textOnly);
}

void SpeechEngineStop() {
  if (Current().Stop) Current().Stop();
}

void ResetForTests() {
  SpeechEngineType = EngineSapi4;
  gBuiltin = gSapi4 = gSapi5 = gSapi54 = TSpeechEngine{};
}

}  // namespace krsapi
