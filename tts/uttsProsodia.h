// The prosody of the built-in voice: the prosody file (phone durations, word keys, pitch
// rules and levels), the keyed and patterned words of an utterance, and the phoneme lines
// of the synthesizer with durations, pitch points and the fillers the diphone list asks for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace uttsProsodia {

inline constexpr int kMaxDurations = 100;
inline constexpr int kMaxKeywords = 1000;
inline constexpr int kMaxRules = 300;

// Loads "[DURAÇÃO]", "[CHAVES]" and "[PROSÓDIA]" (in any order). On an error shows its
// message in a message box and returns false; a duration that is not a number is shown too
// and read as 100 ms. The text form takes the file's bytes.
bool LoadProsody(std::string_view fileName);
bool LoadProsodyText(std::string_view content, std::string_view fileName = {});
// The two-character key of a word, empty when the keyword section lacks it.
std::string LookupProsodyKeyword(std::string_view word);
int ProsodyBaseHertz();

// "[" + key + "]" + token per word or punctuation mark, "[--]" at phrase ends.
std::vector<std::string> SplitIntoKeyedWords(std::string_view text);
// Where a reading of the keyed words a phrase at a time stands: the next byte of the text, and
// the opening words (up to the first stressed one) of a phrase handed out in pieces and of its
// clause that a piece cut at a word.
struct TPhraseReader {
  std::size_t pos = 0;
  std::vector<std::string> opening, clauseOpening;
};
// A phrase ends at "!", "." or "?"; one of more words than this goes out in pieces, each
// ending after a comma, or, where a piece reaches twice this with no comma since, after a
// word: no piece is longer, whatever the text.
inline constexpr std::size_t kPieceWords = 64;
inline constexpr std::size_t kLongestPiece = 2 * kPieceWords;
// The same for the next phrase or piece of one (without the text's opening "[--]"), the
// reader moved past it; empty at the end of the text.
std::vector<std::string> NextKeyedPhrase(std::string_view text, TPhraseReader& reader);
// The piece was cut after a word, not at a mark (a comma or the phrase's end).
bool EndsAtWord(const std::vector<std::string>& piece);
// Pattern of three digits + "|" + token per item.
std::vector<std::string> AssignPitchPatterns(const std::vector<std::string>& words, bool useRules);
// The same for words[from, to) only, in a text whose patterns before them ended with `before`
// (empty at the start): the words around them count as neighbours.
std::vector<std::string> AssignPitchPatterns(const std::vector<std::string>& words, bool useRules,
                                             std::size_t from, std::size_t to,
                                             std::string_view before);

// Loads the diphone list ("A B" per line); false when the file cannot be read.
bool LoadDiphoneList(std::string_view fileName);
bool LoadDiphoneListText(std::string_view content);
void FreeDiphoneList();
bool HasDiphone(std::string_view first, std::string_view second);
// The milliseconds of a phone in the durations section, 100 when it is not listed.
int PhoneDuration(std::string_view phone);
bool HasPhoneDuration(std::string_view phone);

// The synthesizer's lines for the phone lines of the grapheme-to-phoneme stage.
std::vector<std::string> MakeMbrolaLines(const std::vector<std::string>& phones,
                                         double durationFactor, double pitchFactor);

void ResetForTests();

}  // namespace uttsProsodia
