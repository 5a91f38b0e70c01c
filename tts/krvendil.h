// The built-in voice behind the speech engine dispatcher (engine type 3): its settings, read
// once at program start, and the five operations of an engine.
#pragma once

#include <string>

namespace krvendil {

// The voice's settings as read at start-up.
struct TBuiltinVoiceSettings {
  std::string Database;  // a registered database name or a path
  std::string Folder;    // ends in '\'
  std::string BaseName;
  std::string RulesFile, ExceptionsFile, AbbreviationsFile, ProsodyFile, DiphoneListFile;
};

// Reads [IVORATTS] MBROLA_DB, DIR and BASE; once, after the front end knows its start-up
// folder.
void LoadBuiltinVoiceSettings();
const TBuiltinVoiceSettings& BuiltinVoiceSettings();

// Voice is not used. Speed and Tone give the duration and pitch factors.
bool BuiltinVoiceInit(int Voice, int Speed, int Tone, const std::string& OutFile);
// Waits, half a second at a time, while the voice speaks (a key ends the wait).
void BuiltinVoiceClose();
void BuiltinVoiceSpeak(const std::string& Text);
// A waiting key stops the voice (the key stays queued).
bool BuiltinVoiceIsSpeaking(bool TextOnly);
void BuiltinVoiceStop();

// Offers the five operations to the dispatcher for engine type 3.
void RegisterEngine();
// Reads the voice's settings and offers every engine to the dispatcher: this voice and the
// three system voices. The program and the speak tool start speech through it, after the
// front end has recorded its start-up folder.
void RegisterAllEngines();
void ResetForTests();

}  // namespace krvendil
