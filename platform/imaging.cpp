/*
 * Draws into in-memory 0x00RRGGBB images by wrapping their pixel buffers in SDL surfaces for blits
 * and stretches, and renders text with SDL_ttf. A font is found by mapping a Windows face name to
 * an installed face, matching a file through fontconfig with a fallback face, and opening it at
 * the asked line height. DrawText renders white glyphs, converts them to ARGB and blends the
 * foreground colour into the target by each pixel's alpha, after an optional background fill.
 * Every write is clipped to the target.
 */
#include "platform/imaging.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>

#include "platform/fontfiles.h"
#include "platform/text.h"

namespace imaging {

struct Font {
  TTF_Font* ttf = nullptr;
  // The height asked for in OpenFont; DrawText uses it as the height of the background box.
  int lineHeight = 0;
};

namespace {

// A surface over the image's own pixels (0x00RRGGBB each), freed by the caller.
SDL_Surface* Wrap(const window::Image& image) {
  // An empty image gives no surface, and Blit then draws nothing.
  if (image.width <= 0 || image.height <= 0) return nullptr;
  // The surface shares the image's pixels rather than copying them; the pitch is width*4 because
  // each pixel is 32 bits.
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()),
                                            image.width, image.height, 32, image.width * 4,
                                            SDL_PIXELFORMAT_RGB888);
}

void Blit(const window::Image& source, window::Image& target, window::Rect to) {
  SDL_Surface* s = Wrap(source);
  SDL_Surface* t = Wrap(target);
  if (s && t && to.w > 0 && to.h > 0) {
    SDL_Rect dst{to.x, to.y, to.w, to.h};
    // An unchanged size takes the plain blit; any other size is scaled.
    if (to.w == source.width && to.h == source.height)
      SDL_BlitSurface(s, nullptr, t, &dst);
    else
      SDL_BlitScaled(s, nullptr, t, &dst);
  }
  // Only the surface wrappers are freed; the pixels stay with the images.
  SDL_FreeSurface(s);
  SDL_FreeSurface(t);
}

window::Rect Clip(const window::Image& target, window::Rect r) {
  int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  // Example: on a 100-wide target, x=-10 w=30 gives x=0 w=20, and x=120 gives w=0, so nothing is
  // drawn.
  int x1 = std::min(r.x + r.w, target.width), y1 = std::min(r.y + r.h, target.height);
  return window::Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void Fill(window::Image& target, window::Rect r, uint32_t rgb) {
  window::Rect area = Clip(target, r);
  for (int y = area.y; y < area.y + area.h; ++y) {
    // The row offset is computed in ptrdiff_t, so y*width cannot overflow int on large images.
    auto row = target.pixels.begin() + static_cast<std::ptrdiff_t>(y) * target.width;
    std::fill(row + area.x, row + area.x + area.w, rgb);
  }
}

// Ink of colour fg over the pixel below, at coverage alpha (0..255), rounded.
uint32_t Blend(uint32_t fg, uint32_t below, uint32_t alpha) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    uint32_t f = (fg >> shift) & 0xFF, b = (below >> shift) & 0xFF;
    // Example: f=255, b=0, alpha=128 gives (32640+127)/255 = 128; the +127 rounds to nearest.
    out |= ((f * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return out;
}

struct FaceAlias {
  std::string_view name, installed;
};
// Names are matched case-insensitively after trimming; no installed name equals an alias name, so
// a face is replaced at most once.
constexpr std::array<FaceAlias, 4> kFaceAliases{{{"Arial", "Liberation Sans"},
                                                 {"Courier New", "Liberation Mono"},
                                                 {"Times New Roman", "Liberation Serif"},
                                                 {"Verdana", "DejaVu Sans"}}};
constexpr std::string_view kFallbackFace = "DejaVu Sans";

std::string FaceFile(std::string_view faceCp1252, bool bold) {
  std::string face(text::Trim(faceCp1252));
  for (const FaceAlias& alias : kFaceAliases)
    if (text::EqualNoCase(face, alias.name)) face = alias.installed;
  std::string file;
  // The face is Windows-1252 and converted to UTF-8 for fontconfig; exact-family matching rejects
  // a substitute family, which sends the lookup to the fallback.
  if (!face.empty()) file = fontfiles::MatchFontFile(text::Cp1252ToUtf8(face), bold, true);
  // The fallback accepts whatever fontconfig matches, so a file is found whenever any font is
  // installed.
  if (file.empty()) file = fontfiles::MatchFontFile(std::string(kFallbackFace), bold, false);
  return file;
}

}  // namespace

void Stretch(const window::Image& source, window::Image& target, window::Rect to) {
  Blit(source, target, to);
}

void Copy(const window::Image& source, window::Image& target, int x, int y) {
  Blit(source, target, window::Rect{x, y, source.width, source.height});
}

// why is written only on failure; the height is checked before any font lookup.
Font* OpenFont(std::string_view faceCp1252, int pixelHeight, bool bold, std::string& why) {
  if (pixelHeight <= 0) {
    why = "font height " + std::to_string(pixelHeight);
    return nullptr;
  }
  std::string file = FaceFile(faceCp1252, bold);
  if (file.empty()) {
    why = "no font file for " + text::Cp1252ToUtf8(faceCp1252);
    return nullptr;
  }
  TTF_Font* ttf = fontfiles::OpenAtHeight(file, pixelHeight);
  if (!ttf) {
    why = file + ": " + TTF_GetError();
    return nullptr;
  }
  // The caller owns the Font and releases it with CloseFont, which also closes the TTF font.
  return new Font{ttf, pixelHeight};
}

void CloseFont(Font* font) {
  if (!font) return;
  TTF_CloseFont(font->ttf);
  delete font;
}

int TextWidth(const Font* font, std::string_view cp1252) {
  int w = 0, h = 0;
  // Text is converted from Windows-1252 to UTF-8 for SDL_ttf; a measuring error counts as width 0.
  if (!font || cp1252.empty() ||
      TTF_SizeUTF8(font->ttf, text::Cp1252ToUtf8(cp1252).c_str(), &w, &h) != 0)
    return 0;
  return w;
}

void DrawText(window::Image& target, const Font* font, int x, int y, std::string_view cp1252,
              uint32_t fg, std::optional<uint32_t> bg) {
  if (!font || cp1252.empty()) return;
  // Glyphs are rendered white because only their alpha is used; the colour comes from fg in Blend.
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font->ttf, text::Cp1252ToUtf8(cp1252).c_str(),
                                               SDL_Color{255, 255, 255, 255});
  if (!glyphs) return;
  // The box is as wide as the rendered text and lineHeight high, which can differ from the glyph
  // surface's height.
  if (bg) Fill(target, window::Rect{x, y, glyphs->w, font->lineHeight}, *bg);
  // Converting to ARGB8888 puts the coverage alpha in the top byte whatever format the renderer
  // returned.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(glyphs);
  if (!argb) return;
  // The clipped area is in target coordinates; (ty - y, tx - x) index back into the glyph surface.
  window::Rect area = Clip(target, window::Rect{x, y, argb->w, argb->h});
  for (int ty = area.y; ty < area.y + area.h; ++ty) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                  (ty - y) * argb->pitch);
    uint32_t* out = &target.pixels[static_cast<std::size_t>(ty) * target.width];
    for (int tx = area.x; tx < area.x + area.w; ++tx)
      out[tx] = Blend(fg, out[tx], row[tx - x] >> 24);
  }
  SDL_FreeSurface(argb);
}

}  // namespace imaging
