// What the file chooser's own source files (krarq.cpp, krarq_ask.cpp) share; nothing outside
// widgets/ includes this.
#pragma once

namespace krarq::detail {

// Keeps the key that ended the prompt as LastChooserKey.
void KeepChooserKey(char Key);

}  // namespace krarq::detail
