// Font files for the window's cell font and the game's slide fonts: a family resolved with
// fontconfig, and an SDL_ttf font opened at a pixel height.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace fontfiles {

// The file fontconfig matches for a family (UTF-8) in regular or bold weight; with
// exactFamily, nothing unless the match is that family itself. Empty when there is none.
std::string MatchFontFile(const std::string& family, bool bold, bool exactFamily);

// Opens file at the largest size whose line height is at most height pixels; nullptr when the
// file cannot be opened.
TTF_Font* OpenAtHeight(const std::string& file, int height);

}  // namespace fontfiles
