/*
 * Loads the prosody file and the diphone list into one file-scope state and uses those tables to
 * key the words of a text, give each word a three-digit pitch pattern, and write the synthesizer's
 * phone lines. A text is read a phrase or piece at a time by NextKeyedPhrase, which keys each word
 * and mark. AssignPitchPatterns picks each word's pattern from the first rule that fits its
 * neighbours' keys. MakeMbrolaLines then reads the grapheme-to-phoneme stage's lines, in which ";"
 * + pattern + "|" + word opens a word. It turns their durations and pattern digits into
 * milliseconds and hertz, inserting a filler wherever the diphone list lacks a junction.
 */
#include "tts/uttsProsodia.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/msgbox.h"
#include "platform/text.h"
#include "tts/ttsdata.h"
#include "tts/uttsPortug.h"
#include "tts/uttsPreproc.h"

namespace uttsProsodia {

namespace {

// Phone names are cut to two characters at load, so PhoneDuration never matches a longer name.
struct TDuration {
  std::string phone;  // at most 2 characters
  int ms = 100;
};

// LoadKeywords leaves these sorted by word in byte order, which the binary search of
// LookupProsodyKeyword needs.
struct TChave {
  std::string word;  // upper case
  std::string key;   // 2 characters
};

// Rules are kept in file order; AssignPitchPatterns takes the first one whose non-empty keys all
// equal the neighbours' keys.
struct TProsodia {
  std::string previous, current, next;  // at most 3 characters; empty means any
  std::string pattern;
};

struct TState {
  std::vector<TDuration> durations;
  std::vector<TChave> keywords;
  std::vector<TProsodia> rules;
  int baseHertz = 230;
  // Percent of baseHertz for pitch levels 0 to 9; a 0 gives no pitch point. Loading the prosody
  // text does not clear it.
  int hertzTable[10] = {};
  std::vector<std::string> diphones;  // sorted without regard to case
  // MakeMbrolaLines resets this to "_" at each call, so a text's first phone is checked against
  // silence.
  std::string previousPhone = "_";
  std::string currentPhone;  // kept from one conversion to the next
};
TState S;

const std::string kDurationHeader(std::string("[DURAÇÃO]"_w));
const std::string kKeywordHeader = "[CHAVES]";
const std::string kRulesHeader(std::string("[PROSÓDIA]"_w));
const std::string kWrongPhone(std::string("Configuração da prosódia: fonema errado: "_w));
const std::string kWrongKey(std::string("Configuração da prosódia: chave errada: "_w));

// What a voice can say: numbers of the file beyond these are taken as the nearest of them, so
// that durations and pitches stay within what the synthesizer is given.
constexpr int kLongestPhoneMs = 10000;
// For example HERTZ=1000 is read as 800 and HERTZ=10 as 40.
constexpr int kLowestBaseHz = 40;
constexpr int kHighestBaseHz = 800;
constexpr int kHighestLevelPercent = 1000;

// Percent factors of a phone's duration: a stressed 100 ms phone lasts 145 ms.
constexpr int kStressFactor = 145;
constexpr int kPlainFactor = 100;
constexpr int kFillerMs = 50;

// Returns false so that a loader can end with `return Fail(...)`.
bool Fail(std::string_view message) {
  msgbox::ShowMessage(message);
  return false;
}

// The lines of a section: from the line after its header to the next line that begins with
// "[", trimmed, without empty lines and comments. False when the header is missing.
bool Section(const std::vector<std::string>& lines, const std::string& header,
             std::vector<std::string>& out) {
  // Only the first line equal to the header after trimming opens the section.
  auto it = std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return text::Trim(l) == header; });
  if (it == lines.end()) return false;
  // The section ends at a line whose first character, before trimming, is "["; an indented "["
  // line is read as content.
  for (++it; it != lines.end() && (it->empty() || (*it)[0] != '['); ++it) {
    std::string_view line = text::Trim(*it);
    if (line.empty() || line[0] == '*' || line[0] == ';') continue;
    out.emplace_back(line);
  }
  return true;
}

// "?58" and "358" pass; "5?8", "58" and "5A8" fail.
bool IsPattern(std::string_view p) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return p.size() == 3 && (digit(p[0]) || p[0] == '?') && digit(p[1]) && digit(p[2]);
}

// Takes ParseInt's value whether or not the whole text was a number.
int Number(std::string_view s) { return text::ParseInt(text::Trim(s)).value; }

bool LoadDurations(const std::vector<std::string>& lines) {
  std::vector<std::string> section;
  if (!Section(lines, kDurationHeader, section))
    return Fail("Duração dos difones errada ou ausente"_w);
  for (const std::string& line : section) {
    auto eq = line.find('=');
    if (eq == std::string::npos) return Fail(kWrongPhone + line);
    // The count is checked before the push, so the 101st duration line fails the load.
    if (int(S.durations.size()) == kMaxDurations) return Fail(kWrongPhone + line);
    auto parsed = text::ParseInt(text::Trim(std::string_view(line).substr(eq + 1)));
    int ms = parsed.value;
    // A duration that is not a number is shown, but the load goes on with 100 ms.
    if (!parsed.complete) {
      msgbox::ShowMessage(kWrongPhone + line);
      ms = 100;
    }
    // "ah = 20000" stores phone "ah" with 10000 ms; "abc=50" stores phone "ab".
    S.durations.push_back({std::string(text::Trim(std::string_view(line).substr(0, eq)).substr(0, 2)),
                           std::clamp(ms, 0, kLongestPhoneMs)});
  }
  return true;
}

bool LoadKeywords(const std::vector<std::string>& lines) {
  std::vector<std::string> section;
  if (!Section(lines, kKeywordHeader, section)) return Fail("Prosódia: palavras chaves ausentes"_w);
  for (const std::string& line : section) {
    auto eq = line.find('=');
    if (eq == std::string::npos || int(S.keywords.size()) == kMaxKeywords) return Fail(kWrongKey + line);
    std::string key = text::UpperCp1252(text::Trim(std::string_view(line).substr(eq + 1)));
    // "onde = qu" gives word "ONDE" with key "QU"; a key of one or three characters fails the
    // load.
    if (key.size() != 2) return Fail(kWrongKey + line);
    S.keywords.push_back({text::UpperCp1252(text::Trim(std::string_view(line).substr(0, eq))), key});
  }
  // Pairwise exchange, as the keywords are few.
  for (std::size_t i = 0; i + 1 < S.keywords.size(); ++i)
    for (std::size_t j = i + 1; j < S.keywords.size(); ++j)
      if (S.keywords[j].word < S.keywords[i].word) std::swap(S.keywords[i], S.keywords[j]);
  return true;
}

bool LoadRules(const std::vector<std::string>& lines) {
  std::vector<std::string> section;
  if (!Section(lines, kRulesHeader, section)) return Fail("Prosódia: especificações ausentes"_w);
  for (const std::string& raw : section) {
    // Upper-cased first, so "hertz=" and lower-case keys match as well.
    std::string line = text::UpperCp1252(raw);
    std::string_view v = line;
    if (v.starts_with("HERTZ=")) {
      S.baseHertz = std::clamp(Number(v.substr(6)), kLowestBaseHz, kHighestBaseHz);
      continue;
    }
    if (v.starts_with("TABHERTZ=")) {
      v.remove_prefix(9);
      // Exactly ten levels are read; values after the tenth are ignored, and once the commas run
      // out the rest are parsed from an empty view.
      for (int level = 0; level < 10; ++level) {
        auto comma = v.find(',');
        S.hertzTable[level] = std::clamp(Number(v.substr(0, comma)), 0, kHighestLevelPercent);
        v = comma == std::string_view::npos ? std::string_view() : v.substr(comma + 1);
      }
      continue;
    }
    auto eq = v.find('=');
    // Errors in this section show the wrong-key message with the line as written.
    if (eq == std::string_view::npos || int(S.rules.size()) == kMaxRules) return Fail(kWrongKey + raw);
    TProsodia rule;
    rule.pattern = std::string(text::Trim(v.substr(eq + 1)));
    if (!IsPattern(rule.pattern)) return Fail(kWrongKey + raw);
    std::string_view keys = text::Trim(v.substr(0, eq));
    // "XX|QU=358" gives previous "XX", current "QU" and an empty next, which fits any key; each
    // field keeps at most three characters.
    std::string* fields[] = {&rule.previous, &rule.current, &rule.next};
    for (std::string* field : fields) {
      auto bar = keys.find('|');
      *field = std::string(keys.substr(0, std::min<std::size_t>(bar, 3)));
      keys = bar == std::string_view::npos ? std::string_view() : keys.substr(bar + 1);
    }
    S.rules.push_back(std::move(rule));
  }
  return true;
}

// Byte order after Cp1252 upper-casing, a prefix first; the diphone sort and HasDiphone must both
// use it.
int CompareNoCase(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = text::UpperCp1252Char(static_cast<unsigned char>(a[i]));
    unsigned char y = text::UpperCp1252Char(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool IsPhoneChar(char c) {
  // The characters of a phone name in the diphone list; any other character separates the two
  // names of a line.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@' || c == '_' || c == '2';
}

// One token of the text from `pos` on; punctuation tokens are their mark twice (".-" for an
// ellipsis). Empty at the end of the text.
std::string NextProsodyToken(std::string_view s, std::size_t& pos, bool& punctuation) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
  punctuation = true;
  if (pos >= s.size()) return "";
  // A run of two or more dots gives ".-"; a single "." falls through and gives "..". "Olá,
  // mundo..." yields "Olá", ",,", "mundo" and ".-".
  if (s.substr(pos, 2) == "..") {
    while (pos < s.size() && s[pos] == '.') ++pos;
    return ".-";
  }
  // Any non-letter, a digit or hyphen as well, is a one-character punctuation token.
  if (!uttsPreproc::IsLetter(static_cast<unsigned char>(s[pos]))) {
    std::string token(2, s[pos]);
    ++pos;
    return token;
  }
  punctuation = false;
  std::size_t start = pos;
  while (pos < s.size() && uttsPreproc::IsLetter(static_cast<unsigned char>(s[pos]))) ++pos;
  return std::string(s.substr(start, pos - start));
}

std::string PitchTargets(const std::string& pattern, int& stage, bool lastOfWord,
                         double pitchFactor) {
  int digit;
  int position;
  // Stage 0 is the word's first phone: digit 0 at mid-phone. A stress mark sets stage 2 (digit 1
  // at 80%) and stage 3 gives digit 2 at the word's last phone. When the first or the last phone
  // is the stressed one, that phone yields only the digit-1 point.
  if (stage == 0) {
    digit = 0, position = 50, stage = 1;
  } else if (stage == 2) {
    digit = 1, position = 80, stage = 3;
  } else if (stage == 3 && lastOfWord) {
    digit = 2, position = 50;
  } else {
    return "";
  }
  // A pattern not of three characters reads as level 5.
  char level = pattern.size() == 3 ? pattern[std::size_t(digit)] : '5';
  if (level < '0' || level > '9') return "";
  int percent = S.hertzTable[level - '0'];
  if (percent == 0) return "";
  // Level percent 120, pitchFactor 1.0, base 230: 120 * 230 = 27600, / 100 = 276, giving "50 276".
  auto hertz = int64_t(std::trunc(percent * pitchFactor * S.baseHertz)) / 100;
  return std::to_string(position) + " " + std::to_string(hertz);
}

void InsertJunctionPhone(std::vector<std::string>& lines) {
  // Empty after a word boundary, so the junction across words is checked between the last phone
  // before it and the first phone after it.
  if (S.currentPhone.empty()) return;
  if (!HasDiphone(S.previousPhone, S.currentPhone)) {
    std::string filler = "_";
    // A 50 ms "y" is used when the previous phone has a diphone into "y", except after "r2" when
    // "r2-_" exists; otherwise a 50 ms silence.
    if (!(S.previousPhone == "r2" && HasDiphone("r2", "_")) && HasDiphone(S.previousPhone, "y"))
      filler = "y";
    lines.push_back(filler + " " + std::to_string(kFillerMs));
  }
  S.previousPhone = S.currentPhone;
}

}  // namespace

bool LoadProsody(std::string_view fileName) {
  auto content = ttsdata::ReadDataFile(fileName);
  if (!content) {
    // An unreadable file empties the duration, keyword and rule tables as a failed load would; the
    // pitch table and diphones stay.
    S.durations.clear(), S.keywords.clear(), S.rules.clear(), S.baseHertz = 230;
    return Fail("Configuração da prosódia não foi achada"_w);
  }
  return LoadProsodyText(*content, fileName);
}

bool LoadProsodyText(std::string_view content, std::string_view) {
  S.durations.clear(), S.keywords.clear(), S.rules.clear(), S.baseHertz = 230;
  std::vector<std::string> lines = ttsdata::SplitDataLines(content);
  // Sections load in this order and the first failure stops the rest, leaving later tables empty.
  return LoadDurations(lines) && LoadKeywords(lines) && LoadRules(lines);
}

std::string LookupProsodyKeyword(std::string_view word) {
  std::string upper = text::UpperCp1252(word);
  // Binary search over the sorted words; an empty table gives high = -1 and an empty key.
  int low = 0, high = int(S.keywords.size()) - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    // Byte order of std::string, the same order the exchange sort in LoadKeywords used.
    int order = upper.compare(S.keywords[std::size_t(middle)].word);
    if (order == 0) return S.keywords[std::size_t(middle)].key;
    if (order > 0) low = middle + 1;
    else high = middle - 1;
  }
  return "";
}

int ProsodyBaseHertz() { return S.baseHertz; }

// The keys the prosody file gives question words and words without stress of their own, and
// the key of the mark that ends a question opened by a question word.
constexpr std::string_view kQuestionWordKey = "QU";
constexpr std::string_view kUnstressedKey = "FN";
constexpr std::string_view kWhQuestionKey = "?Q";

namespace {

// The first item of [first, end) that is not an unstressed word; null when there is none.
const std::string* FirstStressed(const std::vector<std::string>& items, std::size_t first) {
  for (std::size_t i = first; i < items.size(); ++i)
    if (std::string_view(items[i]).substr(1, 2) != kUnstressedKey) return &items[i];
  return nullptr;
}

// The clause of items [first, end) opens with a question word, after unstressed words (Onde
// fica?, E onde fica?, O que é?).
bool OpensWithQuestionWord(const std::vector<std::string>& items, std::size_t first) {
  const std::string* word = FirstStressed(items, first);
  return word && std::string_view(*word).substr(1, 2) == kQuestionWordKey;
}

// The words of items [first, end) up to the first stressed one join the opening words of a
// phrase or clause handed out in pieces, unless those hold a stressed word already.
void KeepOpening(std::vector<std::string>& opening, const std::vector<std::string>& items,
                 std::size_t first) {
  // Once an opening holds a stressed word it is complete and later pieces leave it alone.
  if (FirstStressed(opening, 0)) return;
  const std::string* stressed = FirstStressed(items, first);
  // For "[FN]o", "[QU]que", "[XX]é" from 0 this keeps the first two items; with no stressed item
  // it keeps all.
  std::size_t upTo = stressed ? std::size_t(stressed - items.data()) + 1 : items.size();
  opening.insert(opening.end(), items.begin() + std::ptrdiff_t(first),
                 items.begin() + std::ptrdiff_t(upTo));
}

}  // namespace

std::vector<std::string> NextKeyedPhrase(std::string_view text, TPhraseReader& reader) {
  std::vector<std::string> items;
  std::size_t clause = 0;  // the first item of the phrase's last clause
  bool punctuation = false;
  // The phrase, and its clause cut at a word, open with the words they began with in an
  // earlier piece, if any.
  auto opensWithQuestionWord = [&](const std::vector<std::string>& opening, std::size_t first) {
    // The clause check passes `clause`, so for a clause begun in an earlier piece (clause 0) its
    // kept opening decides.
    if (first == 0 && FirstStressed(opening, 0)) return OpensWithQuestionWord(opening, 0);
    return OpensWithQuestionWord(items, first);
  };
  for (std::string token = NextProsodyToken(text, reader.pos, punctuation); !token.empty();
       token = NextProsodyToken(text, reader.pos, punctuation)) {
    std::string key;
    if (punctuation) {
      key = token;
      // The key is the doubled mark (",,", ".-"); the token keeps only the mark.
      token = token.substr(0, 1);
      // A question opened by a question word falls at its end, where a yes/no question rises.
      if (token == "?" && (opensWithQuestionWord(reader.opening, 0) ||
                           opensWithQuestionWord(reader.clauseOpening, clause)))
        key = kWhQuestionKey;
    } else {
      key = LookupProsodyKeyword(token);
      // A word missing from the keyword section gets key "XX".
      if (key.empty()) key = "XX";
    }
    items.push_back("[" + key + "]" + token);
    // The last clause begins after the latest comma.
    if (token[0] == ',') clause = items.size();
    if (token[0] == '!' || token[0] == '.' || token[0] == '?') {
      // A phrase end closes both openings, so the next phrase is judged afresh.
      items.push_back("[--]");
      reader.opening.clear();
      reader.clauseOpening.clear();
      break;
    }
    // A long phrase goes out in pieces after its commas, or after a word where no comma
    // comes; its opening words, and those of a clause cut, stay known.
    const bool atComma = token[0] == ',' && items.size() >= kPieceWords;
    // With no comma, a piece is cut at its 128th item when that is a word; a comma cuts it once it
    // has 64 items.
    if (atComma || (!punctuation && items.size() >= kLongestPiece)) {
      KeepOpening(reader.opening, items, 0);
      // A comma cut, or a comma inside this piece, starts a new clause, so the old clause opening
      // no longer applies.
      if (atComma || clause > 0) reader.clauseOpening.clear();
      if (!atComma) KeepOpening(reader.clauseOpening, items, clause);
      break;
    }
  }
  return items;
}

bool EndsAtWord(const std::vector<std::string>& piece) {
  // Index 4 is the first character of the token after "[KK]"; "[--]" has none.
  return !piece.empty() && piece.back().size() > 4 &&
         uttsPreproc::IsLetter(static_cast<unsigned char>(piece.back()[4]));
}

std::vector<std::string> SplitIntoKeyedWords(std::string_view text) {
  // The text opens with a phrase end, so the first word has a "--" neighbour.
  std::vector<std::string> items = {"[--]"};
  TPhraseReader reader;
  for (auto phrase = NextKeyedPhrase(text, reader); !phrase.empty();
       phrase = NextKeyedPhrase(text, reader))
    items.insert(items.end(), phrase.begin(), phrase.end());
  return items;
}

std::vector<std::string> AssignPitchPatterns(const std::vector<std::string>& words, bool useRules) {
  return AssignPitchPatterns(words, useRules, 0, words.size(), "");
}

std::vector<std::string> AssignPitchPatterns(const std::vector<std::string>& words, bool useRules,
                                             std::size_t from, std::size_t to,
                                             std::string_view before) {
  // Neighbour keys come from the whole vector, also outside [from, to); items shorter than three
  // characters give an empty key.
  auto key = [&](std::size_t i) { return words[i].size() >= 3 ? words[i].substr(1, 2) : ""; };
  auto fits = [](const std::string& want, const std::string& have) { return want.empty() || want == have; };
  std::vector<std::string> out;
  for (std::size_t i = from; i < to; ++i) {
    std::string previous = i > 0 ? key(i - 1) : "", current = key(i),
                next = i + 1 < words.size() ? key(i + 1) : "";
    // "555" is used when rules are off or none fits.
    std::string pattern = "555";
    if (useRules)
      for (const auto& rule : S.rules)
        if (fits(rule.previous, previous) && fits(rule.current, current) && fits(rule.next, next)) {
          pattern = rule.pattern;
          break;
        }
    std::string_view last = out.empty() ? before : std::string_view(out.back());
    // "?" takes the last digit of the previous pattern: after "358" the rule "?72" gives "872"; at
    // the start with no `before` it gives "572".
    if (!pattern.empty() && pattern[0] == '?') pattern[0] = last.empty() ? '5' : last[2];
    // The token is everything after "[KK]", so "[--]" gives "555|".
    out.push_back(pattern + "|" + (words[i].size() > 4 ? words[i].substr(4) : ""));
  }
  return out;
}

bool LoadDiphoneList(std::string_view fileName) {
  FreeDiphoneList();
  auto content = ttsdata::ReadDataFile(fileName);
  return content && LoadDiphoneListText(*content);
}

bool LoadDiphoneListText(std::string_view content) {
  FreeDiphoneList();
  for (const std::string& raw : ttsdata::SplitDataLines(content)) {
    std::string_view line = text::Trim(raw);
    // Lines starting with "!", "*" or ";" are comments.
    if (line.empty() || line[0] == '!' || line[0] == '*' || line[0] == ';') continue;
    std::size_t i = 0;
    while (i < line.size() && IsPhoneChar(line[i])) ++i;
    std::string entry(line.substr(0, i));
    // One separator character is skipped, then any further non-phone characters, so "a  b" and
    // "a\tb" both give "a-b".
    if (i < line.size()) ++i;  // the separator
    while (i < line.size() && !IsPhoneChar(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && IsPhoneChar(line[i])) ++i;
    S.diphones.push_back(entry + "-" + std::string(line.substr(start, i - start)));
  }
  // Sorted with CompareNoCase so that HasDiphone's binary search, using the same order, finds
  // "A-B" for "a-b". A file with no usable lines still returns true.
  std::sort(S.diphones.begin(), S.diphones.end(),
            [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  return true;
}

void FreeDiphoneList() { S.diphones.clear(); }

bool HasDiphone(std::string_view first, std::string_view second) {
  std::string entry = std::string(first) + "-" + std::string(second);
  return std::binary_search(S.diphones.begin(), S.diphones.end(), entry,
                            [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
}

int PhoneDuration(std::string_view phone) {
  // Exact, case-sensitive match; the first listed duration of a name wins.
  for (const auto& d : S.durations)
    if (d.phone == phone) return d.ms;
  return 100;
}

bool HasPhoneDuration(std::string_view phone) {
  return std::any_of(S.durations.begin(), S.durations.end(),
                     [&](const TDuration& d) { return d.phone == phone; });
}

std::vector<std::string> MakeMbrolaLines(const std::vector<std::string>& phones,
                                         double durationFactor, double pitchFactor) {
  std::vector<std::string> lines;
  std::string pattern = "555";
  std::size_t wordLength = 0;
  int stage = 0;
  int stressFactor = kPlainFactor;
  S.previousPhone = "_";
  for (std::size_t k = 0; k < phones.size(); ++k) {
    std::string line = phones[k];
    // A phone is the last of its word when the next line is the empty word separator or the input
    // ends.
    const bool lastOfWord = k + 1 == phones.size() || phones[k + 1].empty();
    if (line.empty()) {
      stressFactor = kPlainFactor;
      S.currentPhone.clear();
    } else if (line[0] == ';' && line.size() >= 5 && line[4] == '|') {
      // ";358|casa" sets pattern "358" and leaves ";casa", so wordLength counts the ";" as well: 5
      // here.
      pattern = line.substr(1, 3);
      line.erase(1, 4);
      wordLength = line.size();
      stage = 0;
    } else {
      if (line[0] == uttsPortug::kStressMark) {
        line.erase(0, 1);
        if (!line.empty() && line[0] == uttsPortug::kRuleMark) line.erase(0, 1);
        // The stress factor stays at 145 for the following phones until a rule-marked phone or the
        // word's end resets it.
        stressFactor = kStressFactor;
        stage = 2;
      } else if (line[0] == uttsPortug::kRuleMark) {
        line.erase(0, 1);
        stressFactor = kPlainFactor;
      }
      int ms;
      std::string name = line;
      if (!line.empty() && line[0] == '_') {
        // "_" is 100 ms, "_ 250" is 250 ms (clamped to 10000), and another "_" name takes its
        // listed duration; all are written as "_".
        if (line == "_") ms = 100;
        else if (line.size() > 1 && line[1] == ' ') ms = std::clamp(Number(line.substr(2)), 0, kLongestPhoneMs);
        else ms = PhoneDuration(line);
        name = "_";
      } else {
        ms = PhoneDuration(line);
        // Phones before the stress are shortened in long words: a 12-letter word has wordLength
        // 13, so a 100 ms phone becomes 90 ms; from 13 letters it becomes 80 ms.
        if (stage < 2 && wordLength > 13) ms = ms * 80 / 100;
        else if (stage < 2 && wordLength > 9) ms = ms * 90 / 100;
      }
      S.currentPhone = name;
      // 80 ms stressed at durationFactor 1.0: 80 * 145 = 11600, / 100 = 116 ms.
      auto duration = int64_t(std::trunc(ms * stressFactor * durationFactor)) / 100;
      line = name + " " + std::to_string(duration);
      std::string targets = PitchTargets(pattern, stage, lastOfWord, pitchFactor);
      if (!targets.empty()) line += " " + targets;
    }
    // The filler, when needed, goes before the line it precedes. Empty and ";" lines are copied to
    // the output too.
    InsertJunctionPhone(lines);
    lines.push_back(std::move(line));
  }
  return lines;
}

// Restores every table and value, the pitch table and diphones included.
void ResetForTests() { S = TState{}; }

}  // namespace uttsProsodia
