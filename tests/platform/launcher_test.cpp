/*
 * Checks how Windows-style command lines are split into arguments and quoted back, that ShellOpen
 * starts a program found by its Windows path with its arguments passed as given, that the message
 * pump collects ended children, and which requests report kNotFound. The tests that start programs
 * run inside a TempRoot, which supplies the c: drive.
 */
#include "platform/launcher.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/messages.h"
#include "support/reset_platform.h"
#include "support/temp_root.h"

namespace {

using testsupport::TempRoot;

TEST(Launcher, SplitsByWindowsRules) {
  // Per case, backslashes are literal unless they come before a quote: a pair there gives one
  // backslash and lets the quote open a group, while an odd count escapes the quote.
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"a b  c", {"a", "b", "c"}},
      {"\"c:\\meus docs\\x.txt\" -x", {"c:\\meus docs\\x.txt", "-x"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\b", {"a\\b"}},
      {"\"\"", {""}},
      {"  ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(launcher::SplitCommandLine(c.line), c.args) << c.line;
}

TEST(Launcher, AQuotedArgumentReadsBackAsItself) {
  for (std::string arg : {"plain", "c:\\x\\y.txt", "with blank", "a\"b", "say \"hi\"", "",
                          "end\\", "dir with blank\\", "x\\\"y", "tab\there"})
    EXPECT_EQ(launcher::SplitCommandLine(launcher::QuoteArgument(arg)),
              std::vector<std::string>{arg})
        << arg;
  // An argument with no blank or quote needs no quoting and comes back unchanged.
  EXPECT_EQ(launcher::QuoteArgument("c:\\x\\y.txt"), "c:\\x\\y.txt");
}

TEST(Launcher, ArgumentsReachTheProgramUninterpreted) {
  TempRoot root;
  // The script writes each argument it receives on a line of its own into out.txt, in its working
  // directory.
  root.Write("c/bin/echoargs", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$PWD/out.txt\"\n");
  ::chmod((root.path() + "/c/bin/echoargs").c_str(), 0755);
  root.Write("c/work/.keep", "");
  // The expected output shows the blanks and quotes around the program name ignored, the shell
  // syntax passed on literally, only blanks splitting the words, and the Windows path argument
  // mapped to a host path.
  int r = launcher::ShellOpen("  \"c:\\bin\\echoargs\" ", "\"a b\" $(rm -rf x);ls c:\\work\\doc.txt",
                              "c:\\work");
  // Results above 32 mean the program was started.
  EXPECT_GT(r, 32);
  uint64_t start = messages::NowMs();
  while (launcher::LastProgramRunning() && messages::NowMs() - start < 5000) messages::PauseMs(10);
  EXPECT_FALSE(launcher::LastProgramRunning());
  EXPECT_EQ(root.Read("c/work/out.txt"),
            "a b\n$(rm\n-rf\nx);ls\n" + root.path() + "/c/work/doc.txt\n");
}

// A child that ended and is not collected yet; 0 for none.
pid_t EndedChild() {
  // Zeroed so that si_pid stays 0 when WNOHANG finds no ended child; WNOWAIT leaves any child
  // found uncollected.
  siginfo_t info{};
  ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT);
  return info.si_pid;
}

// Ended children are collected by the message pump, also once the platform was reset.
TEST(Launcher, TheMessagePumpReapsEndedChildren) {
  TempRoot root;
  for (int run = 1; run <= 2; ++run) {
    // The second run checks that reaping still works after a reset.
    testsupport::ResetPlatform();
    ASSERT_GT(launcher::ShellOpen("true", "", ""), 32);
    for (int i = 0; i < 500 && EndedChild() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(EndedChild(), 0) << "run " << run;
    // The pump must collect the child, leaving none ended and uncollected.
    messages::PumpAll();
    EXPECT_EQ(EndedChild(), 0) << "run " << run;
  }
  testsupport::ResetPlatform();
}

TEST(Launcher, MissingFileIsNotFound) {
  TempRoot root;
  EXPECT_EQ(launcher::ShellOpen("c:\\nada\\prog.exe", "", ""), launcher::kNotFound);
  // An empty file name and a bare name that cannot be found both report kNotFound.
  EXPECT_EQ(launcher::ShellOpen("", "", ""), launcher::kNotFound);
  EXPECT_EQ(launcher::ShellOpen("no-such-program-brelvin", "", ""), launcher::kNotFound);
}

}  // namespace
