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

constexpr uint8_t Yellow = 14, Green = 2;

std::vector<std::string> gItems;
std::vector<std::string> gSpoken;  // what is said for each item
std::vector<uint8_t> gMarks;       // 1: marked
int gX1 = 1, gY1 = 1, gX2 = 0, gY2 = 0;
int gCurrent = 0;     // 0-based; -1 before the first, count after the last
int gFirstShown = 0;  // 0-based
uint8_t gForeground = 7;

int Count() { return static_cast<int>(gItems.size()); }
int Rows() { return gY2 - gY1 + 1; }
int Width() { return gX2 - gX1 + 1; }
bool IsItem(int i) { return i >= 0 && i < Count(); }

void DrawCheckList(bool Speak) {
  for (int r = 0; r < Rows(); ++r) {
    int i = gFirstShown + r;
    uint8_t color = gForeground;
    if (IsItem(i) && i == gCurrent) color = Yellow;
    else if (IsItem(i) && gMarks[i]) color = Green;
    KrCrt::SetForegroundColor(color);
    detail::WriteAt(gX1, gY1 + r, detail::Padded(IsItem(i) ? gItems[i] : "", Width()));
  }
  if (Speak && IsItem(gCurrent)) {
    if (gMarks[gCurrent]) krwin::PlayBeep();
    krwin::SpeakText(gSpoken[gCurrent]);
  }
  bool shown = gCurrent >= gFirstShown && gCurrent < gFirstShown + Rows();
  KrCrt::MoveCursor(gX1, shown ? gY1 + gCurrent - gFirstShown : gY1);
}

void ScrollToCurrent() {
  if (gCurrent < gFirstShown) gFirstShown = gCurrent;
  if (gCurrent >= gFirstShown + Rows()) gFirstShown = gCurrent - Rows() + 1;
  gCurrent = std::max(gCurrent, -1);
  gFirstShown = std::max(gFirstShown, 0);
}

// False for the keys that end the run.
bool ApplyOrdinaryKey(char Key) {
  switch (Key) {
    case keys::Space:
      if (IsItem(gCurrent)) gMarks[gCurrent] ^= 1;
      return true;
    case '+':
      if (IsItem(gCurrent)) gMarks[gCurrent] = 1;
      return true;
    case '-':
      if (IsItem(gCurrent)) gMarks[gCurrent] = 0;
      return true;
    case '*': std::fill(gMarks.begin(), gMarks.end(), 1); return true;
    case '/': std::fill(gMarks.begin(), gMarks.end(), 0); return true;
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
    case keys::Down: ++gCurrent; break;
    case keys::Up: --gCurrent; break;
    case keys::PgDn: gCurrent += 10; break;
    case keys::PgUp: gCurrent -= 10; break;
    case keys::Home: case keys::CtrlPgUp:
      krwin::PlayBeep();
      gCurrent = 0;
      break;
    case keys::End: case keys::CtrlPgDn:
      krwin::PlayBeep();
      gCurrent = Count() - 1;
      break;
    default: break;
  }
  if (gCurrent < 0) {
    gCurrent = -1;
    krwin::PlayBeep();
  } else if (gCurrent >= Count()) {
    gCurrent = Count();
    krwin::PlayBeep();
  }
  return !EndsRun(Code);
}

}  // namespace

void BeginCheckList(int X1, int Y1, int X2, int Y2) {
  EndCheckList();
  gX1 = X1;
  gY1 = Y1;
  gX2 = X2;
  gY2 = Y2;
  gCurrent = gFirstShown = 0;
}

void AddCheckListItem(const std::string& Text) {
  gItems.push_back(Text);
  gSpoken.push_back(Text);
  gMarks.push_back(0);
}

void GetCheckListItem(int N, std::string& Text, bool& Selected) {
  bool item = IsItem(N - 1);
  Text = item ? gItems[N - 1] : std::string();
  Selected = item && gMarks[N - 1] != 0;
}

bool RunCheckList(int Start, int& Pos, char& Key, char& Ext, bool SpeakFirst) {
  uint8_t attribute = KrCrt::TextAttribute;
  gForeground = attribute & 15;
  gCurrent = Start - 1;
  bool speak = SpeakFirst;
  for (bool running = true; running;) {
    ScrollToCurrent();
    DrawCheckList(speak);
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
  Pos = gCurrent + 1;
  return Pos >= 1 && Pos <= Count();
}

void ClearCheckListArea() {
  for (int row = gY1; row <= gY2; ++row) detail::WriteAt(gX1, row, detail::Padded("", Width()));
  KrCrt::MoveCursor(gX1, gY1);
}

void EndCheckList() {
  gItems.clear();
  gSpoken.clear();
  gMarks.clear();
}

namespace detail {

void ResetCheckList() {
  EndCheckList();
  gX1 = gY1 = 1;
  gX2 = gY2 = 0;
  gCurrent = gFirstShown = 0;
  gForeground = 7;
}

}  // namespace detail

}  // namespace krform
