/*
 * Checks the test mode: how one script line becomes a key, text, screenshot or wait event, how a
 * script file named by BRELVIN_TEST_INPUT is read on a virtual clock, and how the trace named by
 * BRELVIN_TEST_TRACE and diag reports are written. Each test sets its environment variables before
 * calling backends::Choose and testmode::ResetForTests. Afterwards it unsets them and calls both
 * again, so the next test runs outside the test mode.
 */
#include "platform/backends.h"
#include "platform/diag.h"
#include "platform/testmode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace {

// Each case holds a line, whether it yields an event, and the fields expected if it does; the
// fields of rejected lines are never read.
TEST(TestMode, ScriptLines) {
  using E = testmode::ScriptEvent;
  struct Case {
    const char* line;
    bool event;
    E::Kind kind;
    uint32_t vk;
    uint8_t mods;
    std::string text;
  } cases[] = {
      {"key:Enter", true, E::Key, keys::VK_RETURN, 0, ""},
      {"key:Ctrl+Alt+F9", true, E::Key, keys::VK_F9, messages::ModCtrl | messages::ModAlt, ""},
      {"key:Shift+Tab", true, E::Key, keys::VK_TAB, messages::ModShift, ""},
      {"key:a", true, E::Key, 'A', 0, ""},
      {"key:7", true, E::Key, '7', 0, ""},
      {"key:F12", true, E::Key, keys::VK_F12, 0, ""},
      {"key:PgDn", true, E::Key, keys::VK_NEXT, 0, ""},
      {"text: olá mundo ", true, E::Text, 0, 0, std::string(" olá mundo "_w)},
      {"shot:inicio", true, E::Shot, 0, 0, "inicio"},
      {"wait:250", true, E::Wait, 0, 0, ""},
      {"wait:", false, E::Wait, 0, 0, ""},
      {"wait:-5", false, E::Wait, 0, 0, ""},
      {"wait:1s", false, E::Wait, 0, 0, ""},
      {"key:F13", false, E::Key, 0, 0, ""},
      {"key:Ctrl+", false, E::Key, 0, 0, ""},
      {"# comment", false, E::Key, 0, 0, ""},
      {"", false, E::Key, 0, 0, ""},
      {"nonsense", false, E::Key, 0, 0, ""},
  };
  for (const auto& c : cases) {
    auto e = testmode::ParseScriptLine(c.line);
    // ASSERT ends the test here, since the fields below cannot be read from an empty result.
    ASSERT_EQ(e.has_value(), c.event) << c.line;
    if (!e) continue;
    EXPECT_EQ(e->kind, c.kind) << c.line;
    EXPECT_EQ(e->vk, c.vk) << c.line;
    EXPECT_EQ(e->mods, c.mods) << c.line;
    EXPECT_EQ(e->text, c.text) << c.line;
    // The only accepted wait line is "wait:250", so one fixed count covers every Wait case.
    if (e->kind == E::Wait) {
      EXPECT_EQ(e->ms, 250u) << c.line;
    }
  }
}

TEST(TestMode, ReadsScriptAndWritesTrace) {
  auto dir = std::filesystem::temp_directory_path() / "brelvin-testmode";
  std::filesystem::create_directories(dir);
  auto input = dir / "keys.txt", trace = dir / "trace.txt";
  // A comment, a blank line, a wait, a key ending in CRLF and a text line: the calls below expect
  // the first two skipped, the \r dropped, and the wait spent inside NextScriptEvent rather than
  // returned.
  std::ofstream(input) << "# start\n\nwait:300\nkey:Esc\r\ntext:ç\n";
  // Removes an earlier run's trace so the comparison below sees only this run's lines.
  std::filesystem::remove(trace);
  ::setenv("BRELVIN_TEST_INPUT", input.c_str(), 1);
  ::setenv("BRELVIN_TEST_TRACE", trace.c_str(), 1);
  backends::Choose();
  testmode::ResetForTests();
  EXPECT_TRUE(testmode::Active());
  EXPECT_TRUE(messages::VirtualClock());
  uint64_t start = messages::NowMs();
  auto first = testmode::NextScriptEvent();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->vk, keys::VK_ESCAPE);
  EXPECT_EQ(messages::NowMs() - start, 300u);  // the wait passed with no key
  auto second = testmode::NextScriptEvent();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->text, "ç"_w);
  // Once the script has no more lines, NextScriptEvent returns empty.
  EXPECT_FALSE(testmode::NextScriptEvent());

  testmode::Trace("say", "Olá"_w);
  testmode::Trace("beep");
  std::vector<std::string> rows(25);
  rows[0] = "Brelvin   ";
  // Expected trace: "keywait", then "cursor" with the two numbers passed, then all 25 rows, each
  // after '|' with its trailing blanks cut, so "Brelvin   " becomes "|Brelvin".
  testmode::TraceKeyWait(3, 1, rows);
  std::stringstream ss;
  ss << std::ifstream(trace).rdbuf();
  std::string expected = "say Olá\nbeep\nkeywait\ncursor 3 1\n|Brelvin\n";
  for (int i = 1; i < 25; ++i) expected += "|\n";
  EXPECT_EQ(ss.str(), expected);

  ::unsetenv("BRELVIN_TEST_INPUT");
  ::unsetenv("BRELVIN_TEST_TRACE");
  backends::Choose();
  testmode::ResetForTests();
  std::filesystem::remove_all(dir);
}

// A failed service is told on standard error even without a trace, and traced when there is one.
TEST(TestMode, DiagGoesToStandardErrorAndTrace) {
  auto dir = std::filesystem::temp_directory_path() / "brelvin-testmode-diag";
  std::filesystem::create_directories(dir);
  auto trace = dir / "trace.txt";
  std::filesystem::remove(trace);

  ::testing::internal::CaptureStderr();
  // With no trace variable the report goes only to standard error, as "brelvin: subject: message",
  // and no trace file is made.
  diag::Report("font Lucida", "not found");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "brelvin: font Lucida: not found\n");
  EXPECT_FALSE(std::filesystem::exists(trace));

  ::setenv("BRELVIN_TEST_TRACE", trace.c_str(), 1);
  backends::Choose();
  ::testing::internal::CaptureStderr();
  // The subject is given in Windows-1252 but expected in UTF-8 on standard error and in the trace.
  diag::Report("picture ção.bmp"_w, "No such file or directory");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "brelvin: picture ção.bmp: No such file or directory\n");
  std::stringstream ss;
  ss << std::ifstream(trace).rdbuf();
  EXPECT_EQ(ss.str(), "diag picture ção.bmp: No such file or directory\n");
  ::unsetenv("BRELVIN_TEST_TRACE");
  backends::Choose();
  std::filesystem::remove_all(dir);
}

}  // namespace
