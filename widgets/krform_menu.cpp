// Option menus and pop-up menus.
#include <algorithm>
#include <vector>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "speech/krwin.h"
#include "widgets/krform.h"
#include "widgets/krform_internal.h"

namespace krform {

namespace {

constexpr uint8_t White = 15, Yellow = 14;
constexpr int LastRow = KrCrt::ScreenHeight;

// What the pop-up covers, kept from its opening to the end of its run.
struct TSavedRect {
  int Left = 1, Top = 1, Right = 0, Bottom = 0;
  int CursorCol = 1, CursorRow = 1;
  uint8_t Attribute = 0;
  std::string Chars, Attrs;  // row after row
};

// BeginOptionMenu sets X, Y and Width, AddMenuOption fills Options, and RunOptionMenu scrolls with
// FirstVisible, fills SelectedOptionText and empties Options.
struct TState {
  std::string SelectedOptionText;
  std::vector<TOpcoes> Options;  // option i is Options[i - 1]
  int X = 1, Y = 1, Width = 0;
  int FirstVisible = 1;
  TSavedRect Saved;
};

TState gState;

}  // namespace

const std::string& SelectedOptionText = gState.SelectedOptionText;

namespace {

int Count() { return static_cast<int>(gState.Options.size()); }
bool IsOption(int i) { return i >= 1 && i <= Count(); }
// With Y 20 and FirstVisible 3, option 3 is on row 20; 0 and Count()+1 fall on the rows just above
// and below the options.
int RowOf(int i) { return gState.Y + i - gState.FirstVisible; }

// Filled out, the text is padded to the width so that older text underneath is erased.
void WriteOption(int i, uint8_t Color, bool FilledOut) {
  KrCrt::SetForegroundColor(Color);
  const std::string& text = gState.Options[i - 1].Text;
  // Cut to the menu's width also when not filled out, so that nothing spills beyond the
  // rectangle a pop-up gives back.
  std::string_view shown(text.data(),
                         std::min<std::size_t>(text.size(), std::max(gState.Width, 0)));
  detail::WriteAt(gState.X, RowOf(i),
                  FilledOut ? detail::Padded(text, gState.Width) : std::string(shown));
}

void WriteVisibleOptions() {
  for (int i = gState.FirstVisible; i <= Count() && RowOf(i) <= LastRow; ++i)
    WriteOption(i, White, true);
}

void MakeVisible(int Current) {
  int before = gState.FirstVisible;
  // Only an option above the top scrolls back up; otherwise the list scrolls until Current's row
  // fits: with Y 20, 10 options and Current 8, FirstVisible becomes 3.
  if (IsOption(Current) && Current < gState.FirstVisible) gState.FirstVisible = Current;
  else
    while (RowOf(Current) > LastRow) ++gState.FirstVisible;
  if (gState.FirstVisible != before) WriteVisibleOptions();
}

void SpeakOption(const TOpcoes& Option, bool Spell) {
  if (Spell)
    krwin::SpellText(Option.Text);
  else
    detail::SpeakItem(Option.SoundName, Option.Text);
}

struct TMenuKey {
  bool Special = false;
  uint8_t Code = ' ';
};

TMenuKey ReadMenuKey() {
  TMenuKey key;
  key.Code = static_cast<uint8_t>(KrCrt::ReadKeyChar());
  // Any key cuts off the speech in progress.
  krwin::StopSpeech();
  if (key.Code == keys::Extended) {
    key.Special = true;
    key.Code = static_cast<uint8_t>(KrCrt::ReadKeyChar());
  }
  return key;
}

bool StartsSearch(uint8_t Code) {
  unsigned char c = text::UpperAsciiChar(Code);
  return (c >= keys::Ctrl('A') && c <= keys::Ctrl('Z')) || c == '*' || c == '+' || c == '-' || c == '/' ||
         (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

int SearchFirstLetter(int Current, uint8_t Code) {
  unsigned char wanted = text::UpperAsciiChar(Code);
  if (Current == Count() + 1) Current = 0;
  for (++Current; Current <= Count(); ++Current) {
    std::string_view text = text::TrimLeft(gState.Options[Current - 1].Text);
    // Both sides go through UpperAsciiChar, so key a finds an option beginning with A.
    if (!text.empty() && text::UpperAsciiChar(static_cast<unsigned char>(text[0])) == wanted) break;
  }
  return Current;
}

int MoveBySpecialKey(int Current, uint8_t Code) {
  switch (Code) {
    case keys::Down: return Current + 1;
    case keys::Up: return Current - 1;
    case keys::PgDn: return Current + 10;
    case keys::PgUp: return Current - 10;
    case keys::Home: case keys::CtrlPgUp: return 1;
    case keys::End: case keys::CtrlPgDn: return Count();
    default: return Current;
  }
}

int ApplyMenuKey(int Current, TMenuKey Key) {
  if (Key.Special) return MoveBySpecialKey(Current, Key.Code);
  // Enter and Esc keep the position; RunOptionMenu ends on them.
  if (Key.Code == keys::Enter || Key.Code == keys::Esc) return Current;
  // On KeyFocusLost the loop calls WaitMessage until a key is waiting, and the position does not
  // move.
  if (Key.Code == KrCrt::KeyFocusLost) {
    while (!KrCrt::KeyWaiting()) messages::WaitMessage();
    return Current;
  }
  if (StartsSearch(Key.Code)) return SearchFirstLetter(Current, Key.Code);
  return Current;
}

void SaveRectangle() {
  gState.Saved.Chars.clear();
  gState.Saved.Attrs.clear();
  for (int row = gState.Saved.Top; row <= gState.Saved.Bottom; ++row)
    for (int col = gState.Saved.Left; col <= gState.Saved.Right; ++col) {
      gState.Saved.Chars += KrCrt::ReadCellChar(col, row);
      gState.Saved.Attrs += static_cast<char>(KrCrt::ReadCellAttr(col, row));
    }
}

// Each run of cells of one attribute is written as one piece in that attribute.
void RestoreRectangle() {
  int width = gState.Saved.Right - gState.Saved.Left + 1;
  for (int row = gState.Saved.Top; row <= gState.Saved.Bottom; ++row) {
    // Each saved row starts width bytes further into Chars and Attrs.
    std::size_t start = static_cast<std::size_t>((row - gState.Saved.Top) * width);
    KrCrt::MoveCursor(gState.Saved.Left, row);
    for (int col = 0; col < width;) {
      int end = col;
      // Cells with attributes A, A, B take two writes, the first one two cells long.
      while (end < width && gState.Saved.Attrs[start + end] == gState.Saved.Attrs[start + col])
        ++end;
      auto attr = static_cast<uint8_t>(gState.Saved.Attrs[start + col]);
      KrCrt::SetForegroundColor(attr & 15);
      KrCrt::SetBackgroundColor(attr >> 4);
      KrCrt::WriteChars(gState.Saved.Chars.data() + start + col, static_cast<uint16_t>(end - col));
      col = end;
    }
  }
  gState.Saved.Chars.clear();
  gState.Saved.Attrs.clear();
}

}  // namespace

void BeginOptionMenu(int X, int Y, int Width) {
  gState.Options.clear();
  gState.X = X;
  gState.Y = std::max(Y, 1);
  gState.Width = Width;
  gState.FirstVisible = 1;
}

void AddMenuOption(const std::string& SoundName, const std::string& Text) {
  gState.Options.push_back(TOpcoes{Count() + 1, SoundName, Text});
}

int RunOptionMenu(int Start) {
  gState.SelectedOptionText.clear();
  int current = Start;
  WriteVisibleOptions();
  MakeVisible(current);
  TMenuKey key;  // a blank: option Start is highlighted and spoken before the first key
  // With Start 0 nothing is highlighted or spoken first, and the first key acts from above the
  // first option.
  if (Start == 0) key = ReadMenuKey();
  for (;;) {
    // The highlight stays while the key is awaited and goes before the key acts.
    KrCrt::MoveCursor(gState.X, RowOf(current));
    if (IsOption(current)) WriteOption(current, White, false);
    // Right keeps the position, since MoveBySpecialKey leaves it unchanged, and spells the option
    // instead of speaking it.
    bool spell = key.Special && key.Code == keys::Right;
    bool ends = !key.Special && (key.Code == keys::Enter || key.Code == keys::Esc);
    // Positions clamp to 0..Count()+1; unless the key ends the run, those two positions beep and
    // hold the cursor on their empty row.
    current = std::clamp(ApplyMenuKey(current, key), 0, Count() + 1);
    if (ends) break;
    if (!IsOption(current)) {
      krwin::PlayBeep();
      KrCrt::MoveCursor(gState.X, RowOf(current));
    } else {
      MakeVisible(current);
      WriteOption(current, Yellow, false);
      KrCrt::MoveCursor(gState.X, RowOf(current));
      SpeakOption(gState.Options[current - 1], spell);
    }
    key = ReadMenuKey();
  }
  int result = 0;
  // Only Enter on an option selects it; Esc, or Enter above or below the options, gives 0 and
  // leaves SelectedOptionText empty. Index is the option's 1-based place from AddMenuOption.
  if (IsOption(current) && key.Code != keys::Esc) {
    WriteOption(current, Yellow, false);
    KrCrt::SetForegroundColor(White);
    result = gState.Options[current - 1].Index;
    gState.SelectedOptionText = gState.Options[current - 1].Text;
  }
  // The cursor ends below the menu, but not past LastRow.
  KrCrt::MoveCursor(1, std::min(gState.Y + Count(), LastRow));
  gState.Options.clear();
  return result;
}

void OpenPopupMenu(int X, int Y, int Width, int Height, uint8_t Background) {
  gState.Saved.CursorCol = KrCrt::CursorCol();
  gState.Saved.CursorRow = KrCrt::CursorRow();
  // A pop-up past the right edge moves left: with width 80, X 70 and Width 20, X becomes 60 and
  // the pop-up covers columns 60 to 79.
  if (X + Width > KrCrt::ScreenWidth) X = KrCrt::ScreenWidth - Width;
  if (X < 1) {  // wider than the screen: column 80 stays unused, as for every moved menu
    X = 1;
    Width = std::min(Width, KrCrt::ScreenWidth - 1);
  }
  // Likewise moved up to fit, yet never above row 1.
  if (Y + Height > LastRow) Y = LastRow - Height + 1;
  Y = std::max(Y, 1);
  gState.Saved.Attribute = KrCrt::TextAttribute;
  // The options that RunOptionMenu writes use this background; the attribute from before is kept
  // for RunPopupMenu to restore.
  KrCrt::SetBackgroundColor(Background);
  BeginOptionMenu(X, Y, Width);
  gState.Saved.Left = X;
  gState.Saved.Top = Y;
  gState.Saved.Right = X + std::max(Width, 0) - 1;
  gState.Saved.Bottom = std::min(Y + std::max(Height, 0) - 1, LastRow);
  // The cells are saved before any option is written over them.
  SaveRectangle();
}

void AddPopupMenuItem(const std::string& SoundName, const std::string& Text) {
  AddMenuOption(SoundName, Text);
}

int RunPopupMenu() {
  // The run starts on the first option; afterwards the cells, the attribute and the cursor come
  // back, since the run moved the cursor and changed colors.
  int result = RunOptionMenu(1);
  RestoreRectangle();
  KrCrt::TextAttribute = gState.Saved.Attribute;
  KrCrt::MoveCursor(gState.Saved.CursorCol, gState.Saved.CursorRow);
  return result;
}

void SetSelectedOptionTextForTests(std::string_view Text) { gState.SelectedOptionText = Text; }

namespace detail {

void ResetMenus() { gState = TState{}; }

}  // namespace detail

}  // namespace krform
