// The reset of the game library, then of the libraries below it (see reset_platform.h).
#pragma once

#include "game/qevars.h"
#include "support/reset_script.h"

namespace testsupport {

inline void ResetGame() {
  qevars::ResetForTests();
  ResetScriptModules();
  ResetKrlib();
}

}  // namespace testsupport
