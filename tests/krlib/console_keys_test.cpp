// Key messages -> the bytes of the key queue, the Braille chord keyboard included.
#include "console_fixture.h"
#include "platform/keys.h"

#include <sstream>
#include <utility>

namespace consoletest {
namespace {

using namespace KrCrt;
using messages::ModAlt;
using messages::ModCtrl;
using messages::ModShift;

constexpr uint32_t F(int n) { return keys::VK_F1 + static_cast<uint32_t>(n - 1); }

struct KeyCase {
  const char* name;
  uint32_t vk;
  uint8_t mods;
  bool breakEnabled;
  std::vector<int> queued;
};

class KeyTest : public ConsoleTest, public ::testing::WithParamInterface<KeyCase> {};

// Each key goes the way a real key does: key down (system key down with Alt), character, key up.
TEST_P(KeyTest, QueuedBytes) {
  const KeyCase& c = GetParam();
  SmallFont();
  EnsureConsoleWindow();
  BreakEnabled = c.breakEnabled;
  window::SimulateKey(c.vk, c.mods, window::KeyChar(c.vk, c.mods));
  EXPECT_EQ(Drain(), c.queued);
}

INSTANTIATE_TEST_SUITE_P(
    Console, KeyTest,
    ::testing::Values(
        KeyCase{"F1", F(1), 0, true, {0, 59}},
        KeyCase{"CtrlF1", F(1), ModCtrl, true, {0, 94}},
        KeyCase{"ShiftF1", F(1), ModShift, true, {0, 59}},
        KeyCase{"F12", F(12), 0, true, {0, 70}},
        KeyCase{"CtrlF12", F(12), ModCtrl, true, {0, 105}},
        KeyCase{"ShiftInsert", keys::VK_INSERT, ModShift, true, {0, 254}},
        KeyCase{"CtrlInsert", keys::VK_INSERT, ModCtrl, true, {0, 255}},
        KeyCase{"CtrlShiftInsert", keys::VK_INSERT, ModCtrl | ModShift, true, {0, 255}},
        KeyCase{"CtrlDelete", keys::VK_DELETE, ModCtrl, true, {0, 83}},
        KeyCase{"Home", keys::VK_HOME, 0, true, {0, 71}},
        KeyCase{"CtrlEnd", keys::VK_END, ModCtrl, true, {0, 117}},
        KeyCase{"CtrlUp", keys::VK_UP, ModCtrl, true, {0, 113}},
        KeyCase{"CtrlDown", keys::VK_DOWN, ModCtrl, true, {0, 114}},
        KeyCase{"CtrlPgUp", keys::VK_PRIOR, ModCtrl, true, {0, 132}},
        KeyCase{"CtrlPgDn", keys::VK_NEXT, ModCtrl, true, {0, 118}},
        KeyCase{"CtrlLeft", keys::VK_LEFT, ModCtrl, true, {0, 115}},
        KeyCase{"AltLeftReachesTheConsole", keys::VK_LEFT, ModAlt, true, {0, 75}},
        KeyCase{"AltRight", keys::VK_RIGHT, ModAlt, false, {0, 77}},
        KeyCase{"Alt0", '0', ModAlt, false, {0, 129}},
        KeyCase{"Alt1", '1', ModAlt, false, {0, 120}},
        KeyCase{"Alt9", '9', ModAlt, false, {0, 128}},
        KeyCase{"AltA", 'A', ModAlt, false, {0, 30}},
        KeyCase{"AltZ", 'Z', ModAlt, false, {0, 44}},
        KeyCase{"CtrlAltM", 'M', ModAlt | ModCtrl, true, {0, 50}},
        KeyCase{"AltLetterGoesToTheSystem", 'A', ModAlt, true, {}},
        KeyCase{"AltDigitGoesToTheSystem", '1', ModAlt, true, {}},
        KeyCase{"F10GoesToTheSystem", F(10), 0, true, {}},
        KeyCase{"F10WithoutBreak", F(10), 0, false, {0, 68}},
        KeyCase{"CtrlBackspace", keys::VK_BACK, ModCtrl, true, {127}},
        KeyCase{"Backspace", keys::VK_BACK, 0, true, {8}},
        KeyCase{"CtrlEnter", keys::VK_RETURN, ModCtrl, true, {10}},
        KeyCase{"Enter", keys::VK_RETURN, 0, true, {13}},
        KeyCase{"Escape", keys::VK_ESCAPE, 0, true, {27}},
        KeyCase{"Tab", keys::VK_TAB, 0, true, {9}},
        KeyCase{"CtrlLetter", 'C', ModCtrl, true, {3}},
        KeyCase{"Letter", 'G', 0, true, {'g'}},
        KeyCase{"ShiftLetter", 'G', ModShift, true, {'G'}},
        KeyCase{"CtrlBreakWithoutBreak", keys::VK_CANCEL, ModCtrl, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A key typed into a queue that holds `held` bytes (of 64) goes in whole or is dropped whole,
// with a beep and a diag line naming it; the keys after it still take the room it left.
struct FullQueueCase {
  const char* name;
  int held;
  std::vector<std::pair<uint32_t, uint8_t>> typed;  // key, character
  std::vector<int> queued;                          // after the bytes held
  std::vector<int> dropped;                         // the codes said dropped
};

class FullQueueTest : public ConsoleTest, public ::testing::WithParamInterface<FullQueueCase> {};

TEST_P(FullQueueTest, DropsWholeKeysAloud) {
  const FullQueueCase& c = GetParam();
  SmallFont();
  EnsureConsoleWindow();
  for (int i = 0; i < c.held; ++i) PushKey('x');
  ::testing::internal::CaptureStderr();
  for (const auto& [vk, ch] : c.typed) window::SimulateKey(vk, 0, ch);
  std::vector<int> expected(static_cast<std::size_t>(c.held), 'x');
  expected.insert(expected.end(), c.queued.begin(), c.queued.end());
  EXPECT_EQ(Drain(), expected);
  std::istringstream said(::testing::internal::GetCapturedStderr());
  std::vector<std::string> drops, expectedDrops;
  for (std::string line; std::getline(said, line);)
    if (line.find("key queue") != std::string::npos) drops.push_back(line);
  for (int code : c.dropped)
    expectedDrops.push_back("brelvin: keyboard: the key queue is full (64 bytes): a typed key (" +
                            std::to_string(code) + ") was dropped");
  EXPECT_EQ(drops, expectedDrops);
}

INSTANTIATE_TEST_SUITE_P(
    Console, FullQueueTest,
    ::testing::Values(
        FullQueueCase{"AnArrowNeedsTwoFreeBytes", 62, {{keys::VK_DOWN, 0}}, {0, 80}, {}},
        FullQueueCase{"AnArrowIntoTheLastByte", 63, {{keys::VK_UP, 0}, {'B', 'b'}, {'C', 'c'}},
                      {'b'}, {72, 99}},
        FullQueueCase{"AFunctionKeyIntoTheLastByte", 63, {{F(5), 0}}, {}, {63}},
        FullQueueCase{"ALetterIntoAFullQueue", 64, {{'C', 'c'}}, {}, {99}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing typed is lost unnoticed: a key that finds the queue full is dropped with a beep and
// a diag line; a key put back after the keys typed since filled the queue keeps its place in
// front, and the newest of them gives way instead, said in the same way.
TEST_F(ConsoleTest, AKeyDroppedFromAFullQueueIsSaid) {
  SmallFont();
  EnsureConsoleWindow();
  PushKey('a');
  EXPECT_EQ(ReadKeyChar(), 'a');
  for (int i = 0; i < 62; ++i) PushKey('x');
  window::SimulateKey(keys::VK_UP, 0, 0);
  ASSERT_TRUE(KeyWaiting());  // 64 bytes now
  ::testing::internal::CaptureStderr();
  PutKeyBack('a');
  window::SimulateKey('B', 0, 'b');
  KeyWaiting();
  window::SimulateKey('C', 0, 'c');
  KeyWaiting();
  const std::string said = ::testing::internal::GetCapturedStderr();
  std::vector<int> expected{'a'};
  expected.insert(expected.end(), 62, 'x');
  expected.push_back('b');
  EXPECT_EQ(Drain(), expected);
  EXPECT_NE(said.find("the key queue is full (64 bytes): a typed key (72) was dropped"),
            std::string::npos) << said;
  EXPECT_NE(said.find("a typed key (99) was dropped"), std::string::npos) << said;
}

// A prompt that empties the keyboard drops what was typed with the key that opened it, and
// keeps what was typed while it was still being drawn and spoken; a key that ended a polled
// wait is one the program acted on, so it goes with the emptying.
TEST_F(ConsoleTest, EmptyingKeepsKeysTypedAfterTheOpeningKey) {
  SmallFont();
  EnsureConsoleWindow();
  messages::SetVirtualClockForTests(true);
  // A key comes when the program pumps the window's messages.
  auto type = [](uint32_t vk, uint8_t ch) {
    window::SimulateKey(vk, 0, ch);
    KeyWaiting();
  };
  type('E', 'e');
  type(keys::VK_DOWN, 0);
  EXPECT_EQ(ReadKeyChar(), 'e');
  messages::AdvanceClock(10);
  type('A', 'a');
  messages::AdvanceClock(290);
  type('B', 'b');
  DiscardEarlierKeys();
  EXPECT_EQ(Drain(), std::vector<int>{'b'});

  messages::AdvanceClock(1000);
  type(keys::VK_RETURN, 13);
  EXPECT_TRUE(PollKeyWaiting());
  messages::AdvanceClock(300);
  DiscardEarlierKeys();
  EXPECT_EQ(Drain(), std::vector<int>{});
}

// A key keeps the time it was typed, however late the program takes it; and a key put back
// comes again as it came: before the keys typed after it, with its modifiers and its time,
// the key the program acted on staying the one it read.
TEST_F(ConsoleTest, AKeyPutBackComesAgainAsItCame) {
  SmallFont();
  EnsureConsoleWindow();
  messages::SetVirtualClockForTests(true);
  uint64_t typed = messages::NowMs();
  messages::AdvanceClock(500);  // the program was busy meanwhile
  messages::Post({messages::WM_CHAR, 'A', 0, ModShift, typed});
  messages::Post({messages::WM_CHAR, 'b', 0, 0, typed + 5});    // typed with it
  messages::Post({messages::WM_CHAR, 'c', 0, 0, typed + 300});  // typed ahead
  EXPECT_EQ(ReadKeyChar(), 'A');
  PutKeyBack('A');
  EXPECT_EQ(LastKeyModifiers(), ModShift);
  EXPECT_EQ(ReadKeyChar(), 'A');
  EXPECT_EQ(LastKeyModifiers(), ModShift);
  DiscardEarlierKeys();
  EXPECT_EQ(Drain(), std::vector<int>{'c'});
}

TEST_F(ConsoleTest, EachByteKeepsItsModifiers) {
  SmallFont();
  EnsureConsoleWindow();
  window::SimulateKey(keys::VK_HOME, ModCtrl | ModShift, 0);
  window::SimulateKey('A', 0, 'a');
  ReadKeyChar();
  EXPECT_EQ(LastKeyModifiers(), ModCtrl | ModShift);
  ReadKeyChar();
  ReadKeyChar();
  EXPECT_EQ(LastKeyModifiers(), 0);
}

TEST_F(ConsoleTest, FocusKeysOnlyWithFocusReport) {
  SmallFont();
  EnsureConsoleWindow();
  messages::Post(messages::WM_KILLFOCUS);
  messages::Post(messages::WM_SETFOCUS);
  EXPECT_EQ(Drain(), std::vector<int>{});
  SetFocusReportForTests(true);
  messages::Post(messages::WM_KILLFOCUS);
  messages::Post(messages::WM_SETFOCUS);
  EXPECT_EQ(Drain(), (std::vector<int>{KeyFocusLost, KeyFocusGained}));
}

// ---- Braille ----

// One step of a chord sequence: keys pressed together (all down, then all up in order).
struct Chord {
  std::string keys;  // letters, ' ' for the space bar
  uint8_t mods = 0;
};

void Type(const Chord& chord) {
  auto vk = [](char k) { return k == ' ' ? keys::VK_SPACE : static_cast<uint32_t>(k); };
  for (char k : chord.keys) {
    messages::Post(messages::WM_KEYDOWN, vk(k), 0, chord.mods);
    uint8_t ch = window::KeyChar(vk(k), chord.mods);
    if (ch) messages::Post(messages::WM_CHAR, ch, 0, chord.mods);
  }
  for (char k : chord.keys) messages::Post(messages::WM_KEYUP, vk(k), 0, chord.mods);
  KeyWaiting();
}

struct BrailleCase {
  const char* name;
  int mode;
  std::vector<Chord> chords;
  std::vector<int> queued;
};

class BrailleTest : public ConsoleTest, public ::testing::WithParamInterface<BrailleCase> {};

TEST_P(BrailleTest, ChordsType) {
  const BrailleCase& c = GetParam();
  Settings("[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n[BRAILLE]\nMODO=" + std::to_string(c.mode) +
           "\n");
  EnsureConsoleWindow();
  for (const Chord& chord : c.chords) Type(chord);
  EXPECT_EQ(Drain(), c.queued);
}

const Chord kCapital{"JL"}, kNumber{"SJKL"};

INSTANTIATE_TEST_SUITE_P(
    Console, BrailleTest,
    ::testing::Values(
        BrailleCase{"Dots12", 1, {{"FD"}}, {'b'}},
        BrailleCase{"Dot1", 1, {{"F"}}, {'a'}},
        BrailleCase{"AllSixDots", 1, {{"FDSJKL"}}, {0xE9}},
        BrailleCase{"SpaceAlone", 1, {{" "}}, {' '}},
        BrailleCase{"SpaceWithDot5", 1, {{" K"}}, {30}},
        BrailleCase{"SpaceWithMIsEnter", 1, {{" FSJ"}}, {13}},
        BrailleCase{"SpaceWithHIsBackspace", 1, {{" FDK"}}, {8}},
        BrailleCase{"NotADotKeyTypesABlank", 1, {{"Q"}}, {' '}},
        BrailleCase{"CtrlLetterIsAControlCharacter", 1, {{"F", ModCtrl}}, {6}},
        BrailleCase{"DigitsStillType", 1, {{"1"}}, {'1'}},
        BrailleCase{"SignsAreLettersInMode1", 1, {kCapital, {"F"}}, {'{', 'a'}},
        BrailleCase{"CapitalSign", 2, {kCapital, {"F"}, {"F"}}, {'A', 'a'}},
        BrailleCase{"CapitalLock", 2, {kCapital, kCapital, {"F"}, {"FD"}}, {'A', 'B'}},
        BrailleCase{"SpaceChordUnlocks", 2, {kCapital, kCapital, {" K"}, {"F"}}, {30, 'a'}},
        BrailleCase{"CtrlKeyUnlocks", 2, {kCapital, kCapital, {"F", ModCtrl}, {"F"}}, {6, 'a'}},
        BrailleCase{"AccentedLettersStay", 2, {kCapital, {"FDSJKL"}}, {0xE9}},
        BrailleCase{"NumberSign", 2, {kNumber, {"F"}, {"FD"}, {"K"}, {"F"}}, {'1', '2', '~', 'a'}},
        BrailleCase{"NumberSignDigitsAndPoint", 2, {kNumber, {"DJK"}, {"S"}, {"DJ"}},
                    {'0', '.', '9'}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, BrailleModeKeysStepAndStop) {
  Settings("[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n[BRAILLE]\nMODO=2\n");
  EnsureConsoleWindow();
  auto press = [](uint32_t vk) {
    window::SimulateKey(vk, ModCtrl | ModAlt, 0);
    KeyWaiting();
  };
  press(F(11));
  EXPECT_EQ(BrailleMode(), 1);
  press(F(11));
  EXPECT_EQ(BrailleMode(), 2);
  press(F(12));
  EXPECT_EQ(BrailleMode(), 0);
  EXPECT_EQ(Drain(), std::vector<int>{});
  // Off again: letters and the space bar type as usual.
  window::SimulateKey('F', 0, 'f');
  window::SimulateKey(keys::VK_SPACE, 0, ' ');
  EXPECT_EQ(Drain(), (std::vector<int>{'f', ' '}));
}

TEST_F(ConsoleTest, ChordWaitsForTheLastKey) {
  Settings("[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n[BRAILLE]\nMODO=1\n");
  EnsureConsoleWindow();
  messages::Post(messages::WM_KEYDOWN, 'F');
  messages::Post(messages::WM_KEYDOWN, 'D');
  messages::Post(messages::WM_KEYUP, 'F');
  EXPECT_FALSE(KeyWaiting());
  messages::Post(messages::WM_KEYDOWN, 'S');
  messages::Post(messages::WM_KEYUP, 'D');
  messages::Post(messages::WM_KEYUP, 'S');
  EXPECT_EQ(Drain(), std::vector<int>{'l'});
}

}  // namespace
}  // namespace consoletest
