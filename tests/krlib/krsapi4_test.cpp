/*
 * Drives the krsapi4 speech adapter against a fake espeak synthesizer and checks the text, voice,
 * rate and pitch of the requests that reach it. SetUp resets the library, makes audio immediate
 * and installs three fake voices. Each test then calls Sapi4Init, speaks, and waits through
 * PumpUntil or SpeakAndWait before reading FakeSynthRequests. Some tests hold the fake synthesizer
 * or the mixer so that busy states can be seen before they clear.
 */
#include "speech/krsapi4.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/KrCrt.h"
#include "platform/audio.h"
#include "platform/espeakfake.h"
#include "platform/messages.h"
#include "platform/ttsengine4.h"
#include "speech/krsapi.h"
#include "speech/krwav.h"
#include "support/pump_until.h"
#include "support/reset_krlib.h"
#include "support/temp_root.h"

namespace {

const std::vector<espeak::TVoiceInfo> kVoices = {
    {"Brasil A", "br-a", "pt-br"}, {"Portugal", "pt-c", "pt"}, {"Brasil B", "br-b", "pt-br"}};

// Waits as the console does, with its own messages handled.
template <typename Pred>
bool PumpUntil(Pred done) {
  // Polls for up to five seconds, pausing 1 ms through the console between checks so that its
  // messages get handled.
  return testsupport::PumpUntil(done, std::chrono::seconds(5), [] { KrCrt::PauseMs(1); });
}

// With false the answer also counts audio still playing, not only text waiting for the
// synthesizer.
bool Quiet() { return !krsapi4::Sapi4IsSpeaking(false); }

class Krsapi4Test : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetKrlib();
    audio::SetImmediateForTests(true);
    espeak::UseFakeSynth(kVoices);
  }
  void TearDown() override { testsupport::ResetKrlib(); }
  // The last text the synthesizer was given.
  espeak::TRequest Spoken() {
    auto r = espeak::FakeSynthRequests();
    // Gives an empty request when nothing was spoken, so comparisons fail on its empty fields.
    return r.empty() ? espeak::TRequest{} : r.back();
  }
  // Fails the test if the synthesizer is not idle within 5000 ms or the adapter is still busy
  // afterwards.
  void SpeakAndWait(const std::string& text) {
    krsapi4::Sapi4Speak(text);
    ASSERT_TRUE(espeak::WaitIdle(5000));
    KrCrt::PumpAllMessages();  // hands the last notices to the sinks
    ASSERT_TRUE(Quiet());
  }
  testsupport::TempRoot root_;
};

// Voices are counted with the Brazilian ones first, so voice 2 gives br-b although br-b is third
// in kVoices. Voice 0 behaves as 1, and numbers past the end stay on the last voice.
TEST_F(Krsapi4Test, VoiceNumberPicksTheModeInEnumerationOrder) {
  struct Case {
    int voice;
    std::string id;
  } cases[] = {{0, "br-a"}, {1, "br-a"}, {2, "br-b"}, {3, "pt-c"}, {5, "pt-c"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(krsapi4::Sapi4Init(c.voice, 0, 0, "")) << c.voice;
    SpeakAndWait("ola");
    EXPECT_EQ(Spoken().voiceId, c.id) << c.voice;
    krsapi4::Sapi4Close();
  }
}

// A zero speed or tone keeps the engine's own 175 words per minute and pitch 50. A tone of 159
// gives pitch 100 and a tone of 53 gives 0, while a nonzero speed is used as the rate itself.
TEST_F(Krsapi4Test, SpeedAndToneZeroLeaveTheEngineAlone) {
  struct Case {
    int speed, tone, wpm, pitch;
  } cases[] = {{0, 0, 175, 50}, {120, 0, 120, 50}, {0, 159, 175, 100}, {300, 53, 300, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(krsapi4::Sapi4Init(1, c.speed, c.tone, ""));
    SpeakAndWait("ola");
    EXPECT_EQ(Spoken().wordsPerMinute, c.wpm) << c.speed;
    EXPECT_EQ(Spoken().pitch, c.pitch) << c.tone;
    krsapi4::Sapi4Close();
  }
}

// Blanks around a text are removed, a lone digit gets a period, and a long text is cut to 63999
// characters. Blank and empty texts send nothing, and neither does a text spoken with stop-on-key
// set while a key is waiting.
TEST_F(Krsapi4Test, TextsAreTrimmedAndLoneDigitsGetAPeriod) {
  ASSERT_TRUE(krsapi4::Sapi4Init(1, 0, 0, ""));
  struct Case {
    std::string text, sent;
  } cases[] = {{"7", "7."}, {" 12 ", "12"}, {"\t9 ", "9."}, {"a", "a"},
               {std::string(70000, 'x'), std::string(63999, 'x')}};
  for (const Case& c : cases) {
    SpeakAndWait(c.text);
    EXPECT_EQ(Spoken().text, c.sent);
  }
  std::size_t count = espeak::FakeSynthRequests().size();
  krsapi4::Sapi4Speak("   ");
  krsapi4::Sapi4Speak("");
  krwav::SetWaveStopOnKeyForTests(true);
  KrCrt::PushKey('a');
  krsapi4::Sapi4Speak("ignorado");
  EXPECT_TRUE(espeak::WaitIdle(1000));
  EXPECT_EQ(espeak::FakeSynthRequests().size(), count);
}

TEST_F(Krsapi4Test, PendingTextsCountFromStartToDone) {
  ASSERT_TRUE(krsapi4::Sapi4Init(1, 0, 0, ""));
  for (int round = 0; round < 2; ++round) {
    espeak::HoldFakeSynth(true);
    krsapi4::Sapi4Speak("primeira");
    krsapi4::Sapi4Speak("segunda");
    ASSERT_TRUE(PumpUntil(espeak::FakeSynthHolding));
    ASSERT_TRUE(PumpUntil([] { return krsapi4::Sapi4IsSpeaking(true); }));
    espeak::HoldFakeSynth(false);
    // Both texts finish; a miscount would keep the engine "speaking" for ever.
    ASSERT_TRUE(PumpUntil([] { return !krsapi4::Sapi4IsSpeaking(true); }));
    ASSERT_TRUE(PumpUntil(Quiet));
  }
  // Two rounds of two texts each.
  EXPECT_EQ(espeak::FakeSynthRequests().size(), 4u);
}

// With the mixer held, the text-only poll turns false once synthesis ends, while the full poll
// stays true until the held audio plays out.
TEST_F(Krsapi4Test, AudioStillPlayingCountsOnlyWithoutTextOnly) {
  audio::SetImmediateForTests(false);
  // Held, the mixer plays none of it however long the test takes to look.
  audio::HoldMixerForTests(true);
  ASSERT_TRUE(krsapi4::Sapi4Init(1, 0, 0, ""));
  krsapi4::Sapi4Speak(std::string(60, 'a'));  // 0.75 s of sound, made at once
  KrCrt::PumpAllMessages();
  ASSERT_TRUE(PumpUntil([] { return !krsapi4::Sapi4IsSpeaking(true); }));
  EXPECT_TRUE(krsapi4::Sapi4IsSpeaking(false));
  EXPECT_TRUE(audio::StreamPlaying());
  audio::HoldMixerForTests(false);
  ASSERT_TRUE(PumpUntil(Quiet));
  EXPECT_FALSE(audio::StreamPlaying());
}

// Stopping while the synthesizer is held drops the queued second text, so only the first request
// is ever seen and the next text is spoken on its own.
TEST_F(Krsapi4Test, StopDuringSpeechSilencesAndNothingStaleFollows) {
  audio::SetImmediateForTests(false);
  ASSERT_TRUE(krsapi4::Sapi4Init(1, 0, 0, ""));
  espeak::HoldFakeSynth(true);
  krsapi4::Sapi4Speak("uma frase bem longa");
  krsapi4::Sapi4Speak("outra frase");
  ASSERT_TRUE(PumpUntil(espeak::FakeSynthHolding));
  ASSERT_TRUE(PumpUntil([] { return krsapi4::Sapi4IsSpeaking(true); }));
  krsapi4::Sapi4Stop();
  EXPECT_FALSE(krsapi4::Sapi4IsSpeaking(false));
  EXPECT_TRUE(espeak::Idle());
  EXPECT_FALSE(audio::StreamPlaying());
  // Leaves time for any late notice from the stopped speech to arrive.
  KrCrt::PauseMs(50);
  EXPECT_FALSE(krsapi4::Sapi4IsSpeaking(false));
  EXPECT_EQ(espeak::FakeSynthRequests().size(), 1u);
  SpeakAndWait("depois");
  EXPECT_EQ(Spoken().text, "depois");
}

TEST_F(Krsapi4Test, SpeaksIntoAWaveFile) {
  ASSERT_TRUE(krsapi4::Sapi4Init(1, 0, 0, "c:\\saida.wav"));
  SpeakAndWait("ola");
  krsapi4::Sapi4Close();
  std::string wav = root_.Read("c/saida.wav");
  // The 44-byte header plus two bytes for each fake sample of the three letters of "ola".
  EXPECT_EQ(wav.size(), 44 + 3 * espeak::kFakeSamplesPerByte * 2);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_FALSE(audio::StreamPlaying());
  // Asking for a file in a folder that does not exist makes Init fail.
  EXPECT_FALSE(krsapi4::Sapi4Init(1, 0, 0, "c:\\nao\\existe\\saida.wav"));
}

TEST_F(Krsapi4Test, NoEngineNoStart) {
  // A fake set up with its second argument true, and a fake with no voices, both make Sapi4Init
  // fail, and speaking afterwards stays silent.
  espeak::UseFakeSynth(kVoices, true);
  EXPECT_FALSE(krsapi4::Sapi4Init(1, 0, 0, ""));
  espeak::UseFakeSynth({});
  EXPECT_FALSE(krsapi4::Sapi4Init(1, 0, 0, ""));
  krsapi4::Sapi4Speak("nada");
  EXPECT_FALSE(krsapi4::Sapi4IsSpeaking(false));
}

// Once registered, this adapter serves type 7 through krsapi, and voice 2 picks br-b as above.
TEST_F(Krsapi4Test, RegisteredForTypeFour) {
  krsapi::ResetForTests();
  krsapi4::RegisterEngine();
  ASSERT_TRUE(krsapi::SpeechEngineInit(2, 0, 0, 7, ""));
  krsapi::SpeechEngineSpeak("ola");
  ASSERT_TRUE(PumpUntil([] { return !krsapi::SpeechEngineIsSpeaking(false); }));
  EXPECT_EQ(Spoken().voiceId, "br-b");
  krsapi::SpeechEngineClose();
}

}  // namespace
