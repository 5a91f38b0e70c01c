// Drawing into pictures in memory (window::Image): stretching, copying and text in the game's
// proportional fonts. Everything is clipped to the target picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace imaging {

// Stretches the whole of source over the rectangle to of target.
void Stretch(const window::Image& source, window::Image& target, window::Rect to);
// Copies source at its own size with its top-left corner at (x, y) of target.
void Copy(const window::Image& source, window::Image& target, int x, int y);

// A font of the game's texts. The faces a game names map to installed ones: Arial, Courier
// New and Times New Roman to their metric-compatible Liberation faces, Verdana to DejaVu Sans;
// any other name is looked up as written, and DejaVu Sans stands in when it is not installed.
struct Font;
// A font whose lines are pixelHeight pixels high; nullptr (and why) when no font file opens.
Font* OpenFont(std::string_view faceCp1252, int pixelHeight, bool bold, std::string& why);
void CloseFont(Font* font);
// The width in pixels of a line of Windows-1252 text; 0 without a font.
int TextWidth(const Font* font, std::string_view cp1252);
// Draws a line with its top-left corner at (x, y) in colour fg (0xRRGGBB); with a background
// colour, on an opaque box as wide as the text and as high as the font's lines.
void DrawText(window::Image& target, const Font* font, int x, int y, std::string_view cp1252,
              uint32_t fg, std::optional<uint32_t> bg);

}  // namespace imaging
