// The engine adapter of type 54: the type-5 adapter over the voice's second registration.
#pragma once

#include <string>

namespace KRSAPI54 {

bool Sapi54Init(int Voice, int Speed, const std::string& OutFile);
void Sapi54Close();
void Sapi54Speak(const std::string& Text);
bool Sapi54IsSpeaking();
void Sapi54Stop();

// Offers the five operations to the dispatcher for engine type 54.
void RegisterEngine();
void ResetForTests();

}  // namespace KRSAPI54
