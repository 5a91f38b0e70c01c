// The console's key queue, its key codes and the Braille chord keyboard.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/KrCrt.h"
#include "console/KrCrtInternal.h"
#include "console/KrCrtKeyCodes.h"
#include "platform/audio.h"
#include "platform/diag.h"
#include "platform/keys.h"
#include "platform/keysource.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/text.h"
#include "platform/window.h"

namespace KrCrt {

namespace {

constexpr int kQueueSize = 64;
// A prompt that empties the keyboard is taken as ready this long after the key that opened
// it: what came later was typed for the prompt and stays.
constexpr uint64_t kPromptReadyMs = 20;

struct QueuedKey {
  uint8_t ch = 0;
  uint8_t mods = 0;  // the modifiers held when the key came
  uint64_t at = 0;   // when it was typed (messages::NowMs clock)
};

struct TState {
  std::array<QueuedKey, kQueueSize> Queue;
  int Count = 0;
  uint8_t LastMods = 0;
  // When the key the program last acted on came: the last one read, or the one a poll found
  // (a key that ends a wait for media or for a started program); before the first, when the
  // console window came.
  uint64_t ActedOnAt = 0;
  // While a script runs, each Ctrl+Break owes the next key read an Esc, which the read gives
  // before any key queued.
  bool BreakCutsShortOn = false;
  bool BreakEscOwed = false;
  bool LastForBreak = false;  // the last key read is such an Esc
  bool BreakRequested = false;
  bool FocusReport = false;
  int BrailleMode = 0;
  uint8_t ChordDots = 0;
  uint8_t ChordKeysDown = 0;
  bool CapitalNext = false, CapitalLock = false, NumberMode = false;
};

TState gState;

constexpr uint8_t kSpaceBit = 0x40;

struct SpecialKey {
  uint32_t vk;
  uint8_t code, ctrlCode;
};

constexpr SpecialKey kSpecialKeys[] = {
    {keys::VK_F1, keys::F1, keys::CtrlF1},
    {keys::VK_F2, keys::F2, keys::CtrlF2},
    {keys::VK_F3, keys::F3, keys::CtrlF3},
    {keys::VK_F4, keys::F4, keys::CtrlF4},
    {keys::VK_F5, keys::F5, keys::CtrlF5},
    {keys::VK_F6, keys::F6, keys::CtrlF6},
    {keys::VK_F7, keys::F7, keys::CtrlF7},
    {keys::VK_F8, keys::F8, keys::CtrlF8},
    {keys::VK_F9, keys::F9, keys::CtrlF9},
    {keys::VK_F10, keys::F10, keys::CtrlF10},
    {keys::VK_F11, keys::F11, keys::CtrlF11},
    {keys::VK_F12, keys::F12, keys::CtrlF12},
    {keys::VK_INSERT, keys::Ins, keys::CtrlIns},
    {keys::VK_DELETE, keys::Del, keys::Del},
    {keys::VK_HOME, keys::Home, keys::CtrlHome},
    {keys::VK_END, keys::End, keys::CtrlEnd},
    {keys::VK_PRIOR, keys::PgUp, keys::CtrlPgUp},
    {keys::VK_NEXT, keys::PgDn, keys::CtrlPgDn},
    {keys::VK_UP, keys::Up, keys::CtrlUp},
    {keys::VK_DOWN, keys::Down, keys::CtrlDown},
    {keys::VK_LEFT, keys::Left, keys::CtrlLeft},
    {keys::VK_RIGHT, keys::Right, keys::CtrlRight},
};

struct BrailleCell {
  std::string_view dots;  // the dot numbers, "" for none
  std::string_view ch;
};

constexpr BrailleCell kBrailleCells[64] = {
    {"", " "},        {"1", "a"},        {"2", ","},        {"12", "b"},
    {"3", "'"},       {"13", "k"},       {"23", ";"},       {"123", "l"},
    {"4", "^"},       {"14", "c"},       {"24", "i"},       {"124", "f"},
    {"34", "í"_w},    {"134", "m"},      {"234", "s"},      {"1234", "p"},
    {"5", "~"},       {"15", "e"},       {"25", ":"},       {"125", "h"},
    {"35", "*"},      {"135", "o"},      {"235", "!"},      {"1235", "r"},
    {"45", "¬"_w},    {"145", "d"},      {"245", "j"},      {"1245", "g"},
    {"345", "ã"_w},   {"1345", "n"},     {"2345", "t"},     {"12345", "q"},
    {"6", "ý"_w},     {"16", "â"_w},     {"26", "?"},       {"126", "ê"_w},
    {"36", "-"},      {"136", "u"},      {"236", "\""},     {"1236", "v"},
    {"46", "{"},      {"146", "î"_w},    {"246", "õ"_w},    {"1246", "à"_w},
    {"346", "ó"_w},   {"1346", "x"},     {"2346", "è"_w},   {"12346", "ç"_w},
    {"56", "$"},      {"156", "û"_w},    {"256", "ÿ"_w},    {"1256", "ü"_w},
    {"356", "}"},     {"1356", "z"},     {"2356", "="},     {"12356", "á"_w},
    {"456", "_"},     {"1456", "ô"_w},   {"2456", "w"},     {"12456", "ï"_w},
    {"3456", "#"},    {"13456", "y"},    {"23456", "ú"_w},  {"123456", "é"_w},
};

constexpr uint8_t DotsOf(std::string_view dots) {
  uint8_t bits = 0;
  for (char d : dots) bits = static_cast<uint8_t>(bits | (1 << (d - '1')));
  return bits;
}

// The table indexed by the dots of a chord (dot n is bit n - 1).
constexpr std::array<uint8_t, 64> MakeBrailleTable() {
  std::array<uint8_t, 64> t{};
  for (const auto& cell : kBrailleCells)
    t[DotsOf(cell.dots)] = static_cast<uint8_t>(cell.ch[0]);
  return t;
}
constexpr std::array<uint8_t, 64> kBrailleTable = MakeBrailleTable();

constexpr uint8_t kNumberSign = '#';
constexpr uint8_t kCapitalSign = '{';

uint8_t DotOfKey(uint32_t vk) {
  switch (vk) {
    case 'F': return 0x01;
    case 'D': return 0x02;
    case 'S': return 0x04;
    case 'J': return 0x08;
    case 'K': return 0x10;
    case 'L': return 0x20;
    case keys::VK_SPACE: return kSpaceBit;
    default: return 0;
  }
}

bool IsLetterKey(uint32_t vk) { return vk >= keys::VK_A && vk < keys::VK_A + 26; }
bool IsDigitKey(uint32_t vk) { return vk >= keys::VK_0 && vk < keys::VK_0 + 10; }

// A key typed while the queue is full is dropped, as a full keyboard buffer drops it; the
// user hears the warning beep at once for each, so that no key is lost unnoticed, and the
// cause is told.
void DropKey(uint8_t ch) {
  audio::SystemBeep();
  diag::Report("keyboard", "the key queue is full (" + std::to_string(kQueueSize) +
                                 " bytes): a typed key (" + std::to_string(ch) + ") was dropped");
}

void Queue(uint8_t ch, uint8_t mods, uint64_t at) {
  if (gState.Count < kQueueSize) gState.Queue[gState.Count++] = QueuedKey{ch, mods, at};
  else DropKey(ch);
}

// A two-byte key is queued whole or not at all.
void QueueSpecial(uint8_t code, uint8_t mods, uint64_t at) {
  if (gState.Count > kQueueSize - 2) return DropKey(code);
  Queue(keys::Extended, mods, at);
  Queue(code, mods, at);
}

void ClearSigns() { gState.NumberMode = gState.CapitalNext = gState.CapitalLock = false; }

void HoldTone(uint16_t frequency) {
  StartTone(frequency);
  PauseMs(200);
}

// The capital and number signs of mode 2; false when the character only set a sign.
bool ApplySigns(uint8_t& c) {
  if (gState.NumberMode) {
    if (c == '\'')
      c = '.';
    else if (c >= 'a' && c <= 'i')
      c = static_cast<uint8_t>('1' + (c - 'a'));
    else if (c == 'j')
      c = '0';
    else if (c == '~')
      gState.NumberMode = false;
  }
  if ((gState.CapitalNext || gState.CapitalLock) && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
  if (c == kNumberSign) {
    gState.NumberMode = true;
    return false;
  }
  if (c == kCapitalSign) {
    if (gState.CapitalNext) gState.CapitalLock = true;
    gState.CapitalNext = true;
    return false;
  }
  gState.CapitalNext = false;
  return true;
}

void CompleteChord(uint8_t mods, uint64_t at) {
  uint8_t dots = gState.ChordDots & 0x3F;
  bool space = (gState.ChordDots & kSpaceBit) != 0;
  uint8_t c = kBrailleTable[dots];
  bool typed = true;
  if (space && dots != 0) {
    c &= 0x1F;
    ClearSigns();
  } else if (!space && dots != 0 && gState.BrailleMode == 2) {
    typed = ApplySigns(c);
  }
  if (typed) Queue(c, mods, at);
  gState.ChordDots = 0;
}

void TraceKeyWait() {
  std::vector<std::string> rows;
  for (int r = 0; r < ScreenHeight; ++r) rows.push_back(detail::ScreenRow(r));
  testmode::TraceKeyWait(TextWindow.Left + CursorCol(), TextWindow.Top + CursorRow(), rows);
}

// A key-script text is typed as far as the key queue takes it; the rest comes at the next wait.
std::size_t QueueRoom() { return static_cast<std::size_t>(kQueueSize - gState.Count); }

}  // namespace

// ---- shared with the console's other files ----

namespace detail {

void DiscardKeys() { gState.Count = 0; }

void KeyboardOpened() { gState.ActedOnAt = messages::NowMs(); }

void ResetKeyboard() { gState = TState{}; }

bool LastKeyForBreak() { return gState.LastForBreak; }

}  // namespace detail

const bool& BreakRequested = gState.BreakRequested;
const bool& FocusReport = gState.FocusReport;

bool BreakCutsShort() { return gState.BreakRequested && gState.BreakCutsShortOn; }

void ClearBreakRequest() { gState.BreakRequested = false; }

void SetFocusReportForTests(bool On) { gState.FocusReport = On; }

bool SetBreakCutsShort(bool on) {
  gState.BreakEscOwed = false;
  return std::exchange(gState.BreakCutsShortOn, on);
}

namespace {

bool BreakEscDue() { return gState.BreakEscOwed && gState.BreakCutsShortOn; }

// The Esc a Ctrl+Break owes a script's key read, when one is due.
bool TakeBreakEsc() {
  if (!BreakEscDue()) return false;
  gState.BreakEscOwed = false;
  gState.LastMods = 0;
  gState.LastForBreak = true;
  return true;
}

}  // namespace

bool KeyWaiting() {
  EnsureConsoleWindow();
  messages::PumpAll();
  return gState.Count > 0;
}

char ReadKeyChar() {
  if (TakeBreakEsc()) return static_cast<char>(keys::Esc);
  if (gState.Count == 0) {
    detail::SetKeyReading(true);
    while (!KeyWaiting() && !BreakEscDue()) {
      if (!keysource::Await({QueueRoom(), TraceKeyWait})) {
        testmode::Trace("end-of-input");
        detail::Halt(testmode::kEndOfInputStatus);
      }
    }
    detail::SetKeyReading(false);
    if (TakeBreakEsc()) return static_cast<char>(keys::Esc);
  }
  QueuedKey first = gState.Queue[0];
  for (int i = 1; i < gState.Count; ++i) gState.Queue[i - 1] = gState.Queue[i];
  --gState.Count;
  gState.LastMods = first.mods;
  gState.ActedOnAt = first.at;
  gState.LastForBreak = false;
  return static_cast<char>(first.ch);
}

void DiscardEarlierKeys() {
  KeyWaiting();
  int kept = 0;
  for (int i = 0; i < gState.Count; ++i)
    if (gState.Queue[i].at > gState.ActedOnAt + kPromptReadyMs) gState.Queue[kept++] = gState.Queue[i];
  gState.Count = kept;
}

namespace {

bool PollFound() {
  if (KeyWaiting()) return true;
  return keysource::Poll({QueueRoom(), TraceKeyWait}) && KeyWaiting();
}

}  // namespace

bool PollKeyWaiting() {
  if (!PollFound()) return false;
  gState.ActedOnAt = gState.Queue[0].at;
  return true;
}

uint8_t LastKeyModifiers() { return gState.LastMods; }

void PushKey(char key) { Queue(static_cast<uint8_t>(key), 0, messages::NowMs()); }

namespace {

// Where the newest key of the queue begins: a special key is its two bytes.
int NewestKeyAt() {
  int newest = 0;
  for (int i = 0; i < gState.Count; i += gState.Queue[i].ch == keys::Extended ? 2 : 1) newest = i;
  return newest;
}

}  // namespace

void PutKeyBack(char key) {
  // Keys typed since the read may have filled the queue: the newest gives way, as it would
  // have been dropped had the key not been read.
  if (gState.Count >= kQueueSize) {
    const int newest = NewestKeyAt();
    DropKey(gState.Queue[gState.Count - 1].ch);
    gState.Count = newest;
  }
  for (int i = gState.Count; i > 0; --i) gState.Queue[i] = gState.Queue[i - 1];
  gState.Queue[0] = QueuedKey{static_cast<uint8_t>(key), gState.LastMods, gState.ActedOnAt};
  ++gState.Count;
}

int BrailleMode() { return gState.BrailleMode; }

void SetBrailleMode(int mode) {
  if (mode > 2) mode = 1;
  if (mode < 0) mode = 0;
  if (mode == 0) {
    gState.ChordDots = gState.ChordKeysDown = 0;
    ClearSigns();
    if (gState.BrailleMode != 0) HoldTone(100);
  } else {
    HoldTone(800);
    HoldTone(mode == 1 ? 1600 : 400);
  }
  StopTone();
  gState.BrailleMode = mode;
}

void OnConsoleKeyDown(uint32_t vk, uint8_t mods, uint64_t at) {
  bool ctrl = mods & messages::ModCtrl, alt = mods & messages::ModAlt;
  if (vk == keys::VK_CANCEL) {
    if (BreakEnabled) TerminateConsole();
    gState.BreakRequested = true;
    gState.BreakEscOwed = gState.BreakCutsShortOn;
    return;
  }
  if (alt) {
    if (ctrl && vk == keys::VK_F12) return SetBrailleMode(0);
    if (ctrl && vk == keys::VK_F11) return SetBrailleMode(gState.BrailleMode + 1);
    if (IsLetterKey(vk) || IsDigitKey(vk))
      return QueueSpecial(keys::Alt(static_cast<char>(vk)), mods, at);
  }
  if (!ctrl && gState.BrailleMode != 0) {
    if (uint8_t dot = DotOfKey(vk)) {
      gState.ChordDots |= dot;
      gState.ChordKeysDown |= dot;
      return;
    }
  }
  for (const auto& k : kSpecialKeys) {
    if (k.vk != vk) continue;
    uint8_t code = ctrl                                                     ? k.ctrlCode
                   : (vk == keys::VK_INSERT && (mods & messages::ModShift)) ? keys::ShiftIns
                                                                            : k.code;
    return QueueSpecial(code, mods, at);
  }
}

void OnConsoleChar(uint8_t ch, uint8_t mods, uint64_t at) {
  bool ctrl = mods & messages::ModCtrl;
  if (gState.BrailleMode != 0 && (ch == ' ' || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')))
    return;
  if (ch == keys::Backspace && ctrl) ch = keys::CtrlBackspace;
  if (ch == keys::Enter && ctrl) ch = keys::CtrlEnter;
  Queue(ch, mods, at);
}

bool OnConsoleKeyUp(uint32_t vk, uint8_t mods, uint64_t at) {
  if ((mods & messages::ModCtrl) || !(vk == keys::VK_SPACE || IsLetterKey(vk))) {
    ClearSigns();
    return false;
  }
  gState.ChordKeysDown &= static_cast<uint8_t>(~DotOfKey(vk));
  if (gState.ChordKeysDown == 0) CompleteChord(mods, at);
  return true;
}

void OnConsoleSetFocus() {
  if (FocusReport) Queue(KeyFocusGained, 0, messages::NowMs());
}

void OnConsoleKillFocus() {
  if (FocusReport) Queue(KeyFocusLost, 0, messages::NowMs());
}

}  // namespace KrCrt
