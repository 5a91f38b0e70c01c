#include "platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "support/reset_platform.h"

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetPlatform(); }
  void TearDown() override { testsupport::ResetPlatform(); }
};

// Outside the test mode a driver that shows nothing is no display, even when SDL_VIDEODRIVER
// asked for it (as the test programs do): the program would run on unseen.
TEST_F(WindowTest, TheDummyDriverIsNoRealDisplay) {
  ASSERT_FALSE(testmode::Active());
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(window::HasRealDisplay());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "brelvin: display: SDL_VIDEODRIVER names SDL's dummy driver, which shows nothing on "
            "any screen\n");
}

// A driver without an X server to ask for the map shows the window at its creation: nothing
// would show it later.
TEST_F(WindowTest, AWindowWithoutAnXServerIsShownAtOnce) {
  ASSERT_TRUE(window::Create("janela", 160, 120));
  SDL_Window* w = SDL_GetWindowFromID(static_cast<Uint32>(window::Handle()));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN);
  window::Destroy();
}

}  // namespace
