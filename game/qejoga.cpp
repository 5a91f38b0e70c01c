#include "game/qejoga.h"

namespace qejoga {

// The player is not written yet: choosing to play comes straight back to the main prompt.
void PlayGame(bool) {}

}  // namespace qejoga
