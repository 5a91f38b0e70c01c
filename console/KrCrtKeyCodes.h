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
inline constexpr uint8_t CtrlBackslash = 28;
inline constexpr uint8_t Space = 32;
inline constexpr uint8_t CtrlBackspace = 127;

// Ctrl with a letter: Ctrl('A') is 1 ... Ctrl('Z') is 26.
constexpr uint8_t Ctrl(char letter) { return static_cast<uint8_t>(letter - 'A' + 1); }

// The byte that leads a special key.
inline constexpr uint8_t Extended = 0;

// Extended codes: the second byte after Extended.
inline constexpr uint8_t ShiftTab = 15;  // no key of the console sends it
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
inline constexpr uint8_t Del = 83;  // Ctrl+Del too
inline constexpr uint8_t CtrlF1 = 94;
inline constexpr uint8_t CtrlF2 = 95;
inline constexpr uint8_t CtrlF3 = 96;
inline constexpr uint8_t CtrlF4 = 97;
inline constexpr uint8_t CtrlF5 = 98;
inline constexpr uint8_t CtrlF6 = 99;
inline constexpr uint8_t CtrlF7 = 100;
inline constexpr uint8_t CtrlF8 = 101;
inline constexpr uint8_t CtrlF9 = 102;
inline constexpr uint8_t CtrlF10 = 103;
inline constexpr uint8_t CtrlF11 = 104;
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

// Alt with a letter or a digit of the main keyboard: Alt('A') ... Alt('Z') are the scan codes of
// the letter keys, Alt('1') ... Alt('9') are 120 ... 128 and Alt('0') is 129; 0 for other keys.
constexpr uint8_t Alt(char key) {
  constexpr uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (key >= 'A' && key <= 'Z') return kLetters[key - 'A'];
  if (key >= '1' && key <= '9') return static_cast<uint8_t>(120 + (key - '1'));
  if (key == '0') return 129;
  return 0;
}
inline constexpr uint8_t AltFirstDigit = Alt('1');  // the Alt digits are one run of codes
inline constexpr uint8_t AltLastDigit = Alt('0');

// Alt+Q, Alt+W and Alt+E lead a key in the spoken readers: the byte after them is the key.
constexpr bool IsPrefix(uint8_t code) {
  return code == Alt('Q') || code == Alt('W') || code == Alt('E');
}

}  // namespace keys
