// The language itself: script lines and labels, the variable table, the readers of variable
// references, operands, channel references and integer expressions, and DEBUG and RANDOMIZA.
#include <algorithm>
#include <optional>

#include "platform/diag.h"
#include "platform/files.h"
#include "platform/text.h"
#include "script/krrandom.h"
#include "script/krscriptInternal.h"

namespace krscript {

namespace detail {

namespace {

constexpr std::size_t MaxVariableNames = LastSlot - FirstNamedSlot + 1;

struct TState {
  std::vector<std::string> Lines;  // line N at index N - 1
  std::array<std::string, LastSlot - FirstLetterSlot + 1> Values;
  std::vector<std::string> Names;  // the owner of slot 91 + i at index i, without "$"
};

TState gState;
const std::string kNoLine;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
uint8_t LetterSlot(char c) { return text::UpperAsciiChar(static_cast<unsigned char>(c)); }

std::optional<std::size_t> FindName(std::string_view name) {
  for (std::size_t i = 0; i < gState.Names.size(); ++i)
    if (text::EqualNoCase(gState.Names[i], name)) return i;
  return std::nullopt;
}

// The slot of a name, added when new; none when the table of names is full.
std::optional<uint8_t> NamedSlot(std::string_view name) {
  std::optional<std::size_t> at = FindName(name);
  if (!at) {
    if (gState.Names.size() >= MaxVariableNames) return std::nullopt;
    gState.Names.emplace_back(name);
    at = gState.Names.size() - 1;
  }
  return static_cast<uint8_t>(FirstNamedSlot + *at);
}

// The characters of a name after "$": digits, letters A to Z and, outside expressions, "_";
// letters upper-cased. Consumes them from the front of rest.
std::string TakeName(std::string_view& rest, bool underscore) {
  std::string name;
  std::size_t n = 0;
  for (; n < rest.size(); ++n) {
    char c = rest[n];
    if (!IsDigit(c) && !IsLetter(c) && !(underscore && c == '_')) break;
    name += static_cast<char>(text::UpperAsciiChar(static_cast<unsigned char>(c)));
  }
  rest.remove_prefix(n);
  return name;
}

// Equal after both are upper-cased with the Latin-1 rule.
bool EqualLatin1(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (text::UpperLatin1Char(static_cast<unsigned char>(a[i])) !=
        text::UpperLatin1Char(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

void TrimRest(std::string_view& rest) { rest = text::Trim(rest); }

// A text literal after its opening quote: up to the next lone double quote, two in a row
// standing for one; without a closing quote it runs to the end.
std::string TakeTextLiteral(std::string_view& rest) {
  std::string value;
  std::size_t i = 0;
  while (i < rest.size()) {
    if (rest[i] != '"') {
      value += rest[i++];
    } else if (i + 1 < rest.size() && rest[i + 1] == '"') {
      value += '"';
      i += 2;
    } else {
      ++i;
      break;
    }
  }
  rest.remove_prefix(i);
  return value;
}

// ---- integer expressions ----

enum class Token { Open, Close, Times, Plus, Minus, Divide, Number, Invalid, End };

// Deeper nesting is no program anyone writes; it would only exhaust the stack.
constexpr int kDeepestNesting = 200;

struct TExpressionReader {
  std::string_view text;
  std::size_t pos = 0;
  std::size_t tokenStart = 0;
  Token token = Token::End;
  int32_t number = 0;
  bool abandoned = false;  // division by zero or nesting too deep: fails the whole expression
  int depth = 0;           // parentheses and signs around the current factor

  void Next() {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    tokenStart = pos;
    if (pos >= text.size()) {
      token = Token::End;
      return;
    }
    char c = text[pos];
    switch (c) {
      case '(': token = Token::Open; ++pos; return;
      case ')': token = Token::Close; ++pos; return;
      case '*': token = Token::Times; ++pos; return;
      case '+': token = Token::Plus; ++pos; return;
      case '-': token = Token::Minus; ++pos; return;
      case '/': token = Token::Divide; ++pos; return;
      default: break;
    }
    if (IsDigit(c)) {
      uint32_t value = 0;  // wraps past 2147483647, as the language says
      while (pos < text.size() && IsDigit(text[pos]))
        value = value * 10u + static_cast<uint32_t>(text[pos++] - '0');
      token = Token::Number;
      number = static_cast<int32_t>(value);
      return;
    }
    if (c == '$' || IsLetter(c)) {
      ReadVariable();
      return;
    }
    token = Token::Invalid;
    ++pos;
  }

  // A variable gives a number token when its value is an integer text.
  void ReadVariable() {
    std::optional<uint8_t> slot;
    if (text[pos] == '$') {
      std::string_view rest = text.substr(pos + 1);
      std::string name = TakeName(rest, false);
      pos = text.size() - rest.size();
      if (!name.empty()) slot = NamedSlot(name);
    } else {
      slot = LetterSlot(text[pos++]);
    }
    token = slot && IsIntegerText(ScriptVariable(*slot), number) ? Token::Number
                                                                 : Token::Invalid;
  }

  // A number, or a parenthesised expression or a negated factor nested at most
  // kDeepestNesting deep.
  bool Factor(int32_t& value) {
    if (token == Token::Number) {
      value = number;
      Next();
      return true;
    }
    if (token != Token::Open && token != Token::Minus) return false;
    if (depth == kDeepestNesting) {
      abandoned = true;
      return false;
    }
    ++depth;
    bool ok = NestedFactor(value);
    --depth;
    return ok;
  }

  bool NestedFactor(int32_t& value) {
    bool negated = token == Token::Minus;
    Next();
    if (negated) {
      if (!Factor(value)) return false;
      value = WrapNeg(value);
      return true;
    }
    if (!Expression(value) || token != Token::Close) return false;
    Next();
    return true;
  }

  bool Term(int32_t& value) {
    if (!Factor(value)) return false;
    while (token == Token::Times || token == Token::Divide) {
      Token op = token;
      Next();
      int32_t right;
      if (!Factor(right))
        return !abandoned && token != Token::Times && token != Token::Divide;
      if (op == Token::Times) {
        value = WrapMul(value, right);
      } else if (right == 0) {
        SayLine("Divisão por zero"_w);
        abandoned = true;
        return false;
      } else {
        value = WrapDiv(value, right);
      }
    }
    return true;
  }

  bool Expression(int32_t& value) {
    if (!Term(value)) return false;
    while (token == Token::Plus || token == Token::Minus) {
      Token op = token;
      Next();
      int32_t right;
      if (!Term(right))
        return !abandoned && token != Token::Plus && token != Token::Minus;
      value = op == Token::Plus ? WrapAdd(value, right) : WrapSub(value, right);
    }
    return true;
  }
};

}  // namespace

// ---- lines and labels ----

const std::string& ScriptLine(int32_t N) {
  if (N < 1 || N > ScriptLineCount()) return kNoLine;
  return gState.Lines[static_cast<std::size_t>(N - 1)];
}

int ScriptLineCount() { return static_cast<int>(gState.Lines.size()); }

// A script is read line by line within its bounds and refused whole when it passes one, so
// that no run starts on a program cut short and nothing larger than the bounds is ever held;
// the cause is diagnosed (a missing file is not: the callers say so). A script saved as UTF-8
// by a Linux editor is converted to the system's code page.
bool LoadScript(std::string_view FileName) {
  files::TBoundedLines read = files::ReadTextLinesWithin(FileName, files::kScriptFileBounds);
  if (read.Result != files::TLinesResult::Read) {
    if (read.Result != files::TLinesResult::Missing)
      diag::Report("script " + std::string(FileName), read.Why);
    return false;
  }
  text::FileLinesToCp1252(read.Lines);
  for (std::string& line : read.Lines) line = std::string(text::Trim(line));
  gState.Lines = std::move(read.Lines);
  return true;
}

bool FindScriptLabel(std::string_view Name) {
  for (int n = 1; n <= ScriptLineCount(); ++n) {
    const std::string& line = ScriptLine(n);
    if (!line.empty() && line[0] == '@' && EqualLatin1(std::string_view(line).substr(1), Name)) {
      CurrentScriptLine = n;
      return true;
    }
  }
  return false;
}

void ClearScriptLines() { gState.Lines.clear(); }

// ---- variables ----

std::string& ScriptVariable(uint8_t Slot) { return gState.Values[Slot - FirstLetterSlot]; }

void ClearScriptVariables() {
  gState.Names.clear();
  for (std::string& value : gState.Values) value.clear();
}

// ---- readers ----

bool ParseNamedVariable(std::string_view& Rest, uint8_t& Slot) {
  std::string_view rest = Rest.substr(1);
  std::string name = TakeName(rest, true);
  if (name.empty()) return false;
  std::optional<uint8_t> slot = NamedSlot(name);
  if (!slot) return false;
  Slot = *slot;
  Rest = rest;
  return true;
}

bool ParseVariableRef(std::string_view& Rest, uint8_t& Slot) {
  TrimRest(Rest);
  if (Rest.empty()) return false;
  if (Rest[0] == '$') {
    if (!ParseNamedVariable(Rest, Slot)) return false;
  } else if (IsLetter(Rest[0]) && (Rest.size() == 1 || (!IsLetter(Rest[1]) && !IsDigit(Rest[1])))) {
    Slot = LetterSlot(Rest[0]);
    Rest.remove_prefix(1);
  } else {
    return false;
  }
  TrimRest(Rest);
  return true;
}

// Consumes nothing when it fails.
bool ParseOperand(std::string_view& Rest, std::string& Value) {
  std::string_view rest = text::Trim(Rest);
  if (rest.empty()) return false;
  Value.clear();
  const char first = rest[0];
  if (first == '-' || IsDigit(first)) {
    std::size_t n = 1;
    while (n < rest.size() && IsDigit(rest[n])) ++n;
    Value = rest.substr(0, n);
    rest.remove_prefix(n);
  } else if (first == '"') {
    rest.remove_prefix(1);
    Value = TakeTextLiteral(rest);
  } else if (first == '$') {
    uint8_t slot;
    if (!ParseNamedVariable(rest, slot)) return false;
    Value = ScriptVariable(slot);
  } else if (IsLetter(first)) {
    Value = ScriptVariable(LetterSlot(first));
    rest.remove_prefix(1);
  } else if (first == '(') {
    rest.remove_prefix(1);
    int32_t number;
    if (!EvaluateIntExpr(rest, number) || rest.empty() || rest[0] != ')') return false;
    rest.remove_prefix(1);
    Value = IntegerText(number);
  } else {
    return false;
  }
  Rest = text::Trim(rest);
  return true;
}

bool ParseOperandList(std::string_view& Rest, std::string& All) {
  All.clear();
  std::string value;
  while (ParseOperand(Rest, value)) {
    if (!TextFits(All.size() + value.size())) return false;
    All += value;
  }
  return true;
}

bool TextFits(std::size_t Size) {
  if (Size <= MaxTextValue) return true;
  DiagScriptLimit("a text of " + std::to_string(Size) + " characters is longer than " +
                  std::to_string(MaxTextValue));
  return false;
}

std::vector<uint32_t> MatchFallbacks(std::string_view Sought) {
  std::vector<uint32_t> fallback(Sought.size() + 1, 0);
  for (std::size_t i = 1, k = 0; i < Sought.size(); ++i) {
    while (k > 0 && Sought[i] != Sought[k]) k = fallback[k];
    if (Sought[i] == Sought[k]) ++k;
    fallback[i + 1] = static_cast<uint32_t>(k);
  }
  return fallback;
}

std::size_t FindText(std::string_view Text, std::string_view Sought) {
  // The library's search compares the whole of Sought at each place its first character is
  // found: fine for a short text sought, far too slow for a long one that almost matches often.
  constexpr std::size_t kShortSought = 64;
  if (Sought.size() <= kShortSought || Sought.size() > Text.size()) return Text.find(Sought);
  const std::vector<uint32_t> fallback = MatchFallbacks(Sought);
  for (std::size_t i = 0, k = 0; i < Text.size(); ++i) {
    while (k > 0 && Text[i] != Sought[k]) k = fallback[k];
    if (Text[i] == Sought[k] && ++k == Sought.size()) return i + 1 - k;
  }
  return std::string_view::npos;
}

bool ParseChannelRef(std::string_view& Rest, char& Channel) {
  TrimRest(Rest);
  if (Rest.size() < 2 || Rest[0] != '#' || !IsDigit(Rest[1]) ||
      (Rest.size() > 2 && Rest[2] != ' '))
    return false;
  Channel = Rest[1];
  Rest = text::TrimLeft(Rest.substr(2));
  return true;
}

bool EvaluateIntExpr(std::string_view& Text, int32_t& Value) {
  TExpressionReader reader;
  reader.text = Text;
  reader.Next();
  int32_t value;
  if (!reader.Expression(value)) return false;
  Value = value;
  Text.remove_prefix(reader.tokenStart);
  return true;
}

bool TakeWord(std::string_view& Args, std::string_view Word) {
  if (text::UpperLatin1(Args.substr(0, Word.size())) != Word) return false;
  Args.remove_prefix(Word.size());
  return true;
}

bool TakeTrailingAmpersand(std::string_view& Args) {
  if (Args.empty() || Args.back() != '&') return false;
  Args = text::Trim(Args.substr(0, Args.size() - 1));
  return true;
}

// ---- integer texts and arithmetic ----

// The settings' parse, narrowed to the language's rule: no "0X" prefix, and a hexadecimal
// value must fit in 32 bits signed (the parse gives $FFFFFFFF as -1).
bool IsIntegerText(std::string_view Text, int32_t& Value) {
  std::string_view digits = Text.substr(std::min(Text.find_first_not_of(' '), Text.size()));
  const bool negative = digits.starts_with('-');
  if (negative || digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.starts_with("0X")) return false;
  const bool hex = digits.starts_with('$') || digits.starts_with('x') ||
                   digits.starts_with('X') || digits.starts_with("0x");
  text::ParsedInt parsed = text::ParseInt(Text);
  if (!parsed.complete) return false;
  // A magnitude up to $FFFFFFFF comes back as its 32 bits, negated for a "-": it fits exactly
  // when the sign of the result is the one written (or the value is 0).
  if (hex && (negative ? parsed.value > 0 : parsed.value < 0)) return false;
  Value = parsed.value;
  return true;
}

std::string IntegerText(int32_t Value) { return std::to_string(Value); }

// Two's complement wrap-around, done on unsigned values so that it is always defined.
int32_t WrapAdd(int32_t A, int32_t B) {
  return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(B));
}
int32_t WrapSub(int32_t A, int32_t B) {
  return static_cast<int32_t>(static_cast<uint32_t>(A) - static_cast<uint32_t>(B));
}
int32_t WrapMul(int32_t A, int32_t B) {
  return static_cast<int32_t>(static_cast<uint32_t>(A) * static_cast<uint32_t>(B));
}
int32_t WrapNeg(int32_t A) { return static_cast<int32_t>(0u - static_cast<uint32_t>(A)); }
int32_t WrapDiv(int32_t A, int32_t B) { return B == -1 ? WrapNeg(A) : A / B; }

// ---- DEBUG and RANDOMIZA ----

bool CmdDebug(std::string_view Args) {
  ScriptDebugMode = !(Args == "-" || (!Args.empty() && Args[0] == 'N'));
  SayLine(ScriptDebugMode ? "Debug ligado" : "Debug desligado");
  return true;
}

bool CmdRandomize(std::string_view Args) {
  if (!Args.empty()) return false;
  krrandom::Randomize();
  return true;
}

}  // namespace detail

// ---- the host's view of the named variables ----

std::string GetScriptVariable(std::string_view Name) {
  std::optional<std::size_t> at = detail::FindName(Name);
  return at ? detail::ScriptVariable(static_cast<uint8_t>(detail::FirstNamedSlot + *at))
            : std::string();
}

// A new name beyond the last slot is not stored: the table of names is full.
void SetScriptVariable(std::string_view Name, std::string_view Value) {
  if (std::optional<uint8_t> slot = detail::NamedSlot(Name)) detail::ScriptVariable(*slot) = Value;
}

}  // namespace krscript
