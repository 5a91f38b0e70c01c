/*
 * Tests the speech layer against a fake synthesizer that SetUp installs with four voices, then the
 * ttsengine4 and voice5 facades on top of it, and last the real synthesizer writing a wave file.
 * Requests go through espeak::Queue, and FakeSynthRequests shows the voice, speed and pitch each
 * one reached the synthesizer with. TakeNotices drains the text and audio notices, read after
 * WaitIdle or a pump. Holding the fake synthesizer or the mixer keeps speech unfinished, so
 * Cancel, Idle, WaitIdle and a purge can be checked in the middle of speech.
 */
#include "platform/espeak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/espeakfake.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/ttsengine4.h"
#include "platform/voice5.h"
#include "support/pump_until.h"
#include "support/reset_platform.h"
#include "support/temp_root.h"

namespace {

using espeak::TNoticeKind;

// Voices is expected to return only the two "roa/pt" entries, with pt-BR first even though it
// comes after pt here, so Voices both filters and reorders this list.
const std::vector<espeak::TVoiceInfo> kVoices = {
    {"English", "gmw/en", "en"},
    {"Portuguese (Portugal)", "roa/pt", "pt"},
    {"Portuguese (Brazil)", "roa/pt-BR", "pt-br"},
    {"Pontic", "x/pnt", "pnt"},
};

// Reads four bytes at `at` as a little-endian number, low byte first. In the 44-byte wave header
// used below, offset 4 holds the RIFF size, 24 the sample rate and 40 the data size.
uint32_t Le32(const std::string& s, std::size_t at) {
  auto b = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// Skips the 44-byte header and pairs each low byte with the signed high byte that follows it. For
// example, 0x18 then 0xFC gives -1000. A trailing odd byte is dropped by the i + 1 bound.
std::vector<int16_t> Samples(const std::string& wav) {
  std::vector<int16_t> out;
  for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
    out.push_back(static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | wav[i + 1] << 8));
  return out;
}

class EspeakTest : public ::testing::Test {
 protected:
  // Immediate audio is the default here; the tests that need the mixer's timing turn it off
  // themselves.
  void SetUp() override {
    testsupport::ResetPlatform();
    audio::SetImmediateForTests(true);
    espeak::UseFakeSynth(kVoices);
  }
  void TearDown() override { testsupport::ResetPlatform(); }
  // Every request uses the Brazilian voice. With notify false, the text is still spoken but gives
  // no notices, as the quiet request at 499 shows.
  espeak::TRequest Text(std::string text, bool notify = true) {
    espeak::TRequest r;
    r.text = std::move(text);
    r.voiceId = "roa/pt-BR";
    r.notify = notify;
    return r;
  }
  testsupport::TempRoot root_;
};

TEST_F(EspeakTest, KeepsThePortugueseVoicesBrazilianFirst) {
  auto voices = espeak::Voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].id, "roa/pt-BR");
  EXPECT_EQ(voices[1].id, "roa/pt");
}

TEST_F(EspeakTest, FailedStartIsNotReady) {
  // With true as the second argument, the fake's start fails: Ready stays false, there are no
  // voices, Queue returns id 0 and nothing is left pending.
  espeak::UseFakeSynth(kVoices, true);
  EXPECT_FALSE(espeak::Ready());
  EXPECT_TRUE(espeak::Voices().empty());
  EXPECT_EQ(espeak::Queue(Text("ola")), 0u);
  EXPECT_TRUE(espeak::Idle());
}

// A synthesizer whose start waits until the test lets it go.
class SlowStart : public espeak::TSynth {
 public:
  SlowStart(std::atomic<int>& starts, std::atomic<bool>& go) : starts_(starts), go_(go) {}
  // Counts each call, then spins until the test sets go. The counter and flag are the test's
  // locals, held by reference.
  bool Start() override {
    ++starts_;
    while (!go_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  uint32_t SampleRate() override { return espeak::kFakeSampleRate; }
  std::vector<espeak::TVoiceInfo> AllVoices() override { return kVoices; }
  bool Speak(const espeak::TRequest&, const SampleSink&) override { return true; }
  std::string Fault(const std::string&) override { return ""; }

 private:
  std::atomic<int>& starts_;
  std::atomic<bool>& go_;
};

TEST_F(EspeakTest, StartSoonStartsOnceWithoutWaiting) {
  std::atomic<int> starts = 0;
  std::atomic<bool> go = false;
  espeak::UseSynthForTests(std::make_unique<SlowStart>(starts, go));
  // Should StartSoon wait for the start, this lets it go after a while.
  std::thread letGo([&] {
    testsupport::PumpUntil([&] { return go.load(); }, std::chrono::seconds(2));
    go = true;
  });
  espeak::StartSoon();
  // go is still false only if StartSoon came back while Start was spinning. Had StartSoon waited,
  // the letGo thread would already have set go after its two seconds.
  bool returnedWhileStarting = !go;
  ASSERT_TRUE(testsupport::PumpUntil([&] { return starts == 1; }));
  // A second StartSoon during the running start must not start again; starts is still 1 at the
  // end.
  espeak::StartSoon();
  go = true;
  letGo.join();
  EXPECT_TRUE(returnedWhileStarting);
  EXPECT_TRUE(espeak::Ready());
  EXPECT_EQ(espeak::Voices().size(), 2u);
  EXPECT_EQ(starts, 1);
}

TEST_F(EspeakTest, NoticesPairEveryTextAndTheAudioRun) {
  espeak::HoldFakeSynth(true);  // one run of audio for all three
  uint64_t a = espeak::Queue(Text("ola"));
  uint64_t quiet = espeak::Queue(Text("x", false));
  uint64_t b = espeak::Queue(Text("mundo"));
  espeak::HoldFakeSynth(false);
  ASSERT_TRUE(espeak::WaitIdle(5000));
  std::vector<std::pair<TNoticeKind, uint64_t>> got;
  for (auto n : espeak::TakeNotices()) got.emplace_back(n.kind, n.id);
  // AudioStart comes only with the first text and AudioStop only after the last TextDone. The
  // quiet request appears nowhere here, yet it is one of the three requests the fake received.
  std::vector<std::pair<TNoticeKind, uint64_t>> want = {
      {TNoticeKind::TextStarted, a}, {TNoticeKind::AudioStart, a}, {TNoticeKind::TextDone, a},
      {TNoticeKind::TextStarted, b}, {TNoticeKind::TextDone, b},   {TNoticeKind::AudioStop, b}};
  EXPECT_EQ(got, want);
  EXPECT_NE(quiet, 0u);
  EXPECT_EQ(espeak::FakeSynthRequests().size(), 3u);
}

TEST_F(EspeakTest, CancelDuringSpeechLeavesNothingBehind) {
  audio::SetImmediateForTests(false);
  espeak::HoldFakeSynth(true);
  uint64_t a = espeak::Queue(Text("uma frase longa"));
  espeak::Queue(Text("nunca dita"));
  // Waits until the fake is in the middle of the first text.
  ASSERT_TRUE(testsupport::PumpUntil(espeak::FakeSynthHolding));
  EXPECT_FALSE(espeak::Idle());
  espeak::Cancel();
  EXPECT_TRUE(espeak::Idle());
  EXPECT_FALSE(audio::StreamPlaying());
  std::vector<TNoticeKind> kinds;
  for (auto n : espeak::TakeNotices()) {
    EXPECT_EQ(n.id, a);
    kinds.push_back(n.kind);
  }
  // The cancelled text still gets TextDone and AudioStop. The second text never starts: no late
  // notices arrive after the release, and the fake received one request.
  EXPECT_EQ(kinds, (std::vector<TNoticeKind>{TNoticeKind::TextStarted, TNoticeKind::AudioStart,
                                             TNoticeKind::TextDone, TNoticeKind::AudioStop}));
  espeak::HoldFakeSynth(false);
  messages::PauseMs(30);
  EXPECT_TRUE(espeak::TakeNotices().empty());
  EXPECT_EQ(espeak::FakeSynthRequests().size(), 1u);
}

TEST_F(EspeakTest, IdleWaitsForTheMixerToPlayEverything) {
  audio::SetImmediateForTests(false);
  // Held, the mixer plays none of it however long the test takes to look.
  audio::HoldMixerForTests(true);
  espeak::Queue(Text(std::string(40, 'a')));  // half a second of sound
  // The text is done: what is left of it waits in the mixer.
  std::vector<TNoticeKind> kinds;
  ASSERT_TRUE(testsupport::PumpUntil([&] {
    for (auto n : espeak::TakeNotices()) kinds.push_back(n.kind);
    return std::find(kinds.begin(), kinds.end(), TNoticeKind::TextDone) != kinds.end();
  }));
  // Idle counts what still waits in the mixer, not only the synthesizer, so the wait times out
  // while the mixer is held.
  EXPECT_FALSE(espeak::WaitIdle(50));
  EXPECT_TRUE(audio::StreamPlaying());
  audio::HoldMixerForTests(false);
  EXPECT_TRUE(espeak::WaitIdle(5000));
  EXPECT_FALSE(audio::StreamPlaying());
}

TEST_F(EspeakTest, WaveFileHoldsEverySampleWithItsLength) {
  auto file = std::make_shared<wavefile::TWaveFile>();
  ASSERT_TRUE(file->Open("c:\\fala.wav", espeak::SampleRate()));
  auto r = Text("ola!");
  r.file = file;
  espeak::Queue(r);
  ASSERT_TRUE(espeak::WaitIdle(5000));
  file->Close();
  std::string wav = root_.Read("c/fala.wav");
  // The expected size is the 44-byte header plus kFakeSamplesPerByte 16-bit samples for each of
  // the four bytes of "ola!".
  ASSERT_EQ(wav.size(), 44 + 4 * espeak::kFakeSamplesPerByte * 2);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(Le32(wav, 24), espeak::kFakeSampleRate);
  EXPECT_EQ(Le32(wav, 40), wav.size() - 44);
  for (int16_t s : Samples(wav)) ASSERT_EQ(s, espeak::kFakeSampleValue);
  EXPECT_FALSE(audio::StreamPlaying());
}

// ---- the facades ----

TEST_F(EspeakTest, EngineModesSpeedAndPitch) {
  auto e = ttsengine4::CreateEnumerator();
  ASSERT_TRUE(e);
  ttsengine4::TTSMODEINFO mode;
  ASSERT_EQ(ttsengine4::Next(*e, mode), ttsengine4::NOERROR);
  EXPECT_EQ(mode.szLanguage, "pt-br");
  ASSERT_EQ(ttsengine4::Next(*e, mode), ttsengine4::NOERROR);
  EXPECT_EQ(mode.szModeName, "Portuguese (Portugal)");
  EXPECT_EQ(ttsengine4::Next(*e, mode), ttsengine4::S_FALSE);
  // Mode ids count from 1 in Voices order, so 2 is the Portugal voice and 3 does not exist.
  EXPECT_EQ(mode.gModeID, 2u);
  EXPECT_FALSE(ttsengine4::Select(*e, 3, ttsengine4::CreateMultiMediaDest()));

  auto engine = ttsengine4::Select(*e, 2, ttsengine4::CreateMultiMediaDest());
  ASSERT_TRUE(engine);
  struct Case {
    uint32_t wpm;
    uint16_t hz;
    int wantWpm, wantPitch;
  } cases[] = {{200, 53, 200, 0}, {10, 92, 80, 50}, {1000, 159, 450, 100}, {175, 400, 175, 100}};
  struct Sink : ttsengine4::ITTSBufNotifySink {
    int32_t TextDataDone(uint64_t, uint32_t) override { return 0; }
    int32_t TextDataStarted(uint64_t) override { return 0; }
  };
  for (const Case& c : cases) {
    ttsengine4::SpeedSet(*engine, c.wpm);
    ttsengine4::PitchSet(*engine, c.hz);
    ASSERT_EQ(ttsengine4::TextData(*engine, 0, 0, "a", std::make_shared<Sink>()), 0);
    ASSERT_TRUE(espeak::WaitIdle(5000));
    auto r = espeak::FakeSynthRequests().back();
    EXPECT_EQ(r.voiceId, "roa/pt");
    EXPECT_EQ(r.wordsPerMinute, c.wantWpm) << c.wpm;
    EXPECT_EQ(r.pitch, c.wantPitch) << c.hz;
  }
}

TEST_F(EspeakTest, VoiceRateAndTheSecondRegistration) {
  auto v = voice5::CreateVoice(voice5::Registration54);
  ASSERT_TRUE(v);
  EXPECT_EQ(voice5::GetVoices(*v).size(), 2u);
  struct Case {
    int rate;
    int32_t result;
    int wantWpm;
  } cases[] = {{0, voice5::S_OK, 175}, {10, voice5::S_OK, 450}, {-5, voice5::S_OK, 101},
               {-10, voice5::S_OK, 80}, {11, voice5::E_INVALIDARG, 80}};
  for (const Case& c : cases) {
    EXPECT_EQ(voice5::SetRate(*v, c.rate), c.result);
    ASSERT_EQ(voice5::Speak(*v, "a", voice5::SVSFIsNotXML), voice5::S_OK);  // waits
    EXPECT_TRUE(espeak::Idle());
    EXPECT_EQ(espeak::FakeSynthRequests().back().wordsPerMinute, c.wantWpm) << c.rate;
  }
  EXPECT_EQ(voice5::Speak(*v, "a", 64), voice5::E_INVALIDARG);

  // With SAPI54=NAO in this file, the 5.4 registration creates neither a voice nor a stream, while
  // Registration5 still works.
  root_.Write("c/windows/HALVUM.INI", "[SERVFALA]\r\nSAPI54=NAO\r\n");
  EXPECT_FALSE(voice5::CreateVoice(voice5::Registration54));
  EXPECT_FALSE(voice5::CreateFileStream(voice5::Registration54));
  EXPECT_TRUE(voice5::CreateVoice(voice5::Registration5));
}

TEST_F(EspeakTest, SpeakCompleteIsSignalledWhileIdleAndPurgeEndsSpeech) {
  auto v = voice5::CreateVoice(voice5::Registration5);
  ASSERT_TRUE(v);
  auto done = voice5::SpeakCompleteEvent(*v);
  // The event is signalled while nothing speaks, unsignalled during the held speech, and signalled
  // again at once after a purge.
  EXPECT_TRUE(voice5::WaitForSingleObject(done, 0));
  espeak::HoldFakeSynth(true);
  ASSERT_EQ(voice5::Speak(*v, "longa", voice5::SVSFlagsAsync | voice5::SVSFIsNotXML), 0);
  ASSERT_TRUE(testsupport::PumpUntil(espeak::FakeSynthHolding));
  EXPECT_FALSE(voice5::WaitForSingleObject(done, 20));
  ASSERT_EQ(voice5::Speak(*v, " ", voice5::SVSFPurgeBeforeSpeak), 0);
  EXPECT_TRUE(voice5::WaitForSingleObject(done, 0));
}

// ---- the real synthesizer ----

TEST(EspeakNgTest, SpeaksPortugueseIntoAWaveFile) {
  testsupport::TempRoot root;
  // This test has no fixture, so the real synthesizer is used. It is reset again after use, before
  // the file is read.
  espeak::ResetForTests();
  ASSERT_TRUE(espeak::Ready());
  ASSERT_FALSE(espeak::Voices().empty());
  EXPECT_EQ(espeak::Voices().front().language, "pt-br");
  auto v = voice5::CreateVoice(voice5::Registration5);
  auto stream = voice5::CreateFileStream(voice5::Registration5);
  ASSERT_TRUE(v && stream);
  ASSERT_EQ(voice5::Open(*stream, "c:\\ola.wav", voice5::SSFMCreateForWrite, true), 0);
  voice5::SetAudioOutputStream(*v, stream);
  voice5::Speak(*v, "Olá, ação e coração."_w, voice5::SVSFIsNotXML);
  voice5::Close(*stream);
  espeak::ResetForTests();

  std::string wav = root.Read("c/ola.wav");
  ASSERT_GT(wav.size(), 44u);
  uint32_t rate = Le32(wav, 24);
  EXPECT_EQ(Le32(wav, 40), wav.size() - 44);
  std::vector<int16_t> s = Samples(wav);
  // A length between 0.8 and 5 seconds and an RMS above 300 show that real speech was written, not
  // silence.
  double seconds = static_cast<double>(s.size()) / rate;
  EXPECT_GT(seconds, 0.8);
  EXPECT_LT(seconds, 5.0);
  double energy = 0;
  for (int16_t x : s) energy += static_cast<double>(x) * x;
  EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 300.0);
}

}  // namespace
