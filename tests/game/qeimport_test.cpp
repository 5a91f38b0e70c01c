// Media import and game scripts as the author goes through them: keys come from a key script,
// what is said is read back from the trace, the game folder is a temporary drive tree.
#include "game/qeimport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/game_compare.h"
#include "game/qearq.h"
#include "game/qeeditor.h"
#include "game/qemsg.h"
#include "game/qevars.h"
#include "krlib/krform_fixture.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/reset_game.h"

namespace {

namespace fs = std::filesystem;
using qevars::Game;

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(BRELVIN_SOURCE_DIR) + "/tests/game/fixtures/" + name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines written in UTF-8, stored in Windows-1252 with CR LF.
std::string Cp1252Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += text::Utf8ToCp1252(l) + "\r\n";
  return out;
}

class ScriptImport : public krformtest::WidgetTest {
 protected:
  void SetUp() override {
    testsupport::ResetGame();
    WidgetTest::SetUp();
    fs::create_directories(root.path() + "/c/jogo");
    qevars::GameFolder = "C:\\jogo";
    qevars::GameFileName = "jogo.brl";
    files::SetCurrentFolder(qevars::GameFolder);
    FreshGame();
  }
  void TearDown() override {
    testsupport::ResetGame();
    WidgetTest::TearDown();
  }

  // A new game with fixed dates.
  static void FreshGame() {
    qevars::NewGame();
    qevars::TDadosGerais& g = Game.GeneralData;
    g.CreationDate = "5/3/2008 - Quarta";
    g.VersionDate = "6/3/2008 - Quinta";
    g.Version = "2.0";
  }
  // Imports the game folder's file Name, the form left as it came and confirmed with Answer.
  void Import(const std::string& name, const std::string& answer = "text:s") {
    Keys({"text:" + name, "key:Enter", "key:PgDn", answer});
    qeimport::ImportScript();
  }
  // The game as its file holds it.
  std::string Saved() const {
    EXPECT_TRUE(qearq::SaveGameFile().Ok);
    return root.Read("c/jogo/jogo.brl");
  }

  // The messages said, in order, as the keys that name them; other speech is left out.
  std::vector<std::string> Said() const {
    static const std::vector<std::string> keys = {
        "QEINFROT", "QEDESIST", "QENAOEXI", "QEARNACE", "QENAOROT", "QECONMAN",
        "QEGERALT", "QEDGNALT", "QEDADIGN", "QEROTCRG", "QEROTEXI", "QEROTCRI",
        "QECONFAL", "QESLDMAX", "QELUGMAX", "QEERRCRI", "QEIMPORT", "QEDIRIMP",
        "QENEXIST", "QEUSESTA", "QEOKCOP",  "QEJAPAST", "QEERRCOP"};
    std::vector<std::string> said;
    for (const auto& line : Heard())
      for (const auto& key : keys)
        if (line == "say " + text::Cp1252ToUtf8(qemsg::GetMessageText(key))) said.push_back(key);
    return said;
  }
  bool HeardLine(const std::string& utf8) const {
    auto heard = Heard();
    return std::find(heard.begin(), heard.end(), "say " + utf8) != heard.end();
  }
};

// The fixture uses every tag in several spellings, a header tag the format does not know, a
// slide with twelve text lines, a place named by a line of blanks, a block of empty lines and
// two separators in a row, after which nothing is read.
TEST_F(ScriptImport, FixtureScriptGivesTheGoldenGame) {
  root.Write("c/jogo/roteiro.txt", Fixture("roteiro.txt"));
  Import("roteiro.txt");
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEGERALT", "QECONFAL", "QEDADIGN",
                                              "QEDADIGN", "QEROTCRG"}));
  EXPECT_TRUE(HeardLine("[NOTA] isto não existe"));
  EXPECT_TRUE(HeardLine("[XYZ]"));
  EXPECT_FALSE(HeardLine("[SOM] ignorado em silêncio"));
  EXPECT_EQ(qevars::CommentCount, 2);
  EXPECT_EQ(Saved(), Fixture("roteiro_imported.brl"));
}

TEST_F(ScriptImport, Utf8ScriptReadsAsTheWindows1252One) {
  std::string utf8 = text::Cp1252ToUtf8(Fixture("roteiro.txt"));
  for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8}) {
    FreshGame();
    root.Write("c/jogo/utf8.txt", bytes);
    Import("utf8.txt");
    EXPECT_EQ(Saved(), Fixture("roteiro_imported.brl"));
  }
}

TEST_F(ScriptImport, FilesThatAreNoGameScriptsAreRefusedAndChangeNothing) {
  struct Case {
    std::string Name;
    std::vector<std::string> Lines;
  } cases[] = {
      {"no separator", {"Jogo", "Autor", "Capa", "*", "texto"}},
      {"no slide", {"Jogo", "Autor", "----", "Capa", "[RESPOSTA] sim", "**"}},
      {"star in block 1", {"Jogo", "*", "----", "Capa", "*"}},
      {"star line in block 1", {"Jogo", "*nota", "----", "Capa", "*"}},
      {"empty block 1", {"----", "Capa", "*", "texto"}},
  };
  std::string before = Saved();
  for (const Case& c : cases) {
    root.Write("c/jogo/x.txt", Cp1252Lines(c.Lines));
    Keys({"text:x.txt", "key:Enter"});
    qeimport::ImportScript();
    EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QENAOROT", "QECONMAN"})) << c.Name;
    EXPECT_EQ(Saved(), before) << c.Name;
  }
  Keys({"text:falta.txt", "key:Enter"});
  qeimport::ImportScript();
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QENAOEXI"}));
  Keys({"key:Esc"});
  qeimport::ImportScript();
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEDESIST"}));
  EXPECT_EQ(Saved(), before);
}

// A place past the last slot, or a slide past the last slot of a place, ends the import: the
// notice is said and the game keeps everything it had, the general data included.
TEST_F(ScriptImport, ScriptThatDoesNotFitHalfwayLeavesTheGameUnchanged) {
  std::vector<std::string> tooManySlides = {"Outro jogo", "Outro autor", "----",  "Cabe",
                                            "*",          "----",        "Grande"};
  for (int j = 0; j <= qevars::MaxSlides; ++j) tooManySlides.push_back("*");
  root.Write("c/jogo/slides.txt", Cp1252Lines(tooManySlides));
  std::string before = Saved();
  Import("slides.txt");
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEGERALT", "QECONFAL", "QESLDMAX"}));
  EXPECT_TRUE(HeardLine("Grande"));
  EXPECT_EQ(Saved(), before);

  // 999 places and a script of two: the second does not fit.
  for (int i = 2; i < qevars::MaxPlaces; ++i) {
    Game.Places[i] = std::make_unique<qevars::TLugar>();
    Game.Places[i]->Name = "p" + std::to_string(i);
  }
  Game.PlaceCount = qevars::MaxPlaces - 1;
  root.Write("c/jogo/places.txt", Cp1252Lines({"Jogo", "----", "a", "*", "----", "b", "*"}));
  before = Saved();
  Import("places.txt");
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEGERALT", "QECONFAL", "QELUGMAX"}));
  EXPECT_EQ(Saved(), before);
  // One place still fits, after the others.
  root.Write("c/jogo/one.txt", Cp1252Lines({"Jogo", "----", "a", "*"}));
  Import("one.txt", "text:n");
  EXPECT_EQ(Said(),
            (std::vector<std::string>{"QEINFROT", "QEGERALT", "QECONFAL", "QEDGNALT", "QEROTCRG"}));
  ASSERT_EQ(Game.PlaceCount, qevars::MaxPlaces);
  EXPECT_EQ(Game.Places[qevars::MaxPlaces]->Name, "a");
  EXPECT_EQ(Game.GeneralData.GameName, "Jogo experimental");
}

TEST_F(ScriptImport, PlacesReplaceANewGamesPlaceholderAndFollowOtherPlaces) {
  root.Write("c/jogo/r.txt", Cp1252Lines({"Jogo", "----", "a", "*", "----", "b", "*"}));
  Import("r.txt");
  ASSERT_EQ(Game.PlaceCount, 2);
  EXPECT_EQ(Game.Places[1]->Name, "a");
  Import("r.txt");
  ASSERT_EQ(Game.PlaceCount, 4);
  EXPECT_EQ(Game.Places[3]->Name, "a");
  EXPECT_EQ(Game.Places[4]->Slides[1]->Title, "b 1");
}

// A game with every field the script holds set, the two branch forms, negative points, a slide
// whose text ends in blank lines and an empty slot inside the counts.
void BuildExampleGame() {
  using namespace qevars;
  NewGame();
  Game.GeneralData.GameName = "Bichos"_w;
  Game.GeneralData.Author = "Escola Ação"_w;
  Game.GeneralData.Comments[0] = "não exportado"_w;
  Game.Places[1]->Name = "Capa"_w;
  Game.Places[1]->Description = "Qual bicho é?"_w;
  Game.Places[1]->Category = "bichos"_w;
  Game.Places[1]->ExpectedAnswer = "gato|cão"_w;
  Game.Places[1]->PlaceIfRight = Game.Places[1]->PlaceIfWrong = "Fim|Capa"_w;
  Game.Places[1]->Points = -7;
  Game.Places[1]->Media = "miau.wav"_w;
  Game.Places[1]->BackgroundPicture = "mato.jpg"_w;
  Game.Places[1]->BackgroundColor = "Verde"_w;
  Game.Places[1]->TextColor = "BRANCO"_w;
  auto slide = std::make_unique<TSlide>();
  slide->Title = "não exportado"_w;
  slide->Picture = "gato.jpg"_w;
  slide->PicturePosition = "cima"_w;
  slide->Media = "a.wav|b.mid"_w;
  slide->Effect = "CRESCER"_w;
  slide->TextPosition = "baixo centro"_w;
  slide->Text = {std::string("Olá!"_w), "", "  mia  ", "  ", ""};
  Game.Places[1]->Slides[1] = std::move(slide);
  Game.Places[1]->Slides[3] = std::make_unique<TSlide>();
  Game.Places[1]->SlideCount = 3;
  Game.Places[3] = std::make_unique<TLugar>();
  Game.Places[3]->Name = "Fim"_w;
  Game.Places[3]->PlaceIfRight = "Capa"_w;
  Game.Places[3]->PlaceIfWrong = "Fim"_w;
  Game.Places[3]->TextColor = "Amarelo"_w;
  Game.Places[3]->EndsGame = true;
  Game.Places[3]->Points = 10;
  Game.PlaceCount = 3;
}

TEST_F(ScriptImport, ExportWritesTheGoldenScriptAndAsksBeforeReplacing) {
  BuildExampleGame();
  Keys({"text:saida.txt", "key:Enter"});
  qeimport::ExportScript();
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEROTCRI"}));
  EXPECT_EQ(root.Read("c/jogo/saida.txt"), Fixture("roteiro_exported.txt"));

  root.Write("c/jogo/saida.txt", "antigo");
  Keys({"text:saida.txt", "key:Enter", "text:n"});
  qeimport::ExportScript();
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEROTEXI"}));
  EXPECT_EQ(root.Read("c/jogo/saida.txt"), "antigo");
  Keys({"text:saida.txt", "key:Enter", "text:S"});
  qeimport::ExportScript();
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEROTEXI", "QEROTCRI"}));
  EXPECT_EQ(root.Read("c/jogo/saida.txt"), Fixture("roteiro_exported.txt"));

  files::SimulateWriteFailure(true);
  Keys({"text:saida.txt", "key:Enter", "text:s"});
  qeimport::ExportScript();
  files::SimulateWriteFailure(false);
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEROTEXI", "QEERRCRI"}));
  EXPECT_EQ(root.Read("c/jogo/saida.txt"), Fixture("roteiro_exported.txt"));
}

// What the script holds comes back; slide titles and flags take the import's defaults.
TEST_F(ScriptImport, ExportedGameImportsBackAsItWas) {
  BuildExampleGame();
  std::string script = qeimport::ScriptText(Game);
  qevars::TJogo original = std::move(Game);
  qeimport::TParsedScript parsed =
      qeimport::ParseScript(qeimport::ScriptLines(script), qevars::MaxPlaces);
  ASSERT_TRUE(parsed.Complete);
  EXPECT_TRUE(parsed.Notices.empty());
  EXPECT_EQ(parsed.GeneralData, (qeimport::TScriptBlock{"Bichos", std::string("Escola Ação"_w)}));
  ASSERT_EQ(parsed.Places.size(), 2u);
  for (auto [index, place] : {std::pair{1, 0}, {3, 1}}) {
    qevars::TLugar& expected = *original.Places[index];
    int32_t count = expected.SlideCount;
    qeeditor::CloseGaps(expected.Slides, count);
    expected.SlideCount = count;
    for (int j = 1; j <= expected.SlideCount; ++j) {
      qevars::TSlide& s = *expected.Slides[j];
      s.Title = expected.Name + " " + std::to_string(j);
      s.WaitForMedia = s.AutoAdvance = s.TextSpoken = true;
      while (!s.Text.empty() && text::Trim(s.Text.back()).empty()) s.Text.pop_back();
    }
    gametest::ExpectSamePlace(*parsed.Places[place], expected);
  }
}

// A file of the game folder chosen for import would be copied onto itself: it is refused and
// stays whole; a file of another folder is copied in under its own name.
TEST_F(ScriptImport, MediaImportCopiesIntoTheGameFolderButNeverOntoItself) {
  root.Write("c/jogo/gato.jpg", "gato");
  root.Write("c/fotos/cao.jpg", "cão");
  Keys({"text:c:\\jogo", "key:Enter", "text:gato.jpg", "key:Enter", "key:Esc"});
  qeimport::ImportMedia();
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEIMPORT", "QEDIRIMP", "QEUSESTA", "QEJAPAST",
                                              "QEUSESTA", "QEDESIST"}));
  EXPECT_EQ(root.Read("c/jogo/gato.jpg"), "gato");

  Keys({"text:c:\\fotos", "key:Enter", "text:cao.jpg", "key:Enter", "text:c:\\jogo\\gato.jpg",
        "key:Enter", "key:Esc"});
  qeimport::ImportMedia();
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEIMPORT", "QEDIRIMP", "QEUSESTA", "QEOKCOP",
                                              "QEUSESTA", "QEJAPAST", "QEUSESTA", "QEDESIST"}));
  EXPECT_EQ(root.Read("c/jogo/cao.jpg"), "cão");
  EXPECT_EQ(root.Read("c/jogo/gato.jpg"), "gato");
  EXPECT_EQ(files::CurrentFolder(), "C:\\jogo");

  Keys({"text:c:\\nada", "key:Enter"});
  qeimport::ImportMedia();
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEIMPORT", "QEDIRIMP", "QENEXIST"}));
}

}  // namespace
