// The speech engine dispatcher: one engine type at a time, five operations each.
#pragma once

#include <string>

namespace krsapi {

enum : int {
  EngineBuiltin = 3,
  EngineSapi4 = 4,  // also every type not listed here
  EngineSapi5 = 5,
  EngineSapi54 = 54,
  // The type the dispatcher starts with, and the voice that says a failed start: espeak-ng in
  // its plain form (every type here is served by espeak-ng).
  EngineDefault = EngineSapi4,
};

// The operations every engine adapter offers.
struct TSpeechEngine {
  bool (*Init)(int voice, int speed, int tone, const std::string& outFile) = nullptr;
  void (*Close)() = nullptr;
  void (*Speak)(const std::string& text) = nullptr;
  bool (*IsSpeaking)(bool textOnly) = nullptr;
  void (*Stop)() = nullptr;
};

// The type chosen by the last SpeechEngineInit (EngineSapi4 before the first), which alone
// sets it.
extern const int& SpeechEngineType;

// Adapters register themselves for their type at start-up; a type without an adapter
// behaves as an engine that is not installed (its Init fails).
void RegisterSpeechEngine(int engineType, const TSpeechEngine& engine);

bool SpeechEngineInit(int voice, int speed, int tone, int engineType, const std::string& outFile);
void SpeechEngineClose();
void SpeechEngineSpeak(const std::string& text);
bool SpeechEngineIsSpeaking(bool textOnly);
void SpeechEngineStop();

void ResetForTests();

}  // namespace krsapi
