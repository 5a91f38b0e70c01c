// Starting programs and opening documents, never through a shell.
//
// A program is started with posix_spawn and an argument vector split by the Windows
// command-line rules; a document, folder or web address goes to xdg-open as one argument.
// Arguments that are Windows absolute paths are handed over as Linux paths. Each program
// leads a process group of its own. Children are reaped in the message pumps. The test
// mode's backend writes the request to the trace and starts nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// Results follow the shell convention: above 32 success; otherwise
enum : int {
  kNotFound = 2,
  kAccessDenied = 5,
  kNoAssociation = 31,
  kStarted = 42,
};

// Opens `file` (a program, a document, a folder or a web address) with `parameters`, in the
// working folder `folder` (Windows form; empty: the current folder).
int ShellOpen(std::string_view file, std::string_view parameters, std::string_view folder);

// What ShellOpen does with the request: start it, or write "launch <file> <parameters>" to
// the trace and answer kStarted.
struct TBackend {
  int (*Open)(std::string_view file, std::string_view parameters, std::string_view folder);
};
extern const TBackend Spawner;
extern const TBackend TracedLaunches;
// The backend of the run, chosen at start-up (the spawner until then).
void UseBackend(const TBackend& backend);

// The Windows command-line rules: blanks separate, double quotes group, backslashes before
// a quote escape it.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// The command-line form of one argument: what SplitCommandLine reads back as exactly that
// argument (quoted only when it holds a blank or a double quote, or is empty).
std::string QuoteArgument(std::string_view argument);

// Whether the last program started by ShellOpen, or anything it started and left in its
// process group, is still running.
bool LastProgramRunning();
// The process group of the last program started by ShellOpen (named after its first
// process); 0 when none was started.
int LastProgramGroup();
// Whether anything of the process group Group is still running; false for 0.
bool ProgramGroupRunning(int Group);

void ResetForTests();

}  // namespace launcher
