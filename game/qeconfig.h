// The two forms of the edit menu that edit the game as a whole: its general data, and its
// presentation (background picture, text font, play flags). Nothing is stored without the
// author's confirmation.
#pragma once

#include <array>
#include <string>

namespace qeconfig {

// The name, author, dates, version and five comment lines of `Game`.
void EditGeneralData();
// The ten values of the general data form in its order: name, author, creation date,
// version, version date, comments 1 to 5.
using TGeneralDataValues = std::array<std::string, 10>;
// The values as `Game` holds them, each cut to what a form field holds.
TGeneralDataValues GeneralDataValues();
// The general data form over Values, editing allowed; the key that ended it.
char RunGeneralDataForm(TGeneralDataValues& Values);
// Values into `Game`'s general data; `CommentCount` follows the last non-empty comment.
void StoreGeneralData(const TGeneralDataValues& Values);
// The default background picture, the font and the random-order and narration flags.
void EditPresentation();

}  // namespace qeconfig
