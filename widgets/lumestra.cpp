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
constexpr int kAfterRow = kCols + 1;  // the review column after the end of a row

constexpr std::string_view kAccentedLetters = "àáâãçéêíñóôõúÀÁÂÃÇÉÊÍÑÓÔÕÚ"_w;
constexpr std::string_view kConsonants = "BCDFGHJKLMNPQRSTVWXYZbcdfghjklmnpqrstvwxyz";
constexpr std::string_view kFieldSeparators = "!:?|";

// The review cursor, counted from the text window's top-left cell.
int gRow = 1, gCol = 1;
// Kept from one search prompt to the next for the whole run.
std::string gSearchText;

char Cell(int col, int row) { return KrCrt::ReadCellChar(col, row); }
char Cell(int col) { return Cell(col, gRow); }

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
  for (int col = kCols; col >= 1; --col)
    if (Cell(col, row) != ' ') return col + 1;
  return 1;
}

struct TField {
  int First, Last;
};

// The stretch around the review column of one attribute and without separators.
TField FieldAtCursor() {
  int col = std::min(gCol, kCols);
  uint8_t attr = KrCrt::ReadCellAttr(col, gRow);
  auto inField = [&](int c) {
    return KrCrt::ReadCellAttr(c, gRow) == attr && !IsSeparator(Cell(c));
  };
  TField f{col, col};
  while (f.First > 1 && inField(f.First - 1)) --f.First;
  while (f.Last < kCols && inField(f.Last + 1)) ++f.Last;
  return f;
}

// Reads the word at the review column and leaves the column after it; false when nothing
// was there to read before column 80.
bool ReadWord() {
  while (gCol < kCols && Cell(gCol) == ' ') ++gCol;
  if (gCol >= kCols) return false;
  std::string word;
  do {
    KrCrt::MoveCursor(gCol, gRow);
    word += Cell(gCol);
    ++gCol;
  } while (gCol <= kCols && IsWordChar(Cell(gCol)));
  if (word.size() == 1) {
    // A run of one sign (a line of dashes) is heard as three at most.
    for (; gCol <= kCols && Cell(gCol) == word[0]; ++gCol)
      if (word.size() < 3) word += word[0];
    krwin::SpeakText(word);
  } else if (word.find_first_not_of(kConsonants) == std::string::npos) {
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
  if (krwin::SpeechEngineActive) {
    krwin::SpeakText(RowText(gRow, gCol, endCol));
    return;
  }
  while (gCol <= endCol && !KrCrt::KeyWaiting()) {
    if (!ReadWord()) return;
    while (gCol <= kCols && Cell(gCol) == ' ') ++gCol;
  }
}

void ReadRegion(int fromRow, int fromCol, int toRow, int toCol, bool putBack) {
  if (fromRow == toRow && toCol < fromCol) {
    krwin::PlayBeep();
    return;
  }
  const int savedRow = gRow, savedCol = gCol;
  gRow = fromRow;
  gCol = fromCol;
  for (;;) {
    ReadRowPart(gRow == toRow ? toCol : kCols);
    if (KrCrt::KeyWaiting() || gRow >= toRow) break;
    gCol = 1;
    krwin::PlayClick();
    ++gRow;
  }
  krwin::IsSpeaking();  // stops the speech when a key waits
  if (toCol >= kCols) gCol = EndOfRow(gRow);
  if (putBack) {
    gRow = savedRow;
    gCol = savedCol;
  }
}

void ReadWholeRow() { ReadRegion(gRow, 1, gRow, kCols, true); }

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
    if (where == 'I') ReadRegion(1, 1, gRow, gCol - 1, false);
    else if (where == 'T') ReadRegion(1, 1, kRows, kCols, false);
    else ReadRegion(gRow, gCol, kRows, kCols, false);
  } else if (what == 'L') {
    if (where == 'I') ReadRegion(gRow, 1, gRow, gCol - 1, true);
    else if (where == 'T') ReadWholeRow();
    else ReadRegion(gRow, gCol, gRow, kCols, true);
  } else {
    TField f = FieldAtCursor();
    if (where == 'I') ReadRegion(gRow, f.First, gRow, gCol, true);
    else if (where == 'T') ReadRegion(gRow, f.First, gRow, f.Last, true);
    else ReadRegion(gRow, gCol, gRow, f.Last, true);
  }
}

void PreviousWord() {
  int col = std::min(gCol, kAfterRow) - 1;
  while (col >= 1 && Cell(col) == ' ') --col;
  if (col < 1) {
    krwin::PlayBeep();
    gCol = 1;
    return;
  }
  while (col > 1 && Cell(col - 1) != ' ') --col;
  if (col > 1) krwin::PlayClick();
  else krwin::PlayBeep();
  gCol = col;
}

void NextWord() {
  int col = gCol;
  while (col <= kCols && Cell(col) != ' ') ++col;
  while (col <= kCols && Cell(col) == ' ') ++col;
  if (col <= kCols) {
    gCol = col;
    krwin::PlayClick();
  } else {
    krwin::PlayBeep();
    gCol = EndOfRow(gRow);
  }
}

void NextField() {
  int col = FieldAtCursor().Last + 2;
  if (col > kCols) {
    gCol = EndOfRow(gRow);
    return;
  }
  gCol = col;
  krwin::PlayClick();
}

void PreviousField() {
  gCol = FieldAtCursor().First - 2;
  krwin::PlayClick();
}

void FindLetter(bool fromTop) {
  for (int i = 0; i < kRows * kCols; ++i) {
    int cell = fromTop ? i : kRows * kCols - 1 - i;
    int row = cell / kCols + 1, col = cell % kCols + 1;
    if (IsAsciiLetter(Cell(col, row))) {
      gRow = row;
      gCol = col;
      return;
    }
  }
}

void SearchAgain() {
  if (!gSearchText.empty()) {
    for (int row = std::max(gRow, 1); row <= kRows; ++row) {
      std::size_t from = row == gRow ? static_cast<std::size_t>(std::max(gCol, 0)) : 0;
      std::size_t at = RowText(row, 1, kCols).find(gSearchText, from);
      if (at != std::string::npos) {
        gRow = row;
        gCol = static_cast<int>(at) + 1;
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
  gSearchText.clear();
  for (;;) {
    char key = KrCrt::ReadKeyChar();
    if (key == keys::Esc) return;
    if (key == keys::Enter) break;
    if (key == keys::Backspace) {
      if (gSearchText.empty()) continue;
      krwin::PlaySoundByName("_DEL");
      krwin::PlayCharSound(gSearchText.back());
      gSearchText.pop_back();
    } else {
      gSearchText += key;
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
  gRow = digits[0] * 10 + digits[1];
  gCol = digits[2] * 10 + digits[3];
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
      if (gCol > 1) krwin::PlayCharSound(Cell(gCol - 1));
      else krwin::PlayBeep();
      --gCol;
      break;
    case keys::Right:
      krwin::PlayCharSound(gCol == kAfterRow ? ' ' : Cell(gCol));
      ++gCol;
      break;
    case keys::Up:
      if (gRow <= 1) {
        krwin::PlayBeep();
        break;
      }
      --gRow;
      gCol = 1;
      ReadWholeRow();
      break;
    case keys::Down:
      krwin::PlayClick();
      if (gRow >= kRows) {
        krwin::PlayBeep();
        break;
      }
      ++gRow;
      gCol = 1;
      ReadWholeRow();
      break;
    case keys::Home: gCol = 1; break;
    case keys::End: gCol = EndOfRow(gRow); break;
    case keys::PgUp:
    case keys::PgDn:
      gRow = code == keys::PgUp ? 1 : kRows;
      gCol = 1;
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
      if (!(krwin::SpeechEngineActive && KrCrt::KeyWaiting())) ReadWord();
      if (gCol >= kCols) {
        krwin::PlayClick();
        gCol = EndOfRow(gRow);
      }
      break;
    case keys::CtrlF1: {
      TField f = FieldAtCursor();
      ReadRegion(gRow, f.First, gRow, f.Last, true);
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
      ++gRow;
      gCol = 1;
      krwin::PlayClick();
      break;
    case keys::Backspace: SpecialKey(keys::Left); break;
    case keys::Tab: NextField(); break;
    case keys::Ctrl('K'):
    case keys::Ctrl('L'): krwin::SpeakText(std::to_string(gRow) + " " + std::to_string(gCol)); break;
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
    v = v < low ? low : above;
    krwin::PlayBeep();
  };
  correct(gCol, 1, kAfterRow, kCols);
  correct(gRow, 1, kRows, kRows);
}

}  // namespace

void ScreenReviewMode() {
  krwin::PlayBeep();
  const int savedCol = KrCrt::CursorCol(), savedRow = KrCrt::CursorRow();
  gCol = savedCol;
  gRow = savedRow;
  for (;;) {
    KrCrt::MoveCursor(gCol, gRow);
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

void ResetForTests() {
  gRow = gCol = 1;
  gSearchText.clear();
}

}  // namespace lumestra
