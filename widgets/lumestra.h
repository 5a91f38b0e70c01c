// Screen review: a review cursor moves over the console's cells, independently of any input
// going on, and keys read characters, words, fields, rows or the whole screen aloud.
#pragma once

namespace lumestra {

// Runs the review loop until Esc; the text cursor then goes back where it was.
void ScreenReviewMode();

void ResetForTests();

}  // namespace lumestra
