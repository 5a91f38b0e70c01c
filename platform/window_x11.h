// What the window needs of X11 itself, under SDL's X11 driver. Only platform/window*.cpp
// include this.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstddef>
#include <cstdint>

#include <string>
#include <string_view>

namespace window::x11 {

// Mapping the window, which SDL would wait for without end, while a manager still starting
// may never map a window asked for meanwhile: RequestMap asks for it and returns at once
// (false when the window is not an X11 one, which is shown as it is made);
// LookAtMap tells whether it is mapped yet (at once when the window is not an X11 one),
// asking the window manager again now and then, and gives up after a bounded wait from the
// request, with the reason in why. MapAndAwait asks and waits, true once mapped.
enum class TMapProgress { Waiting, Mapped, Failed };
bool RequestMap(SDL_Window* window);
TMapProgress LookAtMap(SDL_Window* window, std::string& why);
bool MapAndAwait(SDL_Window* window, std::string& why);
// Without a window manager nobody gives the window that is shown the keyboard focus: it takes
// it, as SDL does when it shows a window itself.
void FocusWithoutManager(SDL_Window* window);

// From now on the window is watched: its destruction by another program (xdotool
// windowclose) and the loss of the connection to the X server (xdotool windowkill) are
// noted, and the errors that Xlib would end the program with are ignored.
void Watch(SDL_Window* window);
// Why the window watched is gone; empty while it is there.
std::string_view Gone();

// Takes note of an X event that SDL passes on, before the SDL events it makes of it.
void Note(const SDL_SysWMmsg& message);
// When the key of the SDL key or text event now handled was typed, on the messages::NowMs
// clock: the time of its X event; the time now when SDL passed on none (another driver).
uint64_t KeyTime();

// The frame the window manager puts around a window, asked of it once (none without a
// manager, or with one that does not tell; why then says what went wrong, if anything did).
struct TFrame {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
};
TFrame Frame(std::string& why);

// The clipboard's text as the program that holds it gives it, read on a connection of its
// own: its first maxBytes bytes of UTF-8 only, however large it is (a large text comes in
// pieces, X's incremental transfer, and the reading stops once enough has come), each answer
// of the holder awaited for a bounded time, the whole transfer too. Sdl when the clipboard is
// the program's own (SDL answers from its copy: its window here would never be asked);
// Failed with the reason in Why.
enum class TPaste { Sdl, Text, NoText, Failed };
struct TPasted {
  TPaste Result = TPaste::NoText;
  std::string Utf8;
  std::string Why;
};
TPasted ReadClipboard(std::size_t maxBytes);
// SDL has just put a text on the clipboard: the window of its that holds it now is noted.
void NoteOwnClipboard();

void ResetForTests();

}  // namespace window::x11
