// The window's clipboard: plain text, Windows-1252 inside and UTF-8 outside.
#include <SDL.h>

#include "platform/diag.h"
#include "platform/text.h"
#include "platform/window_state.h"
#include "platform/window_x11.h"

namespace window {

namespace {

// A character of Windows-1252 comes from at most this many bytes of UTF-8 (one that has none
// stands for a code point of four, and becomes '?').
constexpr std::size_t kUtf8PerChar = 4;

std::optional<std::string> SdlClipboardText() {
  if (!SDL_HasClipboardText()) return std::nullopt;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return std::nullopt;
  std::string text = text::Utf8ToCp1252(utf8);
  SDL_free(utf8);
  return text;
}

}  // namespace

bool SetClipboardText(std::string_view cp1252) {
  if (!EnsureVideo() || SDL_SetClipboardText(text::Cp1252ToUtf8(cp1252).c_str()) != 0)
    return false;
  if (OnX11()) x11::NoteOwnClipboard();
  return true;
}

// SDL's own reading of another program's clipboard takes no text that comes in pieces, and
// reads the whole of one that does not: under X11 the holder is asked here.
std::optional<std::string> ClipboardText(std::size_t maxChars) {
  if (!EnsureVideo()) return std::nullopt;
  std::optional<std::string> text;
  if (!OnX11()) {
    text = SdlClipboardText();
  } else if (maxChars > 0) {
    x11::TPasted pasted = x11::ReadClipboard(maxChars * kUtf8PerChar);
    switch (pasted.Result) {
      case x11::TPaste::Sdl: text = SdlClipboardText(); break;
      case x11::TPaste::Text: text = text::Utf8ToCp1252(pasted.Utf8); break;
      case x11::TPaste::NoText: break;
      case x11::TPaste::Failed: diag::Report("clipboard", pasted.Why); break;
    }
  }
  if (text && text->size() > maxChars) text->resize(maxChars);
  return text;
}

}  // namespace window
