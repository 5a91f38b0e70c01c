// The game files (".brl") and their folders: the writer from `Game`, the reader that rebuilds it,
// and the spoken dialogues that choose, create and rename them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace qearq {

// What a save tells the user: "QEARQOK" or "QEERRCRI", then a pause of a second.
struct TSaveResult {
  bool Ok = false;
  std::string_view MessageKey;
  bool ChangedOnDisk = false;  // refused: the file is not the one this copy read or wrote
};
// Writes `Game` to `GameFileName`; a failed save leaves the old file whole. A file that is not
// as this copy last read or wrote it (another copy saved it meanwhile, or another game has that
// name) is written over only with ReplaceChanged.
TSaveResult SaveGameFile(bool ReplaceChanged = false);
// Creates Name as an empty game file (an existing one is emptied), known to this copy.
bool CreateEmptyGameFile(const std::string& Name);

// The outcome of a load; on a fault it carries what the error report shows.
struct TLoadResult {
  bool Ok = true;
  int32_t LineNumber = 0;   // lines read up to the fault (0: the file could not be opened)
  std::string LineText;     // the last line read; for a header, the part not yet taken apart
  std::string_view MessageKey;  // a message said before the report ("QELSLINV"), or empty
};
// Reads a game file into a fresh `Game`. On a fault `Game` keeps what was read before it.
TLoadResult LoadGameFile(std::string_view FileName);

// One step of the reader's error report, in the order the user gets them.
enum class TReportKind {
  SayMessage,     // say the message Text with NewLines line breaks
  WriteLnSpoken,  // write Text with a line break and speak it
  FlushKeyboard,  // empty the keyboard queue
  WaitForEnter,   // wait until the user types a line (Enter)
};
struct TReportStep {
  TReportKind Kind;
  std::string Text;
  int NewLines = 0;
};
std::vector<TReportStep> LoadErrorReport(const TLoadResult& Result);

// Name as it stands when it ends in ".brl" in any case, else with ".brl" appended.
std::string WithGameExtension(std::string Name);

// S read as a whole number; 0 when it is not one.
int32_t StrToIntOrZero(std::string_view S);

// ---- What the user hears of saving and loading ----

// SaveGameFile, then its message and a pause of a second so that it is heard; true when saved.
// A file that changed on disk is written over only when the user answers yes: to "QEARQMUD"
// (another copy changed the game), or to "QEARQJAX" when OtherFile (the game goes under a new
// name, over a file that exists); any other answer gives up ("QEDESIST").
bool SaveGameFileSpoken(bool OtherFile = false);
// LoadGameFile; a failed load is reported to the user (and waits for Enter when a line was
// read). True when the whole file was read.
bool LoadGameFileSpoken(std::string_view FileName);

// ---- Game folders and game files ----
// Every game has its own folder directly below `GamesRootFolder`; the current folder is the
// game's folder while it is played or edited.

// Fills `GameFolderList` with the folders directly below `GamesRootFolder`.
void ListGameFolders();
// A game folder picked from a pop-up menu becomes the current folder; Path is its full path,
// or empty when nothing was picked or the folder could not be entered.
void ChooseGameFolder(std::string& Path);
// Asks for a new folder's name (an arrow key picks an existing one instead), creates it or
// reuses it after confirmation and enters it; Path is its full path, or empty.
void CreateGameFolder(std::string& Path);
// A game file of the current folder, picked or typed (".brl" added when missing); a missing
// one is created empty, after confirmation, with `Game` made a new game. True when the file
// exists afterwards.
bool ChooseGameFile(std::string& Name);
// Asks for a new name, makes it `GameFileName` and saves the game under it (spoken); false
// when given up or when the save failed.
bool SaveGameFileAs();

// The current folder's files matching Mask (as krarq::ListFiles lists them with attribute
// 32), joined with '|'; empty when none match.
void ListFilesAsOptions(const std::string& Mask, std::string& S);
// S without '|' at either end and with every run of '|' reduced to one.
void TidyOptionList(std::string_view S, std::string& Result);

// Back to a fresh start of the program: no game file read or written yet.
void ResetForTests();
// For tests: the game file as this copy last read or wrote it, which a save compares with
// what is on disk.
void SetGameFileStampForTests(std::optional<files::TFileStamp> Stamp);

}  // namespace qearq
