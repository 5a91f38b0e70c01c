// JANELA's actions on a real X server, first with no window manager, then under one (openbox,
// started by the test): a close request goes to the window itself when it takes one, and an
// action that nothing could carry out fails the command.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/desktop.h"
#include "script/krscript.h"
#include "support/reset_script.h"
#include "support/temp_root.h"

// Last: the X headers define macros (None, Bool, Status) that clash with other headers.
#include "xvfb/target_window.h"

extern char** environ;

namespace {

using xvfbtest::TargetWindow;

// The window manager, from its start until the test ends.
class WindowManager {
 public:
  // True once openbox has taken the screen over (its check window names itself).
  bool Start() {
    char name[] = "openbox";
    char* argv[] = {name, nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, name, &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
      pid_ = 0;
      return false;
    }
    Display* dpy = XOpenDisplay(nullptr);
    bool running = false;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !running && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(50)))
      running = Runs(dpy);
    XCloseDisplay(dpy);
    return running;
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  static Window CheckWindow(Display* dpy, Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    Window check = 0;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && count == 1)
      check = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return check;
  }
  static bool Runs(Display* dpy) {
    Window check = CheckWindow(dpy, DefaultRootWindow(dpy));
    return check != 0 && CheckWindow(dpy, check) == check;
  }
  pid_t pid_ = 0;
};

class WindowsXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X server";
    XSetErrorHandler(xvfbtest::IgnoreErrors);
    testsupport::ResetScript();
    ASSERT_TRUE(desktop::Available());
  }
  void TearDown() override { testsupport::ResetScript(); }

  int RunLine(const std::string& line) {
    root.Write("c/janela.pro", line + "\r\n");
    int last;
    return krscript::RunScript("c:\\janela.pro", "", last);
  }

  testsupport::TempRoot root;
};

TEST_F(WindowsXvfb, ActionsWithAndWithoutAWindowManager) {
  TargetWindow polite("Alvo Educado", true);  // takes the close request
  TargetWindow deaf("Alvo Surdo");
  constexpr int ok = krscript::ScriptRunOk, failed = krscript::ScriptCommandFailed;

  // No window manager: the close request reaches the window that takes it; nothing else can
  // be asked of anyone.
  const struct {
    const char* line;
    int result;
  } alone[] = {
      {"JANELA FECHA \"educado\"", ok},
      {"JANELA FECHA \"surdo\"", failed},
      {"JANELA MAXIMIZA \"educado\"", failed},
      {"JANELA MINIMIZA \"educado\"", failed},
      {"JANELA NORMAL \"educado\"", ok},
      {"JANELA FECHA \"ninguem\"", ok},  // no such window: found nothing, status 1
  };
  for (const auto& c : alone) EXPECT_EQ(RunLine(c.line), c.result) << c.line;
  EXPECT_EQ(polite.CloseRequests(1), 1);
  EXPECT_EQ(deaf.CloseRequests(1), 0);

  WindowManager wm;
  ASSERT_TRUE(wm.Start());
  ASSERT_TRUE(polite.Managed() && deaf.Managed());
  // Under the window manager. (Closing the window that takes no request would make it end
  // this test's own connection.)
  EXPECT_EQ(RunLine("JANELA FECHA \"educado\""), ok);
  EXPECT_EQ(polite.CloseRequests(1), 1);
  EXPECT_EQ(RunLine("JANELA MAXIMIZA \"surdo\""), ok);
  EXPECT_TRUE(deaf.StateBecomes("_NET_WM_STATE_MAXIMIZED_VERT", true));
  EXPECT_EQ(RunLine("JANELA MINIMIZA \"surdo\""), ok);
  EXPECT_TRUE(deaf.StateBecomes("_NET_WM_STATE_HIDDEN", true));
}

}  // namespace
