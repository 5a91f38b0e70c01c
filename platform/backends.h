// The backends of the platform services, chosen in one place: the real ones for the user, the
// test mode's (the key script, the virtual clock, the trace in place of what a user would see
// or hear) when the program runs under its test mode. Nothing else asks whether it runs under
// test.
#pragma once

#include <string>
#include <string_view>

namespace backends {

// Chosen by the program at start-up, before any service is used, and by the tests again
// whenever they turn the test mode on or off. Until then every service has its real backend.
void Choose();

// A backend that opens on first use (the X server, the accessibility bus): asked once, and
// when it cannot open, the cause goes to standard error and to a diag line of the trace.
struct TOpening {
  bool Tried = false;
  bool Open = false;
};
bool OpenOnce(TOpening& opening, std::string_view service, bool (*open)(std::string& why));

}  // namespace backends
