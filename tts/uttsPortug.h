// Grapheme-to-phoneme conversion of the built-in voice: patterned words in, phone lines out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace uttsPortug {

// The phones of the first 11 characters of a rule's output are used.
inline constexpr std::size_t kUsedOutput = 11;
// Marks the stressed phone; a phone may also begin with the rules' own mark (code 168).
inline constexpr char kStressMark = '>';
inline constexpr char kRuleMark = '\xA8';

// Every input line is a pattern of three digits, "|" and a word or a punctuation mark. For
// each: a header line ";" + the input, then the word's phones one a line (the stressed one
// after ">") and an empty line, or one pause token for a punctuation mark; "__" at the end.
std::vector<std::string> WordsToPhones(const std::vector<std::string>& words);

// Runs the letter-to-sound rules over an upper-case word and appends its phone lines and the
// empty line that ends it; the phone from the letter at StressPos on is marked (none below 1).
void ApplyNrlRules(std::string_view word, int stressPos, std::vector<std::string>& phones);
// "_" followed by the mark, for ! ( ) , . : ; ? only.
void AddPunctuationToken(char c, std::vector<std::string>& phones);
// Before a word that begins with a vowel, a final "r2" becomes "r" and a final "s2" "z".
void ApplySandhi(std::vector<std::string>& phones);

}  // namespace uttsPortug
