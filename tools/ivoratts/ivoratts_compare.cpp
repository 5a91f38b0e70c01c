// ivoratts_compare [-v] [-c] [-f FIXTURE] [-n COUNT [-s SEED]] WORDS [FOLDER]
//
// Compares the phones of the built-in voice's rules and exceptions with espeak-ng's pt-br
// phonemes, mapped to the built-in voice's phone set, over a word list (UTF-8, one a line;
// amostra.txt beside this file is 2000 words drawn from Debian's wbrazilian list); -c keeps
// only common words (lower case, 3 to 12 letters); -n draws COUNT words of the list with a
// fixed seed (-s, default 1) instead of taking them all.
// Phones are compared without stress; glides count as their vowels (espeak-ng writes most of
// them so), "lh" as "l" and a glide, "@" as "a", an l that closes its syllable as "w". Stress
// is compared apart: which vowel, counted from the word's end (or from its start where the two
// write the end differently), carries our mark and espeak-ng's primary stress, or its last
// secondary one when it gives none (a mark on a glide counts as no vowel, and a word of one
// vowel without a mark is stressed on it). Prints the share of words whose phones agree with
// e/eh and o/oh merged and with them told apart, and the words stressed on another vowel; -v
// also lists every word that differs. -f names the word fixture (word TAB phones [TAB # note]):
// a word listed there with a note of why espeak-ng says it otherwise may differ; any other
// word that differs, in its phones or its stress, makes the run fail.
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tools/ivoratts/word_phones.h"

namespace {

using Phones = std::vector<std::string>;

std::string Nasal(const std::string& vowel) {
  static const std::map<std::string, std::string> nasal = {
      {"a", "an"}, {"@", "an"}, {"e", "en"}, {"eh", "en"}, {"i", "in"},
      {"o", "on"}, {"oh", "on"}, {"u", "un"}};
  auto it = nasal.find(vowel);
  return it == nasal.end() ? vowel : it->second;
}

bool IsGlide(const std::string& p) { return p == "y" || p == "w"; }

bool IsVowel(const std::string& p) {
  static const std::string_view vowels[] = {"a", "e", "eh", "i", "o", "oh", "u", "@",
                                            "an", "en", "in", "on", "un"};
  return std::find(std::begin(vowels), std::end(vowels), p) != std::end(vowels);
}

// A vowel, a glide, or "lh" that holds one (as the phones are compared).
bool IsVowelLike(const std::string& p) { return IsVowel(p) || IsGlide(p) || p == "lh"; }

// espeak-ng's phoneme mnemonics for one word, in the built-in voice's phone set.
// `stressed` becomes the index in the result where the primary stress mark stood (-1: none).
Phones FromEspeak(const std::string& mnemonics, std::string& unknown, int& stressed) {
  static const std::pair<const char*, const char*> kTokens[] = {
      {"&~", "an"}, {"tS", "tS"}, {"dZ", "dZ"}, {"n^", "nh"}, {"l^", "lh"}, {"a", "a"},
      {"&", "@"},   {"e", "e"},   {"E", "eh"},  {"i", "i"},   {"I", "y"},   {"o", "o"},
      {"O", "oh"},  {"u", "u"},   {"U", "w"},   {"y", "i"},   {"w", "w"},   {"j", "y"},
      {"p", "p"},   {"b", "b"},   {"t", "t"},   {"d", "d"},   {"k", "k"},   {"g", "g"},
      {"f", "f"},   {"v", "v"},   {"s", "s"},   {"z", "z"},   {"S", "ch"},  {"Z", "jh"},
      {"x", "rr"},  {"*", "r"},   {"R", "r"},   {"r", "r"},   {"m", "m"},   {"n", "n"},
      {"l", "l"}};
  Phones out;
  stressed = -1;
  int secondary = -1;  // the last secondary mark stands in for a missing primary one
  std::size_t i = 0;
  while (i < mnemonics.size()) {
    char c = mnemonics[i];
    if (c == '\'' && stressed < 0) stressed = int(out.size());
    if (c == ',' && stressed < 0) secondary = int(out.size());
    if (c == '\'' || c == ',' || c == '-' || c == ';' || c == '#' || c == '@' || c == '%' ||
        c == '=' || c == ' ' || c == '_' || c == ':') {
      ++i;
      continue;
    }
    if (c == '~' || c == 'N') {  // nasal: the vowel before, through a glide
      std::size_t k = out.size();
      while (k > 0 && IsGlide(out[k - 1])) --k;
      if (k > 0) out[k - 1] = Nasal(out[k - 1]);
      ++i;
      continue;
    }
    bool found = false;
    for (const auto& [token, phone] : kTokens) {
      std::string_view t(token);
      if (mnemonics.compare(i, t.size(), t) == 0) {
        out.push_back(phone);
        i += t.size();
        found = true;
        break;
      }
    }
    if (!found) {
      unknown += c;
      ++i;
    }
  }
  // A vowel before "m" and a labial stop is nasal, though espeak-ng leaves the mark out.
  for (std::size_t k = 1; k + 1 < out.size(); ++k)
    if (out[k] == "m" && (out[k + 1] == "p" || out[k + 1] == "b")) {
      std::size_t v = k;
      while (v > 0 && IsGlide(out[v - 1])) --v;
      if (v > 0) out[v - 1] = Nasal(out[v - 1]);
    }
  // An l that closes its syllable is [w] in Brazil; espeak-ng writes most of them so, some
  // (absolve, amolda, aerossol) as "l".
  for (std::size_t k = 0; k < out.size(); ++k)
    if (out[k] == "l" && (k + 1 == out.size() || !IsVowelLike(out[k + 1]))) out[k] = "w";
  if (stressed < 0) stressed = secondary;
  if (!out.empty()) {  // the word's last r and s as the voice writes them
    std::string& last = out.back();
    if (last == "r") last = "r2";
    if (last == "s" || last == "z" || last == "ch") last = "s2";
  }
  return out;
}

// What both sides are compared in.
Phones Canonical(const Phones& phones, bool openness) {
  Phones out;
  for (const std::string& p : phones) {
    if (p == "lh") {
      out.push_back("l");
      out.push_back("i");
    } else if (p == "y") {
      out.push_back("i");
    } else if (p == "w") {
      out.push_back("u");
    } else if (p == "@") {
      out.push_back("a");
    } else if (!openness && p == "eh") {
      out.push_back("e");
    } else if (!openness && p == "oh") {
      out.push_back("o");
    } else {
      out.push_back(p);
    }
  }
  return out;
}

// The stressed vowel for a mark before phone `at`: the first vowel from there on, given by
// the vowels and glides after it (1: the last) and before it (0: the first), since the two
// sides do not always tell a glide from a vowel or from an l. {-1, -1} when a glide or nothing
// comes first. A word without a mark and with a single vowel is stressed on it.
std::pair<int, int> StressedVowel(const Phones& phones, int at) {
  if (at < 0) {
    if (std::count_if(phones.begin(), phones.end(), IsVowel) != 1) return {-1, -1};
    at = int(std::find_if(phones.begin(), phones.end(), IsVowel) - phones.begin());
  }
  std::size_t k = std::size_t(at);
  while (k < phones.size() && !IsVowelLike(phones[k])) ++k;
  if (k == phones.size() || !IsVowel(phones[k])) return {-1, -1};
  auto stressed = phones.begin() + std::ptrdiff_t(k);
  return {int(std::count_if(stressed, phones.end(), IsVowelLike)),
          int(std::count_if(phones.begin(), stressed, IsVowelLike))};
}

// The same vowel on both sides: counted from the end, or from the start where the two write
// the end of the word differently.
bool SameStress(std::pair<int, int> ours, std::pair<int, int> theirs) {
  if (ours.first < 0 || theirs.first < 0) return ours.first == theirs.first;
  return ours.first == theirs.first || ours.second == theirs.second;
}

// Our phones of a word, with the index of the stressed phone (-1: none).
Phones Ours(const std::string& word, int& stressed) {
  Phones out;
  stressed = -1;
  for (std::string line : wordphones::Lines(word)) {
    if (line[0] == uttsPortug::kStressMark) {
      line.erase(0, 1);
      stressed = int(out.size());
    }
    if (!line.empty() && line[0] == uttsPortug::kRuleMark) line.erase(0, 1);
    out.push_back(line);
  }
  return out;
}

// The words of the fixture that carry a note (a third field starting with "#").
std::set<std::string> NotedWords(std::istream& fixture) {
  std::set<std::string> noted;
  for (std::string line; std::getline(fixture, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t tab = line.find('\t'), note = line.find("\t#", tab + 1);
    if (tab != std::string::npos && note != std::string::npos) noted.insert(line.substr(0, tab));
  }
  return noted;
}

// A common word: 3 to 12 letters, all of them lower case (Windows-1252).
bool IsCommon(const std::string& word) {
  if (word.size() < 3 || word.size() > 12) return false;
  for (unsigned char c : word)
    if (!((c >= 'a' && c <= 'z') || (c >= 224 && c != 247))) return false;
  return true;
}

// COUNT words of the list drawn with the seed (a partial Fisher-Yates shuffle on mt19937, the
// same on every machine).
std::vector<std::string> Draw(std::vector<std::string> words, std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  count = std::min(count, words.size());
  for (std::size_t i = 0; i < count; ++i)
    std::swap(words[i], words[i + random() % (words.size() - i)]);
  words.resize(count);
  return words;
}

std::string Espeak(const std::string& utf8) {
  const void* p = utf8.c_str();
  std::string out;
  while (p) {
    const char* r = espeak_TextToPhonemes(&p, espeakCHARS_UTF8, 0);
    if (r) out += r;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false, common = false;
  std::string fixture;
  std::size_t count = 0;
  unsigned seed = 1;
  int a = 1;
  for (; a < argc && argv[a][0] == '-'; ++a) {
    std::string option = argv[a];
    if (option == "-v") {
      verbose = true;
    } else if (option == "-c") {
      common = true;
    } else if (option == "-f" && a + 1 < argc) {
      fixture = argv[++a];
    } else if (option == "-n" && a + 1 < argc) {
      count = std::stoul(argv[++a]);
    } else if (option == "-s" && a + 1 < argc) {
      seed = unsigned(std::stoul(argv[++a]));
    } else {
      break;
    }
  }
  if (argc <= a) {
    std::fprintf(stderr, "usage: ivoratts_compare [-v] [-c] [-f FIXTURE] [-n COUNT [-s SEED]] WORDS [FOLDER]\n");
    return 2;
  }
  std::ifstream file(argv[a]);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", argv[a]);
    return 1;
  }
  std::vector<std::string> words;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && (!common || IsCommon(text::Utf8ToCp1252(line)))) words.push_back(line);
  }
  if (count > 0) words = Draw(std::move(words), count, seed);
  if (!wordphones::Load(argc > a + 1 ? argv[a + 1] : BRELVIN_IVORATTS_FOLDER)) return 1;
  if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0) < 0 ||
      espeak_SetVoiceByName("pt-br") != EE_OK) {
    std::fprintf(stderr, "cannot start espeak-ng with the pt-br voice\n");
    return 1;
  }
  std::set<std::string> noted;
  if (!fixture.empty()) {
    std::ifstream in(fixture);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", fixture.c_str());
      return 1;
    }
    noted = NotedWords(in);
  }
  int total = 0, loose = 0, strict = 0, stressDiffers = 0;
  std::vector<std::string> unnoted;
  for (const std::string& word : words) {
    ++total;
    std::string mnemonics = Espeak(word), unknown;
    int theirStress = -1, ourStress = -1;
    Phones theirs = FromEspeak(mnemonics, unknown, theirStress);
    Phones ours = Ours(text::Utf8ToCp1252(word), ourStress);
    bool sameLoose = Canonical(ours, false) == Canonical(theirs, false);
    bool sameStrict = Canonical(ours, true) == Canonical(theirs, true);
    auto ourVowel = StressedVowel(ours, ourStress), theirVowel = StressedVowel(theirs, theirStress);
    bool sameStress = SameStress(ourVowel, theirVowel);
    loose += sameLoose;
    strict += sameStrict;
    stressDiffers += !sameStress;
    if (!fixture.empty() && (!sameStrict || !sameStress) && !noted.count(word))
      unnoted.push_back(word);
    if (verbose && (!sameStrict || !sameStress))
      std::printf("%s %s\t%s\t| %s\t(%s)%s%s\n", sameLoose ? "open" : "DIFF", word.c_str(),
                  wordphones::Join(ours).c_str(), wordphones::Join(theirs).c_str(),
                  mnemonics.c_str(), unknown.empty() ? "" : (" unknown: " + unknown).c_str(),
                  sameStress ? ""
                             : (" STRESS " + std::to_string(ourVowel.first) + "/" +
                                std::to_string(theirVowel.first)).c_str());
  }
  if (total == 0) return 1;
  std::printf("%d words: %.1f%% agree with e/eh and o/oh merged, %.1f%% with them told apart; "
              "%d stressed on another vowel\n",
              total, 100.0 * loose / total, 100.0 * strict / total, stressDiffers);
  if (fixture.empty()) return 0;
  std::printf("%zu words differ without a note in %s:", unnoted.size(), fixture.c_str());
  for (const std::string& word : unnoted) std::printf(" %s", word.c_str());
  std::printf("\n");
  return unnoted.empty() ? 0 : 1;
}
