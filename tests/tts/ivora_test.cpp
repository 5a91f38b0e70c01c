/*
 * Tests of the built-in voice's adapter to the synthesizer library, mostly run against a fake
 * library whose record logs each call and hands out counting samples. The Ivora fixture makes a
 * fresh drive tree and a trace file, resets the voice's modules, opens the fake itself to reach
 * its record, and points the engine's loader at that same file, so every call the engine makes
 * lands in the record the test reads. The tests cover the order of lines, recovery after errors,
 * the sizes of the images played, wave files, failed starts, where settings and databases come
 * from, and stopping. IvoraReal and IvoraPhrases run the real synthesizer and compare its output
 * with lines made directly from the same chain of steps.
 */
#include "tts/uttsIvora.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "console/KrCrt.h"
#include "fake/fake_mbrola.h"
#include "platform/backends.h"
#include "platform/audio.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "speech/krsapi.h"
#include "speech/krwav.h"
#include "speech/krwin.h"
#include "support/reset_tts.h"
#include "support/temp_root.h"
#include "synth_support.h"
#include "tts/krvendil.h"
#include "tts/mbrola.h"
#include "tts/uttsPortug.h"
#include "tts/uttsPreproc.h"
#include "tts/uttsProsodia.h"
#include "voice_data.h"

namespace {

// The fake library is built into the build folder, so its path is fixed when the test is compiled.
const std::string kFakeLibrary = BRELVIN_BINARY_DIR "/testlibs/fake/libmbrola.so";

// The lines the real data give "Sol." with both factors 1.
const std::vector<std::string> kSolLines = {
    ";", "_ 120 50 120", ";Sol", "s 90 50 120", "oh 137 80 112", "w 79 50 91", ";.",
    "_ 420 50 91", ";", "_ 120 50 120", "_ 120"};

// Four bytes, lowest first. The last byte is widened to uint32_t before its shift by 24, so a byte
// above 0x7F does not land in the sign bit of int. For example, bytes 10 00 00 00 give 16.
uint32_t Le32(const std::string& s, std::size_t at) {
  return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8 | uint8_t(s[at + 2]) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t Le16(const std::string& s, std::size_t at) {
  return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}
// The index counts 16-bit samples, so sample 3 starts at byte 6, and the two bytes are read as a
// signed value.
int16_t Sample(const std::string& bytes, std::size_t index) {
  return int16_t(Le16(bytes, 2 * index));
}

class Ivora : public ::testing::Test {
 protected:
  // root_ is a member, so it already exists here. That lets the trace path lie inside the
  // temporary tree, and the tree is removed after TearDown.
  void SetUp() override {
    // Test mode: message boxes and failures go to the trace.
    setenv("BRELVIN_TEST_TRACE", (root_.path() + "/trace.txt").c_str(), 1);
    backends::Choose();
    testsupport::ResetTts();
    audio::SetImmediateForTests(true);
    library_ = dynlib::Open(kFakeLibrary);
    ASSERT_NE(library_, nullptr) << kFakeLibrary;
    auto record = reinterpret_cast<fakembrola::TRecordFunction>(
        dynlib::Symbol(library_, fakembrola::kRecordSymbol));
    // The record comes from the test's own handle to the library, so it stays valid across the
    // engine's loads and unloads. Assigning a default record starts each test from zero counts and
    // an empty log.
    fake_ = record();
    *fake_ = fakembrola::TRecord{};
    // From here on, the engine loads the same fake file, so its calls go to the record the test
    // holds.
    mbrola::SetLibraryPathForTests(kFakeLibrary);
  }
  void TearDown() override {
    // The engine's modules are reset before the test's own handle is closed. The loader's path is
    // cleared so later tests get the default library.
    testsupport::ResetTts();
    unsetenv("BRELVIN_TEST_TRACE");
    backends::Choose();
    mbrola::SetLibraryPathForTests("");
    dynlib::Close(library_);
  }
  bool Traced(const std::string& line) const {
    // The trace is converted to CP1252 before the comparison. A match needs a whole line equal to
    // the argument, not a part of one.
    std::istringstream in(text::Utf8ToCp1252(root_.Read("trace.txt")));
    for (std::string l; std::getline(in, l);)
      if (l == line) return true;
    return false;
  }

  // The database is "vq3" unless a case passes another. The five data files come from the
  // project's voice data.
  static bool Init(const std::string& db = "vq3") {
    return uttsIvora::TtsInit(db, voicedata::File("portug.nrl"), voicedata::File("portug.exc"),
                              voicedata::File("portug.abr"), voicedata::File("portug.pro"),
                              voicedata::File("portug.dfn"));
  }
  std::vector<std::string> Writes() const {
    std::vector<std::string> out;
    for (const auto& c : fake_->calls)
      if (c.starts_with("write ")) out.push_back(c.substr(6));
    return out;
  }
  static std::vector<std::string> WithCrLf(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l + "\r\n");
    return out;
  }

  testsupport::TempRoot root_;
  void* library_ = nullptr;
  fakembrola::TRecord* fake_ = nullptr;
};

TEST_F(Ivora, LinesGoOutOneByOneEachFollowedByItsReadsAndTheLastFlushes) {
  ASSERT_TRUE(Init());
  // Init makes exactly two calls: the database path below c/, then noerror 1.
  EXPECT_EQ(fake_->calls, (std::vector<std::string>{"init " + root_.path() + "/c/vq3", "noerror 1"}));
  fake_->calls.clear();
  EXPECT_TRUE(uttsIvora::TtsSpeak("Sol."));
  std::vector<std::string> expected = {"reset"};
  for (const auto& line : kSolLines) {
    expected.push_back("write " + line + "\r\n");
    // The last line is found by comparing addresses, because lines can repeat. Only the last line
    // is followed by a flush, placed before its read. Each read gives 0 because samplesPerLine is
    // 0.
    if (&line == &kSolLines.back()) expected.push_back("flush");
    expected.push_back("read 0");
  }
  EXPECT_EQ(fake_->calls, expected);
}

TEST_F(Ivora, ABlankTextLeavesTheSynthesizerAlone) {
  ASSERT_TRUE(Init());
  fake_->calls.clear();
  audio::RecordWritesForTests(true);
  EXPECT_TRUE(uttsIvora::TtsSpeak(" \t\r\n "));
  EXPECT_TRUE(fake_->calls.empty());
  EXPECT_TRUE(audio::RecordedWritesForTests().empty());
}

TEST_F(Ivora, AnErrorResetsTheSynthesizerAndTheOtherLinesAreStillSent) {
  // In the marker case, "error -3" appears before the reset and is followed by one read. In the
  // throw case, the read after "oh" throws, the error -2 is reported, and after the reset the next
  // line is written without a further read.
  struct Case {
    std::string errorMarker, throwMarker;
    std::vector<std::string> after;  // the calls after the line "oh ..."
  } cases[] = {
      {"oh 137", "", {"error -3", "reset", "read 0", "write w 79 50 91\r\n"}},
      {"", "oh 137", {"read throws", "error -2", "reset", "write w 79 50 91\r\n"}},
  };
  for (const auto& c : cases) {
    // Both the modules and the record are reset for each case, so no error, marker or log is
    // carried over from the case before.
    testsupport::ResetTts();
    *fake_ = fakembrola::TRecord{};
    fake_->errorMarker = c.errorMarker;
    fake_->throwMarker = c.throwMarker;
    ASSERT_TRUE(Init());
    fake_->calls.clear();
    // The utterance reports failure, yet every line is still written.
    EXPECT_FALSE(uttsIvora::TtsSpeak("Sol.")) << c.errorMarker << c.throwMarker;
    EXPECT_EQ(Writes(), WithCrLf(kSolLines));
    auto at = std::find(fake_->calls.begin(), fake_->calls.end(), "write oh 137 80 112\r\n");
    ASSERT_NE(at, fake_->calls.end());
    // This compares the calls right after the write of the "oh" line, as many as the case expects.
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 1 + long(c.after.size())), c.after);
    // The next utterance starts clean.
    fake_->errorMarker = fake_->throwMarker = "";
    // Both markers are cleared first, so a true result shows that the reset after the error left
    // the synthesizer usable.
    EXPECT_TRUE(uttsIvora::TtsSpeak("Sol."));
  }
}

// The first image goes out as soon as it holds a twentieth of a second, each next one may be
// twice as long, up to half a second.
TEST_F(Ivora, SamplesReachThePlayerInImagesGrowingToHalfASecond) {
  struct Case {
    int samplesPerLine, maxRead;
    std::vector<std::size_t> blocks;  // bytes of each image handed on
  } cases[] = {
      // 110 bytes in all: one image of 256, the rest silence.
      {5, 1 << 30, {256}},
      // 6000 bytes a line: what is held goes out before it would reach 3200, 6400, 12800 and
      // then 16000 bytes.
      {3000, 1 << 30, {6000, 6000, 6000, 12000, 12000, 12000, 12000}},
      // Reads of 2000 bytes gather to 14000.
      {3000, 1000, {2000, 2000, 6000, 12000, 14000, 14000, 14000, 2000}},
      // A single read of 32000 bytes travels whole.
      {16000, 1 << 30, std::vector<std::size_t>(11, 32000)},
  };
  for (const auto& c : cases) {
    testsupport::ResetTts();
    // The reset clears the immediate mode, so it is set again for each case.
    audio::SetImmediateForTests(true);
    *fake_ = fakembrola::TRecord{};
    fake_->samplesPerLine = c.samplesPerLine;
    fake_->maxRead = c.maxRead;
    ASSERT_TRUE(Init());
    audio::RecordWritesForTests(true);
    // Both playback flags are turned on and must survive the utterance. They are cleared
    // afterwards so they do not reach the next case or test.
    krwav::WaveFastPlayback = krwav::WaveCutSpeech = true;
    EXPECT_TRUE(uttsIvora::TtsSpeak("Sol."));
    EXPECT_TRUE(krwav::WaveFastPlayback && krwav::WaveCutSpeech);
    krwav::WaveFastPlayback = krwav::WaveCutSpeech = false;

    const auto& written = audio::RecordedWritesForTests();
    std::vector<std::size_t> sizes;
    std::string all;
    for (const auto& block : written) {
      EXPECT_EQ(block.format.samplesPerSec, 16000u);
      EXPECT_EQ(block.format.bitsPerSample, 16);
      EXPECT_EQ(block.format.channels, 1);
      sizes.push_back(block.bytes.size());
      all += block.bytes;
    }
    EXPECT_EQ(sizes, c.blocks) << c.samplesPerLine << "/" << c.maxRead;
    // Every sample in the order it was read; silence after the last.
    std::size_t total = std::size_t(c.samplesPerLine) * kSolLines.size();
    // Samples must count up from 1 in the order they were read. Anything after them, the padding
    // of the last image, must be zero.
    ASSERT_GE(all.size(), 2 * total);
    for (std::size_t i = 0; i < all.size() / 2; ++i)
      if (Sample(all, i) != (i < total ? int16_t(i + 1) : 0)) {
        ADD_FAILURE() << "sample " << i << " is " << Sample(all, i);
        break;
      }
  }
}

// The first sound of a phrase reaches the player while the rest of the phrase is still being
// made, however short it is; the silence the utterance opens with is not played, but a file
// keeps it.
TEST_F(Ivora, TheFirstSoundIsPlayedWhileItsPhraseIsMadeAndItsOpeningSilenceIsNot) {
  const std::string phrase("Sol e mar e rio e lua e céu e flor."_w);
  // The phrase has many short words, so it makes many lines. With 100 samples a line and 150
  // silent samples after the reset, the opening silence is one and a half lines.
  fake_->samplesPerLine = 100;  // 200 bytes a line: the whole phrase less than half a second
  fake_->silentSamples = 150;
  ASSERT_TRUE(Init());
  audio::RecordWritesForTests(true);
  std::size_t linesWhenPlayed = 0;  // lines written when the first image had been played
  KrCrt::KeyWaiting();  // the console's window, before its procedure is watched
  messages::PumpAll();
  // Only MM_WOM_DONE is handled. It is passed to the wave handler, and the number of lines written
  // so far is noted when the first image has finished playing.
  messages::SetHandler([&](const messages::Message& m) {
    if (m.msg != messages::MM_WOM_DONE) return;
    krwav::WaveOutDoneHandler(0, m.wParam, m.lParam);
    if (linesWhenPlayed == 0) linesWhenPlayed = Writes().size();
  });
  EXPECT_TRUE(uttsIvora::TtsSpeak(phrase));
  messages::PumpAll();
  messages::SetHandler(nullptr);
  const std::size_t lines = Writes().size();
  EXPECT_GT(linesWhenPlayed, 0u);
  // If the first image finished after some lines and before the last one, it played while the
  // phrase was still being made.
  EXPECT_LT(linesWhenPlayed, lines);
  const auto& written = audio::RecordedWritesForTests();
  ASSERT_FALSE(written.empty());
  // The first sample played is 1, not 0, and the total is short by exactly the 150 silent samples.
  // Both show the opening silence was dropped.
  EXPECT_EQ(Sample(written.front().bytes, 0), 1);
  std::size_t played = 0;
  for (const auto& block : written) played += block.bytes.size();
  EXPECT_EQ(played, 2 * (100 * lines - 150));

  testsupport::ResetTts();
  *fake_ = fakembrola::TRecord{};
  fake_->samplesPerLine = 100;
  fake_->silentSamples = 150;
  // Second half: the same phrase is written to a file. The line count from the first half is
  // reused, since the same text gives the same lines.
  uttsIvora::TtsSetOutputFile("c:\\fala.wav");
  ASSERT_TRUE(Init());
  EXPECT_TRUE(uttsIvora::TtsSpeak(phrase));
  uttsIvora::TtsClose();
  const std::string file = root_.Read("c/fala.wav");
  ASSERT_EQ(file.size(), 44 + 2 * 100 * lines);
  // In the file, samples 0 to 149 are the kept silence and sample 150 is the first counted one.
  EXPECT_EQ(Sample(file.substr(44), 149), 0);
  EXPECT_EQ(Sample(file.substr(44), 150), 1);
}

TEST_F(Ivora, AWaveFileHoldsEveryUtteranceAndItsHeaderIsRightAfterClose) {
  fake_->samplesPerLine = 100;
  uttsIvora::TtsSetOutputFile("c:\\fala.wav");
  ASSERT_TRUE(Init());
  // The output file is set before Init, and Init opens it.
  EXPECT_TRUE(uttsIvora::TtsOutputToFile());
  audio::RecordWritesForTests(true);
  EXPECT_TRUE(uttsIvora::TtsSpeak("Sol."));
  EXPECT_FALSE(uttsIvora::TtsIsSpeaking());
  uttsIvora::TtsStop();
  EXPECT_TRUE(uttsIvora::TtsSpeak("Sol."));
  // With a file as the output, nothing reaches the player, even after TtsStop and a second
  // utterance.
  EXPECT_TRUE(audio::RecordedWritesForTests().empty());
  uttsIvora::TtsClose();
  EXPECT_EQ(mbrola::MbrolaLibrary, nullptr);

  std::string file = root_.Read("c/fala.wav");
  // Two utterances of 11 lines at 100 samples each: 2200 samples, so the file must be 44 + 4400
  // bytes.
  const std::size_t samples = 2 * 100 * kSolLines.size();
  ASSERT_EQ(file.size(), 44 + 2 * samples);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  // The RIFF size leaves out its first 8 bytes. The data size leaves out the 44-byte header. Both
  // are right only if TtsClose rewrote them after the last write.
  EXPECT_EQ(Le32(file, 4), file.size() - 8);
  EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32(file, 16), 16u);
  EXPECT_EQ(Le16(file, 20), 1);      // PCM
  EXPECT_EQ(Le16(file, 22), 1);      // mono
  EXPECT_EQ(Le32(file, 24), 16000u);
  // The byte rate is 16000 samples a second times 2 bytes, which is 32000.
  EXPECT_EQ(Le32(file, 28), 32000u);
  EXPECT_EQ(Le16(file, 32), 2);      // block align
  EXPECT_EQ(Le16(file, 34), 16);
  EXPECT_EQ(file.substr(36, 4), "data");
  EXPECT_EQ(Le32(file, 40), file.size() - 44);
  std::string data = file.substr(44);
  // The samples count up from 1 through both utterances. reset_MBR does not reset nextValue, so
  // the second utterance continues the count.
  for (std::size_t i = 0; i < samples; ++i)
    if (Sample(data, i) != int16_t(i + 1)) {
      ADD_FAILURE() << "sample " << i << " is " << Sample(data, i);
      break;
    }
}

TEST_F(Ivora, AFailedStartLeavesNothingLoaded) {
  std::string other = root_.path() + "/other";
  // The named file is skipped when copying, and a copy left from an earlier case is removed. An
  // empty name copies all five files.
  auto copyWithout = [&](const std::string& name) {
    std::filesystem::create_directories(other);
    for (const char* n : {"portug.nrl", "portug.exc", "portug.abr", "portug.pro", "portug.dfn"})
      if (name != n)
        std::filesystem::copy_file(files::HostPath(voicedata::File(n)), other + "/" + n,
                                   std::filesystem::copy_options::overwrite_existing);
    if (!name.empty()) std::filesystem::remove(other + "/" + name);
  };
  struct Case {
    std::string what;
    std::string missing;  // a data file left out
    int initResult;
    std::string output;   // the output file
    std::string errorText;
    std::string lastCall;
  } cases[] = {
      {"no database", "", -1, "", "", "init " + root_.path() + "/c/vq3"},
      {"rules", "portug.nrl", 0, "", std::string("Erro na base de dados de português"_w), "close"},
      {"exceptions", "portug.exc", 0, "", std::string("Erro na base de dados de português"_w), "close"},
      {"abbreviations", "portug.abr", 0, "", "Erro no arquivo de abreviaturas", "close"},
      {"prosody", "portug.pro", 0, "", std::string("Erro no arquivo de prosódia"_w), "close"},
      {"diphone list", "portug.dfn", 0, "", std::string("Erro no arquivo de prosódia"_w), "close"},
      {"header not written", "", 0, "Z:/dev/full", std::string("Arquivo de saída não pode ser criado"_w),
       "close"},
      // No text of its own: the last one stays.
      {"file not created", "", 0, "c:\\sem\\pasta.wav", std::string("Arquivo de saída não pode ser criado"_w),
       "close"},
  };
  for (const auto& c : cases) {
    *fake_ = fakembrola::TRecord{};
    fake_->initResult = c.initResult;
    copyWithout(c.missing);
    uttsIvora::TtsSetOutputFile(c.output);
    // The "Z:" prefix makes a host path into a drive path the engine accepts.
    auto file = [&](const char* n) { return "Z:" + other + "/" + n; };
    EXPECT_FALSE(uttsIvora::TtsInit("vq3", file("portug.nrl"), file("portug.exc"),
                                    file("portug.abr"), file("portug.pro"), file("portug.dfn")))
        << c.what;
    // Each failed start leaves no library loaded and its error text in place.
    EXPECT_EQ(mbrola::MbrolaLibrary, nullptr) << c.what;
    EXPECT_EQ(uttsIvora::TtsErrorText(), c.errorText) << c.what;
    ASSERT_FALSE(fake_->calls.empty()) << c.what;
    EXPECT_EQ(fake_->calls.back(), c.lastCall) << c.what;
  }
  // A library that cannot be loaded is not called at all.
  *fake_ = fakembrola::TRecord{};
  mbrola::SetLibraryPathForTests(root_.path() + "/no/libmbrola.so");
  EXPECT_FALSE(Init());
  // The loader's path points at a missing file, so the fake records nothing.
  EXPECT_TRUE(fake_->calls.empty());
  EXPECT_TRUE(Traced("diag built-in voice: the synthesizer library cannot be loaded"));
  // The trace builds up over the test, so the /dev/full failure from the loop is still in it here.
  EXPECT_TRUE(Traced("diag built-in voice output Z:/dev/full: No space left on device"));
  // Then a good start works again.
  mbrola::SetLibraryPathForTests(kFakeLibrary);
  // The output file is cleared too, or the last case's unreachable folder would fail this start.
  uttsIvora::TtsSetOutputFile("");
  ASSERT_TRUE(Init());
  EXPECT_TRUE(uttsIvora::TtsSpeak("Sol."));
  EXPECT_EQ(Writes(), WithCrLf(kSolLines));
}

// The nouns' genders lie beside the abbreviations under their name; without them the voice
// starts all the same, reads every number in the masculine and says why.
TEST_F(Ivora, TheNounGendersComeFromBesideTheAbbreviationsAndTheirLackIsSaid) {
  const std::string other = root_.path() + "/other";
  std::filesystem::create_directories(other);
  // The abbreviations are copied under another name. The genders are then looked for as voz.gen
  // beside them, not as portug.gen.
  std::filesystem::copy_file(files::HostPath(voicedata::File("portug.abr")), other + "/voz.abr");
  auto start = [&] {
    return uttsIvora::TtsInit("vq3", voicedata::File("portug.nrl"), voicedata::File("portug.exc"),
                              "Z:" + other + "/voz.abr", voicedata::File("portug.pro"),
                              voicedata::File("portug.dfn"));
  };
  ASSERT_TRUE(start());
  EXPECT_EQ(uttsPreproc::NounGenderCount(), 0);
  // The missing gender file does not stop the start. It leaves zero genders and a diagnostic line
  // in the trace.
  EXPECT_TRUE(Traced("diag built-in voice data Z:" + other + "/voz.gen: cannot be read"));
  uttsIvora::TtsClose();
  std::filesystem::copy_file(files::HostPath(voicedata::File("portug.gen")), other + "/voz.gen");
  ASSERT_TRUE(start());
  EXPECT_GT(uttsPreproc::NounGenderCount(), 100);
}

TEST_F(Ivora, TheDatabaseIsARegisteredNameOrAPath) {
  struct Case {
    std::string registry, db, path;
  } cases[] = {
      {"@=\"c:\\\\voz\\\\vq3\"", "vq3", root_.path() + "/c/voz/vq3"},
      {"@=\"\"", "vq3", root_.path() + "/c/tarquo/ivoratts/vq3"},
      {"", "Z:/opt/banco", "/opt/banco"},
      {"", "", root_.path() + "/c/vq3"},
  };
  for (const auto& c : cases) {
    // The registry's default value for the VQ3 database is written in REGEDIT4 form, with doubled
    // backslashes. A registered drive path is mapped into the tree. An empty value falls back to
    // c:\tarquo\ivoratts. A "Z:" name is a host path used as it is. With no value, the plain name
    // lies below c/.
    root_.Write("c/windows/REGISTRY.REG",
                "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\VQ3]\r\n" +
                    c.registry + "\r\n");
    *fake_ = fakembrola::TRecord{};
    ASSERT_TRUE(Init(c.db)) << c.db;
    EXPECT_EQ(fake_->calls.front(), "init " + c.path) << c.registry;
    // TtsClose after each case makes the next Init start fresh, so its first call is init again.
    uttsIvora::TtsClose();
  }
}

// The durations and pitch targets of each line of "Sol.", spoken by the adapter.
std::vector<std::vector<double>> Numbers(const std::vector<std::string>& lines) {
  std::vector<std::vector<double>> out;
  for (const auto& line : lines) {
    // Lines starting with ";" carry no numbers. For "oh 137 80 112", the name is dropped and {137,
    // 80, 112} is kept: the duration first, then pairs of a percentage and a pitch.
    if (line.starts_with(";")) continue;
    std::istringstream in(line);
    std::string name;
    in >> name;
    std::vector<double> numbers;
    for (double n; in >> n;) numbers.push_back(n);
    out.push_back(numbers);
  }
  return out;
}

TEST_F(Ivora, SpeedAndToneBecomeTheDurationAndPitchFactors) {
  auto base = Numbers(kSolLines);
  struct Case {
    int speed, tone;
    double duration, pitch;
  } cases[] = {{0, 0, 0.8, 1.0}, {3, 11, 0.6, 2.0}, {10, -5, 0.8 - 10 / 15.0, 6 / 11.0}};
  for (const auto& c : cases) {
    testsupport::ResetTts();
    *fake_ = fakembrola::TRecord{};
    root_.Write("c/windows/HALVUM.INI",
                "[IVORATTS]\r\nDIR=Z:" BRELVIN_BINARY_DIR "/data/ivoratts\r\n");
    krvendil::LoadBuiltinVoiceSettings();
    ASSERT_TRUE(krvendil::BuiltinVoiceInit(7, c.speed, c.tone, ""));
    krvendil::BuiltinVoiceSpeak("Sol.");
    auto got = Numbers(Writes());
    ASSERT_EQ(got.size(), base.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].size(), base[i].size()) << i;
      // Index 0 is the duration. The pitches are at even indices from 2, and the percentages at
      // odd indices are skipped. The tolerance of 1 allows for rounding to whole numbers.
      EXPECT_NEAR(got[i][0], base[i][0] * c.duration, 1.0) << c.speed << " line " << i;
      for (std::size_t k = 2; k < got[i].size(); k += 2)
        EXPECT_NEAR(got[i][k], base[i][k] * c.pitch, 1.0) << c.tone << " line " << i;
    }
    krvendil::BuiltinVoiceClose();
  }
}

TEST_F(Ivora, TheAdapterFindsItsFilesFromTheSettings) {
  struct Case {
    std::string ini, registry;
    std::string database, folder, base;
  } cases[] = {
      {"MBROLA_DB=banco\r\nDIR=d:\\voz\r\nBASE=pt\r\n", "", "banco", "d:\\voz\\", "pt"},
      {"", "@=\"c:\\\\tarquo\\\\ivoratts\\\\vq3\"", "vq3", "c:\\tarquo\\ivoratts\\", "portug"},
      {"", "", "vq3", "\\tarquo\\ivoratts\\", "portug"},
  };
  for (const auto& c : cases) {
    // The speech front end is started again for each case, before the settings files are written
    // and loaded.
    krwin::InitSpeechFrontEnd();
    root_.Write("c/windows/HALVUM.INI", "[IVORATTS]\r\n" + c.ini);
    root_.Write("c/windows/REGISTRY.REG",
                "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\VQ3]\r\n" +
                    c.registry + "\r\n");
    krvendil::LoadBuiltinVoiceSettings();
    const auto& s = krvendil::BuiltinVoiceSettings();
    std::string stem = c.folder + c.base;
    EXPECT_EQ(s.Database, c.database);
    EXPECT_EQ(s.Folder, c.folder);
    EXPECT_EQ(std::vector<std::string>({s.RulesFile, s.ExceptionsFile, s.AbbreviationsFile,
                                        s.ProsodyFile, s.DiphoneListFile}),
              std::vector<std::string>({stem + ".nrl", stem + ".exc", stem + ".abr",
                                        stem + ".pro", stem + ".dfn"}));
  }
}

// What stops the player between phrases (a key, or Ctrl+Break asking the running script to
// stop) leaves the rest of the text unmade; the key stays for its reader. A phrase with no
// mark at all is made in pieces, and stops as soon.
TEST_F(Ivora, AStoppedTextIsNotMadeOnPastItsPhrase) {
  ASSERT_TRUE(Init());
  enum class Stop { None, Key, Break };
  // With BreakEnabled false, Ctrl+Break only asks the script to stop.
  KrCrt::BreakEnabled = false;  // as while a game is edited: the break asks the script to stop
  std::string run = "Sol";
  // Two hundred repeats with no mark make one phrase far too long for a single piece.
  for (int i = 0; i < 200; ++i) run += " e sol";
  for (const std::string& text : {std::string("Sol. Lua. Mar."), run + " e Lua e Mar"}) {
    for (const Stop stop : {Stop::None, Stop::Key, Stop::Break}) {
      fake_->calls.clear();
      if (stop == Stop::Key) KrCrt::PushKey('q');
      // The previous state is kept and restored after the utterance. ClearBreakRequest then
      // removes the request so the next case starts clean.
      const bool cutsShort = KrCrt::SetBreakCutsShort(true);
      if (stop == Stop::Break) KrCrt::OnConsoleKeyDown(keys::VK_CANCEL, messages::ModCtrl, 0);
      uttsIvora::TtsSpeak(text);
      KrCrt::SetBreakCutsShort(cutsShort);
      KrCrt::ClearBreakRequest();
      const std::vector<std::string> writes = Writes();
      auto made = [&](const char* word) {
        // Each word's lines are preceded by a comment line ";Word", so finding it shows the word
        // was made.
        return std::find(writes.begin(), writes.end(), std::string(";") + word + "\r\n") !=
               writes.end();
      };
      const std::string row = text.substr(0, 14) + " / stop " + std::to_string(int(stop));
      EXPECT_TRUE(made("Sol")) << row;
      EXPECT_EQ(made("Lua"), stop == Stop::None) << row;
      EXPECT_EQ(made("Mar"), stop == Stop::None) << row;
      if (stop == Stop::Key) {
        // The key that stopped the speech is not used up, and its reader still gets it.
        EXPECT_EQ(KrCrt::ReadKeyChar(), 'q');
      }
    }
  }
}

TEST_F(Ivora, TheAdapterWakesWaitersAndAKeyStopsItsSpeech) {
  root_.Write("c/windows/HALVUM.INI",
              "[IVORATTS]\r\nDIR=Z:" BRELVIN_BINARY_DIR "/data/ivoratts\r\n");
  krvendil::LoadBuiltinVoiceSettings();
  krvendil::RegisterEngine();
  // Immediate mode is off, so playback proceeds through posted messages that PumpAll delivers.
  audio::SetImmediateForTests(false);
  // 2000 samples a line over 11 lines is 22000 samples, which is 44000 bytes.
  fake_->samplesPerLine = 2000;  // 44000 bytes: almost a second and a half of sound
  ASSERT_TRUE(krsapi::SpeechEngineInit(1, 0, 0, krsapi::EngineBuiltin, ""));
  KrCrt::KeyWaiting();  // the console's window, before its procedure is watched
  messages::PumpAll();
  std::vector<uint32_t> posted;
  auto busyPosts = [&] {
    return std::count(posted.begin(), posted.end(), uint32_t(messages::SpeechBusyMessage));
  };
  // Every posted message is logged. Only MM_WOM_DONE is passed on to the wave handler.
  messages::SetHandler([&](const messages::Message& m) {
    posted.push_back(m.msg);
    if (m.msg == messages::MM_WOM_DONE) krwav::WaveOutDoneHandler(0, m.wParam, m.lParam);
  });
  krsapi::SpeechEngineSpeak("Sol.");
  messages::PumpAll();
  EXPECT_EQ(busyPosts(), 1);
  // One busy post after the utterance starts. The check itself then adds a second one on the next
  // pump.
  EXPECT_TRUE(krsapi::SpeechEngineIsSpeaking(false));
  messages::PumpAll();
  EXPECT_EQ(busyPosts(), 2);
  KrCrt::PushKey('q');
  // The pushed key makes the speaking check stop the speech and report false.
  EXPECT_FALSE(krsapi::SpeechEngineIsSpeaking(false));
  messages::PumpAll();
  EXPECT_GE(busyPosts(), 4);  // the stop and the poll
  EXPECT_FALSE(audio::WaveOutIsOpen());
  EXPECT_EQ(KrCrt::ReadKeyChar(), 'q');
  krsapi::SpeechEngineClose();
  // Closing the engine unloads the synthesizer library.
  EXPECT_EQ(mbrola::MbrolaLibrary, nullptr);
}

// The real synthesizer: each phone lasts exactly its duration, in a sentence and in a text
// that speaks for minutes.
class IvoraReal : public ::testing::TestWithParam<int> {};

TEST_P(IvoraReal, ATextInAWaveFileLastsAsLongAsItsPhones) {
  testsupport::ResetTts();
  testsupport::TempRoot root;
  std::string sentence;
  // Parameter 1 makes one sentence. Parameter 50 makes a text lasting several minutes.
  for (int i = 0; i < GetParam(); ++i)
    sentence += std::string("Bom dia! Hoje é 25 de dezembro, e o jogo começa às 10 horas. "_w);
  mbrola::SetLibraryPathForTests(synthtest::LibraryPath());
  uttsIvora::TtsSetOutputFile("c:\\frase.wav");
  ASSERT_TRUE(uttsIvora::TtsInit("Z:" + synthtest::DatabasePath(), voicedata::File("portug.nrl"),
                                 voicedata::File("portug.exc"), voicedata::File("portug.abr"),
                                 voicedata::File("portug.pro"), voicedata::File("portug.dfn")));
  EXPECT_TRUE(uttsIvora::TtsSpeak(sentence));
  uttsIvora::TtsClose();
  mbrola::SetLibraryPathForTests("");
  std::string file = root.Read("c/frase.wav");

  // The same chain from a fresh start gives the same lines.
  testsupport::ResetTts();
  // After a fresh reset, the same chain is run by hand with both factors at 1, to get the lines
  // the file should match.
  ASSERT_TRUE(uttsInic::LoadPhoneticData(voicedata::File("portug.nrl"), voicedata::File("portug.exc")));
  ASSERT_TRUE(uttsPreproc::LoadAbbreviations(voicedata::File("portug.abr")));
  ASSERT_TRUE(uttsProsodia::LoadProsody(voicedata::File("portug.pro")));
  ASSERT_TRUE(uttsProsodia::LoadDiphoneList(voicedata::File("portug.dfn")));
  auto lines = uttsProsodia::MakeMbrolaLines(
      uttsPortug::WordsToPhones(uttsProsodia::AssignPitchPatterns(
          uttsProsodia::SplitIntoKeyedWords(uttsPreproc::PreprocessText(sentence)), true)),
      1.0, 1.0);
  double ms = 0;
  for (const auto& numbers : Numbers(lines))
    if (!numbers.empty()) ms += numbers[0];
  testsupport::ResetTts();

  // More than 3000 ms for each sentence shows that the chain made a real amount of speech.
  ASSERT_GT(ms, 3000 * GetParam());
  ASSERT_GE(file.size(), 44u);
  EXPECT_EQ(Le32(file, 40), file.size() - 44);
  // At 16000 samples a second there are 16 samples per millisecond, 2 bytes each. For example,
  // 3000.4 ms rounds to 48006 samples, which is 96012 bytes.
  EXPECT_EQ(file.size() - 44, std::size_t(std::lround(ms * 16)) * 2);
  // Speech, not silence.
  std::string data = file.substr(44);
  double energy = 0;
  for (std::size_t i = 0; i < data.size() / 2; ++i) energy += std::abs(double(Sample(data, i)));
  // A mean absolute sample above 100 tells speech from silence.
  EXPECT_GT(energy / double(data.size() / 2), 100);
}

INSTANTIATE_TEST_SUITE_P(SentenceAndLongText, IvoraReal, ::testing::Values(1, 50));

// A text is prepared and synthesized a phrase at a time (a long phrase in pieces after its
// commas), and sounds exactly as its lines made whole and sent at once: questions with and
// without a question word, also at the end of a long phrase, commas, exclamations, a word
// that ends in r or s before a vowel, and no final mark.
TEST(IvoraPhrases, ATextSpokenInPhrasesSoundsAsItsWholeLines) {
  std::string text(
      "Onde fica o mar? E o rio, onde está? Por favor, ande! Três amores, dois atores e um "
      "cantor ouvem. O que é isso?! Bom dia... "_w);
  // Three long phrases of 40 comma-separated pieces, each ending in a question. They are opened by
  // a question word, a plain word, and a word followed by a comma.
  for (const char* opening : {"E onde, ", "E o, ", "Mar, "}) {
    text += opening;
    for (int i = 0; i < 40; ++i) text += "sol e mar, ar, ";
    text += "fica? ";
  }
  text += "Hoje é 25 de dezembro, às 10 horas; o fim"_w;
  testsupport::ResetTts();
  testsupport::TempRoot root;
  mbrola::SetLibraryPathForTests(synthtest::LibraryPath());
  uttsIvora::TtsSetOutputFile("c:\\frases.wav");
  ASSERT_TRUE(uttsIvora::TtsInit("Z:" + synthtest::DatabasePath(), voicedata::File("portug.nrl"),
                                 voicedata::File("portug.exc"), voicedata::File("portug.abr"),
                                 voicedata::File("portug.pro"), voicedata::File("portug.dfn")));
  EXPECT_TRUE(uttsIvora::TtsSpeak(text));
  // The whole text's lines, into the synthesizer at once. A long phrase opened by a question
  // word ends in a question that falls, wherever its pieces were cut.
  std::vector<std::string> keyed =
      uttsProsodia::SplitIntoKeyedWords(uttsPreproc::PreprocessText(text));
  std::vector<std::string> questions;
  for (const std::string& word : keyed)
    if (word.ends_with("?")) questions.push_back(word);
  // Six question marks in the text give exactly these six keyed words, in order.
  EXPECT_EQ(questions, (std::vector<std::string>{"[?Q]?", "[?Q]?", "[?Q]?", "[?Q]?", "[??]?",
                                                 "[??]?"}));
  std::vector<std::string> lines = uttsProsodia::MakeMbrolaLines(
      uttsPortug::WordsToPhones(uttsProsodia::AssignPitchPatterns(keyed, true)), 1.0, 1.0);
  uttsIvora::TtsClose();
  std::string file = root.Read("c/frases.wav");
  ASSERT_TRUE(mbrola::LoadMbrolaLibrary());
  // The real library is loaded again directly and given the whole text's lines in one go.
  ASSERT_EQ(mbrola::init_MBR(synthtest::DatabasePath().c_str()), 0);
  std::string whole;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty() || i + 1 == lines.size()) mbrola::write_MBR((lines[i] + "\r\n").c_str());
  mbrola::flush_MBR();
  short samples[4096];
  // Samples are read in chunks of 4096 until a read returns 0, and their raw bytes are appended.
  for (int n; (n = mbrola::read_MBR(samples, 4096)) > 0;)
    whole.append(reinterpret_cast<const char*>(samples), std::size_t(n) * 2);
  mbrola::close_MBR();
  mbrola::UnloadMbrolaLibrary();
  mbrola::SetLibraryPathForTests("");
  testsupport::ResetTts();
  // 16000 samples a second, 2 bytes each, for 5 seconds is 160000 bytes.
  ASSERT_GT(whole.size(), 16000u * 2 * 5);  // seconds of speech
  ASSERT_GE(file.size(), 44u);
  EXPECT_TRUE(file.substr(44) == whole) << file.size() - 44 << " bytes against " << whole.size();
}

}  // namespace
