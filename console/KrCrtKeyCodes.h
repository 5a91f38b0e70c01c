// The key codes the console's queue hands to every reader. A special key arrives as two bytes:
// 0, then one of the extended codes below; the plain codes (Esc, Enter, ...) arrive alone.
#pragma once

#include <cstdint>

namespace keys {

// Plain keys.
inline constexpr uint8_t Backspace = 8;
inline constexpr uint8_t Tab = 9;
inline constexpr uint8_t CtrlEnter = 10;
inline constexpr uint8_t Enter = 13;
inline constexpr uint8_t Esc = 27;
inline constexpr uint8_t Space = 32;
inline constexpr uint8_t CtrlBackspace = 127;

// The byte that leads a special key.
inline constexpr uint8_t Extended = 0;

// Extended codes: the second byte after Extended.
inline constexpr uint8_t F1 = 59;
inline constexpr uint8_t F2 = 60;
inline constexpr uint8_t F3 = 61;
inline constexpr uint8_t F4 = 62;
inline constexpr uint8_t F5 = 63;
inline constexpr uint8_t F6 = 64;
inline constexpr uint8_t F7 = 65;
inline constexpr uint8_t F8 = 66;
inline constexpr uint8_t F9 = 67;
inline constexpr uint8_t F10 = 68;
inline constexpr uint8_t F11 = 69;
inline constexpr uint8_t F12 = 70;
inline constexpr uint8_t Home = 71;
inline constexpr uint8_t Up = 72;
inline constexpr uint8_t PgUp = 73;
inline constexpr uint8_t Left = 75;
inline constexpr uint8_t Right = 77;
inline constexpr uint8_t End = 79;
inline constexpr uint8_t Down = 80;
inline constexpr uint8_t PgDn = 81;
inline constexpr uint8_t Ins = 82;
inline constexpr uint8_t Del = 83;
inline constexpr uint8_t CtrlF1 = 94;  // Ctrl+F1..Ctrl+F12 are 94..105
inline constexpr uint8_t CtrlF12 = 105;
inline constexpr uint8_t CtrlUp = 113;
inline constexpr uint8_t CtrlDown = 114;
inline constexpr uint8_t CtrlLeft = 115;
inline constexpr uint8_t CtrlRight = 116;
inline constexpr uint8_t CtrlEnd = 117;
inline constexpr uint8_t CtrlPgDn = 118;
inline constexpr uint8_t CtrlHome = 119;
inline constexpr uint8_t CtrlPgUp = 132;
inline constexpr uint8_t ShiftIns = 254;
inline constexpr uint8_t CtrlIns = 255;

}  // namespace keys
