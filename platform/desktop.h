// The desktop as a sighted user drives it: simulated keys and mouse, the top-level windows with
// their titles, and the window actions. The real backend speaks to the X server (XTest for the
// input, the window manager's EWMH properties for the windows); a fake stands in for tests.
//
// Keys are Windows virtual-key codes. The key of a character comes from the current keyboard
// layout: its virtual key, and the shift state that reaches it (1 Shift, 2 Ctrl, 4 Alt; AltGr
// is Ctrl and Alt together, as on Windows, with AltGrBit telling that the layout's AltGr key
// is what reaches it: VK_RMENU presses that key, while VK_CONTROL and VK_MENU press Control
// and Alt, as a combination such as Ctrl+Alt+Del asks).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

// Shift-state bits of a key code.
inline constexpr uint16_t ShiftBit = 0x100, CtrlBit = 0x200, AltBit = 0x400, AltGrBit = 0x800;
// What KeyOfChar gives for a character no key of the layout types.
inline constexpr uint16_t NoKey = 0xFFFF;

// Opens the desktop on first use. False, after one line on standard error and a diag line in
// the test trace saying why, when there is no desktop to drive (no X display, no XTest).
bool Available();

// The key code (virtual key in the low byte, shift state above it) that types a character
// (Windows-1252) on the current layout, or NoKey.
uint16_t KeyOfChar(uint8_t ch);
// The dead key of the layout that puts the accent ch (` ´ ^ ~ ¨) on the next letter, or NoKey.
uint16_t DeadKeyOf(uint8_t ch);
// Types a character that no key of the layout types, through a spare key bound to it for the
// moment.
void TypeUnmappedChar(uint8_t ch);
// One key event. A key the layout lacks is ignored.
void SendKey(uint8_t vk, bool up);
void ToggleNumLock();

// Screen pixels.
void MovePointer(int x, int y);
void PressLeftButton(bool up);
std::optional<std::pair<int, int>> PointerPosition();

struct TWindowInfo {
  uint64_t Id = 0;
  std::string Title;  // Windows-1252
  bool Enabled = true, Visible = true, Minimized = false;
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
// The top-level windows, the topmost first.
std::vector<TWindowInfo> TopLevelWindows();
// The window that has the user's attention, if any.
std::optional<TWindowInfo> ForegroundWindow();
// The width of a window's sizing frame.
int FrameWidth();

// Close asks the window itself to close when it takes that request (WM_DELETE_WINDOW), else
// the window manager; maximising and minimising are the window manager's. False when the
// action could not be asked for: with no window manager, only a window that takes the close
// request can be closed, and none can be maximised or minimised.
enum class TWindowAction { Close, ShowNormal, Maximize, Minimize };
bool ActOnWindow(uint64_t Id, TWindowAction Action);

// ---- the fake, for tests ----

// Replaces the desktop by a recorder: every event is kept as a line ("down 65", "up 16",
// "move 10 20", "left down", "numlock", "char 231", "close 7", ...), KeyOfChar knows ASCII as
// a US layout types it, the dead keys ` ´ ^ ~ ¨ have keys of their own (0xE1..0xE5), and the
// window list is the one given.
void UseFakeDesktop(std::vector<TWindowInfo> windows = {}, uint64_t foreground = 0);
// As if no display were there.
void UseNoDesktop();
std::vector<std::string> FakeDesktopEvents();
void ClearFakeDesktopEvents();

void ResetForTests();  // back to the real backend, not yet opened

}  // namespace desktop
