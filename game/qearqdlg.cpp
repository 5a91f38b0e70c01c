// The spoken side of the game files: choosing and creating game folders, choosing, creating
// and renaming game files, and telling the user how a save or a load went.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "game/qearq.h"
#include "game/qemsg.h"
#include "game/qevars.h"
#include "platform/files.h"
#include "platform/text.h"
#include "speech/krwin.h"
#include "widgets/krarq.h"
#include "widgets/krform.h"

namespace qearq {

namespace {

using qemsg::SayMessage;

// The folder menu is as wide as the longest folder name, never narrower than this.
constexpr int kMinMenuWidth = 20;
constexpr int kFolderNameMax = 120;
constexpr int kFileChooserRows = 10;

// A count of 0 writes nothing.
void NewLines(int count) {
  for (int i = 0; i < count; ++i) KrCrt::ConsoleOutput("\r\n");
}

void WriteLine(const std::string& s) {
  KrCrt::ConsoleOutput(s);
  NewLines(1);
}

void GiveUp(int newLines) { SayMessage("QEDESIST", newLines); }

char ReadOneKey() {
  char key, ext;
  // The extended code goes into ext and is dropped; callers see only the first key byte.
  krwin::ReadKeyEcho(key, ext);
  return key;
}

// Only 'S' or 's' is yes; any other key, Esc and Enter included, counts as no.
bool IsYes(char key) { return text::UpperAsciiChar(static_cast<unsigned char>(key)) == 'S'; }

// The long names of the current folder's files matching Mask, in list order.
std::vector<std::string> MatchingFileNames(const std::string& Mask) {
  std::vector<std::string> names;
  // Each name is pushed into the vector before FreeFileList runs, so the caller never reads the
  // list after it is released.
  for (const krarq::TMySearchRec& rec : krarq::ListFiles(Mask, files::AttrArchive))
    names.push_back(rec.Name);
  krarq::FreeFileList();
  return names;
}

void CarryOutReport(const std::vector<TReportStep>& steps) {
  for (const TReportStep& step : steps) {
    switch (step.Kind) {
      case TReportKind::SayMessage: SayMessage(step.Text, step.NewLines); break;
      case TReportKind::WriteLnSpoken: krwin::WriteLnSpoken(step.Text); break;
      case TReportKind::FlushKeyboard: krwin::FlushKeyboard(); break;
      // The typed line is read and discarded; only the Enter matters.
      case TReportKind::WaitForEnter: KrCrt::ConsoleInput(); break;
    }
  }
}

}  // namespace

// Game files keep an extension typed in any case.
std::string WithGameExtension(std::string Name) {
  // "game.BRL" stays as it is, "game.txt" becomes "game.txt.brl", and "abc", shorter than four
  // characters, becomes "abc.brl".
  if (Name.size() < 4 || text::UpperAscii(std::string_view(Name).substr(Name.size() - 4)) != ".BRL")
    Name += ".brl";
  return Name;
}

bool SaveGameFileSpoken(bool OtherFile) {
  // The first attempt never overwrites a changed file. Only a refusal for ChangedOnDisk leads to
  // the question.
  TSaveResult result = SaveGameFile();
  if (result.ChangedOnDisk) {
    SayMessage(OtherFile ? "QEARQJAX" : "QEARQMUD", 0);
    bool yes = IsYes(ReadOneKey());
    NewLines(1);
    // Yes retries with ReplaceChanged. Any other key keeps the refused result and only swaps its
    // message for QEDESIST.
    if (yes) result = SaveGameFile(true);
    else result.MessageKey = "QEDESIST";
  }
  // Every path ends here, so each outcome is said and followed by a one-second pause.
  SayMessage(result.MessageKey, 1);
  KrCrt::PauseMs(1000);
  return result.Ok;
}

bool LoadGameFileSpoken(std::string_view FileName) {
  TLoadResult result = LoadGameFile(FileName);
  if (!result.Ok) CarryOutReport(LoadErrorReport(result));
  return result.Ok;
}

void ListGameFolders() {
  qevars::GameFolderList.clear();
  files::SearchHandle handle;
  files::TSearchRec found;
  // Asking for directories can still return plain files. The loop skips them, along with "." and
  // "..".
  for (bool more = files::FindFirst(qevars::GamesRootFolder + "\\*.*", files::AttrDirectory,
                                    handle, found);
       more; more = files::FindNext(handle, found)) {
    if ((found.Attr & files::AttrDirectory) == 0 || found.Name == "." || found.Name == "..")
      continue;
    qevars::GameFolderList.push_back(found.Name);
  }
}

void ChooseGameFolder(std::string& Path) {
  ListGameFolders();
  krwin::FlushKeyboard();
  NewLines(1);
  SayMessage("QEESCPAS", 1);
  krform::ReserveFormLines(7);
  int width = kMinMenuWidth;
  for (const std::string& name : qevars::GameFolderList)
    width = std::max(width, static_cast<int>(name.size()));
  // The menu runs from the cursor to the screen's bottom: with ScreenHeight 25 and the cursor on
  // row 10, it is 16 rows high.
  krform::OpenPopupMenu(KrCrt::CursorCol(), KrCrt::CursorRow(), width,
                        KrCrt::ScreenHeight + 1 - KrCrt::CursorRow(), 4);
  for (const std::string& name : qevars::GameFolderList) krform::AddPopupMenuItem("", name);
  // A second flush drops keys typed while the menu was filled, so they cannot pick an entry.
  krwin::FlushKeyboard();
  if (krform::RunPopupMenu() == 0) {
    Path.clear();
    GiveUp(1);
    return;
  }
  Path = qevars::GamesRootFolder + "\\" + krform::SelectedOptionText;
  WriteLine(Path);
  // A folder that cannot be entered clears Path, so callers see the same empty result as a cancel.
  if (!files::SetCurrentFolder(Path)) {
    SayMessage("QEERCRIA", 2);
    Path.clear();
  }
}

void CreateGameFolder(std::string& Path) {
  // Cleared first, so every early return leaves Path empty.
  Path.clear();
  SayMessage("QEDIRACR", 1);
  std::string name;
  char ending =
      krwin::EditFieldAt(name, KrCrt::CursorCol(), KrCrt::CursorRow(), kFolderNameMax, true);
  if (ending == keys::Esc) return;
  // Any ending other than Enter, such as an arrow key, replaces the typed name with a folder
  // picked from the menu. That folder's full path is already the current folder then, and empty
  // when nothing was picked.
  if (ending != keys::Enter) ChooseGameFolder(name);
  // A name that is only blanks gives up without a message.
  name = std::string(text::Trim(name));
  if (name.empty()) return;
  if (files::FolderExists(name)) {
    NewLines(1);
    SayMessage("QEDIREXI", 0);
    char key = ReadOneKey();
    NewLines(2);
    if (!IsYes(key)) {
      GiveUp(2);
      return;
    }
  } else if (!files::CreateFolder(name)) {
    SayMessage("QEERCRIA", 0);
    return;
  }
  // A relative name is taken from the current folder; Path then becomes the full folder entered.
  if (!files::SetCurrentFolder(name)) {
    SayMessage("QEERACED", 0);
    return;
  }
  Path = files::CurrentFolder();
}

bool ChooseGameFile(std::string& Name) {
  Name.clear();
  NewLines(1);
  std::vector<std::string> games = MatchingFileNames("*.brl");
  // A lone game file in the folder is taken without asking.
  if (games.size() == 1) {
    Name = games.front();
  } else {
    SayMessage("QENOMJOG", 1);
    krarq::AskFileName(kFileChooserRows, "*.brl", Name);
    WriteLine(Name);
  }
  if (Name.empty()) {
    // An empty name after the chooser ended with Esc or Enter counts as giving up. Any other
    // ending key says QENAOTEM.
    bool gaveUp = krarq::LastChooserKey == keys::Esc || krarq::LastChooserKey == keys::Enter;
    SayMessage(gaveUp ? "QEDESIST" : "QENAOTEM", 1);
    return false;
  }
  Name = WithGameExtension(Name);
  if (files::FileExists(Name)) return true;
  SayMessage("QENAOEXI", 1);
  SayMessage("QEQUERCR", 0);
  char key = ReadOneKey();
  NewLines(1);
  if (!IsYes(key)) {
    GiveUp(1);
    return false;
  }
  // `Game` becomes a new game only after the empty file was created.
  if (!CreateEmptyGameFile(Name)) {
    SayMessage("QEERRCRI", 1);
    return false;
  }
  qevars::NewGame();
  return true;
}

bool SaveGameFileAs() {
  SayMessage("QENOMNOV", 1);
  std::string name;
  krwin::ReadLnSpoken(name);
  name = std::string(text::Trim(name));
  if (name.empty()) {
    GiveUp(1);
    return false;
  }
  // The old name is kept only to compare. A different name asks QEARQJAX before overwriting a
  // changed file; the same name asks QEARQMUD.
  const std::string previous = std::exchange(qevars::GameFileName, WithGameExtension(name));
  return SaveGameFileSpoken(qevars::GameFileName != previous);
}

void ListFilesAsOptions(const std::string& Mask, std::string& S) {
  S.clear();
  for (const std::string& name : MatchingFileNames(Mask)) {
    // Separators go only between names: "a.jpg" and "b.jpg" give "a.jpg|b.jpg".
    if (!S.empty()) S += '|';
    S += name;
  }
}

void TidyOptionList(std::string_view S, std::string& Result) {
  while (!S.empty() && S.front() == '|') S.remove_prefix(1);
  while (!S.empty() && S.back() == '|') S.remove_suffix(1);
  Result.clear();
  for (char c : S)
    if (c != '|' || Result.empty() || Result.back() != '|') Result += c;
}

}  // namespace qearq
