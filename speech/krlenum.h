// Numbers in Portuguese words, spoken with the recorded number words.
#pragma once

#include <string>

namespace krlenum {

// Words of n (0 to 2147483647), separated by blanks ("mil " keeps the blank of its group).
void NumberToWords(int n, std::string& words);
// Chains the recorded words into one sound and plays it; with feminine a last "um" or
// "dois" is spoken "uma" or "duas".
void SpeakNumberWords(const std::string& words, bool feminine);

// Inside the module; exposed for tests.
std::string HundredsToWords(const std::string& digits3);
// The recorded file name of one word ("_quatroc" for "quatrocentos").
std::string WordFileName(std::string word, bool feminineLast);

}  // namespace krlenum
