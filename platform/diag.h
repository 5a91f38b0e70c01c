// A system service that failed (a device, a font, a library, a file) says why.
#pragma once

#include <string_view>

namespace diag {

// One line "brelvin: <what>: <why>" on standard error, always, and "diag <what>: <why>" in the
// test trace. What is Windows-1252 (it may hold the system's own names); why is the system's
// UTF-8 message.
void Report(std::string_view what, std::string_view why);

}  // namespace diag
