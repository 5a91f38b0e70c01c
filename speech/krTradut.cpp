/*
 * Turns a phonetic-unit string from the translator into speech by joining recorded samples into
 * one 8-bit mono 11025 Hz wave buffer. SpeakTranscription cuts the string into tokens, and
 * SpeakPhoneticWord cuts each token into groups. SpeakPhoneGroup builds unit names from each
 * group, and SpeakUnit looks each name up in the diphone index or among the letter recordings. A
 * missing unit falls back to shorter units or to noise. Samples go through AppendSamples into a
 * buffer that keeps room for a wave header; it is flushed to the sink or the wave player when full
 * and at the end. InitDiphoneSpeech must succeed before anything is spoken, and CloseDiphoneBase
 * empties the buffer so that speaking does nothing.
 */
#include "speech/krTradut.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/files.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "speech/krinter.h"
#include "speech/krwin.h"

namespace krTradut {

namespace {

constexpr std::size_t kSettingBuffer = 80;  // values of at most 79 characters
// The whole buffer, including the kHeaderSize bytes at its start that the wave header fills;
// samples follow, one byte each.
constexpr std::size_t kBufferSize = 64000;
constexpr std::size_t kHeaderSize = 44;
// Each .IND record is 15 bytes: a length byte, up to 8 name bytes, a 2-byte little-endian sample
// count at 9 and a 4-byte little-endian offset into the .DIF file at 11.
constexpr std::size_t kIndexRecord = 15;
constexpr std::size_t kBaseNameMax = 8;
constexpr std::size_t kTokenMax = 40;
constexpr std::size_t kGroupMax = 12;
constexpr std::size_t kUnitNameMax = 12;
constexpr int kSampleRate = 11025;
// The midpoint of unsigned 8-bit samples, so a run of it is silence.
constexpr uint8_t kSilence = 128;
constexpr int kLongestUnit = 65535;
// 22050 samples, two seconds at kSampleRate.
constexpr int kLongestWordGap = 2 * kSampleRate;

struct IndexEntry {
  std::string name;
  uint16_t count = 0;
  uint32_t offset = 0;
};

struct TState {
  std::string LettersFolder;
  std::string DiphoneFolder;
  std::string StartFailure;
  std::string StartFailureSaid;
  std::string DiphoneBaseName = "DIFONES2";
  int Trim = 400;
  int Floor = 0;
  int WordGap = 100;
  // 1 before the stressed vowel of a word, 2 while SpeakPhoneGroup is in the group holding it, 0
  // after that group; AppendDiphone trims every unit spoken below 2.
  int StressLevel = 1;
  std::vector<IndexEntry> Index;
  std::ifstream Data;
  std::vector<uint8_t> Buffer;  // empty while the voice is closed
  // The next free byte of Buffer; kHeaderSize means no samples are waiting.
  std::size_t WritePos = kHeaderSize;
  uint32_t NoiseSeed = 1;
  BufferSink Sink;
  UnheardUnitHook Unheard;
};

TState gState;

}  // namespace

// Read-only views of the state for other modules; only the base name may be written, and it takes
// effect at the next OpenDiphoneBase.
const std::string& LettersFolder = gState.LettersFolder;
const std::string& DiphoneFolder = gState.DiphoneFolder;
std::string& DiphoneBaseName = gState.DiphoneBaseName;

namespace {

// Pauses in samples for spelled punctuation tokens: 8000 is about 0.73 s at 11025 Hz.
std::optional<int> PunctuationPause(char c) {
  switch (c) {
    case '.': return 8000;
    case ',': return 4000;
    case ';': return 6000;
    case ':': return 8000;
    default: return std::nullopt;
  }
}

// Reads a key of the TRADUTOR section of the family settings file, giving the fallback when the
// key is absent.
std::string ReadVoiceFolder(std::string_view key, std::string_view fallback) {
  return settings::ReadProfileString(settings::FamilySettingsPath(), "TRADUTOR", key, fallback,
                                     kSettingBuffer);
}

// Keeps what the voice could not find, for the start-up report; always false.
// What could not be read, in English for standard error and in Portuguese (Said, Windows-1252)
// for the user.
bool Missing(std::string_view what, std::string_view said, const std::string& windowsPath) {
  gState.StartFailure = std::string(what) + " " + windowsPath + " (" +
                        files::HostPath(windowsPath) + ") cannot be read";
  gState.StartFailureSaid = std::string("Não foi possível ler "_w) + std::string(said) + ": " +
                            windowsPath;
  return false;
}

void AddBackslash(std::string& folder) {
  if (folder.empty() || folder.back() != '\\') folder += '\\';
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Little-endian unsigned read of size bytes starting at at: the bytes 34 12 give 0x1234. The
// caller must keep at + size within bytes.
uint32_t ReadLe(const std::string& bytes, std::size_t at, int size) {
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

// One entry per whole 15-byte record, in file order; a trailing partial record is ignored, and a
// name length above 8 is cut to 8.
void LoadIndex(const std::string& content) {
  gState.Index.clear();
  for (std::size_t at = 0; at + kIndexRecord <= content.size(); at += kIndexRecord) {
    IndexEntry e;
    std::size_t length = std::min<std::size_t>(static_cast<uint8_t>(content[at]), kBaseNameMax);
    e.name = content.substr(at + 1, length);
    e.count = static_cast<uint16_t>(ReadLe(content, at + 9, 2));
    e.offset = ReadLe(content, at + 11, 4);
    gState.Index.push_back(std::move(e));
  }
}

// ---- The buffer ----------------------------------------------------------------------------

void FlushSpeechBuffer() {
  // Only the header is in the buffer, so no empty wave is played or sent.
  if (gState.WritePos <= kHeaderSize) return;
  // Just before the image leaves the buffer, the header gets the data length (WritePos minus the
  // header) and the 8-bit mono format.
  krwin::FillWaveHeader(gState.Buffer.data(), static_cast<int>(gState.WritePos - kHeaderSize),
                        kSampleRate, 8, 1);
  if (gState.Sink) gState.Sink(gState.Buffer.data(), gState.WritePos);
  else
    krwin::PlayWaveImageWait(
        {reinterpret_cast<const char*>(gState.Buffer.data()), gState.WritePos});
  gState.WritePos = kHeaderSize;
}

void ReserveSpeechBuffer(std::size_t n) {
  // The test is strict: afterwards, WritePos + n stays below kBufferSize.
  if (gState.WritePos + n < kBufferSize) return;
  FlushSpeechBuffer();
  if (gState.Sink) return;  // nothing is playing
  // In playback mode, no new samples are written until playing stops.
  krwin::WaitWhileSpeaking();
}

// Samples that would not fit even an empty buffer are spoken in buffer-sized pieces.
void AppendSamples(const uint8_t* data, std::size_t n) {
  // The largest piece that fits after the header under ReserveSpeechBuffer's strict test: 44 +
  // 63955 = 63999 < 64000.
  constexpr std::size_t kPiece = kBufferSize - kHeaderSize - 1;
  while (n > 0) {
    std::size_t piece = std::min(n, kPiece);
    ReserveSpeechBuffer(piece);
    std::memcpy(gState.Buffer.data() + gState.WritePos, data, piece);
    gState.WritePos += piece;
    data += piece;
    n -= piece;
  }
}

void AppendSilence(int n) {
  static const std::vector<uint8_t> block(100, kSilence);
  // Only whole blocks of 100 are added: a request of 150 gives 100 samples, and a request below
  // 100 gives none.
  for (int i = 0; i < n / 100; ++i) AppendSamples(block.data(), block.size());
}

void AppendNoise() {
  uint8_t noise[300];
  for (uint8_t& s : noise) {
    // A linear congruential step. The seed carries over between calls, so each burst differs.
    // Samples land in 88..167, around the silence midpoint.
    gState.NoiseSeed = gState.NoiseSeed * 1103515245u + 12345u;
    s = static_cast<uint8_t>(88 + (gState.NoiseSeed >> 16) % 80);
  }
  AppendSamples(noise, sizeof noise);
}

// ---- Units ---------------------------------------------------------------------------------

bool SameId(const std::string& bytes, std::size_t at, const char* id) {
  for (int i = 0; i < 4; ++i)
    if (std::toupper(static_cast<unsigned char>(bytes[at + i])) != id[i]) return false;
  return true;
}

// The data chunk of a RIFF/WAVE file: its offset and length (0 when there is none).
std::pair<std::size_t, std::size_t> FindWaveData(const std::string& file) {
  // Only RIFF at 0 and fmt at 12 are checked, ignoring case; the length of the fmt chunk at 16
  // says where the next chunk starts.
  if (file.size() < 20 || !SameId(file, 0, "RIFF") || !SameId(file, 12, "FMT ")) return {0, 0};
  std::size_t at = 20 + static_cast<std::size_t>(ReadLe(file, 16, 4));
  // Walks the chunks (4-byte id, 4-byte length, body) until data; a data length past the end of
  // the file is cut to what is there.
  while (at + 8 <= file.size()) {
    std::size_t length = ReadLe(file, at + 4, 4);
    if (SameId(file, at, "DATA"))
      return {at + 8, std::min(length, file.size() - (at + 8))};
    at += 8 + length;
  }
  return {0, 0};
}

// Plays LettersFolder + name + .wav. It is false when the file cannot be read or has no data, so
// that SpeakUnit falls back.
bool AppendRecordedSound(std::string name) {
  name.resize(std::min(name.size(), kUnitNameMax));
  auto file = files::ReadFile(LettersFolder + name + ".wav");
  if (!file) return false;
  auto [offset, length] = FindWaveData(*file);
  if (length == 0) return false;
  AppendSamples(reinterpret_cast<const uint8_t*>(file->data()) + offset, length);
  return true;
}

// Names compare as length-prefixed strings: byte by byte, a prefix first.
const IndexEntry* FindDiphone(const std::string& name) {
  // lower_bound needs Index sorted in std::string order; LoadIndex keeps the .IND order, so the
  // file must already be in that order.
  auto it = std::lower_bound(gState.Index.begin(), gState.Index.end(), name,
                             [](const IndexEntry& e, const std::string& n) { return e.name < n; });
  return it != gState.Index.end() && it->name == name ? &*it : nullptr;
}

bool AppendDiphone(const std::string& name, int stress, double factor) {
  const IndexEntry* entry = FindDiphone(UpperAscii(name));
  if (!entry) return false;
  // Unstressed units (stress 0 or 1) longer than two characters lose Trim samples, but not below
  // Floor, or they keep the whole unit if it is shorter than Floor. With count 3000, Trim 400 and
  // factor 0.9, this gives 2600 and then 2340 samples.
  long n = entry->count;
  if (stress < 2 && name.size() > 2) {
    n -= gState.Trim;
    if (n < gState.Floor) n = entry->count < gState.Floor ? entry->count : gState.Floor;
  }
  n = static_cast<long>(n * factor);
  // A unit cut to nothing still counts as found, so SpeakUnit neither splits it nor replaces it.
  if (n <= 0) return true;
  std::vector<uint8_t> samples(static_cast<std::size_t>(n));
  // Clears the eof or fail state left by the previous read, which would otherwise make seekg and
  // read do nothing.
  gState.Data.clear();
  gState.Data.seekg(entry->offset);
  gState.Data.read(reinterpret_cast<char*>(samples.data()), n);
  // gcount: a short read near the end of the .DIF file appends only what was actually read.
  AppendSamples(samples.data(),
                static_cast<std::size_t>(std::max<std::streamsize>(gState.Data.gcount(), 0)));
  return true;
}

void Unheard(const std::string& name, bool noise) {
  if (gState.Unheard) gState.Unheard(name, noise);
}

bool IsVowelChar(char c) { return std::strchr("AEIOUaeiou", c) != nullptr && c != 0; }

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Speaks one unit or, when the base lacks it, a split of it. Split parts before the last are
// spoken at 0.9 of the factor, and the recursion ends because each part is shorter than the name.
void SpeakUnit(std::string name, int stress, double factor) {
  name.resize(std::min(name.size(), kUnitNameMax));
  bool found = name[0] == '_' ? AppendRecordedSound(name) : AppendDiphone(name, stress, factor);
  if (found) return;
  const std::size_t length = name.size();
  // A name of two characters or fewer cannot be split: 300 noise samples stand in for it and the
  // hook is told.
  if (length <= 2) {
    AppendNoise();
    Unheard(name, true);
    return;
  }
  char last = name.back();
  // A missing $ba becomes $b at 0.9 of the factor, then $a.
  if (IsVowelChar(last) || last == 'w' || last == 'y') {
    SpeakUnit(name.substr(0, length - 1), stress, 0.9 * factor);
    SpeakUnit(std::string("$") + last, stress, factor);
  } else if (EndsWith(name, "CIRC") && length > 6) {
    SpeakUnit(name.substr(0, length - 5), stress, 0.9 * factor);
    SpeakUnit("$" + name.substr(length - 5), stress, factor);
  } else if (EndsWith(name, "TIL")) {
    // $aTIL becomes $aCIRC spoken as stressed, then $nn at a fixed factor of 0.9; after i or u,
    // the rest is spoken without CIRC.
    std::string rest = name.substr(0, length - 3);
    if (std::strchr("IUiu", rest.back()) != nullptr) SpeakUnit(rest, stress, 0.9 * factor);
    else SpeakUnit(rest + "CIRC", 2, 0.9 * factor);
    SpeakUnit("$nn", 1, 0.9);
  } else {
    Unheard(name, false);
  }
}

// ---- Groups, words and tokens --------------------------------------------------------------

void SpeakPhoneGroup(std::string group, double factor) {
  // A group longer than 12 characters is cut before anything else.
  group.resize(std::min(group.size(), kGroupMax));
  if (group.empty()) return;
  if (group[0] == '_') {
    // A letter sound is named by the decimal byte value of the character after the underscore: _A
    // plays the recording _65.
    if (group.size() > 1)
      SpeakUnit("_" + std::to_string(static_cast<unsigned char>(group[1])), gState.StressLevel,
                factor);
    return;
  }
  std::string name = "$";
  bool stressed = false;
  for (char c : group) {
    // Uppercase vowels are the ones the translator marked stressed; lowercase vowels go into the
    // name without raising the level.
    if (std::strchr("AEIOU", c) != nullptr && c != 0) {
      gState.StressLevel = 2;
      stressed = true;
      name += c;
    } else if (c == '^' || c == '~') {
      // An accent mark ends the current unit with the CIRC or TIL suffix and starts a new unit.
      SpeakUnit(name + (c == '^' ? "CIRC" : "TIL"), gState.StressLevel, factor);
      name = "$";
    } else {
      name += c;
    }
  }
  if (name != "$") SpeakUnit(name, gState.StressLevel, factor);
  // Units after the stressed group of the word are spoken at post-stress level 0, so they are
  // trimmed as well.
  if (stressed) gState.StressLevel = 0;
}

bool IsWordConsonant(char c) { return c != 0 && std::strchr("bcdfgjklmnpqrstvxz", c) != nullptr; }

// Splits a token into groups from either end and recurses on the rest. The rest is often spoken at
// a fixed shorter factor (0.6 or 0.7) instead of the caller's factor.
void SpeakPhoneticWord(const std::string& w, double factor) {
  const std::size_t length = w.size();
  if (length == 0) return;
  if (length == 1) return SpeakPhoneGroup(w, factor);
  // A leading consonant cluster loses one consonant at a time, each spoken at full length, except
  // the pairs dj, nh, rr, ks and the triple tch.
  if (length >= 3 && IsWordConsonant(w[0]) && IsWordConsonant(w[1])) {
    std::string pair = w.substr(0, 2);
    if (pair != "dj" && pair != "nh" && pair != "rr" && pair != "ks" && w.compare(0, 3, "tch") != 0) {
      SpeakPhoneGroup(w.substr(0, 1), 1.0);
      return SpeakPhoneticWord(w.substr(1), factor);
    }
  }
  if (length >= 3 && EndsWith(w, "rr")) {
    SpeakPhoneticWord(w.substr(0, length - 2), factor);
    return SpeakPhoneGroup("rr", factor);
  }
  if (length >= 3 && IsWordConsonant(w.back())) {
    SpeakPhoneticWord(w.substr(0, length - 1), factor);
    return SpeakPhoneticWord(w.substr(length - 1), factor);
  }
  char last = w.back();
  char before = w[length - 2];
  // A final w or y after a vowel or glide forms a group with that vowel, and the rest is spoken at
  // 0.6.
  if (last == 'w' || last == 'y') {
    if ((IsVowelChar(before) || before == 'w' || before == 'y') && length > 2) {
      SpeakPhoneticWord(w.substr(0, length - 1), 0.6);
      return SpeakPhoneGroup(w.substr(length - 2), factor);
    }
    if ((before == '^' || before == '~') && length >= 3) {
      if (length > 3) {
        if (before == '~') SpeakPhoneticWord(w.substr(0, length - 2) + "^", 0.6);
        else SpeakPhoneticWord(w.substr(0, length - 1), 0.6);
      }
      // Reorders vowel, accent, glide into vowel, glide, accent, so the CIRC or TIL suffix follows
      // the glide: ma~w speaks ma^ at 0.6, then the group aw~.
      return SpeakPhoneGroup(std::string{w[length - 3], last, before}, factor);
    }
  }
  // _s is the spelled letter s and must stay whole; any other final s becomes its own group, after
  // the rest is spoken at 0.7.
  if (w != "_s" && last == 's') {
    SpeakPhoneticWord(w.substr(0, length - 1), 0.7);
    return SpeakPhoneGroup("s", factor);
  }
  SpeakPhoneGroup(w, factor);
}

// Reads one token of the units string and leaves pos after the character that ended it.
std::string NextPhoneticToken(std::string_view units, std::size_t& pos, bool noPauses) {
  // [ opens a word, so stress starts again at pre-stress.
  if (pos < units.size() && units[pos] == '[') {
    gState.StressLevel = 1;
    ++pos;
  }
  std::string token;
  auto add = [&token](char c) {
    if (token.size() < kTokenMax) token += c;
  };
  while (pos < units.size() && units[pos] != ' ' && units[pos] != ']') {
    char c = units[pos];
    if (c == '/') {
      // A token already longer than 8 characters is broken at its next unit boundary; the / is
      // then consumed as the ending character.
      if (token.size() > 8) break;
      ++pos;
    } else if (c == '_') {
      add(c);
      if (pos + 1 < units.size()) add(units[pos + 1]);
      pos += 2;
    } else {
      add(c);
      ++pos;
    }
  }
  if (pos < units.size()) ++pos;  // the character that ended the token
  // A spelled punctuation mark becomes silence and an empty token, which SpeakPhoneticWord
  // ignores.
  if (!noPauses && token.size() == 2 && token[0] == '_') {
    if (auto pause = PunctuationPause(token[1])) {
      AppendSilence(*pause);
      token.clear();
    }
  }
  return token;
}

}  // namespace

// Each folder is read from the settings and checked by making it the current folder, with its
// drive (the first two characters) selected first. The folder in use before is restored whatever
// the outcome.
bool OpenDiphoneBase() {
  const std::string before = files::CurrentFolder();
  auto open = [&]() {
    gState.LettersFolder = ReadVoiceFolder("dirLetras", "c:\\tarquo\\som\\letras");
    files::SetCurrentFolder(LettersFolder.substr(0, 2));
    if (!files::SetCurrentFolder(LettersFolder)) return Missing("the letters folder", "a pasta das letras", LettersFolder);
    AddBackslash(gState.LettersFolder);
    gState.DiphoneFolder = ReadVoiceFolder("DIRDIFONES", "c:\\tarquo\\som\\difones");
    if (!files::SetCurrentFolder(DiphoneFolder)) return Missing("the diphone folder", "a pasta dos difones", DiphoneFolder);
    AddBackslash(gState.DiphoneFolder);
    const std::string base = DiphoneFolder + DiphoneBaseName.substr(0, kBaseNameMax);
    auto index = files::ReadFile(base + ".IND");
    if (!index) return Missing("the diphone index", "o índice dos difones"_w, base + ".IND");
    LoadIndex(*index);
    // Drops the old data file and its error state when the base is opened again.
    gState.Data.close();
    gState.Data.clear();
    gState.Data.open(files::HostPath(base + ".DIF"), std::ios::binary);
    return gState.Data.is_open() || Missing("the diphone samples", "os sons dos difones", base + ".DIF");
  };
  bool ok = open();
  files::SetCurrentFolder(before);
  return ok;
}

// The order matters: OpenDiphoneBase, then the rules (which reset the translator tables), then the
// exceptions. The buffer is allocated last, so after any failure SpeakTranscription stays silent.
int InitDiphoneSpeech() {
  gState.StartFailure.clear();
  gState.StartFailureSaid.clear();
  if (!OpenDiphoneBase()) return 1;
  if (!krinter::LoadTranslatorRules(DiphoneFolder + "regras.rgr")) {
    Missing("the letter-to-sound rules", "as regras de pronúncia"_w, DiphoneFolder + "regras.rgr");
    return 2;
  }
  if (!krinter::LoadTranslatorExceptions(DiphoneFolder + "portug.exc")) {
    Missing("the exceptions", "as exceções de pronúncia"_w, DiphoneFolder + "portug.exc");
    return 2;
  }
  gState.Buffer.assign(kBufferSize, 0);
  gState.WritePos = kHeaderSize;
  return 0;
}

const std::string& StartFailure() { return gState.StartFailure; }
const std::string& StartFailureSaid() { return gState.StartFailureSaid; }

void CloseDiphoneBase() {
  // Emptying the buffer closes the voice for SpeakTranscription; the translator exceptions stay
  // loaded.
  gState.Buffer.clear();
  gState.Buffer.shrink_to_fit();
  krinter::FreeTranslatorRules();
  gState.Data.close();
  gState.Index.clear();
}

// A unit holds at most 65535 samples, so a trim or floor beyond that is the whole unit, and
// a negative one none; a word gap is at most two seconds.
void SetDiphoneParams(int trim, int floor, int gap) {
  gState.Trim = std::clamp(trim, 0, kLongestUnit);
  gState.Floor = std::clamp(floor, 0, kLongestUnit);
  gState.WordGap = std::clamp(gap, 0, kLongestWordGap);
}

void SpeakTranscription(std::string_view units, bool noPunctuationPauses) {
  if (gState.Buffer.empty()) return;  // the voice is not open
  // Samples left unflushed by an earlier call are dropped, and stress starts at pre-stress.
  gState.WritePos = kHeaderSize;
  gState.StressLevel = 1;
  std::size_t pos = 0;
  while (pos < units.size()) {
    std::string token = NextPhoneticToken(units, pos, noPunctuationPauses);
    SpeakPhoneticWord(token, 1.0);
    // The word gap follows a token ended by ] or by a / split, but not one ended by a space, and
    // not the last token.
    if (pos < units.size() && units[pos - 1] != ' ') AppendSilence(gState.WordGap);
  }
  FlushSpeechBuffer();
}

void SetBufferSink(BufferSink sink) { gState.Sink = std::move(sink); }
void SetUnheardUnitHook(UnheardUnitHook hook) { gState.Unheard = std::move(hook); }

void ResetForTests() {
  CloseDiphoneBase();
  // Closes first, so the data file and the translator rules are released before the state, sink
  // and hook return to their defaults.
  gState = TState{};
}

void SetLettersFolderForTests(std::string_view Folder) { gState.LettersFolder = Folder; }

}  // namespace krTradut
