// Check lists: movement and marks are handled here, every other key goes back to the caller.
#include <algorithm>
#include <vector>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "speech/krwin.h"
#include "widgets/krform.h"
#include "widgets/krform_internal.h"

namespace krform {

namespace {

// Yellow marks the current item and Green a marked one; other rows use Foreground, which
// RunCheckList takes from the text attribute.
constexpr uint8_t Yellow = 14, Green = 2;

// Items, Spoken and Marks are parallel: AddCheckListItem grows all three together, so an index
// valid for one is valid for all.
struct TState {
  std::vector<std::string> Items;
  std::vector<std::string> Spoken;  // what is said for each item
  std::vector<uint8_t> Marks;       // 1: marked
  std::size_t TextSize = 0;         // of all items together
  int X1 = 1, Y1 = 1, X2 = 0, Y2 = 0;
  int Current = 0;     // 0-based; -1 before the first, count after the last
  int FirstShown = 0;  // 0-based
  uint8_t Foreground = 7;
};

TState gState;

int Count() { return static_cast<int>(gState.Items.size()); }
int Rows() { return gState.Y2 - gState.Y1 + 1; }
int Width() { return gState.X2 - gState.X1 + 1; }
bool IsItem(int i) { return i >= 0 && i < Count(); }

// The current item wins over a mark, so a marked current item shows yellow, and rows past the last
// item are blanked. The cursor goes to the current row, or to the top row when Current is -1 or
// scrolled out of view.
void DrawCheckList(bool Speak) {
  for (int r = 0; r < Rows(); ++r) {
    int i = gState.FirstShown + r;
    uint8_t color = gState.Foreground;
    if (IsItem(i) && i == gState.Current) color = Yellow;
    else if (IsItem(i) && gState.Marks[i]) color = Green;
    KrCrt::SetForegroundColor(color);
    detail::WriteAt(gState.X1, gState.Y1 + r,
                    detail::Padded(IsItem(i) ? gState.Items[i] : "", Width()));
  }
  if (Speak && IsItem(gState.Current)) {
    if (gState.Marks[gState.Current]) krwin::PlayBeep();
    krwin::SpeakText(gState.Spoken[gState.Current]);
  }
  bool shown = gState.Current >= gState.FirstShown && gState.Current < gState.FirstShown + Rows();
  KrCrt::MoveCursor(gState.X1, shown ? gState.Y1 + gState.Current - gState.FirstShown : gState.Y1);
}

// Scrolls just enough to show Current: with 5 rows, FirstShown 0 and Current 7, FirstShown becomes
// 3. Current -1 first makes FirstShown -1, which the last step lifts to 0.
void ScrollToCurrent() {
  if (gState.Current < gState.FirstShown) gState.FirstShown = gState.Current;
  if (gState.Current >= gState.FirstShown + Rows()) gState.FirstShown = gState.Current - Rows() + 1;
  gState.Current = std::max(gState.Current, -1);
  gState.FirstShown = std::max(gState.FirstShown, 0);
}

// False for the keys that end the run.
bool ApplyOrdinaryKey(char Key) {
  // Every other ordinary key, Enter and Esc included, ends the run and reaches the caller through
  // Key.
  switch (Key) {
    case keys::Space:
      if (IsItem(gState.Current)) gState.Marks[gState.Current] ^= 1;
      return true;
    case '+':
      if (IsItem(gState.Current)) gState.Marks[gState.Current] = 1;
      return true;
    case '-':
      if (IsItem(gState.Current)) gState.Marks[gState.Current] = 0;
      return true;
    case '*': std::fill(gState.Marks.begin(), gState.Marks.end(), 1); return true;
    case '/': std::fill(gState.Marks.begin(), gState.Marks.end(), 0); return true;
    default: return false;
  }
}

bool EndsRun(uint8_t Code) {
  return (Code >= keys::F1 && Code <= keys::F12) || (Code >= keys::CtrlF1 && Code <= keys::CtrlF12) ||
         Code == keys::Left || Code == keys::Right;
}

// False for the keys that end the run.
bool ApplySpecialKey(uint8_t Code) {
  switch (Code) {
    case keys::Down: ++gState.Current; break;
    case keys::Up: --gState.Current; break;
    case keys::PgDn: gState.Current += 10; break;
    case keys::PgUp: gState.Current -= 10; break;
    case keys::Home: case keys::CtrlPgUp:
      krwin::PlayBeep();
      gState.Current = 0;
      break;
    case keys::End: case keys::CtrlPgDn:
      krwin::PlayBeep();
      gState.Current = Count() - 1;
      break;
    default: break;
  }
  // A move past either end stops one step beyond it with a beep: with 3 items, PgDn from index 1
  // gives 11, which is kept as 3, just after the last item.
  if (gState.Current < 0) {
    gState.Current = -1;
    krwin::PlayBeep();
  } else if (gState.Current >= Count()) {
    gState.Current = Count();
    krwin::PlayBeep();
  }
  // Special keys not listed in EndsRun keep the run going.
  return !EndsRun(Code);
}

}  // namespace

void BeginCheckList(int X1, int Y1, int X2, int Y2) {
  EndCheckList();
  gState.X1 = X1;
  gState.Y1 = Y1;
  gState.X2 = X2;
  gState.Y2 = Y2;
  gState.Current = gState.FirstShown = 0;
}

bool AddCheckListItem(const std::string& Text) {
  // TextSize never exceeds MaxCheckListText, so the subtraction cannot go below zero; a refused
  // item leaves the list as it was.
  if (gState.Items.size() == MaxCheckListItems ||
      Text.size() > MaxCheckListText - gState.TextSize)
    return false;
  gState.TextSize += Text.size();
  gState.Items.push_back(Text);
  gState.Spoken.push_back(Text);
  gState.Marks.push_back(0);
  return true;
}

void GetCheckListItem(int N, std::string& Text, bool& Selected) {
  // N is 1-based; any N outside the list gives empty text and false.
  bool item = IsItem(N - 1);
  Text = item ? gState.Items[N - 1] : std::string();
  Selected = item && gState.Marks[N - 1] != 0;
}

bool RunCheckList(int Start, int& Pos, char& Key, char& Ext, bool SpeakFirst) {
  uint8_t attribute = KrCrt::TextAttribute;
  gState.Foreground = attribute & 15;
  // Start is 1-based, 0 meaning above the first item; Pos comes back the same way, and a Pos of 0
  // or Count()+1 makes the result false.
  gState.Current = Start - 1;
  bool speak = SpeakFirst;
  for (bool running = true; running;) {
    ScrollToCurrent();
    DrawCheckList(speak);
    // Every later drawing speaks the current item, also after a mark changes.
    speak = true;
    Ext = 0;
    Key = KrCrt::ReadKeyChar();
    if (Key != keys::Extended) {
      running = ApplyOrdinaryKey(Key);
    } else {
      Ext = KrCrt::ReadKeyChar();
      krwin::StopSpeech();
      running = ApplySpecialKey(static_cast<uint8_t>(Ext));
    }
  }
  KrCrt::TextAttribute = attribute;
  Pos = gState.Current + 1;
  return Pos >= 1 && Pos <= Count();
}

void ClearCheckListArea() {
  for (int row = gState.Y1; row <= gState.Y2; ++row)
    detail::WriteAt(gState.X1, row, detail::Padded("", Width()));
  KrCrt::MoveCursor(gState.X1, gState.Y1);
}

// Only the items go; the rectangle and positions stay, so ClearCheckListArea still blanks the old
// area.
void EndCheckList() {
  gState.Items.clear();
  gState.Spoken.clear();
  gState.Marks.clear();
  gState.TextSize = 0;
}

namespace detail {

// Unlike EndCheckList this also resets the rectangle, the positions and Foreground.
void ResetCheckList() { gState = TState{}; }

}  // namespace detail

}  // namespace krform
