/*
 * Turns pattern lines into phone lines. WordsToPhones takes each line's word, gets its stressed
 * letter from the stress module, and runs the letter-to-sound rules over it through ApplyNrlRules.
 * ApplySandhi then revises word ends against the word that follows. For each letter, the first
 * listed rule whose centre and both contexts match is used, and its output is cut into phones at
 * each '&'. The matchers see the word through TWord, which matches nothing outside the word, so a
 * context can test the word's edges without bounds checks.
 */
#include "tts/uttsPortug.h"

#include "platform/text.h"
#include "tts/uttsExcessoes.h"
#include "tts/uttsInic.h"
#include "tts/uttsTonica.h"

namespace uttsPortug {

namespace {

bool In(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

const std::string_view kVowels = "AEIOUÀÁÂÃÉÊÌÍÓÔÕÙÚÜaeiouàáâãéêìíóôõùúü"_w;
const std::string_view kConsonants = "BCDFGHJKLMNPQRSTVWXYZÇÑbcdfghjklmnpqrstvwxyzçñ"_w;
const std::string_view kBackVowels = "AOÁÂÓÔaoáâóô"_w;
const std::string_view kFrontVowels = "EIÉÍeiéí"_w;
const std::string_view kPunctuation = " !(),.:;?";

// A word seen by the matcher: positions are 1-based, outside the word nothing matches.
struct TWord {
  std::string_view w;
  int Size() const { return int(w.size()); }
  bool Has(int p) const { return p >= 1 && p <= Size(); }
  // Only ASCII letters are upper-cased here, so rule letters are compared in upper case.
  char At(int p) const { return char(text::UpperAsciiChar(static_cast<unsigned char>(w[std::size_t(p - 1)]))); }
  bool Is(int p, std::string_view set) const { return Has(p) && In(At(p), set); }
};

bool MatchNrlCenter(const TWord& w, int pos, std::string_view centre) {
  for (std::size_t k = 0; k < centre.size(); ++k)
    if (!w.Has(pos + int(k)) || w.At(pos + int(k)) != centre[k]) return false;
  return true;
}

// Walks the left pattern from its last symbol backwards, starting at the letter before the centre;
// '%' and a '_' at the word's start move past nothing.
bool MatchNrlLeftContext(const TWord& w, int pos, std::string_view left) {
  int c = pos - 1;
  for (auto k = left.size(); k-- > 0;) {
    const char sym = left[k];
    switch (sym) {
      case '#': if (!w.Is(c, kVowels)) return false; --c; break;
      case '%': if (w.Has(c)) return false; break;
      case ']': if (!w.Is(c, kBackVowels)) return false; --c; break;
      case '_':
        if (!w.Has(c)) break;
        if (!w.Is(c, kVowels)) return false;
        --c;
        break;
      case '|': if (!w.Is(c, "NRS")) return false; --c; break;
      default: if (!w.Has(c) || w.At(c) != sym) return false; --c; break;
    }
  }
  return true;
}

// Walks the right pattern forwards from the letter after the centre; '\\' moves past an S only
// when one stands there, and '%', '[' and '*' test the letter at c without moving past it, so the
// next symbol sees the same letter.
bool MatchNrlRightContext(const TWord& w, int pos, std::string_view right) {
  int c = pos;
  for (char sym : right) {
    switch (sym) {
      case '#': if (!w.Is(c, kVowels)) return false; ++c; break;
      case '+': if (!w.Is(c, kFrontVowels)) return false; ++c; break;
      case '&': if (!w.Is(c, "LMNRZ")) return false; ++c; break;
      case '\\': if (w.Has(c) && w.At(c) == 'S') ++c; break;
      case '%': if (w.Has(c)) return false; break;
      case '[': if (w.Has(c) && (!w.Is(c, kConsonants) || w.At(c) == 'H')) return false; break;
      case '*':
        if (!w.Is(c, kConsonants) || w.At(c) == 'L' || w.At(c) == 'R') return false;
        break;
      default: if (!w.Has(c) || w.At(c) != sym) return false; ++c; break;
    }
  }
  return true;
}

void AddPhoneLine(std::string& pending, std::vector<std::string>& phones) {
  phones.push_back(std::move(pending));
  pending.clear();
}

}  // namespace

void ApplyNrlRules(std::string_view word, int stressPos, std::vector<std::string>& phones) {
  const TWord w{word};
  // A stressPos of 0 (an unstressed word) starts as already marked, so no '>' is written.
  bool marked = stressPos < 1;
  std::string pending;
  int pos = 1;
  while (pos <= w.Size()) {
    const uttsInic::NrlRule* found = nullptr;
    // Rules are listed by the word's letter at pos; the first match wins, so a list's order
    // decides between rules that overlap.
    for (const auto& rule : uttsInic::NrlRuleList(static_cast<unsigned char>(word[std::size_t(pos - 1)]))) {
      if (MatchNrlCenter(w, pos, rule.Centre) && MatchNrlLeftContext(w, pos, rule.Left) &&
          MatchNrlRightContext(w, pos + int(rule.Centre.size()), rule.Right)) {
        found = &rule;
        break;
      }
    }
    // A letter that no rule covers gives no phone.
    if (!found) {
      ++pos;
      continue;
    }
    std::string_view output = std::string_view(found->Output).substr(0, kUsedOutput);
    for (char ch : output) {
      // The mark goes before the first phone of the first rule that starts at or past stressPos:
      // with stressPos 2 and a two-letter centre at 1, the mark falls on the phone made from
      // letter 3.
      if (!marked && pos >= stressPos) {
        pending += kStressMark;
        marked = true;
      }
      if (ch == '&') AddPhoneLine(pending, phones);
      else pending += ch;
    }
    // This closes the phone after the last '&', so pending is empty between rules, and the push
    // after the loop adds the empty line that ends the word.
    if (!output.empty()) AddPhoneLine(pending, phones);
    pos += int(found->Centre.size());
  }
  AddPhoneLine(pending, phones);
}

void AddPunctuationToken(char c, std::vector<std::string>& phones) {
  if (c != ' ' && In(c, kPunctuation)) phones.push_back(std::string("_") + c);
}

void ApplySandhi(std::vector<std::string>& phones) {
  // After a word, i - 1 is its empty closing line and i - 2 its last phone; starting at 3 keeps i
  // - 2 inside the list.
  for (std::size_t i = 3; i + 1 < phones.size(); ++i) {
    if (phones[i].empty() || phones[i][0] != ';') continue;
    std::string_view first = phones[i + 1];
    if (!first.empty() && first[0] == kRuleMark) first.remove_prefix(1);
    if (!first.empty() && In(first[0], "aeiouwy")) {
      std::string& last = phones[i - 2];
      if (last == "r2") last = "r";
      else if (last == "s2") last = "z";
    }
    // The next word's first phone has just been examined, so it is skipped.
    ++i;
  }
}

std::vector<std::string> WordsToPhones(const std::vector<std::string>& words) {
  std::vector<std::string> phones;
  for (const std::string& line : words) {
    phones.push_back(";" + line);
    // The first four characters are the pattern's three digits and '|'; a line of four or fewer
    // characters gives a pause and an empty line.
    std::string word = text::UpperCp1252(line.size() > 4 ? std::string_view(line).substr(4) : "");
    if (word.empty()) {
      phones.push_back("__");
      phones.push_back("");
    } else if (In(word[0], kPunctuation)) {
      AddPunctuationToken(word[0], phones);
    } else {
      uttsExcessoes::LookupExceptionWord(word);
      int stress = uttsTonica::IsUnstressedWord(word) ? 0 : uttsTonica::FindStressedVowel(word);
      ApplyNrlRules(word, stress, phones);
    }
  }
  phones.push_back("__");
  ApplySandhi(phones);
  return phones;
}

}  // namespace uttsPortug
