#include "game/qeedjogo.h"

#include <array>
#include <string>
#include <string_view>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "game/qearq.h"
#include "game/qeconfig.h"
#include "game/qeeditor.h"
#include "game/qeedlugs.h"
#include "game/qeimport.h"
#include "game/qejoga.h"
#include "game/qemsg.h"
#include "game/qeprog.h"
#include "game/qevars.h"
#include "platform/diag.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/window.h"
#include "speech/krwin.h"
#include "widgets/krform.h"

namespace qeedjogo {

namespace {

using qemsg::SayMessage;

constexpr char kEsc = static_cast<char>(keys::Esc);

struct TMenuRow {
  std::string_view Key;
  char Letter;
};

// The pop-up menu's rows, in order.
constexpr std::array<TMenuRow, 12> kMenuRows = {{
    {"QEAJP_D", 'D'},
    {"QEAJP_C", 'C'},
    {"QEAJP_E", 'E'},
    {"QEAJP_P", 'P'},
    {"QEAJP_S", 'S'},
    {"QEAJP_N", 'N'},
    {"QEAJP_I", 'I'},
    {"QEAJP_R", 'R'},
    {"QEAJP_G", 'G'},
    {"QEAJP_X", 'X'},
    {"QEAJP_A", 'A'},
    {"QEAJP_ES", kEsc},
}};

// The F1 list: G and Esc are not in it.
constexpr std::array<std::string_view, 10> kHelpKeys = {
    "QEAJP_D", "QEAJP_C", "QEAJP_P", "QEAJP_E", "QEAJP_S",
    "QEAJP_N", "QEAJP_I", "QEAJP_R", "QEAJP_X", "QEAJP_A"};

void NewLines(int count) {
  for (int i = 0; i < count; ++i) KrCrt::ConsoleOutput("\r\n");
}

bool IsYes(char key) { return text::UpperAsciiChar(static_cast<unsigned char>(key)) == 'S'; }

// One key spoken and echoed, then a line break. A special key gives 0 and its code is taken
// too, so that it cannot come back as a letter of the menu.
char ReadAnswerKey() {
  char key = qeeditor::ReadKeySpokenOnly();
  if (key != keys::Extended) KrCrt::WriteOneChar(key);
  NewLines(1);
  return key;
}

// A close asked for while the editor runs is refused aloud: what is being done and how it ends.
void SayWhyNotClosed() {
  krwin::StopSpeech();
  SayMessage("QEOPPRIN", -1);
  SayMessage("QEAJP_ES", -1);
}

// The window taken away from outside, or the session ended, while the game is edited: nobody
// can answer the question of Esc any more, so the edits are saved as its yes saves them; a
// game file that another copy changed meanwhile is left as it is. Standard error tells which.
void KeepEditsWithoutWindow() {
  qearq::TSaveResult result = qearq::SaveGameFile();
  std::string file = qevars::GameFileName + " (" + files::HostPath(qevars::GameFileName) + ")";
  std::string what = result.Ok              ? "was saved in "
                     : result.ChangedOnDisk ? "was not saved: another copy changed "
                                            : "could not be saved in ";
  diag::Report("editor", text::Cp1252ToUtf8("the game being edited " + what + file));
}

// While the editor runs, the window cannot be closed and Ctrl+Break does not end the program.
void LockWindow(bool Locked) {
  window::SetCloseEnabled(!Locked);
  KrCrt::CloseRefusedHook = Locked ? SayWhyNotClosed : nullptr;
  KrCrt::WindowLostHook = Locked ? KeepEditsWithoutWindow : nullptr;
  KrCrt::BreakEnabled = !Locked;
}

void DrawMenuScreen() {
  KrCrt::ClearWindow();
  KrCrt::SetBackgroundColor(1);
  KrCrt::ConsoleOutput(qemsg::GetMessageText("QEINIC"));
  KrCrt::SetBackgroundColor(0);
  NewLines(2);
  SayMessage("QEOPPRIN", 2);
  SayMessage("QEOPSET", 2);
  KrCrt::SetBackgroundColor(1);
  SayMessage("QEOPCAO", 0);
  KrCrt::SetBackgroundColor(0);
}

// True when the loop ends: abandoning confirmed, or ending with a save that worked.
bool AbandonConfirmed() {
  SayMessage("QECNFABN", 0);
  if (IsYes(ReadAnswerKey())) {
    SayMessage("QENAOGRV", 2);
    return true;
  }
  SayMessage("QEDESIST", 2);
  return false;
}

// A failed save keeps the editor open, so that the work is not lost.
bool EndConfirmed() {
  SayMessage("QECNFFIM", 0);
  if (IsYes(ReadAnswerKey())) return qearq::SaveGameFileSpoken();
  SayMessage("QEDESIST", 2);
  return false;
}

// Carries out a letter of the menu (already upper-cased); true when the loop ends.
bool CarryOut(char Letter) {
  switch (Letter) {
    case 'D': qeconfig::EditGeneralData(); break;
    case 'C': qeconfig::EditPresentation(); break;
    case 'S': qearq::SaveGameFileSpoken(); break;
    case 'N': qearq::SaveGameFileAs(); break;
    case 'X': qejoga::PlayGame(true); break;
    case 'E': qeedlugs::EditPlaces(); break;
    case 'P': qeprog::AdvancedProgrammingMenu(); break;
    case 'I': qeimport::ImportMedia(); break;
    case 'R': qeimport::ImportScript(); break;
    case 'G': qeimport::ExportScript(); break;
    case 'A': return AbandonConfirmed();
    case kEsc: return EndConfirmed();
    default: SayMessage("QEOPINV", 1); break;
  }
  return false;
}

// A special key: its action, or the letter it stands for (0 when it has none).
char SpecialKeyLetter(uint8_t Code) {
  switch (Code) {
    case keys::F1: ShowEditorHelp(); return 0;
    case keys::F2: qearq::SaveGameFileSpoken(); return 0;
    case keys::F9: case keys::Up: case keys::Down: return ChooseEditorOption();
    default: SayMessage("QEOPINV", 1); return 0;
  }
}

// The last component of a folder path.
std::string LastComponent(const std::string& Path) {
  std::size_t slash = Path.find_last_of("\\/");
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

}  // namespace

void EditGameMenu() {
  KrCrt::SetConsoleCaption("Brelvin " + qevars::GameFileName);
  LockWindow(true);
  for (bool done = false; !done;) {
    DrawMenuScreen();
    char key, ext;
    krwin::ReadKeyEcho(key, ext);
    NewLines(1);
    if (key == keys::Extended) {
      char letter = SpecialKeyLetter(static_cast<uint8_t>(ext));
      if (letter != 0) done = CarryOut(letter);
    } else {
      done = CarryOut(static_cast<char>(text::UpperAsciiChar(static_cast<unsigned char>(key))));
    }
  }
  LockWindow(false);
}

void ShowEditorHelp() {
  int col = KrCrt::CursorCol(), row = KrCrt::CursorRow();
  KrCrt::SetTextWindow(40, 7, 80, 18);
  KrCrt::SetBackgroundColor(1);
  KrCrt::ClearWindow();
  SayMessage("QEOPCOES", 2);
  for (std::string_view key : kHelpKeys) SayMessage(key, 1);
  KrCrt::SetBackgroundColor(0);
  KrCrt::SetTextWindow(1, 1, KrCrt::ScreenWidth, KrCrt::ScreenHeight);
  KrCrt::MoveCursor(col, row);
}

char ChooseEditorOption() {
  qemsg::ClearSidePanel();
  krform::OpenPopupMenu(40, 7, 40, 12, 5);
  for (const TMenuRow& r : kMenuRows) qemsg::AddMessageMenuItem(r.Key);
  int chosen = krform::RunPopupMenu();
  return chosen >= 1 && chosen <= static_cast<int>(kMenuRows.size()) ? kMenuRows[chosen - 1].Letter
                                                                     : kEsc;
}

void CreateNewGame() {
  qearq::CreateGameFolder(qevars::GameFolder);
  if (qevars::GameFolder.empty()) return;
  SayMessage("QENOMNOV", 1);
  std::string& name = qevars::GameFileName;
  krwin::ReadLnSpoken(name);
  if (name.empty()) {
    name = LastComponent(qevars::GameFolder) + ".brl";
    SayMessage("QEASSMES", 1);
    krwin::WriteLnSpoken(name);
    NewLines(1);
  }
  name = qearq::WithGameExtension(name);
  if (files::FileExists(name)) {
    SayMessage("QEDESTRU", 0);
    char key, ext;
    krwin::ReadKeyEcho(key, ext);
    NewLines(1);
    if (!IsYes(key)) {
      SayMessage("QEDESIST", 2);
      return;
    }
  }
  if (!qearq::CreateEmptyGameFile(name)) {
    SayMessage("QEERRCRI", 1);
    return;
  }
  qevars::NewGame();
  if (qearq::SaveGameFileSpoken()) EditGameMenu();
}

void OpenGameForEditing() {
  qearq::ChooseGameFolder(qevars::GameFolder);
  if (qevars::GameFolder.empty()) return;
  if (!qearq::ChooseGameFile(qevars::GameFileName)) return;
  if (qearq::LoadGameFileSpoken(qevars::GameFileName)) EditGameMenu();
}

}  // namespace qeedjogo
