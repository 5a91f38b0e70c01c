#include "tts/uttsInic.h"

#include <array>

#include "tts/ttsdata.h"
#include "tts/uttsExcessoes.h"

namespace uttsInic {

namespace {

constexpr unsigned char kFirstListed = 32;

struct TState {
  std::array<std::vector<NrlRule>, 256> lists;
};
TState S;

struct TParsed {
  NrlRule rule;
  bool closed = true;  // ")" and "=" were both found
};

// Takes the text up to `separator` from `rest` into a field of `width` characters; without the
// separator the field takes the rest of the line and the later fields are left empty.
bool TakeField(std::string_view& rest, char separator, std::size_t width, std::string& field) {
  std::size_t end = rest.find(separator);
  bool found = end != std::string_view::npos;
  field = std::string(rest.substr(0, std::min(found ? end : rest.size(), width)));
  rest = found ? rest.substr(end + 1) : std::string_view();
  return found;
}

TParsed Parse(std::string_view line) {
  TParsed p;
  std::string_view rest = line;
  if (!TakeField(rest, '(', kContextWidth, p.rule.Left)) return p;
  bool centre = TakeField(rest, ')', kCentreWidth, p.rule.Centre);
  bool right = centre && TakeField(rest, '=', kContextWidth, p.rule.Right);
  if (right) TakeField(rest, '|', kOutputWidth, p.rule.Output);
  p.closed = centre && right;
  return p;
}

}  // namespace

NrlRule ParseNrlRuleLine(std::string_view line) { return Parse(line).rule; }

bool LoadNrlRules(std::string_view fileName) {
  FreeNrlRules();
  auto content = ttsdata::ReadDataFile(fileName);
  return content && LoadNrlRulesText(*content, fileName);
}

bool LoadNrlRulesText(std::string_view content, std::string_view fileName) {
  FreeNrlRules();
  int number = 0;
  for (const std::string& line : ttsdata::SplitDataLines(content)) {
    ++number;
    if (!line.empty() && line[0] == ';') continue;
    TParsed p = Parse(line);
    if (p.rule.Centre.empty()) continue;
    // Taken as it was read: a rule with a field missing is a fault of the file, not of the
    // load, and its author is told.
    if (!p.closed) ttsdata::ReportDataError(fileName, number, "rule without \")\" or \"=\"");
    S.lists[static_cast<unsigned char>(p.rule.Centre[0])].push_back(std::move(p.rule));
  }
  return true;
}

void FreeNrlRules() {
  for (auto& list : S.lists) list.clear();
}

const std::vector<NrlRule>& NrlRuleList(unsigned char c) {
  static const std::vector<NrlRule> none;
  return c < kFirstListed ? none : S.lists[c];
}

bool LoadPhoneticData(std::string_view rulesFile, std::string_view exceptionsFile) {
  uttsExcessoes::ClearExceptionWords();
  return LoadNrlRules(rulesFile) && uttsExcessoes::LoadExceptionWords(exceptionsFile);
}

void FreePhoneticData() { FreeNrlRules(); }

void ResetForTests() { S = TState{}; }

}  // namespace uttsInic
