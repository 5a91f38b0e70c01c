// Letter-to-sound conversion of the recorded voice: written Portuguese in, phonetic units out.
//
// Text is folded into plain letters with accent marks written after them ("a~" for ã), cut
// into words, looked up in the exception list, given a stress mark and converted letter by
// letter with the context rules of "regras.rgr". The result is a run of groups "[...]" whose
// units are separated by "/"; a spelled character gives "[ /_c]".
#pragma once

#include <string>
#include <string_view>

namespace krinter {

// Marks the word made of a character the voice cannot read.
inline constexpr char UnreadableMarker = 1;

// Empties the rule lists and the exception table, then reads the rules; false when the file
// cannot be opened.
bool LoadTranslatorRules(std::string_view fileName);
// Must follow LoadTranslatorRules, which clears the table; false when the file cannot be opened.
bool LoadTranslatorExceptions(std::string_view fileName);
void FreeTranslatorRules();

void TranslateToPhoneticUnits(std::string_view text, std::string& units);

void ResetForTests();

}  // namespace krinter
