/* A window manager that is slow to take windows: it redirects the mapping of every new
   window, as a manager does, but maps a window only at its Nth request (argument N), as
   openbox, mapping nothing asked for during its own start, does; N = 0 never maps one.
   It frames nothing and does nothing else. Ends with the X server. When it maps a window it
   prints "mapped" and the size the file named by LATE_WM_SOUND_FILE had just before (0 when
   there is none): what the program had played by then. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

static long long SoundFileSize(void) {
  const char* path = getenv("LATE_WM_SOUND_FILE");
  struct stat s;
  return path && stat(path, &s) == 0 ? (long long)s.st_size : 0;
}

#define kMaxWindows 256

int main(int argc, char** argv) {
  const long mapAt = argc > 1 ? strtol(argv[1], NULL, 10) : 0;
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "late_wm: cannot open the display %s\n", XDisplayName(NULL));
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  Window asked[kMaxWindows];
  long times[kMaxWindows];
  int known = 0;
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(display, &e);
    if (e.type == ConfigureRequest) {  /* sizes and places as asked */
      XWindowChanges c = {e.xconfigurerequest.x, e.xconfigurerequest.y,
                          e.xconfigurerequest.width, e.xconfigurerequest.height,
                          e.xconfigurerequest.border_width, e.xconfigurerequest.above,
                          e.xconfigurerequest.detail};
      XConfigureWindow(display, e.xconfigurerequest.window,
                       e.xconfigurerequest.value_mask, &c);
      continue;
    }
    if (e.type != MapRequest) continue;
    int i = 0;
    while (i < known && asked[i] != e.xmaprequest.window) ++i;
    if (i == known && known < kMaxWindows) {
      asked[known] = e.xmaprequest.window;
      times[known++] = 0;
    }
    if (i < known && ++times[i] == mapAt) {
      printf("mapped %lld\n", SoundFileSize());
      fflush(stdout);
      XMapWindow(display, e.xmaprequest.window);
      XSetInputFocus(display, e.xmaprequest.window, RevertToParent, CurrentTime);
    }
    XFlush(display);
  }
}
