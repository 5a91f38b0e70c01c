#include "platform/window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/bitmapfont.h"
#include "platform/fontfiles.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/text.h"
#include "platform/window_x11.h"

namespace window {

namespace {

struct TState {
  SDL_Window* Window = nullptr;
  SDL_Surface* Frame = nullptr;
  bool CloseEnabled = true;
  bool GoneReported = false;
  bool CaretShown = false;
  Rect Caret;
  // What changed since the last Present, so that only that part travels to the screen.
  SDL_Rect Dirty{0, 0, 0, 0};
  SDL_Surface* LastScreen = nullptr;

  TTF_Font* Font = nullptr;
  FontMetrics Metrics;
  std::array<SDL_Surface*, 256> Glyphs{};
};

TState gState;

// A machine with a graphics processor has a render node for it.
bool HasGpu() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

const TVideoBackend* gVideo = &SdlVideo;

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
  testmode::Diag("video", SDL_GetError());
  return false;
}

SDL_Rect ToSdl(Rect r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

void MarkDirty(const SDL_Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  if (gState.Dirty.w <= 0 || gState.Dirty.h <= 0) gState.Dirty = r;
  else SDL_UnionRect(&gState.Dirty, &r, &gState.Dirty);
}

void MarkAllDirty() {
  if (gState.Frame) gState.Dirty = SDL_Rect{0, 0, gState.Frame->w, gState.Frame->h};
}

uint32_t MapRgb(uint32_t rgb) {
  return SDL_MapRGB(gState.Frame->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The framebuffer never shrinks, so nothing drawn is lost when the window gets smaller.
void GrowFrame(int w, int h) {
  if (gState.Frame && gState.Frame->w >= w && gState.Frame->h >= h) return;
  int nw = std::max(w, gState.Frame ? gState.Frame->w : 0),
      nh = std::max(h, gState.Frame ? gState.Frame->h : 0);
  SDL_Surface* grown = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_RGB888);
  if (!grown) return;
  SDL_FillRect(grown, nullptr, SDL_MapRGB(grown->format, 0, 0, 0));
  if (gState.Frame) {
    SDL_BlitSurface(gState.Frame, nullptr, grown, nullptr);
    SDL_FreeSurface(gState.Frame);
  }
  gState.Frame = grown;
  MarkAllDirty();
}

// ---- keys ----

uint8_t Mods(uint16_t sdlMods) {
  uint8_t m = 0;
  if (sdlMods & KMOD_SHIFT) m |= messages::ModShift;
  if (sdlMods & KMOD_CTRL) m |= messages::ModCtrl;
  // Right Alt is AltGr on the keyboards this program is used with.
  if (sdlMods & KMOD_LALT) m |= messages::ModAlt;
  return m;
}

uint32_t KeypadVk(SDL_Keycode k, bool numLock) {
  static constexpr SDL_Keycode pad[10] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3,
                                          SDLK_KP_4, SDLK_KP_5, SDLK_KP_6, SDLK_KP_7,
                                          SDLK_KP_8, SDLK_KP_9};
  static constexpr uint32_t nav[10] = {keys::VK_INSERT, keys::VK_END,  keys::VK_DOWN,
                                       keys::VK_NEXT,   keys::VK_LEFT, 0x0C,
                                       keys::VK_RIGHT,  keys::VK_HOME, keys::VK_UP,
                                       keys::VK_PRIOR};
  for (int i = 0; i < 10; ++i)
    if (pad[i] == k) return numLock ? keys::VK_NUMPAD0 + i : nav[i];
  if (k == SDLK_KP_PERIOD) return numLock ? keys::VK_DECIMAL : keys::VK_DELETE;
  return 0;
}

uint32_t VirtualKey(const SDL_Keysym& ks) {
  SDL_Keycode k = ks.sym;
  if (k >= SDLK_a && k <= SDLK_z) return keys::VK_A + static_cast<uint32_t>(k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return keys::VK_0 + static_cast<uint32_t>(k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return keys::VK_F1 + static_cast<uint32_t>(k - SDLK_F1);
  switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return keys::VK_RETURN;
    case SDLK_ESCAPE: return keys::VK_ESCAPE;
    case SDLK_TAB: return keys::VK_TAB;
    case SDLK_BACKSPACE: return keys::VK_BACK;
    case SDLK_SPACE: return keys::VK_SPACE;
    case SDLK_UP: return keys::VK_UP;
    case SDLK_DOWN: return keys::VK_DOWN;
    case SDLK_LEFT: return keys::VK_LEFT;
    case SDLK_RIGHT: return keys::VK_RIGHT;
    case SDLK_HOME: return keys::VK_HOME;
    case SDLK_END: return keys::VK_END;
    case SDLK_PAGEUP: return keys::VK_PRIOR;
    case SDLK_PAGEDOWN: return keys::VK_NEXT;
    case SDLK_INSERT: return keys::VK_INSERT;
    case SDLK_DELETE: return keys::VK_DELETE;
    // Break is Ctrl+Pause on PC keyboards.
    case SDLK_PAUSE: return (ks.mod & KMOD_CTRL) ? keys::VK_CANCEL : keys::VK_PAUSE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return keys::VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return keys::VK_CONTROL;
    case SDLK_LALT: return keys::VK_MENU;
    case SDLK_CAPSLOCK: return keys::VK_CAPITAL;
    case SDLK_KP_MULTIPLY: return keys::VK_MULTIPLY;
    case SDLK_KP_PLUS: return keys::VK_ADD;
    case SDLK_KP_MINUS: return keys::VK_SUBTRACT;
    case SDLK_KP_DIVIDE: return keys::VK_DIVIDE;
    default: return KeypadVk(k, (ks.mod & KMOD_NUM) != 0);
  }
}

// Alt without Ctrl makes the system key messages, as do F10 and the Alt key itself.
bool IsSystemKey(uint32_t vk, uint8_t mods) {
  bool alt = (mods & messages::ModAlt) && !(mods & messages::ModCtrl);
  return alt || vk == keys::VK_F10 || vk == keys::VK_MENU;
}

void PostKeyDown(uint32_t vk, uint8_t mods, uint64_t at) {
  messages::Post({IsSystemKey(vk, mods) ? messages::WM_SYSKEYDOWN : messages::WM_KEYDOWN, vk, 0,
                  mods, at});
}

void PostKeyUp(uint32_t vk, uint8_t mods, uint64_t at) {
  messages::Post(
      {IsSystemKey(vk, mods) ? messages::WM_SYSKEYUP : messages::WM_KEYUP, vk, 0, mods, at});
}

void PostChar(uint8_t ch, uint8_t mods, uint64_t at) {
  messages::Post({messages::WM_CHAR, ch, 0, mods, at});
}

// Printable characters come with SDL's text events; the control characters are made here.
void PostKey(const SDL_KeyboardEvent& e) {
  uint32_t vk = VirtualKey(e.keysym);
  if (vk == 0) return;
  uint8_t mods = Mods(e.keysym.mod);
  uint64_t at = x11::KeyTime();
  if (e.type == SDL_KEYUP) {
    PostKeyUp(vk, mods, at);
    return;
  }
  PostKeyDown(vk, mods, at);
  uint8_t ch = KeyChar(vk, mods);
  if (ch != 0 && ch < 32) PostChar(ch, mods, at);
}

void PostText(const char* utf8) {
  uint8_t mods = Mods(SDL_GetModState());
  if ((mods & messages::ModAlt) && !(mods & messages::ModCtrl)) return;
  uint64_t at = x11::KeyTime();
  for (char c : text::Utf8ToCp1252(utf8)) PostChar(static_cast<unsigned char>(c), mods, at);
}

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
    case SDL_WINDOWEVENT_EXPOSED: messages::Post(messages::WM_PAINT); break;
    // The console answers a close that is disabled, so that the user learns why.
    case SDL_WINDOWEVENT_CLOSE: messages::Post(messages::WM_CLOSE); break;
    default: break;
  }
}

// The console hears once that the window is gone.
void ReportGone() {
  if (gState.GoneReported || x11::Gone().empty()) return;
  gState.GoneReported = true;
  testmode::Diag("window", x11::Gone());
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
}

// ---- fonts ----

void DropGlyphs() {
  for (auto& g : gState.Glyphs) {
    SDL_FreeSurface(g);
    g = nullptr;
  }
}

std::string FontFile(std::string_view faceCp1252, bool bold) {
  std::string face = text::Cp1252ToUtf8(text::Trim(faceCp1252));
  std::string file;
  if (!face.empty() && !text::EqualNoCase(face, "Lucida Console"))
    file = fontfiles::MatchFontFile(face, bold, true);
  if (file.empty()) file = fontfiles::MatchFontFile("DejaVu Sans Mono", bold, false);
  return file;
}

SDL_Surface* NewCellSurface() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
      0, gState.Metrics.cellWidth, gState.Metrics.cellHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_FillRect(s, nullptr, 0);
  return s;
}

SDL_Surface* TtfGlyph(unsigned char c) {
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(gState.Font, text::Cp1252ToCodePoint(c),
                                                    SDL_Color{255, 255, 255, 255});
  if (!rendered) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  SDL_Surface* cell = NewCellSurface();
  if (argb && cell) SDL_SoftStretchLinear(argb, nullptr, cell, nullptr);
  SDL_FreeSurface(argb);
  return cell;
}

SDL_Surface* BitmapGlyph(unsigned char c) {
  SDL_Surface* cell = NewCellSurface();
  if (!cell) return nullptr;
  const uint8_t* rows = bitmapfont::Glyph(c);
  SDL_LockSurface(cell);
  for (int y = 0; y < cell->h; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(cell->pixels) + y * cell->pitch);
    uint8_t bits = rows[y * bitmapfont::kHeight / cell->h];
    for (int x = 0; x < cell->w; ++x)
      if (bits & (0x80 >> (x * bitmapfont::kWidth / cell->w))) line[x] = 0xFFFFFFFF;
  }
  SDL_UnlockSurface(cell);
  return cell;
}

SDL_Surface* GlyphFor(unsigned char c) {
  if (!gState.Glyphs[c]) {
    gState.Glyphs[c] = gState.Font ? TtfGlyph(c) : BitmapGlyph(c);
    if (gState.Glyphs[c]) SDL_SetSurfaceBlendMode(gState.Glyphs[c], SDL_BLENDMODE_BLEND);
  }
  return gState.Glyphs[c];
}

void CloseFont() {
  DropGlyphs();
  if (gState.Font) TTF_CloseFont(gState.Font);
  gState.Font = nullptr;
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
  testmode::Diag("display", why);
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

bool Create(std::string_view caption, int width, int height) {
  if (gState.Window) return true;
  if (!EnsureVideo()) return false;
  gState.Window = SDL_CreateWindow(text::Cp1252ToUtf8(caption).c_str(), SDL_WINDOWPOS_UNDEFINED,
                                   SDL_WINDOWPOS_UNDEFINED, width, height,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!gState.Window) {
    testmode::Diag("window", SDL_GetError());
    return false;
  }
  std::string why;
  if (!x11::MapAndAwait(gState.Window, why)) {
    testmode::Diag("window", why);
    SDL_DestroyWindow(gState.Window);
    gState.Window = nullptr;
    return false;
  }
  x11::Watch(gState.Window);
  gState.GoneReported = false;
  GrowFrame(width, height);
  messages::SetNativePump(NativePump);
  // The X events themselves, for the time a key was typed.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_StartTextInput();
  SDL_ShowWindow(gState.Window);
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
    testmode::Diag("window", why);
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

void LoadFont(std::string_view face, int height, int width, int weight) {
  CloseFont();
  height = std::abs(height);
  if (height == 0) height = bitmapfont::kHeight;
  std::string file = FontFile(face, weight >= 600);
  gState.Font = fontfiles::OpenAtHeight(file, height);
  if (gState.Font) {
    int advance = 0;
    TTF_GlyphMetrics32(gState.Font, '0', nullptr, nullptr, nullptr, nullptr, &advance);
    gState.Metrics.cellHeight = std::max(1, TTF_FontHeight(gState.Font));
    gState.Metrics.ascent = TTF_FontAscent(gState.Font);
    gState.Metrics.cellWidth = width > 0 ? width : std::max(1, advance);
  } else {
    std::string why = file.empty() ? "no font file found" : file + ": " + TTF_GetError();
    testmode::Diag("font " + std::string(face), why + "; the built-in letters are used");
    gState.Metrics.cellHeight = height;
    gState.Metrics.cellWidth = width > 0 ? width : height / 2;
    gState.Metrics.ascent = height * 3 / 4;
  }
  gState.Metrics.overhang = 0;
}

FontMetrics Metrics() { return gState.Metrics; }
bool UsingBitmapFont() { return gState.Font == nullptr; }

void FillRect(Rect r, uint32_t rgb) {
  if (!gState.Frame) return;
  SDL_Rect sr = ToSdl(r);
  SDL_FillRect(gState.Frame, &sr, MapRgb(rgb));
  MarkDirty(sr);
}

void DrawCells(int x, int y, std::string_view cells, uint32_t fg, uint32_t bg) {
  if (!gState.Frame) return;
  int cw = gState.Metrics.cellWidth, ch = gState.Metrics.cellHeight;
  FillRect(Rect{x, y, cw * static_cast<int>(cells.size()), ch}, bg);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    auto c = static_cast<unsigned char>(cells[i]);
    if (c == ' ') continue;
    SDL_Surface* glyph = GlyphFor(c);
    if (!glyph) continue;
    SDL_SetSurfaceColorMod(glyph, (fg >> 16) & 0xFF, (fg >> 8) & 0xFF, fg & 0xFF);
    SDL_Rect dst{x + static_cast<int>(i) * cw, y, cw, ch};
    SDL_BlitSurface(glyph, nullptr, gState.Frame, &dst);
  }
}

void ScrollRect(Rect r, int dy) {
  if (!gState.Frame || dy == 0) return;
  SDL_Rect clip{0, 0, gState.Frame->w, gState.Frame->h}, area = ToSdl(r);
  if (!SDL_IntersectRect(&clip, &area, &area)) return;
  SDL_LockSurface(gState.Frame);
  auto* base = static_cast<uint8_t*>(gState.Frame->pixels);
  auto row = [&](int y) { return base + y * gState.Frame->pitch + area.x * 4; };
  std::size_t bytes = static_cast<std::size_t>(area.w) * 4;
  if (dy < 0) {
    for (int y = area.y; y - dy < area.y + area.h; ++y) std::memmove(row(y), row(y - dy), bytes);
  } else {
    for (int y = area.y + area.h - 1; y - dy >= area.y; --y)
      std::memmove(row(y), row(y - dy), bytes);
  }
  SDL_UnlockSurface(gState.Frame);
  MarkDirty(area);
}

void StretchImage(const Image& image, Rect src, Rect dst) {
  if (!gState.Frame || image.width <= 0 || image.height <= 0) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32,
      image.width * 4, SDL_PIXELFORMAT_RGB888);
  if (!s) return;
  SDL_Rect sr = ToSdl(src), dr = ToSdl(dst);
  if (sr.w == dr.w && sr.h == dr.h) SDL_BlitSurface(s, &sr, gState.Frame, &dr);
  else SDL_BlitScaled(s, &sr, gState.Frame, &dr);
  SDL_FreeSurface(s);
  MarkDirty(dr);
}

void BlitImage(const Image& image, Rect src, int x, int y) {
  StretchImage(image, src, Rect{x, y, src.w, src.h});
}

void DrawImage(const Image& image, int x, int y) {
  StretchImage(image, Rect{0, 0, image.width, image.height},
               Rect{x, y, image.width, image.height});
}

Image Capture(Rect r) {
  Image img;
  img.width = std::max(0, r.w);
  img.height = std::max(0, r.h);
  img.pixels.assign(static_cast<std::size_t>(img.width) * img.height, 0);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      img.pixels[static_cast<std::size_t>(y) * img.width + x] = PixelAt(r.x + x, r.y + y);
  return img;
}

uint32_t PixelAt(int x, int y) {
  if (!gState.Frame || x < 0 || y < 0 || x >= gState.Frame->w || y >= gState.Frame->h) return 0;
  auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(gState.Frame->pixels) +
                                                 y * gState.Frame->pitch);
  uint8_t r, g, b;
  SDL_GetRGB(line[x], gState.Frame->format, &r, &g, &b);
  return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

void SetCaret(bool shown, Rect r) {
  // The caret's old place gets the framebuffer's pixels back.
  if (gState.CaretShown) MarkDirty(ToSdl(gState.Caret));
  gState.CaretShown = shown;
  gState.Caret = r;
  if (shown) MarkDirty(ToSdl(r));
  Present();
}

void Present() {
  if (!gState.Window || !gState.Frame) return;
  SDL_Surface* screen = SDL_GetWindowSurface(gState.Window);
  if (!screen) return;
  if (screen != gState.LastScreen) {  // a new window surface after a size change holds nothing
    gState.LastScreen = screen;
    MarkAllDirty();
  }
  SDL_Rect all{0, 0, std::min(screen->w, gState.Frame->w), std::min(screen->h, gState.Frame->h)},
      part;
  if (!SDL_IntersectRect(&gState.Dirty, &all, &part)) return;
  gState.Dirty = SDL_Rect{0, 0, 0, 0};
  SDL_Rect to = part;
  SDL_BlitSurface(gState.Frame, &part, screen, &to);
  SDL_Rect c = ToSdl(gState.Caret);
  if (gState.CaretShown && screen->format->BytesPerPixel == 4 && SDL_IntersectRect(&c, &part, &c)) {
    SDL_LockSurface(screen);
    for (int y = c.y; y < c.y + c.h; ++y) {
      auto* line =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch);
      for (int x = c.x; x < c.x + c.w; ++x) line[x] ^= 0x00FFFFFF;
    }
    SDL_UnlockSurface(screen);
  }
  SDL_UpdateWindowSurfaceRects(gState.Window, &part, 1);
}

void Refresh() {
  MarkAllDirty();
  Present();
}

bool SaveBmp(const std::string& hostPath) {
  return gState.Frame && SDL_SaveBMP(gState.Frame, hostPath.c_str()) == 0;
}

bool SetClipboardText(std::string_view cp1252) {
  return EnsureVideo() && SDL_SetClipboardText(text::Cp1252ToUtf8(cp1252).c_str()) == 0;
}

std::optional<std::string> ClipboardText() {
  if (!EnsureVideo() || !SDL_HasClipboardText()) return std::nullopt;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return std::nullopt;
  std::string text = text::Utf8ToCp1252(utf8);
  SDL_free(utf8);
  return text;
}

uint8_t KeyChar(uint32_t vk, uint8_t mods) {
  bool ctrl = mods & messages::ModCtrl, alt = mods & messages::ModAlt;
  if (alt) return 0;  // Alt makes system characters, which the console does not take
  switch (vk) {
    case keys::VK_RETURN: return 13;
    case keys::VK_TAB: return 9;
    case keys::VK_ESCAPE: return 27;
    case keys::VK_BACK: return 8;
    case keys::VK_SPACE: return ' ';
    default: break;
  }
  if (vk >= keys::VK_A && vk < keys::VK_A + 26) {
    if (ctrl) return static_cast<uint8_t>(vk - keys::VK_A + 1);
    return static_cast<uint8_t>((mods & messages::ModShift) ? vk : vk + 32);
  }
  if (vk >= keys::VK_0 && vk <= keys::VK_0 + 9 && !ctrl) return static_cast<uint8_t>(vk);
  return 0;
}

void SimulateKey(uint32_t vk, uint8_t mods, uint8_t ch) {
  uint64_t at = messages::NowMs();
  PostKeyDown(vk, mods, at);
  if (ch != 0) PostChar(ch, mods, at);
  PostKeyUp(vk, mods, at);
}

void ResetForTests() {
  // The window, its frame, the font and the glyphs are freed first.
  Destroy();
  CloseFont();
  gState = TState{};
  x11::ResetForTests();
}

}  // namespace window
