// The engine adapters of types 5 and 54: the n-th installed voice at a rate, speaking
// asynchronously into the wave device or a wave file, polled through the voice's
// speak-complete event. This module serves type 5; KRSAPI54 runs the same code over the
// second registration.
#pragma once

#include <memory>
#include <string>

#include "platform/voice5.h"

namespace krSapi5 {

bool Sapi5Init(int Voice, int Speed, const std::string& OutFile);
void Sapi5Close();
void Sapi5Speak(const std::string& Text);
// Posts SpeechBusyMessage when it finds the voice still speaking.
bool Sapi5IsSpeaking();
void Sapi5Stop();

// Offers the five operations to the dispatcher for engine type 5.
void RegisterEngine();
void ResetForTests();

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
bool AdapterIsSpeaking(TVoiceAdapter& a);
void AdapterStop(TVoiceAdapter& a);
void AdapterRelease(TVoiceAdapter& a);  // without waiting or closing the file

}  // namespace krSapi5
