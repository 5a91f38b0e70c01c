// The program: start-up, the main choice between playing, creating and editing, shutdown.
#pragma once

namespace brelvin {

// Brings the modules up in order, then StartUp, MainMenuLoop and ShutDown; never returns.
[[noreturn]] void ProgramMain();
void StartUp();
void MainMenuLoop();
// The pop-up alternative to the main prompt: 'J', 'C', 'E' or keys::Esc.
char ChooseModeByMenu();
[[noreturn]] void ShutDown();

}  // namespace brelvin
