/* Tells where a window stands on the screen (argument: its id): the work area (_NET_WORKAREA),
   the frame the window manager put around it (_NET_FRAME_EXTENTS: left, right, top, bottom),
   its client area in screen pixels, and, from what the screen shows, how many separate marks
   of lit pixels the scanline of its client area that has the most of them holds (a row of 80
   vertical bars, each in a cell of its own, shows 80 where every cell is on the screen).
   One line each: "workarea X Y W H", "frame L R T B", "client X Y W H", "marks N".
   With "panels LEFT TOP" instead, it stands for a desktop's panels: a dock window that keeps
   LEFT pixels of the screen's left edge and TOP of its top for itself, as a task bar does;
   it prints "ready" once the window manager's work area leaves them out, and stays. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int Longs(Display* d, Window w, const char* name, Atom type, long* out, int most) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = NULL;
  int n = 0;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, most, False, type, &actual,
                         &format, &count, &after, &data) == Success && data && format == 32) {
    for (; n < (int)count && n < most; ++n) out[n] = ((long*)data)[n];
  }
  if (data) XFree(data);
  return n;
}

static int Max(int a, int b) { return a > b ? a : b; }
static int Min(int a, int b) { return a < b ? a : b; }

static void Panels(Display* d, long left, long top) {
  Window root = DefaultRootWindow(d);
  Window dock = XCreateSimpleWindow(d, root, 0, 0, (unsigned)(left > 0 ? left : 1),
                                    (unsigned)(top > 0 ? top : 1), 0, 0, 0);
  Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(d, dock, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, (unsigned char*)&type, 1);
  long strut[4] = {left, 0, top, 0};
  XChangeProperty(d, dock, XInternAtom(d, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                  PropModeReplace, (unsigned char*)strut, 4);
  XSelectInput(d, root, PropertyChangeMask);
  XMapWindow(d, dock);
  for (int ready = 0;;) {
    long area[4] = {0, 0, 0, 0};
    if (!ready && Longs(d, root, "_NET_WORKAREA", XA_CARDINAL, area, 4) == 4 &&
        area[0] >= left && area[1] >= top) {
      printf("ready\n");
      fflush(stdout);
      ready = 1;
    }
    XEvent e;
    XNextEvent(d, &e);
  }
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "window_place: cannot open the display %s\n", XDisplayName(NULL));
    return 1;
  }
  if (strcmp(argv[1], "panels") == 0 && argc > 3) {
    Panels(d, strtol(argv[2], NULL, 10), strtol(argv[3], NULL, 10));
    return 0;
  }
  Window root = DefaultRootWindow(d), w = (Window)strtoul(argv[1], NULL, 0), child;
  long area[4] = {0, 0, 0, 0}, frame[4] = {0, 0, 0, 0};
  Longs(d, root, "_NET_WORKAREA", XA_CARDINAL, area, 4);
  Longs(d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL, frame, 4);
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 1;
  int x, y;
  XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child);
  printf("workarea %ld %ld %ld %ld\n", area[0], area[1], area[2], area[3]);
  printf("frame %ld %ld %ld %ld\n", frame[0], frame[1], frame[2], frame[3]);
  printf("client %d %d %d %d\n", x, y, a.width, a.height);
  /* The part of the client area on the screen. */
  int left = Max(x, 0), top = Max(y, 0);
  int right = Min(x + a.width, DisplayWidth(d, DefaultScreen(d)));
  int bottom = Min(y + a.height, DisplayHeight(d, DefaultScreen(d)));
  int most = 0;
  if (right > left && bottom > top) {
    XImage* image = XGetImage(d, root, left, top, (unsigned)(right - left),
                              (unsigned)(bottom - top), AllPlanes, ZPixmap);
    if (!image) return 1;
    for (int row = 0; row < bottom - top; ++row) {
      int marks = 0, lit = 0;
      for (int col = 0; col < right - left; ++col) {
        int now = (XGetPixel(image, col, row) & 0xFFFFFF) != 0;
        if (now && !lit) ++marks;
        lit = now;
      }
      most = Max(most, marks);
    }
    XDestroyImage(image);
  }
  printf("marks %d\n", most);
  XCloseDisplay(d);
  return 0;
}
