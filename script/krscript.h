// The script interpreter: runs a script file line by line and offers the host interface
// through which the game drives a play with its program file.
#pragma once

#include <string>
#include <string_view>

namespace krscript {

// Results of a run.
inline constexpr int ScriptRunOk = 0;          // passed the last line or ended by TERMINA
inline constexpr int ScriptCommandFailed = 1;  // stopped at the failed command's line
inline constexpr int ScriptFileNotLoaded = 2;  // the script file cannot be opened
inline constexpr int ScriptLabelNotFound = 3;  // no label line for the start label
// Ctrl+Break while it could not end the program (KrCrt::BreakRequested): stopped before the
// line it would have run next, or at a command whose wait gave up for the break.
inline constexpr int ScriptStopped = 4;

// Called by CHAMA REMOTO; Reply is empty on entry.
using TScriptHostCallback = void (*)(const std::string& Request, std::string& Reply);

// Loads FileName and runs it, after the label line of StartLabel when that is not empty.
// LastLine receives the line where the run stopped (untouched when the file is not loaded).
// The window's messages are handled while it runs, so that Ctrl+Break and a close request are
// taken even by a script that never ends.
int RunScript(const std::string& FileName, const std::string& StartLabel, int& LastLine);
// Runs FileName from its first line with Host installed for the length of the run.
int RunScriptWithHost(const std::string& FileName, TScriptHostCallback Host, int& LastLine);

// Forgets every variable, name and piece of run state; debug mode stays.
void ResetScriptInterpreter();

// The named variable Name (no "$"; letter case ignored); empty when there is none.
std::string GetScriptVariable(std::string_view Name);
// Sets the named variable Name, adding it (spelt as given) when it is new.
void SetScriptVariable(std::string_view Name, std::string_view Value);

// Puts the whole interpreter back to program start, debug mode included.
void ResetForTests();

}  // namespace krscript
