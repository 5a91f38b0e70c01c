#include "tts/uttsTonica.h"

#include <string>

#include "platform/text.h"

namespace uttsTonica {

namespace {

bool In(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// An acute or a circumflex marks the stress even beside a tilde (órgão, bênção); a tilde
// marks it where it stands alone (irmã, põe). A grave (àquele) is a contraction, not a stress.
const std::string_view kAccented = "áâéêíóôú"_w;
const std::string_view kTilde = "ãõ"_w;
const std::string_view kStressVowels = "aeiouwyü"_w;

bool IsGQ(char c) { return c == 'g' || c == 'q'; }

// The rightmost vowel of the word written with one of `marks`, 0 when there is none. A
// diminutive in -zinho carries the stress whatever its stem's accent (cafezinho, mãezinha).
int MarkedVowel(std::string_view w, std::string_view marks) {
  const std::size_t diminutive = w.rfind("zinh");
  const int first = diminutive == std::string_view::npos ? 1 : int(diminutive) + 1;
  for (int p = int(w.size()); p >= first; --p)
    if (In(w[std::size_t(p - 1)], marks)) return p;
  return 0;
}

// The i at position p (1-based) closes its syllable with a consonant other than s, or stands
// before nh (ainda, saindo, sairmos, raiz, rainha): after a vowel it is then a syllable of its
// own, not the glide of that vowel.
bool IClosedSyllable(std::string_view w, int p) {
  const std::size_t next = std::size_t(p);
  if (next + 1 < w.size() && w[next] == 'n' && w[next + 1] == 'h') return true;
  return next < w.size() && In(w[next], "lmnrz") &&
         (next + 1 == w.size() || !In(w[next + 1], kStressVowels));
}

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
  if (int p = MarkedVowel(w, kAccented)) return p;
  if (int p = MarkedVowel(w, kTilde)) return p;
  if (MarkedVowel(w, kStressVowels) == 0) return 0;
  // The letter at position p, 1-based; a space before the word.
  auto at = [&](int p) { return p >= 1 && p <= n ? w[std::size_t(p - 1)] : ' '; };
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
        else if (c == 'n' && p == n - 1) state = FinalM;  // -ens as -em (homens, jovens)
        else if (c != 's') state = Consonant;
        break;
      case AfterAEO:
        if (c == 'u') state = AfterUFinal;
        else if (c == 'i' && In(at(p - 1), "aeo")) return p - 1;  // praia, meio, joia
        else if (c == 'w' || c == 'y') state = InSyllable;  // a glide before it (Tarawa)
        else if (In(c, kStressVowels)) return p;
        else state = InSyllable;
        break;
      case InSyllable:
        if (In(c, "aeo")) return p;
        if (c == 'y' && !In(at(p - 1), "aeiou")) return p;  // y as a vowel (Ulysses)
        if (c == 'i' && IClosedSyllable(w, p)) return p;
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
        if (In(c, "aeo")) return p;  // the final diphthong, whatever vowel comes before
        if (c == 'u') state = FinalUI;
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
  // A u that starts the word before the vowel or the i looked at is itself the vowel (uivo).
  if (state == AfterUInner || state == FinalUI || state == AfterUFinal) return 1;
  return result;
}

bool IsUnstressedWord(std::string_view word) {
  if (word.size() < 3) return true;
  for (std::string_view w : {"POR"_w, "DAS"_w, "DOS"_w, "COM"_w, "NÃO"_w, "SIM"_w})
    if (word == w) return true;
  return false;
}

}  // namespace uttsTonica
