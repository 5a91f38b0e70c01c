// What the place editor and the slide editor share: the list operations on numbered slots, the
// list screen with its pass (a spoken list on the left, the option area on the right, single
// letters, an F9 menu of the same letters), and the questions both editors ask.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/qevars.h"

namespace qeeditor {

// ---- the list operations: slots 1 to Count stay filled and in list order ----

// Moves the filled slots up over the empty ones; Count becomes the number of filled slots.
template <typename T, int N>
void CloseGaps(qevars::TSlots<T, N>& Slots, int32_t& Count) {
  int32_t filled = 0;
  for (int i = 1; i <= std::min<int32_t>(Count, N); ++i)
    if (Slots[i]) {
      ++filled;
      if (i != filled) Slots[filled] = std::move(Slots[i]);
    }
  Count = filled;
}

// Puts Item at Position (1 to Count + 1), the later slots one down; false when all N are full.
template <typename T, int N>
bool InsertSlot(qevars::TSlots<T, N>& Slots, int32_t& Count, int Position,
                std::unique_ptr<T> Item) {
  if (Count >= N || Position < 1 || Position > Count + 1) return false;
  for (int i = Count; i >= Position; --i) Slots[i + 1] = std::move(Slots[i]);
  Slots[Position] = std::move(Item);
  ++Count;
  return true;
}

// Takes slot From out and puts it back at To; the others keep their order.
template <typename T, int N>
void MoveSlot(qevars::TSlots<T, N>& Slots, int32_t Count, int From, int To) {
  if (From < 1 || From > Count || To < 1 || To > Count || From == To) return;
  std::unique_ptr<T> item = std::move(Slots[From]);
  int step = From < To ? 1 : -1;
  for (int i = From; i != To; i += step) Slots[i] = std::move(Slots[i + step]);
  Slots[To] = std::move(item);
}

// Takes slot Position out, the later slots one up; nothing when Position is not a slot.
template <typename T, int N>
std::unique_ptr<T> RemoveSlot(qevars::TSlots<T, N>& Slots, int32_t& Count, int Position) {
  if (Position < 1 || Position > Count) return nullptr;
  std::unique_ptr<T> item = std::move(Slots[Position]);
  for (int i = Position; i < Count; ++i) Slots[i] = std::move(Slots[i + 1]);
  --Count;
  return item;
}

// ---- the list screen ----

// A letter of an editor's F9 menu, labelled by a message key.
struct TMenuItem {
  std::string_view Key;
  char Letter;
};

// One editor: what its pass shows and how it carries out a key.
struct TListEditor {
  int ListBottom;             // the list stands in columns 1 to 30, rows 7 to ListBottom
  std::string_view LastEntry; // the entry after the last item
  int32_t* Selected;          // the list position, kept from pass to pass
  std::vector<std::string> (*Names)();
  void (*BeforeList)();       // drawn at the start of each pass
  void (*BeforeAction)();     // run when a key passes the gate; may be null
  char (*Menu)();             // the F9 menu: a letter, Esc when cancelled
  void (*CarryOut)(char Key, char Ext);  // Key upper-cased; Key 0 and Ext for a special key
};

// Runs the passes until a pass's key is Esc: the list, then the key when it passes the gate
// (an item is selected, or on the last entry the key is I or F9), carried out with the option
// area as the text window. F9 carries out the menu's letter as if it had been typed.
void RunListEditor(const TListEditor& Editor);

// The numbered entries ("1 - Name", ...) and LastEntry in columns 1 to 30, rows 7 to Bottom,
// starting at Position and speaking it. Position becomes the final position; returns the key
// that ended the list, Esc when no entry is under the cursor (Ext: a special key's code).
char RunEntryList(int Bottom, const std::vector<std::string>& Names, std::string_view LastEntry,
                  int32_t& Position, char& Ext);

void WholeScreenWindow();
// The whole screen cleared, the editor's caption, and the heading Key said on blue.
void BeginEditorScreen(std::string_view HeadingKey);
// Columns 40 to 80, rows 7 to 13, cleared on black, become the text window.
void OpenOptionArea();
// The help list in columns 40 to 80, rows 7 to Bottom, on blue: "QEOPCOES", then each key's
// text with a line break (none after the last unless BreakAfterLast).
void ShowHelp(int Bottom, std::initializer_list<std::string_view> Keys, bool BreakAfterLast);
// Clears columns 40 to 80 from row 7 to row 7 + Height, and down to HelpBottom, so that
// nothing of a help shown before is left beside the menu, and runs a pop-up menu of Items
// there.
char RunLetterMenu(int Width, int Height, int HelpBottom, std::span<const TMenuItem> Items);
// "QEOPINV", then with Hint "QEF1F9".
void InvalidKey(bool Hint);

// The form of item Selected shown again and again: PgUp steps to the previous item and PgDn to
// the next one while there is one; anything else ends.
void EditInTurn(int32_t& Selected, int32_t Count, char (*Form)(int Index));
// "Insere antes ou depois daqui?": the position a new item takes (D: after Index when Index is
// an item, else at Index); false after "Desistiu" for Esc.
bool AskInsertPosition(int Index, int32_t Count, int& Position);
// "QEINFMOV" and a list of the entries from Index; the chosen item, or false after "Desistiu"
// on row 24 when no item was chosen.
bool ChooseMoveTarget(const std::vector<std::string>& Names, std::string_view LastEntry,
                      int Index, int& Target);
// "Confirma a remoção?": false after "Desistiu" for N and Esc.
bool RemovalConfirmed();
// "Confirma as alterações?": false after "Desistiu" (with DesistLines line breaks) for N, Esc.
bool ChangesConfirmed(int DesistLines);
// The pause that lets a refusal be heard: while speaking, then a second.
void PauseAfterRefusal();

// Slide SlideIndex of Place as the half-size preview until a key is waiting (left queued).
void MiniPreview(const qevars::TLugar& Place, int SlideIndex);
// The option area cleared and the cursor on its last row; Show; "Aperte enter" spoken and a
// line read; the text window cleared.
void ShowUntilEnter(void (*Show)());

// ---- forms ----

// One field of an editor's form: its label's message key, the characters the line editor
// accepts, and the choices F9 offers ('|'-separated, empty for none).
struct TFieldSpec {
  std::string_view Key;
  std::string Options;
  int EditLength;
};
// A form of Fields, field i editing Texts[i]. Changed tells whether any text differs
// afterwards; when none does, "Ok" is spoken. Returns the key that ended the form.
char EditFormTexts(const std::vector<TFieldSpec>& Fields, std::vector<std::string>& Texts,
                   bool& Changed);

// A value as a form field holds it: at most 255 characters.
std::string FormValue(std::string_view Value);
// A yes/no field: Empty when it is empty, else true unless it begins with N.
bool FlagValue(std::string_view Value, bool Empty);
// The caption while a game is edited: "Brelvin " and the game file's name.
void EditorCaption();
// The current folder's files for each mask in turn, as one option list.
std::string FileOptions(std::initializer_list<std::string_view> Masks);
// One key spoken; 0 for a special key, whose code is taken too.
char ReadKeySpokenOnly();
// Upper-cases a-z.
char UpperKey(char Key);

}  // namespace qeeditor
