/*
 * Converts text into the phonetic-unit string that krTradut speaks. TranslateToPhoneticUnits folds
 * the text and cuts it into words. For each word it applies an exception alias and marks the
 * stressed vowel in uppercase. It then either spells the word letter by letter or rewrites it with
 * the first matching letter-to-sound rule at each position. Character classes, rules and
 * exceptions share one gState, and the classes are built on first use. LoadTranslatorRules
 * rebuilds that whole state, so it must run before LoadTranslatorExceptions, or the exceptions are
 * lost.
 */
#include "speech/krinter.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace krinter {

namespace {

constexpr std::size_t kContextMax = 5;
constexpr std::size_t kOutputMax = 11;
constexpr std::size_t kWordMax = 255;
constexpr std::size_t kExceptionLineMax = 255;
constexpr std::size_t kExceptionMax = 15000;
constexpr int kListCount = 64;  // centres starting with blank (32) to underscore (95)

using CharSet = std::bitset<256>;

// A letter-to-sound rule ("regra"): Center, between the contexts Left and Right, gives Output.
struct TRegra {
  std::string Left;
  std::string Center;
  std::string Right;
  std::string Output;
  // The index of the rule read after this one, or -1 for the last rule read.
  int Next = -1;
};

// An exception ("palavra" and "alias"): a word and the spelling it is spoken as.
struct PalavraAlias {
  std::string word;
  std::string alias;
};

// Consonants are every ASCII letter that is not a vowel, so h, w and y count. wordChars adds the
// accent marks, so an accented letter stays inside one word.
struct Classes {
  CharSet vowels, consonants, letters, accents, wordChars, separators;
};

// The per-word state: the word as it is being converted, and what was seen when it was read.
struct Word {
  // Lowercase, except for a vowel that MarkStressedVowel uppercased.
  std::string text;
  int vowelCount = 0;
  bool accented = false;
};

// The tables are built on first use (InitTranslatorTables).
struct TState {
  Classes Sets;
  std::vector<TRegra> Rules;  // every rule read, chained through Next in file order
  // For each first centre character, the first rule read with that character, or -1.
  std::array<int, kListCount> ListHeads{};
  std::vector<PalavraAlias> Exceptions;
  bool Initialised = false;
};

TState gState;

bool In(const CharSet& set, unsigned char c) { return set.test(c); }
bool IsVowel(unsigned char c) { return In(gState.Sets.vowels, c); }
bool IsConsonant(unsigned char c) { return In(gState.Sets.consonants, c); }
bool IsLetter(unsigned char c) { return In(gState.Sets.letters, c); }
bool IsAccent(unsigned char c) { return In(gState.Sets.accents, c); }

unsigned char AsciiLowerChar(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
unsigned char AsciiUpperChar(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

void AddChars(CharSet& set, std::string_view chars) {
  for (unsigned char c : chars) set.set(c);
}

void InitTranslatorTables() {
  Classes k;
  AddChars(k.vowels, "AEIOUaeiou");
  for (int c = 'A'; c <= 'Z'; ++c) {
    if (!k.vowels.test(c)) k.consonants.set(c);
    if (!k.vowels.test(c + 32)) k.consonants.set(c + 32);
  }
  k.letters = k.vowels | k.consonants;
  AddChars(k.accents, "\"'^`~");
  k.wordChars = k.letters | k.accents;
  AddChars(k.separators, " !,.:;?");
  // Resets the whole state, dropping any rules and exceptions, before the classes are installed.
  gState = TState{};
  gState.Sets = k;
  gState.ListHeads.fill(-1);
  gState.Initialised = true;
}

void EnsureTables() {
  if (!gState.Initialised) InitTranslatorTables();
}

// ---- Loading -------------------------------------------------------------------------------

// Splits "left(center)right=output|"; false for a line that gives no usable rule.
bool ParseTranslatorRuleLine(const std::string& line, TRegra& rule) {
  // #(S)#=z| gives Left #, Center S, Right # and Output z. Without ) the rest of the line is the
  // centre; without = there is no output.
  std::size_t open = line.find('(');
  if (open == std::string::npos) return false;
  std::size_t close = line.find(')', open + 1);
  std::size_t centerEnd = close == std::string::npos ? line.size() : close;
  rule.Left = line.substr(0, open).substr(0, kContextMax);
  rule.Center = line.substr(open + 1, centerEnd - open - 1).substr(0, kContextMax);
  rule.Right.clear();
  rule.Output.clear();
  if (close != std::string::npos) {
    std::size_t equals = line.find('=', close + 1);
    std::size_t rightEnd = equals == std::string::npos ? line.size() : equals;
    rule.Right = line.substr(close + 1, rightEnd - close - 1).substr(0, kContextMax);
    if (equals != std::string::npos) {
      std::size_t bar = line.find('|', equals + 1);
      std::size_t outEnd = bar == std::string::npos ? line.size() : bar;
      rule.Output = line.substr(equals + 1, outEnd - equals - 1).substr(0, kOutputMax);
    }
  }
  // An empty centre would match without moving on; one outside the lists belongs nowhere.
  if (rule.Center.empty()) return false;
  auto first = static_cast<unsigned char>(rule.Center[0]);
  // 32..95 covers blank, digits, punctuation and uppercase letters; lowercase centres are
  // rejected, since centres are only ever compared with uppercased word characters.
  return first >= 32 && first <= 95;
}

// Hoare quicksort of Exceptions by word, between left and right inclusive; equal words end up next
// to each other in no set order.
void SortTranslatorExceptions(int left, int right) {
  int i = left;
  int j = right;
  // The pivot is copied, since swaps move the element it came from.
  const std::string pivot = gState.Exceptions[(left + right) / 2].word;
  do {
    while (gState.Exceptions[i].word < pivot) ++i;
    while (pivot < gState.Exceptions[j].word) --j;
    if (i <= j) {
      std::swap(gState.Exceptions[i], gState.Exceptions[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (left < j) SortTranslatorExceptions(left, j);
  if (i < right) SortTranslatorExceptions(i, right);
}

void SortAllTranslatorExceptions() {
  if (gState.Exceptions.size() > 1)
    SortTranslatorExceptions(0, static_cast<int>(gState.Exceptions.size()) - 1);
}

// ---- Folding -------------------------------------------------------------------------------

constexpr std::string_view kUnreadable = " \x01 ";

// What each byte from 128 to 255 becomes in folded text.
constexpr std::array<std::string_view, 128> MakeHighTable() {
  std::array<std::string_view, 128> t{};
  for (auto& s : t) s = kUnreadable;
  auto set = [&t](std::initializer_list<int> codes, std::string_view to) {
    for (int c : codes) t[c - 128] = to;
  };
  set({134, 143, 160, 193, 225}, "a'");
  set({133, 192, 224}, "a`");
  set({131, 194, 226}, "a^");
  set({132, 142, 195, 196, 227, 228}, "a~");
  set({197, 229}, "a");
  set({130, 144, 201, 233}, "e'");
  set({138, 200, 232}, "e`");
  set({136, 202, 234}, "e^");
  set({137, 203, 235}, "e\"");
  set({161, 205, 237}, "i'");
  set({141, 204, 236}, "i`");
  set({140, 206, 238}, "i^");
  set({139, 207, 239}, "i\"");
  set({162, 211, 243}, "o'");
  set({149, 210, 214, 242, 246}, "o`");
  set({147, 212, 244}, "o^");
  set({148, 153, 213, 245}, "o~");
  set({163, 218, 250}, "u'");
  set({151, 217, 249}, "u`");
  set({150, 219, 251}, "u^");
  set({129, 154}, "u\"");
  set({220, 252}, "u");
  set({128, 135, 199, 231}, "ss");
  set({164, 165, 209, 241}, "nh");
  set({145, 198, 230}, "ae");
  set({152}, "y-");
  set({146}, "-");
  set({215, 247}, "x");
  set({216, 248}, "0");
  set({168, 191}, "?");
  set({173}, "!");
  set({174, 175}, "\"");
  set({167}, "\xA7");
  set({171}, "\xAA");
  set({187}, "\xBA");
  return t;
}
constexpr auto kHighTable = MakeHighTable();

bool IsAsciiLetter(unsigned char c) { return c < 128 && IsLetter(c); }

// W and Y become vowels where they act as vowels, the apostrophe of d' is dropped, and control
// bytes become kUnreadable. Bytes from 128 up become their kHighTable strings, so one byte may
// become several.
std::string FoldTextForTranslator(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  unsigned char before = 0;  // the previous character, a replaced W or Y as its replacement
  bool atStart = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    unsigned char after = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    unsigned char written = c;
    if (c == 'W' || c == 'w' || c == 'Y' || c == 'y') {
      bool y = c == 'Y' || c == 'y';
      // show becomes shou and a lone y becomes i; a lone w stays w.
      bool besideLetter = (!atStart && IsAsciiLetter(before)) || IsAsciiLetter(after);
      bool alone = (atStart || before == ' ') && (after == 0 || after == ' ');
      if (besideLetter || (y && alone)) written = y ? 'i' : 'u';
      out += static_cast<char>(written);
    } else if (c == '\'' && (before == 'D' || before == 'd') && !atStart) {
      // d'agua is read as one word
    } else if (c < 32) {
      out += kUnreadable;
    } else if (c >= 128) {
      out += kHighTable[c - 128];
    } else {
      out += static_cast<char>(c);
    }
    before = written;
    atStart = false;
  }
  return out;
}

// ---- Words ---------------------------------------------------------------------------------

bool NextTranslatorWord(std::string_view text, std::size_t& pos, Word& word) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos >= text.size()) return false;
  word = Word{};
  // A word that starts with anything but a letter is that single character alone, so each
  // punctuation mark or digit is a word of its own.
  auto c = AsciiLowerChar(static_cast<unsigned char>(text[pos]));
  if (!IsLetter(c)) {
    word.text.assign(1, static_cast<char>(c));
    ++pos;
    return true;
  }
  while (pos < text.size() && In(gState.Sets.wordChars, static_cast<unsigned char>(text[pos]))) {
    auto ch = AsciiLowerChar(static_cast<unsigned char>(text[pos]));
    ++pos;
    if (word.text.size() >= kWordMax) continue;  // a longer run is cut, never overrun
    word.text += static_cast<char>(ch);
    if (IsVowel(ch)) ++word.vowelCount;
    if (IsAccent(ch) && ch != '"') word.accented = true;
  }
  return true;
}

// Binary search over the sorted exceptions; with duplicate words, any one of them may be returned.
const PalavraAlias* FindTranslatorException(const std::string& word) {
  int lo = 0;
  int hi = static_cast<int>(gState.Exceptions.size()) - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int cmp = gState.Exceptions[mid].word.compare(word);
    if (cmp == 0) return &gState.Exceptions[mid];
    if (cmp < 0) lo = mid + 1;
    else hi = mid - 1;
  }
  return nullptr;
}

// Tries the whole word, then drops a final s or m one at a time. casas is looked up as casas, then
// as casa; if casa has alias X, the word becomes X followed by s.
void ApplyTranslatorException(Word& word) {
  std::string stem = word.text;
  while (true) {
    if (const PalavraAlias* entry = FindTranslatorException(stem)) {
      word.text = entry->alias + word.text.substr(stem.size());
      return;
    }
    if (stem.empty() || (stem.back() != 's' && stem.back() != 'm')) return;
    stem.pop_back();
    if (stem.empty()) return;
  }
}

// ---- Stress --------------------------------------------------------------------------------

bool IsOneOf(unsigned char c, std::string_view set) {
  return c != 0 && set.find(static_cast<char>(c)) != std::string_view::npos;
}

// Finds the stressed vowel scanning from the end; 0 when none is decided.
std::size_t FindStressPosition(const std::string& w) {
  auto at = [&w](std::size_t p) -> unsigned char {
    return p >= 1 && p <= w.size() ? static_cast<unsigned char>(w[p - 1]) : 0;
  };
  auto consonant = [&at](std::size_t p) { return at(p) != 0 && IsConsonant(at(p)); };
  enum { S0, S1, S2, S3, S4, S5, S8 } state = S0;
  // Positions are 1-based, with 0 meaning outside the word. In casa, the final a enters S5, s
  // keeps that state and the a at 2 returns 2. In mel, l enters S1 and e returns 2.
  for (std::size_t p = w.size(); p >= 1; --p) {
    unsigned char c = at(p);
    switch (state) {
      case S0:
        if (IsOneOf(c, "aeo")) state = S5;
        else if (IsOneOf(c, "iu")) state = S3;
        else if (IsOneOf(c, "lnrxz")) state = S1;
        else if (c == 'm') state = S2;
        else if (c == 's') state = S4;
        break;
      case S2:
        if (c == 'o') return p;
        if (IsOneOf(c, "ae")) state = S5;
        else if (IsOneOf(c, "iu")) state = S3;
        break;
      case S4:
        if (IsOneOf(c, "aeo")) state = S5;
        else if (IsOneOf(c, "iu")) state = S3;
        break;
      case S1:
        if (IsVowel(c)) return p;
        break;
      case S3:
        if (consonant(p)) return p + 1;
        if (at(p - 1) == 'u' && IsOneOf(at(p - 2), "gq")) return p + 1;
        return p;
      case S5:
        if (IsOneOf(c, "aeo")) return p;
        if (IsOneOf(c, "iu")) state = S8;
        break;
      case S8:
        if (consonant(p)) return p + 1;
        if (c == 'u' && IsOneOf(at(p - 1), "gq")) return p + 1;
        if (IsOneOf(at(p + 2), "lmnrz") &&
            (w.compare(p + 1, 2, "nh") == 0 || w.compare(p + 1, 2, "rr") == 0 ||
             (consonant(p + 3) && at(p + 3) != 'h')))
          return p + 1;
        return p;
    }
  }
  return 0;
}

void MarkStressedVowel(Word& word) {
  if (word.accented) return;
  bool endsInL = !word.text.empty() && word.text.back() == 'l';
  // Only words with two or more vowels, or with one vowel and a final l, are marked (mel becomes
  // mEl); words holding an accent mark other than " are left as they are.
  if (!(word.vowelCount > 1 || (word.vowelCount == 1 && endsInL))) return;
  std::size_t p = FindStressPosition(word.text);
  if (p >= 1 && p <= word.text.size())
    word.text[p - 1] = static_cast<char>(AsciiUpperChar(static_cast<unsigned char>(word.text[p - 1])));
}

// ---- Spelling ------------------------------------------------------------------------------

bool TranslatorWordNeedsSpelling(const Word& word) {
  // A word that starts with the unreadable marker, or that holds only consonants and separators
  // (rj, or a lone .), is spelled letter by letter.
  if (!word.text.empty() && word.text[0] == UnreadableMarker) return true;
  for (unsigned char c : word.text)
    if (!IsConsonant(c) && !In(gState.Sets.separators, c)) return false;
  return true;
}

void SpellTranslatorWord(const Word& word, std::string& units) {
  for (char c : word.text) {
    // Each letter becomes its own bracketed word [ /_c], which krTradut reads as a _c letter-sound
    // token; _ followed by . , ; or : becomes a pause there.
    units += "[ /_";
    units += c;
    units += ']';
  }
}

// ---- Rules ---------------------------------------------------------------------------------

// The word seen by the context tests: positions 1..size, 0 and size + 1 are the boundaries.
struct Cursor {
  const std::string& w;
  long pos;
  bool inside() const { return pos >= 1 && pos <= static_cast<long>(w.size()); }
  unsigned char at(long p) const {
    return p >= 1 && p <= static_cast<long>(w.size()) ? static_cast<unsigned char>(w[p - 1]) : 0;
  }
  unsigned char here() const { return at(pos); }
};

bool RuleTestPercent(const Cursor& c) { return !c.inside(); }

// Needs at least one vowel or accent mark at the cursor, then steps over the whole run in the
// given direction.
bool RuleTestHash(Cursor& c, int direction) {
  if (!c.inside() || !(IsVowel(c.here()) || IsAccent(c.here()))) return false;
  while (c.inside() && (IsVowel(c.here()) || IsAccent(c.here()))) c.pos += direction;
  return true;
}

// Left context ]: an a or o, possibly followed by an accent mark, just before; the cursor moves
// past both.
bool RuleTestCloseBracket(Cursor& c) {
  if (!c.inside()) return false;
  if (IsAccent(c.here()) && IsOneOf(c.at(c.pos - 1), "aoAO")) {
    c.pos -= 2;
    return true;
  }
  if (!IsOneOf(c.here(), "aoAO")) return false;
  c.pos -= 1;
  return true;
}

// Left context _: a vowel, with an optional accent after it, or the word start; at the start it
// matches without moving.
bool RuleTestUnderscore(Cursor& c) {
  if (c.pos < 1) return true;
  if (IsAccent(c.here()) && IsVowel(c.at(c.pos - 1))) {
    c.pos -= 2;
    return true;
  }
  if (!IsVowel(c.here())) return false;
  c.pos -= 1;
  return true;
}

// Left context |: a lowercase n, r or s.
bool RuleTestBar(Cursor& c) {
  if (!c.inside() || !IsOneOf(c.here(), "nrs")) return false;
  c.pos -= 1;
  return true;
}

// Right contexts * and [ test the character without moving the cursor; [ also matches past the
// word end.
bool RuleTestStar(const Cursor& c) {
  return c.inside() && IsConsonant(c.here()) && !IsOneOf(c.here(), "rlRL");
}

bool RuleTestOpenBracket(const Cursor& c) {
  return !c.inside() || (IsConsonant(c.here()) && !IsOneOf(c.here(), "hH"));
}

// Right context +: an e or i, together with the accent mark after it if there is one.
bool RuleTestPlus(Cursor& c) {
  if (!c.inside() || !IsOneOf(c.here(), "eiEI")) return false;
  c.pos += IsAccent(c.at(c.pos + 1)) ? 2 : 1;
  return true;
}

bool RuleTestAmpersand(Cursor& c) {
  if (!c.inside() || !IsOneOf(c.here(), "lnmrz")) return false;
  c.pos += 1;
  return true;
}

// Right context \: an optional s, so it never fails.
bool RuleTestBackslash(Cursor& c) {
  if (c.here() == 's') c.pos += 1;
  return true;
}

// Literals are compared with the uppercased word character, so a rule's literal must be uppercase
// to match a letter.
bool RuleTestLiteral(Cursor& c, char literal, int direction) {
  if (!c.inside() || AsciiUpperChar(c.here()) != static_cast<unsigned char>(literal)) return false;
  c.pos += direction;
  return true;
}

// The left context is read from its last symbol backward, starting just before the centre: for
// Left #A, the A is tested at pos - 1 and the vowel run before it after that.
bool MatchTranslatorLeftContext(const TRegra& rule, const std::string& w, long pos) {
  Cursor c{w, pos - 1};
  for (auto it = rule.Left.rbegin(); it != rule.Left.rend(); ++it) {
    bool ok;
    switch (*it) {
      case '%': ok = RuleTestPercent(c); break;
      case '#': ok = RuleTestHash(c, -1); break;
      case ']': ok = RuleTestCloseBracket(c); break;
      case '_': ok = RuleTestUnderscore(c); break;
      case '|': ok = RuleTestBar(c); break;
      default: ok = RuleTestLiteral(c, *it, -1); break;
    }
    if (!ok) return false;
  }
  return true;
}

// The right context is read forward from the first character after the centre.
bool MatchTranslatorRightContext(const TRegra& rule, const std::string& w, long after) {
  Cursor c{w, after};
  for (char symbol : rule.Right) {
    bool ok;
    switch (symbol) {
      case '%': ok = RuleTestPercent(c); break;
      case '#': ok = RuleTestHash(c, +1); break;
      case '*': ok = RuleTestStar(c); break;
      case '[': ok = RuleTestOpenBracket(c); break;
      case '+': ok = RuleTestPlus(c); break;
      case '&': ok = RuleTestAmpersand(c); break;
      case '\\': ok = RuleTestBackslash(c); break;
      default: ok = RuleTestLiteral(c, symbol, +1); break;
    }
    if (!ok) return false;
  }
  return true;
}

bool MatchTranslatorCenter(const TRegra& rule, const std::string& w, long pos) {
  // A centre that would run past the word end cannot match.
  if (pos - 1 + rule.Center.size() > w.size()) return false;
  for (std::size_t k = 0; k < rule.Center.size(); ++k)
    if (AsciiUpperChar(static_cast<unsigned char>(w[pos - 1 + k])) !=
        static_cast<unsigned char>(rule.Center[k]))
      return false;
  return true;
}

void UpperFirstVowel(std::string& output) {
  for (char& ch : output)
    if (IsVowel(static_cast<unsigned char>(ch))) {
      ch = static_cast<char>(AsciiUpperChar(static_cast<unsigned char>(ch)));
      return;
    }
}

// At each position, the chain is walked in file order from the list head of the uppercased
// character. The chain runs on into rules of later lists, which the centre test rejects. The first
// rule whose centre and both contexts match gives the output and skips the length of its centre.
// Otherwise the letter becomes  /_X and one position is taken, so ab with no rules gives [ /_A/
// /_B].
void TranslateWordByRules(const Word& word, std::string& units) {
  const std::string& w = word.text;
  const long length = static_cast<long>(w.size());
  units += '[';
  long pos = 1;
  while (pos <= length) {
    auto raw = static_cast<unsigned char>(w[pos - 1]);
    unsigned char c = AsciiUpperChar(raw);
    std::string output = " /_";
    output += static_cast<char>(c);
    long step = 1;
    if (c >= 32 && c <= 95) {
      for (int r = gState.ListHeads[c - 32]; r != -1; r = gState.Rules[r].Next) {
        const TRegra& rule = gState.Rules[r];
        long after = pos + static_cast<long>(rule.Center.size());
        if (MatchTranslatorCenter(rule, w, pos) && MatchTranslatorLeftContext(rule, w, pos) &&
            MatchTranslatorRightContext(rule, w, after)) {
          output = rule.Output;
          step = static_cast<long>(rule.Center.size());
          break;
        }
      }
    }
    // An uppercase vowel in the word is the stress mark, and it is carried to the first vowel of
    // the output.
    if (raw >= 'A' && raw <= 'Z' && IsVowel(raw)) UpperFirstVowel(output);
    units += output;
    pos += step;
    if (pos <= length) units += '/';
  }
  units += ']';
}

}  // namespace

// Rebuilds every table, dropping any loaded exceptions. It is false only when the file cannot be
// read; unusable lines are skipped.
bool LoadTranslatorRules(std::string_view fileName) {
  InitTranslatorTables();
  auto lines = files::ReadTextLines(fileName);
  if (!lines) return false;
  int previous = -1;
  for (const std::string& line : *lines) {
    TRegra rule;
    if (!ParseTranslatorRuleLine(line, rule)) continue;
    int index = static_cast<int>(gState.Rules.size());
    int list = static_cast<unsigned char>(rule.Center[0]) - 32;
    gState.Rules.push_back(std::move(rule));
    // Every rule is chained to the one read before it, whatever its list; a list head is the first
    // rule read for its character.
    if (previous != -1) gState.Rules[previous].Next = index;
    if (gState.ListHeads[list] == -1) gState.ListHeads[list] = index;
    previous = index;
  }
  return true;
}

// Each line is word=alias|, and a line without = gives an empty alias. Lines are cut to 255
// characters, and reading stops at 15000 entries.
bool LoadTranslatorExceptions(std::string_view fileName) {
  EnsureTables();
  gState.Exceptions.clear();
  auto lines = files::ReadTextLines(fileName);
  if (!lines) return false;
  for (std::string line : *lines) {
    if (line.empty()) continue;
    if (gState.Exceptions.size() >= kExceptionMax) break;
    line.resize(std::min(line.size(), kExceptionLineMax));
    PalavraAlias entry;
    std::size_t equals = line.find('=');
    entry.word = line.substr(0, equals);
    if (equals != std::string::npos) {
      std::size_t bar = line.find('|', equals + 1);
      entry.alias = line.substr(equals + 1, bar == std::string::npos ? std::string::npos
                                                                     : bar - equals - 1);
    }
    gState.Exceptions.push_back(std::move(entry));
  }
  // FindTranslatorException's binary search needs this order.
  SortAllTranslatorExceptions();
  return true;
}

// The exceptions and the character classes stay loaded.
void FreeTranslatorRules() {
  gState.Rules.clear();
  gState.ListHeads.fill(-1);
}

void TranslateToPhoneticUnits(std::string_view text, std::string& units) {
  // Without loaded rules, every letter gets the default output of TranslateWordByRules.
  EnsureTables();
  units.clear();
  std::string folded = FoldTextForTranslator(text);
  std::size_t pos = 0;
  Word word;
  while (NextTranslatorWord(folded, pos, word)) {
    ApplyTranslatorException(word);
    MarkStressedVowel(word);
    if (TranslatorWordNeedsSpelling(word)) SpellTranslatorWord(word, units);
    else TranslateWordByRules(word, units);
  }
}

// Initialised becomes false again, so the next use rebuilds the classes.
void ResetForTests() { gState = TState{}; }

}  // namespace krinter
