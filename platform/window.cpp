#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/audio.h"
#include "platform/diag.h"
#include "platform/messages.h"
#include "platform/session.h"
#include "platform/text.h"
#include "platform/window_state.h"
#include "platform/window_x11.h"

namespace window {

TState gState;

namespace {

// A machine with a graphics processor has a render node for it.
bool HasGpu() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

const TVideoBackend* gVideo = &SdlVideo;

}  // namespace

bool EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  gVideo->PickDriver();
  // Without a graphics processor SDL's OpenGL framebuffer is drawn in software by Mesa,
  // which costs several times what the window system's own shared-memory images cost, and
  // loading it costs start-up time and memory. The user's SDL_FRAMEBUFFER_ACCELERATION
  // still wins.
  if (!HasGpu()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  diag::Report("video", SDL_GetError());
  return false;
}

namespace {

intptr_t MousePos(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<uint32_t>(x & 0xFFFF));
}

void PostWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: messages::Post(messages::WM_SETFOCUS); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: messages::Post(messages::WM_KILLFOCUS); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      GrowFrame(e.data1, e.data2);
      messages::Post(messages::WM_PAINT);
      break;
    // The window's showing brings the whole framebuffer to the screen.
    case SDL_WINDOWEVENT_EXPOSED:
      if (!gState.ShowPending) messages::Post(messages::WM_PAINT);
      break;
    // The console answers a close that is disabled, so that the user learns why.
    case SDL_WINDOWEVENT_CLOSE: messages::Post(messages::WM_CLOSE); break;
    default: break;
  }
}

// A window the manager never shows ends the program, failing: nobody can reach it.
constexpr int kNeverShownStatus = 1;

// Nothing is heard before the window is seen: the sound queued meanwhile waits.
void EndShowWait() {
  gState.ShowPending = false;
  audio::HoldOutput(false);
}

// The window asked to be shown at its creation is looked at on every pump until it is; then
// what was drawn meanwhile comes to the screen, and then the sound held for it is heard.
void ShowWhenMapped() {
  if (!gState.ShowPending) return;
  if (!x11::Gone().empty()) return EndShowWait();
  std::string why;
  switch (x11::LookAtMap(gState.Window, why)) {
    case x11::TMapProgress::Waiting: return;
    case x11::TMapProgress::Failed:
      diag::Report("window", why);
      std::exit(kNeverShownStatus);
    case x11::TMapProgress::Mapped: break;
  }
  // SDL's own record of the window follows the map (nothing to do once it has seen it).
  SDL_ShowWindow(gState.Window);
  x11::FocusWithoutManager(gState.Window);
  gState.ShowPending = false;  // so that the refresh presents
  Refresh();
  audio::HoldOutput(false);
}

// The console hears once that the window is gone, or that the session it is shown in ended
// (a logout, a shutdown, its terminal closed): either way nobody will use it any more, and the
// program keeps what it can and ends as a close ends it.
void ReportGone() {
  if (gState.GoneReported) return;
  std::string_view gone = x11::Gone(), ended = session::Ended();
  if (gone.empty() && ended.empty()) return;
  gState.GoneReported = true;
  if (gone.empty()) diag::Report("session", ended);
  else diag::Report("window", gone);
  messages::Post(messages::WM_DESTROY);
}

void NativePump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_SYSWMEVENT: x11::Note(*e.syswm.msg); break;
      case SDL_KEYDOWN: case SDL_KEYUP: PostKey(e.key); break;
      case SDL_TEXTINPUT: PostText(e.text.text); break;
      case SDL_WINDOWEVENT: PostWindowEvent(e.window); break;
      case SDL_MOUSEMOTION:
        messages::Post(messages::WM_MOUSEMOVE, 0, MousePos(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_RIGHT)
          messages::Post(e.type == SDL_MOUSEBUTTONDOWN ? messages::WM_RBUTTONDOWN : WM_RBUTTONUP,
                         0, MousePos(e.button.x, e.button.y));
        break;
      default: break;
    }
  }
  ReportGone();
  ShowWhenMapped();
}

bool SdlDriverShows() {
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver != "offscreen" && driver != "dummy") return true;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  std::string why = asked && *asked ? "SDL_VIDEODRIVER names SDL's " + driver +
                                          " driver, which shows nothing on any screen"
                    : display && *display
                        ? "the X display " + std::string(display) + " cannot be opened"
                        : std::string("there is none (DISPLAY is not set)");
  diag::Report("display", why);
  return false;
}

void PickTestDriver() {
  if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
}

}  // namespace

const TVideoBackend SdlVideo{[] {}, SdlDriverShows};
const TVideoBackend TestVideo{PickTestDriver, [] { return true; }};

void UseVideo(const TVideoBackend& video) { gVideo = &video; }

bool HasRealDisplay() { return EnsureVideo() && gVideo->DriverShows(); }

bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::string_view(driver) == "x11";
}

namespace {

// What the window manager puts around the window; nothing under another driver.
x11::TFrame ManagerFrame() {
  if (!OnX11()) return x11::TFrame{};
  std::string why;
  x11::TFrame frame = x11::Frame(why);
  if (!why.empty()) diag::Report("window manager", why);
  return frame;
}

}  // namespace

Rect ClientRoom() {
  Rect area = UsableArea();
  x11::TFrame f = ManagerFrame();
  return Rect{area.x + f.Left, area.y + f.Top, std::max(1, area.w - f.Left - f.Right),
              std::max(1, area.h - f.Top - f.Bottom)};
}

bool Create(std::string_view caption, int width, int height) {
  if (gState.Window) return true;
  if (!EnsureVideo()) return false;
  // Centred in the room it has, its frame on the screen; the position asked for is the frame's
  // (the manager's gravity is north-west), which the usable area holds as the room its client.
  Rect area = UsableArea(), room = ClientRoom();
  int x = area.x + std::max(0, (room.w - width) / 2);
  int y = area.y + std::max(0, (room.h - height) / 2);
  gState.Window = SDL_CreateWindow(text::Cp1252ToUtf8(caption).c_str(), x, y, width, height,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!gState.Window) {
    diag::Report("window", SDL_GetError());
    return false;
  }
  // The window maps while the program goes on drawing into it and queueing its first words,
  // which are heard once it is on the screen (the pump looks at it).
  gState.ShowPending = x11::RequestMap(gState.Window);
  audio::HoldOutput(gState.ShowPending);
  x11::Watch(gState.Window);
  gState.GoneReported = false;
  GrowFrame(width, height);
  messages::SetNativePump(NativePump);
  // The X events themselves, for the time a key was typed.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_StartTextInput();
  if (!gState.ShowPending) SDL_ShowWindow(gState.Window);  // no X server to ask for the map
  return true;
}

void Maximize() {
  if (!gState.Window) return;
  SDL_MaximizeWindow(gState.Window);
  int w, h;
  SDL_GetWindowSize(gState.Window, &w, &h);
  GrowFrame(w, h);
}

void Destroy() {
  if (!gState.Window) return;
  if (gState.ShowPending) EndShowWait();
  SDL_StopTextInput();
  messages::SetNativePump(nullptr);
  // SDL would wait for ever to see a window that is gone taken off the screen; its record is
  // left as it is, the program ending.
  if (x11::Gone().empty()) SDL_DestroyWindow(gState.Window);
  gState.Window = nullptr;
  SDL_FreeSurface(gState.Frame);
  gState.Frame = nullptr;
  gState.CaretShown = false;
  gState.LastScreen = nullptr;
  gState.Dirty = SDL_Rect{0, 0, 0, 0};
}

bool Exists() { return gState.Window != nullptr; }
uintptr_t Handle() { return gState.Window ? SDL_GetWindowID(gState.Window) : 0; }

void SetCaption(std::string_view caption) {
  if (gState.Window) SDL_SetWindowTitle(gState.Window, text::Cp1252ToUtf8(caption).c_str());
}

std::string Caption() {
  return gState.Window ? text::Utf8ToCp1252(SDL_GetWindowTitle(gState.Window)) : std::string();
}

bool HasKeyboardFocus() {
  return gState.Window && (SDL_GetWindowFlags(gState.Window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

std::string ProgramPath() {
  std::error_code ec;
  auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("brelvin") : program.string();
}

void SetSizeLimits(int minW, int minH, int maxW, int maxH) {
  if (!gState.Window) return;
  SDL_SetWindowMinimumSize(gState.Window, minW, minH);
  SDL_SetWindowMaximumSize(gState.Window, maxW, maxH);
}

void SetCloseEnabled(bool enabled) { gState.CloseEnabled = enabled; }
bool CloseEnabled() { return gState.CloseEnabled; }

Rect ScreenBounds() {
  SDL_Rect r{0, 0, 1024, 768};
  if (EnsureVideo())
    SDL_GetDisplayBounds(gState.Window ? SDL_GetWindowDisplayIndex(gState.Window) : 0, &r);
  return Rect{r.x, r.y, r.w, r.h};
}

Rect UsableArea() {
  SDL_Rect r{0, 0, 1024, 768};
  if (EnsureVideo())
    SDL_GetDisplayUsableBounds(gState.Window ? SDL_GetWindowDisplayIndex(gState.Window) : 0, &r);
  return Rect{r.x, r.y, r.w, r.h};
}

void Hide() {
  if (gState.Window) SDL_HideWindow(gState.Window);
}

void ShowAndRaise() {
  if (!gState.Window) return;
  // SDL would wait for ever for a window manager that does not map the window.
  std::string why;
  if (!x11::MapAndAwait(gState.Window, why)) {
    diag::Report("window", why);
    return;
  }
  SDL_ShowWindow(gState.Window);
  SDL_RestoreWindow(gState.Window);
  SDL_RaiseWindow(gState.Window);
}

std::pair<int, int> MousePosition() {
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  return {x, y};
}

Rect WindowRect() {
  Rect r;
  if (gState.Window) {
    SDL_GetWindowPosition(gState.Window, &r.x, &r.y);
    SDL_GetWindowSize(gState.Window, &r.w, &r.h);
  }
  return r;
}

void ResetForTests() {
  // The window, its frame, the font and the glyphs are freed first.
  Destroy();
  CloseFont();
  gState = TState{};
  x11::ResetForTests();
}

}  // namespace window
