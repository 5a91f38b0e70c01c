#include "tts/uttsTonica.h"

#include <string>

#include "platform/text.h"

namespace uttsTonica {

namespace {

bool In(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

const std::string_view kAccented = "àáâãéêíóôõú"_w;
const std::string_view kStressVowels = "aeiouwyü"_w;

bool IsGQ(char c) { return c == 'g' || c == 'q'; }

// The states of the scan from the end of the word, named by what has been seen.
enum TScan {
  Start = 0,          // nothing yet (a final s is skipped)
  AfterAEO = 1,       // a final a, e or o
  InSyllable = 2,     // looking for the vowel of the syllable before
  AfterIU = 3,        // that vowel was i or u: a vowel before it wins
  AfterUFinal = 4,    // u before the final vowel: gu/qu?
  AfterUInner = 5,    // u after the i or u of the syllable before: gu/qu?
  FinalU = 10,        // a final u
  FinalI = 20,        // a final i
  FinalUI = 21,       // u before a final i: gu/qu?
  Consonant = 30,     // a final consonant: the last vowel
  FinalM = 40,        // a final m
};

}  // namespace

int FindStressedVowel(std::string_view word) {
  std::string w = text::LowerCp1252(word);
  const int n = int(w.size());
  bool vowel = false;
  for (int p = n; p >= 1; --p) {
    if (In(w[std::size_t(p - 1)], kAccented)) return p;
    vowel = vowel || In(w[std::size_t(p - 1)], kStressVowels);
  }
  if (!vowel) return 0;
  int result = 0;
  TScan state = Start;
  for (int p = n; p >= 1; --p) {
    const char c = w[std::size_t(p - 1)];
    switch (state) {
      case Start:
        if (In(c, "aeo")) result = p, state = AfterAEO;
        else if (c == 'u') result = p, state = FinalU;
        else if (c == 'i') result = p, state = FinalI;
        else if (c == 'm') state = FinalM;
        else if (c != 's') state = Consonant;
        break;
      case AfterAEO:
        if (c == 'u') state = AfterUFinal;
        else if (In(c, kStressVowels)) return p;
        else state = InSyllable;
        break;
      case InSyllable:
        if (In(c, "aeo")) return p;
        if (In(c, "iu")) result = p, state = AfterIU;
        break;
      case AfterIU:
        if (In(c, "aeo")) return p;
        if (c != 'u') return result;
        state = AfterUInner;
        break;
      case AfterUFinal:
        if (!IsGQ(c)) return p + 1;
        result = p + 2, state = InSyllable;
        break;
      case AfterUInner:
      case FinalUI:
        return IsGQ(c) ? p + 2 : p + 1;
      case FinalU:
        return In(c, "aeio") ? p : result;
      case FinalI:
        if (In(c, "aeo")) result = p;
        else if (c == 'u') state = FinalUI;
        else return result;
        break;
      case Consonant:
        if (In(c, kStressVowels)) return p;
        break;
      case FinalM:
        if (In(c, "iou")) return p;
        if (In(c, "ae")) result = p, state = AfterAEO;
        else state = Start;
        break;
    }
  }
  return result;
}

bool IsUnstressedWord(std::string_view word) {
  if (word.size() < 3) return true;
  for (std::string_view w : {"POR"_w, "DAS"_w, "DOS"_w, "COM"_w, "NÃO"_w, "SIM"_w})
    if (word == w) return true;
  return false;
}

}  // namespace uttsTonica
