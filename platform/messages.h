// The one message queue of the program, on SDL events.
//
// Any thread may post; only the main thread pumps. The window layer turns SDL's own events
// into posted messages through the native pump it installs; the console's window procedure
// receives every message through the handler it installs.
#pragma once

#include <cstdint>
#include <functional>

namespace messages {

enum : uint32_t {
  WM_DESTROY = 0x0002,  // the window is gone (another program destroyed it), or its session ended
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_MOUSEMOVE = 0x0200,
  WM_RBUTTONDOWN = 0x0204,
  WM_USER = 0x0400,
  MM_MCINOTIFY = 953,
  MM_WOM_DONE = 957,
  SpeechStopMessage = WM_USER + 99,
  SpeechBusyMessage = 2980,
};

// Modifier snapshot taken when a key arrived.
enum : uint8_t { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

struct Message {
  uint32_t msg = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  uint8_t mods = 0;
  // When it happened, on the NowMs clock (for a key, when it was typed); 0: not said.
  uint64_t time = 0;
};

// Thread-safe; wakes a waiting main thread.
void Post(const Message& m);
inline void Post(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0, uint8_t mods = 0) {
  Post(Message{msg, wParam, lParam, mods});
}

// How many Ctrl+Break presses the pumps have handed to the window procedure: a wait that hands
// it every message (a media play with "wait") ends once this moves, as the break key ends it.
uint64_t BreakKeysHandled();

// Wakes a waiting main thread without a message (thread-safe), so that the internal work
// of the pumps runs at once.
void Wake();

// The window procedure; messages pumped while none is installed are dropped.
void SetHandler(std::function<void(const Message&)> handler);
// Called at the start of every pump and wait to turn native (SDL) events into messages.
void SetNativePump(std::function<void()> pump);
// Internal work that every pump and wait keeps going (video frames, children, media ends).
void AddIdleTask(std::function<void()> task);
// Work that also runs while a pause sleeps (video frames, media ends), every few ms.
void AddPauseTask(std::function<void()> task);
// Called by a task that has work in progress which nothing wakes the program for (a child
// running, a MIDI file or a video playing): the wait after this run of the tasks looks
// again within a few ms. Without it, a wait sleeps until a message or a wake-up comes.
void PollSoon();

// Removes every waiting message for which drop is true.
void Discard(const std::function<bool(const Message&)>& drop);

bool Pending();             // a posted message is waiting
void PumpAll();             // removes and handles every waiting message
void WaitMessage();         // blocks until something arrives, consumes nothing
// A wait with no work in progress sleeps at most this long, only against a wake-up missed.
inline constexpr int kIdleWaitCapMs = 1000;
void PauseMs(uint32_t ms);  // sleeps (virtual clock: moves the clock instead), then pumps

// The clock that waits and time-outs read. The test mode's is virtual: it starts at the real
// time and moves only by AdvanceClock and by pauses, so no test waits for real time to pass.
uint64_t NowMs();    // monotonic
int64_t EpochMs();   // the time of day: milliseconds since 1970-01-01 UTC
bool VirtualClock();
void AdvanceClock(uint32_t ms);  // virtual clock only

// The clock's backend: the real clock, whose pauses sleep, or the virtual one.
struct TClockBackend {
  bool Virtual;
  uint64_t (*NowMs)();
  int64_t (*EpochMs)();
  void (*Sleep)(uint32_t ms);    // a pause's time passing: slept, or moved on the clock
  void (*Advance)(uint32_t ms);  // nothing on the real clock
};
extern const TClockBackend RealClock;
extern const TClockBackend VirtualClockBackend;
// The clock of the run, chosen at start-up (the real one until then).
void UseClock(const TClockBackend& clock);
// Test hook: the virtual clock on or off whatever the run's clock (until ResetForTests).
void SetVirtualClockForTests(bool on);

void ResetForTests();

}  // namespace messages
