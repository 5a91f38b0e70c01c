// Transition effects: a composed picture brought to the console window piece by piece.
#pragma once

#include <string_view>

#include "platform/window.h"

namespace qeefeito {

// Copies Source (Width x Height pixels, top-left at (0, 0)) into the console window at (0, 0)
// with the named effect (upper-cased, whole and exact); any other name copies it at once.
// When it returns the whole picture is in the window.
void ApplyTransitionEffect(std::string_view Effect, const window::Image& Source, int Width,
                           int Height);

}  // namespace qeefeito
