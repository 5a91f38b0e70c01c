// The player.
#pragma once

namespace qejoga {

// Plays a game; with SkipIntro false the introduction chooses and loads it first.
void PlayGame(bool SkipIntro);

}  // namespace qejoga
