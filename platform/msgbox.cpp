#include "platform/msgbox.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/testmode.h"
#include "platform/text.h"

namespace msgbox {

void ShowMessage(std::string_view text) {
  if (testmode::Active()) {
    testmode::Trace("msgbox", text);
    return;
  }
  std::string utf8 = text::Cp1252ToUtf8(text);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Brelvin", utf8.c_str(), nullptr) != 0) {
    std::fprintf(stderr, "%s\n", utf8.c_str());
    std::fprintf(stderr, "message box: %s\n", SDL_GetError());
  }
}

}  // namespace msgbox
