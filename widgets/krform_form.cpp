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

int FormLabelWidth = 28;

namespace {

constexpr uint8_t Red = 4, Black = 0, Yellow = 14, PopupBackground = 5;
constexpr int LastRow = KrCrt::ScreenHeight;
constexpr std::size_t ShortStringCapacity = 255;

std::vector<TCampo> gFields;  // field i is gFields[i - 1]
int gTop = 1;
int gScroll = 0;  // fields scrolled off above the top row

int Count() { return static_cast<int>(gFields.size()); }
int RowOf(int i) { return gTop + i - 1 - gScroll; }
bool IsShown(int i) { return RowOf(i) >= gTop && RowOf(i) <= LastRow; }
int MaxScroll() { return Count() - (LastRow - gTop) - 1; }

int ShownWidth(const TCampo& f) {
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
  std::string label = gFields[i - 1].Caption + " ";
  if (static_cast<int>(label.size()) < FormLabelWidth)
    label.insert(0, static_cast<std::size_t>(FormLabelWidth) - label.size(), ' ');
  KrCrt::SetBackgroundColor(Red);
  KrCrt::MoveCursor(1, RowOf(i));
  WriteInRow(label);
}

void WriteValue(int i) {
  KrCrt::SetBackgroundColor(Black);
  WriteInRow(detail::Padded(gFields[i - 1].Text, ShownWidth(gFields[i - 1])));
}

void DrawVisibleFields() {
  uint8_t attribute = KrCrt::TextAttribute;
  for (int i = 1; i <= Count(); ++i) {
    if (!IsShown(i)) continue;
    WriteLabel(i);
    WriteValue(i);
    KrCrt::ClearLineEnd();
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
  TCampo& f = gFields[i - 1];
  uint8_t foreground = KrCrt::TextAttribute & 15;
  WriteLabel(i);
  KrCrt::SetForegroundColor(Yellow);
  WriteValue(i);
  detail::SpeakItem(f.SoundName, f.Caption);
  krwin::WaitWhileSpeaking();
  krwin::SpeakText(f.Text);
  auto key = static_cast<uint8_t>(
      krwin::EditField(f.Text, FormLabelWidth + 1, RowOf(i), f.Width, ShownWidth(f), Editable));
  if (key == keys::F9) f.Text = ChooseFieldOption(i, f.Text);
  KrCrt::SetForegroundColor(foreground);
  KrCrt::MoveCursor(FormLabelWidth + 1, RowOf(i));
  WriteInRow(detail::Padded(f.Text, ShownWidth(f)));
  return key;
}

int MoveByKey(int Current, uint8_t Key) {
  switch (Key) {
    case keys::Tab: case keys::Enter: case keys::Down: return Current + 1;
    case keys::Up: return Current - 1;
    case keys::CtrlUp: return 1;
    case keys::CtrlDown: return Count();
    default: return Current;
  }
}

void ScrollToField(int Current) {
  int before = gScroll;
  while (RowOf(Current) > LastRow && gScroll < MaxScroll()) ++gScroll;
  while (RowOf(Current) < gTop && gScroll > 0) --gScroll;
  if (gScroll != before) DrawVisibleFields();
}

void WriteBack() {
  for (const TCampo& f : gFields)
    if (f.Variable) *f.Variable = f.Text.substr(0, std::min(f.Text.size(), ShortStringCapacity));
}

}  // namespace

void ReserveFormLines(int Count) {
  int col = KrCrt::CursorCol();
  for (int n = 0; n < Count; ++n) KrCrt::WriteOneChar('\n');
  KrCrt::MoveCursor(col, KrCrt::CursorRow() - Count);
}

void BeginForm() {
  gFields.clear();
  gTop = KrCrt::CursorRow();
  gScroll = 0;
}

void AddFormField(const std::string& SoundName, const std::string& Caption, std::string& Value,
                  int /*MaxLen*/, int Width) {
  gFields.push_back(TCampo{SoundName, Caption, Value, "", Width, 0, &Value});
}

void AddFormFieldWithOptions(const std::string& SoundName, const std::string& Caption,
                             std::string& Value, int MaxLen, int Width,
                             const std::string& Options) {
  AddFormField(SoundName, Caption, Value, MaxLen, Width);
  gFields.back().Options = Options;
}

char EditForm(bool Editable) {
  int current = 1;
  gScroll = 0;
  DrawVisibleFields();
  krwin::FlushKeyboard();
  uint8_t key = 0;
  for (;;) {
    if (current == 0)
      key = WaitAtSentinel(gTop);
    else if (current == Count() + 1)
      key = WaitAtSentinel(RowOf(Count()));
    else
      key = EditOneField(current, Editable);
    if (key == keys::Esc || key == keys::PgUp || key == keys::PgDn) break;
    current = std::clamp(MoveByKey(current, key), 0, Count() + 1);
    ScrollToField(current);
  }
  WriteBack();
  KrCrt::MoveCursor(1, gTop + Count() - gScroll);
  gFields.clear();
  return static_cast<char>(key);
}

std::string ChooseFieldOption(int N, const std::string& Value) {
  if (N < 1 || N > Count() || gFields[N - 1].Options.empty()) return Value;
  std::vector<std::string> options;
  std::string list = gFields[N - 1].Options + "|";
  std::size_t longest = 1;
  for (std::size_t start = 0, bar; (bar = list.find('|', start)) != std::string::npos;
       start = bar + 1) {
    options.push_back(list.substr(start, bar - start));
    longest = std::max(longest, options.back().size());
  }
  int height = std::min(static_cast<int>(options.size()), LastRow);
  int row = std::min(KrCrt::CursorRow(), LastRow - height + 1);
  OpenPopupMenu(KrCrt::CursorCol(), row, static_cast<int>(longest), height, PopupBackground);
  for (const auto& o : options) AddPopupMenuItem("", o);
  return RunPopupMenu() > 0 ? SelectedOptionText : Value;
}

namespace detail {

void ResetForm() {
  gFields.clear();
  gTop = 1;
  gScroll = 0;
  FormLabelWidth = 28;
}

}  // namespace detail

}  // namespace krform
