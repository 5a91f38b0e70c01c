/*
 * Shared screen, list and key helpers for the editor's list editors. RunListEditor loops over the
 * caller's callbacks: Names builds the list, RunEntryList shows it with a final extra entry,
 * PassesGate filters the key, F9 swaps in the letter menu, and CarryOut acts, until Esc. The
 * screen holds the list on the left and an option area from column 40. Each step sets its own text
 * window and restores the whole screen afterwards. Confirmations, help, forms and key readers say
 * their qemsg messages and read keys through krwin.
 */
#include "game/qeeditor.h"

#include <algorithm>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "game/qearq.h"
#include "game/qeexibe.h"
#include "game/qemsg.h"
#include "platform/text.h"
#include "speech/krwin.h"
#include "widgets/krform.h"

namespace qeeditor {

namespace {

using qemsg::SayMessage;

constexpr int kListLeft = 1, kListRight = 30, kListTop = 7;
constexpr int kAreaLeft = 40, kAreaTop = 7, kAreaBottom = 13;
constexpr uint8_t kHeadingBackground = 1, kHelpBackground = 1, kMenuBackground = 5;
constexpr int kRefusalRow = 24;
constexpr uint16_t kSpeechPollMs = 100, kRefusalPauseMs = 1000, kKeyPollMs = 10;
constexpr char kEsc = static_cast<char>(keys::Esc);
constexpr int kMoveListBottom = 16;
constexpr std::size_t kFormValueCapacity = 255;

void NewLine() { KrCrt::ConsoleOutput("\r\n"); }

// An extended key arrives as the Extended prefix in Key with its code in Ext.
bool IsSpecial(char Key, char Ext, uint8_t Code) {
  return Key == keys::Extended && static_cast<uint8_t>(Ext) == Code;
}

// Nothing happens before the first entry, nor on the last one except for I and F9.
bool PassesGate(int32_t Selected, int Count, char Key, char Ext, bool F9Allowed) {
  // Example with Count 3: Selected 0 never passes, 1 to 3 always pass, and 4 (the extra entry)
  // passes only for I, or for F9 when allowed.
  if (Selected < 1) return false;
  if (Selected <= Count) return true;
  return Key == 'I' || (F9Allowed && IsSpecial(Key, Ext, keys::F9));
}

void ClearArea(int Top, int Bottom) {
  KrCrt::SetTextWindow(kAreaLeft, Top, KrCrt::ScreenWidth, Bottom);
  KrCrt::SetBackgroundColor(0);
  KrCrt::ClearWindow();
}

// Asks the question; N or Esc is a desistance, said after DesistLines new lines.
bool Confirmed(std::string_view Question, int DesistLines) {
  SayMessage(Question, 0);
  char key, ext;
  krwin::ReadKeyEcho(key, ext);
  NewLine();
  // Any key other than N or Esc confirms, Enter included.
  if (UpperKey(key) == 'N' || key == kEsc) {
    SayMessage("QEDESIST", DesistLines);
    return false;
  }
  return true;
}

}  // namespace

void WholeScreenWindow() { KrCrt::SetTextWindow(1, 1, KrCrt::ScreenWidth, KrCrt::ScreenHeight); }

void BeginEditorScreen(std::string_view HeadingKey) {
  WholeScreenWindow();
  KrCrt::ClearWindow();
  EditorCaption();
  KrCrt::SetBackgroundColor(kHeadingBackground);
  SayMessage(HeadingKey, 2);
  KrCrt::SetBackgroundColor(0);
}

void OpenOptionArea() { ClearArea(kAreaTop, kAreaBottom); }

char RunEntryList(int Bottom, const std::vector<std::string>& Names, std::string_view LastEntry,
                  int32_t& Position, char& Ext) {
  // Entries are numbered from 1 ("1 - name"), so the extra entry sits at Names.size() + 1.
  krform::BeginCheckList(kListLeft, kListTop, kListRight, Bottom);
  for (std::size_t i = 0; i < Names.size(); ++i)
    krform::AddCheckListItem(std::to_string(i + 1) + " - " + Names[i]);
  krform::AddCheckListItem(std::string(LastEntry));
  int pos = 0;
  char key = 0;
  // Position is where the list starts; the entry it ended on is written back even when the list
  // was left.
  bool onEntry = krform::RunCheckList(Position, pos, key, Ext, true);
  krform::EndCheckList();
  Position = pos;
  // A list not ended on an entry reads as Esc.
  return onEntry ? key : kEsc;
}

void RunListEditor(const TListEditor& Editor) {
  // Starts at 0 so that the first pass never sees Esc.
  char key = 0;
  do {
    // BeforeList and Names run on every pass, so the list shows what the last action changed.
    Editor.BeforeList();
    std::vector<std::string> names = Editor.Names();
    int count = static_cast<int>(names.size());
    char ext = 0;
    key = UpperKey(RunEntryList(Editor.ListBottom, names, Editor.LastEntry, *Editor.Selected, ext));
    // In a do-while, continue still tests the condition, so an Esc that fails the gate still ends
    // the loop.
    if (!PassesGate(*Editor.Selected, count, key, ext, true)) continue;
    if (Editor.BeforeAction) Editor.BeforeAction();
    OpenOptionArea();
    // F9 opens the menu. Its letter replaces the key, and Ext is cleared so F9 cannot pass the
    // second gate again.
    if (IsSpecial(key, ext, keys::F9)) {
      key = Editor.Menu();
      ext = 0;
      OpenOptionArea();
      if (!PassesGate(*Editor.Selected, count, key, ext, false)) continue;
    }
    Editor.CarryOut(key, ext);
    WholeScreenWindow();
  } while (key != kEsc);
  WholeScreenWindow();
}

void ShowHelp(int Bottom, std::initializer_list<std::string_view> Keys, bool BreakAfterLast) {
  KrCrt::SetTextWindow(kAreaLeft, kAreaTop, KrCrt::ScreenWidth, Bottom);
  KrCrt::SetBackgroundColor(kHelpBackground);
  KrCrt::ClearWindow();
  SayMessage("QEOPCOES", 2);
  std::size_t n = 0;
  // Each key message ends with one line break; the last one only when BreakAfterLast. Three keys
  // without it give 1, 1, 0.
  for (std::string_view key : Keys) SayMessage(key, ++n < Keys.size() || BreakAfterLast ? 1 : 0);
  KrCrt::SetBackgroundColor(0);
  WholeScreenWindow();
}

char RunLetterMenu(int Width, int Height, int HelpBottom, std::span<const TMenuItem> Items) {
  // The cleared area reaches the lower of the menu's bottom and the help's bottom.
  ClearArea(kAreaTop, std::max(kAreaTop + Height, HelpBottom));
  WholeScreenWindow();
  krform::OpenPopupMenu(kAreaLeft, kAreaTop, Width, Height, kMenuBackground);
  for (const TMenuItem& item : Items) qemsg::AddMessageMenuItem(item.Key);
  int chosen = krform::RunPopupMenu();
  // Menu item n gives Items[n-1].Letter; 0 (nothing picked) or any other number gives Esc.
  return chosen >= 1 && chosen <= static_cast<int>(Items.size()) ? Items[chosen - 1].Letter : kEsc;
}

void InvalidKey(bool Hint) {
  SayMessage("QEOPINV", 1);
  if (Hint) SayMessage("QEF1F9", 2);
}

void EditInTurn(int32_t& Selected, int32_t Count, char (*Form)(int Index)) {
  WholeScreenWindow();
  for (;;) {
    auto ending = static_cast<uint8_t>(Form(Selected));
    // PgUp and PgDn reopen the form on the previous or next item, stopping at 1 and Count. With
    // Selected 1, PgUp ends the loop like any other key.
    if (ending == keys::PgUp && Selected > 1) --Selected;
    else if (ending == keys::PgDn && Selected < Count) ++Selected;
    else return;
  }
}

bool AskInsertPosition(int Index, int32_t Count, int& Position) {
  SayMessage("QEANTDEP", 0);
  char key = UpperKey(ReadKeySpokenOnly());
  if (key == kEsc) {
    SayMessage("QEDESIST", 1);
    return false;
  }
  if (key != keys::Extended) KrCrt::WriteOneChar(key);
  // Example with Count 5: Index 2 and D give 3, while Index 6 (the extra entry) with D stays 6.
  // Any key but Esc keeps Index.
  Position = key == 'D' && Index <= Count ? Index + 1 : Index;
  return true;
}

bool ChooseMoveTarget(const std::vector<std::string>& Names, std::string_view LastEntry,
                      int Index, int& Target) {
  SayMessage("QEINFMOV", 1);
  WholeScreenWindow();
  // Whatever key ends the list confirms the position, Esc included.
  int32_t position = Index;
  char ext = 0;
  RunEntryList(kMoveListBottom, Names, LastEntry, position, ext);
  // The extra entry counts as outside, so Target always lies in 1..Names.size().
  if (position < 1 || position > static_cast<int>(Names.size())) {
    KrCrt::MoveCursor(1, kRefusalRow);
    SayMessage("QEDESIST", 1);
    PauseAfterRefusal();
    return false;
  }
  Target = position;
  return true;
}

bool RemovalConfirmed() { return Confirmed("QECONREM", 2); }

bool ChangesConfirmed(int DesistLines) { return Confirmed("QECONFAL", DesistLines); }

void PauseAfterRefusal() {
  while (krwin::IsSpeaking()) KrCrt::PauseMs(kSpeechPollMs);
  KrCrt::PauseMs(kRefusalPauseMs);
}

void MiniPreview(const qevars::TLugar& Place, int SlideIndex) {
  qeexibe::DrawSlide(Place, SlideIndex, "minitela");
  while (!KrCrt::PollKeyWaiting()) KrCrt::PauseMs(kKeyPollMs);
  KrCrt::RepaintWindow();
}

void ShowUntilEnter(void (*Show)()) {
  KrCrt::ClearWindow();
  // Row 7 of the window, its bottom row given the area's rows 7 to 13.
  KrCrt::MoveCursor(1, kAreaBottom - kAreaTop + 1);
  Show();
  krwin::SpeakText(qemsg::GetMessageText("QEAPTENT"));
  KrCrt::ConsoleInput();
  KrCrt::ClearWindow();
}

char EditFormTexts(const std::vector<TFieldSpec>& Fields, std::vector<std::string>& Texts,
                   bool& Changed) {
  // The copy lets Changed tell whether any text differs after editing; when none does, QEOK is
  // spoken.
  const std::vector<std::string> untouched = Texts;
  krform::BeginForm();
  // Fields and texts are paired up to the shorter of the two lists.
  for (std::size_t i = 0; i < Fields.size() && i < Texts.size(); ++i)
    qemsg::AddMessageFieldWithOptions(Fields[i].Key, Texts[i], kFormValueCapacity,
                                      Fields[i].EditLength, Fields[i].Options);
  char ending = krform::EditForm(true);
  Changed = Texts != untouched;
  if (!Changed) krwin::SpeakText(qemsg::GetMessageText("QEOK"));
  return ending;
}

std::string FormValue(std::string_view Value) {
  return std::string(Value.substr(0, kFormValueCapacity));
}

bool FlagValue(std::string_view Value, bool Empty) {
  if (Value.empty()) return Empty;
  // "SIM" gives true, "NÃO" false, and any text not starting with N true.
  return UpperKey(Value[0]) != 'N';
}

void EditorCaption() { KrCrt::SetConsoleCaption("Brelvin " + qevars::GameFileName); }

std::string FileOptions(std::initializer_list<std::string_view> Masks) {
  std::string joined, names;
  for (std::string_view mask : Masks) {
    qearq::ListFilesAsOptions(std::string(mask), names);
    // Each mask's list is followed by '|', so an empty list leaves stray separators: "" and
    // "b.jpeg" join to "|b.jpeg|", which tidies to "b.jpeg".
    joined += names + "|";
  }
  std::string tidy;
  qearq::TidyOptionList(joined, tidy);
  return tidy;
}

char ReadKeySpokenOnly() {
  char key = krwin::ReadKeySpoken();
  // The second byte of an extended key is read and dropped, so the caller sees only the Extended
  // prefix.
  if (key == keys::Extended) KrCrt::ReadKeyChar();
  return key;
}

char UpperKey(char Key) {
  return static_cast<char>(text::UpperAsciiChar(static_cast<unsigned char>(Key)));
}

}  // namespace qeeditor
