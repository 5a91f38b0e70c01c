/*
 * Sends each speech operation to the adapter registered for the current engine type; types that
 * are not listed share the type 4 slot. An operation an adapter left empty does nothing, and
 * IsSpeaking then answers false.
 */
#include "speech/krsapi.h"

#include "console/KrCrt.h"
#include "platform/messages.h"

namespace krsapi {

namespace {

// A start waits at most this long for an engine that keeps speaking.
constexpr uint64_t kInitQuietLimitMs = 10000;

struct TState {
  int SpeechEngineType = EngineSapi4;
  TSpeechEngine Builtin, Sapi4, Sapi5, Sapi54;  // as the engines registered themselves
};

TState gState;

}  // namespace

const int& SpeechEngineType = gState.SpeechEngineType;

namespace {

TSpeechEngine& Slot(int engineType) {
  switch (engineType) {
    case EngineBuiltin: return gState.Builtin;
    case EngineSapi5: return gState.Sapi5;
    case EngineSapi54: return gState.Sapi54;
    default: return gState.Sapi4;
  }
}

TSpeechEngine& Current() { return Slot(SpeechEngineType); }

}  // namespace

void RegisterSpeechEngine(int engineType, const TSpeechEngine& engine) { Slot(engineType) = engine; }

bool SpeechEngineInit(int voice, int speed, int tone, int engineType, const std::string& outFile) {
  // The type changes even when Init then fails, so later calls go to the new type's adapter.
  gState.SpeechEngineType = engineType;
  TSpeechEngine& e = Current();
  if (!e.Init || !e.Init(voice, speed, tone, outFile)) return false;
  uint64_t start = messages::NowMs();
  // Polls every 50 ms for pending text only; SpeechEngineIsSpeaking pumps messages on each poll,
  // so the engine's notifications can arrive.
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

// Back to type 4 with every slot empty.
void ResetForTests() { gState = TState{}; }

}  // namespace krsapi
