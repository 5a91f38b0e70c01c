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
#include "support/reset_krlib.h"
#include "support/temp_root.h"

// Last: it brings the X headers, whose macros (None, Bool, Status) clash with other headers.
#include "xvfb/screenshot.h"

namespace {

using xvfbtest::ScreenShot;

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
  // Let the server map and expose the window; the exposure repaints it.
  for (int i = 0; i < 20; ++i) KrCrt::PauseMs(25);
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
  for (int i = 0; i < 20; ++i) KrCrt::PauseMs(25);
  window::Rect where = window::WindowRect();
  window::FontMetrics m = window::Metrics();
  int caretY = 2 * m.cellHeight + m.ascent, caretX = 2 * m.cellWidth;
  uint32_t during = 1, below = 1;
  std::thread looker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ScreenShot shot(where);
    if (shot.image) {
      during = shot.Pixel(caretX + 3, caretY + 1);
      below = shot.Pixel(caretX + 3, caretY + 3);
    }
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

}  // namespace
