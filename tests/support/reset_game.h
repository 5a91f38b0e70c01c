// The reset of the game library, then of the libraries below it (see reset_platform.h).
#pragma once

#include "game/qeexibe.h"
#include "game/qejoga.h"
#include "game/qevars.h"
#include "support/reset_script.h"

namespace testsupport {

inline void ResetGame() {
  qeexibe::ResetForTests();
  qejoga::ResetForTests();
  qevars::ResetForTests();
  ResetScriptModules();
  ResetKrlib();
}

}  // namespace testsupport
