// Slide drawing and place presentation: a slide composed off screen and brought to the window,
// and a place shown to the player with its media, slides, speech and answer line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/qevars.h"
#include "platform/window.h"

namespace qeexibe {

// Replaces every $NAME reference whose variable is not empty (scanning from the right). The
// line comes out cut to what a slide line holds (qevars::MaxTextLength).
void SubstituteAllVariables(std::string& Line);
// Replaces the first $NAME reference (the name ends at the next '.') by its value, even empty;
// the result is cut as a line is.
void SubstituteFirstVariable(std::string_view Text, std::string& Result);

// A colour name (Portuguese or English) or number to a palette index; other names give 0.
int ColorIndexFromName(std::string_view Text);

// The top-left corner of a block placed by position words ("baixo direita", "centro", ...).
void PlaceBlock(std::string_view Position, int AreaWidth, int AreaHeight, int BlockWidth,
                int BlockHeight, int& X, int& Y);

// The pixel size of a text block in the font whose handle Font holds: one line height per line,
// trailing empty lines not counted; the widest line as written.
void MeasureTextBlock(const std::vector<std::string>& Lines, const qevars::TFonteLetras& Font,
                      int& Height, int& Width);

// Composes slide SlideIndex of Place off screen in a picture of Width x Height pixels:
// background colour, background picture stretched, slide picture, text block. A slide slot
// that holds no slide gives the place's background alone.
window::Image ComposeSlide(const qevars::TLugar& Place, int SlideIndex, int Width, int Height);

// Composes slide SlideIndex of Place and brings it to the window: Effect "" copies at once,
// "minitela" draws the half-size preview, any other name goes through its transition effect.
void DrawSlide(const qevars::TLugar& Place, int SlideIndex, std::string_view Effect);

// While a place's slides are shown (PresentPlace turns this on, then off), the decoded
// background of the place is kept from one slide to the next instead of decoded for each.
void KeepPlaceBackground(bool Keep);

// Shows place PlaceIndex to the player. ExitKey is keys::Esc when the place was left with Esc,
// else the key that ended the answer line; Answer is the text typed on it.
void PresentPlace(int PlaceIndex, char& ExitKey, std::string& Answer);

void ResetForTests();

}  // namespace qeexibe
