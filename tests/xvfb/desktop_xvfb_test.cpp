// The desktop layer on a real X server with a window manager: the keys another program
// receives (with a US and a Brazilian layout), the pointer, the window list and its actions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop.h"
#include "platform/text.h"
#include "script/krmacro.h"
#include "script/krscript.h"
#include "script/krscriptInternal.h"
#include "support/reset_script.h"
#include "support/temp_root.h"

// Last: the X headers define macros (None, Bool, Status) that clash with other headers.
#include "xvfb/target_window.h"

namespace {

using xvfbtest::IgnoreErrors;
using xvfbtest::TargetWindow;

class DesktopXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X server";
    XSetErrorHandler(IgnoreErrors);
    testsupport::ResetScript();
    ASSERT_TRUE(desktop::Available());
  }
  void TearDown() override {
    testsupport::ResetScript();
    std::system("setxkbmap us");
  }
};

TEST_F(DesktopXvfb, TypedTextReachesTheFocusedWindow) {
  TargetWindow target("Alvo");
  target.Focus();
  ASSERT_EQ(std::system("setxkbmap us"), 0);
  desktop::ResetForTests();  // the layout is read afresh
  krmacro::TypeText("aB1;"_w, 0);
  // On a US layout 'á' has no dead key: it is typed through a spare key bound to it.
  krmacro::TypeText("á"_w, 0);
  EXPECT_EQ(target.Keys(5),
            (std::vector<KeySym>{XK_a, XK_B, XK_1, XK_semicolon, XK_aacute}));

  ASSERT_EQ(std::system("setxkbmap br"), 0);
  desktop::ResetForTests();
  // On the Brazilian layout: the acute dead key, then the letter; ç has a key of its own;
  // '/' is on AltGr+q.
  krmacro::TypeText("áç/"_w, 0);
  EXPECT_EQ(target.Keys(4), (std::vector<KeySym>{XK_dead_acute, XK_a, XK_ccedilla, XK_slash}));
}

TEST_F(DesktopXvfb, AcionaWithCtrlAltPressesControlAndAlt) {
  TargetWindow target("Alvo");
  target.Focus();
  // On the Brazilian layout AltGr+q types '/': a named Ctrl+Alt must not turn into AltGr.
  ASSERT_EQ(std::system("setxkbmap br"), 0);
  desktop::ResetForTests();
  testsupport::TempRoot root;
  const struct {
    const char* name;
    KeySym sym;
  } cases[] = {{"CTRL+ALT+DEL", XK_Delete}, {"ctrl+alt+t", XK_t}, {"Ctrl+Alt+Home", XK_Home},
               {"ctrl+alt+q", XK_q}};
  std::string script;
  for (const auto& c : cases) script += std::string("ACIONA \"") + c.name + "\"\r\n";
  root.Write("c/aciona.pro", script);
  int last;
  ASSERT_EQ(krscript::RunScript("c:\\aciona.pro", "", last), krscript::ScriptRunOk);
  std::vector<TargetWindow::Press> presses = target.KeyPresses(std::size(cases));
  ASSERT_EQ(presses.size(), std::size(cases));
  for (std::size_t i = 0; i < presses.size(); ++i) {
    EXPECT_EQ(presses[i].Sym, cases[i].sym) << cases[i].name;
    EXPECT_EQ(presses[i].State & (ControlMask | Mod1Mask), unsigned{ControlMask | Mod1Mask})
        << cases[i].name;
  }
}

TEST_F(DesktopXvfb, PointerMovesAndClicks) {
  TargetWindow target("Alvo");
  krmacro::MoveMouseTo(10, 20);
  auto at = desktop::PointerPosition();
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(*at, std::make_pair(10, 20));
  auto [x, y] = target.Inside();
  krmacro::ClickMouseAt(x, y);
  EXPECT_EQ(target.Clicks(1), 1);
  krmacro::DoubleClickMouseAt(x + 10, y + 10);
  EXPECT_EQ(target.Clicks(2), 2);
}

TEST_F(DesktopXvfb, WindowListTitlesAndActions) {
  TargetWindow notes("Sem título - Bloco de Notas");
  TargetWindow other("Outra");
  bool listed = false;
  for (const desktop::TWindowInfo& w : desktop::TopLevelWindows())
    if (w.Id == notes.Id()) listed = w.Title == "Sem título - Bloco de Notas"_w && w.Visible;
  EXPECT_TRUE(listed);

  desktop::ActOnWindow(notes.Id(), desktop::TWindowAction::Maximize);
  EXPECT_TRUE(notes.StateBecomes("_NET_WM_STATE_MAXIMIZED_VERT", true));
  // The window manager activates it when it comes to it.
  std::string front;
  for (int i = 0; i < 100 && front != "Sem título - Bloco de Notas"_w; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::optional<desktop::TWindowInfo> w = desktop::ForegroundWindow();
    front = w ? w->Title : "";
  }
  EXPECT_EQ(front, "Sem título - Bloco de Notas"_w);
  desktop::ActOnWindow(notes.Id(), desktop::TWindowAction::ShowNormal);
  EXPECT_TRUE(notes.StateBecomes("_NET_WM_STATE_MAXIMIZED_VERT", false));
  desktop::ActOnWindow(notes.Id(), desktop::TWindowAction::Minimize);
  EXPECT_TRUE(notes.StateBecomes("_NET_WM_STATE_HIDDEN", true));
}

TEST_F(DesktopXvfb, EsperaWaitsForAWindowToAppear) {
  testsupport::TempRoot root;
  root.Write("c/espera.pro", "ESPERA 4 \"janela nova\"\r\n");
  std::atomic<bool> done{false};
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    TargetWindow appearing("Uma Janela Nova");
    appearing.Focus();
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  int last;
  EXPECT_EQ(krscript::RunScript("c:\\espera.pro", "", last), krscript::ScriptRunOk);
  EXPECT_EQ(krscript::detail::ScriptIoStatus, 0);  // found before the time was up
  done = true;
  later.join();
}

}  // namespace
