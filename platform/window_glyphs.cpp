// The window's cell font and its glyphs: a TrueType face scaled to the cell, or the built-in
// letters.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>

#include "platform/bitmapfont.h"
#include "platform/diag.h"
#include "platform/fontfiles.h"
#include "platform/text.h"
#include "platform/window_state.h"

namespace window {

namespace {

// The cached glyphs are freed so that the next GlyphFor makes them again with the current font and
// cell size.
void DropGlyphs() {
  for (auto& g : gState.Glyphs) {
    SDL_FreeSurface(g);
    g = nullptr;
  }
}

// An empty face, or "Lucida Console" in any case, goes straight to DejaVu Sans Mono. Any other
// face is looked up first, and DejaVu Sans Mono is tried when that lookup gives no file.
std::string FontFile(std::string_view faceCp1252, bool bold) {
  std::string face = text::Cp1252ToUtf8(text::Trim(faceCp1252));
  std::string file;
  if (!face.empty() && !text::EqualNoCase(face, "Lucida Console"))
    file = fontfiles::MatchFontFile(face, bold, true);
  if (file.empty()) file = fontfiles::MatchFontFile("DejaVu Sans Mono", bold, false);
  return file;
}

// A fully transparent ARGB surface exactly one cell in size.
SDL_Surface* NewCellSurface() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
      0, gState.Metrics.cellWidth, gState.Metrics.cellHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_FillRect(s, nullptr, 0);
  return s;
}

// The white glyph is stretched to fill the whole cell, whatever its own size. If the format
// conversion fails, the blank cell is still returned.
SDL_Surface* TtfGlyph(unsigned char c) {
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(gState.Font, text::Cp1252ToCodePoint(c),
                                                    SDL_Color{255, 255, 255, 255});
  if (!rendered) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  SDL_Surface* cell = NewCellSurface();
  if (argb && cell) SDL_SoftStretchLinear(argb, nullptr, cell, nullptr);
  SDL_FreeSurface(argb);
  return cell;
}

// Bitmap pixels are picked by nearest sampling. Cell row y reads bitmap row y * kHeight / h, so
// for a cell twice the bitmap's height each bitmap row fills two cell rows. Columns are scaled the
// same way, and bit 0x80 is the leftmost column.
SDL_Surface* BitmapGlyph(unsigned char c) {
  SDL_Surface* cell = NewCellSurface();
  if (!cell) return nullptr;
  const uint8_t* rows = bitmapfont::Glyph(c);
  SDL_LockSurface(cell);
  for (int y = 0; y < cell->h; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(cell->pixels) + y * cell->pitch);
    uint8_t bits = rows[y * bitmapfont::kHeight / cell->h];
    for (int x = 0; x < cell->w; ++x)
      if (bits & (0x80 >> (x * bitmapfont::kWidth / cell->w))) line[x] = 0xFFFFFFFF;
  }
  SDL_UnlockSurface(cell);
  return cell;
}

}  // namespace

// Glyphs are made on first use for each byte and kept until the font changes. A glyph that cannot
// be made is not cached, so it is tried again on the next call.
SDL_Surface* GlyphFor(unsigned char c) {
  if (!gState.Glyphs[c]) {
    gState.Glyphs[c] = gState.Font ? TtfGlyph(c) : BitmapGlyph(c);
    if (gState.Glyphs[c]) SDL_SetSurfaceBlendMode(gState.Glyphs[c], SDL_BLENDMODE_BLEND);
  }
  return gState.Glyphs[c];
}

void CloseFont() {
  DropGlyphs();
  if (gState.Font) TTF_CloseFont(gState.Font);
  gState.Font = nullptr;
}

void LoadFont(std::string_view face, int height, int width, int weight) {
  CloseFont();
  // A negative height counts the same as a positive one, and 0 takes the bitmap font's height.
  height = std::abs(height);
  if (height == 0) height = bitmapfont::kHeight;
  std::string file = FontFile(face, weight >= 600);
  gState.Font = fontfiles::OpenAtHeight(file, height);
  if (gState.Font) {
    int advance = 0;
    TTF_GlyphMetrics32(gState.Font, '0', nullptr, nullptr, nullptr, nullptr, &advance);
    gState.Metrics.cellHeight = std::max(1, TTF_FontHeight(gState.Font));
    gState.Metrics.ascent = TTF_FontAscent(gState.Font);
    // The cell is as tall as the font and as wide as the advance of '0', unless a width is asked
    // for.
    gState.Metrics.cellWidth = width > 0 ? width : std::max(1, advance);
  } else {
    std::string why = file.empty() ? "no font file found" : file + ": " + TTF_GetError();
    diag::Report("font " + std::string(face), why + "; the built-in letters are used");
    gState.Metrics.cellHeight = height;
    // Without a font file, the cell is half as wide as it is tall, with the ascent at three
    // quarters: a height of 16 gives a width of 8 and an ascent of 12.
    gState.Metrics.cellWidth = width > 0 ? width : height / 2;
    gState.Metrics.ascent = height * 3 / 4;
  }
  gState.Metrics.overhang = 0;
}

FontMetrics Metrics() { return gState.Metrics; }
bool UsingBitmapFont() { return gState.Font == nullptr; }

}  // namespace window
