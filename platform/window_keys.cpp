// The window's keys: SDL's key and text events as the console's key messages, and the
// simulated keys.
#include <SDL.h>

#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/window_state.h"
#include "platform/window_x11.h"

namespace window {

namespace {

// Either Shift key and either Ctrl key set their flag. Any other SDL modifier, Num Lock among
// them, is dropped here.
uint8_t Mods(uint16_t sdlMods) {
  uint8_t m = 0;
  if (sdlMods & KMOD_SHIFT) m |= messages::ModShift;
  if (sdlMods & KMOD_CTRL) m |= messages::ModCtrl;
  // Right Alt is AltGr on the keyboards this program is used with.
  if (sdlMods & KMOD_LALT) m |= messages::ModAlt;
  return m;
}

// Keypad digits are matched by their index in pad. With Num Lock on, digit i becomes VK_NUMPAD0 +
// i (KP_7 gives VK_NUMPAD0 + 7). With it off, the key becomes the navigation key at the same index
// in nav (KP_7 gives VK_HOME). Any key matched nowhere gives 0.
uint32_t KeypadVk(SDL_Keycode k, bool numLock) {
  static constexpr SDL_Keycode pad[10] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3,
                                          SDLK_KP_4, SDLK_KP_5, SDLK_KP_6, SDLK_KP_7,
                                          SDLK_KP_8, SDLK_KP_9};
  static constexpr uint32_t nav[10] = {keys::VK_INSERT, keys::VK_END,  keys::VK_DOWN,
                                       keys::VK_NEXT,   keys::VK_LEFT, 0x0C,
                                       keys::VK_RIGHT,  keys::VK_HOME, keys::VK_UP,
                                       keys::VK_PRIOR};
  for (int i = 0; i < 10; ++i)
    if (pad[i] == k) return numLock ? keys::VK_NUMPAD0 + i : nav[i];
  if (k == SDLK_KP_PERIOD) return numLock ? keys::VK_DECIMAL : keys::VK_DELETE;
  return 0;
}

// Letters, digits and F1 to F12 are mapped by their offset from the first key of each range, so
// SDLK_c gives VK_A + 2 and SDLK_F3 gives VK_F1 + 2. A key that reaches the default case and is
// not on the keypad, such as right Alt, ends with 0.
uint32_t VirtualKey(const SDL_Keysym& ks) {
  SDL_Keycode k = ks.sym;
  if (k >= SDLK_a && k <= SDLK_z) return keys::VK_A + static_cast<uint32_t>(k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return keys::VK_0 + static_cast<uint32_t>(k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return keys::VK_F1 + static_cast<uint32_t>(k - SDLK_F1);
  switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return keys::VK_RETURN;
    case SDLK_ESCAPE: return keys::VK_ESCAPE;
    case SDLK_TAB: return keys::VK_TAB;
    case SDLK_BACKSPACE: return keys::VK_BACK;
    case SDLK_SPACE: return keys::VK_SPACE;
    case SDLK_UP: return keys::VK_UP;
    case SDLK_DOWN: return keys::VK_DOWN;
    case SDLK_LEFT: return keys::VK_LEFT;
    case SDLK_RIGHT: return keys::VK_RIGHT;
    case SDLK_HOME: return keys::VK_HOME;
    case SDLK_END: return keys::VK_END;
    case SDLK_PAGEUP: return keys::VK_PRIOR;
    case SDLK_PAGEDOWN: return keys::VK_NEXT;
    case SDLK_INSERT: return keys::VK_INSERT;
    case SDLK_DELETE: return keys::VK_DELETE;
    // Break is Ctrl+Pause on PC keyboards.
    case SDLK_PAUSE: return (ks.mod & KMOD_CTRL) ? keys::VK_CANCEL : keys::VK_PAUSE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return keys::VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return keys::VK_CONTROL;
    case SDLK_LALT: return keys::VK_MENU;
    case SDLK_CAPSLOCK: return keys::VK_CAPITAL;
    case SDLK_KP_MULTIPLY: return keys::VK_MULTIPLY;
    case SDLK_KP_PLUS: return keys::VK_ADD;
    case SDLK_KP_MINUS: return keys::VK_SUBTRACT;
    case SDLK_KP_DIVIDE: return keys::VK_DIVIDE;
    // The keypad keys the switch left out are mapped here, using SDL's Num Lock state from the
    // same event.
    default: return KeypadVk(k, (ks.mod & KMOD_NUM) != 0);
  }
}

// Alt without Ctrl makes the system key messages, as do F10 and the Alt key itself.
bool IsSystemKey(uint32_t vk, uint8_t mods) {
  // Alt together with Ctrl makes ordinary key messages. F10 and the Alt key itself are system keys
  // with any modifiers.
  bool alt = (mods & messages::ModAlt) && !(mods & messages::ModCtrl);
  return alt || vk == keys::VK_F10 || vk == keys::VK_MENU;
}

// IsSystemKey chooses between the system and the ordinary message. The virtual key, the modifiers
// and the time go into both the same way.
void PostKeyDown(uint32_t vk, uint8_t mods, uint64_t at) {
  messages::Post({IsSystemKey(vk, mods) ? messages::WM_SYSKEYDOWN : messages::WM_KEYDOWN, vk, 0,
                  mods, at});
}

void PostKeyUp(uint32_t vk, uint8_t mods, uint64_t at) {
  messages::Post(
      {IsSystemKey(vk, mods) ? messages::WM_SYSKEYUP : messages::WM_KEYUP, vk, 0, mods, at});
}

// The character is placed where the key messages place their virtual key.
void PostChar(uint8_t ch, uint8_t mods, uint64_t at) {
  messages::Post({messages::WM_CHAR, ch, 0, mods, at});
}

}  // namespace

// Printable characters come with SDL's text events; the control characters are made here.
void PostKey(const SDL_KeyboardEvent& e) {
  uint32_t vk = VirtualKey(e.keysym);
  // A key that VirtualKey maps to 0 posts nothing, neither its press nor its release.
  if (vk == 0) return;
  uint8_t mods = Mods(e.keysym.mod);
  // Every message made from this one SDL event carries the X event's time.
  uint64_t at = x11::KeyTime();
  // A release posts only its up message and never a character.
  if (e.type == SDL_KEYUP) {
    PostKeyUp(vk, mods, at);
    return;
  }
  PostKeyDown(vk, mods, at);
  // Only control characters are posted from here. Letters, digits and space (32 and above) come
  // through PostText for the same key. Ctrl+C gives 3 and is posted here; a plain c gives 99 and
  // is left to the text event.
  uint8_t ch = KeyChar(vk, mods);
  if (ch != 0 && ch < 32) PostChar(ch, mods, at);
}

void PostText(const char* utf8) {
  // The modifiers are read from SDL's current state, because a text event does not carry them.
  // Text typed under Alt without Ctrl is dropped, which matches KeyChar giving 0 under Alt.
  uint8_t mods = Mods(SDL_GetModState());
  if ((mods & messages::ModAlt) && !(mods & messages::ModCtrl)) return;
  uint64_t at = x11::KeyTime();
  // Each byte of the code page 1252 conversion becomes its own WM_CHAR, and all of them share one
  // time.
  for (char c : text::Utf8ToCp1252(utf8)) PostChar(static_cast<unsigned char>(c), mods, at);
}

uint8_t KeyChar(uint32_t vk, uint8_t mods) {
  bool ctrl = mods & messages::ModCtrl, alt = mods & messages::ModAlt;
  if (alt) return 0;  // Alt makes system characters, which the console does not take
  switch (vk) {
    case keys::VK_RETURN: return 13;
    case keys::VK_TAB: return 9;
    case keys::VK_ESCAPE: return 27;
    case keys::VK_BACK: return 8;
    case keys::VK_SPACE: return ' ';
    default: break;
  }
  // With Ctrl, a letter gives 1 to 26 (Ctrl+A gives 1). Without Ctrl, the virtual key itself is
  // the character when Shift is held, and 32 is added to it when Shift is not.
  if (vk >= keys::VK_A && vk < keys::VK_A + 26) {
    if (ctrl) return static_cast<uint8_t>(vk - keys::VK_A + 1);
    return static_cast<uint8_t>((mods & messages::ModShift) ? vk : vk + 32);
  }
  // A digit gives its virtual key whether or not Shift is held. With Ctrl it gives nothing.
  if (vk >= keys::VK_0 && vk <= keys::VK_0 + 9 && !ctrl) return static_cast<uint8_t>(vk);
  return 0;
}

// Posts the press, then the character when ch is not 0, then the release. All three take their
// time from NowMs, since no X event lies behind them. The caller passes the character rather than
// KeyChar deriving it.
void SimulateKey(uint32_t vk, uint8_t mods, uint8_t ch) {
  uint64_t at = messages::NowMs();
  PostKeyDown(vk, mods, at);
  if (ch != 0) PostChar(ch, mods, at);
  PostKeyUp(vk, mods, at);
}

}  // namespace window
