// The simple modal message dialog: a text and an OK button.
#pragma once

#include <string_view>

namespace msgbox {

// Shows the text (Windows-1252) and returns when the user has closed the dialog. In test mode
// the text goes to the trace ("msgbox <text>") and the call returns at once; where no dialog
// can be shown it goes to standard error.
void ShowMessage(std::string_view text);

}  // namespace msgbox
