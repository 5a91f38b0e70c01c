// What the console's own source files share; nothing outside the console includes this.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace KrCrt::detail {

// ---- KrCrt.cpp ----
void SetKeyReading(bool reading);  // shows or hides the caret with the read
window::Rect ConsoleWindowSize();  // x, y are 0
void PaintAll();                   // the whole client area, text then picture, at once
std::string ScreenRow(int row);
[[noreturn]] void Halt(int status);

// ---- KrCrtKeys.cpp ----
void DiscardKeys();
// The window is there to type at: keys that came before it go with the first emptying.
void KeyboardOpened();
void ResetKeyboard();
// The last key read is the Esc that Ctrl+Break gave a script's key read.
bool LastKeyForBreak();

// ---- KrCrtExtras.cpp ----
void SetMagnifierFactor(int factor);
void MagnifierStart(intptr_t lParam);
void MagnifierMove(intptr_t lParam);
void MagnifierStop(intptr_t lParam);
void PaintPictureOver();
void ResetExtras();

}  // namespace KrCrt::detail
