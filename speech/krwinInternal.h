// What the speech front end's own source files (krwin.cpp, krwinedit.cpp) share; nothing
// outside speech/ includes this.
#pragma once

namespace krwin {

// The line editor speaks typed characters; F4 in the editor toggles it, the front end's
// start-up turns it on. A field of the front end's state record.
extern bool& LineEditorEcho;

}  // namespace krwin
