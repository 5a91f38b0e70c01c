#include "speech/krwin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/KrCrt.h"
#include "platform/backends.h"
#include "platform/audio.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/text.h"
#include "speech/krHora.h"
#include "speech/krTradut.h"
#include "speech/krsapi.h"
#include "speech/krsapi4.h"
#include "speech/krwav.h"
#include "support/reset_krlib.h"
#include "voice_fixture.h"

namespace {

using namespace voicetest;

// Every sound of the letters folder is one recognisable run: kStart, then its own value.
struct Sound {
  std::string file;  // without ".wav"
  std::string label;
};

const std::vector<Sound> kSounds = {
    {"_zero", "zero"},   {"_MENOS", "menos"}, {"_sete", "sete"},     {"_cinco", "cinco"},
    {"_cento", "cento"}, {"_e", "e"},         {"_vinte", "vinte"},   {"_tres", "tres"},
    {"_mil", "mil"},     {"_quatroc", "quatrocentos"}, {"_cinquen", "cinquenta"},
    {"_seis", "seis"},   {"_49", "1"},        {"_50", "2"},          {"_51", "3"},
    {"_52", "4"},        {"_53", "5"},        {"_54", "6"},          {"_55", "7"},
    {"_45", "-"},        {"_42", "*"},        {"_119", "w"},         {"_87", "W"},
    {"_46", "."},        {"_58", ":"},        {"_47", "/"},          {"_uma", "uma"},
    {"_hora", "hora"},   {"_um", "um"},       {"_minuto", "minuto"}, {"_97", "a"},
};

// An 11025 Hz 8-bit mono wave file of one recognisable run.
std::string PlayableWave(uint8_t value, int count) {
  std::string image(44, '\0');
  krwin::FillWaveHeader(reinterpret_cast<uint8_t*>(image.data()), count, 11025, 8, 1);
  image += static_cast<char>(kStart);
  image.append(count - 1, static_cast<char>(value));
  return image;
}

class SpeechTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetKrlib();
    audio::SetImmediateForTests(true);
    WriteVoice(root);
    for (std::size_t i = 0; i < kSounds.size(); ++i) {
      root.Write("c/tarquo/som/letras/" + kSounds[i].file + ".wav",
                 PlayableWave(static_cast<uint8_t>(50 + i), 120));
      labels[static_cast<uint8_t>(50 + i)] = kSounds[i].label;
    }
    root.Write("c/windows/HALVUM.INI", ini);
    krwin::InitSpeechFrontEnd();
  }
  void TearDown() override { testsupport::ResetKrlib(); }

  void Start() {
    krwin::SpeechInit(0, "");
    audio::RecordWritesForTests(true);
  }

  // What reached the device, a label per sound: the letters folder's sounds by name, the
  // recorded voice as "voice", clicks and beeps as such.
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    for (const auto& block : audio::RecordedWritesForTests()) {
      const std::string& b = block.bytes;
      if (b.size() == 256 && static_cast<uint8_t>(b[0]) >= 128 && static_cast<uint8_t>(b[0]) < 188 &&
          static_cast<uint8_t>(b[200]) == 128) {
        out.push_back("click");
        continue;
      }
      if (b.size() == 512 && static_cast<uint8_t>(b[1]) == 112) {
        out.push_back("beep");
        continue;
      }
      // Chained number words come in one block: one label per run.
      bool any = false;
      for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        if (static_cast<uint8_t>(b[i]) != kStart) continue;
        auto it = labels.find(static_cast<uint8_t>(b[i + 1]));
        if (it == labels.end()) {
          if (!any) out.push_back("voice");
          break;
        }
        out.push_back(it->second);
        any = true;
      }
    }
    return out;
  }

  TempRoot root;
  std::string ini =
      "[SINTETIZADOR]\nDIFONES3=DIFONES2\nPAUSAPONTO3=0\nPAUSAVIRG3=0\nPAUSADOISPONTOS3=0\n";
  std::map<uint8_t, std::string> labels;
};

TEST_F(SpeechTest, RecordedVoiceSegmentsTheText) {
  Start();
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V played;
  } cases[] = {
      {"ka 007", V{"voice", "zero", "zero", "sete"}},
      {"1234567", V{"1", "2", "3", "4", "5", "6", "7"}},  // seven digits: spelled
      {"123456", V{"cento", "e", "vinte", "e", "tres", "mil", "e", "quatrocentos", "e",
                   "cinquenta", "e", "seis"}},
      {"12-34", V{"1", "2", "-", "3", "4"}},
      {"-5", V{"menos", "cinco"}},
      {"ka - ka", V{"voice", "-", "voice"}},
      {"ka-ka", V{"voice", "voice"}},  // the hyphen between words is silent
      {"******", V{"*", "*", "*", "*", "click", "click"}},
      {"www.ka", V{"w", "w", "w", ".", "voice"}},
      {"WWW", V{"W", "W", "W"}},
      {"ka://ka", V{"voice", ":", "/", "/", "voice"}},
  };
  for (const auto& c : cases) {
    audio::RecordWritesForTests(true);
    krwin::SpeakText(c.text);
    EXPECT_EQ(Played(), c.played) << c.text;
  }
}

TEST_F(SpeechTest, WaitingKeyStopsSpeechAndStaysQueued) {
  Start();
  KrCrt::PushKey('q');
  krwin::SpeakText("ka ka 123 ka");
  EXPECT_TRUE(Played().empty());
  EXPECT_FALSE(krwin::IsSpeaking());
  EXPECT_EQ(KrCrt::ReadKeyChar(), 'q');
  krwin::SpellText("123");
  EXPECT_EQ(Played(), (std::vector<std::string>{"1", "2", "3"}));
}

// A sound that does not play says why, once a file; a character the letters folder has no
// sound for is silent.
TEST_F(SpeechTest, SoundsThatDoNotPlaySayWhyOnce) {
  Start();
  root.Write("c/tarquo/som/letras/_DEL.wav", "not a wave file");
  root.Write("c/tarquo/som/letras/_de.wav", PlayableWave(60, 120).substr(0, 44));
  ::testing::internal::CaptureStderr();
  for (int twice = 0; twice < 2; ++twice) {
    for (const char* name : {"_VELOC", "_DEL", "_de"}) krwin::PlaySoundByName(name);
    krwin::PlayCharSound('\x01');
  }
  std::string err = ::testing::internal::GetCapturedStderr();
  const std::string letters = "brelvin: sound c:\\tarquo\\som\\letras\\";
  EXPECT_EQ(err, letters + "_VELOC.wav: there is no such file\n" + letters +
                     "_DEL.wav: not a RIFF file\n" + letters + "_de.wav: its data ends early\n");
}

TEST_F(SpeechTest, BeepFlushesKeysAndClickKeepsTheCut) {
  // The key comes with the console's opening (no time passes between them), however busy the
  // machine: a key that came later would be one typed for the prompt, and the beep keeps it.
  messages::SetVirtualClockForTests(true);
  Start();
  krwav::WaveCutSpeech = true;
  krwin::PlayClick();
  EXPECT_TRUE(krwav::WaveCutSpeech);
  KrCrt::PushKey('x');  // would stop any other sound; the beep drops it first
  krwin::PlayBeep();
  EXPECT_EQ(Played(), (std::vector<std::string>{"click", "beep"}));
  EXPECT_FALSE(KrCrt::KeyWaiting());
}

TEST_F(SpeechTest, ReadKeyEchoSpeaksTimeOnF8AndReadsPastAltPrefixes) {
  Start();
  for (char k : {'\0', '\x42', 'a'}) KrCrt::PushKey(k);  // F8, then "a"
  char key, ext;
  krwin::ReadKeyEcho(key, ext);
  EXPECT_EQ(key, 'a');
  EXPECT_EQ(ext, ' ');
  std::vector<std::string> played = Played();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.back(), "a");  // the time came first, then the key's echo
  EXPECT_EQ(KrCrt::ReadCellChar(1, 1), 'a');

  for (char k : {'\0', '\x10', '/'}) KrCrt::PushKey(k);  // Alt+Q, then "/"
  krwin::ReadKeyEcho(key, ext);
  EXPECT_EQ(key, '/');
  EXPECT_EQ(ext, 16);
  for (char k : {'\0', '\x48'}) KrCrt::PushKey(k);  // Up: a special key
  krwin::ReadKeyEcho(key, ext);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(ext, 72);
}

TEST_F(SpeechTest, TimeIsSpokenInRecordedWords) {
  Start();
  krHora::SpeakTime(1, 1);
  EXPECT_EQ(Played(), (std::vector<std::string>{"uma", "hora", "um", "minuto"}));
}

TEST(FamilyIni, StartupFolderAndAtExpansion) {
  TempRoot root;
  krwin::ResetForTests();
  krwin::InitSpeechFrontEnd();
  EXPECT_EQ(krwin::StartupFolder, "C:");
  // Only the start-up folder has the file: it is read there.
  root.Write("c/HALVUM.INI",
             "[HALVUM]\nPGMHALVUM=d:\\h\n[X]\nA=@\\som\\x.wav\nB=@\nC=a@\\b@c\nD=\nE=a@b\n");
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"A", "d:\\h\\som\\x.wav"}, {"B", "d:\\h"}, {"C", "ad:\\h\\b@c"}, {"D", ""},
      {"E", "a@b"},               {"MISSING", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(krwin::ReadFamilyIni("X", c.key), c.value) << c.key;
  EXPECT_EQ(krwin::ReadFamilyIni("", "PGMHALVUM"), "d:\\h");  // empty section: HALVUM

  // The Windows folder's file wins; without a program folder '@' is the start-up folder.
  root.Write("c/windows/HALVUM.INI", "[X]\nA=@\\som\n[HALVUM]\nPGMHALVUM=@\\x\n");
  EXPECT_EQ(krwin::ReadFamilyIni("X", "A"), "C:\\som");
}

TEST_F(SpeechTest, SpeedLevelChoosesTheVoiceProfile) {
  WriteBase(root, "c/tarquo/som/difones", "NIVEL3");
  WriteBase(root, "c/tarquo/som/difones", "NIVEL4AB");
  struct Case {
    const char* speed;
    int given;
    const char* base;
  } cases[] = {{"7", 0, "NIVEL3"}, {"4x", 0, "NIVEL4AB"}, {"", 0, "NIVEL3"}, {"1", 4, "NIVEL4AB"}};
  for (const auto& c : cases) {
    root.Write("c/windows/HALVUM.INI", std::string("[TRADUTOR]\nVELOCIDADE=") + c.speed +
                                           "\n[SINTETIZADOR]\nDIFONES3=NIVEL3\nDIFONES4=NIVEL4ABC\n"
                                           "PAUSAPONTO4=x\nSOBRAFON4=\n");
    krwin::SpeechInit(c.given, "c:\\sons");
    EXPECT_EQ(krTradut::DiphoneBaseName, c.base) << c.speed;
    krwin::SpeechFinish();
  }
  EXPECT_EQ(krwin::PauseAfterPeriod, 250);  // "x" is not a number
  EXPECT_EQ(krwin::ProgramSoundFolder, "c:\\sons\\");
  EXPECT_EQ(krwin::LetterSoundFolder, "c:\\tarquo\\som\\letras\\");
  EXPECT_FALSE(krwin::SpeechEngineActive);
}

TEST_F(SpeechTest, EngineStartReadsItsSettingsAndFallsBackToTheRecordedVoice) {
  static std::vector<std::string> calls;
  calls.clear();
  krsapi::TSpeechEngine fake;
  fake.Init = [](int voice, int speed, int tone, const std::string&) {
    calls.push_back(std::to_string(voice) + " " + std::to_string(speed) + " " + std::to_string(tone));
    return voice != 9;
  };
  fake.IsSpeaking = [](bool) { return false; };
  fake.Speak = [](const std::string& t) { calls.push_back("speak " + t); };
  fake.Close = [] { calls.push_back("close"); };
  fake.Stop = [] {};
  krsapi::RegisterSpeechEngine(krsapi::EngineSapi5, fake);
  struct Case {
    const char* servfala;
    const char* sapi;
    bool active;
    const char* init;
  } cases[] = {
      {"VOZ=2\nVELOCIDADE=20\nTOM=3\nTIPOSAPI=5\n", "S", true, "2 0 3"},  // speed over 10: 0
      {"VOZ=2\nVELOCIDADE=5\nTOM=3\nTIPOSAPI=5\n", "nao", false, ""},      // not asked for
      {"VOZ=9\nTIPOSAPI=5\n", "SIM", false, "9 0 0"},                      // start fails
  };
  for (const auto& c : cases) {
    calls.clear();
    root.Write("c/windows/HALVUM.INI", ini + "[TRADUTOR]\nSAPI=" + c.sapi + "\n[SERVFALA]\n" + c.servfala);
    krwin::SpeechInit(0, "");
    EXPECT_EQ(krwin::SpeechEngineActive, c.active) << c.servfala;
    EXPECT_EQ(calls.empty() ? "" : calls[0], c.init) << c.servfala;
    if (c.active) {
      krwin::SpeakText("ola");
      EXPECT_EQ(calls.back(), "speak ola");
    }
    krwin::SpeechFinish();
  }
}

// The report is written, and said through the everyday voice although none is configured,
// with its cause in Portuguese (what could not be read, and a missing settings file);
// standard error names what was missing; the program ends as having failed.
TEST(SpeechStart, MissingVoiceWritesAndSaysWhyWaitsForEnterAndEnds) {
  const std::string letters = "Não foi possível ler a pasta das letras: c:\\tarquo\\som\\letras";
  const std::string noSettings = "Falta o arquivo de configuração C:\\WINDOWS\\HALVUM.INI";
  for (bool settings : {true, false}) {
    TempRoot root;
    if (settings) root.Write("c/windows/HALVUM.INI", "[SINTETIZADOR]\nDIFONES3=NADA\n");
    // No settings: no base name (and the screen's trailing blank is not traced).
    const std::string bank = settings ? "Banco de dados de voz: NADA" : "Banco de dados de voz: ";
    std::string input = root.path() + "/keys.txt", trace = root.path() + "/trace.txt";
    root.Write("keys.txt", "key:Enter\n");
    EXPECT_EXIT(
        {
          ::setenv("BRELVIN_TEST_INPUT", input.c_str(), 1);
          ::setenv("BRELVIN_TEST_TRACE", trace.c_str(), 1);
          backends::Choose();
          testmode::ResetForTests();
          krsapi4::RegisterEngine();
          krwin::InitSpeechFrontEnd();
          krwin::SpeechInit(0, "");
        },
        ::testing::ExitedWithCode(1),
        "the recorded voice cannot start \\(1\\): the letters folder c:.tarquo.som.letras");
    std::string t = root.Read("trace.txt");
    std::string written = "|Erro de inicialização: 1\n|" +
                          (settings ? bank : "Banco de dados de voz:") + "\n|" + letters + "\n";
    if (!settings) written += "|" + noSettings + "\n";
    EXPECT_NE(t.find(written), std::string::npos) << t;
    for (const std::string& line :
         std::vector<std::string>{"Erro de inicialização: 1", bank, letters})
      EXPECT_NE(t.find("say " + line + "\n"), std::string::npos) << line << "\n" << t;
    EXPECT_EQ(t.find(noSettings) != std::string::npos, !settings) << t;
    EXPECT_NE(t.find("exit 1"), std::string::npos) << t;
  }
}

TEST(UpperCaseLatin1, MapsTheLatin1Range) {
  EXPECT_EQ(krwin::UpperCaseLatin1("ação ÿ÷"_w), "AÇÃO ß×"_w);
}

}  // namespace
