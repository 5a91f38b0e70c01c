// Another program's window on the X server, for the desktop tests: what reaches it (keys,
// clicks, close requests) and the states the window manager gives it.
// Include it last: the X headers define macros (None, Bool, Status) that clash with others.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace xvfbtest {

// Another program's window: it records the keys, clicks and close requests that reach it.
class TargetWindow {
 public:
  // With takesCloseRequest the window takes the window manager's close request
  // (WM_DELETE_WINDOW), as most programs' windows do.
  explicit TargetWindow(const std::string& utf8Title, bool takesCloseRequest = false) {
    dpy_ = XOpenDisplay(nullptr);
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 100, 100, 300, 200, 0, 0, 0);
    if (takesCloseRequest) {
      Atom deleteWindow = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
      XSetWMProtocols(dpy_, win_, &deleteWindow, 1);
    }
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

  struct Press {
    KeySym Sym;          // as the modifiers held make it
    unsigned int State;  // the modifiers held
  };
  // The key presses that arrived (waiting for `expected` of them, at most a few seconds),
  // modifiers left out.
  std::vector<Press> KeyPresses(std::size_t expected) {
    std::vector<Press> keys;
    Collect([&](XEvent& e) {
      if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
      if (e.type != KeyPress) return;
      KeySym sym = NoSymbol;
      char buf[8];
      XLookupString(&e.xkey, buf, sizeof buf, &sym, nullptr);
      if (!IsModifierKey(sym) && sym != XK_ISO_Level3_Shift) keys.push_back({sym, e.xkey.state});
    }, [&] { return keys.size() >= expected; });
    return keys;
  }
  std::vector<KeySym> Keys(std::size_t expected) {
    std::vector<KeySym> syms;
    for (const Press& k : KeyPresses(expected)) syms.push_back(k.Sym);
    return syms;
  }

  // The close requests (WM_DELETE_WINDOW) that arrived, waiting a few seconds for `expected`.
  int CloseRequests(int expected) {
    const Atom protocols = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    int requests = 0;
    Collect([&](XEvent& e) {
      requests += e.type == ClientMessage && e.xclient.message_type == protocols &&
                  static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow;
    }, [&] { return requests >= expected; });
    return requests;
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

  // Whether a window manager manages the window (it is in the root's client list), waiting up
  // to a minute: a manager that has only just started takes the windows already there a while
  // after it announced itself.
  bool Managed() {
    const Atom list = XInternAtom(dpy_, "_NET_CLIENT_LIST", False);
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      bool listed = false;
      if (XGetWindowProperty(dpy_, DefaultRootWindow(dpy_), list, 0, 1024, False, XA_WINDOW,
                             &type, &format, &count, &after, &data) == Success && data) {
        auto* windows = reinterpret_cast<Window*>(data);
        for (unsigned long i = 0; i < count; ++i) listed = listed || windows[i] == win_;
      }
      if (data) XFree(data);
      if (listed) return true;
    }
    return false;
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
inline int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace xvfbtest
