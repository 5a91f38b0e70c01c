// Simulated keyboard and mouse input for scripts that drive other programs: characters and key
// codes become key events of the desktop's current layout, with the pauses a typist makes.
//
// A key code is a virtual key in the low byte and a shift state above it (0x100 Shift, 0x200
// Ctrl, 0x400 Alt), the form the layout gives for a character.
#pragma once

#include <cstdint>
#include <string_view>

namespace krmacro {

// One key event, after which the program's own waiting key messages are handled at once.
void SendKeyEvent(uint8_t Vk, bool Up);
// Presses Vk Count times (with its key up each time when WithKeyUp); NumLock is switched
// without a key event.
void PressKey(uint8_t Vk, int Count, bool WithKeyUp);
void ReleaseKey(uint8_t Vk);
// Holds the code's Shift, Ctrl and Alt around PressKey of its virtual key.
void PressKeyCode(uint16_t Code, int Count, bool WithKeyUp);
// Vk once with the given modifiers, then a pause of DelayMs when it is not 0.
void PressKeyCombo(uint8_t Vk, bool Ctrl, bool Shift, bool Alt, uint16_t DelayMs);
// Types one Windows-1252 character: printable ASCII by its key, a control character as Ctrl
// with the letter 64 places up, an accented letter as its dead key and the plain letter.
void TypeChar(uint8_t Ch, uint16_t DelayMs);
void TypeText(std::string_view Text, uint16_t DelayMs);
// The key of one character alone (no Shift, Ctrl or Alt), 1 ms after its down and its up.
void TypeCharFast(uint8_t Ch);

// Screen pixels.
void MoveMouseTo(int X, int Y);
void ClickMouseAt(int X, int Y);
void DoubleClickMouseAt(int X, int Y);

}  // namespace krmacro
