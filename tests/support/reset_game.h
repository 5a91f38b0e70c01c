// The reset of the game library, then of the libraries below it (see reset_platform.h).
#pragma once

#include "game/qearq.h"
#include "game/qeedlugs.h"
#include "game/qeexibe.h"
#include "game/qejoga.h"
#include "game/qemci.h"
#include "game/qeslides.h"
#include "game/qevars.h"
#include "placescripts/placescripts.h"
#include "support/reset_script.h"

namespace testsupport {

inline void ResetGame() {
  qeedlugs::ResetForTests();
  qeslides::ResetForTests();
  qeexibe::ResetForTests();
  qejoga::ResetForTests();
  qemci::ResetForTests();
  qevars::ResetForTests();
  qearq::ResetForTests();
  placescripts::ResetForTests();
  ResetScriptModules();
  ResetKrlib();
}

}  // namespace testsupport
