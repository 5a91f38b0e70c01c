// The console's key queue, its key codes and the Braille chord keyboard.
#include <array>
#include <string_view>
#include <vector>

#include "console/KrCrt.h"
#include "console/KrCrtInternal.h"
#include "console/KrCrtKeyCodes.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/text.h"
#include "platform/window.h"

namespace KrCrt {

namespace {

constexpr int kQueueSize = 64;

struct QueuedKey {
  uint8_t ch = 0;
  uint8_t mods = 0;  // the modifiers held when the key came
};

std::array<QueuedKey, kQueueSize> gQueue;
int gCount = 0;
uint8_t gLastMods = 0;

int gBrailleMode = 0;
uint8_t gChordDots = 0;
uint8_t gChordKeysDown = 0;
bool gCapitalNext = false, gCapitalLock = false, gNumberMode = false;

constexpr uint8_t kSpaceBit = 0x40;

struct SpecialKey {
  uint32_t vk;
  uint8_t code, ctrlCode;
};

constexpr SpecialKey kSpecialKeys[] = {
    {keys::VK_F1, keys::F1, keys::CtrlF1},
    {keys::VK_F1 + 1, keys::F2, keys::CtrlF2},
    {keys::VK_F1 + 2, keys::F3, keys::CtrlF3},
    {keys::VK_F1 + 3, keys::F4, keys::CtrlF4},
    {keys::VK_F1 + 4, keys::F5, keys::CtrlF5},
    {keys::VK_F1 + 5, keys::F6, keys::CtrlF6},
    {keys::VK_F1 + 6, keys::F7, keys::CtrlF7},
    {keys::VK_F1 + 7, keys::F8, keys::CtrlF8},
    {keys::VK_F1 + 8, keys::F9, keys::CtrlF9},
    {keys::VK_F1 + 9, keys::F10, keys::CtrlF10},
    {keys::VK_F1 + 10, keys::F11, keys::CtrlF11},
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

void Queue(uint8_t ch, uint8_t mods) {
  if (gCount < kQueueSize) gQueue[gCount++] = QueuedKey{ch, mods};
}

// A two-byte key is queued whole or not at all.
void QueueSpecial(uint8_t code, uint8_t mods) {
  if (gCount > kQueueSize - 2) return;
  Queue(keys::Extended, mods);
  Queue(code, mods);
}

void ClearSigns() { gNumberMode = gCapitalNext = gCapitalLock = false; }

void HoldTone(uint16_t frequency) {
  StartTone(frequency);
  PauseMs(200);
}

// The capital and number signs of mode 2; false when the character only set a sign.
bool ApplySigns(uint8_t& c) {
  if (gNumberMode) {
    if (c == '\'')
      c = '.';
    else if (c >= 'a' && c <= 'i')
      c = static_cast<uint8_t>('1' + (c - 'a'));
    else if (c == 'j')
      c = '0';
    else if (c == '~')
      gNumberMode = false;
  }
  if ((gCapitalNext || gCapitalLock) && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
  if (c == kNumberSign) {
    gNumberMode = true;
    return false;
  }
  if (c == kCapitalSign) {
    if (gCapitalNext) gCapitalLock = true;
    gCapitalNext = true;
    return false;
  }
  gCapitalNext = false;
  return true;
}

void CompleteChord(uint8_t mods) {
  uint8_t dots = gChordDots & 0x3F;
  bool space = (gChordDots & kSpaceBit) != 0;
  uint8_t c = kBrailleTable[dots];
  bool typed = true;
  if (space && dots != 0) {
    c &= 0x1F;
    ClearSigns();
  } else if (!space && dots != 0 && gBrailleMode == 2) {
    typed = ApplySigns(c);
  }
  if (typed) Queue(c, mods);
  gChordDots = 0;
}

void TraceKeyWait() {
  std::vector<std::string> rows;
  for (int r = 0; r < ScreenHeight; ++r) rows.push_back(detail::ScreenRow(r));
  testmode::TraceKeyWait(TextWindow.Left + CursorCol(), TextWindow.Top + CursorRow(), rows);
}

// A key-script event becomes the messages a real keyboard makes.
void HandOver(const testmode::ScriptEvent& event) {
  switch (event.kind) {
    case testmode::ScriptEvent::Wait: break;  // the script reader spends these
    case testmode::ScriptEvent::Shot:
      window::SaveBmp(testmode::ShotPath(event.text));
      break;
    case testmode::ScriptEvent::Key:
      window::SimulateKey(event.vk, event.mods, window::KeyChar(event.vk, event.mods));
      break;
    case testmode::ScriptEvent::Text:
      for (char ch : event.text) {
        auto c = static_cast<unsigned char>(ch);
        uint32_t vk = 0;
        uint8_t mods = 0;
        if (c >= 'a' && c <= 'z') vk = c - 32;
        if (c >= 'A' && c <= 'Z') {
          vk = c;
          mods = messages::ModShift;
        }
        if ((c >= '0' && c <= '9') || c == ' ') vk = c;
        window::SimulateKey(vk, mods, c);
      }
      break;
  }
}

// The test mode's key script stands in for the keyboard while the program waits for a key.
void FeedScriptEvent() {
  TraceKeyWait();
  auto event = testmode::NextScriptEvent();
  if (!event) {
    testmode::Trace("end-of-input");
    detail::Halt(testmode::kEndOfInputStatus);
  }
  HandOver(*event);
}

}  // namespace

// ---- shared with the console's other files ----

namespace detail {

void DiscardKeys() { gCount = 0; }

void ResetKeyboard() {
  gCount = 0;
  gLastMods = 0;
  gBrailleMode = 0;
  gChordDots = gChordKeysDown = 0;
  ClearSigns();
}

}  // namespace detail

bool KeyWaiting() {
  EnsureConsoleWindow();
  messages::PumpAll();
  return gCount > 0;
}

char ReadKeyChar() {
  if (gCount == 0) {
    detail::SetKeyReading(true);
    while (!KeyWaiting()) {
      if (testmode::InputActive())
        FeedScriptEvent();
      else
        messages::WaitMessage();
    }
    detail::SetKeyReading(false);
  }
  QueuedKey first = gQueue[0];
  for (int i = 1; i < gCount; ++i) gQueue[i - 1] = gQueue[i];
  --gCount;
  gLastMods = first.mods;
  return static_cast<char>(first.ch);
}

bool PollKeyWaiting() {
  if (KeyWaiting()) return true;
  if (!testmode::InputActive()) return false;
  auto event = testmode::PollScriptEvent();
  if (!event) return false;
  TraceKeyWait();
  HandOver(*event);
  return KeyWaiting();
}

uint8_t LastKeyModifiers() { return gLastMods; }

void PushKey(char key) { Queue(static_cast<uint8_t>(key), 0); }

int BrailleMode() { return gBrailleMode; }

void SetBrailleMode(int mode) {
  if (mode > 2) mode = 1;
  if (mode < 0) mode = 0;
  if (mode == 0) {
    gChordDots = gChordKeysDown = 0;
    ClearSigns();
    if (gBrailleMode != 0) HoldTone(100);
  } else {
    HoldTone(800);
    HoldTone(mode == 1 ? 1600 : 400);
  }
  StopTone();
  gBrailleMode = mode;
}

void OnConsoleKeyDown(uint32_t vk, uint8_t mods) {
  bool ctrl = mods & messages::ModCtrl, alt = mods & messages::ModAlt;
  if (BreakEnabled && vk == keys::VK_CANCEL) TerminateConsole();
  if (alt) {
    if (ctrl && vk == keys::VK_F12) return SetBrailleMode(0);
    if (ctrl && vk == keys::VK_F1 + 10) return SetBrailleMode(gBrailleMode + 1);
    if (IsLetterKey(vk) || IsDigitKey(vk))
      return QueueSpecial(keys::Alt(static_cast<char>(vk)), mods);
  }
  if (!ctrl && gBrailleMode != 0) {
    if (uint8_t dot = DotOfKey(vk)) {
      gChordDots |= dot;
      gChordKeysDown |= dot;
      return;
    }
  }
  for (const auto& k : kSpecialKeys) {
    if (k.vk != vk) continue;
    uint8_t code = ctrl                                                     ? k.ctrlCode
                   : (vk == keys::VK_INSERT && (mods & messages::ModShift)) ? keys::ShiftIns
                                                                            : k.code;
    return QueueSpecial(code, mods);
  }
}

void OnConsoleChar(uint8_t ch, uint8_t mods) {
  bool ctrl = mods & messages::ModCtrl;
  if (gBrailleMode != 0 && (ch == ' ' || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')))
    return;
  if (ch == keys::Backspace && ctrl) ch = keys::CtrlBackspace;
  if (ch == keys::Enter && ctrl) ch = keys::CtrlEnter;
  Queue(ch, mods);
}

bool OnConsoleKeyUp(uint32_t vk, uint8_t mods) {
  if ((mods & messages::ModCtrl) || !(vk == keys::VK_SPACE || IsLetterKey(vk))) {
    ClearSigns();
    return false;
  }
  gChordKeysDown &= static_cast<uint8_t>(~DotOfKey(vk));
  if (gChordKeysDown == 0) CompleteChord(mods);
  return true;
}

void OnConsoleSetFocus() {
  if (FocusReport) Queue(KeyFocusGained, 0);
}

void OnConsoleKillFocus() {
  if (FocusReport) Queue(KeyFocusLost, 0);
}

}  // namespace KrCrt
