/*
 * Tests the slot-list helpers on a four-slot char list whose positions run 1 to 4, with a count of
 * leading slots in use. Slots builds a list from a letter pattern, and Letters renders it back
 * with a bar after the counted slots, so each case compares both the contents and the count as one
 * string. Insert, move, remove and gap closing are each checked at valid and out-of-range
 * positions.
 */
#include "game/qeeditor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TLetters = qevars::TSlots<char, 4>;

// Slots holding one letter each; '_' leaves a slot empty.
TLetters Slots(std::string_view Letters) {
  TLetters s;
  // Letter i goes to slot i + 1 because slots are numbered from 1, so "A_C" fills slots 1 and 3
  // and leaves 2 and 4 empty.
  for (std::size_t i = 0; i < Letters.size(); ++i)
    if (Letters[i] != '_') s[static_cast<int>(i) + 1] = std::make_unique<char>(Letters[i]);
  return s;
}

std::string Letters(const TLetters& s, int32_t Count) {
  std::string out;
  for (int i = 1; i <= 4; ++i) out += s[i] ? *s[i] : '_';
  // The bar goes after Count characters, so "ABC" with count 3 reads "ABC|_". Count must lie in
  // 0..4 for the insert to be valid.
  return out.insert(static_cast<std::size_t>(Count), "|");  // what lies past it must be empty
}

TEST(EditorLists, InsertPutsTheItemAtItsPositionWithinTheCapacity) {
  struct Case {
    std::string_view Before;
    int Position;
    bool Inserted;
    std::string_view After;
  } cases[] = {
      {"ABC", 1, true, "XABC|"},   {"ABC", 2, true, "AXBC|"}, {"ABC", 4, true, "ABCX|"},
      {"", 1, true, "X|___"},      {"ABC", 0, false, "ABC|_"}, {"ABC", 5, false, "ABC|_"},
      {"ABCD", 2, false, "ABCD|"}, {"ABCD", 5, false, "ABCD|"},
  };
  for (const Case& c : cases) {
    TLetters s = Slots(c.Before);
    int32_t count = static_cast<int32_t>(c.Before.size());
    // InsertSlot reports whether it inserted and raises count through its reference. Position
    // count + 1 appends, while 0, anything past count + 1, and any position in a full list of four
    // are refused and leave the list unchanged.
    EXPECT_EQ(qeeditor::InsertSlot(s, count, c.Position, std::make_unique<char>('X')), c.Inserted)
        << c.Before << " at " << c.Position;
    EXPECT_EQ(Letters(s, count), c.After) << c.Before << " at " << c.Position;
  }
}

TEST(EditorLists, MoveKeepsEveryItemOnceInOrder) {
  TLetters example = Slots("ABCD");
  // From 1 to 3 takes A out and puts it third among what remains, so ABCD becomes BC, A, D, which
  // reads "BCAD".
  qeeditor::MoveSlot(example, 4, 1, 3);
  EXPECT_EQ(Letters(example, 4), "BCAD|");
  for (int from = 1; from <= 4; ++from)
    for (int to = 1; to <= 4; ++to) {
      TLetters s = Slots("ABCD");
      qeeditor::MoveSlot(s, 4, from, to);
      // The expected order is built the same way: erase at from, then insert at to in the
      // shortened string, so to names the item's final position.
      std::string expected = "ABCD";
      char moved = expected[from - 1];
      expected.erase(from - 1, 1);
      expected.insert(expected.begin() + (to - 1), moved);
      EXPECT_EQ(Letters(s, 4), expected + "|") << from << " to " << to;
    }
  // Each pair has one end outside 1..count (0, or 4 with a count of 3), and the list stays as it
  // was.
  for (auto [from, to] : {std::pair{0, 2}, {2, 0}, {3, 4}, {4, 3}}) {
    TLetters s = Slots("ABC");
    qeeditor::MoveSlot(s, 3, from, to);
    EXPECT_EQ(Letters(s, 3), "ABC|_") << from << " to " << to;
  }
}

TEST(EditorLists, RemoveTakesTheItemOutAndCloses) {
  struct Case {
    int Position;
    char Removed;
    std::string_view After;
  } cases[] = {{1, 'A', "BCD|_"}, {2, 'B', "ACD|_"}, {4, 'D', "ABC|_"}, {0, 0, "ABCD|"},
               {5, 0, "ABCD|"}};
  for (const Case& c : cases) {
    TLetters s = Slots("ABCD");
    int32_t count = 4;
    // RemoveSlot hands back the removed item, or null for a position outside 1..count, in which
    // case count stays 4.
    std::unique_ptr<char> gone = qeeditor::RemoveSlot(s, count, c.Position);
    EXPECT_EQ(gone ? *gone : 0, c.Removed) << c.Position;
    EXPECT_EQ(Letters(s, count), c.After) << c.Position;
  }
}

TEST(EditorLists, GapsCloseUpInOrder) {
  struct Case {
    std::string_view Before;
    int32_t Count;
    std::string_view After;
  } cases[] = {{"A_C_", 4, "AC|__"}, {"_B_D", 4, "BD|__"}, {"____", 4, "|____"},
               {"ABCD", 4, "ABCD|"}};
  for (const Case& c : cases) {
    TLetters s = Slots(c.Before);
    int32_t count = c.Count;
    // CloseGaps shifts the filled slots down in their order and sets count to how many are filled,
    // so "A_C_" with count 4 becomes "AC" with count 2.
    qeeditor::CloseGaps(s, count);
    EXPECT_EQ(Letters(s, count), c.After) << c.Before;
  }
}

}  // namespace
