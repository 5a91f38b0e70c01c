// What the window needs of X11 itself, under SDL's X11 driver. Only window.cpp includes this.
#pragma once

#include <SDL.h>

#include <string>

namespace window::x11 {

// Maps the window and waits until it is mapped, asking the window manager again now and then:
// SDL's own wait has no end, and a manager still starting may never map a window asked for
// meanwhile. True at once when the window is not an X11 one; false after a bounded wait,
// with the reason in why.
bool MapAndAwait(SDL_Window* window, std::string& why);

}  // namespace window::x11
