// The slide editor: the slides of one place in a spoken list, with single letters (and an F9
// menu) to edit a slide in its form, insert, duplicate, move, remove and preview slides and
// save the game. Changes live in the place until the game is saved.
#pragma once

#include <memory>

#include "game/qevars.h"

namespace qeslides {

// Runs the editor for Place until Esc.
void EditSlides(qevars::TLugar& Place);
// The form of slide SlideIndex; the key that ended it (Esc, PgUp or PgDn), Esc also when the
// changes were declined.
char EditSlideForm(qevars::TLugar& Place, int SlideIndex);
// A new slide at list position Index (after it when the author answers D), a copy of slide
// Index but for its title with CopyCurrent; Ask asks for the title and the position. True when
// a slide was inserted.
bool InsertSlide(qevars::TLugar& Place, int Index, bool CopyCurrent, bool Ask);
void MoveSlide(qevars::TLugar& Place, int Index);
void RemoveSlide(qevars::TLugar& Place, int Index);
// Slide Index drawn over the whole window; a beep when it is not a slide.
void PreviewSlide(const qevars::TLugar& Place, int Index);
// Offers to create a first slide for a place without slides, and creates it.
void OfferFirstSlide(qevars::TLugar& Place);
// A slide with the editor's defaults; the caller owns it.
std::unique_ptr<qevars::TSlide> NewSlide();
void FreeSlideText(qevars::TSlide& Slide);
void ShowSlideEditorHelp();
char SlideEditorMenu();

void ResetForTests();

}  // namespace qeslides
