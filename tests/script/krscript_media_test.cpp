// The media commands TOCA and MCI, against the fake media backend and once against the real
// players.
#include "script/script_fixture.h"

#include <cstdlib>
#include <functional>
#include <sstream>

#include "console/KrCrtKeyCodes.h"
#include "platform/backends.h"
#include "platform/keys.h"
#include "platform/media.h"
#include "platform/mediafake.h"

namespace {

using namespace krscript;
using scripttest::ScriptTest;

class MediaCommandTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    root.Write("c/som.wav", "x");
  }
  // The media commands traced since the last call.
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    std::istringstream in(root.Read("trace.txt"));
    int n = 0;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("media ", 0) == 0 && n++ >= seen) out.push_back(line.substr(6));
    seen = n;
    return out;
  }
  int seen = 0;
  media::TFakeBackend fake;
};

using Lines = std::vector<std::string>;

TEST_F(MediaCommandTest, TocaSendsItsCommandsWhateverTheAnswers) {
  const Lines waiting = {"open \"c:\\som.wav\" alias myfile", "play myfile",
                         "status myfile mode", "stop myfile", "close myfile"};
  struct Case {
    const char* line;
    bool ok;
    Lines sent;
  } cases[] = {
      {"TOCA \"c:\\som.wav\"", true, waiting},
      {"toca \"c:\\som.wav\"   &", true, {"play c:\\som.wav"}},
      {"TOCA \"c:\\nada.wav\"",
       true,
       {"open \"c:\\nada.wav\" alias myfile", "play myfile", "status myfile mode", "stop myfile",
        "close myfile"}},
      {"TOCA \"c:\\nada.wav\" &", true, {"play c:\\nada.wav"}},
      // A quote in the name would end the quoted name early: nothing is sent.
      {"TOCA \"c:\\som.wav\"\" alias x\"", true, {}},
      {"TOCA", false, {}},
      {"TOCA &", false, {}},
      {"TOCA \"c:\\som.wav\" \"c:\\som.wav\"", false, {}},
  };
  for (const Case& c : cases) {
    int last;
    EXPECT_EQ(Run({c.line}, last), c.ok ? ScriptRunOk : ScriptCommandFailed) << c.line;
    EXPECT_EQ(Sent(), c.sent) << c.line;
  }
  // The waiting form leaves nothing open.
  std::string reply;
  EXPECT_EQ(media::SendCommand("status myfile mode", reply), media::ErrInvalidDeviceId);
}

// In test mode the media end at once, so a waiting TOCA takes no event of the key script.
TEST_F(MediaCommandTest, AWaitingTocaLeavesTheKeyScriptAlone) {
  root.Write("keys.txt", "text:x\nkey:Enter\n");
  ::setenv("BRELVIN_TEST_INPUT", (root.path() + "/keys.txt").c_str(), 1);
  backends::Choose();
  int last;
  EXPECT_EQ(Run({"TOCA \"c:\\som.wav\"", "LE A"}, last), ScriptRunOk);
  ::unsetenv("BRELVIN_TEST_INPUT");
  backends::Choose();
  EXPECT_EQ(detail::ScriptVariable('A'), "x");
}

TEST_F(MediaCommandTest, MciStoresTheReplyAndTheEmptyTextOnAnError) {
  std::string reply;
  ASSERT_EQ(media::SendCommand("open c:\\som.wav alias s", reply), media::NoError);
  struct Case {
    const char* line;  // R holds "velho" before it
    bool ok;
    const char* target;
    const char* value;
  } cases[] = {
      {"MCI R \"status s length\"", true, "R", "1000"},
      {"mci $Resposta \"STATUS S MODE\"", true, "$RESPOSTA", "stopped"},
      {"MCI R \"open \"\"c:\\som.wav\"\" alias t\"", true, "R", ""},
      {"MCI R \"status t ready\"", true, "R", "true"},
      {"MCI R \"status nada mode\"", true, "R", ""},
      {"MCI R \"open c:\\nada.wav alias n\"", true, "R", ""},
      {"MCI R \"dance s\"", true, "R", ""},
      {"MCI R", false, "R", "velho"},
      {"MCI \"status s length\"", false, "R", "velho"},
      {"MCI R \"status s length\" \"x\"", false, "R", "velho"},
  };
  for (const Case& c : cases) {
    ResetScriptInterpreter();
    detail::ScriptVariable('R') = "velho";
    int last;
    EXPECT_EQ(Run({c.line}, last), c.ok ? ScriptRunOk : ScriptCommandFailed) << c.line;
    const std::string value = c.target[0] == '$' ? GetScriptVariable(c.target + 1)
                                                 : detail::ScriptVariable(c.target[0]);
    EXPECT_EQ(value, c.value) << c.line;
  }
  // A command longer than 255 characters is sent whole.
  const std::string folder(150, 'p');
  root.Write("c/" + folder + "/" + folder + "/som.wav", "x");
  int last;
  ASSERT_EQ(Run({"MCI R \"open c:\\" + folder + "\\" + folder + "\\som.wav alias longo\"",
                 "MCI R \"status longo length\""},
                last),
            ScriptRunOk);
  EXPECT_EQ(detail::ScriptVariable('R'), "1000");
  const Lines sent = Sent();  // as the script wrote them
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[2], "STATUS S MODE");
}

// Outside test mode, on the virtual clock: the fake media move as the clock does.
class MediaWaitTest : public MediaCommandTest {
 protected:
  void SetUp() override {
    MediaCommandTest::SetUp();
    ::unsetenv("BRELVIN_TEST_TRACE");
    backends::Choose();
    messages::SetVirtualClockForTests(true);
    start = clock = messages::NowMs();
    messages::AddPauseTask([this] {
      const uint64_t now = messages::NowMs();
      fake.Advance(static_cast<uint32_t>(now - clock));
      clock = now;
      if (onTick) onTick(now - start);
    });
  }
  // A test's tick may hold references to its own locals: it goes before anything else pauses.
  void TearDown() override {
    onTick = nullptr;
    MediaCommandTest::TearDown();
  }
  uint64_t Elapsed() const { return messages::NowMs() - start; }
  std::string Mode(const std::string& alias) {
    std::string reply;
    media::SendCommand("status " + alias + " mode", reply);
    return reply;
  }
  uint64_t start = 0, clock = 0;
  std::function<void(uint64_t)> onTick;  // called with the time since the start
};

TEST_F(MediaWaitTest, TocaWaitsForTheEnd) {
  int last;
  ASSERT_EQ(Run({"TOCA \"c:\\som.wav\""}, last), ScriptRunOk);
  EXPECT_GE(Elapsed(), 1000u);
  EXPECT_LT(Elapsed(), 1200u);
  EXPECT_EQ(fake.Log, (Lines{"open som.wav wave", "play", "pause", "close"}));
}

TEST_F(MediaWaitTest, AKeyStopsAWaitingTocaAndIsConsumed) {
  bool pressed = false;
  onTick = [&](uint64_t ms) {
    if (ms < 300 || pressed) return;
    pressed = true;
    KrCrt::PushKey('a');
    KrCrt::PushKey(static_cast<char>(keys::Esc));
  };
  int last;
  ASSERT_EQ(Run({"TOCA \"c:\\som.wav\""}, last), ScriptRunOk);
  EXPECT_GE(Elapsed(), 300u);
  EXPECT_LT(Elapsed(), 500u);
  EXPECT_FALSE(KrCrt::KeyWaiting());
  EXPECT_EQ(fake.Log, (Lines{"open som.wav wave", "play", "pause", "close"}));
  EXPECT_EQ(Mode("myfile"), "");
}

// While breaks are off (a game being edited), Ctrl+Break ends the wait as a key does and
// stops the run there: the medium is stopped and closed, and nothing after TOCA runs.
TEST_F(MediaWaitTest, CtrlBreakStopsAWaitingTocaAndTheRun) {
  KrCrt::BreakEnabled = false;
  KrCrt::EnsureConsoleWindow();  // its window procedure takes the keys
  fake.LengthMs = 600 * 1000;
  bool pressed = false;
  onTick = [&](uint64_t ms) {
    if (ms < 300 || pressed) return;
    pressed = true;
    messages::Post(messages::WM_KEYDOWN, keys::VK_CANCEL, 0, messages::ModCtrl);
  };
  int last;
  EXPECT_EQ(Run({"TOCA \"c:\\som.wav\"", "SEJA A \"depois\""}, last), ScriptStopped);
  EXPECT_EQ(last, 1);
  EXPECT_LT(Elapsed(), 500u);
  EXPECT_EQ(detail::ScriptVariable('A'), "");
  EXPECT_EQ(fake.Log, (Lines{"open som.wav wave", "play", "pause", "close"}));
  EXPECT_EQ(Mode("myfile"), "");
}

TEST_F(MediaWaitTest, TocaWithAnAmpersandGoesOnAtOnce) {
  KrCrt::PushKey('a');
  int last;
  ASSERT_EQ(Run({"TOCA \"c:\\som.wav\" &", "MCI R \"status c:\\som.wav mode\""}, last),
            ScriptRunOk);
  EXPECT_EQ(detail::ScriptVariable('R'), "playing");
  EXPECT_EQ(Elapsed(), 0u);
  EXPECT_TRUE(KrCrt::KeyWaiting());  // no key is read
  KrCrt::PauseMs(1000);  // the device closes itself at the end
  EXPECT_EQ(Mode("c:\\som.wav"), "");
  EXPECT_EQ(fake.Log, (Lines{"open som.wav wave", "play", "close"}));
}

// The real players, with the null sound output of the tests, on the real clock.
class RealMediaCommandTest : public MediaCommandTest {
 protected:
  void SetUp() override {
    MediaCommandTest::SetUp();
    ::unsetenv("BRELVIN_TEST_TRACE");
    backends::Choose();
    media::SetBackendForTests(nullptr);
  }
};

TEST_F(RealMediaCommandTest, TocaPlaysAShortWaveToItsEnd) {
  constexpr int kRate = 8000, kMs = 300, kSamples = kRate * kMs / 1000;
  std::string wave(44 + 2 * kSamples, '\0');
  krwin::FillWaveHeader(reinterpret_cast<uint8_t*>(wave.data()), 2 * kSamples, kRate, 16, 1);
  for (int i = 0; i < kSamples; ++i) wave[44 + 2 * i + 1] = (i / 10) % 2 ? 0x20 : -0x20;
  root.Write("c/curto.wav", wave);
  // While TOCA waits, the position the player reports moves towards the end.
  int furthest = -1;
  messages::AddPauseTask([&] {
    std::string reply;
    if (media::SendCommand("status myfile position", reply) == media::NoError)
      furthest = std::max(furthest, std::atoi(reply.c_str()));
  });
  int last;
  ASSERT_EQ(Run({"TOCA \"c:\\curto.wav\""}, last), ScriptRunOk);
  EXPECT_GE(furthest, kMs * 2 / 3);
  std::string reply;
  EXPECT_EQ(media::SendCommand("status myfile mode", reply), media::ErrInvalidDeviceId);
}

}  // namespace
