#include "platform/window_x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/messages.h"

namespace window::x11 {

namespace {

// The window manager is asked again this often, and given this long in all: a loaded
// machine can keep a manager that is starting busy for seconds.
constexpr auto kMapAskEvery = std::chrono::seconds(2);
constexpr auto kMapWaitLimit = std::chrono::seconds(30);
constexpr auto kMapPollStep = std::chrono::milliseconds(10);

// An X server on this machine counts its time (milliseconds, in 32 bits) on the monotonic
// clock, as the real clock of messages::NowMs does. A key time further back than this comes
// from another clock (a server elsewhere): the key then counts as typed when it is read.
constexpr uint32_t kSameClockSlackMs = 60000;

struct TState {
  // The map asked for last: when it was first asked for, and when last.
  std::chrono::steady_clock::time_point MapAskedFirst, MapAskedLast;
  bool KeyNoted = false;
  Time KeyTime = 0;  // the X server's time of the last key event
  Window Watched = 0;
  std::string_view Gone;  // why the window is gone; empty while it is there
  Window OwnClipboard = 0;  // SDL's window that took the clipboard last
  bool FrameAsked = false;
  TFrame Frame;
};

TState gState;

using TErrorHandler = int (*)(Display*, XErrorEvent*);
using TIoErrorHandler = int (*)(Display*);

// Xlib's error handlers, installed once for the process, and the display whose broken
// connection they keep from ending the program: a reset keeps them.
struct THandlers {
  TErrorHandler PreviousError = nullptr;
  TIoErrorHandler PreviousIoError = nullptr;
  Display* WatchedDisplay = nullptr;
};

THandlers gHandlers;

constexpr std::string_view kDestroyed = "another program destroyed the window";
constexpr std::string_view kConnectionLost =
    "the connection to the X display broke (another program killed it, or the X server ended)";

// The requests for the window watched fail once another program destroyed it. Other errors
// go where they went, unless the handlers installed after this one lead back to it.
int IgnoreGoneWindowErrors(Display* display, XErrorEvent* error) {
  static bool passing = false;
  bool ours = gState.Watched != 0 && error->resourceid == gState.Watched;
  if (ours && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    if (gState.Gone.empty()) gState.Gone = kDestroyed;
    return 0;
  }
  if (passing || !gHandlers.PreviousError) return 0;
  passing = true;
  int result = gHandlers.PreviousError(display, error);
  passing = false;
  return result;
}

// The connection of the window broke: the window is gone (the exit handler notes it), and
// Xlib's calls on that display do nothing from now on. Other connections end the program
// as they did.
int NoteBrokenConnection(Display* display) {
  if (display == gHandlers.WatchedDisplay) return 0;
  return gHandlers.PreviousIoError ? gHandlers.PreviousIoError(display) : 0;
}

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

using TClock = std::chrono::steady_clock;

struct TConnection {
  Display* D = XOpenDisplay(nullptr);
  ~TConnection() {
    if (D) XCloseDisplay(D);
  }
};

Atom AtomOf(Display* d, const char* name) { return XInternAtom(d, name, False); }

// What is awaited of another program: the answer to a request for the clipboard, or a new
// value of a window's property.
struct TAwaited {
  int Type;
  Window Requestor;
  Atom Property;
};

Bool IsAwaited(Display*, XEvent* e, XPointer arg) {
  const auto* a = reinterpret_cast<const TAwaited*>(arg);
  if (e->type != a->Type) return False;
  if (e->type == SelectionNotify) return e->xselection.requestor == a->Requestor;
  return e->xproperty.window == a->Requestor && e->xproperty.atom == a->Property &&
         e->xproperty.state == PropertyNewValue;
}

// The event awaited, by the deadline.
bool Await(Display* d, TAwaited awaited, TClock::time_point deadline, XEvent& e) {
  for (;;) {
    if (XCheckIfEvent(d, &e, IsAwaited, reinterpret_cast<XPointer>(&awaited))) return true;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

// The values of a window's property of 32-bit items (none when it has none of that type).
std::vector<unsigned long> Longs(Display* d, Window w, const char* name, Atom type, long most) {
  std::vector<unsigned long> values;
  Atom property = XInternAtom(d, name, True), actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (property != None &&
      XGetWindowProperty(d, w, property, 0, most, False, type, &actual, &format, &count, &after,
                         &data) == Success &&
      data && actual == type && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

bool HasManager(Display* d) {
  return !Longs(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1).empty();
}

}  // namespace

bool RequestMap(SDL_Window* window) {
  Display* display;
  Window xwindow;
  if (!X11Of(window, display, xwindow)) return false;
  gState.MapAskedFirst = gState.MapAskedLast = std::chrono::steady_clock::now();
  XMapRaised(display, xwindow);
  XFlush(display);
  return true;
}

TMapProgress LookAtMap(SDL_Window* window, std::string& why) {
  Display* display;
  Window xwindow;
  if (!X11Of(window, display, xwindow) || Mapped(display, xwindow)) return TMapProgress::Mapped;
  auto now = std::chrono::steady_clock::now();
  if (now - gState.MapAskedFirst >= kMapWaitLimit) {
    why = "the window manager did not show the window within " +
          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kMapWaitLimit).count()) +
          " s";
    return TMapProgress::Failed;
  }
  if (now - gState.MapAskedLast >= kMapAskEvery) {
    XMapRaised(display, xwindow);
    XFlush(display);
    gState.MapAskedLast = now;
  }
  return TMapProgress::Waiting;
}

void FocusWithoutManager(SDL_Window* window) {
  Display* display;
  Window xwindow;
  if (!X11Of(window, display, xwindow) || HasManager(display)) return;
  XSetInputFocus(display, xwindow, RevertToNone, CurrentTime);
  XFlush(display);
}

bool MapAndAwait(SDL_Window* window, std::string& why) {
  RequestMap(window);
  TMapProgress progress;
  while ((progress = LookAtMap(window, why)) == TMapProgress::Waiting)
    std::this_thread::sleep_for(kMapPollStep);
  return progress == TMapProgress::Mapped;
}

void Watch(SDL_Window* window) {
  Display* display;
  Window xwindow;
  if (!X11Of(window, display, xwindow)) return;
  gState.Watched = xwindow;
  gState.Gone = {};
  static const bool installed = [] {
    gHandlers.PreviousError = XSetErrorHandler(IgnoreGoneWindowErrors);
    gHandlers.PreviousIoError = XSetIOErrorHandler(NoteBrokenConnection);
    return true;
  }();
  (void)installed;
  gHandlers.WatchedDisplay = display;
  XSetIOErrorExitHandler(display, [](Display*, void*) { gState.Gone = kConnectionLost; }, nullptr);
}

std::string_view Gone() { return gState.Gone; }

void Note(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return;
  const XEvent& e = message.msg.x11.event;
  if (e.type == DestroyNotify && e.xdestroywindow.window == gState.Watched && gState.Watched &&
      gState.Gone.empty())
    gState.Gone = kDestroyed;
  if (e.type != KeyPress && e.type != KeyRelease) return;
  gState.KeyNoted = true;
  gState.KeyTime = e.xkey.time;
}

// The key and the text that SDL makes of one key event come after it, so the last one noted
// is theirs.
uint64_t KeyTime() {
  uint64_t now = messages::NowMs();
  if (!gState.KeyNoted) return now;
  auto mono = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  uint32_t age = static_cast<uint32_t>(mono.count()) - static_cast<uint32_t>(gState.KeyTime);
  if (age > kSameClockSlackMs) return now;
  return now - std::min<uint64_t>(age, now);
}

// ---- the frame ----

namespace {

// A manager that is busy starting may take this long to tell.
constexpr auto kFrameAnswerWait = std::chrono::seconds(1);

bool Supports(Display* d, const char* name) {
  Atom wanted = XInternAtom(d, name, True);
  auto supported = Longs(d, DefaultRootWindow(d), "_NET_SUPPORTED", XA_ATOM, 4096);
  return wanted != None && std::find(supported.begin(), supported.end(), wanted) != supported.end();
}

// The manager is asked what it would put around a window of the program's like, not shown.
TFrame AskFrame(std::string& why) {
  TConnection connection;
  Display* d = connection.D;
  if (!d || !HasManager(d) || !Supports(d, "_NET_REQUEST_FRAME_EXTENTS")) return TFrame{};
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, w, PropertyChangeMask);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = w;
  request.xclient.message_type = AtomOf(d, "_NET_REQUEST_FRAME_EXTENTS");
  request.xclient.format = 32;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  XFlush(d);
  XEvent e;
  std::vector<unsigned long> extents;
  auto deadline = TClock::now() + kFrameAnswerWait;
  while (extents.size() < 4 &&
         Await(d, TAwaited{PropertyNotify, w, AtomOf(d, "_NET_FRAME_EXTENTS")}, deadline, e))
    extents = Longs(d, w, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
  XDestroyWindow(d, w);
  if (extents.size() < 4) {
    why = "the window manager did not tell the size of its frame within 1 s";
    return TFrame{};
  }
  auto side = [&](int i) { return static_cast<int>(std::min<unsigned long>(extents[i], 1000)); };
  return TFrame{side(0), side(1), side(2), side(3)};
}

}  // namespace

TFrame Frame(std::string& why) {
  if (!gState.FrameAsked) {
    gState.Frame = AskFrame(why);
    gState.FrameAsked = true;
  }
  return gState.Frame;
}

// ---- the clipboard ----

namespace {

// The holder of the clipboard has this long for each answer, and the whole text this long:
// one that never answers, or sends a large text a byte at a time, holds the program no longer.
constexpr auto kClipboardAnswerWait = std::chrono::seconds(1);
constexpr auto kClipboardTransferLimit = std::chrono::seconds(2);

// Takes what the property holds, up to want bytes, and deletes it when all of it was taken
// (which asks the holder for the next piece of an incremental transfer).
Atom TakeProperty(Display* d, Window w, Atom property, std::size_t want, std::string& into) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long longs = static_cast<long>((want + 3) / 4);
  if (XGetWindowProperty(d, w, property, 0, longs, True, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success)
    return None;
  if (data && format == 8) into.append(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return type;
}

// The pieces of an incremental transfer, until an empty one ends it or enough has come.
void TakePieces(Display* d, TAwaited piece, std::size_t maxBytes, TClock::time_point limit,
                TPasted& pasted) {
  XEvent e;
  while (pasted.Utf8.size() < maxBytes) {
    auto deadline = std::min(limit, TClock::now() + kClipboardAnswerWait);
    if (!Await(d, piece, deadline, e)) {
      pasted.Result = TPaste::Failed;
      pasted.Why = TClock::now() >= limit
                       ? "the program holding the clipboard did not send its text within 2 s"
                       : "the program holding the clipboard stopped sending its text for 1 s";
      return;
    }
    std::size_t had = pasted.Utf8.size();
    TakeProperty(d, piece.Requestor, piece.Property, maxBytes - had, pasted.Utf8);
    if (pasted.Utf8.size() == had) break;
  }
  pasted.Result = TPaste::Text;
}

void Transfer(Display* d, Window w, std::size_t maxBytes, TPasted& pasted) {
  Atom property = AtomOf(d, "BRELVIN_PASTE"), utf8 = AtomOf(d, "UTF8_STRING");
  auto limit = TClock::now() + kClipboardTransferLimit;
  XSelectInput(d, w, PropertyChangeMask);
  XConvertSelection(d, AtomOf(d, "CLIPBOARD"), utf8, property, w, CurrentTime);
  XFlush(d);
  XEvent e;
  if (!Await(d, TAwaited{SelectionNotify, w, None}, TClock::now() + kClipboardAnswerWait, e)) {
    pasted.Result = TPaste::Failed;
    pasted.Why = "the program holding the clipboard did not answer within 1 s";
    return;
  }
  if (e.xselection.property == None) return;  // no text there
  // The notices of the answer's own property came before the answer: the pieces come after.
  TAwaited piece{PropertyNotify, w, property};
  while (XCheckIfEvent(d, &e, IsAwaited, reinterpret_cast<XPointer>(&piece))) {
  }
  Atom type = TakeProperty(d, w, property, maxBytes, pasted.Utf8);
  if (type == AtomOf(d, "INCR")) {
    XFlush(d);  // the announcement taken: the first piece may come
    TakePieces(d, piece, maxBytes, limit, pasted);
  } else if (type == utf8) {
    pasted.Result = TPaste::Text;
  } else {
    pasted.Utf8.clear();
  }
}

}  // namespace

TPasted ReadClipboard(std::size_t maxBytes) {
  TPasted pasted;
  TConnection connection;
  Display* d = connection.D;
  if (!d) {
    pasted.Result = TPaste::Failed;
    pasted.Why = "the X display " + std::string(XDisplayName(nullptr)) + " cannot be opened";
    return pasted;
  }
  Window owner = XGetSelectionOwner(d, AtomOf(d, "CLIPBOARD"));
  if (owner == None) return pasted;
  if (owner == gState.OwnClipboard) {
    pasted.Result = TPaste::Sdl;
    return pasted;
  }
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  Transfer(d, w, maxBytes, pasted);
  // A transfer left unfinished ends with the window its holder was sending to.
  XDestroyWindow(d, w);
  if (pasted.Result != TPaste::Text) pasted.Utf8.clear();
  if (pasted.Utf8.size() > maxBytes) pasted.Utf8.resize(maxBytes);
  return pasted;
}

void NoteOwnClipboard() {
  TConnection connection;
  if (connection.D)
    gState.OwnClipboard = XGetSelectionOwner(connection.D, AtomOf(connection.D, "CLIPBOARD"));
}

void ResetForTests() { gState = TState{}; }

}  // namespace window::x11
