// A stand-in for the window manager while the console waits for a program it started: the
// program's window takes the focus once the program has created the file `shown` (as a real
// editor shows its window), and the console gets it back when the program has ended and the
// window has been up for a moment (stand-in editors end at once; the wait looks at the focus
// only between its polls). The dummy video driver never moves the focus, so without it every
// return wait lasts its full length.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "console/KrCrt.h"
#include "platform/launcher.h"
#include "platform/messages.h"

namespace testsupport {

inline void FocusGoesToTheStartedWindow(const std::string& shown) {
  using Clock = std::chrono::steady_clock;
  static constexpr auto kShownFor = std::chrono::milliseconds(300);
  KrCrt::EnsureConsoleWindow();
  messages::AddIdleTask([shown, away = false, since = Clock::time_point{}]() mutable {
    std::error_code error;
    if (!away && std::filesystem::remove(shown, error)) {
      away = true;
      since = Clock::now();
      messages::Post(messages::WM_KILLFOCUS);
    } else if (away && Clock::now() - since >= kShownFor && !launcher::LastProgramRunning()) {
      away = false;
      messages::Post(messages::WM_SETFOCUS);
    }
  });
}

}  // namespace testsupport
