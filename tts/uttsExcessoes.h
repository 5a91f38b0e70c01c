// The exception dictionary of the built-in voice: words with the respelling the letter-to-sound
// rules read instead ("WORD=RESPELLING"), sorted for a bisection search.
#pragma once

#include <string>
#include <string_view>

namespace uttsExcessoes {

inline constexpr int kMaxExceptions = 15000;
inline constexpr std::size_t kMaxLineLength = 255;

// Upper-cases every line, stops after 15000 entries and sorts the table; a line without "="
// is refused and reported with its line number. False only when the file cannot be read. The
// text form takes the file's bytes.
bool LoadExceptionWords(std::string_view fileName);
bool LoadExceptionWordsText(std::string_view content, std::string_view fileName = {});
void ClearExceptionWords();
int ExceptionCount();

// Quicksort of entries first..last (1-based, inclusive), and of the whole table.
void SortExceptionWords(int first, int last);
void SortAllExceptionWords();

// Replaces an upper-case word with its respelling when the table knows it, or knows it
// without its last S or M letters (which are then kept at the end).
void LookupExceptionWord(std::string& word);

void ResetForTests();

}  // namespace uttsExcessoes
