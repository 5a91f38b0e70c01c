// What the X server shows: a part of the root window, read back for pixel checks.
#pragma once

#include <cstdint>

#include "platform/window.h"

// Last: the X headers define macros (None, Bool, Status) that clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xvfbtest {

struct ScreenShot {
  Display* display = nullptr;
  XImage* image = nullptr;
  explicit ScreenShot(window::Rect r) {
    display = XOpenDisplay(nullptr);
    if (!display) return;
    XSync(display, False);
    image = XGetImage(display, DefaultRootWindow(display), r.x, r.y,
                      static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), AllPlanes, ZPixmap);
  }
  ~ScreenShot() {
    if (image) XDestroyImage(image);
    if (display) XCloseDisplay(display);
  }
  ScreenShot(const ScreenShot&) = delete;
  ScreenShot& operator=(const ScreenShot&) = delete;
  uint32_t Pixel(int x, int y) const { return XGetPixel(image, x, y) & 0xFFFFFF; }
};

}  // namespace xvfbtest
