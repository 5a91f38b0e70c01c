/*
 * Reads the 25 by 80 text screen aloud around a review position kept apart from the real cursor,
 * by characters, words, rows, fields, regions or searches. ScreenReviewMode starts the review at
 * the real cursor and reads each key. It hands the key to SpecialKey or OrdinaryKey, then lets
 * KeepOnScreen pull an off-screen position back, until Esc returns the cursor to where it was. The
 * review position and the search text live in gState and are shared by every helper. Reading
 * helpers move the position as they read, and ReadRegion can put it back afterwards.
 */
#include "widgets/lumestra.h"

#include <algorithm>
#include <cstdint>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "platform/text.h"
#include "speech/krwin.h"

namespace lumestra {

namespace {

constexpr int kRows = 25, kCols = 80;
// End and the word moves may leave Col here when a row's text fills column 80.
constexpr int kAfterRow = kCols + 1;  // the review column after the end of a row

constexpr std::string_view kAccentedLetters = "àáâãçéêíñóôõúÀÁÂÃÇÉÊÍÑÓÔÕÚ"_w;
// A word made only of these letters is spelled, not spoken.
constexpr std::string_view kConsonants = "BCDFGHJKLMNPQRSTVWXYZbcdfghjklmnpqrstvwxyz";
// Together with the byte range in IsSeparator, these end a field.
constexpr std::string_view kFieldSeparators = "!:?|";

struct TState {
  // The review cursor, counted from the text window's top-left cell.
  int Row = 1, Col = 1;
  // Kept from one search prompt to the next for the whole run.
  std::string SearchText;
};

TState gState;

char Cell(int col, int row) { return KrCrt::ReadCellChar(col, row); }
char Cell(int col) { return Cell(col, gState.Row); }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsWordChar(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') ||
         kAccentedLetters.find(c) != std::string_view::npos;
}
bool IsSeparator(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 176 && u <= 223) || kFieldSeparators.find(c) != std::string_view::npos;
}

void BeepClickBeep() {
  krwin::PlayBeep();
  krwin::PlayClick();
  krwin::PlayBeep();
}

// The column after the row's last non-blank character (1 for an empty row).
int EndOfRow(int row) {
  // A row holding ab and then blanks gives 3; a full row gives 81, kAfterRow.
  for (int col = kCols; col >= 1; --col)
    if (Cell(col, row) != ' ') return col + 1;
  return 1;
}

struct TField {
  int First, Last;
};

// The stretch around the review column of one attribute and without separators.
TField FieldAtCursor() {
  // Column 81 has no cell, so the field is looked for from column 80.
  int col = std::min(gState.Col, kCols);
  uint8_t attr = KrCrt::ReadCellAttr(col, gState.Row);
  auto inField = [&](int c) {
    return KrCrt::ReadCellAttr(c, gState.Row) == attr && !IsSeparator(Cell(c));
  };
  TField f{col, col};
  while (f.First > 1 && inField(f.First - 1)) --f.First;
  while (f.Last < kCols && inField(f.Last + 1)) ++f.Last;
  return f;
}

// Reads the word at the review column and leaves the column after it; false when nothing
// was there to read before column 80.
bool ReadWord() {
  while (gState.Col < kCols && Cell(gState.Col) == ' ') ++gState.Col;
  if (gState.Col >= kCols) return false;
  std::string word;
  // The first character is taken whatever it is; only word characters may follow it, and the
  // screen cursor goes to each one.
  do {
    KrCrt::MoveCursor(gState.Col, gState.Row);
    word += Cell(gState.Col);
    ++gState.Col;
  } while (gState.Col <= kCols && IsWordChar(Cell(gState.Col)));
  if (word.size() == 1) {
    // A run of one sign (a line of dashes) is heard as three at most.
    for (; gState.Col <= kCols && Cell(gState.Col) == word[0]; ++gState.Col)
      if (word.size() < 3) word += word[0];
    krwin::SpeakText(word);
  } else if (word.find_first_not_of(kConsonants) == std::string::npos) {
    // A word such as xyz is spelled letter by letter; a vowel or any other sign makes the word
    // spoken instead.
    krwin::SpellText(word);
  } else {
    krwin::SpeakText(word);
  }
  return true;
}

std::string RowText(int row, int from, int to) {
  std::string s;
  for (int col = from; col <= to; ++col) s += Cell(col, row);
  return s;
}

void ReadRowPart(int endCol) {
  // When SpeechEngineActive is set, the whole piece goes to SpeakText at once; otherwise ReadWord
  // reads it word by word until a key waits.
  if (krwin::SpeechEngineActive) {
    krwin::SpeakText(RowText(gState.Row, gState.Col, endCol));
    return;
  }
  while (gState.Col <= endCol && !KrCrt::KeyWaiting()) {
    if (!ReadWord()) return;
    while (gState.Col <= kCols && Cell(gState.Col) == ' ') ++gState.Col;
  }
}

void ReadRegion(int fromRow, int fromCol, int toRow, int toCol, bool putBack) {
  if (fromRow == toRow && toCol < fromCol) {
    krwin::PlayBeep();
    return;
  }
  const int savedRow = gState.Row, savedCol = gState.Col;
  gState.Row = fromRow;
  gState.Col = fromCol;
  for (;;) {
    // Rows before the last are read to column 80; each following row begins at column 1 after a
    // click.
    ReadRowPart(gState.Row == toRow ? toCol : kCols);
    if (KrCrt::KeyWaiting() || gState.Row >= toRow) break;
    gState.Col = 1;
    krwin::PlayClick();
    ++gState.Row;
  }
  krwin::IsSpeaking();  // stops the speech when a key waits
  // Without putBack, the review stays where reading stopped, on an earlier row when a key cut the
  // reading short.
  if (toCol >= kCols) gState.Col = EndOfRow(gState.Row);
  if (putBack) {
    gState.Row = savedRow;
    gState.Col = savedCol;
  }
}

void ReadWholeRow() { ReadRegion(gState.Row, 1, gState.Row, kCols, true); }

// The two-key commands: where the reading starts (I, T, F; L counts as T), then what it
// covers (T the screen, L the row, C the field).
void TwoKeyRead(char first) {
  char where = static_cast<char>(text::UpperAsciiChar(static_cast<unsigned char>(first)));
  char what = static_cast<char>(text::UpperAsciiChar(static_cast<unsigned char>(KrCrt::ReadKeyChar())));
  if (where == 'L') where = 'T';
  if (std::string_view("ITF").find(where) == std::string_view::npos ||
      std::string_view("TLC").find(what) == std::string_view::npos) {
    BeepClickBeep();
    return;
  }
  if (what == 'T') {
    if (where == 'I') ReadRegion(1, 1, gState.Row, gState.Col - 1, false);
    else if (where == 'T') ReadRegion(1, 1, kRows, kCols, false);
    else ReadRegion(gState.Row, gState.Col, kRows, kCols, false);
  } else if (what == 'L') {
    if (where == 'I') ReadRegion(gState.Row, 1, gState.Row, gState.Col - 1, true);
    else if (where == 'T') ReadWholeRow();
    else ReadRegion(gState.Row, gState.Col, gState.Row, kCols, true);
  } else {
    TField f = FieldAtCursor();
    if (where == 'I') ReadRegion(gState.Row, f.First, gState.Row, gState.Col, true);
    else if (where == 'T') ReadRegion(gState.Row, f.First, gState.Row, f.Last, true);
    else ReadRegion(gState.Row, gState.Col, gState.Row, f.Last, true);
  }
}

void PreviousWord() {
  // On ab cd, a move from column 5 goes to column 4 with a click; from column 4 it goes to column
  // 1 with a beep.
  int col = std::min(gState.Col, kAfterRow) - 1;
  while (col >= 1 && Cell(col) == ' ') --col;
  if (col < 1) {
    krwin::PlayBeep();
    gState.Col = 1;
    return;
  }
  while (col > 1 && Cell(col - 1) != ' ') --col;
  if (col > 1) krwin::PlayClick();
  else krwin::PlayBeep();
  gState.Col = col;
}

void NextWord() {
  int col = gState.Col;
  while (col <= kCols && Cell(col) != ' ') ++col;
  while (col <= kCols && Cell(col) == ' ') ++col;
  if (col <= kCols) {
    gState.Col = col;
    krwin::PlayClick();
  } else {
    krwin::PlayBeep();
    gState.Col = EndOfRow(gState.Row);
  }
}

void NextField() {
  // Adding two steps over the separator after the field; past column 80 the move goes to the row's
  // end without a sound.
  int col = FieldAtCursor().Last + 2;
  if (col > kCols) {
    gState.Col = EndOfRow(gState.Row);
    return;
  }
  gState.Col = col;
  krwin::PlayClick();
}

void PreviousField() {
  // A field starting at column 1 gives -1, which KeepOnScreen turns into 1 with a beep.
  gState.Col = FieldAtCursor().First - 2;
  krwin::PlayClick();
}

void FindLetter(bool fromTop) {
  for (int i = 0; i < kRows * kCols; ++i) {
    // Scans row by row from the top-left, or backwards from the bottom-right; when there is no
    // letter the position stays.
    int cell = fromTop ? i : kRows * kCols - 1 - i;
    int row = cell / kCols + 1, col = cell % kCols + 1;
    if (IsAsciiLetter(Cell(col, row))) {
      gState.Row = row;
      gState.Col = col;
      return;
    }
  }
}

void SearchAgain() {
  if (!gState.SearchText.empty()) {
    for (int row = std::max(gState.Row, 1); row <= kRows; ++row) {
      // On the review row the search starts at index Col, which is column Col + 1, so a match at
      // the review column is passed over; the search is case-sensitive and does not wrap.
      std::size_t from = row == gState.Row ? static_cast<std::size_t>(std::max(gState.Col, 0)) : 0;
      std::size_t at = RowText(row, 1, kCols).find(gState.SearchText, from);
      if (at != std::string::npos) {
        gState.Row = row;
        gState.Col = static_cast<int>(at) + 1;
        krwin::PlayClick();
        return;
      }
    }
  }
  krwin::PlayBeep();
  krwin::PlayBeep();
}

void SearchPrompt() {
  krwin::SpeakText("Qual texto");
  // The old text is dropped first, so after Esc SearchAgain only beeps.
  gState.SearchText.clear();
  for (;;) {
    char key = KrCrt::ReadKeyChar();
    if (key == keys::Esc) return;
    if (key == keys::Enter) break;
    if (key == keys::Backspace) {
      if (gState.SearchText.empty()) continue;
      krwin::PlaySoundByName("_DEL");
      krwin::PlayCharSound(gState.SearchText.back());
      gState.SearchText.pop_back();
    } else {
      gState.SearchText += key;
      krwin::PlayCharSound(key);
    }
  }
  SearchAgain();
}

void GoToRowAndColumn() {
  krwin::SpeakText("Entre linha e coluna");
  int digits[4];
  for (int& d : digits) {
    char key = KrCrt::ReadKeyChar();
    if (key < '0' || key > '9') {
      krwin::PlayBeep();
      krwin::PlayBeep();
      return;
    }
    krwin::PlayCharSound(key);
    d = key - '0';
  }
  // Keys 1 2 0 5 give row 12, column 5; keys 3 0 9 0 are brought back to row 25, column 80 by
  // KeepOnScreen.
  gState.Row = digits[0] * 10 + digits[1];
  gState.Col = digits[2] * 10 + digits[3];
}

void CopyScreen() {
  std::string all;
  all.reserve(3280);
  for (int row = 1; row <= kRows; ++row) all += RowText(row, 1, kCols) + "\r\n";
  KrCrt::CopyTextToClipboard(all.c_str());
}

void SpecialKey(uint8_t code) {
  switch (code) {
    case keys::Left:
      if (gState.Col > 1) krwin::PlayCharSound(Cell(gState.Col - 1));
      else krwin::PlayBeep();
      // From column 1 this gives 0, which KeepOnScreen lifts to 1 with a second beep.
      --gState.Col;
      break;
    case keys::Right:
      // At kAfterRow a blank is heard and Col becomes 82, which KeepOnScreen sends to 80.
      krwin::PlayCharSound(gState.Col == kAfterRow ? ' ' : Cell(gState.Col));
      ++gState.Col;
      break;
    case keys::Up:
      if (gState.Row <= 1) {
        krwin::PlayBeep();
        break;
      }
      --gState.Row;
      gState.Col = 1;
      ReadWholeRow();
      break;
    case keys::Down:
      krwin::PlayClick();
      if (gState.Row >= kRows) {
        krwin::PlayBeep();
        break;
      }
      ++gState.Row;
      gState.Col = 1;
      ReadWholeRow();
      break;
    case keys::Home: gState.Col = 1; break;
    case keys::End: gState.Col = EndOfRow(gState.Row); break;
    case keys::PgUp:
    case keys::PgDn:
      gState.Row = code == keys::PgUp ? 1 : kRows;
      gState.Col = 1;
      ReadWholeRow();
      break;
    case keys::ShiftTab: PreviousField(); break;
    case keys::CtrlLeft: PreviousWord(); break;
    case keys::CtrlRight: NextWord(); break;
    case keys::CtrlPgUp:
    case keys::CtrlPgDn:
      FindLetter(code == keys::CtrlPgUp);
      ReadWholeRow();
      break;
    case keys::F1:
      // With an active engine and a key waiting, the word is skipped and only the column check
      // runs.
      if (!(krwin::SpeechEngineActive && KrCrt::KeyWaiting())) ReadWord();
      if (gState.Col >= kCols) {
        krwin::PlayClick();
        gState.Col = EndOfRow(gState.Row);
      }
      break;
    case keys::CtrlF1: {
      TField f = FieldAtCursor();
      ReadRegion(gState.Row, f.First, gState.Row, f.Last, true);
      break;
    }
    case keys::F5: SearchPrompt(); break;
    case keys::CtrlF5: SearchAgain(); break;
    case keys::F6: GoToRowAndColumn(); break;
    default: BeepClickBeep();
  }
}

void OrdinaryKey(char key) {
  switch (key) {
    case keys::Space: ReadWholeRow(); break;
    case keys::Enter:
      // On the last row this gives 26, which KeepOnScreen brings back to 25 with a beep.
      ++gState.Row;
      gState.Col = 1;
      krwin::PlayClick();
      break;
    case keys::Backspace: SpecialKey(keys::Left); break;
    case keys::Tab: NextField(); break;
    case keys::Ctrl('K'):
    case keys::Ctrl('L'):
      krwin::SpeakText(std::to_string(gState.Row) + " " + std::to_string(gState.Col));
      break;
    case keys::Ctrl('C'): CopyScreen(); break;
    default:
      if (IsAsciiLetter(key)) TwoKeyRead(key);
      else BeepClickBeep();
  }
}

// Off-screen positions come back to the edge; the beep also drops a burst of repeated keys.
void KeepOnScreen() {
  auto correct = [](int& v, int low, int high, int above) {
    if (v >= low && v <= high) return;
    // A value below the range goes to low and one above it goes to above: Col 82 becomes 80, not
    // 81.
    v = v < low ? low : above;
    krwin::PlayBeep();
  };
  correct(gState.Col, 1, kAfterRow, kCols);
  correct(gState.Row, 1, kRows, kRows);
}

}  // namespace

void ScreenReviewMode() {
  krwin::PlayBeep();
  const int savedCol = KrCrt::CursorCol(), savedRow = KrCrt::CursorRow();
  gState.Col = savedCol;
  gState.Row = savedRow;
  for (;;) {
    KrCrt::MoveCursor(gState.Col, gState.Row);
    char key = KrCrt::ReadKeyChar();
    if (key == keys::Esc) break;
    if (key == keys::Extended) SpecialKey(static_cast<uint8_t>(KrCrt::ReadKeyChar()));
    else OrdinaryKey(key);
    KeepOnScreen();
  }
  krwin::PlayBeep();
  krwin::PlayBeep();
  KrCrt::MoveCursor(savedCol, savedRow);
}

void ResetForTests() { gState = TState{}; }

}  // namespace lumestra
