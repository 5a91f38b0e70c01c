// The reset of the game library, then of the libraries below it (see reset_platform.h).
#pragma once

#include "game/qejoga.h"
#include "game/qevars.h"
#include "support/reset_script.h"

namespace testsupport {

inline void ResetGame() {
  qejoga::ResetForTests();
  qevars::ResetForTests();
  ResetScriptModules();
  ResetKrlib();
}

}  // namespace testsupport
