// The place editor: the places of the open game in a spoken list, with single letters (and an
// F9 menu) to edit a place in its form, insert, move and remove places, edit a place's slides,
// view a place as the player sees it, play from a place and save the game.
#pragma once

#include <memory>
#include <string>

#include "game/qevars.h"

namespace qeedlugs {

// Runs the editor from place 1 until Esc.
void EditPlaces();
// The form of place PlaceIndex; the key that ended it (Esc, PgUp or PgDn), Esc also when the
// changes were declined.
char EditPlaceForm(int PlaceIndex);
// A new place, named by the author, at list position Index or after it.
void InsertPlace(int Index);
void MovePlace(int Index);
void RemovePlace(int Index);
// A place with the editor's defaults; the caller owns it.
std::unique_ptr<qevars::TLugar> NewPlace();
// The names of the places in order, joined by '|': the choices of the branch fields.
void PlaceNameChoices(std::string& Text);
// The editor's header, written without speaking.
void DrawPlaceEditorHeader();
void ShowPlaceEditorHelp();
char PlaceEditorMenu();

void ResetForTests();

}  // namespace qeedlugs
