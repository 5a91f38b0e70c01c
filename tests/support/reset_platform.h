// One reset per library for the fixtures of tests, layered as the libraries are: each resets
// the modules of its library, a module before the modules it calls (so that what it holds
// below is released first), and then the library below it. A fixture calls the one of the
// library it tests in SetUp and in TearDown.
#pragma once

#include "platform/accessibility.h"
#include "platform/audio.h"
#include "platform/desktop.h"
#include "platform/espeak.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/media.h"
#include "platform/messages.h"
#include "platform/parport.h"
#include "platform/session.h"
#include "platform/settings.h"
#include "platform/testmode.h"
#include "platform/ttsengine4.h"
#include "platform/window.h"

namespace testsupport {

inline void ResetPlatform() {
  accessibility::ResetForTests();
  ttsengine4::ResetForTests();
  espeak::ResetForTests();
  desktop::ResetForTests();
  launcher::ResetForTests();
  parport::ResetForTests();
  media::ResetForTests();
  window::ResetForTests();
  session::ResetForTests();
  audio::ResetForTests();
  files::ResetFilesForTests();
  settings::ResetForTests();
  testmode::ResetForTests();
  messages::ResetForTests();
}

}  // namespace testsupport
