// The commands that drive the desktop, against the fake desktop: the key and mouse events they
// send, the windows they pick, what they capture and their failures.
#include "platform/desktop.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "script/script_fixture.h"

namespace {

using namespace krscript;
using Events = std::vector<std::string>;

class DesktopTest : public scripttest::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    desktop::UseFakeDesktop(
        {{1, "Console", true, true, false, 0, 0, 640, 400},
         {2, std::string("Sem título - Bloco de Notas"_w), true, true, false, 100, 50, 300, 200},
         {3, "Notas antigas", true, true, false, 0, 0, 10, 10},
         {4, "Calculadora", false, true, false, 0, 0, 10, 10},
         {5, "Calculadora", true, false, true, 0, 0, 10, 10},
         {6, "Escondida", true, false, false, 0, 0, 10, 10}},
        2);
  }
  // Runs one line; the events it sent.
  Events Line(std::string_view line, bool expectOk = true) {
    desktop::ClearFakeDesktopEvents();
    int last;
    EXPECT_EQ(Run({line}, last), expectOk ? ScriptRunOk : ScriptCommandFailed) << line;
    return desktop::FakeDesktopEvents();
  }
};

TEST_F(DesktopTest, DigitaTypesEachCharacterWithDeadKeysAndEnter) {
  EXPECT_EQ(Line("DIGITA \"olá\""),
            (Events{"down 79", "up 79", "down 76", "up 76", "down 226", "up 226", "down 65",
                    "up 65", "down 13", "up 13"}));
  EXPECT_EQ(Line("digita \"Ç\" &"), (Events{"char 199"}));  // no dead key, no key of its own
  detail::ScriptVariable('A') = "a\rB";
  EXPECT_EQ(Line("DIGITA A &"),
            (Events{"down 65", "up 65", "down 17", "down 77", "up 77", "up 17", "down 16",
                    "down 66", "up 66", "up 16"}));
  Line("DIGITA", false);
  Line("DIGITA \"a\" \"b\"", false);
}

// While breaks are off (a game being edited), Ctrl+Break leaves the rest of a long text
// untyped and unentered, and the run stops at DIGITA.
TEST_F(DesktopTest, CtrlBreakStopsATextBeingTyped) {
  KrCrt::BreakEnabled = false;
  KrCrt::EnsureConsoleWindow();  // its window procedure takes the keys
  desktop::ClearFakeDesktopEvents();
  // Once two characters are typed; the task outlives the test, so it holds its own state.
  messages::AddPauseTask([pressed = false]() mutable {
    if (pressed || desktop::FakeDesktopEvents().size() < 4) return;
    pressed = true;
    messages::Post(messages::WM_KEYDOWN, keys::VK_CANCEL, 0, messages::ModCtrl);
  });
  detail::ScriptVariable('A') = std::string(1000, 'a');
  int last;
  EXPECT_EQ(Run({"DIGITA A", "SEJA B \"depois\""}, last), ScriptStopped);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(desktop::FakeDesktopEvents(), (Events{"down 65", "up 65", "down 65", "up 65"}));
  EXPECT_EQ(detail::ScriptVariable('B'), "");
}

TEST_F(DesktopTest, AcionaNamesKeysAndModifiersInTheirOrder) {
  struct Case {
    const char* line;
    Events events;  // empty: the command fails
  };
  const Case cases[] = {
      {"ACIONA \"ctrl+shift+esc\"", {"down 16", "down 17", "down 27", "up 27", "up 16", "up 17"}},
      {"ACIONA \"ALT+F4\"", {"down 18", "down 115", "up 115", "up 18"}},
      {"ACIONA \"#13\"", {"down 13", "up 13"}},
      {"ACIONA \"ctrl+c\"", {"down 17", "down 67", "up 67", "up 17"}},
      {"ACIONA \"a\"", {"down 65", "up 65"}},
      {"ACIONA \"A\"", {"down 65", "up 65"}},  // one character: its key alone
      {"ACIONA \"PageDn\"", {"down 34", "up 34"}},
      {"ACIONA \"SHIFT+CTRL+A\"", {}},
      {"ACIONA \"#x\"", {}},
      {"ACIONA \"F13\"", {}},
      {"ACIONA \"\"", {}},
      {"ACIONA \"ctrl+\"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Line(c.line, !c.events.empty()), c.events) << c.line;
}

TEST_F(DesktopTest, ClicaRelativeToTheForegroundWindowOrTheScreen) {
  // The foreground window's left edge (100) and frame (4); its top (50) and 4 more.
  EXPECT_EQ(Line("CLICA 10, 20"), (Events{"move 114 74", "left down", "left up"}));
  EXPECT_EQ(Line("CLICA TELA 10 20"), (Events{"move 10 20", "left down", "left up"}));
  EXPECT_EQ(Line("clica nulo tela 0 0"), (Events{"move 0 0"}));
  EXPECT_EQ(Line("CLICA DUPLO TELA 1,2"),
            (Events{"move 1 2", "left down", "left up", "left down", "left up"}));
  // Text after y: the click is made, then the command fails.
  EXPECT_EQ(Line("CLICA TELA 1 2 3", false), (Events{"move 1 2", "left down", "left up"}));
  EXPECT_TRUE(Line("CLICA TELA x 2", false).empty());
}

TEST_F(DesktopTest, JanelaActsOnTheFirstMatchingWindow) {
  EXPECT_EQ(Line("JANELA MINIMIZA \"*notas\""), (Events{"minimize 2"}));
  EXPECT_EQ(Line("JANELA MAXIMIZA \"notas*\""), (Events{"maximize 3"}));
  // A disabled window is skipped; a minimised one counts though it is not visible.
  EXPECT_EQ(Line("janela normal \"calc\""), (Events{"normal 5"}));
  EXPECT_EQ(Line("JANELA FECHA \"bloco de\""), (Events{"close 2"}));
  EXPECT_EQ(detail::ScriptIoStatus, 0);
  EXPECT_TRUE(Line("JANELA FECHA \"escondida\"").empty());  // neither visible nor minimised
  EXPECT_EQ(detail::ScriptIoStatus, 1);
  EXPECT_TRUE(Line("JANELA ESCONDE \"notas\"", false).empty());
  Line("JANELA", false);
}

TEST_F(DesktopTest, EsperaLooksForTheForegroundTitle) {
  int last;
  ASSERT_EQ(Run({"ESPERA 2 \"bloco de notas\""}, last), ScriptRunOk);
  EXPECT_EQ(detail::ScriptIoStatus, 0);
  ASSERT_EQ(Run({"ESPERA 2 \"calculadora\""}, last), ScriptRunOk);
  EXPECT_EQ(detail::ScriptIoStatus, 1);
  ASSERT_EQ(Run({"ESPERA 0 \"bloco\""}, last), ScriptRunOk);
  EXPECT_EQ(detail::ScriptIoStatus, 1);
  EXPECT_EQ(Run({"ESPERA 1"}, last), ScriptRunOk);
  EXPECT_EQ(Run({"ESPERA \"x\""}, last), ScriptCommandFailed);
  EXPECT_EQ(Run({"ESPERA"}, last), ScriptCommandFailed);
}

TEST_F(DesktopTest, CapturaAndTransfere) {
  int last;
  ASSERT_EQ(Run({"CAPTURA TITULO $T", "CAPTURA TÍTULO A", "CAPTURA FOCO $F",
                 "CAPTURA OUTRA $O"},
                last),
            ScriptRunOk);
  EXPECT_EQ(GetScriptVariable("T"), "Sem título - Bloco de Notas"_w);
  EXPECT_EQ(detail::ScriptVariable('A'), "Sem título - Bloco de Notas"_w);
  EXPECT_EQ(GetScriptVariable("F"), "");  // the console window has no focus here
  EXPECT_EQ(GetScriptVariable("O"), "");
  EXPECT_EQ(Run({"CAPTURA TITULO"}, last), ScriptCommandFailed);

  SetScriptVariable("X", "texto copiado");
  ASSERT_EQ(Run({"TRANSFERE DE $X", "TRANSFERE PARA B"}, last), ScriptRunOk);
  EXPECT_EQ(detail::ScriptVariable('B'), "texto copiado");
  EXPECT_EQ(Run({"TRANSFERE $X"}, last), ScriptCommandFailed);
  EXPECT_EQ(Run({"TRANSFERE PARA B C"}, last), ScriptCommandFailed);
}

TEST_F(DesktopTest, CmdRunsALineAndNestsAtMostTwentyDeep) {
  int last;
  SetScriptVariable("L", "randomiza");
  EXPECT_EQ(Run({"CMD $L"}, last), ScriptRunOk);
  SetScriptVariable("L", "CMD $L");  // would call itself for ever
  EXPECT_EQ(Run({"CMD $L"}, last), ScriptCommandFailed);
  EXPECT_EQ(Run({"CMD \"randomiza\" x"}, last), ScriptCommandFailed);
}

TEST_F(DesktopTest, WithoutADesktopTheCommandsSaySoAndFail) {
  desktop::UseNoDesktop();
  int last;
  EXPECT_EQ(Run({"DIGITA \"abc\""}, last), ScriptCommandFailed);
  EXPECT_EQ(Said(), (std::vector<std::string>{"Sem acesso à área de trabalho: DIGITA"}));
  EXPECT_EQ(Run({"ESPERA 0"}, last), ScriptRunOk);  // a plain wait needs no desktop
}

}  // namespace
