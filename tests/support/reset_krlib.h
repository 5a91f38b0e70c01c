// The reset of the console and speech library, then of the platform (see reset_platform.h).
#pragma once

#include "console/KrCrt.h"
#include "speech/KRSAPI54.h"
#include "speech/krSapi5.h"
#include "speech/krTradut.h"
#include "speech/krinter.h"
#include "speech/krsapi.h"
#include "speech/krsapi4.h"
#include "speech/krwav.h"
#include "speech/krwin.h"
#include "support/reset_platform.h"
#include "widgets/krExec.h"
#include "widgets/krarq.h"
#include "widgets/krform.h"
#include "widgets/lumestra.h"

namespace testsupport {

// Resets the widget, speech and console modules in turn, then the platform below them.
inline void ResetKrlib() {
  krExec::ResetForTests();
  krarq::ResetForTests();
  krform::ResetForTests();
  lumestra::ResetForTests();
  krwin::ResetForTests();
  krsapi::ResetForTests();
  krsapi4::ResetForTests();
  KRSAPI54::ResetForTests();
  krSapi5::ResetForTests();
  krTradut::ResetForTests();
  krinter::ResetForTests();
  krwav::ResetForTests();
  KrCrt::ResetForTests();
  // The platform comes last, after every module above it has been reset.
  ResetPlatform();
}

}  // namespace testsupport
