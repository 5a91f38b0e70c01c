// The message table: every text the game writes or speaks is named by a key ("QEINIC").
#pragma once

#include <string>
#include <string_view>

namespace qemsg {

// The text of Key; a key the table does not hold stands for itself.
std::string GetMessageText(std::string_view Key);

// The yes/no words of the game file and the forms.
std::string_view YesNoText(bool Flag);

}  // namespace qemsg
