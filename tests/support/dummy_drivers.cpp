// Every test program runs on SDL's dummy video and audio drivers unless told otherwise, so
// that tests need no display or sound card (the dummy audio driver still plays in real time).
#include <cstdlib>

namespace {

const bool kDummyDrivers = [] {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

}  // namespace
