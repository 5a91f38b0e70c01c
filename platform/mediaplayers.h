// The real players behind the media interpreter; nothing outside platform/media*.cpp
// includes this.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/media.h"

namespace media {

// libmpv: sound to the default output, video drawn into the console window's framebuffer.
std::unique_ptr<TPlayer> NewMpvPlayer();
// The MIDI synthesiser with the General MIDI soundfont, mixed into the sound layer.
std::unique_ptr<TPlayer> NewMidiPlayer();

// Whether sound must go nowhere: the players of the run are silent, or the sound driver is
// the dummy one of the tests.
bool NullAudio();

}  // namespace media
