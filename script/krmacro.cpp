#include "script/krmacro.h"

#include <array>
#include <utility>

#include "console/KrCrt.h"
#include "platform/desktop.h"
#include "platform/keys.h"

namespace krmacro {

namespace {

// A dead key and the plain letter it goes on, for each accented letter of Windows-1252.
struct TDeadKeyLetter {
  uint8_t DeadKey = 0;  // 0: the character has none and is typed as itself
  uint8_t Base = 0;
};

constexpr uint8_t kGrave = '`', kAcute = 0xB4, kCircumflex = '^', kTilde = '~',
                  kDiaeresis = 0xA8;

// Letters by accent: the upper-case ones start at 0xC0, their lower-case forms 0x20 above.
constexpr std::pair<uint8_t, std::string_view> kAccented[] = {
    {kGrave, "\xC0\xC8\xCC\xD2\xD9"},          // À È Ì Ò Ù
    {kAcute, "\xC1\xC9\xCD\xD3\xDA\xDD"},      // Á É Í Ó Ú Ý
    {kCircumflex, "\xC2\xCA\xCE\xD4\xDB"},     // Â Ê Î Ô Û
    {kTilde, "\xC3\xD1\xD5"},                  // Ã Ñ Õ
    {kDiaeresis, "\xC4\xCB\xCF\xD6\xDC"},      // Ä Ë Ï Ö Ü
};
constexpr std::string_view kBaseLetters = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPs";  // from 0xC0

constexpr std::array<TDeadKeyLetter, 128> MakeDeadKeyTable() {
  std::array<TDeadKeyLetter, 128> table{};
  for (const auto& [dead, letters] : kAccented)
    for (char c : letters) {
      uint8_t upper = static_cast<uint8_t>(c);
      uint8_t base = static_cast<uint8_t>(kBaseLetters[upper - 0xC0]);
      table[upper - 128] = {dead, base};
      table[upper + 0x20 - 128] = {dead, static_cast<uint8_t>(base + 0x20)};
    }
  table[0xFF - 128] = {kDiaeresis, 'y'};  // ÿ (its capital Ÿ has no dead key)
  return table;
}
constexpr std::array<TDeadKeyLetter, 128> kDeadKeys = MakeDeadKeyTable();

constexpr uint8_t kLowByte = 0xFF;

constexpr uint16_t kDoubleClickGapMs = 50;

void Pause(uint16_t ms) {
  if (ms) KrCrt::PauseMs(ms);
}

// A key code of the layout, or the character typed through a spare key when it has none.
void PressCharKey(uint16_t code, uint8_t ch) {
  if (code == desktop::NoKey) desktop::TypeUnmappedChar(ch);
  else PressKeyCode(code, 1, true);
}

void TypeAccented(uint8_t ch) {
  const TDeadKeyLetter& letter = kDeadKeys[ch - 128];
  if (letter.DeadKey) {
    uint16_t dead = desktop::DeadKeyOf(letter.DeadKey);
    uint16_t base = desktop::KeyOfChar(letter.Base);
    if (dead != desktop::NoKey && base != desktop::NoKey) {
      PressKeyCode(dead, 1, true);
      PressKeyCode(base, 1, true);
      return;
    }
  }
  // No dead key on this layout: the letter's own key, or a spare key bound to it.
  PressCharKey(desktop::KeyOfChar(ch), ch);
}

}  // namespace

void SendKeyEvent(uint8_t Vk, bool Up) {
  desktop::SendKey(Vk, Up);
  KrCrt::PumpConsoleMessages();
}

void PressKey(uint8_t Vk, int Count, bool WithKeyUp) {
  // The X key code already tells the extended keys (arrows, Insert...) from the numeric pad's.
  if (Vk == keys::VK_NUMLOCK) return desktop::ToggleNumLock();
  for (int i = 0; i < Count; ++i) {
    SendKeyEvent(Vk, false);
    if (WithKeyUp) SendKeyEvent(Vk, true);
  }
}

void ReleaseKey(uint8_t Vk) { SendKeyEvent(Vk, true); }

// A character of the layout's AltGr level is typed with AltGr itself: Control and Alt would
// reach the key's plain level, as a named combination does.
void PressKeyCode(uint16_t Code, int Count, bool WithKeyUp) {
  const bool altGr = Code & desktop::AltGrBit, shift = Code & desktop::ShiftBit,
             ctrl = !altGr && (Code & desktop::CtrlBit), alt = !altGr && (Code & desktop::AltBit);
  if (shift) SendKeyEvent(keys::VK_SHIFT, false);
  if (ctrl) SendKeyEvent(keys::VK_CONTROL, false);
  if (alt) SendKeyEvent(keys::VK_MENU, false);
  if (altGr) SendKeyEvent(keys::VK_RMENU, false);
  PressKey(static_cast<uint8_t>(Code & kLowByte), Count, WithKeyUp);
  if (shift) ReleaseKey(keys::VK_SHIFT);
  if (ctrl) ReleaseKey(keys::VK_CONTROL);
  if (alt) ReleaseKey(keys::VK_MENU);
  if (altGr) ReleaseKey(keys::VK_RMENU);
}

void PressKeyCombo(uint8_t Vk, bool Ctrl, bool Shift, bool Alt, uint16_t DelayMs) {
  uint16_t code = Vk;
  if (Shift) code |= desktop::ShiftBit;
  if (Ctrl) code |= desktop::CtrlBit;
  if (Alt) code |= desktop::AltBit;
  PressKeyCode(code, 1, true);
  Pause(DelayMs);
}

void TypeChar(uint8_t Ch, uint16_t DelayMs) {
  if (Ch < 32) PressKeyCombo(static_cast<uint8_t>(Ch + 64), true, false, false, DelayMs);
  else if (Ch < 128) PressCharKey(desktop::KeyOfChar(Ch), Ch);
  else TypeAccented(Ch);
  Pause(DelayMs);
}

// A long text takes its delay a character: Ctrl+Break asking the running script to stop
// leaves the rest untyped.
void TypeText(std::string_view Text, uint16_t DelayMs) {
  for (char c : Text) {
    if (KrCrt::BreakCutsShort()) return;
    TypeChar(static_cast<uint8_t>(c), DelayMs);
  }
}

void TypeCharFast(uint8_t Ch) {
  uint16_t code = Ch >= 32 && Ch < 128 ? desktop::KeyOfChar(Ch) : desktop::NoKey;
  if (code == desktop::NoKey) return TypeChar(Ch, 1);
  uint8_t vk = static_cast<uint8_t>(code & kLowByte);
  PressKey(vk, 1, false);
  Pause(1);
  ReleaseKey(vk);
  Pause(1);
}

void MoveMouseTo(int X, int Y) { desktop::MovePointer(X, Y); }

void ClickMouseAt(int X, int Y) {
  desktop::MovePointer(X, Y);
  desktop::PressLeftButton(false);
  desktop::PressLeftButton(true);
}

// A window manager that takes a click to raise a window replays it only after it has handled
// it: a second click sent at once may be lost. A user's double click has a short gap too.
void DoubleClickMouseAt(int X, int Y) {
  ClickMouseAt(X, Y);
  Pause(kDoubleClickGapMs);
  desktop::PressLeftButton(false);
  desktop::PressLeftButton(true);
}

}  // namespace krmacro
