// The end of the desktop session the program runs in: a logout or a shutdown (SIGTERM), or
// the terminal it was started from closed (SIGHUP).
//
// The program does not end inside the signal: the handler only notes it and wakes the main
// thread, and the window layer hands it on at its next look at the messages as it hands on a
// window taken away from outside, so that what is being edited is kept and the goodbye said.
// A signal ignored when the program started (nohup) stays ignored.
#pragma once

#include <string_view>

namespace session {

// Why the session ended, for standard error; empty until a caught signal came.
std::string_view Ended();

// The backend: the signals caught, or left as the program found them (the test mode, whose
// runs a test's time limit must still end wherever they are).
struct TBackend {
  void (*Use)();
};
extern const TBackend CaughtSignals;
extern const TBackend SignalsAsFound;
// Chosen at start-up (the signals as found until then); choosing again is allowed.
void UseBackend(const TBackend& backend);

// Forgets a signal that came, and gives the signals back as found.
void ResetForTests();

}  // namespace session
