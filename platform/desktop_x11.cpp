// The desktop on the X server: XTest for keys and the mouse, the keyboard layout through XKB,
// and the window manager's EWMH properties for the window list, titles and actions.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/desktop_backend.h"
#include "platform/keys.h"
#include "platform/text.h"

namespace desktop::x11 {

namespace {

constexpr int kLevels = 4;  // plain, Shift, AltGr, Shift+AltGr

struct TX11 {
  Display* Dpy = nullptr;
  int MinKeycode = 8, MaxKeycode = 255;
  // Keys of the layout that have no virtual key of their own get one of the OEM codes.
  std::array<KeyCode, 256> OemKeys{};
  int NextOem = 0;
  // Spare key codes bound to characters the layout lacks. They stay bound until the desktop
  // is closed: a program reads a key press with the mapping of the moment it reads it.
  std::vector<std::pair<KeySym, KeyCode>> Bound;
};
TX11 gX;

using TErrorHandler = int (*)(Display*, XErrorEvent*);
TErrorHandler gPreviousErrorHandler = nullptr;

// A window may go away between the list and the look at it: the errors of our own connection
// are ignored (Xlib would end the program); those of other connections go where they went.
int IgnoreOwnErrors(Display* dpy, XErrorEvent* error) {
  if (dpy == gX.Dpy) return 0;
  return gPreviousErrorHandler ? gPreviousErrorHandler(dpy, error) : 0;
}

// The codes Windows gives to the keys that are not letters, digits or named keys.
constexpr uint8_t kOemCodes[] = {0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB, 0xDC, 0xDD,
                                 0xDE, 0xDF, 0xE2, 0x92, 0x93, 0x94, 0x95, 0x96, 0xE1, 0xE3,
                                 0xE4, 0xE6, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0};

struct TNamedKey {
  uint8_t Vk;
  KeySym Sym;
};
constexpr TNamedKey kNamedKeys[] = {
    {keys::VK_BACK, XK_BackSpace},   {keys::VK_TAB, XK_Tab},
    {keys::VK_RETURN, XK_Return},    {keys::VK_SHIFT, XK_Shift_L},
    {keys::VK_CONTROL, XK_Control_L}, {keys::VK_MENU, XK_Alt_L},
    {keys::VK_PAUSE, XK_Pause},      {keys::VK_CAPITAL, XK_Caps_Lock},
    {keys::VK_ESCAPE, XK_Escape},    {keys::VK_SPACE, XK_space},
    {keys::VK_PRIOR, XK_Prior},      {keys::VK_NEXT, XK_Next},
    {keys::VK_END, XK_End},          {keys::VK_HOME, XK_Home},
    {keys::VK_LEFT, XK_Left},        {keys::VK_UP, XK_Up},
    {keys::VK_RIGHT, XK_Right},      {keys::VK_DOWN, XK_Down},
    {keys::VK_SNAPSHOT, XK_Print},   {keys::VK_INSERT, XK_Insert},
    {keys::VK_DELETE, XK_Delete},    {keys::VK_LWIN, XK_Super_L},
    {keys::VK_MULTIPLY, XK_KP_Multiply}, {keys::VK_ADD, XK_KP_Add},
    {keys::VK_SUBTRACT, XK_KP_Subtract}, {keys::VK_DECIMAL, XK_KP_Decimal},
    {keys::VK_DIVIDE, XK_KP_Divide}, {keys::VK_NUMLOCK, XK_Num_Lock},
};

// The keysym of a Windows-1252 character: Latin-1 keysyms are their code points, the others
// the Unicode form.
KeySym SymOfChar(uint8_t ch) {
  char32_t cp = text::Cp1252ToCodePoint(ch);
  if (cp == '\r' || cp == '\n') return XK_Return;
  if (cp == '\t') return XK_Tab;
  if ((cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF)) return cp;
  return 0x01000000 | cp;
}

KeySym DeadSymOf(uint8_t ch) {
  switch (ch) {
    case '`': return XK_dead_grave;
    case 0xB4: return XK_dead_acute;
    case '^': return XK_dead_circumflex;
    case '~': return XK_dead_tilde;
    case 0xA8: return XK_dead_diaeresis;
    default: return NoSymbol;
  }
}

// The key that selects the third level of the layout (AltGr), 0 when the layout has none.
KeyCode Level3ShiftKey() {
  KeyCode level3 = XKeysymToKeycode(gX.Dpy, XK_ISO_Level3_Shift);
  return level3 ? level3 : XKeysymToKeycode(gX.Dpy, XK_Mode_switch);
}

// The key code of a virtual key: named keys, letters, digits, numeric pad, function keys, the
// right Alt as the layout's AltGr and the OEM codes handed out by KeyOfChar.
KeyCode KeycodeOfVk(uint8_t vk) {
  if (vk == keys::VK_RMENU) return Level3ShiftKey();
  KeySym sym = NoSymbol;
  if (vk >= 'A' && vk <= 'Z') sym = XK_a + (vk - 'A');
  else if (vk >= '0' && vk <= '9') sym = XK_0 + (vk - '0');
  else if (vk >= keys::VK_NUMPAD0 && vk <= keys::VK_NUMPAD0 + 9) sym = XK_KP_0 + (vk - keys::VK_NUMPAD0);
  else if (vk >= keys::VK_F1 && vk <= keys::VK_F12) sym = XK_F1 + (vk - keys::VK_F1);
  for (const TNamedKey& k : kNamedKeys)
    if (k.Vk == vk) sym = k.Sym;
  if (sym != NoSymbol) return XKeysymToKeycode(gX.Dpy, sym);
  return gX.OemKeys[vk];
}

// The virtual key of a key code: the letter, digit or named key its plain level types, or an
// OEM code given to it now.
uint8_t VkOfKeycode(KeyCode kc) {
  KeySym plain = XkbKeycodeToKeysym(gX.Dpy, kc, 0, 0);
  if (plain >= XK_a && plain <= XK_z) return static_cast<uint8_t>('A' + (plain - XK_a));
  if (plain >= XK_0 && plain <= XK_9) return static_cast<uint8_t>('0' + (plain - XK_0));
  for (const TNamedKey& k : kNamedKeys)
    if (k.Sym == plain) return k.Vk;
  for (uint8_t oem : kOemCodes)
    if (gX.OemKeys[oem] == kc) return oem;
  if (gX.NextOem >= static_cast<int>(std::size(kOemCodes))) return 0;
  uint8_t oem = kOemCodes[gX.NextOem++];
  gX.OemKeys[oem] = kc;
  return oem;
}

uint16_t ShiftStateOfLevel(int level) {
  uint16_t state = (level & 1) ? ShiftBit : 0;
  if (level & 2) state |= CtrlBit | AltBit | AltGrBit;  // AltGr, as Windows reports it
  return state;
}

// The key code and level of the layout's first group that types sym.
uint16_t KeyOfSym(KeySym sym) {
  if (sym == NoSymbol) return NoKey;
  for (int kc = gX.MinKeycode; kc <= gX.MaxKeycode; ++kc)
    for (int level = 0; level < kLevels; ++level)
      if (XkbKeycodeToKeysym(gX.Dpy, static_cast<KeyCode>(kc), 0, level) == sym) {
        uint8_t vk = VkOfKeycode(static_cast<KeyCode>(kc));
        if (vk) return static_cast<uint16_t>(ShiftStateOfLevel(level) | vk);
      }
  return NoKey;
}

void FakeKey(KeyCode kc, bool down) {
  if (kc) XTestFakeKeyEvent(gX.Dpy, kc, down ? True : False, CurrentTime);
}

// A key code no keysym is bound to.
KeyCode SpareKeycode() {
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(gX.Dpy, static_cast<KeyCode>(gX.MinKeycode),
                                    gX.MaxKeycode - gX.MinKeycode + 1, &perCode);
  KeyCode spare = 0;
  for (int kc = gX.MaxKeycode; map && kc >= gX.MinKeycode && !spare; --kc) {
    const KeySym* syms = map + (kc - gX.MinKeycode) * perCode;
    if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; }))
      spare = static_cast<KeyCode>(kc);
  }
  if (map) XFree(map);
  return spare;
}

Atom AtomOf(const char* name) { return XInternAtom(gX.Dpy, name, False); }

// A window property as bytes (format 8) or 32-bit items (format 32, as longs).
std::vector<unsigned long> LongProperty(Window w, const char* name, Atom type) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  if (XGetWindowProperty(gX.Dpy, w, AtomOf(name), 0, 4096, False, type, &actual, &format,
                         &count, &after, &data) == Success && data && format == 32) {
    auto* items = reinterpret_cast<unsigned long*>(data);
    out.assign(items, items + count);
  }
  if (data) XFree(data);
  return out;
}

std::string TitleOf(Window w) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(gX.Dpy, w, AtomOf("_NET_WM_NAME"), 0, 1024, False,
                         AtomOf("UTF8_STRING"), &actual, &format, &count, &after,
                         &data) == Success && data && format == 8) {
    title = text::Utf8ToCp1252(std::string_view(reinterpret_cast<char*>(data), count));
  } else {
    char* name = nullptr;
    if (XFetchName(gX.Dpy, w, &name) && name) title = name;  // Latin-1 by the protocol
    if (name) XFree(name);
  }
  if (data) XFree(data);
  return title;
}

bool HasState(Window w, const char* state) {
  Atom wanted = AtomOf(state);
  for (unsigned long a : LongProperty(w, "_NET_WM_STATE", XA_ATOM))
    if (a == wanted) return true;
  return false;
}

TWindowInfo InfoOf(Window w) {
  TWindowInfo info;
  info.Id = w;
  info.Title = TitleOf(w);
  info.Visible = false;  // until the server tells otherwise: the window may be gone already
  XWindowAttributes attrs{};
  if (XGetWindowAttributes(gX.Dpy, w, &attrs)) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(gX.Dpy, w, DefaultRootWindow(gX.Dpy), 0, 0, &x, &y, &child);
    // The outer rectangle: the client area and the frame the window manager drew around it.
    std::vector<unsigned long> frame = LongProperty(w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    int left = frame.size() == 4 ? static_cast<int>(frame[0]) : 0;
    int top = frame.size() == 4 ? static_cast<int>(frame[2]) : 0;
    info.Left = x - left;
    info.Top = y - top;
    info.Width = attrs.width + left + (frame.size() == 4 ? static_cast<int>(frame[1]) : 0);
    info.Height = attrs.height + top + (frame.size() == 4 ? static_cast<int>(frame[3]) : 0);
    info.Visible = attrs.map_state == IsViewable;
  }
  info.Minimized = HasState(w, "_NET_WM_STATE_HIDDEN");
  return info;
}

// A window manager runs when the check window the root names names itself: the property may
// outlive a window manager that ended.
bool WindowManagerRuns() {
  std::vector<unsigned long> check =
      LongProperty(DefaultRootWindow(gX.Dpy), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.empty()) return false;
  std::vector<unsigned long> self = LongProperty(check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  return !self.empty() && self[0] == check[0];
}

bool WindowManagerSupports(const char* hint) {
  if (!WindowManagerRuns()) return false;
  Atom wanted = AtomOf(hint);
  for (unsigned long a : LongProperty(DefaultRootWindow(gX.Dpy), "_NET_SUPPORTED", XA_ATOM))
    if (a == wanted) return true;
  return false;
}

bool TakesDeleteWindow(Window w) {
  Atom* protocols = nullptr;
  int count = 0;
  bool takes = false;
  if (XGetWMProtocols(gX.Dpy, w, &protocols, &count) && protocols) {
    Atom wanted = AtomOf("WM_DELETE_WINDOW");
    takes = std::find(protocols, protocols + count, wanted) != protocols + count;
  }
  if (protocols) XFree(protocols);
  return takes;
}

// A client message about window w, sent to `to` (the root for the window manager).
void SendClientMessage(Window to, Window w, Atom type, long a0, long a1 = 0, long a2 = 0) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = a0;
  e.xclient.data.l[1] = a1;
  e.xclient.data.l[2] = a2;
  const long mask = to == w ? NoEventMask : SubstructureRedirectMask | SubstructureNotifyMask;
  XSendEvent(gX.Dpy, to, False, mask, &e);
}

void SendWmMessage(Window w, const char* type, long a0, long a1 = 0, long a2 = 0) {
  SendClientMessage(DefaultRootWindow(gX.Dpy), w, AtomOf(type), a0, a1, a2);
}

bool AskToClose(Window w) {
  if (TakesDeleteWindow(w)) {
    SendClientMessage(w, w, AtomOf("WM_PROTOCOLS"), static_cast<long>(AtomOf("WM_DELETE_WINDOW")),
                      CurrentTime);
    return true;
  }
  // The window manager then ends the program that will not be asked.
  if (!WindowManagerSupports("_NET_CLOSE_WINDOW")) return false;
  SendWmMessage(w, "_NET_CLOSE_WINDOW", CurrentTime, 1);
  return true;
}

void SetMaximized(Window w, bool on) {
  constexpr long kRemove = 0, kAdd = 1;
  SendWmMessage(w, "_NET_WM_STATE", on ? kAdd : kRemove,
                static_cast<long>(AtomOf("_NET_WM_STATE_MAXIMIZED_VERT")),
                static_cast<long>(AtomOf("_NET_WM_STATE_MAXIMIZED_HORZ")));
}

void Activate(Window w) {
  constexpr long kFromApplication = 1;
  XMapRaised(gX.Dpy, w);
  SendWmMessage(w, "_NET_ACTIVE_WINDOW", kFromApplication, CurrentTime);
}

void Close();

bool Open(std::string& why) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    why = "no X display (DISPLAY is not set)";
    return false;
  }
  gX = TX11{};
  gX.Dpy = XOpenDisplay(nullptr);
  if (!gX.Dpy) {
    why = std::string("cannot open the X display ") + name;
    return false;
  }
  int event, error, major, minor;
  if (!XTestQueryExtension(gX.Dpy, &event, &error, &major, &minor)) {
    why = "the X server has no XTest extension";
    Close();
    return false;
  }
  XDisplayKeycodes(gX.Dpy, &gX.MinKeycode, &gX.MaxKeycode);
  TErrorHandler previous = XSetErrorHandler(IgnoreOwnErrors);
  if (previous != IgnoreOwnErrors) gPreviousErrorHandler = previous;
  return true;
}

void Close() {
  if (gX.Dpy) {
    KeySym none[2] = {NoSymbol, NoSymbol};
    for (const auto& bound : gX.Bound) XChangeKeyboardMapping(gX.Dpy, bound.second, 2, none, 1);
    XCloseDisplay(gX.Dpy);
  }
  gX = TX11{};
}

uint16_t KeyOfChar(uint8_t ch) { return KeyOfSym(SymOfChar(ch)); }
uint16_t DeadKeyOf(uint8_t ch) { return KeyOfSym(DeadSymOf(ch)); }

void TypeUnmappedChar(uint8_t ch) {
  KeySym sym = SymOfChar(ch);
  KeyCode spare = 0;
  for (const auto& [boundSym, code] : gX.Bound)
    if (boundSym == sym) spare = code;
  if (!spare) {
    spare = SpareKeycode();
    if (!spare) return;
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(gX.Dpy, spare, 2, syms, 1);
    XSync(gX.Dpy, False);
    gX.Bound.emplace_back(sym, spare);
  }
  FakeKey(spare, true);
  FakeKey(spare, false);
  XSync(gX.Dpy, False);
}

void SendKey(uint8_t vk, bool up) {
  FakeKey(KeycodeOfVk(vk), !up);
  XSync(gX.Dpy, False);
}

void ToggleNumLock() {
  unsigned int mask = XkbKeysymToModifiers(gX.Dpy, XK_Num_Lock);
  XkbStateRec state{};
  XkbGetState(gX.Dpy, XkbUseCoreKbd, &state);
  XkbLockModifiers(gX.Dpy, XkbUseCoreKbd, mask, (state.locked_mods & mask) ? 0 : mask);
  XSync(gX.Dpy, False);
}

void MovePointer(int x, int y) {
  XTestFakeMotionEvent(gX.Dpy, -1, x, y, CurrentTime);
  XSync(gX.Dpy, False);
}

void PressLeftButton(bool up) {
  XTestFakeButtonEvent(gX.Dpy, Button1, up ? False : True, CurrentTime);
  XSync(gX.Dpy, False);
}

std::optional<std::pair<int, int>> PointerPosition() {
  Window root, child;
  int x, y, wx, wy;
  unsigned int mask;
  if (!XQueryPointer(gX.Dpy, DefaultRootWindow(gX.Dpy), &root, &child, &x, &y, &wx, &wy, &mask))
    return std::nullopt;
  return std::make_pair(x, y);
}

std::vector<TWindowInfo> TopLevelWindows() {
  // The window manager's list is bottom to top; without one, the root's children are.
  Window root = DefaultRootWindow(gX.Dpy);
  std::vector<unsigned long> ids;
  if (WindowManagerRuns()) ids = LongProperty(root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  if (ids.empty()) {
    Window parent, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(gX.Dpy, root, &root, &parent, &children, &count) && children)
      ids.assign(children, children + count);
    if (children) XFree(children);
  }
  std::vector<TWindowInfo> windows;
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) windows.push_back(InfoOf(*it));
  return windows;
}

std::optional<TWindowInfo> ForegroundWindow() {
  std::vector<unsigned long> active =
      LongProperty(DefaultRootWindow(gX.Dpy), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  Window w = active.empty() ? None : active[0];
  if (w == None) {
    int revert;
    XGetInputFocus(gX.Dpy, &w, &revert);
  }
  if (w == None || w == PointerRoot) return std::nullopt;
  return InfoOf(w);
}

int FrameWidth() {
  std::optional<TWindowInfo> w = ForegroundWindow();
  if (!w) return 0;
  std::vector<unsigned long> frame = LongProperty(w->Id, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  return frame.size() == 4 ? static_cast<int>(frame[0]) : 0;
}

bool ActOnWindow(uint64_t id, TWindowAction action) {
  Window w = static_cast<Window>(id);
  bool asked = true;
  switch (action) {
    case TWindowAction::Close: asked = AskToClose(w); break;
    case TWindowAction::ShowNormal:
      SetMaximized(w, false);
      Activate(w);
      break;
    case TWindowAction::Maximize:
      asked = WindowManagerSupports("_NET_WM_STATE_MAXIMIZED_VERT") &&
              WindowManagerSupports("_NET_WM_STATE_MAXIMIZED_HORZ");
      if (asked) {
        SetMaximized(w, true);
        Activate(w);
      }
      break;
    case TWindowAction::Minimize:
      // Iconifying is a request to the window manager; with none nothing would take it.
      asked = WindowManagerRuns() && XIconifyWindow(gX.Dpy, w, DefaultScreen(gX.Dpy)) != 0;
      break;
  }
  XSync(gX.Dpy, False);
  return asked;
}

}  // namespace

}  // namespace desktop::x11

namespace desktop {

const TBackend X11Desktop{x11::Open,          x11::Close,           x11::KeyOfChar,
                          x11::DeadKeyOf,     x11::TypeUnmappedChar, x11::SendKey,
                          x11::ToggleNumLock, x11::MovePointer,     x11::PressLeftButton,
                          x11::PointerPosition, x11::TopLevelWindows, x11::ForegroundWindow,
                          x11::FrameWidth,    x11::ActOnWindow};

}  // namespace desktop
