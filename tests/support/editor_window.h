// A stand-in for the window manager while the console waits for a program it started: the
// program's window takes the focus once the program has created the file `shown` (as a real
// editor shows its window), and the console gets it back when the program has ended and the
// window has been up for a moment (stand-in editors end at once; the wait looks at the focus
// only between its polls). The dummy video driver never moves the focus, so without it every
// return wait lasts its full length. The moment is taken on the program's clock, so that a
// test on the virtual clock waits no real time for it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "console/KrCrt.h"
#include "platform/launcher.h"
#include "platform/messages.h"

namespace testsupport {

inline void FocusGoesToTheStartedWindow(const std::string& shown) {
  static constexpr uint64_t kShownForMs = 300;
  KrCrt::EnsureConsoleWindow();
  messages::AddIdleTask([shown, away = false, since = uint64_t{0}]() mutable {
    std::error_code error;
    if (!away && std::filesystem::remove(shown, error)) {
      away = true;
      since = messages::NowMs();
      messages::Post(messages::WM_KILLFOCUS);
    } else if (away && messages::NowMs() - since >= kShownForMs && !launcher::LastProgramRunning()) {
      away = false;
      messages::Post(messages::WM_SETFOCUS);
    }
  });
}

}  // namespace testsupport
