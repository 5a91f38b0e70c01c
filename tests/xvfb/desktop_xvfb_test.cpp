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
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

// Another program's window: it records the keysyms and clicks that reach it.
class TargetWindow {
 public:
  explicit TargetWindow(const std::string& utf8Title) {
    dpy_ = XOpenDisplay(nullptr);
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 100, 100, 300, 200, 0, 0, 0);
    XSelectInput(dpy_, win_, KeyPressMask | ButtonPressMask | StructureNotifyMask);
    XChangeProperty(dpy_, win_, XInternAtom(dpy_, "_NET_WM_NAME", False),
                    XInternAtom(dpy_, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8Title.data()),
                    static_cast<int>(utf8Title.size()));
    XMapWindow(dpy_, win_);
    bool mapped = false;
    Collect([&](XEvent& e) { mapped = mapped || e.type == MapNotify; }, [&] { return mapped; });
    Settle();  // the window manager places it
  }
  ~TargetWindow() {
    XDestroyWindow(dpy_, win_);
    XCloseDisplay(dpy_);
  }
  uint64_t Id() const { return win_; }

  void Focus() {
    XRaiseWindow(dpy_, win_);
    XSetInputFocus(dpy_, win_, RevertToParent, CurrentTime);
    XSync(dpy_, False);
    Settle();
    Drain();
  }

  // The keysyms of the key presses that arrived (waiting for `expected` of them, at most a
  // few seconds), modifiers left out.
  std::vector<KeySym> Keys(std::size_t expected) {
    std::vector<KeySym> keys;
    Collect([&](XEvent& e) {
      if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
      if (e.type != KeyPress) return;
      KeySym sym = NoSymbol;
      char buf[8];
      XLookupString(&e.xkey, buf, sizeof buf, &sym, nullptr);
      if (!IsModifierKey(sym) && sym != XK_ISO_Level3_Shift) keys.push_back(sym);
    }, [&] { return keys.size() >= expected; });
    return keys;
  }

  // A point inside the window, on the screen.
  std::pair<int, int> Inside() {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(dpy_, win_, DefaultRootWindow(dpy_), 50, 50, &x, &y, &child);
    return {x, y};
  }

  int Clicks(int expected) {
    int clicks = 0;
    Collect([&](XEvent& e) { clicks += e.type == ButtonPress; },
            [&] { return clicks >= expected; });
    return clicks;
  }

  // Whether the window manager shows the state, waiting a few seconds for it to be `wanted`.
  bool StateBecomes(const char* state, bool wanted) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool has = HasState(state);
    while (has != wanted && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      has = HasState(state);
    }
    return has == wanted;
  }

 private:
  bool HasState(const char* state) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(dpy_, win_, XInternAtom(dpy_, "_NET_WM_STATE", False), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success && data) {
      Atom wanted = XInternAtom(dpy_, state, False);
      auto* atoms = reinterpret_cast<Atom*>(data);
      for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == wanted;
    }
    if (data) XFree(data);
    return found;
  }

  static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
  // Hands every event to Take until Done says so, for at most five seconds.
  template <typename TakeFn, typename DoneFn>
  void Collect(TakeFn Take, DoneFn Done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Done() && std::chrono::steady_clock::now() < end) {
      XSync(dpy_, False);
      while (XPending(dpy_) && !Done()) {
        XEvent e;
        XNextEvent(dpy_, &e);
        Take(e);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  void Drain() {
    while (XPending(dpy_)) {
      XEvent e;
      XNextEvent(dpy_, &e);
    }
  }
  Display* dpy_ = nullptr;
  Window win_ = 0;
};

// The test's own windows may be refused a focus while the window manager still handles them:
// such errors must not end the test program.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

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
