// The window's clipboard: plain text, Windows-1252 inside and UTF-8 outside.
#include <SDL.h>

#include "platform/text.h"
#include "platform/window_state.h"

namespace window {

bool SetClipboardText(std::string_view cp1252) {
  return EnsureVideo() && SDL_SetClipboardText(text::Cp1252ToUtf8(cp1252).c_str()) == 0;
}

std::optional<std::string> ClipboardText() {
  if (!EnsureVideo() || !SDL_HasClipboardText()) return std::nullopt;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return std::nullopt;
  std::string text = text::Utf8ToCp1252(utf8);
  SDL_free(utf8);
  return text;
}

}  // namespace window
