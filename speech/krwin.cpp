/*
 * Connects the program to its two voices: text goes to a speech engine (through krsapi) when one
 * is active, or else to the recorded voice. For the recorded voice, SpeakRecorded splits text into
 * digit runs, word runs and other characters, each played as number words, a phonetic
 * transcription or per-character wave files. Every setting comes from the family settings file
 * through ReadFamilyIni and IniNumber. InitSpeechFrontEnd must run first, because it fixes the
 * start-up folder the settings path falls back on; SpeechInit then starts the voices and
 * SpeechFinish closes them. Waiting and stopping go through IsSpeaking, which treats a waiting key
 * or Ctrl+Break as a stop.
 */
#include "speech/krwin.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <vector>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "platform/diag.h"
#include "platform/espeak.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/testmode.h"
#include "platform/text.h"
#include "speech/krHora.h"
#include "speech/krTradut.h"
#include "speech/krinter.h"
#include "speech/krlenum.h"
#include "speech/krsapi.h"
#include "speech/krwav.h"
#include "speech/krwinInternal.h"

namespace krwin {

namespace {

// Each field's start value here is what ResetForTests restores. EngineTextPending starts true, so
// the first recorded sound waits once for any engine speech.
struct TState {
  std::string StartupFolder;
  std::string ProgramSoundFolder;
  std::string LetterSoundFolder;
  bool SpeechEngineActive = false;
  int ConfiguredEngineType = krsapi::EngineSapi4;
  std::string SpeechOutputFile;
  bool EngineTextPending = true;
  // StopSpeech sets this and each SpeakRecorded clears it at its start; SpeakRecorded's loop ends
  // once it is set.
  bool RecordedSpeechStopped = false;
  int PauseAfterPeriod = 250, PauseAfterComma = 150, PauseAfterColon = 200;
  bool LineEditorEcho = true;
  std::set<std::string> SoundsNotPlayed;  // said once each
};

TState gState;

}  // namespace

// Other files only read these through the references, except SpeechEngineActive and
// LineEditorEcho, which they may write.
const std::string& StartupFolder = gState.StartupFolder;
const std::string& ProgramSoundFolder = gState.ProgramSoundFolder;
const std::string& LetterSoundFolder = gState.LetterSoundFolder;
bool& SpeechEngineActive = gState.SpeechEngineActive;
const int& PauseAfterPeriod = gState.PauseAfterPeriod;
const int& PauseAfterComma = gState.PauseAfterComma;
const int& PauseAfterColon = gState.PauseAfterColon;
bool& LineEditorEcho = gState.LineEditorEcho;

namespace {

// Fields only this file uses.
int& ConfiguredEngineType = gState.ConfiguredEngineType;
std::string& SpeechOutputFile = gState.SpeechOutputFile;
bool& EngineTextPending = gState.EngineTextPending;
bool& RecordedSpeechStopped = gState.RecordedSpeechStopped;

constexpr std::size_t kIniValueSize = 255;  // values of at most 254 characters
constexpr int kPauseStepMs = 50;
constexpr int kLongestPauseMs = 2000;
// The letters folder used when the settings have no TRADUTOR DIRLETRAS key.
constexpr std::string_view kDefaultLetters = "c:\\tarquo\\som\\letras\\";
// The exit status of a program whose recorded voice could not start.
constexpr int kStartFailedStatus = 1;

// Built once at start-up; a reset keeps it.
std::array<uint8_t, 44 + 256> gClickImage;

// An empty folder stays empty instead of becoming a lone '\'.
std::string WithBackslash(std::string s) {
  if (!s.empty() && s.back() != '\\') s += '\\';
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Every byte of 128 or more counts as a letter, so accented letters of the single-byte code page
// join word runs.
bool IsLetterChar(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 128;
}
// Word runs include blanks, so several words reach the phonetic translator as one run.
bool IsWordRunChar(char c) { return c == ' ' || IsLetterChar(c); }

// Checked on every read, so a settings file in the Windows folder wins as soon as it exists.
std::string FamilyIniPath() {
  std::string windowsIni = settings::FamilySettingsPath();
  if (files::FileExists(windowsIni)) return windowsIni;
  return StartupFolder + "\\HALVUM.INI";
}

// An empty section reads as HALVUM; an absent key gives an empty string.
std::string ReadIniRaw(const std::string& path, std::string_view section, std::string_view key) {
  return settings::ReadProfileString(path, section.empty() ? "HALVUM" : section, key, "",
                                     kIniValueSize);
}

// The settings integer parse with a fallback for values that did not read whole. Every
// caller names its section.
int IniNumber(std::string_view section, std::string_view key, std::optional<int> fallback) {
  // When a value did not parse whole and a fallback is passed, the fallback is returned; without
  // one, whatever the partial parse produced is returned.
  text::ParsedInt n = settings::ReadProfileNumber(FamilyIniPath(), section, key);
  return !n.complete && fallback ? *fallback : n.value;
}

// A punctuation pause of the voice profile, at most two seconds as a word gap is: a longer one
// would hold every sentence for as long.
int PauseSetting(const std::string& key, int fallback) {
  // For example, a setting of 5000 gives 2000 and a negative one gives 0.
  return std::clamp(IniNumber("SINTETIZADOR", key, fallback), 0, kLongestPauseMs);
}

// Waits for the engine only once per engine text. SpeakWithEngine sets the flag and the first
// sound after it clears it, so the following sounds in a row do not wait on the engine again.
void WaitEngineSpeech() {
  if (!EngineTextPending) return;
  WaitWhileSpeaking();
  EngineTextPending = false;
}

// What stops speech: a waiting key, which stays queued, or Ctrl+Break asking the running
// script to stop, which stops the run after the speech as well.
bool SpeechStopAsked() { return KrCrt::KeyWaiting() || KrCrt::BreakCutsShort(); }

// A key ends the pause: the user wants to go on.
void PauseUnlessKey(int ms) {
  // The pause runs in 50 ms steps, rounded down: 250 gives five steps, 149 gives two (100 ms), and
  // under 50 gives none. A waiting key ends the pause before the next step.
  for (int step = 0; step < ms / kPauseStepMs && !KrCrt::KeyWaiting(); ++step)
    KrCrt::PauseMs(kPauseStepMs);
}

// Why the recorded voice could not start: on standard error what it could not find, and the
// settings file when there is none; the same for the user, in Portuguese, a line each.
std::vector<std::string> ReportStartFailure(int result) {
  // The returned lines are what the user hears; the longer text with the host path goes only to
  // the diagnostic report.
  std::string why = krTradut::StartFailure();
  std::vector<std::string> said;
  if (!krTradut::StartFailureSaid().empty()) said.push_back(krTradut::StartFailureSaid());
  std::string ini = settings::FamilySettingsPath();
  // Checks the file FamilyIniPath would read, but the messages name the Windows settings path.
  if (!files::FileExists(FamilyIniPath())) {
    why += "; there is no settings file " + ini + " (" + files::HostPath(ini) + ")";
    said.push_back(std::string("Falta o arquivo de configuração "_w) + ini);
  }
  diag::Report("the recorded voice cannot start (" + std::to_string(result) + ")", text::Cp1252ToUtf8(why));
  return said;
}

// The recorded voice cannot start: the report is written and said through the everyday voice
// (espeak-ng), so that a user who cannot see the screen learns it too; Enter ends the program.
void FatalStart(int result) {
  const std::string start("Erro de inicialização: "_w);
  std::vector<std::string> lines = {start + std::to_string(result),
                                    "Banco de dados de voz: " + krTradut::DiphoneBaseName};
  for (std::string& cause : ReportStartFailure(result)) lines.push_back(std::move(cause));
  // The default engine starts only to say the report; if it fails, the lines are still written to
  // the console.
  SpeechEngineActive = krsapi::SpeechEngineInit(0, 0, 0, krsapi::EngineDefault, SpeechOutputFile);
  ConfiguredEngineType = krsapi::EngineDefault;
  for (const std::string& line : lines) {
    KrCrt::ConsoleOutput(line + "\r\n");
    if (SpeechEngineActive) SpeakText(line);
  }
  krTradut::CloseDiphoneBase();
  // Waits for a line of console input before the program ends with kStartFailedStatus.
  KrCrt::ConsoleInput();
  StopSpeech();
  if (SpeechEngineActive) krsapi::SpeechEngineClose();
  SpeechEngineActive = false;
  KrCrt::CloseConsoleAndHalt(kStartFailedStatus);
}

// A sound that does not play says why, once a file in a run. The letters folder has no sound
// for some characters (the control characters among them): those are silent, not missing.
void PlaySoundFile(const std::string& path, bool silentWhenMissing) {
  krwav::TPlayResult played = krwav::PlayWaveFile(path);
  if (played.Outcome == krwav::TPlayOutcome::Played) return;
  if (silentWhenMissing && played.Outcome == krwav::TPlayOutcome::Missing) return;
  // The insert succeeds only the first time a path fails, so each failing sound is reported once
  // per run however often it is asked for.
  if (gState.SoundsNotPlayed.insert(path).second) diag::Report("sound " + path, played.Why);
}

std::string SoundFilePath(const std::string& name) {
  // A name starting with '_' comes from the letters folder: "_x" gives LetterSoundFolder +
  // "_x.wav", while "x" gives ProgramSoundFolder + "x.wav".
  return (!name.empty() && name[0] == '_' ? LetterSoundFolder : ProgramSoundFolder) + name + ".wav";
}

// The rest argument holds the mark plus up to two following characters. A waiting key skips the
// mark. Otherwise the current speech ends first, so the pause comes after the mark's sound.
void SpeakPunctuation(const std::string& rest) {
  if (KrCrt::KeyWaiting()) return;
  WaitWhileSpeaking();
  char c = rest[0];
  PlayCharSound(c);
  // A comma, hyphen or period pauses only before a blank or the end. In "a, b" the comma gets
  // PauseAfterComma; in "1,5" it gets none.
  bool blankAfter = rest.size() < 2 || rest[1] == ' ';
  if (c == '(' || c == ')' || c == ':' || c == ';') PauseUnlessKey(PauseAfterColon);
  else if ((c == ',' || c == '-') && blankAfter) PauseUnlessKey(PauseAfterComma);
  else if (c == '.' && blankAfter) PauseUnlessKey(PauseAfterPeriod);
}

// Waits for the previous text so engine texts never overlap. A stop asked during that wait drops
// this text.
void SpeakWithEngine(const std::string& text) {
  WaitWhileSpeaking();
  if (SpeechStopAsked()) return;
  krsapi::SpeechEngineSpeak(text);
  EngineTextPending = true;
}

// One character that is neither a digit nor part of a word run; `rest` starts with it.
void SpeakOtherChar(const std::string& rest, char& lastOther, int& repeatCount) {
  // Below, c may become a blank while rest[0] keeps the real character.
  char c = rest[0];
  // The count lives for the whole SpeakRecorded call, so words in between do not reset it. For
  // "!!!!!!", the first four '!' play their sound; the fifth and sixth each play a click and then
  // nothing.
  if (c == lastOther) {
    if (++repeatCount > 3) {
      PlayClick();
      c = ' ';
    }
  } else {
    lastOther = c;
    repeatCount = 0;
  }
  // This tests rest[0], so a hyphen still gets this handling after a repeat click. "- " and "--"
  // go to SpeakPunctuation, "-5" plays _MENOS before the number, and "-a" plays the hyphen's own
  // sound.
  if (rest[0] == '-') {
    char next = rest.size() > 1 ? rest[1] : ' ';
    if (next == ' ' || next == '-') SpeakPunctuation(rest);
    else if (IsDigit(next)) PlaySoundByName("_MENOS");
    else PlayCharSound('-');
    return;
  }
  // "://" plays only the colon's sound, without the colon pause.
  if (c == ':' && rest.compare(0, 3, "://") == 0) {
    PlayCharSound(':');
    return;
  }
  switch (c) {
    case '(': case ')': case ',': case '.': case ':': case ';':
      SpeakPunctuation(rest);
      return;
    // Tabs are silent, and so is a repeated character that was replaced above by a blank.
    case ' ': case '\t':
      return;
    default:
      // When a key is already waiting, the sound is skipped; SpeakRecorded's next pass then stops
      // all speech.
      if (!KrCrt::KeyWaiting()) PlayCharSound(c);
  }
}

void SpeakRecorded(std::string text) {
  // The appended blank ends the last word run like every other, and lets a final '.' or ',' count
  // as followed by a blank.
  text += ' ';
  char lastOther = ' ';
  int repeatCount = 0;
  RecordedSpeechStopped = false;
  std::size_t pos = 0;
  while (!RecordedSpeechStopped && pos < text.size()) {
    if (SpeechStopAsked()) {
      StopSpeech();
      return;
    }
    char c = text[pos];
    // Only a '0' that starts a run is said alone, so leading zeros are heard. "007" gives _zero
    // twice and then the run "7", while the zero in "105" belongs to the number.
    if (c == '0') {
      PlaySoundByName("_zero");
      ++pos;
    } else if (IsDigit(c)) {
      std::size_t end = pos;
      while (end < text.size() && (IsDigit(text[end]) || text[end] == '-')) ++end;
      // Hyphens join a digit run. "12-34" is spelled, and so is any run of seven or more
      // characters: "1234567" is spelled, while "123456" becomes number words.
      std::string run = text.substr(pos, end - pos);
      if (run.find('-') != std::string::npos || run.size() >= 7) {
        SpellText(run);
      } else {
        std::string words;
        krlenum::NumberToWords(std::stoi(run), words);
        krlenum::SpeakNumberWords(words, false);
      }
      pos = end;
    } else if (IsWordRunChar(c)) {
      std::size_t end = pos;
      while (end < text.size() && IsWordRunChar(text[end])) ++end;
      std::string run = text.substr(pos, end - pos);
      // The blank after a last word belongs to its run; "WWW" is compared without it.
      if (UpperCaseLatin1(text::TrimRight(run)) == "WWW") {
        SpellText(run);
      } else {
        std::string units;
        // The run, blanks included, is cut to 999 characters for the translator; anything past
        // that in a longer run is not spoken.
        krinter::TranslateToPhoneticUnits(run.substr(0, 999), units);
        krTradut::SpeakTranscription(units, false);
      }
      pos = end;
      // A hyphen between a word and a letter is skipped silently, so "bem-vindo" is heard as two
      // word runs without the hyphen's sound.
      if (pos + 1 < text.size() && text[pos] == '-' && IsLetterChar(text[pos + 1])) ++pos;
    } else {
      // Up to three characters are passed, enough for SpeakOtherChar's "://" and next-character
      // tests.
      SpeakOtherChar(text.substr(pos, 3), lastOther, repeatCount);
      ++pos;
    }
  }
}

}  // namespace

std::string ReadFamilyIni(std::string_view section, std::string_view key) {
  std::string path = FamilyIniPath();
  std::string value = ReadIniRaw(path, section, key);
  // An absent key returns at once, without reading PGMHALVUM.
  if (value.empty()) return value;
  std::string program = ReadIniRaw(path, "HALVUM", "PGMHALVUM");
  if (program.empty() || program[0] == '@') program = StartupFolder;
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // '@' is replaced only at the start of the value or before a '\'. With PGMHALVUM "C:\P",
    // "@\som" becomes "C:\P\som", while "a@b" stays as it is.
    bool expand = value[i] == '@' && (i == 0 || (i + 1 < value.size() && value[i + 1] == '\\'));
    out += expand ? program : std::string(1, value[i]);
  }
  return out;
}

void InitSpeechFrontEnd() {
  // A folder that ends in '\' loses it, so StartupFolder + "\HALVUM.INI" has a single separator.
  std::string cwd = files::CurrentFolder();
  if (!cwd.empty() && cwd.back() == '\\') cwd.pop_back();
  gState.StartupFolder = cwd;
  LineEditorEcho = true;
  SpeechOutputFile.clear();
  EngineTextPending = true;
  ConfiguredEngineType = krsapi::EngineSapi4;
  // The fixed seed gives the same click on every run: 64 samples of noise between 128 and 187,
  // then 192 silent samples at 128. The header is written each time the click plays.
  std::minstd_rand random(1);
  for (int i = 0; i < 256; ++i)
    gClickImage[44 + i] = static_cast<uint8_t>(i < 64 ? 128 + random() % 60 : 128);
}

namespace {

// The speech engine type the settings ask for, or nothing when they turn the engines off.
std::optional<int> ConfiguredEngine() {
  // The engine is on only when TRADUTOR SAPI reads as a true flag. TIPOSAPI is then returned as
  // read, even from a partial parse.
  if (!text::IsTrueFlag(ReadFamilyIni("TRADUTOR", "SAPI"))) return std::nullopt;
  return IniNumber("SERVFALA", "TIPOSAPI", std::nullopt);
}

}  // namespace

void StartEngineSoon() {
  // A start that fails still says why before the greeting: SpeechInit waits for it, and
  // nothing before it writes to the trace.
  if (std::optional<int> type = ConfiguredEngine(); type && *type != krsapi::EngineBuiltin)
    espeak::StartSoon();
}

void SpeechInit(int speed, const std::string& soundFolder) {
  // With speed 0 or less, the level comes from TRADUTOR VELOCIDADE; any level outside 1..5, from
  // there or from the caller, becomes 3.
  if (speed < 1) speed = IniNumber("TRADUTOR", "VELOCIDADE", std::nullopt);
  if (speed < 1 || speed > 5) speed = 3;
  // Sets krTradut::DiphoneBaseName before InitDiphoneSpeech runs. A non-zero result ends the
  // program through FatalStart.
  LoadVoiceProfile(speed);
  if (int result = krTradut::InitDiphoneSpeech(); result != 0) FatalStart(result);
  gState.ProgramSoundFolder = WithBackslash(soundFolder);
  // The letters folder is read from the Windows settings path directly, without '@' expansion, and
  // falls back to kDefaultLetters.
  gState.LetterSoundFolder = WithBackslash(settings::ReadProfileString(
      settings::FamilySettingsPath(), "TRADUTOR", "DIRLETRAS", kDefaultLetters, kIniValueSize));
  LoadVoiceProfile(speed);
  // When the settings turn the engines off, the engine stays inactive and the recorded voice
  // speaks everything.
  SpeechEngineActive = false;
  const std::optional<int> configured = ConfiguredEngine();
  if (!configured) return;
  const int type = *configured;
  int voice = IniNumber("SERVFALA", "VOZ", std::nullopt);
  int engineSpeed = IniNumber("SERVFALA", "VELOCIDADE", std::nullopt);
  int tone = IniNumber("SERVFALA", "TOM", std::nullopt);
  // Only EngineSapi4 keeps a speed above 10; for every other type it becomes 0.
  if (type != krsapi::EngineSapi4 && engineSpeed > 10) engineSpeed = 0;
  SpeechEngineActive = krsapi::SpeechEngineInit(voice, engineSpeed, tone, type, SpeechOutputFile);
  ConfiguredEngineType = type;
}

void LoadVoiceProfile(int level) {
  // The keys carry the level's digits: level 3 reads DIFONES3, CORTEFON3 and so on.
  std::string digits = std::to_string(level).substr(0, 2);
  krTradut::DiphoneBaseName = ReadFamilyIni("SINTETIZADOR", "DIFONES" + digits).substr(0, 8);
  // CORTEFON has no fallback; SOBRAFON and INTERPAL fall back to 0 when they do not parse whole.
  SetRecordedVoiceOptions(IniNumber("SINTETIZADOR", "CORTEFON" + digits, std::nullopt),
                          IniNumber("SINTETIZADOR", "SOBRAFON" + digits, 0),
                          IniNumber("SINTETIZADOR", "INTERPAL" + digits, 0),
                          text::IsTrueFlag(ReadFamilyIni("SINTETIZADOR", "CORTAFALA" + digits)),
                          text::IsTrueFlag(ReadFamilyIni("SINTETIZADOR", "RAPIDINHO" + digits)));
  gState.PauseAfterPeriod = PauseSetting("PAUSAPONTO" + digits, 250);
  gState.PauseAfterComma = PauseSetting("PAUSAVIRG" + digits, 150);
  gState.PauseAfterColon = PauseSetting("PAUSADOISPONTOS" + digits, 200);
}

void SetRecordedVoiceOptions(int firstTrim, int secondTrim, int wordGap, bool cutSpeech,
                             bool fastPlayback) {
  krTradut::SetDiphoneParams(firstTrim, secondTrim, wordGap);
  // These wave flags hold for every later wave play, so PlayClick and PlayDtmfDigits save and
  // restore the one they override.
  krwav::WaveCutSpeech = cutSpeech;
  krwav::WaveFastPlayback = fastPlayback;
}

void SpeechFinish() {
  // The current speech is allowed to end first; the engine is closed only if it was started.
  WaitWhileSpeaking();
  StopSpeech();
  if (SpeechEngineActive) {
    krsapi::SpeechEngineClose();
    SpeechEngineActive = false;
  }
  krTradut::CloseDiphoneBase();
}

// Fields are little-endian. For example, 256 data bytes of 8-bit mono at 11025 Hz give a RIFF size
// of 292 and a byte rate of 11025.
void FillWaveHeader(uint8_t* image, int dataSize, int sampleRate, int bitsPerSample,
                    int channels) {
  auto put = [&](int at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) image[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto tag = [&](int at, const char* s) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(s[i]);
  };
  tag(0, "RIFF");
  put(4, static_cast<uint32_t>(dataSize + 36), 4);
  tag(8, "WAVE");
  tag(12, "fmt ");
  put(16, 16, 4);
  put(20, 1, 2);
  put(22, static_cast<uint32_t>(channels), 2);
  put(24, static_cast<uint32_t>(sampleRate), 4);
  put(28, static_cast<uint32_t>(sampleRate * channels * (bitsPerSample / 8)), 4);
  put(32, 1, 2);
  put(34, static_cast<uint32_t>(bitsPerSample), 2);
  tag(36, "data");
  put(40, static_cast<uint32_t>(dataSize), 4);
}

bool IsSpeaking() {
  // The stop test comes first, so every poll by WaitWhileSpeaking can end all speech on a key or
  // Ctrl+Break.
  if (SpeechStopAsked()) {
    StopSpeech();
    return false;
  }
  bool wave = krwav::WaveIsPlaying();
  if (SpeechEngineActive) return wave || krsapi::SpeechEngineIsSpeaking(false);
  return wave;
}

void WaitWhileSpeaking() {
  while (IsSpeaking()) messages::WaitMessage();
}

void StopSpeech() {
  krwav::StopWave();
  // Ends a SpeakRecorded loop at its next pass.
  RecordedSpeechStopped = true;
  // The built-in engine is told to stop even when it reports that it is not speaking.
  if (SpeechEngineActive &&
      (krsapi::SpeechEngineIsSpeaking(false) || ConfiguredEngineType == krsapi::EngineBuiltin))
    krsapi::SpeechEngineStop();
  // The posted message wakes a wait in messages::WaitMessage, so WaitWhileSpeaking notices the
  // stop.
  messages::Post(messages::SpeechStopMessage);
}

void SpeakText(const std::string& text) {
  testmode::Trace("say", text);
  if (SpeechEngineActive) SpeakWithEngine(text);
  else SpeakRecorded(text);
}

void WriteSpoken(const std::string& text) {
  KrCrt::ConsoleOutput(text);
  SpeakText(text);
}

void WriteLnSpoken(const std::string& text) {
  KrCrt::ConsoleOutput(text + "\r\n");
  SpeakText(text);
}

void PlaySoundByName(const std::string& name) {
  // Queued engine speech ends before the sound, so the two voices never overlap.
  WaitEngineSpeech();
  testmode::Trace("sound", name + ".wav");
  PlaySoundFile(SoundFilePath(name), false);
}

bool SoundFileExists(const std::string& name) { return files::FileExists(SoundFilePath(name)); }

void PlayCharSound(char c) {
  WaitEngineSpeech();
  // Characters are looked up by decimal code in krTradut::LettersFolder, so 'A' plays "_65.wav". A
  // missing file is silent.
  PlaySoundFile(
      krTradut::LettersFolder + "_" + std::to_string(static_cast<unsigned char>(c)) + ".wav", true);
}

void SpellText(const std::string& text) {
  testmode::Trace("spell", text);
  // The stop test before each character lets a key end spelling between letters.
  for (char c : text) {
    if (SpeechStopAsked()) return;
    PlayCharSound(c);
  }
}

void PlayClick() {
  WaitEngineSpeech();
  testmode::Trace("click");
  // Cutting is off for the click so its noise plays whole; the caller's setting returns only after
  // the click has been heard.
  bool cut = krwav::WaveCutSpeech;
  krwav::WaveCutSpeech = false;
  FillWaveHeader(gClickImage.data(), 256, 11025, 8, 1);
  krwav::PlayWaveImage({reinterpret_cast<const char*>(gClickImage.data()), gClickImage.size()});
  WaitWhileSpeaking();
  krwav::WaveCutSpeech = cut;
}

void PlayBeep() {
  WaitEngineSpeech();
  FlushKeyboard();
  testmode::Trace("beep");
  std::array<uint8_t, 44 + 512> image;
  FillWaveHeader(image.data(), 512, 11025, 8, 1);
  // The 8-sample wave repeats 64 times, which is about 1378 Hz at 11025 samples a second for about
  // 46 ms. The last sample is set to the midpoint 128.
  constexpr uint8_t kShape[8] = {128, 112, 96, 80, 64, 80, 96, 112};
  for (int i = 0; i < 512; ++i) image[44 + i] = kShape[i % 8];
  image.back() = 128;
  krwav::PlayWaveImage({reinterpret_cast<const char*>(image.data()), image.size()});
  WaitWhileSpeaking();
}

void PlayWaveImageWait(std::string_view image) {
  WaitEngineSpeech();
  krwav::PlayWaveImage(image);
  WaitWhileSpeaking();
}

char ReadKeySpoken() {
  char key = KrCrt::ReadKeyChar();
  // Speech is stopped before the echo, so the key's sound is not queued behind the speech in
  // progress.
  StopSpeech();
  PlayCharSound(key);
  return key;
}

void ReadKeyEcho(char& key, char& ext) {
  for (;;) {
    WaitWhileSpeaking();
    ext = ' ';
    key = KrCrt::ReadKeyChar();
    // A prefix code means the real key follows in a third byte. F8 says the time and reads again.
    if (key == keys::Extended) {
      ext = KrCrt::ReadKeyChar();
      if (keys::IsPrefix(static_cast<uint8_t>(ext))) key = KrCrt::ReadKeyChar();
    }
    if (key == keys::Extended && ext == keys::F8) {
      krHora::SpeakCurrentTime();
      continue;
    }
    auto k = static_cast<unsigned char>(key);
    // Only keys at Space or above are echoed and written, and the focus notifications are left
    // out.
    if (k >= keys::Space && k != KrCrt::KeyFocusGained && k != KrCrt::KeyFocusLost) {
      PlayCharSound(key);
      KrCrt::WriteOneChar(key);
    }
    return;
  }
}

std::string UpperCaseLatin1(std::string_view text) { return text::UpperLatin1(text); }

// The keys typed ahead of the prompt go; the ones typed while it was being drawn and spoken
// stay for it.
void FlushKeyboard() { KrCrt::DiscardEarlierKeys(); }

void PlayDtmfDigits(const std::string& digits) {
  // Fast playback is off so the tones keep their pitch. '*' plays dtmf_X.wav, ',' waits a second,
  // and every other character is skipped.
  bool fast = krwav::WaveFastPlayback;
  krwav::WaveFastPlayback = false;
  for (char c : digits) {
    if (IsDigit(c) || c == '#' || c == '*') {
      PlaySoundFile(krTradut::LettersFolder + "dtmf_" + (c == '*' ? 'X' : c) + ".wav", false);
      WaitWhileSpeaking();
      KrCrt::PauseMs(100);
    } else if (c == ',') {
      KrCrt::PauseMs(1000);
    }
  }
  krwav::WaveFastPlayback = fast;
}

void OpenDocument(const std::string& fullName) {
  std::string name = fullName.substr(0, 255);
  std::string folder = files::CurrentFolder();
  std::string program, parameters;
  // A web address goes to the PROG.HTM program as one quoted argument.
  if (name.compare(0, 7, "http://") == 0 || name.compare(0, 4, "www.") == 0) {
    program = ReadFamilyIni("HALVUM", "PROG.HTM");
    parameters = launcher::QuoteArgument(name);
  } else {
    std::size_t dot = name.find('.');
    // The extension is up to three characters after the first dot; without a dot, the name's first
    // three characters are used. "notes.txt" reads PROG.TXT, while "setup.exe" runs itself.
    std::string ext = UpperCaseLatin1(dot == std::string::npos ? name.substr(0, 3) : name.substr(dot + 1, 3));
    if (ext == "EXE" || ext == "COM") {
      bool absolute = (name.size() >= 2 && name[1] == ':') || (!name.empty() && name[0] == '\\');
      // A relative program name is joined to the current folder with one separator.
      program = absolute ? name : folder + (folder.back() == '\\' ? "" : "\\") + name;
    } else {
      program = ReadFamilyIni("HALVUM", "PROG." + ext);
      // The word reaches the program as one argument, blanks and quotes as they are.
      if (program.empty()) program = name;
      else parameters = launcher::QuoteArgument(name);
    }
  }
  WaitWhileSpeaking();
  launcher::ShellOpen(program, parameters, folder);
  WaitWhileSpeaking();
}

// gClickImage lies outside the record, so the click survives the reset.
void ResetForTests() { gState = TState{}; }

void SetSoundFoldersForTests(std::string_view Program, std::string_view Letters) {
  gState.ProgramSoundFolder = Program;
  gState.LetterSoundFolder = Letters;
}

void SetPausesForTests(int Period, int Comma, int Colon) {
  gState.PauseAfterPeriod = Period;
  gState.PauseAfterComma = Comma;
  gState.PauseAfterColon = Colon;
}

}  // namespace krwin
