#include "tts/uttsIvora.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/KrCrt.h"
#include "platform/diag.h"
#include "platform/files.h"
#include "platform/text.h"
#include "speech/krwav.h"
#include "tts/mbrola.h"
#include "tts/minireg.h"
#include "tts/uttsInic.h"
#include "tts/uttsPortug.h"
#include "tts/uttsPreproc.h"
#include "tts/uttsProsodia.h"

namespace uttsIvora {

namespace {

constexpr int kReadBytes = kReadSamples * 2;
constexpr std::size_t kErrorTextCapacity = 255;
constexpr std::string_view kDatabasesKey = "SOFTWARE\\TCTS\\Mbrola\\databases\\";
constexpr std::string_view kDefaultDatabasePath = "c:\\tarquo\\ivoratts\\vq3";
// A tone far below the scale would give no pitch at all: it stays at the lowest usable one.
constexpr double kMinPitchFactor = 1.0 / 11;

struct TState {
  std::string outputFileName;
  bool outputToFile = false;
  std::FILE* outputFile = nullptr;
  double durationFactor = 1.0, pitchFactor = 1.0;
  std::string errorText;
  // Fixed buffers, so that speaking allocates nothing per block.
  std::array<int16_t, kReadSamples> readBuffer{};
  std::array<uint8_t, kWaveHeaderSize + kReadBytes> playImage{};
  int heldBytes = 0;  // samples gathered in playImage behind its header
  int playBytes = 0;  // what the next image is gathered to
  bool opening = false;  // the utterance has given only silence so far
};
TState S;

std::string_view OrDefault(std::string_view value, std::string_view fallback) {
  return value.empty() ? fallback : value;
}

void SetErrorText(std::string_view why) {
  S.errorText = std::string(why.substr(0, kErrorTextCapacity));
}

// Start failures of the synthesizer and the output file are said once, for whoever looks.
void ReportFailure(std::string_view why) { diag::Report("built-in voice", why); }
void ReportFileFailure(std::string_view why) {
  diag::Report("built-in voice output " + S.outputFileName, why);
}

// A registered database name gives its path; an unknown one is a path itself.
std::string DatabasePath(std::string_view dbName) {
  std::string path(dbName);
  std::string value;
  if (minireg::RegReadString(minireg::HKEY_LOCAL_MACHINE,
                             std::string(kDatabasesKey) + path + "\\", value))
    path = value.empty() ? std::string(kDefaultDatabasePath) : value;
  return path;
}

// The abbreviations file's name with the extension .gen ("portug.abr" gives "portug.gen").
std::string NounGendersFile(std::string_view abbreviationsFile) {
  std::string name(abbreviationsFile);
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && name.find_first_of("\\/", dot) == std::string::npos)
    name.erase(dot);
  return name + ".gen";
}

void FreeData() {
  uttsInic::FreePhoneticData();
  uttsProsodia::FreeDiphoneList();
}

// A start that fails after the database opened leaves nothing loaded.
bool FailStart(std::string_view errorText) {
  if (!errorText.empty()) SetErrorText(errorText);
  if (S.outputFile) std::fclose(S.outputFile);
  S.outputFile = nullptr;
  FreeData();
  mbrola::close_MBR();
  mbrola::UnloadMbrolaLibrary();
  return false;
}

bool WriteOutput(const void* data, std::size_t size) {
  return std::fwrite(data, 1, size, S.outputFile) == size && std::fflush(S.outputFile) == 0;
}

bool CreateOutputFile() {
  if (S.outputFile) std::fclose(S.outputFile);
  S.outputFile = std::fopen(files::HostPath(S.outputFileName).c_str(), "wb");
  if (!S.outputFile) {
    ReportFileFailure(std::strerror(errno));
    return FailStart({});
  }
  uint8_t header[kWaveHeaderSize];
  FillTtsWavHeader(header, kSampleRate, 16, 1, 0);
  if (!WriteOutput(header, sizeof header)) {
    ReportFileFailure(std::strerror(errno));
    return FailStart("Arquivo de saída não pode ser criado"_w);
  }
  S.outputToFile = true;
  return true;
}

// One read of the synthesizer into the read buffer; its byte count. A read that throws is
// answered like an error line.
int ReadSamples(bool& result) {
  try {
    int samples = mbrola::read_MBR(S.readBuffer.data(), kReadSamples);
    return samples > 0 ? 2 * std::min(samples, kReadSamples) : 0;
  } catch (...) {
    if (mbrola::lastError_MBR() != 0) {
      mbrola::reset_MBR();
      result = false;
    }
    return 0;
  }
}

void PlayHeld() {
  FillTtsWavHeader(S.playImage.data(), kSampleRate, 16, 1, S.heldBytes);
  krwav::PlayWaveImage(std::string_view(reinterpret_cast<const char*>(S.playImage.data()),
                                        std::size_t(kWaveHeaderSize + S.heldBytes)));
  S.heldBytes = 0;
  S.playBytes = std::min(2 * S.playBytes, kPlayBlockBytes);
}

// Samples go into the file at once, or are gathered into images for the player, each given
// before it would reach its size. The silence an utterance opens with is not played: its
// sound starts with its first word.
void Deliver(int bytes, bool& result) {
  if (S.outputToFile) {
    if (!WriteOutput(S.readBuffer.data(), std::size_t(bytes))) result = false;
    return;
  }
  const int16_t* from = S.readBuffer.data();
  if (S.opening) {
    const int16_t* sound =
        std::find_if(from, from + bytes / 2, [](int16_t sample) { return sample != 0; });
    bytes -= int(sound - from) * 2;
    from = sound;
    S.opening = bytes == 0;
  }
  if (S.heldBytes + bytes >= S.playBytes && S.heldBytes > 0) PlayHeld();
  std::memcpy(S.playImage.data() + kWaveHeaderSize + S.heldBytes, from, std::size_t(bytes));
  S.heldBytes += bytes;
  if (S.heldBytes >= S.playBytes) PlayHeld();
}

// Between phrases: what the player stops for (a key, or Ctrl+Break asking the running script
// to stop) leaves the rest of a long text unsynthesised, instead of holding the program while
// it is made for nobody to hear. A text going to a file is made whole.
bool PlayStopped() {
  if (S.outputToFile) return false;
  const bool key = KrCrt::KeyWaiting();  // the messages are looked at too
  if (!(key && krwav::WaveStopOnKey) && !KrCrt::BreakCutsShort()) return false;
  krwav::StopWave();
  S.heldBytes = 0;
  return true;
}

void PlayRest() {
  if (S.outputToFile || S.heldBytes == 0) return;
  if (S.heldBytes < kMinPlayBytes) {
    std::fill(S.playImage.begin() + kWaveHeaderSize + S.heldBytes,
              S.playImage.begin() + kWaveHeaderSize + kMinPlayBytes, 0);
    S.heldBytes = kMinPlayBytes;
  }
  PlayHeld();
}

// The synthesizer's lines of a normalised text, a phrase (or a piece of a long one) at a time,
// so that what is held does not grow with the text's length: the keyed words of this phrase
// and of the next (the first of them counts as a neighbour of this phrase's last), the last
// word and pattern before them.
struct TPhrases {
  std::string_view text;
  uttsProsodia::TPhraseReader reader;
  bool started = false;
  std::vector<std::string> next;  // the keyed words of the phrase after the one in hand
  std::string lastWord, lastPattern;
};

// The lines of the next phrase; false when the text is done. After the last phrase `next`
// is empty.
bool NextLines(TPhrases& p, std::vector<std::string>& lines) {
  bool first = !p.started;
  if (first) {
    p.started = true;
    p.next = {"[--]"};
    for (std::string& word : uttsProsodia::NextKeyedPhrase(p.text, p.reader))
      p.next.push_back(std::move(word));
  }
  if (p.next.empty()) return false;
  std::vector<std::string> words = std::move(p.next);
  p.next = uttsProsodia::NextKeyedPhrase(p.text, p.reader);
  const bool final = p.next.empty();
  std::size_t from = 0;
  if (!first) {
    words.insert(words.begin(), p.lastWord);
    from = 1;
  }
  std::size_t to = words.size();
  const bool cutAtWord = uttsProsodia::EndsAtWord(words);
  if (!final) words.push_back(p.next.front());
  std::vector<std::string> patterned =
      uttsProsodia::AssignPitchPatterns(words, true, from, to, p.lastPattern);
  p.lastWord = words[to - 1];
  p.lastPattern = patterned.back();
  std::vector<std::string> phones = uttsPortug::WordsToPhones(patterned);
  // The text's closing pause only after its last phrase. A phrase (or a piece) ends with a
  // pause of its own, so no filler and no change of a word's last phone reaches across; a
  // piece cut at a word keeps the closing pause as its own, a breath in a long run of words.
  if (!final && !cutAtWord) phones.pop_back();
  lines = uttsProsodia::MakeMbrolaLines(phones, S.durationFactor, S.pitchFactor);
  return true;
}

// The header of a finished file gives the sizes of what it holds.
void CompleteOutputFile() {
  std::fclose(S.outputFile);
  S.outputFile = nullptr;
  std::FILE* f = std::fopen(files::HostPath(S.outputFileName).c_str(), "r+b");
  if (!f) {
    ReportFileFailure(std::strerror(errno));
    return;
  }
  long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
  uint8_t header[kWaveHeaderSize];
  FillTtsWavHeader(header, kSampleRate, 16, 1, int(std::max(size - kWaveHeaderSize, 0L)));
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, f) !=
                                                         sizeof header)
    ReportFileFailure("the header cannot be rewritten");
  if (std::fclose(f) != 0) ReportFileFailure(std::strerror(errno));
}

}  // namespace

void TtsSetOutputFile(std::string_view fileName) { S.outputFileName = std::string(fileName); }

void TtsSetFactors(double durationFactor, double pitchFactor) {
  S.durationFactor = durationFactor;
  S.pitchFactor = std::max(pitchFactor, kMinPitchFactor);
}

bool TtsInit(std::string_view dbName, std::string_view rulesFile, std::string_view exceptionsFile,
             std::string_view abbreviationsFile, std::string_view prosodyFile,
             std::string_view diphoneListFile) {
  if (!mbrola::LoadMbrolaLibrary()) {
    ReportFailure("the synthesizer library cannot be loaded");
    return false;
  }
  std::string database = DatabasePath(OrDefault(dbName, "vq3"));
  if (mbrola::init_MBR(files::HostPath(database).c_str()) < 0) {
    char why[256] = "";
    mbrola::lastErrorStr_MBR(why, sizeof why);
    ReportFailure(why);
    mbrola::UnloadMbrolaLibrary();
    return false;
  }
  mbrola::setNoError_MBR(1);
  FreeData();
  if (!uttsInic::LoadPhoneticData(OrDefault(rulesFile, "portug.nrl"),
                                  OrDefault(exceptionsFile, "portug.exc")))
    return FailStart("Erro na base de dados de português"_w);
  const std::string_view abbreviations = OrDefault(abbreviationsFile, "portug.abr");
  if (!uttsPreproc::LoadAbbreviations(abbreviations))
    return FailStart("Erro no arquivo de abreviaturas");
  // The nouns' genders lie beside the abbreviations; without them (said, as every data file's
  // fault is) each number is read in the masculine.
  uttsPreproc::LoadNounGenders(NounGendersFile(abbreviations));
  if (!uttsProsodia::LoadProsody(OrDefault(prosodyFile, "portug.pro")))
    return FailStart("Erro no arquivo de prosódia"_w);
  if (!uttsProsodia::LoadDiphoneList(OrDefault(diphoneListFile, "portug.dfn")))
    return FailStart("Erro no arquivo de prosódia"_w);
  S.outputToFile = false;
  if (S.outputFileName.empty()) return true;
  return CreateOutputFile();
}

bool TtsSpeak(std::string_view text) {
  bool result = true;
  if (text::Trim(text).empty()) return result;
  std::string normalised = uttsPreproc::PreprocessText(text);
  bool fast = krwav::WaveFastPlayback, cut = krwav::WaveCutSpeech;
  krwav::WaveFastPlayback = krwav::WaveCutSpeech = false;
  mbrola::reset_MBR();
  S.heldBytes = 0;
  S.playBytes = kFirstPlayBytes;
  S.opening = true;
  TPhrases phrases;
  phrases.text = normalised;
  std::vector<std::string> lines;
  while (NextLines(phrases, lines)) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      bool last = phrases.next.empty() && i + 1 == lines.size();
      if (lines[i].empty() && !last) continue;
      mbrola::write_MBR((lines[i] + "\r\n").c_str());
      if (mbrola::lastError_MBR() != 0) {
        mbrola::reset_MBR();
        result = false;
      }
      if (last) mbrola::flush_MBR();
      for (int bytes = ReadSamples(result); bytes > 0; bytes = ReadSamples(result))
        Deliver(bytes, result);
    }
    if (PlayStopped()) break;
  }
  PlayRest();
  krwav::WaveFastPlayback = fast;
  krwav::WaveCutSpeech = cut;
  return result;
}

void TtsStop() {
  if (!S.outputToFile) krwav::StopWave();
}

bool TtsIsSpeaking() { return !S.outputToFile && krwav::WaveIsPlaying(); }

void TtsClose() {
  if (S.outputToFile && S.outputFile) CompleteOutputFile();
  FreeData();
  if (mbrola::MbrolaLibrary) mbrola::close_MBR();
  mbrola::UnloadMbrolaLibrary();
}

std::string TtsErrorText() { return S.errorText; }
bool TtsOutputToFile() { return S.outputToFile; }

void FillTtsWavHeader(uint8_t* header, int sampleRate, uint16_t bitsPerSample, uint16_t channels,
                      int dataSize) {
  auto put = [&](int at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) header[at + i] = uint8_t(value >> (8 * i));
  };
  auto tag = [&](int at, const char* name) { std::memcpy(header + at, name, 4); };
  uint32_t blockAlign = uint32_t(bitsPerSample / 8) * channels;
  tag(0, "RIFF");
  put(4, uint32_t(dataSize + 36), 4);
  tag(8, "WAVE");
  tag(12, "fmt ");
  put(16, 16, 4);
  put(20, 1, 2);
  put(22, channels, 2);
  put(24, uint32_t(sampleRate), 4);
  put(28, blockAlign * uint32_t(sampleRate), 4);
  put(32, blockAlign, 2);
  put(34, bitsPerSample, 2);
  tag(36, "data");
  put(40, uint32_t(dataSize), 4);
}

void ResetForTests() {
  if (S.outputFile) std::fclose(S.outputFile);
  S.outputFile = nullptr;
  if (mbrola::MbrolaLibrary) TtsClose();
  S = TState{};
}

}  // namespace uttsIvora
