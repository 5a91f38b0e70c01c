/* Waits until the window manager manages new windows: it maps a small window of its own and
   waits for the window manager to put it into a frame. The manager's check property on the
   root window comes early in its start, and a window mapped between that and the end of its
   start can stay unmapped for good (SDL then waits for ever to see its window shown).
   Gives up after a minute. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <sys/select.h>
#include <time.h>

static int Framed(Display* display, Window window, time_t deadline) {
  const int fd = ConnectionNumber(display);
  while (time(NULL) < deadline) {
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == ReparentNotify && e.xreparent.window == window &&
          e.xreparent.parent != DefaultRootWindow(display))
        return 1;
    }
    fd_set in;
    FD_ZERO(&in);
    FD_SET(fd, &in);
    struct timeval step = {0, 100000};
    select(fd + 1, &in, NULL, NULL, &step);
  }
  return 0;
}

/* A fresh window every two seconds: one mapped during the manager's start may never be taken. */
int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "await_wm: cannot open the display %s\n", XDisplayName(NULL));
    return 1;
  }
  const time_t deadline = time(NULL) + 60;
  int framed = 0;
  while (!framed && time(NULL) < deadline) {
    Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XFlush(display);
    framed = Framed(display, window, time(NULL) + 2);
    XDestroyWindow(display, window);
    XSync(display, False);
  }
  XCloseDisplay(display);
  if (!framed) fprintf(stderr, "await_wm: the window manager took no window within a minute\n");
  return framed ? 0 : 1;
}
