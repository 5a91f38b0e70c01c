// The letter-to-sound rules of the built-in voice ("LEFT(CENTRE)RIGHT=OUTPUT|"), held in
// one list per first letter of the centre, and the loading of the phonetic data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace uttsInic {

inline constexpr std::size_t kContextWidth = 5;
inline constexpr std::size_t kCentreWidth = 5;
inline constexpr std::size_t kOutputWidth = 20;

struct NrlRule {
  std::string Left;    // left context
  std::string Centre;  // the letters the rule consumes
  std::string Right;   // right context
  std::string Output;  // phones separated by "&"
};

// Takes a rule line apart; a missing separator leaves that field with the rest of the line
// and the later fields empty. Fields longer than their widths are cut.
NrlRule ParseNrlRuleLine(std::string_view line);

// Empties the lists and loads a rules file (";" starts a comment; a line without a centre
// adds nothing; a line whose centre is not closed by ")" or whose right context is not
// closed by "=" is refused and reported with its line number). False when the file cannot
// be read. The text form takes the file's bytes.
bool LoadNrlRules(std::string_view fileName);
bool LoadNrlRulesText(std::string_view content, std::string_view fileName = {});
void FreeNrlRules();
// The rules whose centre begins with this character, in file order; none below code 32.
const std::vector<NrlRule>& NrlRuleList(unsigned char c);

// The rules, then the exceptions; true when both loaded.
bool LoadPhoneticData(std::string_view rulesFile, std::string_view exceptionsFile);
void FreePhoneticData();

void ResetForTests();

}  // namespace uttsInic
