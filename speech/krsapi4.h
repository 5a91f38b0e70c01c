// The engine adapter of type 4: one mode of the engine enumerator, speaking into the wave
// device or a wave file, with speed, pitch, queued texts and two notification sinks that
// tell whether text is still pending and whether audio is playing.
#pragma once

#include <string>

namespace krsapi4 {

bool Sapi4Init(int Voice, int Speed, int Tone, const std::string& OutFile);
void Sapi4Close();
void Sapi4Speak(const std::string& Text);
// TextOnly: only text still pending counts; otherwise audio still playing counts too.
bool Sapi4IsSpeaking(bool TextOnly);
void Sapi4Stop();

// Offers the five operations to the dispatcher for engine type 4.
void RegisterEngine();
void ResetForTests();

}  // namespace krsapi4
