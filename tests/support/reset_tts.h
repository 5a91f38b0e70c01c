// The reset of the built-in voice's library, then of the libraries below it (see
// reset_platform.h).
#pragma once

#include "support/reset_krlib.h"
#include "tts/krvendil.h"
#include "tts/uttsExcessoes.h"
#include "tts/uttsInic.h"
#include "tts/uttsIvora.h"
#include "tts/uttsPreproc.h"
#include "tts/uttsProsodia.h"

namespace testsupport {

inline void ResetTts() {
  krvendil::ResetForTests();
  uttsIvora::ResetForTests();
  uttsProsodia::ResetForTests();
  uttsPreproc::ResetForTests();
  uttsInic::ResetForTests();
  uttsExcessoes::ResetForTests();
  ResetKrlib();
}

}  // namespace testsupport
