// MSAA against the fake accessibility provider: the event ring, the objects of events and of
// points, their name, role, state, value and area, the monitor's hook, and the failures.
#include <cstdlib>
#include <optional>

#include "platform/accessibility.h"
#include "script/script_fixture.h"

namespace {

using namespace krscript;
namespace a11y = accessibility;

// Each test starts from five fake objects. FakeEvent's index picks one by its place in this list:
// 0 is the window, 1 Negrito, and so on, as the events below and the ring test's "o"+i names show.
class MsaaTest : public scripttest::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // Each object gives its name, role, state bits and optional value, then left, top, width and
    // height; the area reading prints these last four as "10 10 100 20". The last object has role
    // 0 and a value, so the reading of a role-0 object can be seen to stop.
    a11y::UseFakeAccessibility({
        {"Bloco de Notas", a11y::RoleWindow, 0, std::nullopt, 0, 0, 400, 300},
        {"Negrito", a11y::RoleCheckButton, a11y::StateChecked | a11y::StateFocusable,
         std::nullopt, 10, 10, 100, 20},
        {std::string("Itálico"_w), a11y::RoleCheckButton,
         a11y::StateChecked | a11y::StateUnavailable, std::nullopt, 10, 40, 100, 20},
        {"Texto", a11y::RoleEditText, a11y::StateFocused, std::string("olá"_w), 10, 70, 200, 20},
        {"Estranho", 0, a11y::StateChecked, std::string("x"), 300, 200, 10, 10},
    });
  }
  // The tests here only check the result, so the last line number is dropped.
  int Run(const std::vector<std::string_view>& lines) {
    int last;
    return ScriptTest::Run(lines, last);
  }
  // Variables hold code-page text; converting back to UTF-8 lets expectations be written as plain
  // source text such as "caixa de seleção".
  static std::string Var(char letter) {
    return text::Cp1252ToUtf8(detail::ScriptVariable(static_cast<uint8_t>(letter)));
  }
  // Name, code, role text, state, value and area of the last object, '|' between them.
  std::string Info() {
    // Reads the object the last CHECA or CAPTURA left held. C is the numeric role (44 check
    // button, 9 window, 42 editable text) and T its text.
    EXPECT_EQ(Run({"MSAA NOME N", "MSAA CODIGO C", "MSAA TIPO T", "MSAA ESTADO E",
                   "MSAA VALOR V", "MSAA AREA W X Y Z"}),
              ScriptRunOk);
    return Var('N') + "|" + Var('C') + "|" + Var('T') + "|" + Var('E') + "|" + Var('V') + "|" +
           Var('W') + " " + Var('X') + " " + Var('Y') + " " + Var('Z');
  }
  std::string Check() {
    // K becomes "1" when CHECA took the next collected object and "0" when nothing was waiting. On
    // "0" the previous object stays held.
    EXPECT_EQ(Run({"MSAA CHECA K"}), ScriptRunOk);
    return Var('K');
  }
};

// The focus on 1 and the foreground on 0 come out in the order they were raised, and the name
// change is skipped. The first two CHECAs answer 1, and the third answers 0 with the window still
// held, one object in all.
TEST_F(MsaaTest, ChecaReadsTheObjectOfEachFocusOrForegroundEventInTurn) {
  ASSERT_EQ(Run({"MSAA MONITORA"}), ScriptRunOk);
  EXPECT_EQ(Check(), "0");
  a11y::FakeEvent(a11y::EventObjectFocus, 1);
  a11y::FakeEvent(0x800C, 3);  // a name change: not collected
  a11y::FakeEvent(a11y::EventSystemForeground, 0);
  EXPECT_EQ(Check(), "1");
  EXPECT_EQ(Info(), "Negrito|44|caixa de seleção|marcado||10 10 100 20");
  EXPECT_EQ(Check(), "1");
  EXPECT_EQ(Info(), "Bloco de Notas|9|janela|||0 0 400 300");
  EXPECT_EQ(Check(), "0");
  EXPECT_EQ(Info(), "Bloco de Notas|9|janela|||0 0 400 300");  // still held
  EXPECT_EQ(a11y::FakeHeldObjects(), 1u);
}

struct PointCase {
  const char* line;
  const char* info;
};

// At 15 45 both the window and Itálico contain the point, and the inner Itálico is read. With two
// state bits set, one word shows: Checked|Unavailable reads "indisponível", Focused alone reads
// nothing.
TEST_F(MsaaTest, CapturaReadsTheDeepestObjectAtAPoint) {
  const PointCase cases[] = {
      {"MSAA CAPTURA 15 45", "Itálico|44|caixa de seleção|indisponível||10 40 100 20"},
      {"MSAA CAPTURA 15 75", "Texto|42|texto editável||olá|10 70 200 20"},
      {"MSAA CAPTURA 150 150", "Bloco de Notas|9|janela|||0 0 400 300"},
      // Role 0: the reading stops after the name.
      {"MSAA CAPTURA 305 205", "Estranho|0||||300 200 10 10"},
      // No object there: everything empty, the area as it was.
      {"msaa captura (900) 900", "|0||||300 200 10 10"},
  };
  // Each capture must release the object the previous one held, so no more than one is ever held.
  for (const PointCase& c : cases) {
    ASSERT_EQ(Run({c.line}), ScriptRunOk) << c.line;
    EXPECT_EQ(Info(), c.info) << c.line;
    EXPECT_LE(a11y::FakeHeldObjects(), 1u);
  }
  // The accented sub-command CÓDIGO is accepted too; 15 15 lands on Negrito, role 44.
  ASSERT_EQ(Run({"MSAA CAPTURA 15 15", "MSAA CÓDIGO C"}), ScriptRunOk);
  EXPECT_EQ(Var('C'), "44");
}

// MONITORA twice must keep one hook. With two hooks each event would be collected twice, and the
// last 100 would start at o100. The ring keeps 100 of the 150 events, so 150 - 100 = 50 are
// dropped and reading runs from o50 to o149.
TEST_F(MsaaTest, OneHookAndAFullRingDropsItsOldest) {
  std::vector<a11y::TFakeObject> many;
  for (int i = 0; i < 150; ++i) {
    a11y::TFakeObject o;
    o.Name = "o" + std::to_string(i);
    many.push_back(o);
  }
  a11y::UseFakeAccessibility(many);
  ASSERT_EQ(Run({"MSAA MONITORA", "MSAA MONITORA"}), ScriptRunOk);
  for (std::size_t i = 0; i < many.size(); ++i) a11y::FakeEvent(a11y::EventObjectFocus, i);
  std::vector<std::string> read;
  // Drains the ring until CHECA answers 0.
  while (Check() == "1") {
    ASSERT_EQ(Run({"MSAA NOME N"}), ScriptRunOk);
    read.push_back(Var('N'));
  }
  ASSERT_EQ(read.size(), 100u);
  EXPECT_EQ(read.front(), "o50");
  EXPECT_EQ(read.back(), "o149");
  // The monitor's end releases the object and the hook: nothing more is collected.
  ASSERT_EQ(Run({"MSAA FIM"}), ScriptRunOk);
  EXPECT_EQ(a11y::FakeHeldObjects(), 0u);
  a11y::FakeEvent(a11y::EventObjectFocus, 1);
  EXPECT_EQ(Check(), "0");
}

// Each line lacks an argument, names an unknown sub-command, has a non-numeric coordinate or gives
// a literal where a variable is needed.
TEST_F(MsaaTest, BadSubCommandsAndReferencesFail) {
  for (std::string_view line : {"MSAA", "MSAA OLHA", "MSAA CAPTURA 10 abc", "MSAA CAPTURA 10",
                                "MSAA NOME 1", "MSAA CHECA", "MSAA VALOR \"x\""})
    EXPECT_EQ(Run({line}), ScriptCommandFailed) << line;
  // AREA fails at the first bad reference, the earlier variables already set.
  ASSERT_EQ(Run({"MSAA CAPTURA 15 15"}), ScriptRunOk);
  // A and B take Negrito's 10 10, and 1 is not a variable, so D is never reached and stays empty.
  EXPECT_EQ(Run({"MSAA AREA A B 1 D"}), ScriptCommandFailed);
  EXPECT_EQ(Var('A') + " " + Var('B') + " " + Var('D'), "10 10 ");
}

// ResetForTests drops the fake so the real backend runs. Both bus variables are cleared so it
// finds nothing, and are restored after the loop because EXPECT does not return early.
TEST_F(MsaaTest, WithoutAnAccessibilityBusEveryFormSaysSoAndFails) {
  // The real backend, with no bus to find.
  a11y::ResetForTests();
  // optional tells an unset variable from an empty one, so only variables that were set get
  // restored.
  std::optional<std::string> session, direct;
  if (const char* s = std::getenv("DBUS_SESSION_BUS_ADDRESS")) session = s;
  if (const char* s = std::getenv("AT_SPI_BUS_ADDRESS")) direct = s;
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::unsetenv("AT_SPI_BUS_ADDRESS");
  for (std::string_view line : {"MSAA MONITORA", "MSAA CHECA K", "MSAA NOME N"})
    EXPECT_EQ(Run({line}), ScriptCommandFailed) << line;
  if (session) ::setenv("DBUS_SESSION_BUS_ADDRESS", session->c_str(), 1);
  if (direct) ::setenv("AT_SPI_BUS_ADDRESS", direct->c_str(), 1);
  // One message per failing line, three in all.
  EXPECT_EQ(Said(), std::vector<std::string>(3, "Sem acesso à acessibilidade da área de trabalho: MSAA"));
  EXPECT_NE(root.Read("trace.txt").find("diag accessibility: no D-Bus session bus"),
            std::string::npos);
}

}  // namespace
