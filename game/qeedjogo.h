// The edit menu: where an author works on one game, reached by creating a new game or opening
// one. Every editing operation is a letter, also offered by F1 (spoken list) and F9 (pop-up).
#pragma once

namespace qeedjogo {

// The editing loop for the game in `Game`; returns when the author ends or abandons.
void EditGameMenu();
// Asks for a new game folder and file name, creates the file with a new game and edits it.
void CreateNewGame();
// Asks for a game folder and file, loads it and edits it.
void OpenGameForEditing();
// The F1 list of the letters.
void ShowEditorHelp();
// The F9 pop-up menu; the letter of the chosen row, Esc when cancelled.
char ChooseEditorOption();

}  // namespace qeedjogo
