// A test's wait for something that happens meanwhile (a worker's notice, a window shown, a
// program ended): Pause, a short pause that keeps the messages flowing (the console's, where
// the console's own handling matters), again and again until Done holds or Limit has passed on
// the real clock; whether it held.
#pragma once

#include <chrono>

#include "platform/messages.h"

namespace testsupport {

inline void PlatformPause() { messages::PauseMs(1); }

template <typename Done, typename Pause = void (*)()>
bool PumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5),
               Pause pause = PlatformPause) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pause();
  }
  return true;
}

}  // namespace testsupport
