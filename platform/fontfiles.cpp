/*
 * Finds a font file for a family through fontconfig and opens it with SDL_ttf at a size whose line
 * height fits a pixel height. MatchFontFile builds a pattern with the family, the weight and roman
 * slant, lets fontconfig fill in its defaults, takes the best match and returns that match's file
 * path. OpenAtHeight guesses a size from the ratio of the asked height to the font's natural
 * height, then steps the size up and down until it fits.
 */
#include "platform/fontfiles.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/diag.h"
#include "platform/text.h"

namespace fontfiles {

std::string MatchFontFile(const std::string& family, bool bold, bool exactFamily) {
  // A failed FcInit is reported, and the lookup answers empty.
  if (!FcInit()) {
    diag::Report("fontconfig", "cannot load its configuration");
    return {};
  }
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pattern) return {};
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // Both substitution steps must run before FcFontMatch, or the pattern lacks the defaults the
  // match compares against.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  if (match) {
    FcChar8* found = nullptr;
    FcChar8* matchedFamily = nullptr;
    // fontconfig nearly always returns some font, so with exactFamily the matched family is
    // compared case-insensitively with the one asked for.
    bool familyOk = !exactFamily ||
                    (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
                     text::EqualNoCase(reinterpret_cast<const char*>(matchedFamily), family));
    if (familyOk && FcPatternGetString(match, FC_FILE, 0, &found) == FcResultMatch)
      file = reinterpret_cast<const char*>(found);
    // found points into match, so the path is copied into file before match is destroyed.
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

TTF_Font* OpenAtHeight(const std::string& file, int height) {
  // SDL_ttf is started only if it is not running yet; an empty path or a height of zero or less
  // gives nullptr.
  if (file.empty() || height <= 0 || (!TTF_WasInit() && TTF_Init() != 0)) return nullptr;
  TTF_Font* font = TTF_OpenFont(file.c_str(), height);
  if (!font) return nullptr;
  int natural = TTF_FontHeight(font);
  // Example: for height 20, if the font opened at 20 reports a line height of 24, the guess is
  // 20*20/24 = 16.
  int size = natural > 0 ? std::max(1, height * height / natural) : height;
  TTF_SetFontSize(font, size);
  // Heights grow unevenly with the size: step to the largest size that is not too tall.
  while (size < 4 * height && TTF_SetFontSize(font, size + 1) == 0 &&
         TTF_FontHeight(font) <= height)
    ++size;
  while (size > 1 && TTF_SetFontSize(font, size) == 0 && TTF_FontHeight(font) > height) --size;
  // Above size 1, the downward loop's first SetFontSize puts back the size the upward loop last
  // accepted, replacing the too-tall size+1 it tried.
  return font;
}

}  // namespace fontfiles
