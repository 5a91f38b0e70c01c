// Conditions and control flow: SE with SENAO / SENÃO, the loops ENQUANTO and REPETE closed by
// FIM, DESVIA, CHAMA and RETORNA, the host call CHAMA REMOTO, TERMINA and EXECUTA. A command
// that jumps sets the current line to some line L; the run goes on with line L + 1.
#include "platform/files.h"
#include "platform/text.h"
#include "script/krscriptInternal.h"
#include "speech/krwin.h"
#include "widgets/krExec.h"

namespace krscript::detail {

namespace {

enum class TOperator { Equal, Less, Greater, LessEqual, GreaterEqual, Differ, Exact, Contains,
                       BeginsWith, EndsWith };

struct TOperatorText {
  std::string_view Text;
  TOperator Operator;
};

// Tested in this order, so that the longer spellings win.
constexpr TOperatorText kOperators[] = {
    {">=", TOperator::GreaterEqual}, {"<=", TOperator::LessEqual}, {"==", TOperator::Exact},
    {"<>", TOperator::Differ},       {"*=*", TOperator::Contains}, {"=*", TOperator::BeginsWith},
    {"*=", TOperator::EndsWith},     {"=", TOperator::Equal},      {"<", TOperator::Less},
    {">", TOperator::Greater},
};

// Whether Text begins with Word once upper-cased by the Latin-1 rule.
bool StartsWithUpper(std::string_view Text, std::string_view Word) {
  return Text.size() >= Word.size() && text::UpperLatin1(Text.substr(0, Word.size())) == Word;
}

// A leading "NÃO" or "NAO" is removed; true when there was one.
bool TakeNegation(std::string_view& Rest) {
  if (!StartsWithUpper(Rest, "NÃO"_w) && !StartsWithUpper(Rest, "NAO")) return false;
  Rest = text::Trim(Rest.substr(3));
  return true;
}

bool TakeOperator(std::string_view& Rest, TOperator& Operator) {
  for (const TOperatorText& op : kOperators) {
    if (Rest.starts_with(op.Text)) {
      Operator = op.Operator;
      Rest = text::Trim(Rest.substr(op.Text.size()));
      return true;
    }
  }
  return false;
}

// The comparison form of a number: a text of digits only (the empty text too) becomes its
// last 21 digits after twenty zeros are put in front, so that numbers compare by value.
std::string PadNumber(const std::string& S) {
  for (char c : S)
    if (c < '0' || c > '9') return S;
  const std::string padded = std::string(20, '0') + S;
  return padded.substr(padded.size() > 21 ? padded.size() - 21 : 0);
}

std::string Normalised(const std::string& S) { return PadNumber(text::UpperLatin1(S)); }

bool Compare(const std::string& A, TOperator Operator, const std::string& B) {
  switch (Operator) {
    case TOperator::Equal: return Normalised(A) == Normalised(B);
    case TOperator::Differ: return Normalised(A) != Normalised(B);
    case TOperator::Less: return Normalised(A) < Normalised(B);
    case TOperator::Greater: return Normalised(A) > Normalised(B);
    case TOperator::LessEqual: return Normalised(A) <= Normalised(B);
    case TOperator::GreaterEqual: return Normalised(A) >= Normalised(B);
    case TOperator::Exact: return A == B;
    case TOperator::Contains: return !B.empty() && FindText(A, B) != std::string::npos;
    case TOperator::BeginsWith: return !B.empty() && A.starts_with(B);  // the first occurrence
    case TOperator::EndsWith: {
      const std::size_t at = B.empty() ? std::string::npos : FindText(A, B);
      return at != std::string::npos && at == A.size() - B.size();
    }
  }
  return false;
}

// ---- the shape of a condition, read without evaluating anything ----

bool IsNameChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Skips one operand by its spelling alone: no variable is read or added, no expression is
// computed.
bool SkipOperandShape(std::string_view& Rest) {
  Rest = text::Trim(Rest);
  if (Rest.empty()) return false;
  const char first = Rest[0];
  std::size_t n = 1;
  if (first == '-' || (first >= '0' && first <= '9')) {
    while (n < Rest.size() && Rest[n] >= '0' && Rest[n] <= '9') ++n;
  } else if (first == '"') {
    while (n < Rest.size()) {
      if (Rest[n] != '"') ++n;
      else if (n + 1 < Rest.size() && Rest[n + 1] == '"') n += 2;
      else { ++n; break; }
    }
  } else if (first == '$') {
    while (n < Rest.size() && IsNameChar(Rest[n])) ++n;
    if (n == 1) return false;
  } else if (first == '(') {
    for (int depth = 1; depth > 0; ++n) {
      if (n >= Rest.size()) return false;
      if (Rest[n] == '(') ++depth;
      if (Rest[n] == ')') --depth;
    }
  } else if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) {
    return false;
  }
  Rest = text::Trim(Rest.substr(n));
  return true;
}

// Whether Text is a condition with nothing after it, by spelling alone.
bool IsBareCondition(std::string_view Text) {
  Text = text::Trim(Text);
  if (TakeNegation(Text) && Text.empty()) return false;
  TOperator op;
  return SkipOperandShape(Text) && !Text.empty() && TakeOperator(Text, op) && !Text.empty() &&
         SkipOperandShape(Text) && Text.empty();
}

// ---- block scans ----

// The line trimmed, upper-cased and with every run of blanks made one blank.
std::string NormalisedLine(const std::string& Line) {
  std::string out;
  for (char c : text::UpperLatin1(text::Trim(Line)))
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

// A scan that finds nothing ends the run: the next line is the one after the last.
void JumpPastTheEnd() { CurrentScriptLine = ScriptLineCount(); }

// Continues after the false block's own SENAO or FIM SE; nested blocks are skipped whole.
void SkipIfBlock() {
  int depth = 1;
  for (int32_t n = CurrentScriptLine + 1; n <= ScriptLineCount(); ++n) {
    const std::string line = NormalisedLine(ScriptLine(n));
    if (line.starts_with("SE ") && IsBareCondition(std::string_view(line).substr(3))) {
      ++depth;
    } else if (line == "FIM SE") {
      if (--depth == 0) {
        CurrentScriptLine = n;
        return;
      }
    } else if (depth == 1 && (line == "SENAO" || line == "SENÃO"_w)) {
      CurrentScriptLine = n;
      return;
    }
  }
  JumpPastTheEnd();
}

// Continues after the next "FIM Name", counting no nesting.
void SkipToBlockEnd(std::string_view Name) {
  const std::string end = "FIM " + std::string(Name);
  for (int32_t n = CurrentScriptLine + 1; n <= ScriptLineCount(); ++n) {
    if (NormalisedLine(ScriptLine(n)) == end) {
      CurrentScriptLine = n;
      return;
    }
  }
  JumpPastTheEnd();
}

std::string_view FirstWord(std::string_view Line) { return Line.substr(0, Line.find(' ')); }

// The nearest line above the current one whose first word is Keyword; 0 when there is none.
int32_t FindLoopHead(std::string_view Keyword) {
  for (int32_t n = CurrentScriptLine - 1; n >= 1; --n)
    if (text::UpperLatin1(FirstWord(text::Trim(ScriptLine(n)))) == Keyword) return n;
  return 0;
}

// A label named after "@" (no blanks allowed), or one operand whose value names it, with
// nothing after it.
bool ReadLabelName(std::string_view Args, std::string& Label) {
  if (!Args.empty() && Args[0] == '@') {
    Label = Args.substr(1);
    return Label.find(' ') == std::string::npos;
  }
  return ParseOperand(Args, Label) && Args.empty();
}

bool CallHost(std::string_view Args) {
  std::string request;
  if (!ParseOperand(Args, request)) return false;
  uint8_t target = 0;
  if (!Args.empty() && (!ParseVariableRef(Args, target) || !Args.empty())) return false;
  if (!ScriptHostCallback) return false;
  std::string reply;
  ScriptHostCallback(request, reply);
  if (target != 0) ScriptVariable(target) = reply;
  return true;
}

}  // namespace

bool EvaluateCondition(std::string_view& Rest, bool& Truth) {
  Rest = text::Trim(Rest);
  const bool negated = TakeNegation(Rest);
  std::string a, b;
  TOperator op;
  if (!ParseOperand(Rest, a) || Rest.empty() || !TakeOperator(Rest, op) || Rest.empty() ||
      !ParseOperand(Rest, b))
    return false;
  Truth = Compare(a, op, b) != negated;
  return true;
}

bool CmdIf(std::string_view Args) {
  bool truth;
  if (!EvaluateCondition(Args, truth)) return false;
  if (Args.empty()) {
    if (!truth) SkipIfBlock();
    return true;
  }
  return !truth || ExecuteInlineCommand(Args);
}

bool CmdElse(std::string_view Args) {
  if (!Args.empty()) return false;
  SkipToBlockEnd("SE");
  return true;
}

bool CmdWhile(std::string_view Args) {
  bool truth;
  if (!EvaluateCondition(Args, truth)) return false;
  if (!truth) SkipToBlockEnd("ENQUANTO");
  return true;
}

bool CmdRepeat(std::string_view Args, bool Continuing) {
  uint8_t slot;
  if (!ParseVariableRef(Args, slot) || Args.empty()) return false;
  int32_t done = 0;
  if (Continuing && !IsIntegerText(ScriptVariable(slot), done)) return false;
  std::string bound;
  int32_t n;
  if (!ParseOperand(Args, bound) || !IsIntegerText(bound, n)) return false;
  const int32_t next = WrapAdd(done, 1);
  ScriptVariable(slot) = IntegerText(next);
  if (n < next) SkipToBlockEnd("REPETE");
  return true;
}

bool CmdRepeatFirst(std::string_view Args) { return CmdRepeat(Args, false); }

bool CmdEnd(std::string_view Args) {
  const std::string what = text::UpperLatin1(Args);
  if (what.empty()) return false;
  if (what == "ENQUANTO") {
    const int32_t head = FindLoopHead("ENQUANTO");
    if (head == 0) return false;
    CurrentScriptLine = head - 1;  // the ENQUANTO line runs next and tests again
    return true;
  }
  if (what == "REPETE") {
    const int32_t head = FindLoopHead("REPETE");
    if (head == 0) return false;
    CurrentScriptLine = head;
    const std::string_view line = ScriptLine(head);
    const std::size_t blank = line.find(' ');
    return CmdRepeat(blank == std::string_view::npos ? "" : text::Trim(line.substr(blank + 1)),
                     true);
  }
  return true;  // FIM SE and any other word
}

bool CmdJump(std::string_view Args) {
  if (Args.empty()) return false;
  bool result = false;
  if (StartsWithUpper(Args, "SCRIPT")) {
    Args.remove_prefix(6);
    std::string file;
    if (Args.empty() || Args[0] != ' ' || !ParseOperand(Args, file)) return false;
    // A failed load leaves the running script in place: a label after the name is then
    // looked for in it.
    result = LoadScript(file);
    CurrentScriptLine = 0;  // the new script runs from its first line
    if (Args.empty()) return result;
  }
  if (Args[0] == '@') {
    const std::string_view label = Args.substr(1);
    return label.find(' ') == std::string_view::npos ? FindScriptLabel(label) : result;
  }
  std::string label;
  return ParseOperand(Args, label) && Args.empty() ? FindScriptLabel(label) : result;
}

bool CmdCall(std::string_view Args) {
  if (Args.empty()) return false;
  if (StartsWithUpper(Args, "REMOTO ")) return CallHost(Args.substr(7));
  std::string label;
  if (!ReadLabelName(Args, label)) return false;
  if (ScriptCallStack.Depth >= MaxCallDepth) {
    SayLine("Muitas chamadas sem retorno");
    return false;
  }
  ScriptCallStack.Lines[ScriptCallStack.Depth++] = CurrentScriptLine;
  return FindScriptLabel(label);
}

bool CmdReturn(std::string_view Args) {
  if (!Args.empty()) return false;
  if (ScriptCallStack.Depth == 0) {
    SayLine("Retorno sem chamada");
    return false;
  }
  CurrentScriptLine = ScriptCallStack.Lines[--ScriptCallStack.Depth];
  return true;
}

bool CmdTerminate(std::string_view) {
  ScriptTerminated = true;
  return true;
}

bool CmdExecute(std::string_view Args) {
  const bool noWait = TakeTrailingAmpersand(Args);
  std::string value;
  if (!ParseOperand(Args, value) || !Args.empty()) return false;
  std::string_view program = value, parameters;
  if (!program.empty() && program[0] == '"') {
    const std::size_t close = program.find('"', 1);
    if (close != std::string_view::npos) parameters = text::Trim(program.substr(close + 1));
    program = program.substr(1, close == std::string_view::npos ? close : close - 1);
  } else if (const std::size_t blank = program.find(' '); blank != std::string_view::npos) {
    parameters = program.substr(blank + 1);
    program = program.substr(0, blank);
  }
  krwin::WaitWhileSpeaking();
  if (krExec::ShellOpenNormal(program, files::CurrentFolder(), parameters) <= 32) return false;
  if (!noWait) krExec::WaitForProgramReturn();
  return true;
}

}  // namespace krscript::detail
