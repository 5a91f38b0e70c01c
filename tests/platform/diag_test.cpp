// A system service that fails says why, on standard error and in the test trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/backends.h"
#include "platform/audio.h"
#include "platform/dynlib.h"
#include "support/reset_platform.h"
#include "support/temp_root.h"

namespace {

::testing::AssertionResult Holds(const std::string& text, const std::string& part) {
  // On failure, the message shows both the missing part and the whole text, so a failed check
  // prints what was actually written.
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << part << "\" not in \"" << text << "\"";
}

// The trace variable is set before backends::Choose runs, and removed before Choose runs again in
// TearDown; the checks read the trace lines from each test's own root/trace.txt.
class DiagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetPlatform();
    ::setenv("BRELVIN_TEST_TRACE", (root.path() + "/trace.txt").c_str(), 1);
    backends::Choose();
  }
  void TearDown() override {
    ::unsetenv("BRELVIN_TEST_TRACE");
    backends::Choose();
    testsupport::ResetPlatform();
  }
  testsupport::TempRoot root;
};

TEST_F(DiagTest, LibraryThatDoesNotLoad) {
  struct Case {
    std::string path, why;
  } cases[] = {{"/nowhere/libnada.so", "libnada.so"}, {"libnada.so", "not an absolute path"}};
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dynlib::Open(c.path), nullptr);
    std::string err = ::testing::internal::GetCapturedStderr();
    // The same failure appears on standard error prefixed "brelvin: library" and in the trace
    // prefixed "diag library".
    EXPECT_TRUE(Holds(err, "brelvin: library " + c.path + ": ")) << c.path;
    EXPECT_TRUE(Holds(err, c.why)) << c.path;
    EXPECT_TRUE(Holds(root.Read("trace.txt"), "diag library " + c.path + ": ")) << c.path;
  }
}

TEST_F(DiagTest, AudioDeviceThatDoesNotOpen) {
  // The driver the run was given (the dummy one) comes back for the tests after this one.
  const char* given = std::getenv("SDL_AUDIODRIVER");
  // The value is copied before setenv, since setenv may overwrite the string that getenv returned.
  std::string driver = given ? given : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  audio::SetImmediateForTests(false);
  ::testing::internal::CaptureStderr();
  bool immediate = audio::Immediate();
  std::string err = ::testing::internal::GetCapturedStderr();
  // The driver is restored before the skip below, because GTEST_SKIP returns from the test.
  if (given) ::setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  else ::unsetenv("SDL_AUDIODRIVER");
  // Either an error message or a fall back to immediate audio shows that the failing open was
  // attempted.
  if (err.empty() && !immediate) GTEST_SKIP() << "a device was already open in this run";
  EXPECT_TRUE(immediate);
  EXPECT_TRUE(Holds(err, "brelvin: audio"));
  EXPECT_TRUE(Holds(err, "no sound will be heard"));
  EXPECT_TRUE(Holds(root.Read("trace.txt"), "diag audio"));
}

}  // namespace
