/*
 * Spells a number from 0 to 2147483647 in Portuguese words and speaks them by chaining recorded
 * word files. NumberToWords pads the number to 15 digits, names each three-digit group with
 * HundredsToWords plus a scale word, and puts "e " before the last group that is not empty.
 * SpeakNumberWords splits those words on blanks and maps each to a file with WordFileName. It
 * copies the samples after each file's 44-byte header into one buffer, which is played through
 * krwin whenever the next word would not fit, and once more at the end.
 */
#include "speech/krlenum.h"

#include <cstdio>
#include <vector>

#include "console/KrCrt.h"
#include "platform/files.h"
#include "platform/text.h"
#include "speech/krTradut.h"
#include "speech/krwin.h"

namespace krlenum {

namespace {

constexpr const char* kUnits[10] = {"zero", "um",   "dois", "tres",  "quatro",
                                    "cinco", "seis", "sete", "oito", "nove"};
constexpr const char* kTeens[10] = {"dez",    "onze",      "doze",      "treze",   "quatorze",
                                    "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
constexpr const char* kTens[10] = {"",         "",         "vinte",   "trinta",  "quarenta",
                                   "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
constexpr const char* kHundreds[10] = {"cem",        "cento",      "duzentos",  "trezentos",
                                       "quatrocentos", "quinhentos", "seiscentos", "setecentos",
                                       "oitocentos", "novecentos"};

// Sample bytes the chaining buffer holds after its 44-byte header; a word that would overflow it
// first plays what has been collected.
constexpr std::size_t kSampleCapacity = 30000;

std::string GroupName(int group, bool singular) {
  switch (group) {
    case 0: return singular ? "trilhão "_w.data() : "trilhões "_w.data();
    case 1: return singular ? "bilhão "_w.data() : "bilhões "_w.data();
    case 2: return singular ? "milhão "_w.data() : "milhões "_w.data();
    case 3: return "mil ";
    default: return "";
  }
}

// Group 0 is the trillions and group 4 the units. Only groups 0 to 3 get a scale word, singular
// when the digits are "001", so "001" in group 3 gives "um mil ".
std::string GroupToWords(const std::string& digits15, int group) {
  std::string three = digits15.substr(3 * group, 3);
  std::string words = HundredsToWords(three);
  if (group <= 3 && three != "000") words += " " + GroupName(group, three == "001");
  return words;
}

void PlayBuffer(std::vector<uint8_t>& buffer, std::size_t count) {
  if (count == 0) return;
  krwin::FillWaveHeader(buffer.data(), static_cast<int>(count), 11025, 8, 1);
  krwin::PlayWaveImageWait({reinterpret_cast<const char*>(buffer.data()), 44 + count});
}

}  // namespace

std::string HundredsToWords(const std::string& d) {
  if (d == "000") return "";
  if (d == "100") return "cem";
  std::string out;
  int d1 = d[0] - '0', d2 = d[1] - '0', d3 = d[2] - '0';
  if (d1 != 0) {
    out += kHundreds[d1];
    if (d2 == 0 && d3 == 0) return out;
    out += " e ";
  }
  // A tens digit of 1 takes the teen word of the units digit, so "315" gives "trezentos e quinze".
  if (d2 == 1) return out + kTeens[d3];
  if (d2 != 0) {
    out += kTens[d2];
    if (d3 == 0) return out;
    out += " e ";
  }
  if (d3 > 0) out += kUnits[d3];
  return out;
}

void NumberToWords(int n, std::string& words) {
  if (n <= 0) {
    words = "zero";
    return;
  }
  // 1001 becomes "000000000001001"; groups 3 and 4 give "um mil " and "um", and the join below
  // makes "um mil e um".
  std::string digits = std::string(14, '0') + std::to_string(n);
  digits = digits.substr(digits.size() - 15);
  std::string parts[5];
  int last = 4;
  for (int g = 0; g < 5; ++g) {
    parts[g] = GroupToWords(digits, g);
    if (!parts[g].empty()) last = g;
  }
  words.clear();
  bool earlier = false;
  for (int g = 0; g < 5; ++g) {
    if (g == last && earlier) words += "e ";
    words += parts[g];
    earlier = earlier || !parts[g].empty();
  }
  // A lone thousand drops its "um", so "um mil e um" becomes "mil e um", while "um milhão" keeps
  // it.
  if (words.compare(0, 6, "um mil") == 0 && words.compare(0, 7, "um milh") != 0)
    words = words.substr(3);
}

std::string WordFileName(std::string word, bool feminineLast) {
  std::string plain;
  for (char c : word) {
    if (c == "ã"_w[0]) plain += 'a';
    else if (c == "õ"_w[0]) plain += 'o';
    else plain += c;
  }
  // Cut to eight characters, "_dezessete" and "_dezesseis" would both be "_dezesse"; the shorter
  // spelling keeps their files apart.
  if (plain == "dezessete") plain = "dezeset";
  std::string name = ("_" + plain).substr(0, 8);
  if (feminineLast && name == "_um") name = "_uma";
  if (feminineLast && name == "_dois") name = "_duas";
  return name;
}

void SpeakNumberWords(const std::string& words, bool feminine) {
  std::vector<std::string> list;
  std::string cur;
  for (char c : words + " ") {
    if (c == ' ') {
      if (!cur.empty()) list.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  std::vector<uint8_t> buffer(44 + kSampleCapacity);
  std::size_t count = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Only the last word turns feminine, so 2002 spoken feminine ends in "_duas" but starts with
    // "_dois".
    std::string path = krTradut::LettersFolder + WordFileName(list[i], feminine && i + 1 == list.size()) + ".wav";
    auto content = files::ReadFile(path);
    if (!content || content->size() < 44) continue;
    // A word longer than the buffer is cut to it.
    std::size_t length = std::min(content->size() - 44, kSampleCapacity);
    if (count + length > kSampleCapacity) {
      PlayBuffer(buffer, count);
      count = 0;
    }
    std::copy(content->begin() + 44, content->begin() + 44 + static_cast<long>(length),
              buffer.begin() + 44 + static_cast<long>(count));
    count += length;
  }
  PlayBuffer(buffer, count);
}

}  // namespace krlenum
