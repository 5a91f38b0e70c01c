// The generated letters folder: the form of every file, the sounds the front end, the line
// editor and the number speaker ask for, and the telephone tones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {

namespace fs = std::filesystem;

// The folder is looked up under the build directory, so these tests check the files as generated
// by the build rather than any source copy.
const fs::path kFolder = fs::path(BRELVIN_BINARY_DIR) / "data" / "letras";
constexpr int kRate = 11025;
// Each sample is one byte in the checked format, so this is also the largest data chunk in bytes
// that a file may have.
constexpr size_t kNumberBuffer = 30000;  // the number speaker's sample buffer

// The file is opened in binary mode so no byte is translated. A missing or unreadable file yields
// an empty string, which Samples then reports as shorter than its header.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads `bytes` bytes starting at `at` as a little-endian unsigned value by walking from the last
// byte down. For example, bytes 0x11 0x2B give 0x2B first, then 0x2B11 = 11025. The caller must
// keep at + bytes within the string.
uint32_t Le(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// The samples of a file in the one form the number speaker can chain; fails the test otherwise.
std::vector<int> Samples(const fs::path& path) {
  const std::string file = ReadAll(path);
  const std::string name = path.filename().string();
  // 44 is the size of the canonical WAVE header checked below: a 12-byte RIFF header, a 24-byte
  // fmt chunk and an 8-byte data chunk header.
  if (file.size() < 44) {
    ADD_FAILURE() << name << " is shorter than its header";
    return {};
  }
  EXPECT_EQ(file.substr(0, 4), "RIFF") << name;
  // The RIFF size counts every byte after its own 8-byte header.
  EXPECT_EQ(Le(file, 4, 4), file.size() - 8) << name;
  EXPECT_EQ(file.substr(8, 8), "WAVEfmt ") << name;
  // A fmt length of 16 means a plain PCM fmt chunk with no extension, which is what puts the data
  // chunk at offset 36.
  EXPECT_EQ(Le(file, 16, 4), 16u) << name;
  EXPECT_EQ(Le(file, 20, 2), 1u) << name << ": PCM";
  EXPECT_EQ(Le(file, 22, 2), 1u) << name << ": channels";
  EXPECT_EQ(Le(file, 24, 4), static_cast<uint32_t>(kRate)) << name;
  // Byte rate equals the sample rate only because the file is mono and 8-bit, one byte per sample.
  EXPECT_EQ(Le(file, 28, 4), static_cast<uint32_t>(kRate)) << name << ": bytes per second";
  EXPECT_EQ(Le(file, 32, 2), 1u) << name << ": block align";
  EXPECT_EQ(Le(file, 34, 2), 8u) << name << ": bits";
  EXPECT_EQ(file.substr(36, 4), "data") << name;
  // The data length must reach exactly to the end of the file, so no chunk may follow the samples.
  EXPECT_EQ(Le(file, 40, 4), file.size() - 44) << name;
  std::vector<int> samples;
  // 8-bit WAVE samples are unsigned with 128 as the midpoint, so subtracting 128 gives signed
  // values from -128 to 127.
  for (size_t i = 44; i < file.size(); ++i)
    samples.push_back(static_cast<unsigned char>(file[i]) - 128);
  return samples;
}

// Lists only the top level of the folder and keeps names whose extension is exactly ".wav",
// compared case-sensitively.
std::vector<fs::path> AllSounds() {
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(kFolder))
    if (item.path().extension() == ".wav") files.push_back(item.path());
  return files;
}

// Magnitudes up to 2 still count as silence, so low noise around the midpoint does not make an
// edge count as heard.
bool Quiet(std::vector<int>::const_iterator from, std::vector<int>::const_iterator to) {
  return std::all_of(from, to, [](int s) { return std::abs(s) <= 2; });
}

TEST(LettersData, EveryFileHasTheRecordedFormAndIsHeard) {
  ASSERT_TRUE(fs::is_directory(kFolder)) << kFolder;
  const auto files = AllSounds();
  ASSERT_FALSE(files.empty());
  // 11025 * 25 / 1000 = 275 samples, about 25 ms, checked at each end of every file.
  constexpr size_t kEdge = kRate * 25 / 1000;  // a chained word may not open or end on silence
  for (const auto& path : files) {
    const auto samples = Samples(path);
    const std::string name = path.filename().string();
    // kRate / 20 = 551 samples. Because this is an ASSERT, the 275-sample edge ranges below can
    // never run outside the vector.
    ASSERT_GE(samples.size(), static_cast<size_t>(kRate / 20)) << name << " is too short";
    EXPECT_LE(samples.size(), kNumberBuffer) << name << " does not fit the number speaker";
    // The comparator orders by magnitude, so a sample of -100 outranks one of 90, and peak is
    // always non-negative.
    const int peak = std::abs(*std::max_element(samples.begin(), samples.end(),
                                                [](int a, int b) { return std::abs(a) < std::abs(b); }));
    EXPECT_GE(peak, 48) << name << " is too faint";
    EXPECT_FALSE(Quiet(samples.begin(), samples.begin() + kEdge)) << name << " starts with silence";
    EXPECT_FALSE(Quiet(samples.end() - kEdge, samples.end())) << name << " ends with silence";
  }
}

void ExpectSound(const std::string& name) {
  EXPECT_TRUE(fs::exists(kFolder / (name + ".wav"))) << name << ".wav is missing";
}

TEST(LettersData, CharactersTheFrontEndSpeaksHaveTheirSounds) {
  std::string spoken = " ()-,.:;!?\"'/\\@#$%&*+=<>[]{}_|~^";
  for (char c = '0'; c <= '9'; ++c) spoken += c;
  // Each uppercase letter is added together with its lowercase form, which lies 32 above it in
  // ASCII.
  for (char c = 'A'; c <= 'Z'; ++c) spoken += {c, static_cast<char>(c + 32)};
  spoken += "áàâãäéèêëíìîïóòôõöúùûüçñÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑ°ºª§€"_w;
  // Each byte is taken as unsigned and named by its decimal value, so 'A' needs "_65", and bytes
  // above 127 give 128 to 255 rather than negative numbers.
  for (unsigned char c : spoken) ExpectSound("_" + std::to_string(c));
}

TEST(LettersData, NamedSoundsOfTheEditorAndTheFrontEndExist) {
  for (const char* name : {"_DEL", "_APFCPO", "_APICPO", "_CPOAPA", "_FALACI", "_FALDLG",
                           "_VELOC", "_zero", "_MENOS"})
    ExpectSound(name);
  // Each letter needs a file for both cases, for example "_FON65" and "_FON97" for 'A' and 'a'.
  for (int c = 'A'; c <= 'Z'; ++c) {
    ExpectSound("_FON" + std::to_string(c));
    ExpectSound("_FON" + std::to_string(c + 32));
  }
}

// Portuguese number words by the number speaker's own rules, so that the folder is checked
// against what it will be asked for rather than against the generator's table.
const char* const kUnits[] = {"zero", "um", "dois", "tres", "quatro", "cinco", "seis", "sete",
                              "oito", "nove"};
const char* const kTeens[] = {"dez", "onze", "doze", "treze", "quatorze", "quinze",
                              "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kTens[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta",
                             "setenta", "oitenta", "noventa"};
const char* const kHundreds[] = {"cem", "cento", "duzentos", "trezentos", "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos",
                                 "novecentos"};

// Takes a value from 0 to 999 split into hundreds, tens and units digits. For example, 115 gives
// "cento e quinze", 120 gives "cento e vinte" and 0 gives an empty string.
std::string HundredsToWords(int v) {
  const int d1 = v / 100, d2 = v / 10 % 10, d3 = v % 10;
  if (v == 0) return "";
  // Exactly one hundred is "cem"; every other value from 101 to 199 uses kHundreds[1], "cento".
  if (v == 100) return "cem";
  std::string w;
  if (d1 != 0) {
    w = kHundreds[d1];
    if (d2 == 0 && d3 == 0) return w;
    w += " e ";
  }
  // Ten to nineteen are single words indexed by the units digit, so 17 takes kTeens[7],
  // "dezessete", and no " e " follows.
  if (d2 == 1) return w + kTeens[d3];
  if (d2 != 0) {
    w += kTens[d2];
    if (d3 == 0) return w;
    w += " e ";
  }
  if (d3 > 0) w += kUnits[d3];
  return w;
}

// Splits n into five three-digit groups, most significant first, from trillions down to units.
// Each non-zero group is spoken with its scale word, singular when the group is exactly 1.
std::string NumberToWords(int64_t n) {
  if (n == 0) return "zero";
  const std::string_view singular[] = {"trilhão "_w, "bilhão "_w, "milhão "_w, "mil ", ""};
  const std::string_view plural[] = {"trilhões "_w, "bilhões "_w, "milhões "_w, "mil ", ""};
  int groups[5];
  for (int g = 4; g >= 0; --g, n /= 1000) groups[g] = static_cast<int>(n % 1000);
  int last = 4;
  while (last > 0 && groups[last] == 0) --last;
  std::string words;
  for (int g = 0; g < 5; ++g) {
    if (groups[g] == 0) continue;
    if (g == last && !words.empty()) words += "e ";
    words += HundredsToWords(groups[g]);
    if (g < 4) words += " " + std::string(groups[g] == 1 ? singular[g] : plural[g]);
  }
  // A leading "um" is dropped before "mil" but kept before "milhão"; only the start of the phrase
  // is affected.
  if (words.starts_with("um mil") && !words.starts_with("um milh")) words.erase(0, 3);
  return words;
}

// The nasal vowels are flattened, "_" is prefixed and the result is cut to 8 characters, so
// "quatrocentos" becomes "_quatroc".
std::string WordFile(std::string word) {
  std::replace(word.begin(), word.end(), "ã"_w[0], 'a');
  std::replace(word.begin(), word.end(), "õ"_w[0], 'o');
  // Cut to 8 characters, "dezessete" would collide with "dezesseis" as "_dezesse", so it is given
  // its own name, "_dezeset".
  if (word == "dezessete") word = "dezeset";
  return ("_" + word).substr(0, 8);
}

std::vector<std::string> Split(const std::string& words) {
  std::istringstream in(words);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

TEST(LettersData, EveryNumberWordIsRecorded) {
  std::vector<int64_t> numbers;
  // Every number below 2000 covers all units, teens, tens and hundreds, plus "mil" alone and after
  // a hundreds group.
  for (int64_t n = 0; n < 2000; ++n) numbers.push_back(n);
  // Each scale from mil to trilhão is multiplied by 1, 2, 21, 101 and 999 and then 1 is added.
  // This gives the singular and plural scale words, each followed by "e um".
  for (int64_t scale = 1000; scale <= 1000000000000; scale *= 1000)
    for (int64_t d : {1, 2, 21, 101, 999}) numbers.push_back(d * scale + 1);
  // The largest signed 32-bit value is added as a number that mixes several scales.
  numbers.push_back(2147483647);
  std::set<std::string> needed;
  for (int64_t n : numbers) {
    auto words = Split(NumberToWords(n));
    for (const auto& w : words) needed.insert(WordFile(w));
    // Spoken in the feminine (hours), a last "um" or "dois" has its own file.
    if (words.back() == "um") needed.insert("_uma");
    if (words.back() == "dois") needed.insert("_duas");
  }
  // Checks that the spellings the folder is expected to use really come out of the rules above, so
  // the loop below is not checking the wrong names.
  EXPECT_TRUE(needed.contains("_quatroc") && needed.contains("_dezesse") &&
              needed.contains("_dezeset") && needed.contains("_trilhoe"));
  for (const auto& name : needed) ExpectSound(name);
}

TEST(LettersData, DateAndTimeWordsAreRecorded) {
  for (const char* name : {"_e", "_de", "_primeir", "_hora", "_horas", "_minuto", "_minutos"})
    ExpectSound(name);
  for (const char* day : {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"})
    ExpectSound(std::string("_") + day);
  for (std::string month : {"Janeiro", "Fevereiro", "Marco", "Abril", "Maio", "Junho", "Julho",
                            "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"})
    ExpectSound("_" + month.substr(0, 7));
}

// Goertzel power of one frequency.
double Power(const std::vector<int>& x, double hz) {
  // Goertzel coefficient for the bin at hz, at the sample rate of the files.
  const double c = 2 * std::cos(2 * std::numbers::pi * hz / kRate);
  double s1 = 0, s2 = 0;
  for (int v : x) {
    const double s0 = v + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // Squared magnitude at hz after the recurrence has run over every sample.
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

TEST(LettersData, TelephoneTonesCarryTheirTwoFrequencies) {
  // The standard DTMF row and column frequencies; only three columns are used because there are
  // only twelve keys.
  const double rows[] = {697, 770, 852, 941};
  const double columns[] = {1209, 1336, 1477};
  // Each key string is the suffix of its file name, paired with the indexes of its two tones.
  const struct { const char* key; int row, column; } keys[] = {
      {"1", 0, 0}, {"2", 0, 1}, {"3", 0, 2}, {"4", 1, 0}, {"5", 1, 1}, {"6", 1, 2},
      {"7", 2, 0}, {"8", 2, 1}, {"9", 2, 2}, {"X", 3, 0}, {"0", 3, 1}, {"#", 3, 2}};
  for (const auto& k : keys) {
    const auto x = Samples(kFolder / (std::string("dtmf_") + k.key + ".wav"));
    // The tone must last 0.15 s give or take 0.03 s, that is about 1323 to 1984 samples.
    EXPECT_NEAR(static_cast<double>(x.size()) / kRate, 0.15, 0.03) << k.key;
    const double low = Power(x, rows[k.row]), high = Power(x, columns[k.column]);
    // The weaker of the two tones must carry more than 20% of the power of the stronger one.
    EXPECT_GT(std::min(low, high), 0.2 * std::max(low, high)) << k.key << ": tones unbalanced";
    for (int r = 0; r < 4; ++r) {
      if (r == k.row) continue;
      // Every other row frequency must stay below 5% of the key's own row power; the column check
      // below does the same with the column power.
      EXPECT_LT(Power(x, rows[r]), 0.05 * low) << k.key << " has row " << r;
    }
    for (int c = 0; c < 3; ++c) {
      if (c == k.column) continue;
      EXPECT_LT(Power(x, columns[c]), 0.05 * high) << k.key << " has column " << c;
    }
  }
}

}  // namespace
