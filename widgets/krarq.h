// The spoken file chooser: a prompt where a name may be typed, and a list of the matching
// files gone through with the arrow keys and first letters, each file spoken as it becomes
// current. Also lists files by pattern for callers that pick without asking.
//
// Paths are Windows-form ('\' or '/' separate, ':' ends a drive). Coordinates are 1-based
// cells of the text window. There is one list at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace krarq {

// The names as the platform's find data gives them: the long name and the short 8.3 one.
struct TFindData {
  std::string FileName;
  std::string AlternateFileName;
};

// One listed file.
struct TMySearchRec {
  int32_t Time = 0;   // last write, packed DOS date (high 16 bits) and time (low 16 bits)
  int64_t Size = 0;   // bytes
  int32_t Attr = 0;   // files::Attr... bits (16 = folder)
  std::string Name;
  TFindData FindData;
  bool Selected = false;
};

// The key that ended the last prompt or list (an ordinary byte, or a special key's code); the
// chooser alone sets it.
extern const char& LastChooserKey;

// The files matching Mask ("*" is appended when it holds a '.', "*.*" otherwise) that have
// every bit of Attr (Attr 32: every entry that is neither a folder nor a volume label), in
// the platform's order. The list stays current until the next ListFiles or FreeFileList.
const std::vector<TMySearchRec>& ListFiles(const std::string& Mask, uint16_t Attr);
void FreeFileList();

// Sort modes of ChooseFile; any other value is name order.
enum : int { SortByName = 0, SortByExtension = 1, SortBySize = 2, SortByTime = 3 };

// Shows what matches Mask in the rectangle and lets the user pick one. Result: the file as a
// bare name when it lies in the current folder, else folder + '\' + name; "@TAB@" when the
// list was left with Tab; empty when given up or when nothing matches. The screen under the
// rectangle, the text attribute, the cursor and the current folder come back as they were.
void ChooseFile(int X1, int Y1, int X2, int Y2, const std::string& Mask, uint16_t Attr,
                int SortMode, std::string& Result);

// The prompt at the cursor, with a list of ListHeight rows below it when a pattern is typed or
// the prompt is left with a key other than Enter. FileName is empty when given up.
void AskFileName(int ListHeight, const std::string& Mask, std::string& FileName);
void AskAnyFileName(int ListHeight, std::string& FileName);

void ResetForTests();
// For tests: a key left by an earlier prompt or list.
void SetLastChooserKeyForTests(char Key);

}  // namespace krarq
