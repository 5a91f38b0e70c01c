// The reset of the script library, then of the libraries below it (see reset_platform.h).
#pragma once

#include "script/krmsaa.h"
#include "script/krrandom.h"
#include "script/krscript.h"
#include "support/reset_krlib.h"

namespace testsupport {

// The script library's own modules, for the resets of the libraries above it.
inline void ResetScriptModules() {
  krscript::ResetForTests();
  krmsaa::ResetForTests();
  krrandom::ResetForTests();
}

inline void ResetScript() {
  ResetScriptModules();
  ResetKrlib();
}

}  // namespace testsupport
