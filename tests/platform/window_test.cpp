#include "platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "platform/messages.h"
#include "platform/session.h"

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

// A session that ends before the window exists is told once the window pumps, and only once
// however many signals come: each telling would save the game being edited again.
TEST_F(WindowTest, TheEndOfTheSessionIsToldOnceTheWindowExists) {
  int told = 0;
  messages::SetHandler([&](const messages::Message& m) { told += m.msg == messages::WM_DESTROY; });
  session::UseBackend(session::CaughtSignals);
  std::raise(SIGTERM);
  messages::PumpAll();
  EXPECT_EQ(told, 0);
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(window::Create("janela", 160, 120));
  messages::PumpAll();
  std::raise(SIGHUP);
  std::raise(SIGTERM);
  messages::PumpAll();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "brelvin: session: asked to end (SIGTERM: a logout, a shutdown, or another program)\n");
  window::Destroy();
}

}  // namespace
