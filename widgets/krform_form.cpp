// Spoken forms: one field a line, a label on red and a value on black, each field edited with
// the line editor. Every value is written back, whatever key ends the form.
#include <algorithm>
#include <vector>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "speech/krwin.h"
#include "widgets/krform.h"
#include "widgets/krform_internal.h"

namespace krform {

namespace {

constexpr uint8_t Red = 4, Black = 0, Yellow = 14, PopupBackground = 5;
constexpr int LastRow = KrCrt::ScreenHeight;
constexpr std::size_t ShortStringCapacity = 255;

// BeginForm takes the cursor row as Top, AddFormField appends fields, and EditForm runs over them
// and empties Fields when it ends.
struct TState {
  int FormLabelWidth = 28;
  std::vector<TCampo> Fields;  // field i is Fields[i - 1]
  int Top = 1;
  int Scroll = 0;  // fields scrolled off above the top row
};

TState gState;

}  // namespace

const int& FormLabelWidth = gState.FormLabelWidth;

namespace {

int Count() { return static_cast<int>(gState.Fields.size()); }
// With Top 20 and Scroll 2, field 3 is on row 20; positions 0 and Count()+1 stand above the first
// field and after the last.
int RowOf(int i) { return gState.Top + i - 1 - gState.Scroll; }
bool IsShown(int i) { return RowOf(i) >= gState.Top && RowOf(i) <= LastRow; }
// With LastRow 25, Top 20 and 10 fields this is 4, which puts field 10 on row 25; it is negative
// when all fields fit, so no scrolling happens.
int MaxScroll() { return Count() - (LastRow - gState.Top) - 1; }

int ShownWidth(const TCampo& f) {
  // With screen width 80 and labels 28 wide, a 60-wide field shows 51 columns, from column 29 to
  // 79.
  return f.Width + FormLabelWidth >= KrCrt::ScreenWidth ? KrCrt::ScreenWidth - 1 - FormLabelWidth
                                                        : f.Width;
}

// At the cursor, cut where the row ends: a long label must not wrap into the next field.
void WriteInRow(std::string_view Text) {
  int room = std::max(KrCrt::ScreenWidth - KrCrt::CursorCol() + 1, 0);
  Text = Text.substr(0, std::min<std::size_t>(Text.size(), room));
  KrCrt::WriteChars(Text.data(), static_cast<uint16_t>(Text.size()));
}

// The label and one blank, right-aligned in the label column; a longer label pushes the value.
void WriteLabel(int i) {
  std::string label = gState.Fields[i - 1].Caption + " ";
  // With width 28, a 4-letter caption and its blank get 23 blanks in front.
  if (static_cast<int>(label.size()) < FormLabelWidth)
    label.insert(0, static_cast<std::size_t>(FormLabelWidth) - label.size(), ' ');
  KrCrt::SetBackgroundColor(Red);
  KrCrt::MoveCursor(1, RowOf(i));
  WriteInRow(label);
}

void WriteValue(int i) {
  KrCrt::SetBackgroundColor(Black);
  WriteInRow(detail::Padded(gState.Fields[i - 1].Text, ShownWidth(gState.Fields[i - 1])));
}

void DrawVisibleFields() {
  uint8_t attribute = KrCrt::TextAttribute;
  for (int i = 1; i <= Count(); ++i) {
    if (!IsShown(i)) continue;
    WriteLabel(i);
    WriteValue(i);
    KrCrt::ClearLineEnd();
    // Restored after each field because the label and the value set their own backgrounds.
    KrCrt::TextAttribute = attribute;
  }
}

// One byte: the character, or for a special key its code.
uint8_t ReadFormKey() {
  char key = KrCrt::ReadKeyChar();
  if (key == keys::Extended) key = KrCrt::ReadKeyChar();
  return static_cast<uint8_t>(key);
}

uint8_t WaitAtSentinel(int Row) {
  KrCrt::MoveCursor(1, Row);
  krwin::PlayBeep();
  return ReadFormKey();
}

uint8_t EditOneField(int i, bool Editable) {
  TCampo& f = gState.Fields[i - 1];
  uint8_t foreground = KrCrt::TextAttribute & 15;
  WriteLabel(i);
  KrCrt::SetForegroundColor(Yellow);
  WriteValue(i);
  detail::SpeakItem(f.SoundName, f.Caption);
  krwin::WaitWhileSpeaking();
  krwin::SpeakText(f.Text);
  // The result of EditField is taken as the key that ended the edit; after F9 the text is the
  // chosen option, or unchanged when the choice is cancelled.
  auto key = static_cast<uint8_t>(
      krwin::EditField(f.Text, FormLabelWidth + 1, RowOf(i), f.Width, ShownWidth(f), Editable));
  if (key == keys::F9) f.Text = ChooseFieldOption(i, f.Text);
  KrCrt::SetForegroundColor(foreground);
  KrCrt::MoveCursor(FormLabelWidth + 1, RowOf(i));
  // Redrawn in the earlier foreground, which takes the yellow highlight away.
  WriteInRow(detail::Padded(f.Text, ShownWidth(f)));
  return key;
}

int MoveByKey(int Current, uint8_t Key) {
  switch (Key) {
    case keys::Tab: case keys::Enter: case keys::Down: return Current + 1;
    case keys::Up: return Current - 1;
    case keys::CtrlUp: return 1;
    case keys::CtrlDown: return Count();
    // Any other key, F9 included, stays on the field, so it is edited again.
    default: return Current;
  }
}

void ScrollToField(int Current) {
  // Scroll stays within 0..MaxScroll, so position 0 shows the top and Count()+1 shows the last
  // field; fields are redrawn only when Scroll changed.
  int before = gState.Scroll;
  while (RowOf(Current) > LastRow && gState.Scroll < MaxScroll()) ++gState.Scroll;
  while (RowOf(Current) < gState.Top && gState.Scroll > 0) --gState.Scroll;
  if (gState.Scroll != before) DrawVisibleFields();
}

void WriteBack() {
  for (const TCampo& f : gState.Fields)
    if (f.Variable) *f.Variable = f.Text.substr(0, std::min(f.Text.size(), ShortStringCapacity));
}

}  // namespace

void ReserveFormLines(int Count) {
  int col = KrCrt::CursorCol();
  // Count newlines are written, then the cursor goes back up Count rows in the same column, so a
  // form can start there with Count rows below it.
  for (int n = 0; n < Count; ++n) KrCrt::WriteOneChar('\n');
  KrCrt::MoveCursor(col, KrCrt::CursorRow() - Count);
}

void BeginForm() {
  gState.Fields.clear();
  gState.Top = KrCrt::CursorRow();
  gState.Scroll = 0;
}

void AddFormField(const std::string& SoundName, const std::string& Caption, std::string& Value,
                  int /*MaxLen*/, int Width) {
  // MaxLen is not used; the address of Value is kept and written through by WriteBack, so Value
  // must live until EditForm returns.
  gState.Fields.push_back(TCampo{SoundName, Caption, Value, "", Width, 0, &Value});
}

void AddFormFieldWithOptions(const std::string& SoundName, const std::string& Caption,
                             std::string& Value, int MaxLen, int Width,
                             const std::string& Options) {
  AddFormField(SoundName, Caption, Value, MaxLen, Width);
  gState.Fields.back().Options = Options;
}

char EditForm(bool Editable) {
  int current = 1;
  gState.Scroll = 0;
  DrawVisibleFields();
  krwin::FlushKeyboard();
  uint8_t key = 0;
  for (;;) {
    // Positions 0 and Count()+1 have no field: the cursor waits with a beep on the top row or on
    // the last field's row, which ScrollToField keeps on screen.
    if (current == 0) key = WaitAtSentinel(gState.Top);
    else if (current == Count() + 1)
      key = WaitAtSentinel(RowOf(Count()));
    else
      key = EditOneField(current, Editable);
    if (key == keys::Esc || key == keys::PgUp || key == keys::PgDn) break;
    // With 3 fields, Down on field 3 goes to 4, after the last field, and Down there is clamped
    // back to 4.
    current = std::clamp(MoveByKey(current, key), 0, Count() + 1);
    ScrollToField(current);
  }
  WriteBack();
  KrCrt::MoveCursor(1, gState.Top + Count() - gState.Scroll);
  gState.Fields.clear();
  return static_cast<char>(key);
}

std::string ChooseFieldOption(int N, const std::string& Value) {
  if (N < 1 || N > Count() || gState.Fields[N - 1].Options.empty()) return Value;
  std::vector<std::string> options;
  // The added bar lets the loop find the last piece: a|b becomes a|b| and yields a and b; empty
  // pieces are kept as empty options.
  std::string list = gState.Fields[N - 1].Options + "|";
  std::size_t longest = 1;
  for (std::size_t start = 0, bar; (bar = list.find('|', start)) != std::string::npos;
       start = bar + 1) {
    options.push_back(list.substr(start, bar - start));
    longest = std::max(longest, options.back().size());
  }
  int height = std::min(static_cast<int>(options.size()), LastRow);
  // The pop-up is moved up so that every row fits above LastRow; a result of 0 from RunPopupMenu
  // keeps Value.
  int row = std::min(KrCrt::CursorRow(), LastRow - height + 1);
  OpenPopupMenu(KrCrt::CursorCol(), row, static_cast<int>(longest), height, PopupBackground);
  for (const auto& o : options) AddPopupMenuItem("", o);
  return RunPopupMenu() > 0 ? SelectedOptionText : Value;
}

namespace detail {

void ResetForm() { gState = TState{}; }

}  // namespace detail

}  // namespace krform
