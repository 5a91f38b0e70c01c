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

  // Every load gets a file of this length, or fails at once with LoadError when it is not 0.
  uint32_t LengthMs = 1000;
  int LoadError = NoError;
  // With SlowLoads, a file stays loading until FinishLoads says how its load ended.
  bool SlowLoads = false;
  // The players made so far.
  int PlayersMade = 0;
  // One line per request: "open <file> <wave|midi|audio|video>", "play", "pause",
  // "seek <ms>", "area <x> <y> <w> <h>", "close".
  std::vector<std::string> Log;

  // Moves every playing player forward (one past its length is at its end).
  void Advance(uint32_t Ms);
  // Ends every load in progress: the file plays, or turns out not to.
  void FinishLoads(bool Playable);

  std::unique_ptr<TPlayer> NewPlayer(TDeviceType Type) override;

  class TFakePlayer;

 private:
  friend class TFakePlayer;
  std::vector<TFakePlayer*> players_;
};

}  // namespace media
