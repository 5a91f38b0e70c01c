// The console window on a real X server: what the server shows is what the console drew.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "console/KrCrt.h"
#include "platform/window.h"
#include "support/pump_until.h"
#include "support/reset_krlib.h"
#include "support/temp_root.h"

// Last: it brings the X headers, whose macros (None, Bool, Status) clash with other headers.
#include "xvfb/screenshot.h"
#include <SDL_syswm.h>
#include <X11/extensions/XTest.h>

namespace {

using xvfbtest::ScreenShot;

// Pumps the window's messages until `shown` holds, or for long enough to say it never will.
template <typename Condition>
void PumpUntil(Condition shown) {
  testsupport::PumpUntil(shown, std::chrono::seconds(10), [] { KrCrt::PauseMs(5); });
}

TEST(ConsoleXvfb, ScreenShowsTheConsole) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X server";
  testsupport::TempRoot root;
  root.Write("c/windows/HALVUM.INI", "[VIDEO]\nLARGURALETRA=10\nALTURALETRA=20\n");
  KrCrt::SetBackgroundColor(4);
  KrCrt::SetForegroundColor(14);
  KrCrt::ConsoleOutput(" MMMM");
  KrCrt::SetBackgroundColor(1);
  KrCrt::MoveCursor(1, 25);
  KrCrt::ConsoleOutput("   ");
  // The server maps and exposes the window; the exposure repaints it, the red cell first.
  PumpUntil([] {
    ScreenShot shot(window::WindowRect());
    return shot.image && shot.Pixel(2, 2) == 0xFF0000u;
  });
  window::Rect where = window::WindowRect();
  ASSERT_GE(where.w, 800);
  ASSERT_GE(where.h, 500);
  ScreenShot shot(where);
  ASSERT_NE(shot.image, nullptr);
  EXPECT_EQ(shot.Pixel(2, 2), 0xFF0000u);      // the blank red cell
  EXPECT_EQ(shot.Pixel(2, 24 * 20 + 2), 0x0000FFu);  // row 25 blue
  EXPECT_EQ(shot.Pixel(700, 300), 0u);         // untouched cells black
  bool yellow = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 10; x < 50; ++x) yellow = yellow || shot.Pixel(x, y) == 0xFFFF00u;
  EXPECT_TRUE(yellow);
  // Pixel for pixel the framebuffer reached the screen.
  for (int y = 0; y < 20; y += 3)
    for (int x = 0; x < 60; x += 3) ASSERT_EQ(shot.Pixel(x, y), window::PixelAt(x, y)) << x << "," << y;

  // Later writes bring only what changed; the screen keeps matching, scrolls included.
  KrCrt::SetBackgroundColor(2);
  KrCrt::ConsoleOutput("\nverde");
  KrCrt::PauseMs(50);
  ScreenShot after(where);
  ASSERT_NE(after.image, nullptr);
  EXPECT_EQ(after.Pixel(2, 23 * 20 + 2), 0x0000FFu);  // the blue row moved up
  EXPECT_EQ(after.Pixel(2, 24 * 20 + 2), 0x00FF00u);
  for (int y = 0; y < where.h; y += 7)
    for (int x = 0; x < where.w; x += 7)
      ASSERT_EQ(after.Pixel(x, y), window::PixelAt(x, y)) << x << "," << y;
  testsupport::ResetKrlib();
}

// Without a graphics processor the window is drawn through the window system's own images:
// no OpenGL driver (which would draw in software, at several times the cost) is loaded. The
// OpenGL dispatch libraries come in with the media library whatever is drawn.
TEST(ConsoleXvfb, WithoutAGraphicsProcessorNoOpenGlIsLoaded) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X server";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) GTEST_SKIP() << "a GPU is there";
  if (std::getenv("SDL_FRAMEBUFFER_ACCELERATION")) GTEST_SKIP() << "the renderer is chosen by hand";
  testsupport::TempRoot root;
  KrCrt::ConsoleOutput("texto");
  for (int i = 0; i < 4; ++i) KrCrt::PauseMs(25);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    for (const char* driver : {"libGLX_mesa", "_dri.so", "libLLVM", "libgallium"})
      EXPECT_EQ(line.find(driver), std::string::npos) << line;
  testsupport::ResetKrlib();
}

// While a key read waits, the caret stands under the cursor's cell, on the screen only.
TEST(ConsoleXvfb, CaretDuringAKeyRead) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X server";
  testsupport::TempRoot root;
  root.Write("c/windows/HALVUM.INI", "[VIDEO]\nLARGURALETRA=10\nALTURALETRA=20\n");
  KrCrt::ConsoleOutput("\r\n\r\nab");
  window::FontMetrics m = window::Metrics();
  // The screen shows the window once the letters' pixels there are the framebuffer's.
  PumpUntil([&] {
    ScreenShot shot(window::WindowRect());
    bool lit = false, same = shot.image != nullptr;
    for (int y = 2 * m.cellHeight; same && y < 3 * m.cellHeight; ++y)
      for (int x = 0; same && x < 2 * m.cellWidth; ++x) {
        lit = lit || window::PixelAt(x, y) != 0;
        same = shot.Pixel(x, y) == window::PixelAt(x, y);
      }
    return same && lit;
  });
  window::Rect where = window::WindowRect();
  int caretY = 2 * m.cellHeight + m.ascent, caretX = 2 * m.cellWidth;
  uint32_t during = 1, below = 1;
  std::thread looker([&] {
    // The screen is looked at until the caret shows, or for long enough to say it never did.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      ScreenShot shot(where);
      if (shot.image) {
        during = shot.Pixel(caretX + 3, caretY + 1);
        below = shot.Pixel(caretX + 3, caretY + 3);
      }
    } while (during != 0xFFFFFFu && std::chrono::steady_clock::now() < deadline);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
  });
  EXPECT_EQ(KrCrt::ReadKeyChar(), 27);
  looker.join();
  EXPECT_EQ(during, 0xFFFFFFu);
  EXPECT_EQ(below, 0u);
  EXPECT_EQ(window::PixelAt(caretX + 3, caretY + 1), 0u);  // never in the framebuffer
  KrCrt::PauseMs(50);
  ScreenShot after(where);
  ASSERT_NE(after.image, nullptr);
  EXPECT_EQ(after.Pixel(caretX + 3, caretY + 1), 0u);  // gone with the key
  testsupport::ResetKrlib();
}

// Keys typed while the program does not look at its window keep the time they were typed,
// not the time it took them: a prompt that empties the keyboard after the first key drops
// only what came with that key, and keeps a key typed well after it.
TEST(ConsoleXvfb, KeysKeepTheTimeTheyWereTyped) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X server";
  testsupport::TempRoot root;
  KrCrt::ConsoleOutput("teclas");
  PumpUntil(window::HasKeyboardFocus);  // mapped, and the focus taken
  ASSERT_TRUE(window::HasKeyboardFocus());
  Display* keyboard = XOpenDisplay(nullptr);
  ASSERT_NE(keyboard, nullptr);
  auto type = [&](KeySym sym) {
    KeyCode code = XKeysymToKeycode(keyboard, sym);
    XTestFakeKeyEvent(keyboard, code, True, CurrentTime);
    XTestFakeKeyEvent(keyboard, code, False, CurrentTime);
    XSync(keyboard, False);
  };
  // The program is busy: nothing takes the keys until they are read.
  type(XK_a);
  // What is measured: the keys are typed this long apart, on the server's own clock.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  type(XK_b);
  XCloseDisplay(keyboard);
  // The server made both keys' events before it answered the sync above, so they reach the
  // program's connection before the answer to a round trip of its own.
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetKeyboardFocus(), &wm)) << SDL_GetError();
  XSync(wm.info.x11.display, False);
  EXPECT_EQ(KrCrt::ReadKeyChar(), 'a');
  KrCrt::DiscardEarlierKeys();
  ASSERT_TRUE(KrCrt::KeyWaiting()) << "the key typed 300 ms later was dropped";
  EXPECT_EQ(KrCrt::ReadKeyChar(), 'b');
  testsupport::ResetKrlib();
}

}  // namespace
