// Makes the recorded voice's unit base (DIFONES2.IND and DIFONES2.DIF) with espeak-ng.
//
// Every unit is one syllable, vowel or consonant of the phone set the letter-to-sound rules
// write, spoken alone by the Brazilian Portuguese voice on a monotone, cut at its phoneme
// events, low-passed and decimated to 11025 Hz and stored as 8-bit unsigned samples.
//
// usage: make_diphones <output folder>

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Phone {
  const char* ours;    // as the rules write it
  const char* espeak;  // espeak-ng's phoneme mnemonic
};

// Syllable onsets, with the empty onset first.
const Phone kOnsets[] = {
    {"", ""},     {"b", "b"},   {"d", "d"},     {"f", "f"},   {"g", "g"},   {"j", "Z"},
    {"k", "k"},   {"l", "l"},   {"lh", "L"},    {"m", "m"},   {"n", "n"},   {"nh", "n^"},
    {"p", "p"},   {"r", "*"},   {"rr", "x"},    {"s", "s"},   {"t", "t"},   {"v", "v"},
    {"x", "S"},   {"z", "z"},   {"tch", "tS"},  {"dj", "dZ"}, {"ks", "ks"},
};
// Vowels: a plain e and o are open, the CIRC forms closed.
const Phone kVowels[] = {
    {"a", "a"}, {"e", "E"}, {"i", "i"}, {"o", "O"}, {"u", "u"},
    {"aCIRC", "&"}, {"eCIRC", "e"}, {"oCIRC", "o"},
};
// Consonants that a word split leaves alone (first letters of clusters, endings).
const char* const kLoneConsonants[] = {"b", "d", "f", "g", "j", "k", "l", "m", "n",
                                       "p", "r", "s", "t", "v", "x", "z"};

constexpr std::size_t kNameMax = 8;
constexpr int kOutRate = 11025;

struct UnitRecipe {
  std::string name;     // as looked up: "$" and upper case
  std::string phonemes; // espeak-ng phoneme input
  int firstPhone;       // cut from this phone ...
  int endPhone;         // ... to the start of this one (-1: to the pause after the last)
};

std::vector<int16_t> gPcm;
std::vector<int> gPhoneStarts;  // sample positions of the phones (pauses left out)
int gPauseAfter = -1;

int OnSynth(short* wav, int count, espeak_EVENT* events) {
  if (wav && count > 0) gPcm.insert(gPcm.end(), wav, wav + count);
  for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
    if (e->type != espeakEVENT_PHONEME) continue;
    if (e->id.string[0] == '_') {
      if (gPauseAfter < 0 && !gPhoneStarts.empty()) gPauseAfter = e->sample;
    } else {
      gPhoneStarts.push_back(e->sample);
    }
  }
  return 0;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<UnitRecipe> Inventory() {
  std::vector<UnitRecipe> recipes;
  for (const Phone& onset : kOnsets)
    for (const Phone& vowel : kVowels) {
      std::string name = "$" + Upper(std::string(onset.ours) + vowel.ours);
      if (name.size() > kNameMax) continue;
      recipes.push_back({name, std::string("[['") + onset.espeak + vowel.espeak + "]]", 0, -1});
    }
  for (const char* c : kLoneConsonants) {
    const Phone* p = std::find_if(std::begin(kOnsets), std::end(kOnsets),
                                  [c](const Phone& o) { return std::strcmp(o.ours, c) == 0; });
    recipes.push_back({"$" + Upper(c), std::string("[[") + p->espeak + "]]", 0, -1});
  }
  // The nasal tail: the murmur of an n before a vowel.
  recipes.push_back({"$NN", "[['na]]", 0, 1});
  return recipes;
}

// Low-pass (1 2 1) and keep every other sample.
std::vector<float> Decimate(const std::vector<int16_t>& in, int from, int to) {
  std::vector<float> out;
  for (int i = from; i + 1 < to; i += 2) {
    float prev = i > 0 ? in[i - 1] : 0.0f;
    out.push_back(0.25f * prev + 0.5f * in[i] + 0.25f * in[i + 1]);
  }
  return out;
}

bool Synthesise(const UnitRecipe& recipe, std::vector<float>& unit) {
  gPcm.clear();
  gPhoneStarts.clear();
  gPauseAfter = -1;
  if (espeak_Synth(recipe.phonemes.c_str(), recipe.phonemes.size() + 1, 0, POS_CHARACTER, 0,
                   espeakPHONEMES | espeakCHARS_UTF8, nullptr, nullptr) != EE_OK)
    return false;
  espeak_Synchronize();
  if (static_cast<int>(gPhoneStarts.size()) <= recipe.firstPhone) return false;
  int from = gPhoneStarts[recipe.firstPhone];
  int to = recipe.endPhone >= 0 && recipe.endPhone < static_cast<int>(gPhoneStarts.size())
               ? gPhoneStarts[recipe.endPhone]
               : (gPauseAfter > from ? gPauseAfter : static_cast<int>(gPcm.size()));
  to = std::min(to, static_cast<int>(gPcm.size()));
  if (to - from < 4) return false;
  unit = Decimate(gPcm, from, to);
  return true;
}

void PutLe(std::string& out, uint32_t v, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                               espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
  if (rate != 2 * kOutRate) {
    std::fprintf(stderr, "espeak-ng did not start at 22050 Hz (%d)\n", rate);
    return 1;
  }
  espeak_SetSynthCallback(OnSynth);
  if (espeak_SetVoiceByName("pt-br") != EE_OK) {
    std::fprintf(stderr, "espeak-ng has no pt-br voice\n");
    return 1;
  }
  espeak_SetParameter(espeakRANGE, 0, 0);
  espeak_SetParameter(espeakRATE, 190, 0);

  std::map<std::string, std::vector<float>> units;  // sorted as the index must be
  float peak = 1.0f;
  for (const UnitRecipe& recipe : Inventory()) {
    std::vector<float> unit;
    if (!Synthesise(recipe, unit)) {
      std::fprintf(stderr, "espeak-ng gave nothing for %s (%s)\n", recipe.name.c_str(),
                   recipe.phonemes.c_str());
      return 1;
    }
    for (float s : unit) peak = std::max(peak, std::fabs(s));
    units[recipe.name] = std::move(unit);
  }
  espeak_Terminate();

  // One gain for the whole base keeps the loudness of the units in proportion.
  const float gain = 120.0f / peak;
  std::string index, data;
  for (const auto& [name, unit] : units) {
    std::size_t count = std::min<std::size_t>(unit.size(), 65535);
    index += static_cast<char>(name.size());
    index += name;
    index.append(kNameMax - name.size(), '\0');
    PutLe(index, static_cast<uint32_t>(count), 2);
    PutLe(index, static_cast<uint32_t>(data.size()), 4);
    for (std::size_t i = 0; i < count; ++i) {
      long v = std::lround(128.0f + unit[i] * gain);
      data += static_cast<char>(std::clamp(v, 0L, 255L));
    }
  }
  std::ofstream(folder + "/DIFONES2.IND", std::ios::binary) << index;
  std::ofstream(folder + "/DIFONES2.DIF", std::ios::binary) << data;
  std::printf("%zu units, %zu samples\n", units.size(), data.size());
  return 0;
}
