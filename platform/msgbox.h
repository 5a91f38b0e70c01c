// The simple modal message dialog: a text and an OK button.
#pragma once

#include <string_view>

namespace msgbox {

// Shows the text (Windows-1252) and returns when the user has closed the dialog. Where no
// dialog can be shown it goes to standard error.
void ShowMessage(std::string_view text);

// The dialog's backend: SDL's message box, or the test mode's trace ("msgbox <text>"), which
// returns at once.
struct TBackend {
  void (*Show)(std::string_view text);
};
extern const TBackend SdlBox;
extern const TBackend TracedBox;
// The backend of the run, chosen at start-up (SDL's until then).
void UseBackend(const TBackend& backend);

}  // namespace msgbox
