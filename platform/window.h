// The console's one window on SDL2: a persistent framebuffer that every drawer writes into,
// the cell font, the caret, the clipboard, and the translation of SDL's events into the
// messages of platform/messages.h.
//
// Colours are 0xRRGGBB. All coordinates are client pixels; the window has no frame of its
// own, so its outer size is its client size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace window {

// Mouse button up: the message list of platform/messages.h stops at the button downs.
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// A picture in memory, row after row from the top, each pixel 0xRRGGBB.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

struct FontMetrics {
  int cellWidth = 8;
  int cellHeight = 16;
  int ascent = 12;
  int overhang = 0;
};

// The video backend: SDL's video as the environment gives it, where SDL's offscreen or dummy
// driver is no display, whether SDL fell back on it or SDL_VIDEODRIVER asked for it; or the
// test mode's, SDL's dummy driver unless SDL_VIDEODRIVER names another, on which the window
// counts as shown.
struct TVideoBackend {
  void (*PickDriver)();         // before SDL's video starts
  bool (*DriverShows)();        // the driver in use shows the window on a screen
};
extern const TVideoBackend SdlVideo;
extern const TVideoBackend TestVideo;
// The backend of the run, chosen at start-up (SdlVideo until then).
void UseVideo(const TVideoBackend& video);

// Whether the window can be shown on a real display: false, with the reason on standard
// error (no DISPLAY, one that cannot be opened, or the driver asked for).
bool HasRealDisplay();
// Creates the window, centred in ClientRoom(), asks for it to be shown, and installs the native
// pump. The framebuffer covers at least width x height, and can be drawn into at once. The
// window is shown while the program goes on; until it is, the sound is held (the pumps look at
// the window). False, with the reason on standard error, when the window cannot be made; when
// the window manager does not show it within a bounded wait (asked again meanwhile), the
// program ends with status 1 and the reason on standard error.
bool Create(std::string_view captionCp1252, int width, int height);
void Maximize();
void Destroy();
bool Exists();
// A nonzero value standing for the window while it exists.
uintptr_t Handle();

void SetCaption(std::string_view captionCp1252);
// Hides the window, or shows it again, restored and raised above the others.
void Hide();
void ShowAndRaise();
// The mouse pointer on the display, in screen pixels.
std::pair<int, int> MousePosition();
std::string Caption();  // empty while there is no window
bool HasKeyboardFocus();
// The running program's file (Linux path), which the console shows as its first caption.
std::string ProgramPath();
void SetSizeLimits(int minW, int minH, int maxW, int maxH);
// Whether the window may be closed now; the console refuses a close request while it is not.
void SetCloseEnabled(bool enabled);
bool CloseEnabled();

Rect ScreenBounds();  // the display the window is on (the first one before creation)
Rect UsableArea();    // the same without the task bar
// The room the window's client area has on the screen: the usable area less the frame the
// window manager puts around a window. The window is made centred in it.
Rect ClientRoom();
Rect WindowRect();    // the window's position and size on the display

// The cell font: face resolved with fontconfig ("Lucida Console", unknown and empty faces give
// DejaVu Sans Mono; the bold file for weight >= 600); height and width in pixels, 0 for the
// font's own. The built-in bitmap font stands in when no font file can be opened. Every glyph
// is scaled to the cell. May be called before Create.
void LoadFont(std::string_view face, int height, int width, int weight);
FontMetrics Metrics();
bool UsingBitmapFont();

// Drawing into the framebuffer; Present brings it to the screen.
void FillRect(Rect r, uint32_t rgb);
// Opaque text: one cell per byte (Windows-1252) from (x, y).
void DrawCells(int x, int y, std::string_view cp1252, uint32_t fg, uint32_t bg);
// Moves the pixels of r by dy rows (negative: up), clipped to r.
void ScrollRect(Rect r, int dy);
void DrawImage(const Image& image, int x, int y);
// Copies the src rectangle of image to (x, y), clipped to the image and to the framebuffer.
void BlitImage(const Image& image, Rect src, int x, int y);
// Stretches the src rectangle of image over dst of the framebuffer.
void StretchImage(const Image& image, Rect src, Rect dst);
Image Capture(Rect r);
uint32_t PixelAt(int x, int y);  // 0 outside the framebuffer
// The caret is drawn over the framebuffer on the screen only, never into it.
void SetCaret(bool shown, Rect r);
void Present();
// Brings the whole framebuffer to the screen again, as an expose needs.
void Refresh();
// The framebuffer as a 24-bit BMP file (host path).
bool SaveBmp(const std::string& hostPath);

// Plain text clipboard, Windows-1252 inside and UTF-8 outside.
bool SetClipboardText(std::string_view cp1252);
// Its first maxChars characters; nothing when the clipboard holds no text. A large text is
// read only as far as needed; a transfer that fails gives nothing, with the reason on standard
// error.
std::optional<std::string> ClipboardText(std::size_t maxChars);

// The character a key down makes when SDL sends no text for it: Enter, Tab, Esc and Backspace
// their control characters (the console's keys::Enter, keys::Tab, keys::Esc,
// keys::Backspace), Ctrl+letter keys::Ctrl(letter); letters, digits and the space bar as
// typed. 0 for none.
uint8_t KeyChar(uint32_t vk, uint8_t mods);
// Posts the messages a real keyboard makes for one key press: key down (the system key down
// for Alt without Ctrl, and for F10), the character ch when it is not 0, key up.
void SimulateKey(uint32_t vk, uint8_t mods, uint8_t ch);

void ResetForTests();

}  // namespace window
