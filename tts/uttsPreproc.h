// Text normalisation of the built-in voice: numbers (in the gender of the noun they count),
// ordinals, fractions, roman numerals after the words that take them, units of measure,
// arithmetic, abbreviations and symbols become Portuguese words, and a few punctuation marks
// pass through for the prosody.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace uttsPreproc {

inline constexpr int kMaxAbbreviations = 2000;
inline constexpr int kMaxNounGenders = 2000;
inline constexpr std::size_t kMaxNounGenderText = 40;

// Empties the abbreviation table and loads a file of "ABBREVIATION=expansion" lines (";"
// starts a comment); false when the file cannot be read. The text form takes the file's bytes.
bool LoadAbbreviations(std::string_view fileName);
bool LoadAbbreviationsText(std::string_view content, std::string_view fileName = {});
int AbbreviationCount();
// The expansion of a word (compared upper-cased), empty when the table lacks it.
std::string LookupAbbreviation(std::string_view word);

// Empties the nouns' genders and loads a file of "WORD=g" and "-ENDING=g" lines, g being "f" or
// "m" (";" starts a comment); a line of another form, or of a word longer than
// kMaxNounGenderText, is reported and left out. False when the file cannot be read.
bool LoadNounGenders(std::string_view fileName);
bool LoadNounGendersText(std::string_view content, std::string_view fileName = {});
int NounGenderCount();
// 'f' when the noun is feminine, so that a number before it says uma, duas, -entas; else 'm'.
// The word as written, then without the -s and the -es of a plural: first as a word of its own,
// then by the longest ending that fits.
char NounGender(std::string_view word);

std::string PreprocessText(std::string_view text);

// The letters that make words (ASCII and the accented Portuguese letters).
bool IsLetter(unsigned char c);

std::string TtsNumberToWords(int64_t value);
// Gender 'm' or 'f'; values from 2000 on read as cardinals.
std::string OrdinalToWords(char gender, int64_t value);
// The spoken name of a character; empty for codes without one.
std::string CharacterName(unsigned char code);

void ResetForTests();

}  // namespace uttsPreproc
