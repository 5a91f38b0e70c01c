/*
 * Picks where keys come from during a console wait: the real keyboard, which just blocks on the
 * window's message queue, or the test key script, whose events become simulated key messages or
 * screenshots. A global pointer, Keyboard by default and replaced by Use, selects the source;
 * Await and Poll forward to it. AwaitScript calls BeforeEvent before fetching an event, PollScript
 * only once one was found.
 */
#include "platform/keysource.h"

#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/window.h"

namespace keysource {

namespace {

// A key-script event becomes the messages a real keyboard makes.
void HandOver(const testmode::ScriptEvent& event) {
  switch (event.kind) {
    case testmode::ScriptEvent::Wait: break;  // the script reader spends these
    case testmode::ScriptEvent::Shot:
      window::SaveBmp(testmode::ShotPath(event.text));
      break;
    case testmode::ScriptEvent::Key:
      window::SimulateKey(event.vk, event.mods, window::KeyChar(event.vk, event.mods));
      break;
    case testmode::ScriptEvent::Text:
      for (char ch : event.text) {
        auto c = static_cast<unsigned char>(ch);
        uint32_t vk = 0;
        uint8_t mods = 0;
        // Example: 'a' (0x61) gives virtual key 0x41 without modifiers, 'A' gives 0x41 with Shift,
        // and digits and space are their own codes.
        if (c >= 'a' && c <= 'z') vk = c - 32;
        if (c >= 'A' && c <= 'Z') {
          vk = c;
          mods = messages::ModShift;
        }
        if ((c >= '0' && c <= '9') || c == ' ') vk = c;
        // Every character is simulated with itself as the typed character, even one that got no
        // virtual key (vk stays 0).
        window::SimulateKey(vk, mods, c);
      }
      break;
  }
}

bool AwaitKeyboard(const TWait&) {
  messages::WaitMessage();
  return true;
}

// The keyboard's keys arrive through window messages, so a poll never hands anything over here.
bool PollKeyboard(const TWait&) { return false; }

// The key script stands in for the keyboard while the program waits for a key.
bool AwaitScript(const TWait& wait) {
  wait.BeforeEvent();
  auto event = testmode::NextScriptEvent(wait.Room);
  // A script with no events left makes Await report that no more keys can come.
  if (!event) return false;
  HandOver(*event);
  return true;
}

bool PollScript(const TWait& wait) {
  auto event = testmode::PollScriptEvent(wait.Room);
  if (!event) return false;
  // BeforeEvent runs only once an event exists, so a poll that finds nothing records no screen.
  wait.BeforeEvent();
  HandOver(*event);
  return true;
}

const TSource* gSource = &Keyboard;

}  // namespace

const TSource Keyboard{AwaitKeyboard, PollKeyboard};
const TSource KeyScript{AwaitScript, PollScript};

void Use(const TSource& source) { gSource = &source; }
bool Await(const TWait& wait) { return gSource->Await(wait); }
bool Poll(const TWait& wait) { return gSource->Poll(wait); }

}  // namespace keysource
