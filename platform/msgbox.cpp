/*
 * Routes ShowMessage through a backend pointer: SDL's error box by default, or the test mode's
 * trace once UseBackend picks TracedBox.
 */
#include "platform/msgbox.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/testmode.h"
#include "platform/text.h"

namespace msgbox {

namespace {

void ShowSdl(std::string_view text) {
  std::string utf8 = text::Cp1252ToUtf8(text);
  // SDL_ShowSimpleMessageBox returns nonzero when no dialog can be shown; the text then goes to
  // standard error, followed by SDL's reason.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Brelvin", utf8.c_str(), nullptr) != 0) {
    std::fprintf(stderr, "%s\n", utf8.c_str());
    std::fprintf(stderr, "message box: %s\n", SDL_GetError());
  }
}

void Trace(std::string_view text) { testmode::Trace("msgbox", text); }

const TBackend* gBackend = &SdlBox;

}  // namespace

const TBackend SdlBox{ShowSdl};
const TBackend TracedBox{Trace};

void UseBackend(const TBackend& backend) { gBackend = &backend; }

void ShowMessage(std::string_view text) { gBackend->Show(text); }

}  // namespace msgbox
