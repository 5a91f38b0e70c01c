// Ending the program (exit codes and the trace), and the test mode's key script.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console_fixture.h"
#include "platform/backends.h"
#include "platform/files.h"
#include "platform/keys.h"

namespace consoletest {
namespace {

using namespace KrCrt;
using ::testing::ExitedWithCode;

class ExitTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    trace = root.path() + "/trace.txt";
    setenv("BRELVIN_TEST_TRACE", trace.c_str(), 1);
    backends::Choose();
    SmallFont();
  }
  void TearDown() override {
    unsetenv("BRELVIN_TEST_TRACE");
    unsetenv("BRELVIN_TEST_INPUT");
    unsetenv("BRELVIN_TEST_SHOTS");
    backends::Choose();
    ConsoleTest::TearDown();
  }
  std::string Trace() const {
    std::ifstream in(trace, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Script(const std::string& lines) {
    std::string path = root.path() + "/keys.txt";
    std::ofstream(path) << lines;
    setenv("BRELVIN_TEST_INPUT", path.c_str(), 1);
    backends::Choose();
  }
  std::string trace;
};

TEST_F(ExitTest, TerminateConsoleEndsWith255) {
  EnsureConsoleWindow();
  EXPECT_EXIT(TerminateConsole(), ExitedWithCode(255), "");
  EXPECT_EQ(Trace(), "caption Programa terminado\nexit 255\n");
}

TEST_F(ExitTest, CloseConsoleAndHaltEndsNormally) {
  EnsureConsoleWindow();
  EXPECT_EXIT(CloseConsoleAndHalt(), ExitedWithCode(0), "");
  // The window is gone before the program ends, so the caption stays as it was.
  EXPECT_EQ(Trace(), "exit 0\n");
}

TEST_F(ExitTest, ProgramEndCaption) {
  EnsureConsoleWindow();
  EXPECT_EXIT(std::exit(3), ExitedWithCode(3), "");
  EXPECT_EQ(Trace(), "caption Programa terminado\n");
}

struct ExitCase {
  const char* name;
  messages::Message message;
  int status;
};

class MessageExitTest : public ExitTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(MessageExitTest, EndsTheProgram) {
  EnsureConsoleWindow();
  EXPECT_EXIT(
      {
        messages::Post(GetParam().message);
        KeyWaiting();
        std::exit(1);
      },
      ExitedWithCode(GetParam().status), "");
  EXPECT_NE(Trace().find("exit " + std::to_string(GetParam().status) + "\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Console, MessageExitTest,
    ::testing::Values(
        ExitCase{"Close", {messages::WM_CLOSE, 0, 0, 0}, 0},
        ExitCase{"Quit", {messages::WM_QUIT, 0, 0, 0}, 255},
        ExitCase{"CtrlBreak", {messages::WM_KEYDOWN, keys::VK_CANCEL, 0, messages::ModCtrl}, 255},
        ExitCase{"AltF4", {messages::WM_SYSKEYDOWN, keys::VK_F4, 0, messages::ModAlt}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExitTest, NoEndWhileClosingOrBreakIsOff) {
  EnsureConsoleWindow();
  window::SetCloseEnabled(false);
  messages::Post(messages::WM_SYSKEYDOWN, keys::VK_F4, 0, messages::ModAlt);
  EXPECT_FALSE(KeyWaiting());
  BreakEnabled = false;
  messages::Post(messages::WM_KEYDOWN, keys::VK_CANCEL, 0, messages::ModCtrl);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(Trace(), "");
}

// The program answers a close: a refusal while closing is off, its own goodbye otherwise (a
// hook that returns leaves the window open).
int gRefused = 0, gClosed = 0;
TEST_F(ExitTest, CloseHooksAnswerTheClose) {
  EnsureConsoleWindow();
  gRefused = gClosed = 0;
  CloseRefusedHook = [] { ++gRefused; };
  CloseHook = [] { ++gClosed; };
  window::SetCloseEnabled(false);
  messages::Post(messages::WM_CLOSE);
  messages::Post(messages::WM_SYSKEYDOWN, keys::VK_F4, 0, messages::ModAlt);
  KeyWaiting();
  EXPECT_EQ(gRefused, 2);
  EXPECT_EQ(gClosed, 0);
  window::SetCloseEnabled(true);
  messages::Post(messages::WM_CLOSE);
  KeyWaiting();
  EXPECT_EQ(gRefused, 2);
  EXPECT_EQ(gClosed, 1);
  EXPECT_TRUE(window::Exists());
  EXPECT_EQ(Trace(), "");
}

TEST_F(ExitTest, KeyScriptAndEndOfInput) {
  Script("# the player's answer\ntext:aB\n\nkey:Ctrl+F1\n");
  ConsoleOutput("Ol\xe1!");
  EXPECT_EQ(ReadKeyChar(), 'a');
  EXPECT_EQ(LastKeyModifiers(), 0);
  EXPECT_EQ(ReadKeyChar(), 'B');
  EXPECT_EQ(LastKeyModifiers(), messages::ModShift);
  ConsoleOutput("\r\nx");
  EXPECT_EQ(ReadKeyChar(), 0);
  EXPECT_EQ(ReadKeyChar(), 94);
  EXPECT_EXIT(ReadKeyChar(), ExitedWithCode(testmode::kEndOfInputStatus), "");
  std::string blank;
  for (int i = 0; i < 24; ++i) blank += "|\n";
  EXPECT_EQ(Trace(), "keywait\ncursor 5 1\n|Ol\xc3\xa1!\n" + blank +
                         "keywait\ncursor 2 2\n|Ol\xc3\xa1!\n|x\n" + blank.substr(2) +
                         "keywait\ncursor 2 2\n|Ol\xc3\xa1!\n|x\n" + blank.substr(2) +
                         "end-of-input\ncaption Programa terminado\nexit 86\n");
}

TEST_F(ExitTest, ShotSavesTheFramebuffer) {
  std::string shots = root.path() + "/shots";
  std::filesystem::create_directories(shots);
  setenv("BRELVIN_TEST_SHOTS", shots.c_str(), 1);
  backends::Choose();
  Script("shot:tela\ntext:x\n");
  SetBackgroundColor(4);
  ClearWindow();
  EXPECT_EQ(ReadKeyChar(), 'x');
  ASSERT_TRUE(std::filesystem::exists(shots + "/tela.bmp"));
  // Back through the picture loader: the saved pixels are the framebuffer's.
  SetBackgroundColor(1);
  ClearWindow();
  ASSERT_TRUE(LoadPictureFile(files::WindowsPath(shots + "/tela.bmp")));
  DrawPicture(0, 0);
  EXPECT_EQ(window::PixelAt(5, 5), 0xFF0000u);
  EXPECT_EQ(window::PixelAt(639, 399), 0xFF0000u);
}

// Test-mode time: polls take key-script events, "wait:" holds them back on the virtual clock.
TEST_F(ExitTest, PollsTakeScriptEventsAndWaitLinesPassOnTheVirtualClock) {
  Script("key:a\nwait:450\nkey:b\nwait:300\nkey:c\n");
  ConsoleOutput("auto");
  ASSERT_TRUE(messages::VirtualClock());
  EXPECT_TRUE(PollKeyWaiting());  // the first event needs no time
  EXPECT_EQ(ReadKeyChar(), 'a');
  uint64_t start = messages::NowMs();
  int polls = 1;
  while (!PollKeyWaiting()) {  // an auto-advance loop of 100-ms pauses
    PauseMs(100);
    ++polls;
  }
  EXPECT_EQ(messages::NowMs() - start, 500u);  // the first pause past 450 ms
  EXPECT_EQ(polls, 6);
  EXPECT_EQ(ReadKeyChar(), 'b');
  // A poll starts the next wait; a read that blocks lets the rest of it pass at once.
  EXPECT_FALSE(PollKeyWaiting());
  PauseMs(100);
  EXPECT_FALSE(PollKeyWaiting());
  start = messages::NowMs();
  EXPECT_EQ(ReadKeyChar(), 'c');
  EXPECT_EQ(messages::NowMs() - start, 200u);
  // A used-up script lets polls see no key; only a read that blocks ends the program.
  EXPECT_FALSE(PollKeyWaiting());
  EXPECT_EQ(Trace().find("end-of-input"), std::string::npos);
  // Every event handed over comes after the screen the program showed.
  std::string t = Trace();
  std::size_t waits = 0;
  for (std::size_t p = 0; (p = t.find("keywait\ncursor 5 1\n|auto\n", p)) != std::string::npos; ++p)
    ++waits;
  EXPECT_EQ(waits, 3u);
}

TEST_F(ExitTest, TheTimeOfDayFollowsTheVirtualClock) {
  ASSERT_TRUE(messages::VirtualClock());
  int64_t before = messages::EpochMs();
  uint16_t h1, m1, s1, c1, h2, m2, s2, c2;
  GetNowTime(h1, m1, s1, c1);
  PauseMs(60000);
  EXPECT_EQ(messages::EpochMs() - before, 60000);
  GetNowTime(h2, m2, s2, c2);
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(c1, c2);
  EXPECT_EQ((h2 * 60 + m2) % 1440, (h1 * 60 + m1 + 1) % 1440);
}

}  // namespace
}  // namespace consoletest
