// The edit menu: creating a new game and opening one for editing.
#pragma once

namespace qeedjogo {

void CreateNewGame();
void OpenGameForEditing();

}  // namespace qeedjogo
