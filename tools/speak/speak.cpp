// speak [--recorded] TEXT...
// Starts speech from the drive tree ($BRELVIN_ROOT), as the program does, and speaks the text
// (UTF-8) through the front end: with the configured engine, or with the recorded voice when
// --recorded is given or no engine is configured.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/KrCrt.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "speech/krsapi.h"
#include "speech/krwin.h"
#include "tts/krvendil.h"

int main(int argc, char** argv) {
  bool recorded = argc > 1 && std::strcmp(argv[1], "--recorded") == 0;
  int first = recorded ? 2 : 1;
  std::string utf8;
  for (int i = first; i < argc; ++i) utf8 += (i > first ? " " : "") + std::string(argv[i]);
  if (utf8.empty()) {
    std::fprintf(stderr, "usage: speak [--recorded] TEXT...\n");
    return 2;
  }
  krwin::InitSpeechFrontEnd();
  krvendil::RegisterAllEngines();
  krwin::SpeechInit(0, "");
  if (recorded && krwin::SpeechEngineActive) {
    krsapi::SpeechEngineClose();
    krwin::SpeechEngineActive = false;
  }
  std::printf("speaking with the %s\n", krwin::SpeechEngineActive ? "engine" : "recorded voice");
  krwin::SpeakText(text::Utf8ToCp1252(utf8));
  krwin::WaitWhileSpeaking();
  krwin::SpeechFinish();
  return 0;
}
