// The synthesizer library as the engine drives it, through the binding.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "support/temp_root.h"
#include "synth_support.h"
#include "tts/mbrola.h"

namespace {

using namespace synthtest;

// Each test loads the built library and opens the voice bank before it starts, then closes and
// unloads them when it ends.
class Synth : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadAndOpen()); }
  void TearDown() override { CloseAndUnload(); }
};

TEST_F(Synth, EachPhoneGivesSixteenSamplesPerMillisecond) {
  struct Case {
    const char* lines;
    std::size_t samples;
  } cases[] = {
      {"_ 100\r\n", 1600},
      {"_ 50\r\na 96 50 230\r\n_ 50\r\n", 3136},
      {"; casa\r\nk 70 50 120\r\na 116 80 140\r\nz 60\r\n@ 80 50 100\r\n\r\n_ 0\r\n", 5216},
      {"s 33\nu 1\nl 7\n", 656},
      {"a 12.5\n", 200},
      {"_ 0\n", 0},
  };
  // Samples equal milliseconds times 16. For example, 70+116+60+80+0 = 326 ms gives 5216, and "a
  // 12.5" gives 200, so fractional durations count. Both CR LF and LF endings are accepted.
  for (const auto& c : cases) {
    EXPECT_EQ(Synthesize(c.lines).size(), c.samples) << c.lines;
    EXPECT_EQ(mbrola::lastError_MBR(), 0) << c.lines;
  }
}

TEST_F(Synth, LinesMaySpanWritesAndTheLastNeedsNoLineEnd) {
  mbrola::write_MBR("_ 2");
  mbrola::write_MBR("0\r\na 10");
  mbrola::write_MBR("0 50 120");
  // The three writes join into "_ 20" and "a 100 50 120", which is 120 ms. The last line has no
  // line end and is taken at the flush.
  EXPECT_EQ(Synthesize("").size(), 16u * 120);
  EXPECT_EQ(mbrola::lastError_MBR(), 0);
}

TEST_F(Synth, MalformedLinesAreRefusedWithAnError) {
  const char* bad[] = {
      "a",              // no duration
      "a x",            // duration not a number
      "a -5",           // negative duration
      "a 100 50",       // position without pitch
      "a 100 50 abc",   // pitch not a number
      "a 100 50 0",     // pitch not positive
      "a 100 120 200",  // position past the phone
      "a 100 -1 200",   // position before the phone
      "a 10ms",         // trailing garbage
      "a 1e9",          // a phone of eleven days
  };
  for (const char* line : bad) {
    // Resetting first clears the error left by the previous bad line, so each check sees only the
    // error from its own line.
    mbrola::reset_MBR();
    mbrola::write_MBR((std::string(line) + "\r\n").c_str());
    EXPECT_EQ(mbrola::lastError_MBR(), MBR_ERROR_SYNTAX) << line;
    char text[200];
    EXPECT_GT(mbrola::lastErrorStr_MBR(text, sizeof text), 0) << line;
    // The error text must quote the refused line itself.
    EXPECT_NE(std::strstr(text, line), nullptr) << text;
    // The bad line is dropped; the good ones around it stay.
    EXPECT_EQ(Synthesize("_ 10\r\n").size(), 160u) << line;
  }
}

TEST_F(Synth, CommentsAndEmptyLinesAreIgnored) {
  EXPECT_TRUE(Synthesize("; a comment 1 2 3\r\n\r\n   \r\n\t\r\n;\r\n").empty());
  EXPECT_EQ(mbrola::lastError_MBR(), 0);
}

TEST_F(Synth, UnknownPhoneIsAnErrorUnlessNoErrorModeMakesItSilence) {
  // Without no-error mode, the unknown phone sets the error and nothing is rendered, not even
  // silence.
  mbrola::write_MBR("xx 100\r\n");
  EXPECT_EQ(mbrola::lastError_MBR(), MBR_ERROR_UNKNOWN_PHONE);
  EXPECT_TRUE(Synthesize("").empty());
  mbrola::reset_MBR();
  EXPECT_EQ(mbrola::lastError_MBR(), 0);

  mbrola::setNoError_MBR(1);
  EXPECT_EQ(mbrola::getNoError_MBR(), 1);
  auto samples = Synthesize("_ 20\r\nxx 100\r\n_ 20\r\n");
  EXPECT_EQ(mbrola::lastError_MBR(), 0);
  // In no-error mode, the unknown phone becomes silence of its own length: 20 + 100 + 20 = 140 ms,
  // every sample zero. The mode is switched back off at the end.
  ASSERT_EQ(samples.size(), 16u * 140);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](short s) { return s == 0; }));
  mbrola::setNoError_MBR(0);
}

TEST_F(Synth, EveryPhoneOfTheSetIsAudible) {
  const char* phones[] = {"a", "e",  "eh", "i",  "o", "oh", "u",  "@", "an", "en", "in", "on", "un",
                          "y", "w",  "p",  "b",  "t", "d",  "k",  "g", "tS", "dZ", "f",  "v",  "s",
                          "z", "ch", "jh", "rr", "m", "n",  "nh", "l", "lh", "r",  "r2", "s2"};
  for (const char* phone : phones) {
    auto samples = Synthesize(std::string("_ 50\n") + phone + " 150 50 120\n_ 50\n");
    ASSERT_EQ(samples.size(), 16u * 250) << phone;
    double energy = 0;
    // Samples 800 to 3200 are exactly the 150 ms phone after 50 ms of silence. Its RMS must exceed
    // 100.
    for (std::size_t i = 800; i < 800 + 2400; ++i) energy += double(samples[i]) * samples[i];
    EXPECT_GT(std::sqrt(energy / 2400), 100.0) << phone;
    EXPECT_EQ(mbrola::lastError_MBR(), 0) << phone;
  }
}

TEST_F(Synth, PitchFollowsTheLinearContourOfThePoints) {
  // 100 Hz at 10 % of the first vowel, 200 Hz at 90 % of the second: a straight rise between.
  auto samples = Synthesize("_ 50\na 400 10 100\no 400 90 200\n_ 50\n");
  ASSERT_EQ(samples.size(), 16u * 900);
  // The first point lies at 10 % of the vowel that starts at 50 ms, which is 90 ms. The second
  // lies at 90 % of the vowel that starts at 450 ms, which is 810 ms. Halfway, at 450 ms, the
  // contour expects 150 Hz.
  const double start = 16 * (50 + 40), end = 16 * (450 + 360);
  for (double fraction : {0.1, 0.3, 0.5, 0.7, 0.9}) {
    double t = start + fraction * (end - start);
    double expected = 100 + 100 * fraction;
    EXPECT_NEAR(MeasureHz(samples, long(t)), expected, expected * 0.03) << fraction;
  }
  // Held before the first point and after the last.
  EXPECT_NEAR(MeasureHz(samples, 16 * 60), 100, 3);
  // 840 ms lies after the last point, so the pitch is still 200 Hz; the tolerance of 6 is 3 % of
  // it.
  EXPECT_NEAR(MeasureHz(samples, 16 * 840), 200, 6);
}

TEST_F(Synth, FlatPitchAnywhereInTheVoicesRange) {
  for (int hz : {80, 118, 160, 230, 300}) {
    std::string point = " 50 " + std::to_string(hz) + "\n";
    // The same point on all three lines keeps the contour flat. 200 ms is the middle of the vowel,
    // which runs from 50 to 350 ms.
    auto samples = Synthesize("_ 50" + point + "a 300" + point + "_ 50" + point);
    EXPECT_NEAR(MeasureHz(samples, 16 * 200), hz, hz * 0.03) << hz;
  }
}

TEST_F(Synth, LineByLineGivesTheSameSamplesAsAllAtOnce) {
  const char* lines[] = {"_ 80", "; olá", "o 90 50 120", "l 60", "a 150 80 150", "", "_ 40",
                         "k 70 50 118", "a 130 80 230", "z 80", "@ 110 50 90", "_ 100"};
  std::string all;
  for (const char* line : lines) all += std::string(line) + "\r\n";
  auto whole = Synthesize(all);
  std::vector<short> pieces;
  // Each line is written alone, and whatever is ready is read after it. The comment and the empty
  // line add nothing to the 910 ms total.
  for (const char* line : lines) {
    mbrola::write_MBR((std::string(line) + "\r\n").c_str());
    auto got = ReadAll();
    pieces.insert(pieces.end(), got.begin(), got.end());
  }
  mbrola::flush_MBR();
  auto rest = ReadAll();
  pieces.insert(pieces.end(), rest.begin(), rest.end());
  EXPECT_EQ(pieces.size(), 16u * 910);
  // Equal samples show that how the lines are split between writes and reads does not change the
  // audio.
  EXPECT_EQ(pieces, whole);
}

TEST_F(Synth, SamplesComeBeforeTheFlushOnceThePitchIsKnown) {
  mbrola::write_MBR("_ 50 50 120\r\na 200 50 120\r\n");
  mbrola::write_MBR("e 200 50 120\r\n");
  auto early = ReadAll();
  // Three phones with known pitch already yield samples before any flush. The total stays
  // 50+200+200+50 = 500 ms.
  EXPECT_GT(early.size(), 0u);
  mbrola::write_MBR("_ 50 50 120\r\n");
  mbrola::flush_MBR();
  EXPECT_EQ(early.size() + ReadAll().size(), 16u * 500);
}

TEST_F(Synth, ResetInTheMiddleDropsEverythingPending) {
  mbrola::write_MBR("_ 50 50 120\r\na 300 50 120\r\ne 300 50 120\r\no 300\r\n");
  std::vector<short> some(100);
  // Only 100 of the pending samples are taken, so most of the utterance is still waiting when the
  // reset comes.
  EXPECT_EQ(mbrola::read_MBR(some.data(), 100), 100);
  mbrola::write_MBR("bad\r\n");
  EXPECT_NE(mbrola::lastError_MBR(), 0);
  mbrola::reset_MBR();
  EXPECT_EQ(mbrola::lastError_MBR(), 0);
  // After the reset nothing is left to read, and a flush does not bring back what was dropped.
  EXPECT_EQ(mbrola::read_MBR(some.data(), 100), 0);
  mbrola::flush_MBR();
  EXPECT_EQ(mbrola::read_MBR(some.data(), 100), 0);
  EXPECT_EQ(Synthesize("a 100 50 120\r\n").size(), 1600u);
}

TEST_F(Synth, SameLinesGiveSameSamples) {
  const char* lines = "_ 50\nf 100 50 110\na 150 50 130\n_ 50\n";
  auto first = Synthesize(lines);
  // A line that is written and then reset must leave no trace in what is synthesized afterwards.
  mbrola::write_MBR("s 77 50 300\n");
  mbrola::reset_MBR();
  EXPECT_EQ(Synthesize(lines), first);
}

TEST_F(Synth, ReadsInPiecesOfAnySize) {
  mbrola::write_MBR("_ 50\na 100 50 120\n_ 50\n");
  mbrola::flush_MBR();
  std::size_t total = 0;
  short piece[7];
  while (int n = mbrola::read_MBR(piece, 7)) total += std::size_t(n);
  // 200 ms is 3200 samples, which is not a multiple of 7, so the last read returns a partial
  // piece.
  EXPECT_EQ(total, 3200u);
}

TEST_F(Synth, RateAndVolume) {
  mbrola::setFreq_MBR(8000);
  EXPECT_EQ(mbrola::getFreq_MBR(), 8000);
  auto slow = Synthesize("_ 50\na 200 50 150\n_ 50\n");
  // At 8000 Hz, 300 ms is 2400 samples, and MeasureHz is told the same rate. The rate is put back
  // to 16000 before the volume check.
  EXPECT_EQ(slow.size(), 8u * 300);
  EXPECT_NEAR(MeasureHz(slow, 8 * 150, 8000), 150, 5);
  mbrola::setFreq_MBR(16000);

  auto loud = Synthesize("_ 50\na 200 50 150\n_ 50\n");
  mbrola::setVolumeRatio_MBR(0.5f);
  EXPECT_FLOAT_EQ(mbrola::getVolumeRatio_MBR(), 0.5f);
  auto soft = Synthesize("_ 50\na 200 50 150\n_ 50\n");
  ASSERT_EQ(soft.size(), loud.size());
  // Every 97th sample of the half-volume output is within one unit of half the full-volume sample.
  for (std::size_t i = 0; i < soft.size(); i += 97) EXPECT_NEAR(soft[i], loud[i] / 2.0, 1.0);
  mbrola::setVolumeRatio_MBR(1.0f);
}

TEST_F(Synth, DiphoneListNamesEveryPairOfThePhoneSetOnce) {
  const std::set<std::string> phoneSet = {
      "a", "e",  "eh", "i",  "o", "oh", "u",  "@", "an", "en", "in", "on", "un",
      "y", "w",  "p",  "b",  "t", "d",  "k",  "g", "tS", "dZ", "f",  "v",  "s",
      "z", "ch", "jh", "rr", "m", "n",  "nh", "l", "lh", "r",  "r2", "s2", "_"};
  // The list is opened in binary mode so getline keeps the CR that each line must end with.
  std::ifstream list(BRELVIN_BINARY_DIR "/data/ivoratts/portug.dfn", std::ios::binary);
  ASSERT_TRUE(list);
  std::set<std::pair<std::string, std::string>> pairs;
  for (std::string line; std::getline(list, line);) {
    ASSERT_TRUE(!line.empty() && line.back() == '\r') << "lines end in CR LF";
    line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    std::istringstream fields(line);
    std::string first, second;
    // Only the first two fields of a line are used; anything after them is ignored.
    fields >> first >> second;
    EXPECT_TRUE(phoneSet.count(first) && phoneSet.count(second)) << line;
    EXPECT_TRUE(pairs.emplace(first, second).second) << "twice: " << line;
    // Each pair is synthesized as two 40 ms phones, which gives 80 ms, or 1280 samples.
    mbrola::write_MBR((first + " 40 50 120\r\n" + second + " 40\r\n").c_str());
    EXPECT_EQ(mbrola::lastError_MBR(), 0) << line;
    EXPECT_EQ(Synthesize("").size(), 16u * 80) << line;
  }
  // The set has 39 phones. A total of 39 × 39 = 1521 distinct pairs proves that every ordered pair
  // is listed.
  EXPECT_EQ(pairs.size(), phoneSet.size() * phoneSet.size());
}

TEST_F(Synth, TheEntryPointsTheEngineDoesNotCallAreHarmless) {
  mbrola::write_MBR("_ 10\na 20 50 120\n_ 10\n");
  mbrola::flush_MBR();
  unsigned char bytes[1000];
  // The 40 ms utterance is 640 samples, one byte each in the 8-bit type. Any byte other than 128
  // shows it is not silence.
  EXPECT_EQ(mbrola::readtype_MBR(bytes, 1000, MBR_LIN8), 640);
  EXPECT_TRUE(std::any_of(bytes, bytes + 640, [](unsigned char b) { return b != 128; }));
  EXPECT_EQ(mbrola::readtype_MBR(bytes, 1000, 7), MBR_ERROR_SAMPLE_TYPE);
  mbrola::reset_MBR();
  mbrola::setParser_MBR(nullptr);
  MbrPhone* phone = mbrola::init_Phone("a", 100);
  EXPECT_EQ(mbrola::appendf0_Phone(phone, 50, 120), 0);
  mbrola::reset_Phone(phone);
  mbrola::close_Phone(phone);
  // init_rename_MBR with null arguments opens the same bank again, and synthesis still gives 1600
  // samples for 100 ms.
  EXPECT_EQ(mbrola::init_rename_MBR(DatabasePath().c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(Synthesize("a 100 50 120\n").size(), 1600u);
}

TEST(SynthInit, MissingOrForeignDatabaseFails) {
  mbrola::SetLibraryPathForTests(LibraryPath());
  ASSERT_TRUE(mbrola::LoadMbrolaLibrary());
  EXPECT_EQ(mbrola::init_MBR(BRELVIN_BINARY_DIR "/no-such-bank"), MBR_ERROR_DATABASE_MISSING);
  EXPECT_EQ(mbrola::lastError_MBR(), MBR_ERROR_DATABASE_MISSING);
  // A file that exists but is not a bank gives some negative error, not a particular one.
  EXPECT_LT(mbrola::init_MBR(BRELVIN_BINARY_DIR "/CMakeCache.txt"), 0);
  // Nothing is open: writes say so; reads find no samples and the error says why.
  EXPECT_EQ(mbrola::write_MBR("a 100\n"), MBR_ERROR_NOT_OPEN);
  short buffer[10];
  // The reset clears the error left by the refused write, so the error checked afterwards comes
  // from the read.
  mbrola::reset_MBR();
  EXPECT_EQ(mbrola::read_MBR(buffer, 10), MBR_ERROR_NOT_OPEN);
  EXPECT_EQ(mbrola::lastError_MBR(), MBR_ERROR_NOT_OPEN);
  EXPECT_EQ(mbrola::init_MBR(DatabasePath().c_str()), 0);
  char info[200];
  // After a successful init, the bank can report information text.
  EXPECT_GT(mbrola::getDatabaseInfo_MBR(info, sizeof info, 0), 0);
  CloseAndUnload();
}

// A bank that is there but cannot be opened is not called missing: the error says why.
TEST(SynthInit, DatabaseThatCannotBeOpenedSaysWhy) {
  // Each case opens a path inside a temporary directory. The symlink points to itself, so opening
  // it fails with ELOOP.
  testsupport::TempRoot root;
  mbrola::SetLibraryPathForTests(LibraryPath());
  ASSERT_TRUE(mbrola::LoadMbrolaLibrary());
  root.Write("bank", "never read");
  const std::string bank = root.path() + "/bank", loop = root.path() + "/loop";
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  struct Case {
    std::string path, why;
    bool asRoot = true;  // root opens a file whatever its permissions
  } cases[] = {{root.path() + "/none", "there is no such file"},
               {loop, std::strerror(ELOOP)},
               {bank, std::strerror(EACCES), false}};
  ASSERT_EQ(::chmod(bank.c_str(), 0), 0);
  for (const Case& c : cases) {
    // The permission case is skipped when running with an effective user id of 0.
    if (!c.asRoot && ::geteuid() == 0) continue;
    EXPECT_EQ(mbrola::init_MBR(c.path.c_str()), MBR_ERROR_DATABASE_MISSING) << c.path;
    char text[300];
    mbrola::lastErrorStr_MBR(text, sizeof text);
    // The whole error text is compared, including the path and the system's wording of the reason.
    EXPECT_EQ(std::string(text), "cannot open database " + c.path + ": " + c.why);
  }
  CloseAndUnload();
}

TEST(SynthInit, ReadsWithNoDatabaseOpenAreRefused) {
  mbrola::SetLibraryPathForTests(LibraryPath());
  ASSERT_TRUE(mbrola::LoadMbrolaLibrary());
  short samples[10];
  unsigned char bytes[10];
  // Each read is refused before the database is opened and again once it is closed, with
  // samples waiting when it was closed.
  const auto refused = [&](const char* when) {
    // Sample reads, 16-bit typed reads and 8-bit typed reads are each refused, and each leaves the
    // same error behind.
    EXPECT_EQ(mbrola::read_MBR(samples, 10), MBR_ERROR_NOT_OPEN) << when;
    EXPECT_EQ(mbrola::readtype_MBR(samples, 10, MBR_LIN16), MBR_ERROR_NOT_OPEN) << when;
    EXPECT_EQ(mbrola::readtype_MBR(bytes, 10, MBR_LIN8), MBR_ERROR_NOT_OPEN) << when;
    EXPECT_EQ(mbrola::lastError_MBR(), MBR_ERROR_NOT_OPEN) << when;
  };
  refused("before init_MBR");
  ASSERT_EQ(mbrola::init_MBR(DatabasePath().c_str()), 0);
  ASSERT_EQ(mbrola::write_MBR("a 100 50 120\n"), 0);
  ASSERT_EQ(mbrola::flush_MBR(), 0);
  // The utterance has been flushed but not read, so samples are still waiting when the bank is
  // closed.
  mbrola::close_MBR();
  refused("after close_MBR");
  CloseAndUnload();
}

TEST_F(Synth, AnUtteranceOfAnyLengthIsSpokenWholeAndLittleOfItWaits) {
  // Ten minutes, one line at a time, read after each as the engine does: nothing is refused,
  // every sample comes out, and only the last phones wait for what follows them.
  constexpr int kPhones = 1200;
  // 1200 phones of 500 ms each add up to 600 s. Every phone is written and then read right away.
  std::size_t read = 0, written = 0;
  for (int i = 0; i < kPhones; ++i) {
    // A stretch without any pitch point waits at most ten seconds for one.
    std::string line = i % 2 ? "a 500" : "e 500";
    // A point goes on every tenth phone, except that 600 and 700 have none. From phone 591 to 709
    // there is no point for 59.5 s, far beyond the 12 s allowed to wait, so samples must come out
    // before the next point arrives.
    if (i < 600 || i > 700) line += i % 10 == 0 ? " 50 110" : "";
    ASSERT_EQ(mbrola::write_MBR((line + "\r\n").c_str()), 0) << i;
    written += 500 * 16;
    read += ReadAll().size();
    ASSERT_LE(written - read, 16u * 12000) << i;
  }
  mbrola::flush_MBR();
  read += ReadAll().size();
  EXPECT_EQ(read, std::size_t(kPhones) * 500 * 16);
  EXPECT_EQ(mbrola::lastError_MBR(), 0);

  // Written at once and flushed before any read, the same ten minutes are rendered as they are
  // read: a read as large as the whole never brings more than a few seconds.
  std::string all;
  // All 1200 lines go in as one string, with a pitch point on every tenth phone.
  for (int i = 0; i < kPhones; ++i) all += i % 10 == 0 ? "a 500 50 110\n" : "e 500\n";
  ASSERT_EQ(mbrola::write_MBR(all.c_str()), 0);
  ASSERT_EQ(mbrola::flush_MBR(), 0);
  std::vector<short> whole(std::size_t(kPhones) * 500 * 16);
  std::size_t total = 0;
  while (int n = mbrola::read_MBR(whole.data(), int(whole.size()))) {
    // Each read may return at most 21 s of samples, even though the buffer could hold the whole
    // ten minutes.
    ASSERT_LE(n, 16 * 21000);
    total += std::size_t(n);
  }
  EXPECT_EQ(total, whole.size());
}

// A bank of two phones ("_" and "a"), each diphone a few periods of a tone, in the bank's
// layout; the fields tests change are parameters.
struct TinyBank {
  // With the default rate, a diphone of 800 samples lasts 50 ms.
  uint32_t rate = 16000;
  float pitch = 100;
  uint32_t phones = 2;
  uint32_t samples = 800;
  uint32_t marks = 4;
  // Only the first mark comes from this field. The others sit at i × samples / (marks + 1), which
  // is 160, 320 and 480 for the defaults.
  uint32_t firstMark = 0;
};

// Values are written as raw bytes in host order. After the header and the length-prefixed names
// come four record offsets, one for each ordered pair of the two phones, and then the records
// themselves.
std::string BankBytes(const TinyBank& b) {
  std::string out = "BRVDIPH2";
  auto put = [&](const auto& v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
  put(b.rate);
  put(b.pitch);
  put(b.phones);
  for (const char* name : {"_", "a"}) {
    out += char(std::strlen(name));
    out += name;
  }
  // The first record starts after the four offsets. With the defaults, 8+4+4+4+2+2 = 24 bytes,
  // plus 16, gives 40. Each record is five 32-bit fields, the 16-bit samples and the 32-bit marks:
  // 20+1600+16 = 1636 bytes.
  uint32_t record = uint32_t(out.size() + 4 * sizeof(uint32_t));
  for (int pair = 0; pair < 4; ++pair, record += 20 + 2 * b.samples + 4 * b.marks) put(record);
  for (int pair = 0; pair < 4; ++pair) {
    put(b.samples);
    for (uint32_t v : {b.samples / 4, b.samples / 2, b.samples * 3 / 4, b.marks}) put(v);
    // sin(i × 0.04) repeats about every 157 samples at an amplitude of 3000.
    for (uint32_t i = 0; i < b.samples; ++i) put(int16_t(3000 * std::sin(i * 0.04)));
    for (uint32_t i = 0; i < b.marks; ++i)
      put(uint32_t(i == 0 ? b.firstMark : i * b.samples / (b.marks + 1)));
  }
  return out;
}

TEST(SynthInit, OnlyWhatAVoiceCanBeIsOpened) {
  testsupport::TempRoot root;
  mbrola::SetLibraryPathForTests(LibraryPath());
  ASSERT_TRUE(mbrola::LoadMbrolaLibrary());
  struct Case {
    const char* what;
    std::string bytes;
    bool opens;
    bool silent = false;
  } cases[] = {
      {"tiny bank", BankBytes({}), true},
      {"empty diphones", BankBytes({.samples = 0, .marks = 0}), true, true},
      // A record that does not hold together is found when it is used: a silent diphone.
      {"mark past the samples", BankBytes({.firstMark = 800}), true, true},
      {"rate too low", BankBytes({.rate = 7999}), false},
      {"rate too high", BankBytes({.rate = 48001}), false},
      {"rate of no voice", BankBytes({.rate = 4026547840u}), false},
      {"more phones than the file holds", BankBytes({.phones = 255}), false},
      {"cut short", BankBytes({}).substr(0, 200), false},
      {"table only", BankBytes({}).substr(0, 44), false},
  };
  for (const auto& c : cases) {
    root.Write("bank", c.bytes);
    int result = mbrola::init_MBR((root.path() + "/bank").c_str());
    EXPECT_EQ(result == 0, c.opens) << c.what << ": " << result;
    if (!c.opens) continue;
    // _ 10, a 100, _ 10 make 120 ms, which is 1920 samples. Every bank that opens must give this
    // length, whether or not it is silent.
    auto samples = Synthesize("_ 10\na 100 50 120\n_ 10\n");
    EXPECT_EQ(samples.size(), 1920u) << c.what;
    // "Silent" means all 1920 samples are zero. A firstMark of 800 equals the sample count and
    // points past the last sample.
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 0) == 1920, c.silent) << c.what;
  }
  // Not a regular file: refused before anything is read.
  EXPECT_EQ(mbrola::init_MBR(root.path().c_str()), MBR_ERROR_DATABASE_FORMAT);
  EXPECT_EQ(mbrola::init_MBR("/dev/zero"), MBR_ERROR_DATABASE_FORMAT);
  // The last init failed, but CloseAndUnload still closes while the library is loaded and then
  // unloads it.
  CloseAndUnload();
}

}  // namespace
