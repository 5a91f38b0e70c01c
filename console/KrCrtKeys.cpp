// The console's key queue, its key codes and the Braille chord keyboard.
#include <array>
#include <string_view>
#include <vector>

#include "console/KrCrt.h"
#include "console/KrCrtInternal.h"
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
    {keys::VK_F1, 59, 94},       {keys::VK_F1 + 1, 60, 95},   {keys::VK_F1 + 2, 61, 96},
    {keys::VK_F1 + 3, 62, 97},   {keys::VK_F1 + 4, 63, 98},   {keys::VK_F1 + 5, 64, 99},
    {keys::VK_F1 + 6, 65, 100},  {keys::VK_F1 + 7, 66, 101},  {keys::VK_F1 + 8, 67, 102},
    {keys::VK_F1 + 9, 68, 103},  {keys::VK_F1 + 10, 69, 104}, {keys::VK_F12, 70, 105},
    {keys::VK_INSERT, 82, 255},  {keys::VK_DELETE, 83, 83},   {keys::VK_HOME, 71, 119},
    {keys::VK_END, 79, 117},     {keys::VK_PRIOR, 73, 132},   {keys::VK_NEXT, 81, 118},
    {keys::VK_UP, 72, 113},      {keys::VK_DOWN, 80, 114},    {keys::VK_LEFT, 75, 115},
    {keys::VK_RIGHT, 77, 116},
};
constexpr uint8_t kShiftInsert = 254;

// The scan codes of the letter keys A..Z, then the codes of Alt with 0..9.
constexpr uint8_t kAltLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr uint8_t kAltDigits[10] = {129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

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
  Queue(0, mods);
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

// The test mode's key script stands in for the keyboard while the program waits for a key.
void FeedScriptEvent() {
  std::vector<std::string> rows;
  for (int r = 0; r < ScreenHeight; ++r) rows.push_back(detail::ScreenRow(r));
  testmode::TraceKeyWait(TextWindow.Left + CursorCol(), TextWindow.Top + CursorRow(), rows);
  // A text is typed as far as the key queue takes it; the rest waits for the next key wait.
  auto event = testmode::NextScriptEvent(static_cast<std::size_t>(kQueueSize - gCount));
  if (!event) {
    testmode::Trace("end-of-input");
    detail::Halt(testmode::kEndOfInputStatus);
  }
  switch (event->kind) {
    case testmode::ScriptEvent::Shot:
      window::SaveBmp(testmode::ShotPath(event->text));
      break;
    case testmode::ScriptEvent::Key:
      window::SimulateKey(event->vk, event->mods, window::KeyChar(event->vk, event->mods));
      break;
    case testmode::ScriptEvent::Text:
      for (char ch : event->text) {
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
    if (IsLetterKey(vk)) return QueueSpecial(kAltLetters[vk - keys::VK_A], mods);
    if (IsDigitKey(vk)) return QueueSpecial(kAltDigits[vk - keys::VK_0], mods);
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
                   : (vk == keys::VK_INSERT && (mods & messages::ModShift)) ? kShiftInsert
                                                                            : k.code;
    return QueueSpecial(code, mods);
  }
}

void OnConsoleChar(uint8_t ch, uint8_t mods) {
  bool ctrl = mods & messages::ModCtrl;
  if (gBrailleMode != 0 && (ch == ' ' || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')))
    return;
  if (ch == 8 && ctrl) ch = 127;
  if (ch == 13 && ctrl) ch = 10;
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
