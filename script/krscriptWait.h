// The waits of a running script (a pause, a line from a connection, room to send): short
// pauses that keep the console's messages flowing, each given up for Ctrl+Break, and some
// after a bound on the time they count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "console/KrCrt.h"

namespace krscript {

inline constexpr int64_t kNoWaitBound = std::numeric_limits<int64_t>::max();

enum class TWaitStep { Paused, Break, PastBound };

// Pauses StepMs and counts them in WaitedMs, the time the wait has taken so far: Break when
// Ctrl+Break came meanwhile, PastBound when WaitedMs is now past BoundMs.
inline TWaitStep PauseStep(int64_t& WaitedMs, uint16_t StepMs, int64_t BoundMs = kNoWaitBound) {
  KrCrt::PauseMs(StepMs);
  if (KrCrt::BreakRequested) return TWaitStep::Break;
  WaitedMs += StepMs;
  return WaitedMs > BoundMs ? TWaitStep::PastBound : TWaitStep::Paused;
}

// ESPERA pauses in steps this long, so that Ctrl+Break stops it at once.
inline constexpr int64_t kPauseStepMs = 100;

// Pauses Ms milliseconds in short steps; false as soon as Ctrl+Break asks the run to stop.
inline bool PauseUnlessBreak(int64_t Ms) {
  for (int64_t waited = 0; waited < Ms;) {
    const auto step = static_cast<uint16_t>(std::min(Ms - waited, kPauseStepMs));
    if (PauseStep(waited, step) == TWaitStep::Break) return false;
  }
  return true;
}

}  // namespace krscript
