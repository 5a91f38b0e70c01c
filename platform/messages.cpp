#include "platform/messages.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/diag.h"
#include "platform/keys.h"

namespace messages {

namespace {

// A wait looks again this often while a task has work in progress.
constexpr int kBusyWaitCapMs = 20;
// How often a pause lets the internal work run.
constexpr uint64_t kIdleStepMs = 10;

struct TClock {
  const TClockBackend* override = nullptr;  // the test hook's clock, if any
  bool started = false;
  uint64_t startMono = 0;
  int64_t startEpoch = 0;
  uint64_t advanced = 0;
};

// The queue is guarded by gMutex.
struct TState {
  std::deque<Message> Queue;
  std::function<void(const Message&)> Handler;
  std::function<void()> NativePump;
  std::vector<std::function<void()>> IdleTasks;
  std::vector<std::function<void()>> PauseTasks;
  bool PollSoon = false;  // a task has work in progress that nothing wakes the program for
  uint64_t BreakKeys = 0;  // Ctrl+Break presses handed to the window procedure
  TClock Clock;
};

std::mutex gMutex;
TState gState;
// Outside the record: SDL's wake-up event is registered once for the run, and a wake-up
// already posted is still in SDL's queue after a reset.
std::atomic<bool> gWakePending{false};
std::atomic<uint32_t> gWakeEvent{0};
// Outside the record: the clock of the run is chosen once, at start-up.
const TClockBackend* gClock = &RealClock;

const TClockBackend& Clock() { return gState.Clock.override ? *gState.Clock.override : *gClock; }

uint64_t RealMonoMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t RealEpochMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The virtual clock starts at the real time of its first reading.
void StartClock() {
  if (gState.Clock.started) return;
  gState.Clock.started = true;
  gState.Clock.startMono = RealMonoMs();
  gState.Clock.startEpoch = RealEpochMs();
}

uint32_t WakeEvent() {
  static std::once_flag once;
  std::call_once(once, [] {
    // SDL would make a quit event of Ctrl+C and SIGTERM: Ctrl+C keeps its usual meaning for
    // a program started from a terminal, and the end of the session is the session module's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) diag::Report("events", SDL_GetError());
    gWakeEvent = SDL_RegisterEvents(1);
  });
  return gWakeEvent;
}

// A wake-up that comes while this runs may have its event drained by the pump at its end:
// gWakePending, set again, tells the wait after it not to sleep.
void RunNative() {
  WakeEvent();
  // Cleared first: a wake-up from now on asks for another run of the tasks.
  gWakePending = false;
  gState.PollSoon = false;
  for (const auto& task : gState.IdleTasks) task();
  for (const auto& task : gState.PauseTasks) task();
  if (gState.NativePump) {
    gState.NativePump();
  } else {
    // Nobody owns the window events yet: only our wake-ups can be in SDL's queue.
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
}

bool TakeOne(Message& m) {
  std::lock_guard lock(gMutex);
  if (gState.Queue.empty()) return false;
  m = gState.Queue.front();
  gState.Queue.pop_front();
  return true;
}

}  // namespace

void Wake() {
  uint32_t wake = WakeEvent();
  if (!gWakePending.exchange(true) && wake != static_cast<uint32_t>(-1)) {
    SDL_Event e{};
    e.type = wake;
    SDL_PushEvent(&e);
  }
}

void Post(const Message& m) {
  WakeEvent();
  {
    std::lock_guard lock(gMutex);
    gState.Queue.push_back(m);
  }
  Wake();
}

uint64_t BreakKeysHandled() { return gState.BreakKeys; }

void SetHandler(std::function<void(const Message&)> handler) {
  gState.Handler = std::move(handler);
}
void SetNativePump(std::function<void()> pump) { gState.NativePump = std::move(pump); }
void AddIdleTask(std::function<void()> task) { gState.IdleTasks.push_back(std::move(task)); }
void AddPauseTask(std::function<void()> task) { gState.PauseTasks.push_back(std::move(task)); }
void PollSoon() { gState.PollSoon = true; }

void Discard(const std::function<bool(const Message&)>& drop) {
  std::lock_guard lock(gMutex);
  std::erase_if(gState.Queue, drop);
}

bool Pending() {
  std::lock_guard lock(gMutex);
  return !gState.Queue.empty();
}

void PumpAll() {
  RunNative();
  // Messages posted while handling wait for the next pump, so a handler that posts cannot
  // keep this loop going for ever.
  std::size_t count;
  {
    std::lock_guard lock(gMutex);
    count = gState.Queue.size();
  }
  Message m;
  for (std::size_t i = 0; i < count && TakeOne(m); ++i) {
    if (m.msg == WM_KEYDOWN && m.wParam == keys::VK_CANCEL) ++gState.BreakKeys;
    if (gState.Handler) gState.Handler(m);
  }
}

void WaitMessage() {
  RunNative();
  if (Pending() || gWakePending) return;
  SDL_WaitEventTimeout(nullptr, gState.PollSoon ? kBusyWaitCapMs : kIdleWaitCapMs);
}

void PauseMs(uint32_t ms) {
  Clock().Sleep(ms);
  PumpAll();
}

bool VirtualClock() { return Clock().Virtual; }
uint64_t NowMs() { return Clock().NowMs(); }
int64_t EpochMs() { return Clock().EpochMs(); }
void AdvanceClock(uint32_t ms) { Clock().Advance(ms); }

namespace {

// The internal work goes on while the pause lasts: video frames, media ends.
void RealSleep(uint32_t ms) {
  uint64_t end = RealMonoMs() + ms;
  for (uint64_t now = RealMonoMs(); now < end; now = RealMonoMs()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint64_t>(end - now, kIdleStepMs)));
    for (const auto& task : gState.PauseTasks) task();
  }
}

uint64_t VirtualNowMs() {
  StartClock();
  return gState.Clock.startMono + gState.Clock.advanced;
}

int64_t VirtualEpochMs() {
  StartClock();
  return gState.Clock.startEpoch + static_cast<int64_t>(gState.Clock.advanced);
}

void VirtualAdvance(uint32_t ms) {
  StartClock();
  gState.Clock.advanced += ms;
}

void VirtualSleep(uint32_t ms) {
  VirtualAdvance(ms);
  std::this_thread::yield();  // other threads still get to run
}

}  // namespace

const TClockBackend RealClock{false, RealMonoMs, RealEpochMs, RealSleep, [](uint32_t) {}};
const TClockBackend VirtualClockBackend{true, VirtualNowMs, VirtualEpochMs, VirtualSleep,
                                        VirtualAdvance};

void UseClock(const TClockBackend& clock) { gClock = &clock; }

void SetVirtualClockForTests(bool on) {
  gState.Clock.override = on ? &VirtualClockBackend : &RealClock;
}

void ResetForTests() {
  std::lock_guard lock(gMutex);
  gState = TState{};
}

}  // namespace messages
