/*
 * Checks the krSapi5 adapter and the KRSAPI54 adapter against the fake synthesizer. The tests
 * cover the choice of voice and rate, empty text, busy notices, stopping, and wave-file output.
 * SetUp resets the library and gBusyMessages. CountBusyMessages installs a message handler so that
 * the notices posted by busy polls can be counted once KrCrt pumps the messages.
 */
#include "speech/krSapi5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/KrCrt.h"
#include "platform/audio.h"
#include "platform/espeakfake.h"
#include "platform/messages.h"
#include "speech/KRSAPI54.h"
#include "speech/krsapi.h"
#include "support/reset_krlib.h"
#include "support/temp_root.h"

namespace {

const std::vector<espeak::TVoiceInfo> kVoices = {
    {"Brasil A", "br-a", "pt-br"}, {"Brasil B", "br-b", "pt-br"}, {"Portugal", "pt-c", "pt"}};

// Number of SpeechBusyMessage notices the installed handler has seen.
int gBusyMessages = 0;

class Krsapi5Test : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetKrlib();
    audio::SetImmediateForTests(true);
    espeak::UseFakeSynth(kVoices);
    gBusyMessages = 0;
  }
  void TearDown() override { testsupport::ResetKrlib(); }
  static void CountBusyMessages() {
    messages::SetHandler([](const messages::Message& m) {
      if (m.msg == messages::SpeechBusyMessage) ++gBusyMessages;
    });
  }
  // Needs at least one request, since it takes back() without a check.
  espeak::TRequest Spoken() { return espeak::FakeSynthRequests().back(); }
  testsupport::TempRoot root_;
};

// Voices 2 and 3 are picked by their position in the list, with speed 5 giving 303 and speed -10
// giving 80 words per minute. Voices 0 and 4 fall back to br-a at 175, and a speed of 30 also
// gives 175.
TEST_F(Krsapi5Test, VoiceNumberOutsideTheListTakesTheFirstAtNormalRate) {
  struct Case {
    int voice, speed;
    std::string id;
    int wpm;
  } cases[] = {{2, 5, "br-b", 303}, {3, -10, "pt-c", 80}, {0, 5, "br-a", 175},
               {4, 5, "br-a", 175}, {1, 30, "br-a", 175}};
  for (const Case& c : cases) {
    ASSERT_TRUE(krSapi5::Sapi5Init(c.voice, c.speed, ""));
    krSapi5::Sapi5Speak("ola");
    krSapi5::Sapi5Close();  // waits until it has been spoken
    EXPECT_EQ(Spoken().voiceId, c.id) << c.voice;
    EXPECT_EQ(Spoken().wordsPerMinute, c.wpm) << c.voice << " " << c.speed;
  }
}

// An empty text reaches the synthesizer as a single blank.
TEST_F(Krsapi5Test, EmptyTextGoesAsOneBlank) {
  ASSERT_TRUE(krSapi5::Sapi5Init(1, 0, ""));
  krSapi5::Sapi5Speak("");
  krSapi5::Sapi5Close();
  EXPECT_EQ(Spoken().text, " ");
}

// Each busy answer posts one message, so three polls give three after pumping. After Stop the
// polls answer false and post nothing, and the last request seen holds a single blank.
TEST_F(Krsapi5Test, BusyPollsPostOneMessageEachAndStopEndsSpeech) {
  CountBusyMessages();
  ASSERT_TRUE(krSapi5::Sapi5Init(1, 0, ""));
  espeak::HoldFakeSynth(true);
  krSapi5::Sapi5Speak("uma frase longa");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(krSapi5::Sapi5IsSpeaking());
  KrCrt::PumpAllMessages();
  EXPECT_EQ(gBusyMessages, 3);
  krSapi5::Sapi5Stop();
  EXPECT_FALSE(krSapi5::Sapi5IsSpeaking());
  EXPECT_FALSE(krSapi5::Sapi5IsSpeaking());
  KrCrt::PumpAllMessages();
  EXPECT_EQ(gBusyMessages, 3);
  EXPECT_EQ(Spoken().text, " ");
}

// Close waits for both texts, so the data covers all eight letters of "ola" and "mundo". Bytes 40
// and 41 are the low half of the little-endian data size.
TEST_F(Krsapi5Test, CloseWaitsAndLeavesACompleteWaveFile) {
  ASSERT_TRUE(krSapi5::Sapi5Init(1, 0, "c:\\voz.wav"));
  krSapi5::Sapi5Speak("ola");
  krSapi5::Sapi5Speak("mundo");
  krSapi5::Sapi5Close();
  std::string wav = root_.Read("c/voz.wav");
  EXPECT_EQ(wav.size(), 44 + 8 * espeak::kFakeSamplesPerByte * 2);
  EXPECT_EQ(static_cast<uint8_t>(wav[40]) | static_cast<uint8_t>(wav[41]) << 8,
            8 * espeak::kFakeSamplesPerByte * 2);
  EXPECT_FALSE(krSapi5::Sapi5Init(1, 0, "c:\\nao\\existe\\voz.wav"));
}

// An English-only voice list, or the fake set up with its second argument true, makes Init fail.
TEST_F(Krsapi5Test, NoVoicesNoStart) {
  espeak::UseFakeSynth({{"English", "en", "en"}});
  EXPECT_FALSE(krSapi5::Sapi5Init(1, 0, ""));
  espeak::UseFakeSynth(kVoices, true);
  EXPECT_FALSE(krSapi5::Sapi5Init(1, 0, ""));
  EXPECT_FALSE(krSapi5::Sapi5IsSpeaking());
}

// With both adapters registered, type EngineSapi54 goes to KRSAPI54, whose voice is separate from
// krSapi5's. A SAPI54=N entry under SERVFALA in HALVUM.INI then makes that type fail, while
// EngineSapi5 still starts.
TEST_F(Krsapi5Test, SecondRegistrationServesTypeFiftyFourUntilSwitchedOff) {
  CountBusyMessages();
  krSapi5::RegisterEngine();
  KRSAPI54::RegisterEngine();
  ASSERT_TRUE(krsapi::SpeechEngineInit(2, 0, 99, krsapi::EngineSapi54, ""));
  espeak::HoldFakeSynth(true);
  krsapi::SpeechEngineSpeak("ola");
  EXPECT_TRUE(krsapi::SpeechEngineIsSpeaking(true));
  EXPECT_FALSE(krSapi5::Sapi5IsSpeaking());  // the first module has no voice
  krsapi::SpeechEngineStop();
  EXPECT_FALSE(krsapi::SpeechEngineIsSpeaking(false));
  krsapi::SpeechEngineClose();
  EXPECT_EQ(espeak::FakeSynthRequests().front().voiceId, "br-b");

  root_.Write("c/windows/HALVUM.INI", "[SERVFALA]\r\nSAPI54=N\r\n");
  EXPECT_FALSE(krsapi::SpeechEngineInit(1, 0, 0, krsapi::EngineSapi54, ""));
  EXPECT_TRUE(krsapi::SpeechEngineInit(1, 0, 0, krsapi::EngineSapi5, ""));
  krsapi::SpeechEngineClose();
}

}  // namespace
