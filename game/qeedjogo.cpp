#include "game/qeedjogo.h"

namespace qeedjogo {

// The editors are not written yet: both choices come straight back to the main prompt.
void CreateNewGame() {}
void OpenGameForEditing() {}

}  // namespace qeedjogo
