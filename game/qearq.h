// The game file (".brl"): the writer from `Game` and the reader that rebuilds it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qearq {

// What a save tells the user: "QEARQOK" or "QEERRCRI", then a pause of a second.
struct TSaveResult {
  bool Ok = false;
  std::string_view MessageKey;
};
// Writes `Game` to `GameFileName`; a failed save leaves the old file whole.
TSaveResult SaveGameFile();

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

// S read as a whole number; 0 when it is not one.
int32_t StrToIntOrZero(std::string_view S);

}  // namespace qearq
