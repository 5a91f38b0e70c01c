/*
 * Tests the diphone speech translator in krTradut: start-up checks of the letters and diphone
 * folders and their files, how bracketed transcriptions become played units, unit trims, floors
 * and word gaps, missing units, and the splitting of a long buffer into several wave images. The
 * fixture installs a buffer sink that keeps a copy of every wave image handed over, and a hook
 * that logs every unit that could not be heard. Speak decodes the kept samples back into a string
 * of labels and run lengths, so each case compares one line. Tests that need a working voice call
 * Open first, and SetUp and TearDown reset the library so settings, sinks and hooks do not carry
 * over between tests.
 */
#include "speech/krTradut.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/KrCrt.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "speech/krwav.h"
#include "speech/krwin.h"
#include "support/temp_root.h"
#include "support/reset_krlib.h"
#include "voice_fixture.h"

namespace {

using testsupport::TempRoot;

using namespace voicetest;

class KrTradutTest : public ::testing::Test {
 protected:
  // The library is reset before the sink and hook are installed, so no earlier test's sink is left
  // in place. The sink copies the bytes because it is given only a pointer and a size.
  void SetUp() override {
    testsupport::ResetKrlib();
    krTradut::SetBufferSink([this](const uint8_t* image, std::size_t size) {
      images_.emplace_back(image, image + size);
    });
    // Each unheard unit is logged as "noise NAME;" or "silent NAME;", for example "noise $q;" for
    // a short name played as noise.
    krTradut::SetUnheardUnitHook([this](const std::string& name, bool noise) {
      unheard_ += (noise ? "noise " : "silent ") + name + ";";
    });
  }
  void TearDown() override { testsupport::ResetKrlib(); }

  void Open() {
    // The result must be 0, the full start-up that StartUpResults reaches last. The results 1 and
    // 2 leave the voice unable to speak.
    WriteVoice(root_);
    ASSERT_EQ(krTradut::InitDiphoneSpeech(), 0);
  }

  // The samples of every image played, in order.
  std::vector<uint8_t> Samples() const {
    std::vector<uint8_t> all;
    // Every image is taken to begin with a 44-byte header, the size that krwin::FillWaveHeader
    // fills, so only the sample data is joined, in delivery order.
    for (const auto& image : images_) all.insert(all.end(), image.begin() + 44, image.end());
    return all;
  }

  // The played stream as "KA600 _100 A200": units with their lengths, silences as _N.
  std::string Speak(std::string_view units, bool noPauses = false) {
    images_.clear();
    unheard_.clear();
    krTradut::SpeakTranscription(units, noPauses);
    // A run is recognised by its second byte, so values 40 and 41 are labelled X and C, and every
    // unit in kUnits gets its own label.
    std::map<uint8_t, std::string> labels = {{40, "X"}, {41, "C"}};
    for (const auto& u : kUnits) labels[u.value] = u.label;
    std::vector<uint8_t> s = Samples();
    std::string out;
    // A run that starts with kStart followed by a known value extends over every following byte
    // equal to that value. A run of 128 bytes is silence. Any other byte is a one-byte "?". For
    // example, kStart followed by 599 bytes of the KA value gives "KA600", because the kStart byte
    // counts in the length j - i.
    for (std::size_t i = 0; i < s.size();) {
      std::size_t j = i + 1;
      std::string label = "?";
      if (s[i] == kStart && j < s.size() && labels.count(s[j])) {
        label = labels[s[j]];
        while (j < s.size() && s[j] == s[i + 1]) ++j;
      } else if (s[i] == 128) {
        label = "_";
        while (j < s.size() && s[j] == 128) ++j;
      }
      out += (out.empty() ? "" : " ") + label + std::to_string(j - i);
      i = j;
    }
    return out;
  }

  TempRoot root_;
  // Holds one entry per image, in the order the sink received them.
  std::vector<std::vector<uint8_t>> images_;
  std::string unheard_;
};

// Each missing piece is supplied in turn. Missing folders, index or data file give 1, a missing
// exceptions or rules file gives 2, and all of them give 0. The current folder is the same
// afterwards.
TEST_F(KrTradutTest, StartUpResults) {
  const std::string before = files::CurrentFolder();
  EXPECT_EQ(krTradut::InitDiphoneSpeech(), 1);  // no folders at all
  root_.Write("c/tarquo/som/letras/_120.wav", WaveFile(40, 150));
  EXPECT_EQ(krTradut::InitDiphoneSpeech(), 1);  // no diphone folder
  root_.Write("c/tarquo/som/difones/regras.rgr", Fixture("identity.rgr"));
  EXPECT_EQ(krTradut::InitDiphoneSpeech(), 1);  // no index
  WriteBase(root_, "c/tarquo/som/difones", "DIFONES2");
  files::RemoveFile("c:\\tarquo\\som\\difones\\DIFONES2.DIF");
  EXPECT_EQ(krTradut::InitDiphoneSpeech(), 1);  // no data file
  WriteBase(root_, "c/tarquo/som/difones", "DIFONES2");
  EXPECT_EQ(krTradut::InitDiphoneSpeech(), 2);  // no exceptions
  // A start-up result of 2 leaves no buffer, so nothing reaches the sink.
  EXPECT_EQ(Speak("[kA]"), "");                  // and no buffer: nothing is spoken
  root_.Write("c/tarquo/som/difones/portug.exc", Fixture("exceptions.exc"));
  files::RemoveFile("c:\\tarquo\\som\\difones\\regras.rgr");
  EXPECT_EQ(krTradut::InitDiphoneSpeech(), 2);  // no rules
  root_.Write("c/tarquo/som/difones/regras.rgr", Fixture("identity.rgr"));
  EXPECT_EQ(krTradut::InitDiphoneSpeech(), 0);
  EXPECT_EQ(files::CurrentFolder(), before);
  EXPECT_EQ(krTradut::LettersFolder, "c:\\tarquo\\som\\letras\\");
  EXPECT_EQ(krTradut::DiphoneFolder, "c:\\tarquo\\som\\difones\\");
  EXPECT_EQ(Speak("[kA]"), "KA1000");
}

// The folder keys are read whatever their case ("dirLetras", "DIRDIFONES"). The diphone folder
// gains its trailing backslash. The default base name DIFONES2 is not in that folder, so start-up
// gives 1 until DiphoneBaseName is set to OUTRA.
TEST_F(KrTradutTest, FoldersAndBaseFromTheSettings) {
  root_.Write("c/windows/HALVUM.INI",
              "[TRADUTOR]\r\ndirLetras=c:\\voz\\letras\\\r\nDIRDIFONES=c:\\voz\\base\r\n");
  root_.Write("c/voz/letras/_120.wav", WaveFile(40, 150));
  WriteBase(root_, "c/voz/base", "OUTRA");
  root_.Write("c/voz/base/regras.rgr", Fixture("identity.rgr"));
  root_.Write("c/voz/base/portug.exc", Fixture("exceptions.exc"));
  EXPECT_EQ(krTradut::InitDiphoneSpeech(), 1);  // no DIFONES2 there
  krTradut::DiphoneBaseName = "OUTRA";
  ASSERT_EQ(krTradut::InitDiphoneSpeech(), 0);
  EXPECT_EQ(krTradut::LettersFolder, "c:\\voz\\letras\\");
  EXPECT_EQ(krTradut::DiphoneFolder, "c:\\voz\\base\\");
  EXPECT_EQ(Speak("[ /_x]"), "X150");
}

TEST_F(KrTradutTest, TrimsAndFloor) {
  Open();
  // Each case gives the trim and floor for one unit and the stream expected. For example,
  // unstressed KA of 1000 samples with a trim of 400 plays 600, and BA of 300 samples with the
  // same trim plays nothing unless a floor keeps some of it.
  struct Case {
    const char* units;
    int trim, floor;
    const char* played;
  } cases[] = {
      {"[ka]", 400, 0, "KA600"},   // unstressed: trimmed
      {"[kA]", 400, 0, "KA1000"},  // stressed: whole
      {"[ba]", 400, 0, ""},        // shorter than the trim: nothing at floor 0
      {"[ba]", 400, 250, "BA250"}, // the floor
      {"[ba]", 400, 500, "BA300"}, // a unit shorter than the floor plays whole
      {"[a]", 400, 0, "A200"},     // a name of two characters is never trimmed
      {"[ka]", 100, 0, "KA900"},
      {"[ka]", INT_MIN, 0, "KA1000"},  // a trim never makes a unit longer than it is
      {"[ka]", INT_MAX, 0, ""},
      {"[ba]", INT_MAX, INT_MAX, "BA300"},
  };
  for (const auto& c : cases) {
    // The third argument is the word gap in samples. It is 100 here, so gaps match the other
    // tests.
    krTradut::SetDiphoneParams(c.trim, c.floor, 100);
    EXPECT_EQ(Speak(c.units), c.played) << c.units << " " << c.trim << "/" << c.floor;
  }
}

TEST_F(KrTradutTest, WordGapsAreAtMostTwoSeconds) {
  Open();
  // A gap of INT_MAX is held to 22000 samples, about two seconds at 11025 samples per second. A
  // gap of INT_MIN gives no gap at all.
  krTradut::SetDiphoneParams(400, 0, INT_MAX);
  EXPECT_EQ(Speak("[kA][ka]"), "KA1000 _22000 KA600");
  krTradut::SetDiphoneParams(400, 0, INT_MIN);
  EXPECT_EQ(Speak("[kA][ka]"), "KA1000 KA600");
}

TEST_F(KrTradutTest, TokensGroupsAndUnits) {
  Open();
  struct Case {
    const char* units;
    const char* played;
  } cases[] = {
      {"[kA/za]", "KAZ450 A200"},           // one token; $KAZA taken apart at its end
      {"[ka~]", "KACIRC900 NN540"},         // a nasal vowel: closed vowel and nasal tail
      {"[ka kA ka]", "KA600 KA1000 KA600"}, // blanks: no gaps; after the stress level 0
      {"[kA ka][ka]", "KA1000 KA600 _100 KA600"},  // "]" brings a gap; "[" level 1
      {"[ka/ka/ka/ka/ka/ka]", "A200 _100 KA600"},  // past 8 characters "/" ends a token
      {"[pra]", "P100 RA600"},              // two consonants: the first alone
      {"[as]", "A140 S100"},                // a trailing s: the rest at 0.7
      {"[Ababa]", "ABABA50"},
      {"[Abababa]", "ABABABA60"},           // eight characters in the index
      {"[Ababababa]", "A200"},              // nine: never a match
      {"[ /_x]", "X150"},                   // a recorded letter sound
      {"[ /_,]", "_4000"},
      {"[ /_.]", "_8000"},
      {"[ /_;]", "_6000"},
      {"[ /_:]", "_8000"},
  };
  // Each case is spoken on its own, because Speak clears the kept images and the unheard log
  // first.
  for (const auto& c : cases) EXPECT_EQ(Speak(c.units), c.played) << c.units;
  // With noPauses the comma plays its recorded sound, C of 80 samples, instead of a pause of 4000
  // samples.
  EXPECT_EQ(Speak("[ /_,]", true), "C80");  // no pauses: the comma's own sound
  Speak("[ka/ka/ka/ka/ka/ka]");
  // The long token that found no unit is reported as silent under its dollar-prefixed name.
  EXPECT_EQ(unheard_, "silent $kakakakak;");
}

TEST_F(KrTradutTest, MissingUnits) {
  Open();
  std::vector<uint8_t> s;
  // The name "$q" is not in the index, so 300 samples of noise play. Every noise byte stays within
  // 88 to 167, around the silence value 128.
  Speak("[q]");  // a short name: noise
  s = Samples();
  ASSERT_EQ(s.size(), 300u);
  for (uint8_t b : s) {
    EXPECT_GE(b, 88);
    EXPECT_LE(b, 167);
  }
  EXPECT_EQ(unheard_, "noise $q;");
  EXPECT_EQ(Speak("[ /_y]"), "");  // no recorded sound: silence
  // The letter y has no recorded sound, so nothing plays and it is reported under its character
  // code 121.
  EXPECT_EQ(unheard_, "silent _121;");
  EXPECT_EQ(Speak("[kuz/A]"), "A200");
  EXPECT_EQ(unheard_, "silent $kuz;");
}

// Seventy stressed units of 1000 samples with 69 gaps of 100 make 76900 samples. That is more than
// one image holds, since the first is under 64000 bytes, so exactly two images arrive.
TEST_F(KrTradutTest, FullBufferIsPlayedInPieces) {
  Open();
  std::string units;
  for (int i = 0; i < 70; ++i) units += "[kA]";
  Speak(units);
  ASSERT_EQ(images_.size(), 2u);
  EXPECT_LT(images_[0].size(), 64000u);
  std::size_t total = 0;
  for (const auto& image : images_) {
    // The data size is read little-endian from header bytes 40 to 43. It must match the sample
    // bytes actually in that image.
    uint32_t dataSize = image[40] | image[41] << 8 | image[42] << 16 | image[43] << 24;
    EXPECT_EQ(dataSize, image.size() - 44);
    total += dataSize;
  }
  EXPECT_EQ(total, 70u * 1000 + 69 * 100);
}

TEST_F(KrTradutTest, PlaysThroughTheWavePlayer) {
  Open();
  // With no sink set, the buffer goes to the wave player. With immediate, recorded audio, its
  // single device block can be inspected.
  krTradut::SetBufferSink(nullptr);
  KrCrt::ResetForTests();
  krwav::ResetForTests();
  audio::ResetForTests();
  audio::SetImmediateForTests(true);
  audio::RecordWritesForTests(true);
  krTradut::SpeakTranscription("[kA][ka]", false);
  const auto& blocks = audio::RecordedWritesForTests();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].format.samplesPerSec, 11025u);
  EXPECT_EQ(blocks[0].format.bitsPerSample, 8);
  EXPECT_EQ(blocks[0].format.channels, 1);
  // The block holds 1700 bytes: stressed KA of 1000, a gap of 100, and unstressed ka of 600. Byte
  // 1000 is therefore the first byte of the silence.
  ASSERT_EQ(blocks[0].bytes.size(), 1000u + 100 + 600);
  EXPECT_EQ(blocks[0].bytes[0], static_cast<char>(kStart));
  EXPECT_EQ(blocks[0].bytes[1], 10);
  EXPECT_EQ(blocks[0].bytes[1000], static_cast<char>(128));
  EXPECT_FALSE(krwin::IsSpeaking());
}

// The RIFF size is the data size plus 36, so 256 gives 292. The byte rate is rate times channels
// times bits over 8, so 22050 times 2 times 16 over 8 gives 88200.
TEST(KrWin, FillWaveHeader) {
  uint8_t image[44];
  krwin::FillWaveHeader(image, 256, 11025, 8, 1);
  auto u32 = [&image](int at) {
    return image[at] | image[at + 1] << 8 | image[at + 2] << 16 | image[at + 3] << 24;
  };
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image), 4), "RIFF");
  EXPECT_EQ(u32(4), 292);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image) + 8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(16), 16);
  EXPECT_EQ(image[20] | image[21] << 8, 1);
  EXPECT_EQ(image[22] | image[23] << 8, 1);
  EXPECT_EQ(u32(24), 11025);
  EXPECT_EQ(u32(28), 11025);
  EXPECT_EQ(image[32] | image[33] << 8, 1);
  EXPECT_EQ(image[34] | image[35] << 8, 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image) + 36, 4), "data");
  EXPECT_EQ(u32(40), 256);
  krwin::FillWaveHeader(image, 100, 22050, 16, 2);
  EXPECT_EQ(u32(28), 88200);
  EXPECT_EQ(image[32] | image[33] << 8, 1);  // the block align stays that of the template
}

}  // namespace
