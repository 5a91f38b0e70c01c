// The launcher of outside programs: opens a file or starts a program (never through a
// shell) once the speech of the moment has ended, and waits, when asked, until the user has
// come back from it to the console.
#pragma once

#include <functional>
#include <string_view>

namespace krExec {

// The show command of a normal window.
inline constexpr int SW_SHOWNORMAL = 1;

// Opens FileName (a program, possibly quoted and followed by its own arguments, or any file
// the desktop can open) in the working folder Folder with Parameters. The result follows the
// shell convention: above 32 success, 32 or less failure. The desktop decides how a new window
// is shown, so ShowCommand only completes the classic call.
int ShellOpen(std::string_view FileName, std::string_view Folder, std::string_view Parameters,
              int ShowCommand);
int ShellOpenNormal(std::string_view FileName, std::string_view Folder,
                    std::string_view Parameters);

// Waits until the console window has lost and regained the foreground (about 5 seconds at
// most for the losing), and, when the last opening started a program, until that program and
// whatever it left running in its process group have ended, or until Done (when given) holds
// while the console has the foreground; then the settled pause of [HALVUM]
// TEMPOESPERAPROGVOLTAR (500 ms by default).
void WaitForProgramReturn(const std::function<bool()>& Done = {});

void ResetForTests();

}  // namespace krExec
