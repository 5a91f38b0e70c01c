// Where the console's keys come from while it waits for one: the keyboard, through the
// window's messages, or the test mode's key script, whose events are handed over as the
// keyboard would make them.
#pragma once

#include <cstddef>

namespace keysource {

// What the console tells of a wait for a key.
struct TWait {
  std::size_t Room;       // characters the key queue still takes: a longer text comes in pieces
  void (*BeforeEvent)();  // the console's record of its screen, made before an event is used
};

struct TSource {
  // Blocks until a key may have come; false when none can come any more (the script is used
  // up: the screen was recorded first).
  bool (*Await)(const TWait& wait);
  // For a poll that finds no key waiting: true when an event was handed over.
  bool (*Poll)(const TWait& wait);
};
extern const TSource Keyboard;
extern const TSource KeyScript;

// The source of the run, chosen at start-up (the keyboard until then).
void Use(const TSource& source);
bool Await(const TWait& wait);
bool Poll(const TWait& wait);

}  // namespace keysource
