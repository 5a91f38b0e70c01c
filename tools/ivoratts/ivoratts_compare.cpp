// ivoratts_compare [-v] WORDS [FOLDER]
//
// Compares the phones of the built-in voice's rules and exceptions with espeak-ng's pt-br
// phonemes, mapped to the built-in voice's phone set, over a word list (UTF-8, one a line;
// amostra.txt beside this file is 2000 words drawn from Debian's wbrazilian list). Stress is
// left out on both sides; glides count as their vowels (espeak-ng writes most of them so),
// "lh" as "l" and a glide, "@" as "a". Prints the share of words whose phones agree with e/eh
// and o/oh merged and with them told apart; -v also lists every word that differs.
#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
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

// espeak-ng's phoneme mnemonics for one word, in the built-in voice's phone set.
Phones FromEspeak(const std::string& mnemonics, std::string& unknown) {
  static const std::pair<const char*, const char*> kTokens[] = {
      {"&~", "an"}, {"tS", "tS"}, {"dZ", "dZ"}, {"n^", "nh"}, {"l^", "lh"}, {"a", "a"},
      {"&", "@"},   {"e", "e"},   {"E", "eh"},  {"i", "i"},   {"I", "y"},   {"o", "o"},
      {"O", "oh"},  {"u", "u"},   {"U", "w"},   {"y", "i"},   {"w", "w"},   {"j", "y"},
      {"p", "p"},   {"b", "b"},   {"t", "t"},   {"d", "d"},   {"k", "k"},   {"g", "g"},
      {"f", "f"},   {"v", "v"},   {"s", "s"},   {"z", "z"},   {"S", "ch"},  {"Z", "jh"},
      {"x", "rr"},  {"*", "r"},   {"R", "r"},   {"r", "r"},   {"m", "m"},   {"n", "n"},
      {"l", "l"}};
  Phones out;
  std::size_t i = 0;
  while (i < mnemonics.size()) {
    char c = mnemonics[i];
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
  int a = 1;
  bool verbose = argc > a && std::string(argv[a]) == "-v";
  if (verbose) ++a;
  if (argc <= a) {
    std::fprintf(stderr, "usage: ivoratts_compare [-v] WORDS [FOLDER]\n");
    return 2;
  }
  std::ifstream words(argv[a]);
  if (!words) {
    std::fprintf(stderr, "cannot read %s\n", argv[a]);
    return 1;
  }
  if (!wordphones::Load(argc > a + 1 ? argv[a + 1] : BRELVIN_IVORATTS_FOLDER)) return 1;
  if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0) < 0 ||
      espeak_SetVoiceByName("pt-br") != EE_OK) {
    std::fprintf(stderr, "cannot start espeak-ng with the pt-br voice\n");
    return 1;
  }
  int total = 0, loose = 0, strict = 0;
  std::string line;
  while (std::getline(words, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    ++total;
    std::string mnemonics = Espeak(line), unknown;
    Phones theirs = FromEspeak(mnemonics, unknown);
    Phones ours = wordphones::Phones(text::Utf8ToCp1252(line));
    bool sameLoose = Canonical(ours, false) == Canonical(theirs, false);
    bool sameStrict = Canonical(ours, true) == Canonical(theirs, true);
    loose += sameLoose;
    strict += sameStrict;
    if (verbose && !sameStrict)
      std::printf("%s %s\t%s\t| %s\t(%s)%s\n", sameLoose ? "open" : "DIFF", line.c_str(),
                  wordphones::Join(ours).c_str(), wordphones::Join(theirs).c_str(),
                  mnemonics.c_str(), unknown.empty() ? "" : (" unknown: " + unknown).c_str());
  }
  if (total == 0) return 1;
  std::printf("%d words: %.1f%% agree with e/eh and o/oh merged, %.1f%% with them told apart\n",
              total, 100.0 * loose / total, 100.0 * strict / total);
}
