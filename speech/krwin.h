// The speech front end: the settings reader, speech start-up and shutdown, speaking,
// stopping, recorded sounds and spoken keys. Everything the system says goes through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace krwin {

// ---- front-end state ----
// Names of the fields of the front end's one state record (a reset restores them all). Only
// the front end sets them (InitSpeechFrontEnd, SpeechInit, LoadVoiceProfile), but for
// SpeechEngineActive, which the speak tool clears when it closes the engine itself to speak
// with the recorded voice.
extern const std::string& StartupFolder;       // no trailing '\'
extern const std::string& ProgramSoundFolder;  // trailing '\' unless empty
extern const std::string& LetterSoundFolder;   // trailing '\' unless empty
extern bool& SpeechEngineActive;
extern const int &PauseAfterPeriod, &PauseAfterComma, &PauseAfterColon;

// ---- settings and start-up ----
// A key of the family settings file (Windows folder first, else the start-up folder), with
// '@' expanded to the family program folder; empty when absent. An empty section is HALVUM.
std::string ReadFamilyIni(std::string_view section, std::string_view key);
// Once at program start: the start-up folder, the flags and the click.
void InitSpeechFrontEnd();
// When the settings name espeak-ng as the engine, starts it on its own thread, so that its
// start overlaps what the program does before SpeechInit (the window mapping).
void StartEngineSoon();
// Starts speech at a level 1..5 (0 or less: the configured one). When the recorded voice
// cannot start, writes why, waits for Enter and ends the program.
void SpeechInit(int speed, const std::string& soundFolder);
void SpeechFinish();
void LoadVoiceProfile(int level);
void SetRecordedVoiceOptions(int firstTrim, int secondTrim, int wordGap, bool cutSpeech,
                             bool fastPlayback);
// Writes a 44-byte wave header at the start of image.
void FillWaveHeader(uint8_t* image, int dataSize, int sampleRate, int bitsPerSample,
                    int channels);

// ---- speaking ----
// True while anything speaks; a waiting key stops all speech (the key stays queued).
bool IsSpeaking();
void StopSpeech();
void SpeakText(const std::string& text);
void WriteSpoken(const std::string& text);
void WriteLnSpoken(const std::string& text);
void PlaySoundByName(const std::string& name);
bool SoundFileExists(const std::string& name);
void PlayCharSound(char c);
void SpellText(const std::string& text);
void PlayClick();
void PlayBeep();
// Plays a wave image held in memory and waits until it has been heard.
void PlayWaveImageWait(std::string_view image);
char ReadKeySpoken();
void ReadKeyEcho(char& key, char& ext);
std::string UpperCaseLatin1(std::string_view text);
void FlushKeyboard();
void PlayDtmfDigits(const std::string& digits);
void OpenDocument(const std::string& name);

// Waits while IsSpeaking, sleeping until the next message between polls.
void WaitWhileSpeaking();

void ResetForTests();
// For tests: the folders SpeechInit would take, and the recorded voice's pauses that
// LoadVoiceProfile would read, without a settings file.
void SetSoundFoldersForTests(std::string_view Program, std::string_view Letters);
void SetPausesForTests(int Period, int Comma, int Colon);

}  // namespace krwin

// ==== The spoken line editor (krwinedit.cpp) ====
namespace krwin {

// Edits S in place at column X, row Y of the text window, Width characters shown at a time
// (MaxLen at most 2048, Width at most MaxLen). Returns the code of the key that ended the
// edit: keys::Tab, keys::CtrlEnter, keys::Enter or keys::Esc, else the special key's code.
// S comes back without trailing blanks.
char EditField(std::string& S, int X, int Y, int MaxLen, int Width, bool Editable);
// EditField ending two cells before the text window's right edge.
char EditFieldAt(std::string& S, int X, int Y, int MaxLen, bool Editable);
// Reads a line of at most 255 characters at the cursor; Esc gives an empty line. Then a
// line break.
void ReadLnSpoken(std::string& S);

}  // namespace krwin
