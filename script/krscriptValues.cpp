// Values and texts: SEJA with its functions, the integer commands SOMA, SUBTRAI, MULTIPLICA
// and DIVIDE, and the text commands CONCATENA, COPIA and SUBSTITUI.
#include <cstdio>

#include "console/KrCrt.h"
#include "platform/text.h"
#include "script/krrandom.h"
#include "script/krscriptInternal.h"

namespace krscript::detail {

namespace {

constexpr std::string_view kWeekdays[] = {"Domingo", "Segunda", "Terça"_w, "Quarta",
                                          "Quinta",  "Sexta",   "Sábado"_w};
constexpr int32_t kCentisecondsPerHour = 60 * 60 * 100;

std::string TwoDigits(int Value) {
  char out[8];
  std::snprintf(out, sizeof out, "%02d", Value);
  return out;
}

// The values of the bare words DATA, HORA, DIA and TEMPO; false for any other text.
bool ClockWord(std::string_view Word, std::string& Value) {
  if (Word != "DATA" && Word != "HORA" && Word != "DIA" && Word != "TEMPO") return false;
  uint16_t year, month, day, weekday, hour, minute, second, hundredths;
  KrCrt::GetTodayDate(year, month, day, weekday);
  KrCrt::GetNowTime(hour, minute, second, hundredths);
  if (Word == "DATA") {
    Value = TwoDigits(day) + "/" + TwoDigits(month) + "/" + std::to_string(year);
  } else if (Word == "HORA") {
    Value = TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
  } else if (Word == "DIA") {
    Value = kWeekdays[weekday % 7];
  } else if (Word == "TEMPO") {
    // Counts on across midnight and across a week boundary, up to seven days after the reset.
    int days = static_cast<int>(weekday) - ScriptClockBase.Weekday;
    if (days < 0) days += 7;
    const int32_t now = (hour + 24 * days) * kCentisecondsPerHour +
                        (minute * 60 + second) * 100 + hundredths;
    Value = IntegerText(now - ScriptClockBase.Centiseconds);
  }
  return true;
}

// The N-th blank-separated word of X; once the text runs out, the words after it are all empty.
std::string Word(std::string_view X, int32_t N) {
  for (int32_t i = 1; i < N && !X.empty(); ++i) {
    const std::size_t blank = X.find(' ');
    X = blank == std::string_view::npos ? std::string_view() : text::Trim(X.substr(blank + 1));
  }
  return std::string(X.substr(0, X.find(' ')));
}

enum class TFunction { Length, Upper, Trim, Position, Random, Word };

struct TFunctionWord {
  std::string_view Word;  // with its blank
  TFunction Function;
};

constexpr TFunctionWord kFunctions[] = {
    {"TAMANHO ", TFunction::Length}, {"MAIUSC ", TFunction::Upper},  {"TRIM ", TFunction::Trim},
    {"POS ", TFunction::Position},   {"RAND ", TFunction::Random},   {"PALAVRA ", TFunction::Word},
};

// One of SEJA's functions of one or two operands; false when an operand fails or text is left.
bool ApplyFunction(TFunction Function, std::string_view Rest, std::string& Value) {
  std::string first, x;
  if (Function == TFunction::Position || Function == TFunction::Word) {
    if (!ParseOperand(Rest, first)) return false;
  }
  if (!ParseOperand(Rest, x) || !Rest.empty()) return false;
  int32_t n;
  switch (Function) {
    case TFunction::Length: Value = std::to_string(x.size()); return true;
    case TFunction::Upper: Value = text::UpperLatin1(x); return true;
    case TFunction::Trim: Value = text::Trim(x); return true;
    case TFunction::Position: {
      const std::size_t at = first.empty() ? std::string::npos : FindText(x, first);
      Value = std::to_string(at == std::string::npos ? 0 : at + 1);
      return true;
    }
    case TFunction::Random:
      if (!IsIntegerText(x, n)) return false;
      Value = IntegerText(krrandom::Random(n));
      return true;
    case TFunction::Word:
      if (!IsIntegerText(first, n) || n < 1) return false;
      Value = Word(x, n);
      return true;
  }
  return false;
}

// A target variable with something after it.
bool ReadTarget(std::string_view& Args, uint8_t& Slot) {
  return ParseVariableRef(Args, Slot) && !Args.empty();
}

bool ReadInteger(std::string_view& Args, int32_t& Value) {
  std::string operand;
  return ParseOperand(Args, operand) && IsIntegerText(operand, Value);
}

// With an empty Old, New goes before every character and at the end.
bool InsertEverywhere(const std::string& Text, const std::string& New, std::string& Result) {
  if (!TextFits(Text.size() + (Text.size() + 1) * New.size())) return false;
  Result.clear();
  Result.reserve(Text.size() + (Text.size() + 1) * New.size());
  Result += New;
  for (char c : Text) (Result += c) += New;
  return true;
}

// SUBSTITUI's scan, made in one pass. The scan's window (Old's length, from a position that
// goes from the end of Text to its start) is the end of `made`: what the scan has made of the
// text after that position, reversed, to which each character of Text comes on in turn. Beside
// each character of `made` is how much of Old (reversed) ends there, so that a match shows at
// once; a match is replaced by New there and then, and the next window may take in its start.
class TReplacement {
 public:
  TReplacement(const std::string& Old, const std::string& New)
      : pattern_(Old.rbegin(), Old.rend()),
        newReversed_(New.rbegin(), New.rend()),
        fallback_(MatchFallbacks(pattern_)) {}

  // The result, or false with the cause diagnosed: longer than a text may be, or more steps
  // than kSteps (only a replacement that keeps matching into what it put in takes that many).
  bool Run(const std::string& Text, std::string& Result) {
    const std::size_t m = pattern_.size();
    made_.reserve(Text.size());
    matched_.reserve(Text.size());
    for (std::size_t p = Text.size(); p-- > 0;) {
      Push(Text[p]);
      if (matched_.back() == m) {
        made_.resize(made_.size() - m);
        matched_.resize(matched_.size() - m);
        for (char c : newReversed_) Push(c);
        if (newReversed_.size() > m && !TextFits(p + made_.size())) return false;
      }
      if (steps_ > kSteps) {
        DiagScriptLimit("the replacement takes more than " + std::to_string(kSteps) + " steps");
        return false;
      }
    }
    Result.assign(made_.rbegin(), made_.rend());
    return true;
  }

 private:
  // A replacement that never matches into what it put in takes at most three steps for each
  // character of the text and of the result, 6 Mi at most under the bound of a text.
  static constexpr std::size_t kSteps = std::size_t{1} << 24;

  void Push(char c) {
    std::size_t k = matched_.empty() ? 0 : matched_.back();
    if (k == pattern_.size()) k = fallback_[k];  // a match inside New is no window of the scan
    for (; k > 0 && pattern_[k] != c; ++steps_) k = fallback_[k];
    if (pattern_[k] == c) ++k;
    made_ += c;
    matched_.push_back(static_cast<uint32_t>(k));
    ++steps_;
  }

  const std::string pattern_, newReversed_;
  const std::vector<uint32_t> fallback_;
  std::string made_;
  std::vector<uint32_t> matched_;
  std::size_t steps_ = 0;
};

}  // namespace

bool CmdLet(std::string_view Args) {
  uint8_t slot;
  if (!ReadTarget(Args, slot)) return false;
  if (Args[0] == '=') {
    Args = text::Trim(Args.substr(1));
    if (Args.empty()) return false;
  }
  std::string value;
  const std::string upper = text::UpperLatin1(Args);
  if (ClockWord(upper, value)) {
    ScriptVariable(slot) = value;
    return true;
  }
  for (const TFunctionWord& f : kFunctions) {
    if (!upper.starts_with(f.Word)) continue;
    if (!ApplyFunction(f.Function, text::Trim(Args.substr(f.Word.size())), value)) return false;
    ScriptVariable(slot) = value;
    return true;
  }
  if (!ParseOperand(Args, value)) return false;
  ScriptVariable(slot) = value;
  return Args.empty();
}

bool CmdAdd(std::string_view Args) {
  uint8_t slot;
  int32_t n;
  if (!ReadTarget(Args, slot) || !ReadInteger(Args, n)) return false;
  std::string& variable = ScriptVariable(slot);
  std::size_t digits = variable.size();
  while (digits > 0 && variable[digits - 1] >= '0' && variable[digits - 1] <= '9') --digits;
  const bool negative = digits > 0 && variable[digits - 1] == '-';
  // The number part wraps at 32 bits, as numbers in expressions do.
  uint32_t number = 0;
  for (std::size_t i = digits; i < variable.size(); ++i)
    number = number * 10u + static_cast<uint32_t>(variable[i] - '0');
  int32_t value = static_cast<int32_t>(number);
  if (negative) value = WrapNeg(value);
  const std::size_t prefix = negative ? digits - 1 : digits;
  const std::string sum = IntegerText(WrapAdd(value, n));
  if (!TextFits(prefix + sum.size())) return false;
  variable.replace(prefix, std::string::npos, sum);
  return true;
}

bool CmdArithmetic(std::string_view Args, char Operator) {
  uint8_t slot;
  int32_t v, n;
  if (!ReadTarget(Args, slot) || !IsIntegerText(ScriptVariable(slot), v) || !ReadInteger(Args, n))
    return false;
  int32_t result;
  switch (Operator) {
    case '-': result = WrapSub(v, n); break;
    case '*': result = WrapMul(v, n); break;
    default:
      if (n == 0) {
        SayLine("Divisão por zero"_w);
        return false;
      }
      result = WrapDiv(v, n);
      break;
  }
  ScriptVariable(slot) = IntegerText(result);
  return Args.empty();
}

bool CmdSubtract(std::string_view Args) { return CmdArithmetic(Args, '-'); }
bool CmdMultiply(std::string_view Args) { return CmdArithmetic(Args, '*'); }
bool CmdDivide(std::string_view Args) { return CmdArithmetic(Args, '/'); }

bool CmdConcat(std::string_view Args) {
  uint8_t slot;
  std::string value;
  if (!ReadTarget(Args, slot) || !ParseOperand(Args, value) || !Args.empty() ||
      !TextFits(ScriptVariable(slot).size() + value.size()))
    return false;
  ScriptVariable(slot) += value;
  return true;
}

bool CmdCopy(std::string_view Args) {
  uint8_t target, source;
  int32_t from, to;
  if (!ParseVariableRef(Args, target) || !ParseVariableRef(Args, source) ||
      !ReadInteger(Args, from) || !ReadInteger(Args, to))
    return false;
  const std::string& text = ScriptVariable(source);
  const int64_t count = int64_t{to} - from + 1;
  const int64_t start = from < 1 ? 1 : from;
  std::string part;
  if (count > 0 && start <= static_cast<int64_t>(text.size()))
    part = text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
  ScriptVariable(target) = part;
  return true;
}

bool CmdReplace(std::string_view Args) {
  uint8_t slot;
  std::string old, replacement;
  if (!ParseVariableRef(Args, slot) || !ParseOperand(Args, old) ||
      !ParseOperand(Args, replacement))
    return false;
  // Every occurrence, found from the end toward the start; after a replacement the scan goes
  // on one character before it, in the changed text.
  std::string result;
  const std::string& text = ScriptVariable(slot);
  if (old.empty() ? !InsertEverywhere(text, replacement, result)
                  : !TReplacement(old, replacement).Run(text, result))
    return false;
  ScriptVariable(slot) = std::move(result);
  return true;
}

}  // namespace krscript::detail
