// The spoken line editor: one line inside a window of a console row, spoken as it is typed
// and walked, with selection, the clipboard, word moves, clearing keys and undo.
#include <algorithm>
#include <cstring>
#include <optional>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "speech/krHora.h"
#include "speech/krwin.h"
#include "speech/krwinInternal.h"
#include "widgets/lumestra.h"

namespace krwin {

namespace {

// EditField clamps MaxLen to 0..2048.
constexpr int kMaxFieldLength = 2048;
constexpr std::string_view kConsonantChars = "BCDFGHJKLMNPQRSTVXZ";
// These are stripped from both ends of the word F12 opens, so "\"notes.txt\"." opens notes.txt.
constexpr std::string_view kDocumentTrimChars = "\"(*-.<=>[_{";
constexpr uint8_t kSelectionBackground = 8;  // dark grey

// One edit. Positions are 1-based; Text always holds exactly MaxLen characters.
struct TEdit {
  // StartText is the padded text at entry, which Ctrl+U restores.
  std::string Text, StartText;
  int X = 1, Y = 1, MaxLen = 0, Width = 0;
  bool Editable = true;
  // First is the text position shown in the field's first cell. Cursor runs from 1 to MaxLen + 1,
  // one past the last character.
  int Cursor = 1, First = 1;
  // The selection is half-open: it covers positions from the lower end up to, but not including,
  // the higher.
  int SelectionStart = 0, SelectionEnd = 0;  // 0: not set
  // True only until the first key has been handled.
  bool FirstKey = true;
  bool ShiftHeld = false, AltHeld = false;
};

using TResult = std::optional<uint8_t>;  // the ending key's code, once editing ends

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Letters for word moves and the word under the cursor: every byte of 128 or more counts.
bool IsWordLetter(char c) { return IsAsciiLetter(c) || static_cast<unsigned char>(c) >= 128; }

int WindowWidth() { return KrCrt::TextWindow.Right - KrCrt::TextWindow.Left + 1; }
int WindowHeight() { return KrCrt::TextWindow.Bottom - KrCrt::TextWindow.Top + 1; }

std::string Padded(std::string s, int length) {
  s.resize(static_cast<std::size_t>(length), ' ');
  return s;
}

std::string WithoutTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Beyond either end of the text every position reads as a blank.
char CharAt(const TEdit& e, int p) {
  return p >= 1 && p <= e.MaxLen ? e.Text[static_cast<std::size_t>(p - 1)] : ' ';
}

// The position of the last non-blank character, or 0 when all are blank.
int LastNonBlank(const TEdit& e) {
  return static_cast<int>(WithoutTrailingBlanks(e.Text).size());
}

// Both ends must be set; equal ends make an empty selection.
bool HasSelection(const TEdit& e) { return e.SelectionStart > 0 && e.SelectionEnd > 0; }
void ClearSelection(TEdit& e) { e.SelectionStart = e.SelectionEnd = 0; }
int SelectionLow(const TEdit& e) { return std::min(e.SelectionStart, e.SelectionEnd); }
int SelectionHigh(const TEdit& e) { return std::max(e.SelectionStart, e.SelectionEnd); }

void Write(const std::string& s) {
  KrCrt::WriteChars(s.data(), static_cast<uint16_t>(s.size()));
}

// ---- drawing ----

void Scroll(TEdit& e) {
  // The cursor may sit one cell past the shown text. With Width 10 and First 1, Cursor 11 still
  // fits, and Cursor 12 moves First to 2.
  if (e.Cursor < e.First) e.First = e.Cursor;
  if (e.Cursor > e.First + e.Width) e.First = e.Cursor - e.Width;
}

void Draw(TEdit& e) {
  Scroll(e);
  if (e.Width > 0) {
    KrCrt::MoveCursor(e.X, e.Y);
    // The background colour is the high nibble of the text attribute.
    const uint8_t background = KrCrt::TextAttribute >> 4;
    auto selected = [&](int q) {
      return HasSelection(e) && q >= SelectionLow(e) && q < SelectionHigh(e);
    };
    // One write per run of equal highlight.
    int p = e.First, end = e.First + e.Width;
    while (p < end) {
      bool inSelection = selected(p);
      int runEnd = p;
      while (runEnd < end && selected(runEnd) == inSelection) ++runEnd;
      KrCrt::SetBackgroundColor(inSelection ? kSelectionBackground : background);
      Write(e.Text.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(runEnd - p)));
      p = runEnd;
    }
    KrCrt::SetBackgroundColor(background);
    // Clears the rest of the row unless the field is as wide as the screen.
    if (e.Width < KrCrt::ScreenWidth) KrCrt::ClearLineEnd();
  }
  KrCrt::MoveCursor(e.X + e.Cursor - e.First, e.Y);
}

// ---- changing the text ----

void Insert(TEdit& e, char c) {
  if (!e.Editable) return;
  // At MaxLen + 1 there is no room left, so the key beeps.
  if (e.Cursor > e.MaxLen) {
    PlayBeep();
    return;
  }
  e.Text.insert(static_cast<std::size_t>(e.Cursor - 1), 1, c);
  // The insert shifts the tail right and the last character is dropped to keep MaxLen characters,
  // so a character pushed off the end is lost.
  e.Text.pop_back();
  // Only a visible cell is written here; the next Draw shows the shifted tail.
  if (e.Cursor - e.First < e.Width) {
    KrCrt::MoveCursor(e.X + e.Cursor - e.First, e.Y);
    KrCrt::WriteOneChar(c);
  }
  if (LineEditorEcho) PlayCharSound(c);
  ++e.Cursor;
}

void DeleteAtCursor(TEdit& e, bool playDelete) {
  if (!e.Editable) return;
  char removed = CharAt(e, e.Cursor);
  // Beyond MaxLen nothing is removed, but the blank there is still spoken.
  if (e.Cursor <= e.MaxLen) {
    e.Text.erase(static_cast<std::size_t>(e.Cursor - 1), 1);
    e.Text += ' ';
  }
  Draw(e);
  if (playDelete) PlaySoundByName("_DEL");
  PlayCharSound(removed);
}

void DeleteSelection(TEdit& e) {
  int low = SelectionLow(e), high = SelectionHigh(e);
  e.Cursor = low;
  PlaySoundByName("_DEL");
  // Each deletion at low pulls the next character into place, so a selection 3..6 deletes three
  // times at position 3.
  for (int i = low; i < high; ++i) DeleteAtCursor(e, false);
  e.SelectionStart = e.SelectionEnd = low;
}

// When a field that holds text gets its first key, typing replaces the old content.
void FirstKeyRule(TEdit& e, uint8_t key) {
  // Applies only on the first key, and only when text lies at or after the cursor. Two clicks
  // warn; a printable key in an editable field then blanks the field, while other keys keep it.
  if (!e.FirstKey || LastNonBlank(e) < e.Cursor) return;
  PlayClick();
  PlayClick();
  if (key >= 32 && e.Editable) e.Text.assign(static_cast<std::size_t>(e.MaxLen), ' ');
}

// ---- words ----

void WordRight(TEdit& e) {
  int p = e.Cursor;
  if (CharAt(e, p) != ' ') {
    if (IsDigit(CharAt(e, p))) {
      while (IsDigit(CharAt(e, p))) ++p;
    } else {
      ++p;
      while (IsWordLetter(CharAt(e, p))) ++p;
    }
  }
  while (p <= e.MaxLen && CharAt(e, p) == ' ') ++p;
  // With only blanks to the right, the cursor goes just past the last non-blank and a beep says
  // there is no next word. In "ab  12" starting from 1, the cursor stops at 5.
  if (p > e.MaxLen) {
    e.Cursor = LastNonBlank(e) + 1;
    PlayBeep();
  } else {
    e.Cursor = p;
    PlayClick();
  }
}

void WordLeft(TEdit& e) {
  int p = e.Cursor;
  while (p > 1 && CharAt(e, p - 1) == ' ') --p;
  if (p <= 1) {
    e.Cursor = 1;
    PlayBeep();
    return;
  }
  if (IsDigit(CharAt(e, p - 1))) {
    while (p > 1 && IsDigit(CharAt(e, p - 1))) --p;
  } else {
    --p;
    while (p > 1 && IsWordLetter(CharAt(e, p - 1))) --p;
  }
  e.Cursor = p;
  PlayClick();
}

void DeleteWord(TEdit& e) {
  // In "ab cd" with the cursor on 'b', WordLeft gives 1 and WordRight gives 4. Three characters
  // are deleted, leaving "cd", and only the first deletion plays _DEL.
  if (e.Cursor > 1 && CharAt(e, e.Cursor - 1) != ' ') WordLeft(e);
  int start = e.Cursor;
  WordRight(e);
  int end = e.Cursor;
  WordLeft(e);
  // The move back is heard; where the deleting starts is the word's start in every case.
  e.Cursor = start;
  for (int i = 0; i < end - start; ++i) DeleteAtCursor(e, i == 0);
}

// Letters are compared in upper case. A word made only of these, such as "rj", is spelled instead
// of spoken.
bool OnlyConsonants(const std::string& run) {
  return std::all_of(run.begin(), run.end(), [](char c) {
    return kConsonantChars.find(static_cast<char>(text::UpperLatin1Char(
               static_cast<unsigned char>(c)))) != std::string_view::npos;
  });
}

// Skips blanks, then takes a number (with an optional leading '-'), a word, or one other
// character. The cursor moves past it, so repeated F1 presses walk the line.
void SpeakWordAtCursor(TEdit& e) {
  int p = e.Cursor;
  while (p <= e.MaxLen && CharAt(e, p) == ' ') ++p;
  if (p > e.MaxLen) {
    PlayBeep();
    return;
  }
  char c = CharAt(e, p);
  int q = p + 1;
  if (IsDigit(c) || c == '-') {
    while (IsDigit(CharAt(e, q))) ++q;
  } else if (IsWordLetter(c)) {
    while (IsWordLetter(CharAt(e, q))) ++q;
  }
  std::string word = e.Text.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(q - p));
  // Any single character other than a digit, '-' or word letter is spelled.
  bool spoken = IsDigit(c) || c == '-' || (IsWordLetter(c) && !OnlyConsonants(word));
  if (spoken) SpeakText(word);
  else SpellText(word);
  e.Cursor = q;
}

void OpenWordAtCursor(const TEdit& e) {
  // The word's bounds are blanks, so "notes.txt" or an address is taken whole. A cursor on the
  // blank right after a word opens that word, and one after two blanks finds none and beeps.
  int start = e.Cursor;
  while (start > 1 && CharAt(e, start - 1) != ' ') --start;
  int end = e.Cursor;
  while (CharAt(e, end) != ' ' && end < e.MaxLen) ++end;
  if (CharAt(e, end) == ' ') --end;
  std::string word;
  if (start <= end)
    word = e.Text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1));
  std::size_t from = word.find_first_not_of(kDocumentTrimChars);
  word = from == std::string::npos ? "" : word.substr(from, word.find_last_not_of(kDocumentTrimChars) - from + 1);
  if (word.empty()) PlayBeep();
  else OpenDocument(word);
}

// ---- clipboard ----

void Copy(const TEdit& e) {
  std::string out;
  // A selection is copied as it is; without one, the whole line is copied without trailing blanks
  // and with a line break.
  if (HasSelection(e))
    out = e.Text.substr(static_cast<std::size_t>(SelectionLow(e) - 1),
                        static_cast<std::size_t>(SelectionHigh(e) - SelectionLow(e)));
  else
    out = WithoutTrailingBlanks(e.Text) + "\r\n";
  KrCrt::CopyTextToClipboard(out.c_str());
}

void Paste(TEdit& e) {
  // Every other key that changes the text is refused in a field that cannot be edited.
  if (!e.Editable) return;
  // The buffer holds MaxLen characters plus a terminator, and strlen cuts it at the first NUL.
  std::string clip(static_cast<std::size_t>(e.MaxLen) + 1, '\0');
  KrCrt::PasteTextFromClipboard(clip.data(), e.MaxLen + 1);
  clip.resize(std::strlen(clip.c_str()));
  // Only the first line of the clipboard is pasted.
  clip = clip.substr(0, clip.find_first_of("\r\n"));
  // The first key replaces the old content here even when the field is empty.
  if (e.FirstKey) {
    PlayClick();
    PlayClick();
    e.Text.assign(static_cast<std::size_t>(e.MaxLen), ' ');
  }
  int low = e.Cursor, high = e.Cursor;
  if (HasSelection(e)) {
    low = SelectionLow(e);
    high = SelectionHigh(e);
  }
  // The clipboard text replaces the selection, or goes in at the cursor, and the result is cut or
  // padded to MaxLen.
  e.Text = Padded(e.Text.substr(0, static_cast<std::size_t>(low - 1)) + clip +
                      e.Text.substr(static_cast<std::size_t>(high - 1)),
                  e.MaxLen);
  e.Cursor = low;
  e.SelectionStart = low;
  // The pasted text becomes the selection, with its end capped at MaxLen + 1.
  e.SelectionEnd = std::min(low + static_cast<int>(clip.size()), e.MaxLen + 1);
}

// ---- speech speed ----

void ChangeSpeed() {
  PlaySoundByName("_VELOC");
  uint8_t key;
  // Keys typed ahead are read and echoed until none waits, and only the last one counts.
  do {
    key = static_cast<uint8_t>(ReadKeySpoken());
  } while (KrCrt::KeyWaiting());
  if (key == keys::Esc || key == keys::Enter) return;
  // Both voices close and start again at the new level. For example, 'a' gives 49, which
  // SpeechInit turns into 3.
  SpeechFinish();
  // Digits 1 to 5 are levels, 0 the configured level; every other key gives level 3.
  SpeechInit(key >= '0' ? key - '0' : 3, ProgramSoundFolder);
}

// ---- keys ----

TResult OrdinaryKey(TEdit& e, uint8_t key) {
  // The selection survives only copy, paste and focus keys.
  if (key != keys::Ctrl('C') && key != keys::Ctrl('V') && key != KrCrt::KeyFocusGained && key != KrCrt::KeyFocusLost)
    ClearSelection(e);
  switch (key) {
    case keys::Ctrl('C'): Copy(e); break;
    case keys::Ctrl('D'):
      if (!e.Editable) break;
      // Ctrl+D blanks everything from the cursor to the end.
      if (e.Cursor <= e.MaxLen) e.Text = Padded(e.Text.substr(0, static_cast<std::size_t>(e.Cursor - 1)), e.MaxLen);
      PlaySoundByName("_APFCPO");
      break;
    case keys::Backspace:
      if (e.Cursor == 1) {
        PlayBeep();
      } else {
        --e.Cursor;
        DeleteAtCursor(e, true);
      }
      break;
    // These keys end the edit, and their code is returned.
    case keys::Tab: case keys::CtrlEnter: case keys::Enter: case keys::Esc: return key;
    case keys::Ctrl('K'): SpeakText(std::to_string(e.Cursor)); break;
    case keys::Ctrl('S'):
      if (!e.Editable) break;
      // Ctrl+S drops everything before the cursor; a cursor past MaxLen empties the field.
      e.Text = Padded(e.Text.substr(static_cast<std::size_t>(std::min(e.Cursor - 1, e.MaxLen))), e.MaxLen);
      e.Cursor = 1;
      PlaySoundByName("_APICPO");
      break;
    case keys::Ctrl('U'):
      if (!e.Editable) break;
      e.Text = e.StartText;
      e.Cursor = 1;
      for (int i = 0; i < 3; ++i) PlayBeep();
      break;
    case keys::Ctrl('V'): Paste(e); break;
    case keys::Ctrl('Y'):
      if (!e.Editable) break;
      e.Text.assign(static_cast<std::size_t>(e.MaxLen), ' ');
      PlaySoundByName("_CPOAPA");
      e.Cursor = 1;
      break;
    case keys::CtrlBackslash: PlayDtmfDigits(e.Text); break;
    case keys::CtrlBackspace: DeleteWord(e); break;
    case KrCrt::KeyFocusGained:
      // When focus returns, the current speech ends and the whole line is read again.
      WaitWhileSpeaking();
      SpeakText(WithoutTrailingBlanks(e.Text));
      break;
    case KrCrt::KeyFocusLost: break;
    default:
      // A control character not listed above only gets the first-key clicks and is not inserted.
      FirstKeyRule(e, key);
      if (key >= keys::Space) Insert(e, static_cast<char>(key));
  }
  return std::nullopt;
}

TResult SpecialAction(TEdit& e, uint8_t code) {
  switch (code) {
    case keys::F1:
      // Alt+F1 ends the edit and returns CtrlF11.
      if (e.AltHeld) return keys::CtrlF11;
      SpeakWordAtCursor(e);
      break;
    case keys::F4:
      LineEditorEcho = !LineEditorEcho;
      PlaySoundByName(LineEditorEcho ? "_FALACI" : "_FALDLG");
      break;
    case keys::F8: krHora::SpeakCurrentTime(); break;
    case keys::F12: OpenWordAtCursor(e); break;
    case keys::Home: e.Cursor = 1; break;
    case keys::Left:
      if (e.Cursor == 1) {
        PlayBeep();
      } else {
        --e.Cursor;
        PlayCharSound(CharAt(e, e.Cursor));
      }
      break;
    case keys::Right: {
      if (e.Cursor > e.MaxLen) {
        PlayBeep();
        break;
      }
      char c = CharAt(e, e.Cursor);
      // Alt+Right on an ASCII letter plays _FON followed by its decimal code instead of the
      // letter's sound.
      if (e.AltHeld && IsAsciiLetter(c))
        PlaySoundByName("_FON" + std::to_string(static_cast<unsigned char>(c)));
      else
        PlayCharSound(c);
      ++e.Cursor;
      break;
    }
    case keys::End: e.Cursor = LastNonBlank(e) + 1; break;
    case keys::Del:
      if (HasSelection(e)) DeleteSelection(e);
      else DeleteAtCursor(e, true);
      break;
    case keys::CtrlF1: SpeakText(WithoutTrailingBlanks(e.Text)); break;
    case keys::CtrlF4: ChangeSpeed(); break;
    case keys::CtrlF8: krHora::SpeakCurrentDate(); break;
    case keys::CtrlF9:
      // Ctrl+F9 ends the edit; with Alt held it opens screen review instead.
      if (!e.AltHeld) return code;
      lumestra::ScreenReviewMode();
      break;
    case keys::CtrlLeft: WordLeft(e); break;
    case keys::CtrlRight: WordRight(e); break;
    case keys::ShiftIns: Paste(e); break;
    case keys::CtrlIns: Copy(e); break;
    default:
      // Alt with a digit is ignored, and every other unknown code ends the edit.
      if (code >= keys::AltFirstDigit && code <= keys::AltLastDigit) break;
      return code;
  }
  return std::nullopt;
}

TResult SpecialKey(TEdit& e, uint8_t code) {
  bool clipboardKey = code == keys::ShiftIns || code == keys::CtrlIns;
  if (!e.ShiftHeld) {
    if (!clipboardKey) ClearSelection(e);
  } else if (!clipboardKey && e.SelectionStart == 0) {
    // Shift anchors the selection at the cursor before the move, and the end follows to where the
    // cursor lands. From position 3, Shift+Right selects position 3.
    e.SelectionStart = e.Cursor;
  }
  TResult result = SpecialAction(e, code);
  if (e.ShiftHeld) e.SelectionEnd = e.Cursor;
  return result;
}

bool ModifierHeld(uint8_t mod) { return (KrCrt::LastKeyModifiers() & mod) != 0; }

TResult HandleKey(TEdit& e) {
  auto key = static_cast<uint8_t>(KrCrt::ReadKeyChar());
  // Any key stops speech before it is acted on.
  StopSpeech();
  e.ShiftHeld = ModifierHeld(messages::ModShift);
  if (key != keys::Extended) return OrdinaryKey(e, key);
  auto code = static_cast<uint8_t>(KrCrt::ReadKeyChar());
  // AltHeld is refreshed only on extended keys.
  e.AltHeld = ModifierHeld(messages::ModAlt);
  if (keys::IsPrefix(code)) {
    auto next = static_cast<uint8_t>(KrCrt::ReadKeyChar());
    // A prefix followed by another Extended byte ends the edit with the prefix code; otherwise the
    // next byte is handled as an ordinary key.
    if (next == keys::Extended) return code;
    return OrdinaryKey(e, next);
  }
  return SpecialKey(e, code);
}

// For example, a window 80 columns wide with X at 10 gives 69 cells.
int FieldWidthAt(int X) { return WindowWidth() - 1 - X; }

}  // namespace

char EditField(std::string& S, int X, int Y, int MaxLen, int Width, bool Editable) {
  TEdit e;
  e.MaxLen = std::clamp(MaxLen, 0, kMaxFieldLength);
  e.Width = std::min(Width, e.MaxLen);
  // On the window's last row, a field that would reach past the right edge loses one cell.
  if (Y == WindowHeight() && X + e.Width > WindowWidth()) --e.Width;
  e.X = X;
  e.Y = Y;
  e.Editable = Editable;
  e.Text = Padded(S.substr(0, static_cast<std::size_t>(e.MaxLen)), e.MaxLen);
  e.StartText = e.Text;
  TResult result;
  while (!result) {
    Draw(e);
    result = HandleKey(e);
    // FirstKey is cleared after the first key, whatever that key was.
    e.FirstKey = false;
  }
  // The final write shows the text from position 1 without highlight and leaves the cursor at the
  // field's start.
  KrCrt::MoveCursor(X, Y);
  if (e.Width > 0) Write(e.Text.substr(0, static_cast<std::size_t>(e.Width)));
  KrCrt::MoveCursor(X, Y);
  S = WithoutTrailingBlanks(e.Text);
  return static_cast<char>(*result);
}

char EditFieldAt(std::string& S, int X, int Y, int MaxLen, bool Editable) {
  return EditField(S, X, Y, MaxLen, FieldWidthAt(X), Editable);
}

void ReadLnSpoken(std::string& S) {
  S.clear();
  int x = KrCrt::CursorCol(), y = KrCrt::CursorRow();
  // On Esc, the characters shown are blanked out and S comes back empty.
  if (EditFieldAt(S, x, y, 255, true) == keys::Esc) {
    int shown = std::min(static_cast<int>(S.size()), FieldWidthAt(x));
    if (shown > 0) Write(std::string(static_cast<std::size_t>(shown), ' '));
    KrCrt::MoveCursor(x, y);
    S.clear();
  }
  KrCrt::ConsoleOutput("\r\n");
}

}  // namespace krwin
