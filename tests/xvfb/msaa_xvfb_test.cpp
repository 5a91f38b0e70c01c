// MSAA over the real accessibility bus: a small GTK window of our own takes the focus, opens
// a second window, and the script reads the objects of those events and of points on screen.
// Runs with a session bus and an accessibility bus started for it (with_a11y.sh).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "console/KrCrt.h"
#include "platform/backends.h"
#include "platform/accessibility.h"
#include "platform/text.h"
#include "script/krscript.h"
#include "script/krscriptInternal.h"
#include "support/reset_script.h"
#include "support/temp_root.h"

namespace {

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

class MsaaBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("BRELVIN_TEST_TRACE", (root.path() + "/trace.txt").c_str(), 1);
    backends::Choose();
    testsupport::ResetScript();
  }
  void TearDown() override {
    if (window_) EndWindow();
    testsupport::ResetScript();
    ::unsetenv("BRELVIN_TEST_TRACE");
    backends::Choose();
  }

  // How long the window and its events may take on a busy machine.
  static std::chrono::steady_clock::time_point Deadline() {
    return std::chrono::steady_clock::now() + std::chrono::seconds(60);
  }

  // Starts the test window and waits for the geometry of its controls.
  bool StartWindow() {
    const std::string report = root.path() + "/window.txt";
    const std::string command = std::string("/usr/bin/python3 ") + BRELVIN_SOURCE_DIR +
                                "/tests/xvfb/a11y_window.py " + report + " 2>" + root.path() + "/window.err";
    window_ = ::popen(command.c_str(), "w");
    if (!window_) return false;
    for (auto end = Deadline(); std::chrono::steady_clock::now() < end;) {
      std::ifstream in(report);
      std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (all.find("ready\n") != std::string::npos) {
        std::istringstream lines(all);
        std::string word, name;
        Geometry g;
        while (lines >> word && word == "geom" && lines >> name >> g.x >> g.y >> g.w >> g.h)
          geometry_[name] = g;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void Tell(const std::string& line) {
    std::fputs((line + "\n").c_str(), window_);
    std::fflush(window_);
  }
  // Ends the window's program and waits until it has gone.
  void EndWindow() {
    Tell("quit");
    ::pclose(window_);
    window_ = nullptr;
  }
  // Lets the events of the bus arrive for a while, reading none of them.
  static void PumpFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
      KrCrt::PumpAllMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }

  // Runs script lines; true when they ran to the end.
  bool Run(const std::vector<std::string>& lines) {
    std::string content;
    for (const std::string& l : lines) content += text::Utf8ToCp1252(l) + "\r\n";
    root.Write("c/prog.pro", content);
    int last;
    return krscript::RunScript("c:\\prog.pro", "", last) == krscript::ScriptRunOk;
  }
  static std::string Var(char letter) {
    return text::Cp1252ToUtf8(krscript::detail::ScriptVariable(static_cast<uint8_t>(letter)));
  }
  // Checks events (pumping while none is there) until one whose object has the name.
  bool AwaitFocusOf(const std::string& name) {
    for (auto end = Deadline(); std::chrono::steady_clock::now() < end;) {
      if (!Run({"MSAA CHECA K", "MSAA NOME N"})) return false;
      if (Var('K') == "1" && Var('N') == name) return true;
      KrCrt::PumpAllMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  // Code, role text and state of the last object.
  std::string Kind() {
    EXPECT_TRUE(Run({"MSAA CODIGO C", "MSAA TIPO T", "MSAA ESTADO E"}));
    return Var('C') + "|" + Var('T') + "|" + Var('E');
  }
  std::string CaptureAt(const Geometry& g) {
    EXPECT_TRUE(Run({"MSAA CAPTURA " + std::to_string(g.x + g.w / 2) + " " +
                     std::to_string(g.y + g.h / 2), "MSAA NOME N"}));
    return Var('N');
  }

  testsupport::TempRoot root;
  std::FILE* window_ = nullptr;
  std::map<std::string, Geometry> geometry_;
};

TEST_F(MsaaBusTest, FocusForegroundAndPointsOfARealWindow) {
  ASSERT_TRUE(accessibility::Available())
      << "no accessibility bus: " << root.Read("trace.txt");
  ASSERT_TRUE(Run({"MSAA MONITORA"}));
  ASSERT_TRUE(StartWindow()) << root.Read("window.err");
  ASSERT_EQ(geometry_.size(), 4u);

  Tell("focus Marcar");
  ASSERT_TRUE(AwaitFocusOf("Marcar"));
  EXPECT_EQ(Kind(), "44|caixa de seleção|marcado");
  ASSERT_TRUE(Run({"MSAA AREA W X Y Z"}));
  const Geometry& marcar = geometry_["Marcar"];
  EXPECT_EQ(Var('W') + " " + Var('X') + " " + Var('Y') + " " + Var('Z'),
            std::to_string(marcar.x) + " " + std::to_string(marcar.y) + " " +
                std::to_string(marcar.w) + " " + std::to_string(marcar.h));

  Tell("focus Campo");
  ASSERT_TRUE(AwaitFocusOf("Campo"));
  ASSERT_TRUE(Run({"MSAA VALOR V"}));
  EXPECT_EQ(Var('V'), "olá mundo");
  EXPECT_TRUE(Kind().starts_with("42|texto editável|"));

  EXPECT_EQ(CaptureAt(geometry_["Desligada"]), "Desligada");
  EXPECT_EQ(Kind(), "44|caixa de seleção|indisponível");
  EXPECT_EQ(CaptureAt(geometry_["Confirmar"]), "Confirmar");
  EXPECT_EQ(Kind(), "43|botão|");
  EXPECT_EQ(CaptureAt(Geometry{1000, 740, 2, 2}), "");  // the bare desktop
  EXPECT_EQ(Kind(), "0||");

  Tell("second");
  ASSERT_TRUE(AwaitFocusOf("Segunda"));
  EXPECT_TRUE(Kind().starts_with("9|janela|"));

  ASSERT_TRUE(Run({"MSAA FIM"}));
}

TEST_F(MsaaBusTest, TheEventOfAProgramThatEndedReadsAsNone) {
  ASSERT_TRUE(accessibility::Available())
      << "no accessibility bus: " << root.Read("trace.txt");
  ASSERT_TRUE(Run({"MSAA MONITORA"}));
  ASSERT_TRUE(StartWindow()) << root.Read("window.err");
  Tell("focus Marcar");
  ASSERT_TRUE(AwaitFocusOf("Marcar"));
  // A focus change arrives within the time given to it while the program lives...
  Tell("focus Campo");
  PumpFor(std::chrono::seconds(2));
  ASSERT_TRUE(AwaitFocusOf("Campo"));
  // ...and one left unread while the program ends leads to no object.
  Tell("focus Marcar");
  PumpFor(std::chrono::seconds(2));
  EndWindow();
  PumpFor(std::chrono::milliseconds(500));
  ASSERT_TRUE(Run({"MSAA CHECA K"}));
  EXPECT_EQ(Var('K'), "0");
  ASSERT_TRUE(Run({"MSAA FIM"}));
}

}  // namespace
