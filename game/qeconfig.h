// The two forms of the edit menu that edit the game as a whole: its general data, and its
// presentation (background picture, text font, play flags). Nothing is stored without the
// author's confirmation.
#pragma once

namespace qeconfig {

// The name, author, dates, version and five comment lines of `Game`.
void EditGeneralData();
// The default background picture, the font and the random-order and narration flags.
void EditPresentation();

}  // namespace qeconfig
