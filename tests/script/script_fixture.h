// A fresh interpreter for each test, with its own drive tree, console and speech trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "console/KrCrt.h"
#include "platform/backends.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/text.h"
#include "script/krrandom.h"
#include "script/krscript.h"
#include "script/krscriptInternal.h"
#include "speech/krwin.h"
#include "support/reset_script.h"
#include "support/temp_root.h"

namespace scripttest {

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("BRELVIN_TEST_TRACE", (root.path() + "/trace.txt").c_str(), 1);
    backends::Choose();
    testsupport::ResetScript();
    // The recorded voice's pauses after ':' and the like only make the tests slow.
    krwin::SetPausesForTests(0, 0, 0);
  }
  void TearDown() override {
    testsupport::ResetScript();
    ::unsetenv("BRELVIN_TEST_INPUT");
    ::unsetenv("BRELVIN_TEST_TRACE");
    backends::Choose();
  }

  // The keyboard becomes this key script (one event a line), read afresh.
  void Keys(const std::string& script) {
    root.Write("keys.txt", script);
    ::setenv("BRELVIN_TEST_INPUT", (root.path() + "/keys.txt").c_str(), 1);
    backends::Choose();
    testmode::ResetForTests();
  }

  // A script file written from readable UTF-8 lines, stored as Windows-1252 with CR LF.
  std::string Script(const std::vector<std::string_view>& lines,
                     const std::string& name = "prog.pro") {
    std::string content;
    for (std::string_view l : lines) content += text::Utf8ToCp1252(l) + "\r\n";
    root.Write("c/" + name, content);
    return "c:\\" + name;
  }

  // Writes the lines and runs them; lastLine receives the stopping line.
  int Run(const std::vector<std::string_view>& lines, int& lastLine,
          const std::string& label = "") {
    return krscript::RunScript(Script(lines), label, lastLine);
  }

  // Every text handed to speech so far, as UTF-8.
  std::vector<std::string> Said() const {
    std::vector<std::string> out;
    std::istringstream in(root.Read("trace.txt"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("say ", 0) == 0) out.push_back(line.substr(4));
    return out;
  }

  // A screen row (1-based) as UTF-8, trailing blanks removed.
  static std::string Row(int row) {
    std::string r = KrCrt::SnapshotScreen().Chars[row - 1];
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return text::Cp1252ToUtf8(r);
  }

  testsupport::TempRoot root;
};

}  // namespace scripttest
