/* Holds the X clipboard with a text of BYTES bytes (argument 1), as a program that copied it
   does: the text is "Olá, ação! " over and over (UTF-8), cut at BYTES; a text larger than one
   piece of 64 KiB goes in pieces, X's incremental transfer, as toolkits send a large text.
   With "silent" (argument 2) it never answers; with "stalls", it announces a transfer in pieces
   and never sends one. Prints "ready" once it holds the clipboard,
   and "abandoned" when a requestor left a transfer unfinished (its window went away); ends
   with the X server. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char kPattern[] = "Olá, ação! ";
#define kPiece 65536

/* The one transfer in pieces under way: to whom, into which property, how far. */
static Window gRequestor = None;
static Atom gProperty = None;
static unsigned long long gSent = 0;

static int IgnoreErrors(Display* display, XErrorEvent* error) {
  (void)display;
  if (gRequestor != None && error->resourceid == gRequestor) {
    printf("abandoned\n");
    fflush(stdout);
    gRequestor = None;
  }
  return 0;
}

/* Bytes [from, from + count) of the text. */
static void Fill(char* out, unsigned long long from, size_t count) {
  const size_t length = sizeof kPattern - 1;
  for (size_t i = 0; i < count; ++i) out[i] = kPattern[(from + i) % length];
}

int main(int argc, char** argv) {
  const unsigned long long bytes = argc > 1 ? strtoull(argv[1], NULL, 10) : 0;
  const int silent = argc > 2 && strcmp(argv[2], "silent") == 0;
  const int stalls = argc > 2 && strcmp(argv[2], "stalls") == 0;
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "clipboard_owner: cannot open the display %s\n", XDisplayName(NULL));
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom targets = XInternAtom(display, "TARGETS", False);
  const Atom incr = XInternAtom(display, "INCR", False);
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(display, clipboard) != window) {
    fprintf(stderr, "clipboard_owner: the clipboard could not be taken\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  static char piece[kPiece];
  for (;;) {
    XEvent e;
    XNextEvent(display, &e);
    if (e.type == SelectionRequest && !silent) {
      const XSelectionRequestEvent* r = &e.xselectionrequest;
      XSelectionEvent answer = {SelectionNotify, 0, True, display, r->requestor, r->selection,
                                r->target, r->property, r->time};
      if (r->target == targets) {
        Atom offered[] = {targets, utf8};
        XChangeProperty(display, r->requestor, r->property, XA_ATOM, 32, PropModeReplace,
                        (unsigned char*)offered, 2);
      } else if (r->target == utf8 && bytes <= kPiece && !stalls) {
        Fill(piece, 0, bytes);
        XChangeProperty(display, r->requestor, r->property, utf8, 8, PropModeReplace,
                        (unsigned char*)piece, (int)bytes);
      } else if (r->target == utf8 && gRequestor == None) {
        /* Each deletion of the property by the requestor asks for the next piece. */
        gRequestor = r->requestor;
        gProperty = r->property;
        gSent = 0;
        XSelectInput(display, gRequestor, PropertyChangeMask | StructureNotifyMask);
        long size = (long)bytes;
        XChangeProperty(display, r->requestor, r->property, incr, 32, PropModeReplace,
                        (unsigned char*)&size, 1);
      } else {
        answer.property = None;
      }
      XSendEvent(display, r->requestor, False, NoEventMask, (XEvent*)&answer);
    } else if (e.type == PropertyNotify && !stalls && e.xproperty.window == gRequestor &&
               e.xproperty.atom == gProperty && e.xproperty.state == PropertyDelete) {
      size_t count = bytes - gSent < kPiece ? (size_t)(bytes - gSent) : kPiece;
      Fill(piece, gSent, count);
      XChangeProperty(display, gRequestor, gProperty, utf8, 8, PropModeReplace,
                      (unsigned char*)piece, (int)count);
      gSent += count;
      if (count == 0) gRequestor = None; /* the empty piece ends it */
    } else if (e.type == DestroyNotify && e.xdestroywindow.window == gRequestor) {
      printf("abandoned\n");
      fflush(stdout);
      gRequestor = None;
    }
    XFlush(display);
  }
}
