#include "tts/uttsPreproc.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "tts/ttsdata.h"

namespace uttsPreproc {

namespace {

struct TAbbreviation {
  std::string abbreviation;  // upper case
  std::string expansion;
  // Written in lower case in the file: one that ends sentences ("etc.", "a.C."), whose period
  // before a capital stays. One written with a capital may stand before a name ("Sr. Silva").
  bool endsSentences;
};

struct TNounGender {
  std::string text;  // lower case; an ending without its "-"
  bool ending;
  char gender;  // 'f' or 'm'
};

struct TState {
  std::vector<TAbbreviation> abbreviations;
  std::vector<std::size_t> partedAbbreviations;  // those of several parts ("A.C", "P. EX")
  std::vector<TNounGender> genders;
};
TState S;

constexpr std::size_t kMaxExpansion = 999;
constexpr unsigned char kTimesSign = 0xD7;     // ×
constexpr unsigned char kDivisionSign = 0xF7;  // ÷
constexpr char kOrdinalSign = '\xBA';           // º
constexpr char kFeminineOrdinalSign = '\xAA';   // ª
constexpr char kDegreeSign = '\xB0';            // °, often written for º
constexpr int kMaxDigits = 15;

// ---- character classes ----

constexpr std::array<bool, 256> MakeLetterSet() {
  std::array<bool, 256> set{};
  for (int c = 'A'; c <= 'Z'; ++c) set[c] = set[c + 32] = true;
  for (int c : {192, 193, 194, 195, 199, 201, 202, 204, 205, 209, 211, 212, 213, 217, 218, 220})
    set[c] = set[c + 32] = true;
  return set;
}
constexpr auto kLetterSet = MakeLetterSet();

bool IsConsonant(unsigned char c) {
  unsigned char u = text::UpperAsciiChar(c);
  if (u >= 'A' && u <= 'Z') return u != 'A' && u != 'E' && u != 'I' && u != 'O' && u != 'U';
  return c == 199 || c == 209 || c == 231 || c == 241;  // Ç Ñ ç ñ
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

bool IsKeptPunctuation(unsigned char c) {
  return c == ' ' || c == '!' || c == '(' || c == ')' || c == ',' || c == '.' || c == ':' ||
         c == ';' || c == '?';
}

// ---- number words ----

constexpr std::string_view kUnits[] = {"zero", "um", "dois", "três"_w, "quatro",
                                       "cinco", "seis", "sete", "oito", "nove"};
constexpr std::string_view kTeens[] = {"dez", "onze", "doze", "treze", "quatorze",
                                       "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
constexpr std::string_view kTens[] = {"", "", "vinte", "trinta", "quarenta",
                                      "cinqüenta"_w, "sessenta", "setenta", "oitenta", "noventa"};
constexpr std::string_view kHundreds[] = {"",          "cento",        "duzentos",
                                          "trezentos", "quatrocentos", "quinhentos",
                                          "seiscentos", "setecentos",  "oitocentos",
                                          "novecentos"};
constexpr std::string_view kFeminineHundreds[] = {"",           "cento",        "duzentas",
                                                  "trezentas",  "quatrocentas", "quinhentas",
                                                  "seiscentas", "setecentas",   "oitocentas",
                                                  "novecentas"};
// The group of the thousands. A count's gender reaches it and the units ("duzentas mil
// pessoas"); millions and above count the masculine milhões and bilhões.
constexpr int kThousands = 3;
constexpr std::string_view kScaleSingular[] = {"trilhão "_w, "bilhão "_w, "milhão "_w, "mil ", ""};
constexpr std::string_view kScalePlural[] = {"trilhões "_w, "bilhões "_w, "milhões "_w, "mil ", ""};

constexpr std::string_view kOrdinalUnits[] = {"",       "primeiro", "segundo", "terceiro",
                                              "quarto", "quinto",   "sexto",   "sétimo"_w,
                                              "oitavo", "nono"};
constexpr std::string_view kOrdinalTens[] = {
    "",           "décimo"_w,       "vigésimo"_w,   "trigésimo"_w,
    "quadragésimo"_w, "quinquagésimo"_w, "sexagésimo"_w, "septuagésimo"_w,
    "octagésimo"_w,   "nonagésimo"_w};
constexpr std::string_view kOrdinalHundreds[] = {
    "",              "centésimo"_w,     "ducentésimo"_w,    "tricentésimo"_w,
    "quadrigentésimo"_w, "quingentésimo"_w, "seiscentésimo"_w, "septigentésimo"_w,
    "octigentésimo"_w,   "nongentésimo"_w};
constexpr std::string_view kOrdinalThousand = "milésimo"_w;

// ---- character names ----

constexpr std::pair<int, std::string_view> kNameList[] = {
    {32, "espaço"_w}, {33, "exclamação"_w}, {34, "aspas"}, {35, "sustenido"},
    {36, "cifrão"_w}, {37, "porcento"}, {38, "é comercial"_w}, {39, "apóstrofo"_w},
    {40, "abre parênteses"_w}, {41, "fecha parênteses"_w}, {42, "asterisco"}, {43, "mais"},
    {44, "vírgula"_w}, {45, "traço"_w}, {46, "ponto"}, {47, "barra"},
    {48, "zéro"_w}, {49, "um"}, {50, "dois"}, {51, "três"_w},
    {52, "quatro"}, {53, "cinco"}, {54, "seis"}, {55, "séte"_w},
    {56, "oito"}, {57, "nóve"_w}, {58, "dois pontos"}, {59, "ponto e vírgula"_w},
    {60, "menor que"}, {61, "igual"}, {62, "maior que"}, {63, "interrogação"_w},
    {64, "arrôba"_w}, {65, "a"}, {66, "bê"_w}, {67, " sê"_w},
    {68, " dê"_w}, {69, "é"_w}, {70, "éfe"_w}, {71, "jê"_w},
    {72, "agá"_w}, {73, "i"}, {74, "jóta"_w}, {75, "cá"_w},
    {76, "éle"_w}, {77, "ême"_w}, {78, "êne"_w}, {79, "ó"_w},
    {80, "pê"_w}, {81, "quê"_w}, {82, "érre"_w}, {83, "ésse"_w},
    {84, "tê"_w}, {85, "u"}, {86, "vê"_w}, {87, "dábliu"_w},
    {88, "xis"}, {89, "ípsilon"_w}, {90, "zê"_w}, {91, "abre colchete"},
    {92, "barra invertida"}, {93, "fecha colchete"}, {94, "circunflexo"}, {95, "sublinhado"},
    {96, "crase"}, {97, "a"}, {98, "bê"_w}, {99, " sê"_w},
    {100, " dê"_w}, {101, "é"_w}, {102, "éfe"_w}, {103, "jê"_w},
    {104, "agá"_w}, {105, "i"}, {106, "jota"}, {107, "cá"_w},
    {108, "éle"_w}, {109, "ême"_w}, {110, "ene"}, {111, "ó"_w},
    {112, "pê"_w}, {113, "quê"_w}, {114, "érre"_w}, {115, "ésse"_w},
    {116, "tê"_w}, {117, "u"}, {118, "vê"_w}, {119, "dábliu"_w},
    {120, "xis"}, {121, "ípsilon"_w}, {122, "zê"_w}, {123, "abre chave"},
    {124, "barra vertical"}, {125, "fecha chave"}, {126, "til"}, {161, "exclamação reversa"_w},
    {162, "centavos de dólar"_w}, {163, "libras"}, {164, "símbolo de moeda"_w}, {165, "iene"},
    {166, "barra interrompida"}, {167, "parágrafo"_w}, {168, "trema"}, {169, "copyright"},
    {170, "ordinal feminino"}, {171, "Aspas esquerdas"}, {172, "negação"_w}, {173, "hífen"_w},
    {174, "Marca registrada"}, {175, "mácron"_w}, {176, "grau"}, {177, "mais ou menos"},
    {178, "elevado ao quadrado"}, {179, "elevado ao cubo"}, {180, "acento agudo"}, {181, "mi"},
    {182, "pi"}, {183, "ponto no meio"}, {184, "cedilha"}, {185, "expoente um"},
    {186, "ordinal masculino"}, {187, "aspas direitas"}, {188, "um quarto"}, {189, "um meio"},
    {190, "três quartos"_w}, {191, "interrogação reversa"_w}, {192, "A grave"}, {193, "A agudo"},
    {194, "A circunflexo"}, {195, "A com til"}, {196, "A com trema"}, {197, "A bola"},
    {198, "A É"_w}, {199, "Cê cedilha"_w}, {200, "É grave"_w}, {201, "É agudo"_w},
    {202, "É circunflexo"_w}, {203, "É com trema"_w}, {204, "I grave"}, {205, "I agudo"},
    {206, "I circunflexo"}, {207, "I com trema"}, {208, "Dê cortado"_w}, {209, "N com til"},
    {210, "Ó grave"_w}, {211, "Ó agudo"_w}, {212, "Ó circunflexo"_w}, {213, "Ó com til"_w},
    {214, "Ó tremado"_w}, {215, "vezes"}, {216, "Ó cortado"_w}, {217, "U grave"},
    {218, "U agudo"}, {219, "U circunflexo"}, {220, "U com trema"},
};

constexpr std::array<std::string_view, 256> MakeNames() {
  std::array<std::string_view, 256> names{};
  for (const auto& [code, name] : kNameList) names[std::size_t(code)] = name;
  return names;
}
constexpr auto kNames = MakeNames();

// ---- numbers ----

std::string_view UnitWord(int u, bool feminine) {
  if (feminine && u == 1) return "uma";
  if (feminine && u == 2) return "duas";
  return kUnits[u];
}

std::string HundredsToWords(int h, int t, int u, bool feminine) {
  if (h == 0 && t == 0 && u == 0) return "";
  if (h == 1 && t == 0 && u == 0) return "cem";
  std::string out;
  if (h != 0) {
    out += feminine ? kFeminineHundreds[h] : kHundreds[h];
    if (t == 0 && u == 0) return out;
    out += " e ";
  }
  if (t == 1) return out + std::string(kTeens[u]);
  if (t >= 2) {
    out += kTens[t];
    if (u == 0) return out;
    out += " e ";
  }
  if (u > 0) out += UnitWord(u, feminine);
  return out;
}

// One three-digit group with its scale word (index 0 is the highest group). A single thousand
// stays "um mil", which loses its "um" at the number's start.
std::string NumberGroupToWords(std::string_view digits, int group, bool feminine) {
  if (digits == "000") return "";
  feminine = feminine && group >= kThousands && !(group == kThousands && digits == "001");
  std::string out =
      HundredsToWords(digits[0] - '0', digits[1] - '0', digits[2] - '0', feminine) + " ";
  out += digits == "001" ? kScaleSingular[group] : kScalePlural[group];
  return out;
}

// Cardinal words; a count of feminine things says uma, duas and -entas where they count them.
std::string CardinalWords(int64_t value, bool feminine) {
  if (value == 0) return "zero";
  std::string digits = std::to_string(value);
  if (digits.size() < 15) digits.insert(0, 15 - digits.size(), '0');
  digits = digits.substr(digits.size() - 15);
  std::string groups[5];
  int last = -1;
  for (int g = 0; g < 5; ++g) {
    groups[g] =
        NumberGroupToWords(std::string_view(digits).substr(std::size_t(g) * 3, 3), g, feminine);
    if (!groups[g].empty()) last = g;
  }
  std::string out;
  for (int g = 0; g < 5; ++g) {
    if (g == last && !out.empty()) out += "e ";
    out += groups[g];
  }
  if (out.starts_with("um mil") && !out.starts_with("um milh")) out.erase(0, 3);
  return out;
}

std::string MakeFeminineWord(std::string word) {
  if (!word.empty()) word.back() = 'a';
  return word;
}

// Appends the spoken name of every character of a run, "-" included, without separators.
std::string SpellRun(std::string_view run) {
  std::string out;
  for (unsigned char c : run) out += CharacterName(c);
  return out;
}

// ---- the walk over the text ----

struct TWalk {
  std::string_view s;
  std::size_t i = 0;
  bool At(std::size_t k, char c) const { return k < s.size() && s[k] == c; }
  bool DigitAt(std::size_t k) const { return k < s.size() && IsDigit(static_cast<unsigned char>(s[k])); }
  bool LetterAt(std::size_t k) const { return k < s.size() && kLetterSet[static_cast<unsigned char>(s[k])]; }
  bool LowerLetterAt(std::size_t k) const {
    auto c = static_cast<unsigned char>(k < s.size() ? s[k] : 0);
    return LetterAt(k) && text::UpperCp1252Char(c) != c;
  }
  bool Follows(std::string_view what) const { return Follows(what, i); }
  bool Follows(std::string_view what, std::size_t k) const {
    return k <= s.size() && s.substr(k, what.size()) == what;
  }
};

// Where the text on each side of the sign at w.i is, past one blank: before is the index just
// after the character before it (0 when there is none), after the index of the one after it.
struct TSides {
  std::size_t before, after;
};
TSides SidesOf(const TWalk& w) {
  TSides sides{w.i, w.i + 1};
  if (sides.before > 0 && w.s[sides.before - 1] == ' ') --sides.before;
  if (w.At(sides.after, ' ')) ++sides.after;
  return sides;
}

// A sign at w.i between two numbers, with or without blanks ("3 x 4", "8÷2", "10 - 4", "3 - 5 =
// -2").
bool BetweenNumbers(const TWalk& w) {
  auto [before, after] = SidesOf(w);
  if (w.At(after, '-')) ++after;
  return before > 0 && w.DigitAt(before - 1) && w.DigitAt(after);
}

// A sign at w.i between a closing bracket and a number, or a number and an opening bracket ("(1 +
// 2) x 3", "2 x (3 + 4)").
bool BesideBracket(const TWalk& w) {
  auto [before, after] = SidesOf(w);
  return before > 0 && ((w.At(before - 1, ')') && w.DigitAt(after)) ||
                        (w.DigitAt(before - 1) && w.At(after, '(')));
}

// The operation a sign between two numbers names; empty for other signs.
std::string_view OperationName(unsigned char c) {
  if (c == 'x' || c == 'X' || c == kTimesSign) return "vezes";
  if (c == kDivisionSign) return "dividido por";
  if (c == '=') return "igual a";
  return "";
}

// A period at k that ends a sentence: the text's last character, or one before a closing
// bracket or quote or a line break ("(Veja a figura.)").
bool EndsSentence(const TWalk& w, std::size_t k) {
  if (!w.At(k, '.')) return false;
  if (k + 1 == w.s.size()) return true;
  constexpr std::string_view kClosers = ")]}\"'\x92\x94\xBB\t\n\r";
  return kClosers.find(w.s[k + 1]) != std::string_view::npos;
}

// Reads the value of the digits at w.i (at most 15, with "." between groups of three) and
// advances past them.
int64_t ReadValue(TWalk& w) {
  int64_t value = 0;
  int digits = 0;
  while (digits < kMaxDigits) {
    if (w.DigitAt(w.i)) {
      value = value * 10 + (w.s[w.i++] - '0');
      ++digits;
    } else if (w.At(w.i, '.') && w.DigitAt(w.i + 1) && w.DigitAt(w.i + 2) && w.DigitAt(w.i + 3) &&
               !w.DigitAt(w.i + 4)) {
      ++w.i;  // a thousands separator
    } else {
      break;
    }
  }
  return value;
}

// The value of the two digits at k, -1 when two digits do not stand there alone.
int TwoDigitsAt(const TWalk& w, std::size_t k) {
  if (!w.DigitAt(k) || !w.DigitAt(k + 1) || w.DigitAt(k + 2)) return -1;
  return (w.s[k] - '0') * 10 + (w.s[k + 1] - '0');
}

// Cardinal words of a count of things of a gender (uma hora, duas horas, vinte e uma horas).
std::string CountWords(int64_t value, char gender) {
  return std::string(text::Trim(CardinalWords(value, gender == 'f')));
}

// A time of day at w.i (a digit): "10:30", "17h30", "8h" read as a reader says them (dez e
// trinta, dezessete e trinta, oito horas). Empty, w unchanged, when no time stands there.
std::string ReadTime(TWalk& w) {
  std::size_t k = w.i;
  int hour = 0;
  for (int n = 0; n < 2 && w.DigitAt(k); ++n) hour = hour * 10 + (w.s[k++] - '0');
  const bool colon = w.At(k, ':');
  if (hour > 23 || !(colon || w.At(k, 'h'))) return "";
  int minutes = TwoDigitsAt(w, k + 1);
  if (minutes > 59 || (colon && minutes < 0)) return "";
  std::size_t end = minutes < 0 ? k + 1 : k + 3;
  if (colon && w.At(end, 'h')) ++end;  // 10:30h
  if (minutes >= 0 && w.Follows("min", end)) end += 3;  // 22h45min
  // Not the start of a longer word or number ("10horas", "10:30:15").
  auto next = static_cast<unsigned char>(end < w.s.size() ? w.s[end] : ' ');
  if (kLetterSet[next] || IsDigit(next) || (next == ':' && w.DigitAt(end + 1))) return "";
  w.i = end;
  std::string out = CountWords(hour, 'f');
  if (minutes > 0) return out + " e " + TtsNumberToWords(minutes);
  return out + (hour == 1 ? " hora" : " horas");
}

// The currencies written before their amount, with their one and many names.
struct TCurrency {
  std::string_view sign, one, many;
};
constexpr TCurrency kCurrencies[] = {{"R$", "real", "reais"}, {"US$", "dólar"_w, "dólares"_w}};

// An amount of money at w.i ("R$ 25,90", "US$10"), read with its currency and its cents.
// Empty, w unchanged, when no amount stands there.
std::string ReadMoney(TWalk& w) {
  for (const TCurrency& c : kCurrencies) {
    if (!w.Follows(c.sign)) continue;
    TWalk amount = w;
    amount.i += c.sign.size();
    if (amount.At(amount.i, ' ')) ++amount.i;
    if (!amount.DigitAt(amount.i)) return "";
    int64_t units = ReadValue(amount);
    int cents = amount.At(amount.i, ',') ? TwoDigitsAt(amount, amount.i + 1) : -1;
    if (cents >= 0) amount.i += 3;
    w = amount;
    std::string out;
    if (units > 0 || cents <= 0) {
      out = TtsNumberToWords(units);
      // um milhão de reais, dois bilhões de reais
      bool scale = out.ends_with("ão "_w) || out.ends_with("ões "_w);
      out = std::string(text::Trim(out)) + (scale ? " de " : " ");
      out += std::string(units == 1 ? c.one : c.many);
    }
    if (cents > 0) {
      if (!out.empty()) out += " e ";
      out += TtsNumberToWords(cents) + (cents == 1 ? " centavo" : " centavos");
    }
    return out;
  }
  return "";
}

// Where the word that starts at k ends: its letters, and a single "-" after a letter.
std::size_t WordEnd(const TWalk& w, std::size_t k) {
  const std::size_t start = k;
  while (k < w.s.size()) {
    auto c = static_cast<unsigned char>(w.s[k]);
    if (!kLetterSet[c] && !(c == '-' && k > start && w.LetterAt(k - 1))) break;
    ++k;
  }
  return k;
}

// Reads the word that starts at w.i (a letter); a word of consonants only is spelled, unless
// it is an abbreviation written with its period.
std::string ReadWordToken(TWalk& w) {
  std::size_t start = w.i;
  w.i = WordEnd(w, start);
  std::string_view word = w.s.substr(start, w.i - start);
  bool consonantsOnly = true;
  for (unsigned char c : word)
    if (c != '-' && !IsConsonant(c)) consonantsOnly = false;
  if (!consonantsOnly) return std::string(word);
  if (w.At(w.i, '.') && !LookupAbbreviation(word).empty()) return std::string(word);
  return SpellRun(word);
}

// The gender of what the number just read counts: the word in lower case after it and a blank,
// past "mil" ("duas mil pessoas") and through an abbreviation written with its period ("2
// págs."), or the times sign before another number or a bracket ("2 x 3" is duas vezes três, as
// "2 vezes 3" is). One counts a singular and any other number a plural, so that a word after it
// in the other number ("a questão 2 trata de", "1 vezes 5") counts nothing, and so does a
// capital, which starts a title or the next line of a slide ("Fase 1 Escolha"); but "das" after
// any number counts some of many ("uma das alunas"). What is no feminine noun gives 'm'.
char CountedGender(const TWalk& w, int64_t value) {
  const TWalk sign{w.s, w.At(w.i, ' ') ? w.i + 1 : w.i};
  if (sign.i < w.s.size() && OperationName(static_cast<unsigned char>(w.s[sign.i])) == "vezes" &&
      (BetweenNumbers(sign) || BesideBracket(sign)))
    return value == 1 ? 'm' : NounGender("vezes");
  bool plural = value != 1, pastThousand = false;
  for (std::size_t k = w.i; w.At(k, ' ') && w.LowerLetterAt(k + 1);) {
    std::size_t end = WordEnd(w, k + 1);
    std::string noun(w.s.substr(k + 1, end - k - 1));
    k = end;
    if (noun == "mil" && !pastThousand) {
      plural = pastThousand = true;
      continue;
    }
    if (w.At(end, '.')) {
      std::string expansion = LookupAbbreviation(noun);
      if (!expansion.empty()) noun = expansion.substr(0, expansion.find(' '));
    }
    if (noun == "das") return 'f';
    const bool pluralForm = noun.ends_with('s') || noun.ends_with('S');
    return plural != pluralForm ? 'm' : NounGender(noun);
  }
  return 'm';
}

// The units of measure said after a number, with their one and many names. A sign of more
// than one character is taken in any letter case, one of a single letter as written.
struct TMeasure {
  std::string_view sign, one, many;
};
constexpr TMeasure kMeasures[] = {
    {"km/h", "quilômetro por hora"_w, "quilômetros por hora"_w},
    {"km²"_w, "quilômetro quadrado"_w, "quilômetros quadrados"_w},
    {"km2", "quilômetro quadrado"_w, "quilômetros quadrados"_w},
    {"km", "quilômetro"_w, "quilômetros"_w},
    {"cm²"_w, "centímetro quadrado"_w, "centímetros quadrados"_w},
    {"cm2", "centímetro quadrado"_w, "centímetros quadrados"_w},
    {"cm³"_w, "centímetro cúbico"_w, "centímetros cúbicos"_w},
    {"cm3", "centímetro cúbico"_w, "centímetros cúbicos"_w},
    {"cm", "centímetro"_w, "centímetros"_w},
    {"mm", "milímetro"_w, "milímetros"_w},
    {"m²"_w, "metro quadrado", "metros quadrados"},
    {"m2", "metro quadrado", "metros quadrados"},
    {"m³"_w, "metro cúbico"_w, "metros cúbicos"_w},
    {"m3", "metro cúbico"_w, "metros cúbicos"_w},
    {"m", "metro", "metros"},
    {"kg", "quilograma", "quilogramas"},
    {"mg", "miligrama", "miligramas"},
    {"g", "grama", "gramas"},
    {"ml", "mililitro", "mililitros"},
    {"l", "litro", "litros"},
    {"L", "litro", "litros"},
    {"min", "minuto", "minutos"},
    {"h", "hora", "horas"},
    {"s", "segundo", "segundos"},
    {"°C"_w, "grau Celsius", "graus Celsius"},
    {"°"_w, "grau", "graus"},
};

// The unit whose sign is written at k, not run on into a letter or a digit, and where the sign
// ends; nothing when no unit stands there.
const TMeasure* MeasureAt(const TWalk& w, std::size_t k, std::size_t& end) {
  for (const TMeasure& m : kMeasures) {
    std::string_view written = w.s.substr(std::min(k, w.s.size()), m.sign.size());
    const bool same = m.sign.size() == 1 ? written == m.sign : text::EqualNoCase(written, m.sign);
    end = k + m.sign.size();
    if (same && !w.LetterAt(end) && !w.DigitAt(end)) return &m;
  }
  return nullptr;
}

// The unit of measure after the number just read, written next to it or after one blank ("5
// km", "80km/h", "25 °C"); a period after it goes when the sentence goes on ("5 min. depois"),
// and w moves past it. Nothing, w unchanged, when no unit stands there.
const TMeasure* ReadMeasure(TWalk& w) {
  std::size_t end = 0;
  const TMeasure* m = MeasureAt(w, w.At(w.i, ' ') ? w.i + 1 : w.i, end);
  if (!m) return nullptr;
  if (w.At(end, '.') && w.At(end + 1, ' ') && w.LowerLetterAt(end + 2)) ++end;
  w.i = end;
  return m;
}

// The scale word between the number just read and a unit ("8 milhões de km²", "2 mil km"), as
// written, with its "de"; w moves to the blank before the unit. Empty, w unchanged, when no unit
// follows a scale word.
std::string ReadScaleOfMeasure(TWalk& w) {
  static constexpr std::string_view kScales[] = {"mil",      "milhão"_w,  "milhões"_w, "bilhão"_w,
                                                 "bilhões"_w, "trilhão"_w, "trilhões"_w};
  if (!w.At(w.i, ' ')) return "";
  for (std::string_view scale : kScales) {
    std::size_t k = w.i + 1 + scale.size(), end = 0;
    if (!w.Follows(scale, w.i + 1) || w.LetterAt(k)) continue;
    std::string words(scale);
    if (scale != "mil" && w.Follows(" de ", k)) {
      words += " de";
      k += 3;
    }
    if (!w.At(k, ' ') || !MeasureAt(w, k + 1, end)) return "";
    w.i = k;
    return words;
  }
  return "";
}

// The times sign between the measure just read and another ("4 m x 6 m" is quatro metros por
// seis metros); w moves past it. False, w unchanged, when no measure follows such a sign.
bool ReadTimesBetweenMeasures(TWalk& w) {
  const std::size_t sign = w.At(w.i, ' ') ? w.i + 1 : w.i;
  if (sign >= w.s.size() || OperationName(static_cast<unsigned char>(w.s[sign])) != "vezes")
    return false;
  TWalk next{w.s, w.At(sign + 1, ' ') ? sign + 2 : sign + 1};
  if (!next.DigitAt(next.i)) return false;
  ReadValue(next);
  if (next.At(next.i, ',') && next.DigitAt(next.i + 1)) {
    ++next.i;
    ReadValue(next);
  }
  if (!ReadMeasure(next)) return false;
  w.i = sign + 1;
  return true;
}

// The ordinal suffix after the number just read ("1º", "2ª", "1o.", "2as."), and a word joined
// to it ("2ª-feira" is segunda-feira). Empty, w unchanged, when none stands there.
std::string ReadOrdinal(TWalk& w, int64_t value) {
  auto suffix = [&](std::string_view text) {
    if (!w.Follows(text)) return false;
    w.i += text.size();
    return true;
  };
  std::string out;
  if (suffix(std::string_view(&kOrdinalSign, 1)) || suffix("o.")) out = OrdinalToWords('m', value);
  else if (suffix(std::string_view(&kFeminineOrdinalSign, 1)) || suffix("a.")) out = OrdinalToWords('f', value);
  else if (suffix("os.")) out = OrdinalToWords('m', value) + "s";
  else if (suffix("as.")) out = OrdinalToWords('f', value) + "s";
  if (!out.empty() && w.At(w.i, '-') && w.LetterAt(w.i + 1)) {
    ++w.i;
    out += "-" + ReadWordToken(w);
  }
  return out;
}

// Reads the number that starts at w.i (a digit) and advances past it, its suffix and the unit
// after it. A whole number, which is not the part after a decimal comma, agrees with the
// feminine noun or unit it counts, and a unit after 1 is said in the singular.
std::string ReadNumberToken(TWalk& w, bool whole) {
  std::size_t runEnd = w.i;
  bool hyphen = false;
  while (runEnd < w.s.size() && (w.DigitAt(runEnd) || w.s[runEnd] == '-')) {
    hyphen = hyphen || w.s[runEnd] == '-';
    ++runEnd;
  }
  if (hyphen) {  // a telephone number or a code: spelled
    std::string out;
    for (; w.i < runEnd; ++w.i)
      out += " " + std::string(w.s[w.i] == '-' ? kNames['-'] : kUnits[w.s[w.i] - '0']);
    return out;
  }
  std::string zeros;
  while (w.At(w.i, '0') && w.DigitAt(w.i + 1)) {
    zeros += "zero ";
    ++w.i;
  }
  int64_t value = ReadValue(w);
  if (w.i < w.s.size() && w.s[w.i] != ' ') {
    if (std::string ordinal = ReadOrdinal(w, value); !ordinal.empty()) return ordinal;
  }
  const std::string scale = ReadScaleOfMeasure(w);
  if (const TMeasure* m = ReadMeasure(w)) {
    std::string out = zeros;
    if (!whole) out += TtsNumberToWords(value);
    else out += CountWords(value, NounGender(m->many.substr(0, m->many.find(' '))));
    if (!scale.empty()) out += " " + scale;
    out += " " + std::string(value == 1 && whole && scale.empty() ? m->one : m->many);
    return out + (ReadTimesBetweenMeasures(w) ? " por" : "");
  }
  return zeros + (whole ? CountWords(value, CountedGender(w, value)) : TtsNumberToWords(value));
}

// A fraction at w.i (a digit): a number under 1000 over 2 to 10, 100 or 1000 ("3/4" três quartos,
// "1/3" um terço, "7/10" sete décimos), or over a greater number of two digits ("5/12" cinco doze
// avos); "1/2" before a feminine noun is meia ("1/2 xícara"), and a unit after a fraction is a
// part of one ("1/2 kg" meio quilograma, "3/4 h" três quartos de hora). A number right after a
// "/" or before a second one belongs to a date ("25/12/2026"), which reads as its signs. Empty,
// w unchanged, when no fraction stands there.
std::string ReadFraction(TWalk& w) {
  if (w.i > 0 && (w.s[w.i - 1] == '/' || w.LetterAt(w.i - 1))) return "";
  std::size_t k = w.i;
  auto number = [&w, &k](int64_t& value) {  // at most four digits
    const std::size_t from = k;
    for (value = 0; w.DigitAt(k) && k - from < 4; ++k) value = value * 10 + (w.s[k] - '0');
    return k > from && !w.DigitAt(k);
  };
  int64_t over = 0, under = 0;
  if (!number(over) || !w.At(k, '/')) return "";
  ++k;
  if (!number(under) || w.At(k, '/') || w.LetterAt(k)) return "";
  const bool named = (under >= 2 && under <= 10) || under == 100 || under == 1000;
  const bool avos = under > 10 && under < 100 && over < under;
  if (over >= 1000 || !(named || avos)) return "";
  w.i = k;
  const TMeasure* unit = ReadMeasure(w);
  const std::string_view noun = unit ? unit->one.substr(0, unit->one.find(' ')) : "";
  if (over == 1 && under == 2) {
    if (unit) return (NounGender(noun) == 'f' ? "meia " : "meio ") + std::string(unit->one);
    if (CountedGender(w, 1) == 'f' && !w.Follows(" das")) return "meia";
  }
  std::string out(text::Trim(TtsNumberToWords(over)));
  if (avos) {
    out += " " + std::string(text::Trim(TtsNumberToWords(under))) + " avos";
  } else {
    out += " " + (under == 2   ? std::string("meio")
                  : under == 3 ? std::string("terço"_w)
                               : OrdinalToWords('m', under));
    if (over != 1) out += "s";
  }
  return unit ? out + " de " + std::string(unit->one) : out;
}

// A unit after "o", "no", "do" or "ao" (the word before) and before a number ("no km 12 da
// estrada" is no quilômetro doze), an area or a volume after them without a number ("o preço do
// m²"), and any unit after "por" ("R$ 3 por kg"): its name in the singular; w moves past its
// sign. A sign of one letter is no unit there. Empty, w unchanged, when none stands there.
std::string ReadUnitAfterArticle(TWalk& w, std::string_view previous) {
  static constexpr std::string_view kArticles[] = {"o", "no", "do", "ao"};
  const bool per = previous == "por";
  if (!per &&
      std::find(std::begin(kArticles), std::end(kArticles), previous) == std::end(kArticles))
    return "";
  std::size_t end = 0;
  const TMeasure* m = MeasureAt(w, w.i, end);
  if (!m || m->sign.size() < 2) return "";
  const bool number = w.At(end, ' ') && w.DigitAt(end + 1);
  constexpr std::string_view kPowers = "23\xB2\xB3";  // m2, m3, m², m³
  const bool areaOrVolume = kPowers.find(m->sign.back()) != std::string_view::npos;
  if (!number && !areaOrVolume && !per) return "";
  w.i = end;
  return std::string(m->one);
}

// The value of a roman numeral from I to MMM written in capitals in its usual form (XIV, not
// XIIII); 0 for any other word. The sum stops past MMM: a word of a few million M would
// overflow it.
int RomanValue(std::string_view word) {
  static constexpr std::pair<int, std::string_view> kDigits[] = {
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  constexpr int kLargest = 3000;
  int value = 0;
  std::string_view rest = word;
  for (const auto& [digitValue, digits] : kDigits)
    for (; value <= kLargest && rest.starts_with(digits); rest.remove_prefix(digits.size()))
      value += digitValue;
  if (!rest.empty() || value == 0 || value > kLargest) return 0;
  std::string usual;
  for (int left = value; const auto& [digitValue, digits] : kDigits)
    for (; left >= digitValue; left -= digitValue) usual += digits;
  return usual == word ? value : 0;
}

// The words after which a roman numeral is a number ("século XIX", "capítulos V e VI").
constexpr std::string_view kNumberedWords[] = {
    "século"_w,  "capítulo"_w,  "parte",  "volume",  "tomo",  "livro",  "lição"_w,  "ato",  "cena",
    "séculos"_w, "capítulos"_w, "partes", "volumes", "tomos", "livros", "lições"_w, "atos", "cenas"};

// Names of kings, queens and popes, which a roman numeral follows ("João VI", "Elizabete II"),
// with their gender; "D." before them is Dom or Dona.
struct TRulerName {
  std::string_view name;  // lower case
  char gender;
};
constexpr TRulerName kRulerNames[] = {
    {"adriano", 'm'},   {"afonso", 'm'},     {"alexandre", 'm'},   {"ana", 'f'},
    {"bento", 'm'},     {"bonifácio"_w, 'm'}, {"carlos", 'm'},     {"catarina", 'f'},
    {"clemente", 'm'},  {"duarte", 'm'},     {"eduardo", 'm'},     {"elizabete", 'f'},
    {"elizabeth", 'f'}, {"estêvão"_w, 'm'},  {"felipe", 'm'},      {"fernando", 'm'},
    {"filipe", 'm'},    {"francisco", 'm'},  {"gregório"_w, 'm'},  {"guilherme", 'm'},
    {"henrique", 'm'},  {"inocêncio"_w, 'm'}, {"isabel", 'f'},     {"jaime", 'm'},
    {"jorge", 'm'},     {"josé"_w, 'm'},     {"joão"_w, 'm'},      {"júlio"_w, 'm'},
    {"leonor", 'f'},    {"leão"_w, 'm'},     {"luís"_w, 'm'},      {"luiz", 'm'},
    {"manuel", 'm'},    {"maria", 'f'},      {"napoleão"_w, 'm'},  {"nicolau", 'm'},
    {"paulo", 'm'},     {"pedro", 'm'},      {"pio", 'm'},         {"ricardo", 'm'},
    {"sancho", 'm'},    {"sebastião"_w, 'm'}, {"sisto", 'm'},      {"urbano", 'm'},
    {"vitória"_w, 'f'},
};

const TRulerName* RulerName(std::string_view lower) {
  for (const TRulerName& r : kRulerNames)
    if (r.name == lower) return &r;
  return nullptr;
}

// The value of the roman numeral written at k and where it ends; 0 when none stands there. Of one
// letter only I, V and X are numerals ("parte C" is a letter).
int RomanNumeralAt(const TWalk& w, std::size_t k, std::size_t& end) {
  end = WordEnd(w, k);
  const std::string_view word = w.s.substr(k, end - k);
  const int value = RomanValue(word);
  return word.size() == 1 && value > 10 ? 0 : value;
}

// A numeral's value as said: an ordinal up to ten, in the gender given, a cardinal from eleven.
std::string NumeralWords(int value, char gender) {
  if (value <= 10) return OrdinalToWords(gender, value);
  return std::string(text::Trim(TtsNumberToWords(value)));
}

// A roman numeral at w.i after the word that takes it (previous, in lower case), read as a number
// (NumeralWords) in that word's gender ("século terceiro", "lição quinta", "João sexto",
// "Elizabete segunda", "século dezenove", "Luís quatorze"), with the numerals of the same word
// after "e", "a", "ao", "ou" or a comma ("séculos XV e XVI"). After a name none is past XXXIX,
// and one letter before a period and a capital is an initial ("João V. Santos"). Empty, w
// unchanged, when none stands there.
std::string ReadRomanNumeral(TWalk& w, std::string_view previous) {
  std::size_t end = 0;
  const int value = RomanNumeralAt(w, w.i, end);
  if (value == 0) return "";
  const bool numbered = std::find(std::begin(kNumberedWords), std::end(kNumberedWords),
                                  previous) != std::end(kNumberedWords);
  const TRulerName* ruler = numbered ? nullptr : RulerName(previous);
  if (ruler) {
    const bool initial = end - w.i == 1 && w.Follows(". ", end) && w.LetterAt(end + 2) &&
                         !w.LowerLetterAt(end + 2);
    if (value > 39 || initial) return "";
  } else if (!numbered) {
    return "";
  }
  const char gender = ruler ? ruler->gender : NounGender(previous);
  std::string out = NumeralWords(value, gender);
  w.i = end;
  static constexpr std::string_view kJoins[] = {" e ", " a ", " ao ", " ou ", ", "};
  for (bool more = numbered; more;) {
    more = false;
    for (std::string_view join : kJoins) {
      const int next = w.Follows(join) ? RomanNumeralAt(w, w.i + join.size(), end) : 0;
      if (next == 0) continue;
      out += std::string(join) + NumeralWords(next, gender);
      w.i = end;
      more = true;
      break;
    }
  }
  return out;
}

// "D." before the name of a king or a queen ("D. João VI", "D. Maria I") is Dom or Dona; w moves
// past the period. Empty, w unchanged, before any other word.
std::string ReadDom(TWalk& w) {
  if (!w.At(w.i, 'D') || !w.Follows(". ", w.i + 1) || !w.LetterAt(w.i + 3)) return "";
  const std::size_t end = WordEnd(w, w.i + 3);
  const TRulerName* ruler = RulerName(text::LowerCp1252(w.s.substr(w.i + 3, end - w.i - 3)));
  if (!ruler) return "";
  w.i += 2;
  return ruler->gender == 'f' ? "Dona" : "Dom";
}

const TAbbreviation* FindAbbreviation(std::string_view word) {
  const std::string upper = text::UpperCp1252(word);
  for (const auto& entry : S.abbreviations)
    if (entry.abbreviation == upper) return &entry;
  return nullptr;
}

// What becomes of the period that closes an abbreviation.
enum class TPeriod { kNone, kGoes, kStays };

// The period at k after abbreviation a: none closes it there (a letter or a digit follows,
// "a.b"); it goes, as the sentence goes on ("Sr. Silva", "Obs.: ligue", "etc., e"); or it stays
// to end the sentence: at the text's end, before a closing bracket, a quote or a line break, and
// before a capital after one that ends sentences ("753 a.C. Depois").
TPeriod PeriodAfter(const TWalk& w, const TAbbreviation& a, std::size_t k) {
  if (!w.At(k, '.')) return TPeriod::kNone;
  if (EndsSentence(w, k)) return TPeriod::kStays;
  if (w.At(k + 1, ':') || w.At(k + 1, ',') || w.At(k + 1, ';')) return TPeriod::kGoes;
  if (!w.At(k + 1, ' ')) return TPeriod::kNone;
  if (a.endsSentences && w.LetterAt(k + 2) && !w.LowerLetterAt(k + 2)) return TPeriod::kStays;
  return TPeriod::kGoes;
}

// The abbreviation of several parts that starts at w.i ("a.C.", "p. ex."), and where it ends
// before its period; nothing when none starts there.
const TAbbreviation* PartedAbbreviationAt(const TWalk& w, std::size_t& end) {
  for (std::size_t index : S.partedAbbreviations) {
    const TAbbreviation& a = S.abbreviations[index];
    end = w.i + a.abbreviation.size();
    if (w.At(end, '.') &&
        text::UpperCp1252(w.s.substr(w.i, a.abbreviation.size())) == a.abbreviation)
      return &a;
  }
  return nullptr;
}

// Reads the word at w.i, or the abbreviation that starts there in its words: one written with its
// period, of a word or of several ("Sr.", "a.C.", "p. ex."), or with "ª" for its feminine ("Profª"
// and "Prof.ª" as "Profa."), whose period goes or stays as PeriodAfter says.
std::string ReadWordOrAbbreviation(TWalk& w) {
  std::size_t end = 0;
  bool periodNeeded = true;
  const TAbbreviation* a = PartedAbbreviationAt(w, end);
  if (!a) {
    end = WordEnd(w, w.i);
    const std::string word(w.s.substr(w.i, end - w.i));
    const std::size_t sign = w.At(end, '.') ? end + 1 : end;
    if (w.At(sign, kFeminineOrdinalSign) && (a = FindAbbreviation(word + "a"))) {
      end = sign + 1;
      periodNeeded = false;
    } else if (w.At(end, '.')) {
      a = FindAbbreviation(word);
    }
  }
  const TPeriod period = a ? PeriodAfter(w, *a, end) : TPeriod::kNone;
  if (!a || (periodNeeded && period == TPeriod::kNone)) return ReadWordToken(w);
  w.i = end + (period == TPeriod::kGoes ? 1 : 0);
  return a->expansion;
}

// Hands each entry of a data file to take, with its line number: the lines trimmed, less the
// empty ones and the comments (";"); take returns false to stop.
template <class Take>
void ForEachEntry(std::string_view content, Take take) {
  int number = 0;
  for (const std::string& raw : ttsdata::SplitDataLines(content)) {
    ++number;
    std::string_view line = text::Trim(raw);
    if (!line.empty() && line[0] != ';' && !take(number, line)) return;
  }
}

}  // namespace

bool IsLetter(unsigned char c) { return kLetterSet[c]; }

bool LoadAbbreviations(std::string_view fileName) {
  S.abbreviations.clear();
  auto content = ttsdata::ReadDataFile(fileName);
  return content && LoadAbbreviationsText(*content, fileName);
}

bool LoadAbbreviationsText(std::string_view content, std::string_view fileName) {
  S.abbreviations.clear();
  S.partedAbbreviations.clear();
  ForEachEntry(content, [&](int number, std::string_view line) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      ttsdata::ReportDataError(fileName, number, "no \"=\" between abbreviation and expansion");
      return true;
    }
    if (int(S.abbreviations.size()) == kMaxAbbreviations) {
      ttsdata::ReportDataError(fileName, number, "more than 2000 abbreviations; the rest is left out");
      return false;
    }
    std::string_view expansion = text::Trim(line.substr(eq + 1).substr(0, kMaxExpansion));
    std::string_view written = text::Trim(line.substr(0, eq));
    std::string abbreviation = text::UpperCp1252(written);
    if (abbreviation.find_first_of(". ") != std::string::npos)
      S.partedAbbreviations.push_back(S.abbreviations.size());
    const bool endsSentences =
        !written.empty() && text::UpperCp1252Char(static_cast<unsigned char>(written[0])) !=
                                static_cast<unsigned char>(written[0]);
    S.abbreviations.push_back({std::move(abbreviation), std::string(expansion), endsSentences});
    return true;
  });
  return true;
}

int AbbreviationCount() { return int(S.abbreviations.size()); }

std::string LookupAbbreviation(std::string_view word) {
  const TAbbreviation* entry = FindAbbreviation(word);
  return entry ? entry->expansion : "";
}

bool LoadNounGenders(std::string_view fileName) {
  S.genders.clear();
  auto content = ttsdata::ReadDataFile(fileName);
  return content && LoadNounGendersText(*content, fileName);
}

bool LoadNounGendersText(std::string_view content, std::string_view fileName) {
  S.genders.clear();
  ForEachEntry(content, [&](int number, std::string_view line) {
    const std::size_t eq = line.find('=');
    std::string_view noun = text::Trim(line.substr(0, eq));
    const std::string gender =
        eq == std::string_view::npos ? "" : text::LowerCp1252(text::Trim(line.substr(eq + 1)));
    const bool ending = noun.starts_with('-');
    if (ending) noun.remove_prefix(1);
    if (noun.empty() || (gender != "f" && gender != "m")) {
      ttsdata::ReportDataError(fileName, number, "not WORD=f, WORD=m, -ENDING=f or -ENDING=m");
      return true;
    }
    if (noun.size() > kMaxNounGenderText) {
      ttsdata::ReportDataError(fileName, number, "a word of more than 40 letters");
      return true;
    }
    if (int(S.genders.size()) == kMaxNounGenders) {
      ttsdata::ReportDataError(fileName, number, "more than 2000 nouns; the rest is left out");
      return false;
    }
    S.genders.push_back({text::LowerCp1252(noun), ending, gender[0]});
    return true;
  });
  return true;
}

int NounGenderCount() { return int(S.genders.size()); }

char NounGender(std::string_view word) {
  // The word, then the singulars its plural may have: horas, flores.
  std::string forms[3] = {text::LowerCp1252(word)};
  const std::string& written = forms[0];
  if (written.ends_with('s')) forms[1] = written.substr(0, written.size() - 1);
  if (written.ends_with("es") && written.size() > 3 &&
      std::string_view("rzsl").find(written[written.size() - 3]) != std::string_view::npos)
    forms[2] = written.substr(0, written.size() - 2);
  for (const std::string& form : forms)
    for (const TNounGender& g : S.genders)
      if (!g.ending && !form.empty() && g.text == form) return g.gender;
  for (const std::string& form : forms) {
    const TNounGender* longest = nullptr;
    for (const TNounGender& g : S.genders)
      if (g.ending && form.ends_with(g.text) &&
          (!longest || g.text.size() > longest->text.size()))
        longest = &g;
    if (longest) return longest->gender;
  }
  return 'm';
}

std::string CharacterName(unsigned char code) {
  if (code >= 224) code = static_cast<unsigned char>(code - 32);
  return std::string(kNames[code]);
}

std::string TtsNumberToWords(int64_t value) { return CardinalWords(value, false); }

std::string OrdinalToWords(char gender, int64_t value) {
  if (value >= 2000) return TtsNumberToWords(value);
  if (value == 0) return "zero";
  const int digit[4] = {int(value % 10), int(value / 10 % 10), int(value / 100 % 10),
                        int(value / 1000 % 10)};
  std::string out;
  for (int place = 0; place < 4; ++place) {
    if (digit[place] == 0) continue;
    std::string word(place == 0   ? kOrdinalUnits[digit[place]]
                     : place == 1 ? kOrdinalTens[digit[place]]
                     : place == 2 ? kOrdinalHundreds[digit[place]]
                                  : kOrdinalThousand);
    if (gender == 'f') word = MakeFeminineWord(word);
    out = word + " " + out;
  }
  return std::string(text::Trim(out));
}

std::string PreprocessText(std::string_view input) {
  std::string single;
  if (input.size() == 1) {
    single = CharacterName(static_cast<unsigned char>(input[0]));
    input = single;
  }
  TWalk w{input};
  std::string out;
  const std::string_view s = input;
  std::string previous;  // the last word read, in lower case, and where it ended
  std::size_t previousEnd = std::string_view::npos;
  while (w.i < s.size()) {
    auto c = static_cast<unsigned char>(s[w.i]);
    std::string_view around = s.substr(w.i == 0 ? 0 : w.i - 1, 3);
    if (around == " - ") {
      out += BetweenNumbers(w) ? " menos " : ",";  // a subtraction or a pause
      ++w.i;
    } else if (c == '-' && w.i + 1 < s.size() && w.DigitAt(w.i + 1)) {
      out += "menos ";
      ++w.i;
    } else if (std::string_view operation = OperationName(c);
               !operation.empty() && (BetweenNumbers(w) || BesideBracket(w))) {
      out += " " + std::string(operation) + " ";
      ++w.i;
    } else if (std::string money = ReadMoney(w); !money.empty()) {
      out += money + " ";
    } else if (std::string time = IsDigit(c) ? ReadTime(w) : ""; !time.empty()) {
      out += time + " ";
    } else if (std::string fraction = IsDigit(c) ? ReadFraction(w) : ""; !fraction.empty()) {
      out += fraction + " ";
    } else if (IsDigit(c)) {
      // A number written onto a word is a name ("F1"), which counts nothing.
      out += ReadNumberToken(w, w.i == 0 || !w.LetterAt(w.i - 1)) + " ";
      while (w.i + 1 < s.size() && (s[w.i] == ',' || s[w.i] == '.') && w.DigitAt(w.i + 1)) {
        out += s[w.i] == ',' ? "vírgula "_w : "ponto ";
        ++w.i;
        out += ReadNumberToken(w, false) + " ";
      }
    } else if ((c == 'n' || c == 'N') &&
               (w.At(w.i + 1, kOrdinalSign) || w.At(w.i + 1, kDegreeSign))) {
      out += "número "_w;
      w.i += 2;
    } else if (kLetterSet[c]) {
      // The word before, when only a blank stands between, tells a unit after an article ("no
      // km 12") and a roman numeral that is a number ("século XIX").
      const std::string_view before = w.i > 0 && previousEnd == w.i - 1 && s[w.i - 1] == ' '
                                          ? std::string_view(previous)
                                          : std::string_view();
      std::string words = ReadUnitAfterArticle(w, before);
      if (words.empty()) words = ReadDom(w);
      if (words.empty() && !before.empty()) words = ReadRomanNumeral(w, before);
      if (words.empty()) words = ReadWordOrAbbreviation(w);
      out += words;
      previous = text::LowerCp1252(std::string_view(words).substr(words.rfind(' ') + 1));
      previousEnd = w.i;
    } else if (w.Follows("...")) {
      out += "... ";
      w.i += 3;
    } else if (c == '.' && w.i + 1 < s.size() && s[w.i + 1] != ' ' && !EndsSentence(w, w.i)) {
      out += " " + std::string(kNames['.']) + " ";
      ++w.i;
    } else if (c == '!' || c == '?') {
      // A run of marks is one mark, a question when any of them asks (Oi!!!, Sério?!).
      bool question = false;
      for (; w.At(w.i, '!') || w.At(w.i, '?'); ++w.i) question = question || w.At(w.i, '?');
      out += question ? '?' : '!';
    } else if (IsKeptPunctuation(c)) {
      out += char(c);
      ++w.i;
    } else if (c == '\t' || c == '\n' || c == '\r') {
      ++w.i;
    } else {
      out += " " + CharacterName(c) + " ";
      ++w.i;
    }
  }
  return out;
}

void ResetForTests() { S = TState{}; }

}  // namespace uttsPreproc
