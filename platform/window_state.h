// What the window's files share: the window's state and the routines that one file gives
// another. Only platform/window*.cpp include this.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>

#include "platform/window.h"

namespace window {

struct TState {
  SDL_Window* Window = nullptr;
  SDL_Surface* Frame = nullptr;
  bool CloseEnabled = true;
  bool GoneReported = false;
  bool ShowPending = false;  // asked to be shown at its creation, and not seen yet
  bool CaretShown = false;
  Rect Caret;
  // What changed since the last Present, so that only that part travels to the screen.
  SDL_Rect Dirty{0, 0, 0, 0};
  SDL_Surface* LastScreen = nullptr;

  TTF_Font* Font = nullptr;
  FontMetrics Metrics;
  std::array<SDL_Surface*, 256> Glyphs{};
};

extern TState gState;

bool EnsureVideo();                  // window.cpp
bool OnX11();                        // SDL's video is X11's
void GrowFrame(int w, int h);        // window_drawing.cpp
void PostKey(const SDL_KeyboardEvent& e);  // window_keys.cpp
void PostText(const char* utf8);
SDL_Surface* GlyphFor(unsigned char c);    // window_glyphs.cpp
void CloseFont();

}  // namespace window
