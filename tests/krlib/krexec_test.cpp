// The launcher: splitting a quoted program name, a real start of a small program, and the
// return wait against a focus source driven by the message pumps.
#include "widgets/krExec.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>

#include "console/KrCrt.h"
#include "krlib/console_fixture.h"
#include "platform/backends.h"
#include "platform/launcher.h"
#include "platform/messages.h"

namespace {

class ExecTest : public consoletest::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    Settings("[HALVUM]\nTEMPOESPERAPROGVOLTAR=0\n");
  }
  void TearDown() override {
    ::unsetenv("BRELVIN_TEST_TRACE");
    backends::Choose();
    ConsoleTest::TearDown();
  }
  void Trace() { ::setenv("BRELVIN_TEST_TRACE", (root.path() + "/trace.txt").c_str(), 1); backends::Choose(); }

  // A focus source: every pump counts one tick of the clock; the console loses the focus at
  // tick `lose` and gets it back at tick `regain`. A poll of the wait is a few pumps.
  void FocusChanges(int lose, int regain) {
    KrCrt::EnsureConsoleWindow();
    ticks = 0;
    messages::AddIdleTask([this, lose, regain] {
      ++ticks;
      if (ticks == lose) messages::Post(messages::WM_KILLFOCUS);
      if (ticks == regain) messages::Post(messages::WM_SETFOCUS);
    });
  }

  int ticks = 0;
};

TEST_F(ExecTest, QuotedProgramNamesAreSplit) {
  Trace();
  struct Case {
    const char* file;
    const char* parameters;
    const char* launched;  // the trace line: program and parameters as handed over
  } cases[] = {
      {"\"c:\\meus progs\\x.exe\" -x", "a.txt", "launch \"c:\\meus progs\\x.exe\" -x a.txt"},
      {"  \"c:\\meus progs\\x.exe\"    ", "a.txt", "launch \"c:\\meus progs\\x.exe\" a.txt"},
      {" \"c:\\meus progs\\x.exe -x", "a.txt", "launch \"c:\\meus progs\\x.exe -x a.txt"},
      {"c:\\meus progs\\x.exe -x", "", "launch c:\\meus progs\\x.exe -x"},
  };
  for (const Case& c : cases) {
    root.Write("trace.txt", "");
    EXPECT_GT(krExec::ShellOpenNormal(c.file, "c:\\", c.parameters), 32) << c.file;
    EXPECT_EQ(root.Read("trace.txt"), std::string(c.launched) + "\n") << c.file;
  }
}

TEST_F(ExecTest, LongTextsAreCutBeforeTheyAreHandedOver) {
  Trace();
  const std::string file(600, 'p');
  krExec::ShellOpenNormal(file, "", std::string(600, 'a'));
  EXPECT_EQ(root.Read("trace.txt"),
            "launch " + std::string(511, 'p') + " " + std::string(511, 'a') + "\n");
}

TEST_F(ExecTest, StartsARealProgramWithItsArgumentsAndFolder) {
  root.Write("c/bin/rec", "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > out.txt\n");
  ::chmod((root.path() + "/c/bin/rec").c_str(), 0755);
  root.Write("c/work/.keep", "");
  ASSERT_GT(krExec::ShellOpenNormal("\"c:\\bin\\rec\" um", "c:\\work", "\"dois tres\" c:\\x.txt"),
            32);
  FocusChanges(1, 10);
  krExec::WaitForProgramReturn();  // also waits for the program to end
  EXPECT_FALSE(launcher::LastProgramRunning());
  EXPECT_EQ(root.Read("c/work/out.txt"),
            root.path() + "/c/work\n[um]\n[dois tres]\n[" + root.path() + "/c/x.txt]\n");
  EXPECT_LE(krExec::ShellOpenNormal("c:\\bin\\nada", "c:\\work", ""), 32);
}

TEST_F(ExecTest, ReturnWaitsForTheFocusToGoAndComeBack) {
  FocusChanges(3, 9);
  krExec::WaitForProgramReturn();
  EXPECT_TRUE(KrCrt::ConsoleIsForeground());
  EXPECT_GE(ticks, 9);
  EXPECT_LE(ticks, 9 + 8);  // it saw the focus back at the next poll, then settled
}

TEST_F(ExecTest, ReturnWaitsForTheProgramStartedToEnd) {
  root.Write("c/bin/slow", "#!/bin/sh\nsleep 1\necho fim > done.txt\n");
  ::chmod((root.path() + "/c/bin/slow").c_str(), 0755);
  ASSERT_GT(krExec::ShellOpenNormal("c:\\bin\\slow", "c:\\", ""), 32);
  FocusChanges(1, 10);
  krExec::WaitForProgramReturn();
  EXPECT_EQ(root.Read("c/done.txt"), "fim\n");
}

TEST_F(ExecTest, ReturnWaitsForWhatTheProgramLeftRunning) {
  // Its first process returns at once; a child of it does the work.
  root.Write("c/bin/fork", "#!/bin/sh\n( sleep 1; echo fim > done.txt ) &\n");
  ::chmod((root.path() + "/c/bin/fork").c_str(), 0755);
  ASSERT_GT(krExec::ShellOpenNormal("c:\\bin\\fork", "c:\\", ""), 32);
  FocusChanges(1, 3);
  krExec::WaitForProgramReturn();
  EXPECT_EQ(root.Read("c/done.txt"), "fim\n");
  EXPECT_FALSE(launcher::LastProgramRunning());
}

}  // namespace
