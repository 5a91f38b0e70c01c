/*
 * Tests the krwav wave player: reading wave images and files, cutting sample data into device
 * blocks, padding short blocks with silence, fast playback, and the cut-speech option that turns
 * 16-bit mono into 8-bit and compresses speech. Image builds a plain PCM image from samples, with
 * chunk names and an extra chunk that tests can change to probe the chunk walk. The fixture makes
 * audio writes immediate and recorded, so Lengths and Block read exactly what reached the device.
 * WaitEnd pumps messages until the player reports it has stopped.
 */
#include "speech/krwav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/KrCrt.h"
#include "platform/audio.h"
#include "platform/messages.h"
#include "support/reset_krlib.h"
#include "support/temp_root.h"

namespace {

using testsupport::TempRoot;

// Wave headers are little-endian, so the low byte goes first. Put32 writes the low 16 bits before
// the high 16 bits.
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<uint16_t>(v >> 16));
}

// A wave image with the given chunk names and an optional chunk before the data.
std::string Image(const std::string& samples, int rate, int bits, int channels,
                  const char* riff = "RIFF", const char* data = "data",
                  const std::string& extraChunk = "") {
  std::string s = riff;
  // The RIFF size field is left at 0. The player is still expected to accept the image, as every
  // test here shows.
  Put32(s, 0);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, static_cast<uint16_t>(channels));
  Put32(s, static_cast<uint32_t>(rate));
  // The product is taken in 64 bits because a rate such as 721420305 times 8 bits would overflow
  // 32 bits before the division.
  Put32(s, static_cast<uint32_t>(static_cast<uint64_t>(rate) * channels * bits / 8));
  Put16(s, static_cast<uint16_t>(channels * bits / 8));
  Put16(s, static_cast<uint16_t>(bits));
  // An extra chunk, when given, sits between the format chunk and the data chunk, so the player
  // must skip over it to find the data.
  s += extraChunk;
  s += data;
  Put32(s, static_cast<uint32_t>(samples.size()));
  return s + samples;
}

class KrwavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetKrlib();
    audio::SetImmediateForTests(true);
    audio::RecordWritesForTests(true);
  }
  void TearDown() override { testsupport::ResetKrlib(); }
  void WaitEnd() {
    while (krwav::WaveIsPlaying()) messages::WaitMessage();
  }
  std::vector<std::size_t> Lengths() const {
    std::vector<std::size_t> out;
    for (const auto& b : audio::RecordedWritesForTests()) out.push_back(b.bytes.size());
    return out;
  }
  const audio::RecordedBlock& Block(std::size_t i) const { return audio::RecordedWritesForTests().at(i); }
};

TEST_F(KrwavTest, ImageIsCutIntoBlocksAndEveryNoticeIsHandled) {
  // 200000 bytes make three full blocks of 65534 bytes and a last block of 200000 - 196602 = 3398
  // bytes.
  std::string samples(200000, '\x90');
  krwav::PlayWaveImage(Image(samples, 11025, 8, 1));
  WaitEnd();
  EXPECT_EQ(Lengths(), (std::vector<std::size_t>{65534, 65534, 65534, 3398}));
  EXPECT_EQ(Block(0).bytes.back(), '\x90');     // a full block keeps its last byte
  EXPECT_EQ(Block(3).bytes.back(), '\x80');     // a shorter one ends in silence
  EXPECT_FALSE(krwav::WaveIsPlaying());
  EXPECT_FALSE(audio::WaveOutIsOpen());         // closed once the queue is empty
}

TEST_F(KrwavTest, ShortMonoBlockIsPaddedWithSilence) {
  // 100 samples go into one 256-byte block. Only 99 of them are kept, and the remaining 157 bytes
  // are silence, 0x80.
  krwav::PlayWaveImage(Image(std::string(100, '\x10'), 11025, 8, 1));
  WaitEnd();
  ASSERT_EQ(Lengths(), std::vector<std::size_t>{256});
  const std::string& b = Block(0).bytes;
  EXPECT_EQ(b.substr(0, 99), std::string(99, '\x10'));
  EXPECT_EQ(b.substr(99), std::string(157, '\x80'));
}

TEST_F(KrwavTest, ChunkWalkAcceptsAnyCaseAndSkipsOtherChunks) {
  // The LIST chunk has an odd length of 5 and no pad byte, so the walk must advance by exactly 5
  // bytes.
  std::string list = "LIST";
  Put32(list, 5);
  list += "abcde";  // odd length, no pad byte
  krwav::PlayWaveImage(Image(std::string(300, '\x20'), 8000, 8, 1, "riff", "Data", list));
  WaitEnd();
  ASSERT_EQ(Lengths(), std::vector<std::size_t>{300});
  EXPECT_EQ(Block(0).format.samplesPerSec, 8000u);
  // Not a wave image: nothing is played.
  krwav::PlayWaveImage("RIFX" + Image("abc", 8000, 8, 1).substr(4));
  // The image is cut at 40 bytes, before its data chunk, so it plays nothing. Only the first
  // image's block is recorded.
  std::string truncated = Image(std::string(300, 'x'), 8000, 8, 1, "RIFF", "DATA", list).substr(0, 40);
  krwav::PlayWaveImage(truncated);
  WaitEnd();
  EXPECT_EQ(Lengths().size(), 1u);
}

TEST_F(KrwavTest, FilePiecesKeepTheLastBlockLongerThan256Bytes) {
  TempRoot root;
  struct Case {
    std::size_t size;
    // A tail under 256 bytes is not played alone. For 65600 bytes, the leftover 66 is joined by
    // 256 bytes from the block before, which gives 65278 and 322.
    std::vector<std::size_t> pieces;
  } cases[] = {
      {65600, {65278, 322}},
      {65534, {65534}},
      {131068, {65534, 65534}},
  };
  for (const auto& c : cases) {
    // Recording is restarted for each case, so Lengths holds only that case's blocks.
    audio::RecordWritesForTests(true);
    root.Write("c/s.wav", Image(std::string(c.size, '\x40'), 22050, 16, 1));
    EXPECT_EQ(krwav::PlayWaveFile("c:\\S.WAV").Outcome, krwav::TPlayOutcome::Played);
    EXPECT_EQ(Lengths(), c.pieces) << c.size;
  }
  EXPECT_EQ(krwav::PlayWaveFile("c:\\missing.wav").Outcome, krwav::TPlayOutcome::Missing);
  // Twelve bytes give a RIFF header and WAVE tag but no format chunk after them, so the outcome is
  // Failed and the reason is given.
  root.Write("c/bad.wav", std::string("RIFF\0\0\0\0WAVE", 12));
  krwav::TPlayResult bad = krwav::PlayWaveFile("c:\\bad.wav");
  EXPECT_EQ(bad.Outcome, krwav::TPlayOutcome::Failed);
  EXPECT_EQ(bad.Why, "no format chunk first");
}

TEST_F(KrwavTest, FastPlaybackRaisesTheRate) {
  // Fast playback raises the rate by half. 11025 becomes 16537, with the fraction dropped.
  krwav::WaveFastPlayback = true;
  krwav::PlayWaveImage(Image(std::string(2000, '\x80'), 11025, 8, 1));
  WaitEnd();
  ASSERT_EQ(Lengths().size(), 1u);
  EXPECT_EQ(Block(0).format.samplesPerSec, 16537u);
  // A rate no device plays, raised or not, plays nothing.
  krwav::PlayWaveImage(Image(std::string(2000, '\x80'), 721420305, 8, 1));
  WaitEnd();
  EXPECT_EQ(Lengths().size(), 1u);
}

TEST_F(KrwavTest, CutSpeechPlaysMono16As8BitAndLeavesStereoAlone) {
  krwav::WaveCutSpeech = true;
  std::string mono16;
  // 400 samples of 0x4000 are fewer than 1000, so they are only converted to 8-bit and not
  // compressed. The high byte 0x40 with its sign bit flipped gives 0xC0.
  for (int i = 0; i < 400; ++i) Put16(mono16, static_cast<uint16_t>(0x4000));
  krwav::PlayWaveImage(Image(mono16, 11025, 16, 1));
  WaitEnd();
  ASSERT_EQ(Lengths(), std::vector<std::size_t>{400});  // under 1000 samples: converted only
  EXPECT_EQ(Block(0).format.bitsPerSample, 8);
  EXPECT_EQ(static_cast<uint8_t>(Block(0).bytes[0]), 0xC0);
  audio::RecordWritesForTests(true);
  // The stereo 8-bit image is played unchanged, all 4000 bytes, even with cut speech on.
  krwav::PlayWaveImage(Image(std::string(4000, '\x70'), 11025, 8, 2));
  WaitEnd();
  EXPECT_EQ(Lengths(), std::vector<std::size_t>{4000});
}

TEST(CompressSpeech, DropsEveryOtherPitchPeriod) {
  // A periodic signal with one sharp peak per period of 100 samples.
  const int period = 100, n = 10000;
  std::vector<uint8_t> buf(n);
  for (int i = 0; i < n; ++i)
    buf[i] = static_cast<uint8_t>(128 + 60 * std::sin(2 * M_PI * i / period) + (i % period == 25 ? 40 : 0));
  std::vector<uint8_t> original = buf;
  int len = krwav::CompressSpeechBuffer(buf.data(), n, 8, 11025);
  EXPECT_GT(len, n * 4 / 10);
  EXPECT_LT(len, n * 6 / 10);
  // Up to the first peak the samples are untouched; then kept periods follow, each running
  // from one peak to the next one inclusive.
  EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 225, original.begin()));
  // Each kept period runs from one peak to the next peak inclusive, so kept peaks are period + 1
  // samples apart.
  for (int i = 225; i < len - 2 * period; i += period + 1) {
    EXPECT_EQ(buf[i], original[25]) << i;
    EXPECT_EQ(buf[i + period], original[25]) << i;
  }
}

TEST(CompressSpeech, ShortInputIsOnlyConverted) {
  std::vector<uint8_t> buf = {0x00, 0x80, 0xFF, 0x7F};
  // Four bytes are two 16-bit little-endian samples. 0x8000 and 0x7FFF keep their high bytes with
  // the sign bit flipped, which gives 0x00 and 0xFF, and the length returned is 2.
  EXPECT_EQ(krwav::CompressSpeechBuffer(buf.data(), 4, 16, 11025), 2);
  EXPECT_EQ(buf[0], 0x00);
  EXPECT_EQ(buf[1], 0xFF);
}

}  // namespace
