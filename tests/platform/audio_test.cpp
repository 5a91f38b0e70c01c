#include "platform/audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

#include "platform/messages.h"
#include "support/allocations/allocations.h"
#include "support/reset_platform.h"

namespace {

class AudioTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    testsupport::ResetPlatform();
    audio::SetImmediateForTests(GetParam());
    messages::SetHandler([this](const messages::Message& m) {
      if (m.msg == messages::MM_WOM_DONE) {
        EXPECT_EQ(m.wParam, audio::kWaveOutHandle);
        done.push_back(reinterpret_cast<audio::WaveHeader*>(m.lParam)->user);
      }
    });
  }
  void TearDown() override { testsupport::ResetPlatform(); }
  // Pumps until `n` notices arrived or a few seconds passed.
  void PumpUntil(std::size_t n) {
    uint64_t start = messages::NowMs();
    while (done.size() < n && messages::NowMs() - start < 5000) {
      messages::WaitMessage();
      messages::PumpAll();
    }
  }
  std::vector<uintptr_t> done;
};

TEST_P(AudioTest, EveryBlockGetsOneNoticeInOrder) {
  ASSERT_EQ(audio::WaveOutOpen({11025, 8, 1}), audio::MMSYSERR_NOERROR);
  EXPECT_EQ(audio::WaveOutOpen({11025, 8, 1}), audio::MMSYSERR_ALLOCATED);
  std::vector<uint8_t> data(1102, 128);  // 0.1 s each
  audio::WaveHeader h[3];
  for (int i = 0; i < 3; ++i) {
    h[i].data = data.data();
    h[i].length = static_cast<uint32_t>(data.size());
    h[i].user = static_cast<uintptr_t>(i + 1);
    ASSERT_EQ(audio::WaveOutPrepareHeader(h[i]), audio::MMSYSERR_NOERROR);
    ASSERT_EQ(audio::WaveOutWrite(h[i]), audio::MMSYSERR_NOERROR);
  }
  PumpUntil(3);
  EXPECT_EQ(done, (std::vector<uintptr_t>{1, 2, 3}));
  messages::PauseMs(50);
  EXPECT_EQ(done.size(), 3u);  // never a second notice
  for (auto& header : h) EXPECT_EQ(audio::WaveOutUnprepareHeader(header), audio::MMSYSERR_NOERROR);
  EXPECT_EQ(audio::WaveOutClose(), audio::MMSYSERR_NOERROR);
  EXPECT_FALSE(audio::WaveOutIsOpen());
}

TEST_P(AudioTest, ResetPostsEveryPendingNoticeBeforeReturning) {
  ASSERT_EQ(audio::WaveOutOpen({22050, 16, 2}), audio::MMSYSERR_NOERROR);
  std::vector<uint8_t> data(22050 * 4 * 2, 0);  // two seconds each
  audio::WaveHeader h[2];
  for (int i = 0; i < 2; ++i) {
    h[i].data = data.data();
    h[i].length = static_cast<uint32_t>(data.size());
    h[i].user = static_cast<uintptr_t>(10 + i);
    audio::WaveOutPrepareHeader(h[i]);
    audio::WaveOutWrite(h[i]);
  }
  EXPECT_EQ(audio::WaveOutReset(), audio::MMSYSERR_NOERROR);
  EXPECT_TRUE(h[0].done && h[1].done);
  messages::PumpAll();
  EXPECT_EQ(done, (std::vector<uintptr_t>{10, 11}));
  EXPECT_EQ(audio::WaveOutClose(), audio::MMSYSERR_NOERROR);
}

TEST_P(AudioTest, RejectsWhatTheDeviceCannotPlay) {
  EXPECT_EQ(audio::WaveOutOpen({11025, 12, 1}), audio::WAVERR_BADFORMAT);
  EXPECT_EQ(audio::WaveOutOpen({0, 8, 1}), audio::WAVERR_BADFORMAT);
  audio::WaveHeader h;
  EXPECT_EQ(audio::WaveOutWrite(h), audio::MMSYSERR_INVALHANDLE);
  EXPECT_FALSE(audio::PlayLoopingImage("RIFF but not a wave image"));
}

TEST_P(AudioTest, LoopingImageAndStream) {
  std::string image = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x11\x2b\0\0\x11\x2b\0\0\x01\0\x08\0"
                      "data\x04\0\0\0\x60\xa0\x60\xa0"s;
  ASSERT_TRUE(audio::PlayLoopingImage(image));
  EXPECT_TRUE(audio::LoopingPlays());
  audio::StopLooping();
  EXPECT_FALSE(audio::LoopingPlays());
  audio::StreamStart(16000);
  std::vector<int16_t> samples(1600, 1000);
  audio::StreamWrite(samples.data(), samples.size());
  uint64_t start = messages::NowMs();
  while (audio::StreamPlaying() && messages::NowMs() - start < 5000) messages::PauseMs(5);
  EXPECT_FALSE(audio::StreamPlaying());
  EXPECT_GT(audio::StreamFramesPlayed(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Device, AudioTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Immediate" : "Dummy"; });

// A device with nothing to play for a few seconds closes (an open one costs processor time
// at every prompt); the next sound opens it again and is heard to its end.
class AudioDeviceTest : public AudioTest {};

TEST_P(AudioDeviceTest, ClosesAfterSilenceAndOpensAgainForTheNextSound) {
  ASSERT_EQ(audio::WaveOutOpen({11025, 8, 1}), audio::MMSYSERR_NOERROR);
  std::vector<uint8_t> data(551, 128);  // 50 ms
  audio::WaveHeader h[2];
  auto play = [&](int i) {
    h[i].data = data.data();
    h[i].length = static_cast<uint32_t>(data.size());
    h[i].user = static_cast<uintptr_t>(i + 1);
    ASSERT_EQ(audio::WaveOutPrepareHeader(h[i]), audio::MMSYSERR_NOERROR);
    ASSERT_EQ(audio::WaveOutWrite(h[i]), audio::MMSYSERR_NOERROR);
    EXPECT_TRUE(audio::DeviceOpen());
    PumpUntil(static_cast<std::size_t>(i + 1));
    ASSERT_EQ(done.size(), static_cast<std::size_t>(i + 1));
  };
  play(0);
  // The clock of the waits moves by hand from here on.
  messages::SetVirtualClockForTests(true);
  std::string tone = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x11\x2b\0\0\x11\x2b\0\0\x01\0\x08\0"
                     "data\x04\0\0\0\x60\xa0\x60\xa0"s;
  ASSERT_TRUE(audio::PlayLoopingImage(tone));
  for (int i = 0; i < 3; ++i) {
    messages::AdvanceClock(5000);
    messages::PumpAll();
  }
  EXPECT_TRUE(audio::DeviceOpen());  // a tone sounds for as long as it lasts
  audio::StopLooping();
  for (int i = 0; i < 3 && audio::DeviceOpen(); ++i) {
    messages::AdvanceClock(5000);
    messages::PumpAll();
  }
  EXPECT_FALSE(audio::DeviceOpen());
  messages::SetVirtualClockForTests(false);
  play(1);
  EXPECT_EQ(audio::WaveOutClose(), audio::MMSYSERR_NOERROR);
}

// A block is converted to the device's rate a piece at a time as it plays: four blocks of
// 64 KB at 100 Hz, queued as the wave player queues them, made some 460 MB of device samples
// at once. The pieces make the whole block: 20 frames at 100 Hz play for 19 frames' time,
// 441 device frames each.
TEST_P(AudioDeviceTest, BlocksOfALowRateAreConvertedAsTheyPlay) {
  ASSERT_EQ(audio::WaveOutOpen({100, 8, 1}), audio::MMSYSERR_NOERROR);
  std::vector<uint8_t> data(65534, 200);
  audio::WaveHeader h[5];
  auto write = [&](int i, std::size_t bytes) {
    h[i].data = data.data();
    h[i].length = static_cast<uint32_t>(bytes);
    h[i].user = static_cast<uintptr_t>(i + 1);
    audio::WaveOutPrepareHeader(h[i]);
    ASSERT_EQ(audio::WaveOutWrite(h[i]), audio::MMSYSERR_NOERROR);
  };
  write(0, 20);
  PumpUntil(1);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_NEAR(static_cast<double>(audio::WaveOutFramesPlayed()), 19 * 441, 2);
  testsupport::TAllocations memory;
  for (int i = 1; i < 5; ++i) write(i, data.size());
  messages::PauseMs(100);
  EXPECT_LT(memory.Peak(), 1 << 20);
  audio::WaveOutReset();
  PumpUntil(5);
  EXPECT_EQ(done.size(), 5u);
  EXPECT_EQ(audio::WaveOutClose(), audio::MMSYSERR_NOERROR);
}

// At exit the device closes for good: the speech still being made by a worker that has not
// stopped yet no longer opens it again (its thread then mixed from a mixer being destroyed,
// and Ctrl+Break during the greeting ended the program with a double free).
TEST_P(AudioDeviceTest, ClosedForExitItNeverOpensAgain) {
  const std::vector<int16_t> samples(2205, 1000);
  audio::StreamStart(22050);
  audio::StreamWrite(samples.data(), samples.size());
  EXPECT_TRUE(audio::DeviceOpen());
  audio::CloseForExit();
  audio::StreamStart(22050);
  audio::StreamWrite(samples.data(), samples.size());
  EXPECT_FALSE(audio::DeviceOpen());
  EXPECT_FALSE(audio::StreamPlaying());  // dropped: nothing waits for it to be heard
}

INSTANTIATE_TEST_SUITE_P(Device, AudioDeviceTest, ::testing::Values(false),
                         [](const auto&) { return "Dummy"; });

}  // namespace
