// The window layer under the console: SDL's events become the console's key messages, and
// the completion notices reach their hooks.
//
// The SDL events are made here the way the video driver would make them.
#include <SDL.h>

#include <cstring>

#include "console_fixture.h"
#include "platform/bitmapfont.h"
#include "platform/keys.h"

namespace consoletest {
namespace {

using namespace KrCrt;

// Each call here to PushKey reaches this helper, which hides the console's own PushKey. The event
// sits in SDL's queue until the console pumps it, which happens in KeyWaiting or Drain.
void PushKey(SDL_Keycode sym, uint16_t mod, bool down = true) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

void PushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // SDL_strlcpy cuts the text to fit the event's fixed buffer and keeps it terminated.
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  SDL_PushEvent(&e);
}

void PushWindowEvent(uint8_t event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

struct SdlKeyCase {
  const char* name;
  SDL_Keycode sym;
  uint16_t mod;
  bool breakEnabled;
  std::vector<int> queued;
};

class SdlKeyTest : public ConsoleTest, public ::testing::WithParamInterface<SdlKeyCase> {};

// The key is pressed and released, and Drain then pumps both events before reading the queue.
TEST_P(SdlKeyTest, KeyDownAndUp) {
  const SdlKeyCase& c = GetParam();
  SmallFont();
  EnsureConsoleWindow();
  BreakEnabled = c.breakEnabled;
  PushKey(c.sym, c.mod);
  PushKey(c.sym, c.mod, false);
  EXPECT_EQ(Drain(), c.queued);
}

// Left and right Ctrl both count as Ctrl. Right Alt with a letter is AltGr and gives nothing from
// the key down, yet with an arrow it gives the same bytes as Alt. Keypad Enter with Ctrl gives 10
// like Ctrl+Enter. Keypad 7 is Home without NumLock, and with NumLock its key events queue
// nothing. F10 with break enabled goes to the system.
INSTANTIATE_TEST_SUITE_P(
    Console, SdlKeyTest,
    ::testing::Values(
        SdlKeyCase{"CtrlF1", SDLK_F1, KMOD_LCTRL, true, {0, 94}},
        SdlKeyCase{"RightCtrlUp", SDLK_UP, KMOD_RCTRL, true, {0, 113}},
        SdlKeyCase{"ShiftInsert", SDLK_INSERT, KMOD_LSHIFT, true, {0, 254}},
        SdlKeyCase{"LeftAltLetter", SDLK_a, KMOD_LALT, false, {0, 30}},
        SdlKeyCase{"LeftAltLetterToTheSystem", SDLK_a, KMOD_LALT, true, {}},
        // AltGr is not Alt: its key down gives nothing, its character comes as text.
        SdlKeyCase{"RightAltIsAltGr", SDLK_a, KMOD_RALT, false, {}},
        SdlKeyCase{"RightAltArrow", SDLK_LEFT, KMOD_RALT, true, {0, 75}},
        SdlKeyCase{"Enter", SDLK_RETURN, 0, true, {13}},
        SdlKeyCase{"KeypadEnter", SDLK_KP_ENTER, KMOD_LCTRL, true, {10}},
        SdlKeyCase{"Escape", SDLK_ESCAPE, 0, true, {27}},
        SdlKeyCase{"Tab", SDLK_TAB, 0, true, {9}},
        SdlKeyCase{"CtrlBackspace", SDLK_BACKSPACE, KMOD_LCTRL, true, {127}},
        SdlKeyCase{"CtrlLetter", SDLK_z, KMOD_LCTRL, true, {26}},
        SdlKeyCase{"LetterWaitsForItsText", SDLK_z, 0, true, {}},
        SdlKeyCase{"KeypadHomeWithoutNumLock", SDLK_KP_7, 0, true, {0, 71}},
        SdlKeyCase{"KeypadDigitWithNumLock", SDLK_KP_7, KMOD_NUM, true, {}},
        SdlKeyCase{"F10ToTheSystem", SDLK_F10, 0, true, {}},
        SdlKeyCase{"F10", SDLK_F10, 0, false, {0, 68}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, TextEventsQueueWindows1252Characters) {
  SmallFont();
  EnsureConsoleWindow();
  // The UTF-8 text is queued as Windows-1252 bytes: the c-cedilla becomes 0xE7 and the euro sign
  // 0x80.
  PushText("a\xc3\xa7\xe2\x82\xac");  // a, c-cedilla, euro sign
  EXPECT_EQ(Drain(), (std::vector<int>{'a', 0xE7, 0x80}));
}

TEST_F(ConsoleTest, CtrlBreakFromTheKeyboardEnds) {
  SmallFont();
  EnsureConsoleWindow();
  // The block runs in a child process. Ctrl+Pause must end it with code 255 during KeyWaiting, and
  // the exit(1) is reached only if it does not.
  EXPECT_EXIT(
      {
        PushKey(SDLK_PAUSE, KMOD_LCTRL);
        KeyWaiting();
        std::exit(1);
      },
      ::testing::ExitedWithCode(255), "");
}

// While close is disabled, the close request is ignored and the test goes on. Once enabled, the
// request must end the child with code 0 within the two pumps.
TEST_F(ConsoleTest, CloseRequestEndsUnlessDisabled) {
  SmallFont();
  EnsureConsoleWindow();
  window::SetCloseEnabled(false);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  KeyWaiting();
  window::SetCloseEnabled(true);
  EXPECT_EXIT(
      {
        PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        KeyWaiting();
        KeyWaiting();
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ConsoleTest, FocusEventsReachTheConsole) {
  SmallFont();
  EnsureConsoleWindow();
  SetFocusReportForTests(true);
  // These become the same focus bytes the message-level test checks, and only while the focus
  // report is on.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  KeyWaiting();
  EXPECT_EQ(Drain(), (std::vector<int>{KeyFocusLost, KeyFocusGained}));
}

// What was drawn over the text (a slide, a picture) survives an expose of the window.
TEST_F(ConsoleTest, AnExposeKeepsWhatWasDrawnOverTheText) {
  SmallFont();
  Write("texto");
  // FillRect paints in pixels over the top-left text cells. The expose must not repaint the text
  // over it, while the screen model still holds "texto".
  window::FillRect(window::Rect{0, 0, 200, 100}, 0x123456);
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  KeyWaiting();
  EXPECT_EQ(window::PixelAt(4, 4), 0x123456u);
  EXPECT_EQ(Row(1), "texto");
}

// ---- hooks ----

struct HookCall {
  // Records the arguments of the last call and how many calls there were.
  uintptr_t window = 0, wParam = 0;
  intptr_t lParam = 0;
  int calls = 0;
};
// The hooks are plain lambdas that capture nothing, so they can leave their results only in
// globals like these.
HookCall gWave, gMci;

TEST_F(ConsoleTest, NoticesReachTheirHooks) {
  SmallFont();
  EnsureConsoleWindow();
  // The globals outlive each test, so they are cleared before use.
  gWave = gMci = HookCall{};
  // A notice that arrives while no hook is installed is consumed without any call.
  messages::Post(messages::MM_WOM_DONE, 1, 1234);
  KeyWaiting();
  EXPECT_EQ(gWave.calls, 0);  // not installed
  WaveDoneHook = {true, [](uintptr_t w, uintptr_t wp, intptr_t lp) { gWave = {w, wp, lp, gWave.calls + 1}; }};
  MciNotifyHook = {true, [](uintptr_t w, uintptr_t wp, intptr_t lp) { gMci = {w, wp, lp, gMci.calls + 1}; }};
  messages::Post(messages::MM_WOM_DONE, 1, 1234);
  messages::Post(messages::MM_MCINOTIFY, 4, 77);
  // The speech messages posted among the notices must call neither hook and must queue no key; the
  // final KeyWaiting checks the second part.
  messages::Post(messages::SpeechBusyMessage);
  messages::Post(messages::SpeechStopMessage);
  KeyWaiting();
  EXPECT_EQ(gWave.calls, 1);
  EXPECT_EQ(gWave.window, ConsoleWindow);
  EXPECT_EQ(gWave.wParam, 1u);
  EXPECT_EQ(gWave.lParam, 1234);
  EXPECT_EQ(gMci.calls, 1);
  EXPECT_EQ(gMci.wParam, 4u);
  EXPECT_EQ(gMci.lParam, 77);
  // Clearing Installed alone is enough to stop further calls to the MCI hook.
  MciNotifyHook.Installed = false;
  messages::Post(messages::MM_MCINOTIFY, 1, 0);
  KeyWaiting();
  EXPECT_EQ(gMci.calls, 1);
  EXPECT_FALSE(KeyWaiting());
}

// ---- the built-in font ----

TEST(ConsoleBitmapFont, GlyphsOfTheirOwn) {
  // Counts the set bits in every row of a glyph; b &= b - 1 clears the lowest set bit on each
  // step.
  auto ink = [](unsigned char c) {
    int n = 0;
    for (int y = 0; y < bitmapfont::kHeight; ++y)
      for (int b = bitmapfont::Glyph(c)[y]; b; b &= b - 1) ++n;
    return n;
  };
  EXPECT_EQ(ink(' '), 0);
  EXPECT_EQ(ink(0xA0), 0);
  for (int c = '!'; c <= '~'; ++c) EXPECT_GT(ink(static_cast<unsigned char>(c)), 0) << c;
  // An accented letter is its base letter with more ink above it.
  EXPECT_GT(ink(0xE3), ink('a'));
  EXPECT_NE(std::memcmp(bitmapfont::Glyph(0xE3), bitmapfont::Glyph('a'), 16), 0);
  // Rows 4 and below match, so the extra ink in the accented letter lies in rows 0 to 3, above the
  // base letter.
  EXPECT_EQ(std::memcmp(bitmapfont::Glyph(0xE3) + 4, bitmapfont::Glyph('a') + 4, 12), 0);
  // The cedilla hangs below the c.
  EXPECT_NE(bitmapfont::Glyph(0xE7)[15], 0);
  EXPECT_EQ(bitmapfont::Glyph('c')[15], 0);
  // Different letters look different.
  for (int a = 'A'; a <= 'Z'; ++a)
    for (int b = a + 1; b <= 'Z'; ++b)
      EXPECT_NE(std::memcmp(bitmapfont::Glyph(a), bitmapfont::Glyph(b), 16), 0) << a << b;
}

}  // namespace
}  // namespace consoletest
