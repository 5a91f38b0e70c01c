#include "widgets/lumestra.h"

namespace lumestra {

void ScreenReviewMode() {}

}  // namespace lumestra
