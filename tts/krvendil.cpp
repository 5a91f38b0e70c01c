/*
 * Gathers the built-in voice's settings from the family ini file, with fallbacks, and offers its
 * five engine operations to the speech dispatcher, each forwarding to uttsIvora. The settings live
 * in one namespace-scope state that LoadBuiltinVoiceSettings fills and BuiltinVoiceInit reads, so
 * loading must come first, the order RegisterAllEngines keeps. Speak, Stop and every IsSpeaking
 * poll post the speech-busy message after acting.
 */
#include "tts/krvendil.h"

#include "console/KrCrt.h"
#include "platform/messages.h"
#include "speech/KRSAPI54.h"
#include "speech/krSapi5.h"
#include "speech/krsapi.h"
#include "speech/krsapi4.h"
#include "speech/krwin.h"
#include "tts/minireg.h"
#include "tts/uttsIvora.h"

namespace krvendil {

namespace {

constexpr const char* kSection = "IVORATTS";
constexpr const char* kDefaultDatabase = "vq3";
constexpr const char* kDefaultBaseName = "portug";
constexpr const char* kDefaultFolder = "\\tarquo\\ivoratts\\";
// The folder comes from this database's entry whatever database is chosen.
constexpr const char* kFolderKey = "SOFTWARE\\TCTS\\Mbrola\\databases\\VQ3\\";
// "...\vq3": the database file's name is cut off to give its folder.
constexpr std::size_t kDatabaseFileNameLength = 3;
constexpr uint16_t kCloseWaitMs = 500;

struct TState {
  TBuiltinVoiceSettings settings;
};
TState S;

void PostBusy() { messages::Post(messages::SpeechBusyMessage); }

// The registry path with its last three characters cut: "D:\voz\vq3" gives "D:\voz\"; a value
// shorter than three characters gives an empty folder.
std::string DefaultFolder() {
  std::string path;
  if (!minireg::RegReadString(minireg::HKEY_LOCAL_MACHINE, kFolderKey, path)) return kDefaultFolder;
  path.resize(path.size() - std::min(path.size(), kDatabaseFileNameLength));
  return path;
}

}  // namespace

void LoadBuiltinVoiceSettings() {
  TBuiltinVoiceSettings& s = S.settings;
  s.Database = krwin::ReadFamilyIni(kSection, "MBROLA_DB");
  s.Folder = krwin::ReadFamilyIni(kSection, "DIR");
  s.BaseName = krwin::ReadFamilyIni(kSection, "BASE");
  if (s.Database.empty()) s.Database = kDefaultDatabase;
  if (s.Folder.empty()) s.Folder = DefaultFolder();
  if (s.BaseName.empty()) s.BaseName = kDefaultBaseName;
  // An empty folder becomes a lone backslash; "D:\voz" with base "portug" gives the rules file
  // "D:\voz\portug.nrl".
  if (s.Folder.empty() || s.Folder.back() != '\\') s.Folder += '\\';
  std::string stem = s.Folder + s.BaseName;
  s.RulesFile = stem + ".nrl";
  s.ExceptionsFile = stem + ".exc";
  s.AbbreviationsFile = stem + ".abr";
  s.ProsodyFile = stem + ".pro";
  s.DiphoneListFile = stem + ".dfn";
}

const TBuiltinVoiceSettings& BuiltinVoiceSettings() { return S.settings; }

bool BuiltinVoiceInit(int, int Speed, int Tone, const std::string& OutFile) {
  const TBuiltinVoiceSettings& s = S.settings;
  // Set before TtsInit, which creates the output file from this name at its end.
  uttsIvora::TtsSetOutputFile(OutFile);
  bool ready = uttsIvora::TtsInit(s.Database, s.RulesFile, s.ExceptionsFile, s.AbbreviationsFile,
                                  s.ProsodyFile, s.DiphoneListFile);
  // Speed 0 gives duration factor 0.8 and Speed 3 gives 0.6; Tone 0 gives pitch 1.0 and Tone 11
  // gives 2.0, while Tone -11 would give 0, raised to 1/11 by TtsSetFactors.
  uttsIvora::TtsSetFactors(0.8 - Speed / 15.0, (Tone + 11) / 11.0);
  return ready;
}

void BuiltinVoiceClose() {
  while (BuiltinVoiceIsSpeaking(false)) KrCrt::PauseMs(kCloseWaitMs);
  // The wait ends once the player stops or a key makes IsSpeaking stop it; Stop then runs in
  // either case before the synthesizer closes.
  BuiltinVoiceStop();
  uttsIvora::TtsClose();
}

void BuiltinVoiceSpeak(const std::string& Text) {
  uttsIvora::TtsSpeak(Text);  // errors of the synthesizer only cost what they cut
  PostBusy();
}

bool BuiltinVoiceIsSpeaking(bool) {
  bool speaking = uttsIvora::TtsIsSpeaking();
  if (KrCrt::KeyWaiting()) {
    BuiltinVoiceStop();
    speaking = false;
  }
  PostBusy();
  return speaking;
}

void BuiltinVoiceStop() {
  uttsIvora::TtsStop();
  PostBusy();
}

void RegisterEngine() {
  krsapi::TSpeechEngine e;
  e.Init = BuiltinVoiceInit;
  e.Close = BuiltinVoiceClose;
  e.Speak = BuiltinVoiceSpeak;
  e.IsSpeaking = BuiltinVoiceIsSpeaking;
  e.Stop = BuiltinVoiceStop;
  krsapi::RegisterSpeechEngine(krsapi::EngineBuiltin, e);
}

void RegisterAllEngines() {
  LoadBuiltinVoiceSettings();
  RegisterEngine();
  krsapi4::RegisterEngine();
  krSapi5::RegisterEngine();
  KRSAPI54::RegisterEngine();
}

void ResetForTests() { S = TState{}; }

}  // namespace krvendil
