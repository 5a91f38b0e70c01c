// The player's judging, branching and categories: a small game is built in memory, the
// answers are judged without presenting the places; the spoken faults read keys from a key
// script and are read back from the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/KrCrt.h"
#include "game/qejoga.h"
#include "game/qemsg.h"
#include "game/qevars.h"
#include "krlib/krform_fixture.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "script/krscript.h"
#include "support/reset_game.h"

namespace {

using qevars::Game;

struct TPlaceSpec {
  std::string Name;
  std::string Category;
  std::string Expected;
  std::string Right;
  std::string Wrong;
};

class Player : public krformtest::WidgetTest {
 protected:
  void SetUp() override {
    testsupport::ResetGame();
    WidgetTest::SetUp();
  }
  void TearDown() override {
    testsupport::ResetGame();
    WidgetTest::TearDown();
  }

  // A game of these places (Windows-1252 texts), in slot order from 1.
  static void Places(const std::vector<TPlaceSpec>& specs) {
    qevars::NewGame();
    Game.PlaceCount = static_cast<int32_t>(specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
      auto p = std::make_unique<qevars::TLugar>();
      qevars::InitPlace(*p);
      p->Name = specs[i].Name;
      p->Category = specs[i].Category;
      p->ExpectedAnswer = specs[i].Expected;
      p->PlaceIfRight = specs[i].Right;
      p->PlaceIfWrong = specs[i].Wrong;
      Game.Places[static_cast<int>(i + 1)] = std::move(p);
    }
  }

  bool HeardMessage(std::string_view key) const {
    auto heard = Heard();
    return std::find(heard.begin(), heard.end(),
                     "say " + text::Cp1252ToUtf8(qemsg::GetMessageText(key))) != heard.end();
  }
};

// ---- Judging an answer ----

TEST_F(Player, AnswersChooseTheTargetOfTheirAlternative) {
  const std::string nao = std::string("não"_w), NAO = std::string("NÃO"_w);
  struct TCase {
    std::string Expected, Right, Wrong, Answer;
    int32_t Place;  // where play goes from place 1
    std::string Target;
  } cases[] = {
      {"SIM|" + NAO, "casa|rua", "fim", "  " + nao + " ", 3, "rua"},
      {"SIM|" + NAO, "casa|rua", "fim", "SIM ", 2, "casa"},
      {"SIM|" + NAO, "casa|rua", "fim", "talvez", 4, "fim"},
      {"SIM|" + NAO, "casa|rua", "fim", "nao", 4, "fim"},          // accents count
      {"SIM | " + NAO, "casa|rua", "fim", "SIM", 4, "fim"},        // blanks belong to it
      {"SIM|" + NAO, "casa|rua", "fim", "SIM|" + nao, 4, "fim"},   // spans two alternatives
      {"", "", "", "qualquer", 2, ""},                             // no branching: next place
      {"", "rua", "fim", "", 3, "rua"},                            // one empty alternative
      {"", "rua", "fim", "x", 4, "fim"},
      {"a|b|c", "casa", "fim", "C", 2, ""},                        // no target: next place
      {"a|b", "CASA|RUA", "", "b", 3, "RUA"},                      // names in any case
      {"a", "casa", "", "b", 2, ""},                               // wrong, no target: next
      {"a", "sem lugar", "", "a", -1, "sem lugar"},
      {"a", " casa", "", "a", -1, " casa"},                        // targets are not trimmed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::Cp1252ToUtf8(c.Expected + " / " + c.Answer));
    Places({{"Capa", "", c.Expected, c.Right, c.Wrong},
            {"casa", "", "", "", ""},
            {"rua", "", "", "", ""},
            {"fim", "", "", "", ""}});
    int32_t place = 1;
    std::string target = "antes";
    qejoga::NextPlace(c.Answer, place, target);
    EXPECT_EQ(place, c.Place);
    EXPECT_EQ(target, c.Target);
    EXPECT_EQ(krscript::GetScriptVariable("LUGAR"), c.Target);
  }
}

TEST_F(Player, VariablesInTheExpectedAnswerAndTargets) {
  Places({{"Capa", "", "$CERTA", "$DESTINO", "rua"}, {"casa", "", "", "", ""},
          {"rua", "", "", "", ""}});
  krscript::SetScriptVariable("CERTA", "azul");  // compared in any case
  krscript::SetScriptVariable("DESTINO", "casa");
  int32_t place = 1;
  std::string target;
  qejoga::NextPlace("Azul", place, target);
  // The substituted target goes to LUGAR; the place is looked up as written.
  EXPECT_EQ(target, "casa");
  EXPECT_EQ(krscript::GetScriptVariable("LUGAR"), "casa");
  EXPECT_EQ(place, -1);

  place = 1;
  qejoga::NextPlace("verde", place, target);
  EXPECT_EQ(place, 3);
  EXPECT_EQ(target, "rua");
}

TEST_F(Player, EmptySlotsAreSkippedBySearches) {
  Places({{"Capa", "bichos", "", "", ""}, {"x", "", "", "", ""}, {"final", "bichos", "", "", ""}});
  Game.Places[2].reset();
  qejoga::BuildCategories();
  EXPECT_EQ(qejoga::Category(1).PlaceIndexes, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(qejoga::ResolvePlaceRef("final"), 3);
  EXPECT_EQ(qejoga::ResolvePlaceRef("x"), -1);
  int32_t place = 2;
  std::string target;
  qejoga::NextPlace("a", place, target);
  EXPECT_EQ(place, 3);
}

// ---- Categories ----

TEST_F(Player, CategoriesCollectTheirPlacesInFileOrder) {
  Places({{"Capa", "", "", "", ""},
          {"gato", " animais ", "", "", ""},
          {"rosa", "Plantas", "", "", ""},
          {std::string("cão"_w), "ANIMAIS", "", "", ""},
          {"FIM", "", "", "", ""}});
  qejoga::BuildCategories();
  ASSERT_EQ(qejoga::CategoryCount(), 2);
  const auto& animals = qejoga::Category(1);
  EXPECT_EQ(animals.Name, "ANIMAIS");
  EXPECT_EQ(animals.ExitPlace, "FIM");
  EXPECT_EQ(animals.PlaceCount, 2);
  EXPECT_EQ(animals.ToVisit, 2);
  EXPECT_EQ(animals.Visited, 0);
  EXPECT_EQ(animals.PlaceIndexes, (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(qejoga::Category(2).Name, "PLANTAS");
  EXPECT_EQ(qejoga::FindCategory("PLANTAS"), 2);
  EXPECT_EQ(qejoga::FindCategory("plantas"), 0);
}

TEST_F(Player, ReferencesToCategoriesLeadToTheirExitPlace) {
  Places({{"Capa", "", "", "", ""},
          {"gato", "animais", "", "", ""},
          {"animais", "", "", "", ""},
          {"final", "", "", "", ""},
          {"fim", "", "", "", ""}});
  qejoga::BuildCategories();
  EXPECT_EQ(qejoga::ResolvePlaceRef("Animais"), 5);  // the exit "FIM" of a new category
  EXPECT_EQ(qejoga::Category(1).Visited, 1);

  EXPECT_EQ(qejoga::ResolvePlaceRef("animais, final, 2"), 4);
  EXPECT_EQ(qejoga::Category(1).ExitPlace, "FINAL");
  EXPECT_EQ(qejoga::Category(1).ToVisit, 2);
  EXPECT_EQ(qejoga::Category(1).Visited, 2);

  qejoga::SetCategoryExit("animais, final, muitos");  // not a number: unchanged
  EXPECT_EQ(qejoga::Category(1).ToVisit, 2);

  // Without a number the exit is taken as written, blank included, and names no place: the
  // place named like the category is reached instead.
  EXPECT_EQ(qejoga::ResolvePlaceRef("animais, final"), 3);
  EXPECT_EQ(qejoga::Category(1).ExitPlace, " final");
  EXPECT_EQ(qejoga::Category(1).ToVisit, 1);
  EXPECT_EQ(qejoga::ResolvePlaceRef("animais,final"), 4);

  EXPECT_EQ(qejoga::ResolvePlaceRef(""), -1);
  EXPECT_EQ(qejoga::EnterCategory("plantas"), -1);
}

TEST_F(Player, AnUnknownCategoryIsReportedAndChangesNothing) {
  Places({{"Capa", "animais", "", "", ""}, {"fim", "", "", "", ""}});
  qejoga::BuildCategories();
  Keys({"key:Enter"});
  EXPECT_EQ(qejoga::ResolvePlaceRef(" plantas , fim, 3"), -1);
  EXPECT_TRUE(HeardMessage("QECATNEX"));
  auto heard = Heard();
  EXPECT_NE(std::find(heard.begin(), heard.end(), "say PLANTAS"), heard.end());
  EXPECT_EQ(qejoga::Category(1).ExitPlace, "FIM");
  EXPECT_EQ(qejoga::Category(1).Visited, 0);
}

TEST_F(Player, TwentyCategoriesAtMost) {
  std::vector<TPlaceSpec> specs;
  for (int k = 1; k <= 22; ++k)
    specs.push_back({"p" + std::to_string(k), k <= 20 ? "c" + std::to_string(k) : "extra", "", "", ""});
  specs.push_back({"p23", "c1", "", "", ""});
  Places(specs);
  Keys({"key:Enter", "key:Enter"});
  qejoga::BuildCategories();
  EXPECT_EQ(qejoga::CategoryCount(), 20);
  EXPECT_EQ(qejoga::FindCategory("EXTRA"), 0);
  EXPECT_EQ(qejoga::Category(1).PlaceIndexes, (std::vector<int32_t>{1, 23}));
  int refusals = 0;
  for (const auto& line : Heard())
    refusals += line == "say " + text::Cp1252ToUtf8(qemsg::GetMessageText("QECATEXC"));
  EXPECT_EQ(refusals, 2);
}

TEST_F(Player, ShufflingKeepsEachCategorysPlaces) {
  std::vector<TPlaceSpec> specs;
  for (int k = 1; k <= 40; ++k)
    specs.push_back({"p" + std::to_string(k), k % 2 ? "par" : "impar", "", "", ""});
  Places(specs);
  qejoga::BuildCategories();
  const auto before = qejoga::Category(1).PlaceIndexes;
  bool moved = false;
  for (int round = 0; round < 5 && !moved; ++round) {
    qejoga::ShuffleCategories();
    auto after = qejoga::Category(1).PlaceIndexes;
    moved = after != before;
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
  }
  EXPECT_TRUE(moved);
}

// ---- Requests of a program ----

TEST_F(Player, ARequestForAMissingPlaceIsAnError) {
  Places({{"Capa", "", "", "", ""}});
  qevars::Score = 7;
  krscript::SetScriptVariable("RESPOSTA", "velha");
  std::string reply;
  qejoga::ScriptPlaceRequest("Nenhum", reply);
  EXPECT_EQ(reply, "$ERRO$");
  EXPECT_EQ(krscript::GetScriptVariable("STATUS"), "$ERRO$");
  EXPECT_EQ(krscript::GetScriptVariable("RESPOSTA"), "");
  EXPECT_EQ(krscript::GetScriptVariable("LUGAR"), "Nenhum");
  EXPECT_EQ(krscript::GetScriptVariable("PONTOS"), "7");
  EXPECT_EQ(qevars::CurrentPlace, -1);
  EXPECT_TRUE(KeyWaits().empty());  // nothing shown
}

// ---- Ctrl+Break while the game is edited ----

// A program, or a place's entry section, that never ends is stopped: the play ends at once,
// said as given up, with neither the program's error nor the end of the game.
TEST_F(Player, CtrlBreakWhileEditingEndsThePlayAtOnce) {
  std::filesystem::create_directories(root.path() + "/c/jogo");
  ASSERT_TRUE(files::SetCurrentFolder("c:\\jogo"));
  qevars::GameFileName = "jogo.brl";
  KrCrt::BreakEnabled = false;
  for (bool program : {true, false}) {
    Places({{"Capa", "", "", "", ""}});
    if (program) {
      Game.GeneralData.ProgramFile = "prog.pro";
      root.Write("c/jogo/prog.pro", "@a\r\ndesvia @a\r\n");
    } else {
      root.Write("c/jogo/jogo.pro", "@Capa_entra\r\n@volta\r\ndesvia @volta\r\n*-*\r\n");
    }
    Keys({"key:Enter", "key:Enter", "key:Enter"});  // for whatever would wait on a wrong path
    std::atomic<bool> played{false};
    std::thread author([&played] {
      while (!played) {
        messages::Post(messages::WM_KEYDOWN, keys::VK_CANCEL, 0, messages::ModCtrl);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    qejoga::PlayGame(true);
    played = true;
    author.join();
    EXPECT_TRUE(HeardMessage("QEDESIST")) << program;
    EXPECT_FALSE(HeardMessage("QEERRPGM")) << program;
    EXPECT_FALSE(HeardMessage("QEFIMJOG")) << program;
    EXPECT_FALSE(HeardMessage("QEERRSCP")) << program;
    EXPECT_TRUE(KeyWaits().empty()) << program;
  }
}

}  // namespace
