// The fake media backend of tests: players that keep a position, move only when told and
// log what they were asked to do.
#pragma once

#include <string>
#include <vector>

#include "platform/media.h"

namespace media {

class TFakeBackend : public TBackend {
 public:
  TFakeBackend();
  ~TFakeBackend() override;

  // Every open gets a player of this length, or fails with OpenError when it is not 0.
  uint32_t LengthMs = 1000;
  int OpenError = NoError;
  // One line per request: "open <file> <wave|midi|audio|video>", "play", "pause",
  // "seek <ms>", "area <x> <y> <w> <h>", "close".
  std::vector<std::string> Log;

  // Moves every playing player forward (one past its length is at its end).
  void Advance(uint32_t Ms);

  std::unique_ptr<TPlayer> Open(const std::string& HostPath, TDeviceType Type,
                                int& Error) override;

  class TFakePlayer;

 private:
  friend class TFakePlayer;
  std::vector<TFakePlayer*> players_;
};

}  // namespace media
