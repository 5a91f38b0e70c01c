#include "platform/window_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace window::x11 {

namespace {

// The window manager is asked again this often, and given this long in all: a loaded
// machine can keep a manager that is starting busy for seconds.
constexpr auto kMapAskEvery = std::chrono::seconds(2);
constexpr auto kMapWaitLimit = std::chrono::seconds(30);
constexpr auto kMapPollStep = std::chrono::milliseconds(10);

bool X11Of(SDL_Window* window, Display*& display, Window& xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}

// As SDL tells it: a window in a frame not shown yet counts as mapped.
bool Mapped(Display* display, Window xwindow) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state != IsUnmapped;
}

}  // namespace

bool MapAndAwait(SDL_Window* window, std::string& why) {
  Display* display;
  Window xwindow;
  if (!X11Of(window, display, xwindow)) return true;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  for (auto asked = start - kMapAskEvery; !Mapped(display, xwindow);
       std::this_thread::sleep_for(kMapPollStep)) {
    auto now = Clock::now();
    if (now - start >= kMapWaitLimit) {
      why = "the window manager did not show the window within " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kMapWaitLimit).count()) +
            " s";
      return false;
    }
    if (now - asked >= kMapAskEvery) {
      XMapRaised(display, xwindow);
      asked = now;
    }
  }
  return true;
}

}  // namespace window::x11
