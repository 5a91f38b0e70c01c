// Transition effects: a composed picture brought to the console window piece by piece.
#pragma once

#include <string_view>
#include <vector>

#include "platform/window.h"

namespace qeefeito {

// Copies Source (Width x Height pixels, top-left at (0, 0)) into the console window at (0, 0)
// with the named effect (upper-cased, whole and exact); any other name copies it at once.
// When it returns the whole picture is in the window.
void ApplyTransitionEffect(std::string_view Effect, const window::Image& Source, int Width,
                           int Height);

// One copy of an effect: the Src rectangle of the picture into the Dst rectangle of the
// window, stretched when the sizes differ.
struct TCopy {
  window::Rect Src, Dst;
};
// The copies shown together, then a pause of PauseMs (none when 0).
struct TStep {
  std::vector<TCopy> Copies;
  int PauseMs = 0;
};

// The steps of an effect for a picture of Width x Height; the last one copies it whole.
// The block dissolve draws from the program's one random generator.
std::vector<TStep> EffectSteps(std::string_view Effect, int Width, int Height);

}  // namespace qeefeito
