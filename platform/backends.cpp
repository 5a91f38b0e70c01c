#include "platform/backends.h"

#include "platform/audio.h"
#include "platform/diag.h"
#include "platform/keysource.h"
#include "platform/launcher.h"
#include "platform/media.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/session.h"
#include "platform/testmode.h"
#include "platform/window.h"

namespace backends {

void Choose() {
  bool test = testmode::Active();
  messages::UseClock(test ? messages::VirtualClockBackend : messages::RealClock);
  window::UseVideo(test ? window::TestVideo : window::SdlVideo);
  keysource::Use(testmode::InputActive() ? keysource::KeyScript : keysource::Keyboard);
  audio::UseDevice(test ? audio::NoDevice : audio::SdlDevice);
  msgbox::UseBackend(test ? msgbox::TracedBox : msgbox::SdlBox);
  launcher::UseBackend(test ? launcher::TracedLaunches : launcher::Spawner);
  media::UseBackend(test ? media::TestPlayers() : media::RealPlayers());
  session::UseBackend(test ? session::SignalsAsFound : session::CaughtSignals);
}

bool OpenOnce(TOpening& opening, std::string_view service, bool (*open)(std::string& why)) {
  if (!opening.Tried) {
    opening.Tried = true;
    std::string why;
    opening.Open = open(why);
    if (!opening.Open) diag::Report(service, why);
  }
  return opening.Open;
}

}  // namespace backends
