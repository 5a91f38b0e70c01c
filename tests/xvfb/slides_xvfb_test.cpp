// A slide on a real X server: the screen shows the composed slide, and it stays there when
// the window is exposed again.
#include <gtest/gtest.h>

#include <cstdlib>

#include "console/KrCrt.h"
#include "game/qeexibe.h"
#include "platform/window.h"
#include "support/jpeg_writer.h"
#include "support/reset_game.h"
#include "support/temp_root.h"

// Last: it brings the X headers, whose macros (None, Bool, Status) clash with other headers.
#include "xvfb/screenshot.h"

namespace {

using xvfbtest::ScreenShot;

// Clears every top-level window of the server and asks it to expose them again.
void ExposeAll() {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  ::Window root, parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) XClearArea(d, children[i], 0, 0, 0, 0, True);
  if (children) XFree(children);
  XSync(d, False);
  XCloseDisplay(d);
}

void Settle() {
  for (int i = 0; i < 20; ++i) KrCrt::PauseMs(25);
}

TEST(SlidesXvfb, ThePresentedSlideIsOnTheScreen) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X server";
  testsupport::TempRoot root;
  root.Write("c/windows/HALVUM.INI", "[VIDEO]\nLARGURALETRA=10\nALTURALETRA=20\n");
  root.Write("c/bola.jpg", testsupport::EncodeJpeg(testsupport::SolidImage(100, 80, 0x00FF00)));
  KrCrt::ConsoleOutput("texto antes do slide");
  Settle();
  qevars::Game.Font = qevars::TFonteLetras{"Arial", 24, false};
  qevars::TLugar place;
  place.BackgroundColor = "vermelho";
  place.TextColor = "amarelo";
  place.SlideCount = 1;
  place.Slides[1] = std::make_unique<qevars::TSlide>();
  place.Slides[1]->Picture = "bola.jpg";
  place.Slides[1]->Text = {"MMMM"};
  qeexibe::DrawSlide(place, 1, "");
  Settle();

  window::Rect where = window::WindowRect();
  ASSERT_EQ(where.w, 800);
  ASSERT_EQ(where.h, 500);
  auto check = [&](const char* when) {
    ScreenShot shot(where);
    ASSERT_NE(shot.image, nullptr) << when;
    EXPECT_EQ(shot.Pixel(2, 2), 0xFF0000u) << when;  // the background over the old text
    EXPECT_TRUE(testsupport::NearColour(shot.Pixel(800 - 30 - 50, 250), 0x00FF00)) << when;
    bool yellow = false;
    for (int y = 200; y < 300 && !yellow; ++y)
      for (int x = 30; x < 200; ++x) yellow = yellow || shot.Pixel(x, y) == 0xFFFF00u;
    EXPECT_TRUE(yellow) << when;  // the text left of the picture
    for (int y = 0; y < where.h; y += 7)
      for (int x = 0; x < where.w; x += 7)
        ASSERT_EQ(shot.Pixel(x, y), window::PixelAt(x, y)) << when << " " << x << "," << y;
  };
  check("drawn");
  ExposeAll();
  Settle();
  check("exposed");
  testsupport::ResetGame();
}

}  // namespace
