#include "platform/backends.h"
#include "platform/media.h"

#include <gtest/gtest.h>
#include <mpv/client.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "platform/files.h"
#include "platform/keys.h"
#include "platform/mediafake.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/window.h"
#include "support/reset_platform.h"
#include "support/temp_root.h"

namespace {

using namespace media;

TEST(MediaWords, QuotesGroupBlanksSeparate) {
  struct Case {
    const char* command;
    std::vector<std::string> words;
  } cases[] = {
      {"open \"c:\\a b\\x.wav\" alias x", {"open", "c:\\a b\\x.wav", "alias", "x"}},
      {"  play   x  ", {"play", "x"}},
      {"\"\"", {""}},
      {"", {}},
  };
  for (const auto& c : cases) {
    auto words = Tokenize(c.command);
    ASSERT_TRUE(words) << c.command;
    EXPECT_EQ(*words, c.words) << c.command;
  }
  EXPECT_FALSE(Tokenize("open \"c:\\a b.wav alias x"));
}

TEST(MediaWords, TypeByExtensionInAnyCase) {
  EXPECT_EQ(TypeOfFile("c:\\a\\som.WAV"), TDeviceType::WaveAudio);
  EXPECT_EQ(TypeOfFile("m.mid"), TDeviceType::Sequencer);
  EXPECT_EQ(TypeOfFile("m.Rmi"), TDeviceType::Sequencer);
  EXPECT_EQ(TypeOfFile("a.mp3"), TDeviceType::Audio);
  EXPECT_EQ(TypeOfFile("a.wma"), TDeviceType::Audio);
  for (const char* v : {"v.mpg", "v.MPEG", "v.mp4", "v.avi", "v.wmv"})
    EXPECT_EQ(TypeOfFile(v), TDeviceType::Video) << v;
  EXPECT_FALSE(TypeOfFile("texto.txt"));
  EXPECT_FALSE(TypeOfFile("c:\\pasta.d\\semextensao"));
}

class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetPlatform();
    media::SetBackendForTests(&fake);
    messages::SetHandler([this](const messages::Message& m) {
      if (m.msg == messages::MM_MCINOTIFY)
        notices.push_back({m.wParam, m.lParam});
      else
        others.push_back(m.msg);
    });
    for (const char* f : {"c/som.wav", "c/v.avi", "c/m.mid", "c/a b.mp3", "c/x.txt"})
      root.Write(f, "x");
  }
  void TearDown() override { testsupport::ResetPlatform(); }
  int Send(const std::string& command, std::string* reply = nullptr, uintptr_t window = 7) {
    std::string r;
    int error = SendCommand(command, r, window);
    if (reply) *reply = r;
    return error;
  }
  std::string Reply(const std::string& command) {
    std::string r;
    EXPECT_EQ(Send(command, &r), NoError) << command;
    return r;
  }
  // The log lines written since the last call.
  std::vector<std::string> NewLog() {
    std::vector<std::string> out(fake.Log.begin() + static_cast<long>(seen), fake.Log.end());
    seen = fake.Log.size();
    return out;
  }
  testsupport::TempRoot root;
  TFakeBackend fake;
  std::size_t seen = 0;
  std::vector<std::pair<uintptr_t, intptr_t>> notices;
  std::vector<uint32_t> others;  // the other messages handled
};

TEST_F(MediaTest, CommandsActRepliesAndErrors) {
  struct Case {
    const char* command;
    int error;
    const char* reply;
    std::vector<std::string> log;
  } cases[] = {
      {"", ErrMissingCommandString, "", {}},
      {"dance s", ErrUnrecognizedCommand, "", {}},
      {"open", ErrMissingDeviceName, "", {}},
      {"open c:\\nada.wav alias s", ErrFileNotFound, "", {}},
      {"open c:\\x.txt alias s", ErrExtensionNotFound, "", {}},
      {"open \"c:\\a b.mp3 alias s", ErrNoClosingQuote, "", {}},
      {"OPEN c:\\som.wav ALIAS s", NoError, "", {"open som.wav wave"}},
      {"open c:\\som.wav alias S", ErrDuplicateAlias, "", {}},
      {"open c:\\som.wav alias", ErrMissingStringArgument, "", {}},
      {"open c:\\som.wav bogus t", ErrUnrecognizedKeyword, "", {}},
      {"status s mode", NoError, "stopped", {}},
      {"Status S Length", NoError, "1000", {}},
      {"status s ready", NoError, "true", {}},
      {"status s time format", NoError, "milliseconds", {}},
      {"status s", ErrMissingParameter, "", {}},
      {"status s colour", ErrUnrecognizedKeyword, "", {}},
      {"play s from 2000", ErrOutOfRange, "", {}},
      {"play s from 600 to 200", ErrOutOfRange, "", {}},
      {"play s from x", ErrBadInteger, "", {}},
      {"play s sideways", ErrUnrecognizedKeyword, "", {}},
      {"play s from 200 to 600", NoError, "", {"seek 200", "play"}},
      {"status s mode", NoError, "playing", {}},
      {"pause s", NoError, "", {"pause"}},
      {"status s mode", NoError, "paused", {}},
      {"resume s", NoError, "", {"play"}},
      {"stop s", NoError, "", {"pause"}},
      {"status s mode", NoError, "stopped", {}},
      {"seek s to 500", NoError, "", {"pause", "seek 500"}},
      {"status s position", NoError, "500", {}},
      {"seek s to end", NoError, "", {"pause", "seek 1000"}},
      {"seek s to start", NoError, "", {"pause", "seek 0"}},
      {"seek s to 1001", ErrOutOfRange, "", {}},
      {"set s time format ms", NoError, "", {}},
      {"set s time format frames", ErrBadTimeFormat, "", {}},
      {"set s volume", ErrUnrecognizedKeyword, "", {}},
      {"window s handle 1", ErrUnsupportedFunction, "", {}},
      {"put s destination", ErrUnsupportedFunction, "", {}},
      {"open \"c:\\v.avi\" type avivideo alias v", NoError, "", {"open v.avi video", "area 0 0 0 0"}},
      {"put v destination at 10 20 30 40", NoError, "", {"area 10 20 30 40"}},
      {"put v destination at 10 20", ErrMissingParameter, "", {}},
      {"window v handle 12345", ErrNoWindow, "", {}},
      {"window v handle default", NoError, "", {}},
      {"open \"c:\\a b.mp3\" alias a", NoError, "", {"open a b.mp3 audio"}},
      {"open c:\\m.mid alias m", NoError, "", {"open m.mid midi"}},
      {"stop nada", ErrInvalidDeviceId, "", {}},
      {"close nada", ErrInvalidDeviceId, "", {}},
      {"close s", NoError, "", {"close"}},
      {"status s mode", ErrInvalidDeviceId, "", {}},
      {"close all", NoError, "", {"close", "close", "close"}},
      {"play c:\\som.wav", NoError, "", {"open som.wav wave", "play"}},
  };
  for (const auto& c : cases) {
    std::string reply;
    EXPECT_EQ(Send(c.command, &reply), c.error) << c.command;
    EXPECT_EQ(reply, c.reply) << c.command;
    EXPECT_EQ(NewLog(), c.log) << c.command;
  }
}

TEST_F(MediaTest, OpenFailureOfThePlayerIsTheCommandsError) {
  fake.LoadError = ErrInvalidFile;
  EXPECT_EQ(Send("open c:\\som.wav alias s"), ErrInvalidFile);
  EXPECT_EQ(Send("status s mode"), ErrInvalidDeviceId);
}

TEST_F(MediaTest, AnOpenReturnsBeforeTheFileIsLoadedAndWhatWasAskedMeanwhileHappens) {
  fake.SlowLoads = true;
  ASSERT_EQ(Send("open c:\\som.wav alias s"), NoError);
  EXPECT_EQ(Reply("status s ready"), "false");
  EXPECT_EQ(Reply("status s length"), "0");
  EXPECT_EQ(Send("seek s to 5000"), NoError);  // the length is not known yet
  ASSERT_EQ(Send("play s from 0 notify"), NoError);
  EXPECT_EQ(Reply("status s mode"), "playing");
  fake.Advance(5000);  // nothing moves before the file is there
  messages::PumpAll();
  EXPECT_TRUE(notices.empty());
  fake.FinishLoads(true);
  EXPECT_EQ(Reply("status s ready"), "true");
  EXPECT_EQ(Reply("status s length"), "1000");
  fake.Advance(1000);
  messages::PumpAll();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, NotifySuccessful);
}

TEST_F(MediaTest, AFileThatTurnsOutNotToPlayEndsItsPlayWithAFailureNotice) {
  fake.SlowLoads = true;
  ASSERT_EQ(Send("open c:\\som.wav alias s"), NoError);
  ASSERT_EQ(Send("play s notify"), NoError);
  fake.FinishLoads(false);
  messages::PumpAll();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, NotifyFailure);
  EXPECT_EQ(Reply("status s mode"), "stopped");
  // Played again, it fails at once, with the notice it was asked for.
  EXPECT_EQ(Send("play s notify"), ErrInvalidFile);
  messages::PumpAll();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].first, NotifyFailure);
  // A file played by name that does not play closes itself.
  ASSERT_EQ(Send("play c:\\som.wav notify"), NoError);
  fake.FinishLoads(false);
  messages::PumpAll();
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[2].first, NotifyFailure);
  EXPECT_EQ(Send("status c:\\som.wav mode"), ErrInvalidDeviceId);
}

TEST_F(MediaTest, ClosedDevicesLendTheirPlayersToTheNextOpens) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Send("open c:\\som.wav alias s"), NoError);
    ASSERT_EQ(Send("close s"), NoError);
    ASSERT_EQ(Send("open \"c:\\a b.mp3\" alias t"), NoError);
    ASSERT_EQ(Send("close t"), NoError);
  }
  EXPECT_EQ(fake.PlayersMade, 1);
  ASSERT_EQ(Send("open c:\\som.wav alias s"), NoError);
  ASSERT_EQ(Send("open c:\\v.avi alias v"), NoError);  // two at once need two
  ASSERT_EQ(Send("open c:\\m.mid alias m"), NoError);  // the synthesiser is a player of its own
  EXPECT_EQ(fake.PlayersMade, 3);
  ASSERT_EQ(Send("close all"), NoError);
  ASSERT_EQ(Send("play c:\\som.wav"), NoError);
  EXPECT_EQ(fake.PlayersMade, 3);
}

TEST_F(MediaTest, APreloadedFileOpensWithoutLoadingAgainAndOtherOpensLeaveItAlone) {
  using Log = std::vector<std::string>;
  ASSERT_EQ(Send("open \"c:\\a b.mp3\" alias t"), NoError);
  PreloadFile("c:\\som.wav");  // no idle player: a new one
  EXPECT_EQ(NewLog(), (Log{"open a b.mp3 audio", "open som.wav wave"}));
  ASSERT_EQ(Send("close t"), NoError);
  // The other file takes the player closed meanwhile, and the preload's open loads nothing.
  ASSERT_EQ(Send("open \"c:\\a b.mp3\" alias u"), NoError);
  ASSERT_EQ(Send("open c:\\som.wav alias s"), NoError);
  EXPECT_EQ(Reply("status s ready"), "true");
  ASSERT_EQ(Send("play s notify"), NoError);
  EXPECT_EQ(NewLog(), (Log{"close", "open a b.mp3 audio", "play"}));
  EXPECT_EQ(fake.PlayersMade, 2);
  fake.Advance(1000);
  messages::PumpAll();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, NotifySuccessful);
  // With no other idle player, an open of another file takes the preload's.
  ASSERT_EQ(Send("close all"), NoError);
  PreloadFile("c:\\som.wav");
  ASSERT_EQ(Send("open c:\\m.mid alias m"), NoError);  // the synthesiser's kind is its own
  ASSERT_EQ(Send("open \"c:\\a b.mp3\" alias t"), NoError);
  ASSERT_EQ(Send("open c:\\som.wav alias s"), NoError);
  EXPECT_EQ(fake.PlayersMade, 3);
  NewLog();
  // Missing files, videos and unknown types are not preloaded.
  for (const char* file : {"c:\\falta.wav", "c:\\v.avi", "c:\\x.txt"}) PreloadFile(file);
  EXPECT_EQ(NewLog(), Log{});
  EXPECT_EQ(fake.PlayersMade, 3);
}

TEST_F(MediaTest, NoticesOfEndsSupersededAndAbortedPlays) {
  ASSERT_EQ(Send("open c:\\som.wav alias s"), NoError);
  ASSERT_EQ(Send("play s notify"), NoError);
  ASSERT_EQ(Send("play s from 100 notify"), NoError);  // the first play's notice is superseded
  messages::PumpAll();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, NotifySuperseded);
  intptr_t id = notices[0].second;
  fake.Advance(899);
  messages::PumpAll();
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(Reply("status s mode"), "playing");
  fake.Advance(1);
  messages::PumpAll();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1], std::make_pair(uintptr_t{NotifySuccessful}, id));
  EXPECT_EQ(Reply("status s mode"), "stopped");

  // A play up to a point ends there; a stop aborts the play it ends.
  ASSERT_EQ(Send("play s from 0 to 300 notify"), NoError);
  fake.Advance(300);
  messages::PumpAll();
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[2].first, NotifySuccessful);
  EXPECT_EQ(Reply("status s position"), "300");
  ASSERT_EQ(Send("play s notify"), NoError);
  ASSERT_EQ(Send("stop s"), NoError);
  messages::PumpAll();
  ASSERT_EQ(notices.size(), 4u);
  EXPECT_EQ(notices[3].first, NotifyAborted);

  // Without a window nobody is told.
  ASSERT_EQ(Send("play s notify", nullptr, 0), NoError);
  ASSERT_EQ(Send("stop s", nullptr, 0), NoError);
  messages::PumpAll();
  EXPECT_EQ(notices.size(), 4u);
}

// A play that waits ends at Ctrl+Break, which reaches the window too; nothing else ends it
// here, the fake's files never moving on their own.
TEST_F(MediaTest, CtrlBreakEndsAPlayThatWaits) {
  bool breakDue = false;
  messages::AddIdleTask([&] {
    if (std::exchange(breakDue, false))
      messages::Post(messages::WM_KEYDOWN, keys::VK_CANCEL, 0, messages::ModCtrl);
  });
  ASSERT_EQ(Send("open c:\\som.wav alias s"), NoError);
  breakDue = true;
  EXPECT_EQ(Send("play s wait notify"), NoError);
  EXPECT_EQ(Reply("status s mode"), "stopped");
  messages::PumpAll();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, NotifyAborted);
  EXPECT_EQ(others, std::vector<uint32_t>{messages::WM_KEYDOWN});
  // A break typed before the play, not handled yet, ends it too; a device opened by the
  // file's name closes, as at the play's end.
  messages::Post(messages::WM_KEYDOWN, keys::VK_CANCEL, 0, messages::ModCtrl);
  EXPECT_EQ(Send("play c:\\som.wav wait"), NoError);
  EXPECT_EQ(Send("status c:\\som.wav mode"), ErrInvalidDeviceId);
  EXPECT_EQ(NewLog(), (std::vector<std::string>{"open som.wav wave", "play", "pause",
                                                "open som.wav wave", "play", "pause", "close"}));
}

TEST_F(MediaTest, NoticesOfADeviceClosedOrReopenedSinceAreDropped) {
  ASSERT_EQ(Send("open c:\\som.wav alias s"), NoError);
  ASSERT_EQ(Send("play s notify"), NoError);
  ASSERT_EQ(Send("stop s"), NoError);  // its notice waits in the queue
  ASSERT_EQ(Send("close s"), NoError);
  ASSERT_EQ(Send("open c:\\som.wav alias s"), NoError);
  ASSERT_EQ(Send("play s notify"), NoError);
  messages::PumpAll();
  EXPECT_TRUE(notices.empty());
  fake.Advance(1000);
  messages::PumpAll();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, NotifySuccessful);
}

TEST_F(MediaTest, AFilePlayedByNameClosesItselfWhenItEnds) {
  ASSERT_EQ(Send("play c:\\som.wav notify"), NoError);
  EXPECT_EQ(Reply("status c:\\som.wav mode"), "playing");
  fake.Advance(1000);
  messages::PumpAll();
  EXPECT_EQ(NewLog(), (std::vector<std::string>{"open som.wav wave", "play", "close"}));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(Send("status c:\\som.wav mode"), ErrInvalidDeviceId);
}

TEST_F(MediaTest, InTestModeEveryCommandIsTracedAndMediaEndAtOnce) {
  std::string trace = root.path() + "/trace.txt";
  ::setenv("BRELVIN_TEST_TRACE", trace.c_str(), 1);
  backends::Choose();
  ASSERT_EQ(Send("open c:\\som.wav alias s"), NoError);
  ASSERT_EQ(Send("play s wait notify"), NoError);  // returns: nothing waits in test mode
  EXPECT_EQ(Reply("status s mode"), "stopped");
  messages::PumpAll();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, NotifySuccessful);
  ::unsetenv("BRELVIN_TEST_TRACE");
  backends::Choose();
  EXPECT_EQ(root.Read("trace.txt"),
            "media open c:\\som.wav alias s\nmedia play s wait notify\nmedia status s mode\n");
}

// ---- real files: libmpv and the synthesiser, with null outputs ----

class RealMediaTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    media::SetBackendForTests(nullptr);
  }
  // Pumps until the device says it is ready, for at most 10 s of real time.
  bool AwaitReady(const std::string& alias) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Reply("status " + alias + " ready") != "true" && std::chrono::steady_clock::now() < end)
      messages::PauseMs(10);
    return Reply("status " + alias + " ready") == "true";
  }
  // Pumps until a notice comes, for at most 10 s of real time.
  bool AwaitNotice() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (notices.empty() && std::chrono::steady_clock::now() < end) messages::PauseMs(10);
    return !notices.empty();
  }
  // Plays the file to its end with a notice; its length as the device says.
  uint32_t PlayToEnd(const std::string& windowsPath) {
    EXPECT_EQ(Send("open \"" + windowsPath + "\" alias f"), NoError) << windowsPath;
    EXPECT_TRUE(AwaitReady("f")) << windowsPath;
    uint32_t length = static_cast<uint32_t>(std::atoi(Reply("status f length").c_str()));
    EXPECT_EQ(Send("play f notify"), NoError);
    EXPECT_EQ(Reply("status f mode"), "playing");
    EXPECT_TRUE(AwaitNotice()) << windowsPath;
    if (!notices.empty()) {
      EXPECT_EQ(notices[0].first, NotifySuccessful);
    }
    EXPECT_EQ(Reply("status f mode"), "stopped");
    EXPECT_EQ(Send("close f"), NoError);
    return length;
  }
  std::string HostFile(const std::string& name) { return root.path() + "/c/" + name; }
};

std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// 16-bit mono PCM at 8000 Hz: ms milliseconds of a square wave.
std::string WaveFile(int ms) {
  std::string data;
  for (int i = 0; i < 8 * ms; ++i) data += Le((i / 10) % 2 ? 8000 : static_cast<uint16_t>(-8000), 2);
  return "RIFF" + Le(36 + data.size(), 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) +
         Le(8000, 4) + Le(16000, 4) + Le(2, 2) + Le(16, 2) + "data" + Le(data.size(), 4) + data;
}

// Encodes a generated source with libmpv's encoder.
bool Encode(const std::string& source, const std::string& out,
            std::initializer_list<std::pair<const char*, const char*>> options) {
  mpv_handle* h = mpv_create();
  if (!h) return false;
  mpv_set_option_string(h, "o", out.c_str());
  mpv_set_option_string(h, "idle", "no");
  mpv_set_option_string(h, "terminal", "no");
  for (const auto& [k, v] : options) mpv_set_option_string(h, k, v);
  bool ok = mpv_initialize(h) >= 0;
  const char* cmd[] = {"loadfile", source.c_str(), nullptr};
  ok = ok && mpv_command(h, cmd) >= 0;
  while (ok) {
    mpv_event* e = mpv_wait_event(h, 10);
    if (e->event_id == MPV_EVENT_SHUTDOWN || e->event_id == MPV_EVENT_NONE) break;
    if (e->event_id == MPV_EVENT_END_FILE) break;
  }
  mpv_terminate_destroy(h);
  std::ifstream f(out, std::ios::binary | std::ios::ate);
  return ok && f && f.tellg() > 0;
}

TEST_F(RealMediaTest, AShortWaveAndAnMp3PlayToTheirEndWithANotice) {
  root.Write("c/curto.wav", WaveFile(300));
  PreloadFile("c:\\curto.wav");  // its player loads it while idle, and the open takes it
  EXPECT_NEAR(PlayToEnd("c:\\curto.wav"), 300, 20);
  notices.clear();
  ASSERT_TRUE(Encode("av://lavfi:sine=frequency=440:duration=0.4", HostFile("curto.mp3"),
                     {{"of", "mp3"}, {"oac", "libmp3lame"}}));
  EXPECT_NEAR(PlayToEnd("c:\\curto.mp3"), 400, 60);
}

TEST_F(RealMediaTest, AVideoIsDrawnIntoTheConsoleWindowAndEnds) {
  ASSERT_TRUE(Encode("av://lavfi:testsrc=duration=1:size=64x48:rate=25", HostFile("filme.mpg"),
                     {{"of", "mpeg"}, {"ovc", "mpeg1video"}}));
  ASSERT_TRUE(window::Create("video", 160, 120));
  window::FillRect(window::Rect{0, 0, 160, 120}, 0);
  ASSERT_EQ(Send("open c:\\filme.mpg alias v"), NoError);
  ASSERT_TRUE(AwaitReady("v"));
  EXPECT_NEAR(std::atoi(Reply("status v length").c_str()), 1000, 300);  // as the encoder ended it
  ASSERT_EQ(Send("window v handle " + std::to_string(window::Handle())), NoError);
  ASSERT_EQ(Send("put v destination"), NoError);
  ASSERT_EQ(Send("play v notify"), NoError);
  ASSERT_TRUE(AwaitNotice());
  EXPECT_EQ(notices[0].first, NotifySuccessful);
  int lit = 0;  // the test picture is colourful all over
  for (int y = 0; y < 120; y += 8)
    for (int x = 0; x < 160; x += 8) lit += window::PixelAt(x, y) != 0;
  EXPECT_GT(lit, 100);
}

std::string Be(uint32_t v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A standard MIDI file of one note: 96 ticks per quarter at 120 bpm, so 48 ticks are 250 ms.
std::string MidiFile() {
  std::string track = std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7) +  // tempo 500000
                      std::string("\x00\x90\x3C\x64", 4) +             // note on
                      std::string("\x30\x80\x3C\x40", 4) +             // 48 ticks: off
                      std::string("\x00\xFF\x2F\x00", 4);              // end of track
  return "MThd" + Be(6, 4) + Be(0, 2) + Be(1, 2) + Be(96, 2) + "MTrk" + Be(track.size(), 4) +
         track;
}

TEST_F(RealMediaTest, AMidiFilePlaysThroughTheSynthesiser) {
  root.Write("c/nota.mid", MidiFile());
  EXPECT_NEAR(PlayToEnd("c:\\nota.mid"), 250, 5);
  notices.clear();
  std::string smf = MidiFile();
  root.Write("c/nota.rmi", "RIFF" + Le(12 + smf.size(), 4) + "RMIDdata" + Le(smf.size(), 4) + smf);
  EXPECT_NEAR(PlayToEnd("c:\\nota.rmi"), 250, 5);
  notices.clear();
  // What follows the tracks the header counts is not music: a track more, a long tail.
  root.Write("c/cauda.mid", smf + smf.substr(14) + std::string(1 << 20, '\0'));
  EXPECT_NEAR(PlayToEnd("c:\\cauda.mid"), 250, 5);
}

// 1 + n note events of one tick each, with running status.
std::string DenseMidiFile(std::size_t n) {
  std::string events = std::string("\x00\x90\x3C\x64", 4);
  for (std::size_t i = 0; i < n; ++i) events += std::string("\x01\x3C\x00", 3);
  events += std::string("\x00\xFF\x2F\x00", 4);
  std::string smf = MidiFile();
  return smf.substr(0, 18) + Be(events.size(), 4) + events;
}

TEST_F(RealMediaTest, AMidiFileThatCannotPlayFailsOnceReadWithoutHoldingTheProgram) {
  root.Write("c/ruim.mid", "MThd\x00\x00\x00\x06garbage");
  // Sparse: larger than a MIDI file may be, with no room taken.
  std::string smf = MidiFile();
  root.Write("c/enorme.mid", smf);
  std::filesystem::resize_file(HostFile("enorme.mid"), (std::uintmax_t{64} << 20) + 1);
  root.Write("c/denso.mid", DenseMidiFile(2'000'000));
  root.Write("c/curto.mid", smf.substr(0, smf.size() - 3));
  // Each says why, on standard error.
  struct Case {
    const char* name;
    std::string why;
  } cases[] = {
      {"ruim.mid", "not a standard MIDI file: no MThd header"},
      {"curto.mid", "not a standard MIDI file: a chunk longer than the rest of the file"},
      {"enorme.mid", "the file is larger than 64 MB"},
      {"denso.mid", "more than 2000000 events"},
  };
  for (const Case& c : cases) {
    const char* name = c.name;
    std::string path = std::string("c:\\") + name;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Send("open " + path + " alias m"), NoError) << name;  // before it is read
    EXPECT_EQ(Send("play m wait"), ErrInvalidFile) << name;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "brelvin: media midi: " + std::string(name) + ": " + c.why + "\n");
    EXPECT_EQ(Reply("status m mode"), "stopped") << name;
    EXPECT_EQ(Send("close m"), NoError);
    EXPECT_EQ(Send("play " + path + " wait"), ErrInvalidFile) << name;
    EXPECT_EQ(Send("status " + path + " mode"), ErrInvalidDeviceId) << name;  // closed itself
  }
  // A file at the bounds plays.
  root.Write("c/denso.mid", DenseMidiFile(2'000'000 - 2));
  EXPECT_EQ(Send("open c:\\denso.mid alias d"), NoError);
  EXPECT_TRUE(AwaitReady("d"));
}

TEST_F(RealMediaTest, APlayThatWaitsHandlesTheMessagesThatComeMeanwhile) {
  root.Write("c/curto.wav", WaveFile(300));
  messages::Post(messages::WM_KEYDOWN, 'A');
  messages::Post(messages::WM_MOUSEMOVE);
  ASSERT_EQ(Send("play c:\\curto.wav wait"), NoError);
  EXPECT_EQ(others, (std::vector<uint32_t>{messages::WM_KEYDOWN, messages::WM_MOUSEMOVE}));
  EXPECT_EQ(Send("status c:\\curto.wav mode"), ErrInvalidDeviceId);  // it has ended
}

TEST_F(RealMediaTest, ASoundThatTurnsOutNotToPlayGivesItsFailureNotice) {
  // The open returns before the file is read; the play that asked for a notice gets the
  // failure, and the player serves the next file.
  root.Write("c/ruim.wav", "not a sound at all");
  ASSERT_EQ(Send("open c:\\ruim.wav alias r"), NoError);
  ASSERT_EQ(Send("play r notify"), NoError);
  ASSERT_TRUE(AwaitNotice());
  EXPECT_EQ(notices[0].first, NotifyFailure);
  EXPECT_EQ(Reply("status r mode"), "stopped");
  ASSERT_EQ(Send("close r"), NoError);
  // A play that waits for it fails with the file's error.
  EXPECT_EQ(Send("play c:\\ruim.wav wait"), ErrInvalidFile);
  notices.clear();
  notices.clear();
  root.Write("c/curto.wav", WaveFile(200));
  EXPECT_NEAR(PlayToEnd("c:\\curto.wav"), 200, 20);
}

TEST_F(RealMediaTest, InTestModeAnOpenWhoseLoadNeverEndsGivesUpOnTheRealClock) {
  // A list whose only file is a pipe nobody writes to: mpv's load blocks on it until a
  // writer comes. The test mode's clock stands still, so a wait that read it would never end.
  std::string pipe = HostFile("espera");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  root.Write("c/lista.wav", "ffconcat version 1.0\nfile espera\n");
  std::string trace = root.path() + "/trace.txt";
  ::setenv("BRELVIN_TEST_TRACE", trace.c_str(), 1);
  backends::Choose();
  int error = Send("open c:\\lista.wav alias p");
  ::unsetenv("BRELVIN_TEST_TRACE");
  backends::Choose();
  // A writer that comes and goes ends mpv's load, so that the player can be closed.
  int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) ::close(writer);
  EXPECT_EQ(error, ErrInvalidFile);
}

}  // namespace
