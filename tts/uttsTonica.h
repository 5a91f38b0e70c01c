// The stressed vowel of a Portuguese word, from its written accents or its ending.
#pragma once

#include <string_view>

namespace uttsTonica {

// The 1-based position of the stressed vowel; 0 when the word has no vowel.
int FindStressedVowel(std::string_view word);
// Short words and a few function words carry no stress (the word upper case).
bool IsUnstressedWord(std::string_view word);

}  // namespace uttsTonica
