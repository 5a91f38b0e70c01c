// Spoken widgets: option menus and pop-up menus, check lists and forms. Every item that becomes
// current is spoken, from its recorded sound when one exists, else as text.
//
// One widget of each kind at a time: all state is module state and nothing is re-entrant.
// Coordinates are 1-based screen cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace krform {

// One option ("opção") of a menu.
struct TOpcoes {
  int32_t Index = 0;      // 1-based position in the menu; the menu's result
  std::string SoundName;  // recorded sound that announces the option (may be empty)
  std::string Text;       // as shown and spoken
};

// One field ("campo") of a form.
struct TCampo {
  std::string SoundName;  // recorded sound that announces the field
  std::string Caption;    // the label
  std::string Text;       // the value being edited
  std::string Options;    // allowed values separated by '|'; empty when the field has none
  int32_t Width = 0;      // the longest value in characters
  uint8_t Kind = 0;       // 0: a text written back into Variable
  std::string* Variable = nullptr;
};

// The text of the option chosen in the last menu run (RunOptionMenu sets it); empty when it
// was cancelled.
extern const std::string& SelectedOptionText;
// The width of the forms' label column; nothing changes it.
extern const int& FormLabelWidth;

// ---- option menus ----
void BeginOptionMenu(int X, int Y, int Width);
void AddMenuOption(const std::string& SoundName, const std::string& Text);
// Start 0: no option current until the first key. Returns the chosen option's Index or 0.
int RunOptionMenu(int Start);

// ---- pop-up menus: the screen under them, the text attribute and the cursor come back ----
void OpenPopupMenu(int X, int Y, int Width, int Height, uint8_t Background);
void AddPopupMenuItem(const std::string& SoundName, const std::string& Text);
// The chosen option's position, 0 when cancelled.
int RunPopupMenu();

// ---- check lists ----
// What one list holds at most: the items its table of marks has room for, and text for every
// one of them to fill a row of the widest list (80 characters). A single item may still be as
// long as the rest leaves room for: it is spoken whole, though a row shows only its start.
inline constexpr std::size_t MaxCheckListItems = 59996;
inline constexpr std::size_t MaxCheckListText = MaxCheckListItems * 80;
void BeginCheckList(int X1, int Y1, int X2, int Y2);
// Appends an unmarked item; false, and nothing added, when the list would pass its bounds.
bool AddCheckListItem(const std::string& Text);
// Item N (1-based); an empty text and false when N is not an item.
void GetCheckListItem(int N, std::string& Text, bool& Selected);
// Runs until a key the list does not handle. Pos: the current item (0 before the first,
// count + 1 after the last); Key and Ext: that key (Key 0 and Ext its code for a special key).
// True when Pos is an item.
bool RunCheckList(int Start, int& Pos, char& Key, char& Ext, bool SpeakFirst);
void ClearCheckListArea();
void EndCheckList();

// ---- forms ----
// Writes Count line breaks and puts the cursor back where it was, so that a form fits below.
void ReserveFormLines(int Count);
// A new empty form whose first field stands on the cursor's row.
void BeginForm();
void AddFormField(const std::string& SoundName, const std::string& Caption, std::string& Value,
                  int MaxLen, int Width);
void AddFormFieldWithOptions(const std::string& SoundName, const std::string& Caption,
                             std::string& Value, int MaxLen, int Width,
                             const std::string& Options);
// Returns the ending key: keys::Esc, keys::PgUp or keys::PgDn. Every value is written back.
char EditForm(bool Editable);
// Field N's options as a pop-up menu at the cursor: the choice, or Value.
std::string ChooseFieldOption(int N, const std::string& Value);

void ResetForTests();
// For tests: a text left by an earlier menu run.
void SetSelectedOptionTextForTests(std::string_view Text);

}  // namespace krform
