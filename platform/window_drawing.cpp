// Drawing into the window's framebuffer, and bringing what changed of it to the screen.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/window_state.h"

namespace window {

namespace {

SDL_Rect ToSdl(Rect r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

// Dirty is one bounding rectangle of everything changed since the last Present. An empty rectangle
// adds nothing, and while Dirty is empty the new rectangle simply replaces it.
void MarkDirty(const SDL_Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  if (gState.Dirty.w <= 0 || gState.Dirty.h <= 0) gState.Dirty = r;
  else SDL_UnionRect(&gState.Dirty, &r, &gState.Dirty);
}

void MarkAllDirty() {
  if (gState.Frame) gState.Dirty = SDL_Rect{0, 0, gState.Frame->w, gState.Frame->h};
}

uint32_t MapRgb(uint32_t rgb) {
  return SDL_MapRGB(gState.Frame->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

// The framebuffer never shrinks, so nothing drawn is lost when the window gets smaller.
void GrowFrame(int w, int h) {
  // Each side grows to the larger of the old size and the size asked for: an 800x600 frame asked
  // for 640x700 becomes 800x700. The old pixels go to the top left, the new part is black, and
  // everything is marked dirty. If the allocation fails, the old frame stays.
  if (gState.Frame && gState.Frame->w >= w && gState.Frame->h >= h) return;
  int nw = std::max(w, gState.Frame ? gState.Frame->w : 0),
      nh = std::max(h, gState.Frame ? gState.Frame->h : 0);
  SDL_Surface* grown = SDL_CreateRGBSurfaceWithFormat(0, nw, nh, 32, SDL_PIXELFORMAT_RGB888);
  if (!grown) return;
  SDL_FillRect(grown, nullptr, SDL_MapRGB(grown->format, 0, 0, 0));
  if (gState.Frame) {
    SDL_BlitSurface(gState.Frame, nullptr, grown, nullptr);
    SDL_FreeSurface(gState.Frame);
  }
  gState.Frame = grown;
  MarkAllDirty();
}

void FillRect(Rect r, uint32_t rgb) {
  if (!gState.Frame) return;
  SDL_Rect sr = ToSdl(r);
  SDL_FillRect(gState.Frame, &sr, MapRgb(rgb));
  MarkDirty(sr);
}

// The background of the whole run is filled first, and that fill also marks the run dirty. Each
// glyph is blitted inside its own cell of that run, so the glyphs need no marking of their own.
// Glyphs are white, and the colour mod tints them to fg.
void DrawCells(int x, int y, std::string_view cells, uint32_t fg, uint32_t bg) {
  if (!gState.Frame) return;
  int cw = gState.Metrics.cellWidth, ch = gState.Metrics.cellHeight;
  FillRect(Rect{x, y, cw * static_cast<int>(cells.size()), ch}, bg);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    auto c = static_cast<unsigned char>(cells[i]);
    // A space is only background, so no glyph is made or blitted for it.
    if (c == ' ') continue;
    SDL_Surface* glyph = GlyphFor(c);
    if (!glyph) continue;
    SDL_SetSurfaceColorMod(glyph, (fg >> 16) & 0xFF, (fg >> 8) & 0xFF, fg & 0xFF);
    SDL_Rect dst{x + static_cast<int>(i) * cw, y, cw, ch};
    SDL_BlitSurface(glyph, nullptr, gState.Frame, &dst);
  }
}

// The area is first clipped to the frame. Rows whose source would lie outside the area keep their
// old pixels: with an area of rows 0 to 9 and dy = -2, rows 0 to 7 get rows 2 to 9, and rows 8 and
// 9 are unchanged.
void ScrollRect(Rect r, int dy) {
  if (!gState.Frame || dy == 0) return;
  SDL_Rect clip{0, 0, gState.Frame->w, gState.Frame->h}, area = ToSdl(r);
  if (!SDL_IntersectRect(&clip, &area, &area)) return;
  SDL_LockSurface(gState.Frame);
  auto* base = static_cast<uint8_t*>(gState.Frame->pixels);
  auto row = [&](int y) { return base + y * gState.Frame->pitch + area.x * 4; };
  std::size_t bytes = static_cast<std::size_t>(area.w) * 4;
  // Moving up copies from the top down and moving down copies from the bottom up, so each source
  // row is read before anything overwrites it.
  if (dy < 0) {
    for (int y = area.y; y - dy < area.y + area.h; ++y) std::memmove(row(y), row(y - dy), bytes);
  } else {
    for (int y = area.y + area.h - 1; y - dy >= area.y; --y)
      std::memmove(row(y), row(y - dy), bytes);
  }
  SDL_UnlockSurface(gState.Frame);
  MarkDirty(area);
}

// The image's pixels are wrapped in place as a surface rather than copied. Equal sizes take a
// plain blit and other sizes a scaled one. The destination is marked dirty unclipped, which is
// safe because Present intersects Dirty with the frame.
void StretchImage(const Image& image, Rect src, Rect dst) {
  if (!gState.Frame || image.width <= 0 || image.height <= 0) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32,
      image.width * 4, SDL_PIXELFORMAT_RGB888);
  if (!s) return;
  SDL_Rect sr = ToSdl(src), dr = ToSdl(dst);
  if (sr.w == dr.w && sr.h == dr.h) SDL_BlitSurface(s, &sr, gState.Frame, &dr);
  else SDL_BlitScaled(s, &sr, gState.Frame, &dr);
  SDL_FreeSurface(s);
  MarkDirty(dr);
}

void BlitImage(const Image& image, Rect src, int x, int y) {
  StretchImage(image, src, Rect{x, y, src.w, src.h});
}

void DrawImage(const Image& image, int x, int y) {
  StretchImage(image, Rect{0, 0, image.width, image.height},
               Rect{x, y, image.width, image.height});
}

// Pixels outside the frame read as 0 through PixelAt, so the image is always max(0, w) by max(0,
// h).
Image Capture(Rect r) {
  Image img;
  img.width = std::max(0, r.w);
  img.height = std::max(0, r.h);
  img.pixels.assign(static_cast<std::size_t>(img.width) * img.height, 0);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      img.pixels[static_cast<std::size_t>(y) * img.width + x] = PixelAt(r.x + x, r.y + y);
  return img;
}

uint32_t PixelAt(int x, int y) {
  if (!gState.Frame || x < 0 || y < 0 || x >= gState.Frame->w || y >= gState.Frame->h) return 0;
  auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(gState.Frame->pixels) +
                                                 y * gState.Frame->pitch);
  uint8_t r, g, b;
  SDL_GetRGB(line[x], gState.Frame->format, &r, &g, &b);
  return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// The caret is shown at once, without waiting for the next drawing to present.
void SetCaret(bool shown, Rect r) {
  // The caret's old place gets the framebuffer's pixels back.
  if (gState.CaretShown) MarkDirty(ToSdl(gState.Caret));
  gState.CaretShown = shown;
  gState.Caret = r;
  if (shown) MarkDirty(ToSdl(r));
  Present();
}

void Present() {
  // A window not shown yet gets the whole framebuffer once it is.
  if (!gState.Window || !gState.Frame || gState.ShowPending) return;
  // Present blits only the dirty part onto the window surface. Dirty is cleared before the blit,
  // so a failed blit is not retried.
  SDL_Surface* screen = SDL_GetWindowSurface(gState.Window);
  if (!screen) return;
  if (screen != gState.LastScreen) {  // a new window surface after a size change holds nothing
    gState.LastScreen = screen;
    MarkAllDirty();
  }
  // The frame can be larger than the window after the window shrinks, so only the overlap of the
  // two is ever copied.
  SDL_Rect all{0, 0, std::min(screen->w, gState.Frame->w), std::min(screen->h, gState.Frame->h)},
      part;
  // When nothing dirty lies on the screen, nothing is updated.
  if (!SDL_IntersectRect(&gState.Dirty, &all, &part)) return;
  gState.Dirty = SDL_Rect{0, 0, 0, 0};
  SDL_Rect to = part;
  SDL_BlitSurface(gState.Frame, &part, screen, &to);
  SDL_Rect c = ToSdl(gState.Caret);
  // The caret inverts the RGB bits of the screen copy only, and only on 4-byte screens and where
  // the caret lies inside the part being presented. Each later Present blits from the frame first,
  // so the inversion never builds up.
  if (gState.CaretShown && screen->format->BytesPerPixel == 4 && SDL_IntersectRect(&c, &part, &c)) {
    SDL_LockSurface(screen);
    for (int y = c.y; y < c.y + c.h; ++y) {
      auto* line =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) + y * screen->pitch);
      for (int x = c.x; x < c.x + c.w; ++x) line[x] ^= 0x00FFFFFF;
    }
    SDL_UnlockSurface(screen);
  }
  SDL_UpdateWindowSurfaceRects(gState.Window, &part, 1);
}

void Refresh() {
  MarkAllDirty();
  Present();
}

bool SaveBmp(const std::string& hostPath) {
  return gState.Frame && SDL_SaveBMP(gState.Frame, hostPath.c_str()) == 0;
}

}  // namespace window
