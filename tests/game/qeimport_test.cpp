// Media import and game scripts as the author goes through them: keys come from a key script,
// what is said is read back from the trace, the game folder is a temporary drive tree.
#include "game/qeimport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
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
#include "support/source_file.h"

namespace {

namespace fs = std::filesystem;
using qevars::Game;

std::string Fixture(const std::string& name) {
  return testsupport::ReadSourceFile("tests/game/fixtures/" + name);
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
        "QECONFAL", "QESLDMAX", "QESLDFOR", "QELUGMAX", "QELUGFOR", "QEPRIFOR", "QEERRCRI", "QEIMPORT", "QEDIRIMP",
        "QETXTMAX", "QETXTFOR", "QEROTMAX", "QEDADMAI",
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

// The notice of a tag not taken writes and speaks the place's name and the line cut to what
// the screen shows, saying where they were cut. Every value comes in as far as a game keeps it,
// with a notice of how many were cut, so that the game reads back as it was saved.
TEST_F(ScriptImport, HugeLinesAreCutToWhatAGameKeeps) {
  const std::size_t kept = qevars::MaxTextLength;
  const std::string name(1 << 20, 'n'), line = "[ZZZ] " + std::string(1 << 20, 'z');
  const std::string huge(1 << 20, 'v');
  root.Write("c/jogo/longo.txt",
             Cp1252Lines({"Jogo", "Autor", "----", name, huge, "[RESPOSTA]   " + huge, line, "*",
                          "[FIGURA] " + huge, "x", huge}));
  Import("longo.txt");
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEGERALT", "QECONFAL", "QEDADIGN",
                                              "QETXTMAX", "QETXTFOR", "QEROTCRG"}));
  const std::string cut = "... (texto cortado no caractere 640)";
  EXPECT_TRUE(HeardLine(name.substr(0, text::ReportTextLength) + cut));
  EXPECT_TRUE(HeardLine(line.substr(0, text::ReportTextLength) + cut));
  EXPECT_TRUE(HeardLine("5"));  // name, description, answer, picture and text line
  const qevars::TLugar& place = *Game.Places[1];
  EXPECT_EQ(place.Name, name.substr(0, kept));
  EXPECT_EQ(place.Description, huge.substr(0, kept));
  EXPECT_EQ(place.ExpectedAnswer, huge.substr(0, kept - 3));  // the blanks before it count
  EXPECT_EQ(place.Slides[1]->Picture, huge.substr(0, kept - 1));
  EXPECT_EQ(place.Slides[1]->Text, (std::vector<std::string>{"x", huge.substr(0, kept)}));
  EXPECT_EQ(place.Slides[1]->Title, (name.substr(0, kept - 2) + " 1"));

  const std::string saved = Saved();
  qevars::TJogo imported = std::move(Game);
  ASSERT_TRUE(qearq::LoadGameFile(qevars::GameFileName).Ok);
  gametest::ExpectSamePlace(*Game.Places[1], *imported.Places[1]);
}

// A CR LF and a UTF-8 character that the reader's pieces (a megabyte each) cut in two come out
// as one line end and one character: the file is still UTF-8, and no empty line comes between.
TEST_F(ScriptImport, LineEndsAndCharactersCutByTheReadersPiecesStayWhole) {
  const std::size_t piece = 1 << 20;
  std::string script = "Jogo\r\nAutor\r\n----\r\nAção\r\n*\r\n";
  script += std::string(piece - 1 - script.size(), 'a') + "\r\n";  // the CR ends the first
  script += std::string(2 * piece - 1 - script.size(), 'b') + "é\r\nfim\r\n";
  root.Write("c/jogo/pedacos.txt", script);
  Import("pedacos.txt");
  const qevars::TLugar& place = *Game.Places[1];
  EXPECT_EQ(place.Name, "Ação"_w);
  const std::size_t kept = qevars::MaxTextLength;
  EXPECT_EQ(place.Slides[1]->Text,
            (std::vector<std::string>{std::string(kept, 'a'), std::string(kept, 'b'), "fim"}));
}

// A script larger than any game can hold, in bytes or in lines, is refused unread and changes
// nothing; the cause goes to the trace.
TEST_F(ScriptImport, ScriptLargerThanAGameCanHoldIsRefused) {
  const std::string before = Saved();
  root.Write("c/jogo/linhas.txt", std::string(qeimport::LargestScriptLines + 1, '\n'));
  root.Write("c/jogo/enorme.txt", Cp1252Lines({"Jogo", "----", "a", "*"}));
  ASSERT_EQ(::truncate((root.path() + "/c/jogo/enorme.txt").c_str(),
                       static_cast<off_t>(qeimport::LargestScriptBytes) + 1),
            0);  // sparse: it takes no room
  for (const char* name : {"linhas.txt", "enorme.txt"}) {
    Keys({std::string("text:") + name, "key:Enter"});
    qeimport::ImportScript();
    EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEROTMAX"})) << name;
    const std::vector<std::string> heard = TraceLines();
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [&](const std::string& l) {
      return l.starts_with("diag game script " + std::string(name) + ": larger than");
    })) << name;
    EXPECT_EQ(Saved(), before) << name;
  }
}

// Of thousands of tags not taken the author hears the first ten, then how many more there were.
TEST_F(ScriptImport, ManyTagsNotTakenAreCounted) {
  std::vector<std::string> lines = {"Jogo", "Autor", "----", "Sol"};
  for (int k = 1; k <= 2000; ++k) lines.push_back("[X" + std::to_string(k) + "]");
  lines.insert(lines.end(), {"*", "x"});
  root.Write("c/jogo/tags.txt", Cp1252Lines(lines));
  Import("tags.txt");
  std::vector<std::string> said = {"QEINFROT", "QEGERALT", "QECONFAL"};
  said.insert(said.end(), 10, "QEDADIGN");
  said.insert(said.end(), {"QEDADMAI", "QEROTCRG"});
  EXPECT_EQ(Said(), said);
  EXPECT_TRUE(HeardLine("[X10]"));
  EXPECT_FALSE(HeardLine("[X11]"));
  EXPECT_TRUE(HeardLine("1990"));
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

// A script over the limits brings what fits: the slides up to the last slot of a place (the
// place's own tags in the others still count), the places up to the last slot of the game, and
// the general data the author confirmed; the notices say what was left out.
TEST_F(ScriptImport, ScriptOverTheLimitsBringsWhatFits) {
  std::vector<std::string> tooManySlides = {"Outro jogo", "Outro autor", "----", "Grande"};
  for (int j = 1; j <= qevars::MaxSlides + 2; ++j) {
    tooManySlides.push_back("*");
    tooManySlides.push_back("slide " + std::to_string(j));
  }
  tooManySlides.push_back("[RESPOSTA] sim");
  tooManySlides.insert(tooManySlides.end(), {"----", "Depois", "*"});
  root.Write("c/jogo/slides.txt", Cp1252Lines(tooManySlides));
  Import("slides.txt");
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEGERALT", "QECONFAL", "QESLDMAX",
                                              "QESLDFOR", "QEROTCRG"}));
  EXPECT_TRUE(HeardLine("Grande"));
  EXPECT_TRUE(HeardLine("2"));
  ASSERT_EQ(Game.PlaceCount, 2);
  const qevars::TLugar& big = *Game.Places[1];
  ASSERT_EQ(big.SlideCount, qevars::MaxSlides);
  EXPECT_EQ(big.Slides[qevars::MaxSlides]->Text, std::vector<std::string>{"slide 50"});
  EXPECT_EQ(big.ExpectedAnswer, "sim");
  EXPECT_EQ(Game.Places[2]->Name, "Depois");
  EXPECT_EQ(Game.GeneralData.GameName, "Outro jogo");
  EXPECT_EQ(Game.GeneralData.Author, "Outro autor");

  // 998 places and a script of four: two come in, the two after them are left out.
  for (int i = 3; i < qevars::MaxPlaces - 1; ++i) {
    Game.Places[i] = std::make_unique<qevars::TLugar>();
    Game.Places[i]->Name = "p" + std::to_string(i);
  }
  Game.PlaceCount = qevars::MaxPlaces - 2;
  root.Write("c/jogo/places.txt", Cp1252Lines({"Jogo", "Autor", "----", "a", "*", "----", "b",
                                               "*", "----", "", "c", "*", "----", "d", "*"}));
  Import("places.txt");
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEGERALT", "QECONFAL", "QELUGMAX",
                                              "QELUGFOR", "QEPRIFOR", "QEROTCRG"}));
  EXPECT_TRUE(HeardLine("2"));
  EXPECT_TRUE(HeardLine("c"));
  ASSERT_EQ(Game.PlaceCount, qevars::MaxPlaces);
  EXPECT_EQ(Game.Places[qevars::MaxPlaces - 1]->Name, "a");
  EXPECT_EQ(Game.Places[qevars::MaxPlaces]->Name, "b");
  EXPECT_EQ(Game.GeneralData.GameName, "Jogo");

  // A full game takes no place; the general data confirmed still come in.
  root.Write("c/jogo/one.txt", Cp1252Lines({"Novo nome", "----", "e", "*"}));
  Import("one.txt");
  EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEGERALT", "QECONFAL", "QELUGMAX",
                                              "QELUGFOR", "QEPRIFOR", "QEROTCRG"}));
  EXPECT_TRUE(HeardLine("1"));
  EXPECT_TRUE(HeardLine("e"));
  EXPECT_EQ(Game.PlaceCount, qevars::MaxPlaces);
  EXPECT_EQ(Game.Places[qevars::MaxPlaces]->Name, "b");
  EXPECT_EQ(Game.GeneralData.GameName, "Novo nome");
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

void TrimAll(std::initializer_list<std::string*> values) {
  for (std::string* value : values) *value = std::string(text::Trim(*value));
}

// A place as a game script gives it back: what the script cannot hold becomes what the import
// gives a new place or slide.
void AsTheScriptCarriesIt(qevars::TLugar& place) {
  // Tag values are read trimmed; the name and the description are whole lines.
  TrimAll({&place.Category, &place.ExpectedAnswer, &place.PlaceIfRight, &place.PlaceIfWrong,
           &place.Media, &place.BackgroundPicture, &place.BackgroundColor, &place.TextColor});
  // An empty text colour writes no tag and comes back as the new place's white (drawn alike).
  if (place.TextColor.empty()) place.TextColor = "BRANCO"_w;
  qeeditor::CloseGaps(place.Slides, place.SlideCount);  // an empty slot writes nothing
  for (int j = 1; j <= place.SlideCount; ++j) {
    qevars::TSlide& s = *place.Slides[j];
    TrimAll({&s.Media, &s.PicturePosition, &s.Picture, &s.TextPosition, &s.Effect});
    // Titles and flags are not written; blank lines after the last text line are left out and
    // a slide takes ten lines.
    s.Title = place.Name + " " + std::to_string(j);
    s.WaitForMedia = s.AutoAdvance = s.TextSpoken = true;
    while (!s.Text.empty() && text::Trim(s.Text.back()).empty()) s.Text.pop_back();
    if (s.Text.size() > 10) s.Text.resize(10);
  }
}

// A game as a script imported into Fresh gives it back: its name, author and places; the rest
// of the general data, the background picture and the font are not written and stay Fresh's.
void AsTheScriptCarriesIt(qevars::TJogo& game, const qevars::TJogo& Fresh) {
  qevars::TDadosGerais data = Fresh.GeneralData;
  data.GameName = game.GeneralData.GameName;
  data.Author = game.GeneralData.Author;
  game.GeneralData = data;
  game.BackgroundPicture = Fresh.BackgroundPicture;
  game.Font = Fresh.Font;
  qeeditor::CloseGaps(game.Places, game.PlaceCount);
  for (int i = 1; i <= game.PlaceCount; ++i) AsTheScriptCarriesIt(*game.Places[i]);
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
    AsTheScriptCarriesIt(*original.Places[index]);
    gametest::ExpectSamePlace(*parsed.Places[place], *original.Places[index]);
  }
}

// Each sample game the build makes, and a fixture with the edge cases (empty fields and text
// colour, names with blanks, an empty slide, a slide of eleven lines, a place without slides, a
// terminal place), exported and imported into a new game with the author's own steps.
TEST_F(ScriptImport, GamesComeBackFromTheirExportedScripts) {
  std::vector<fs::path> games = {fs::path(BRELVIN_SOURCE_DIR) /
                                 "tests/game/fixtures/roundtrip.brl"};
  for (const auto& folder : fs::directory_iterator(fs::path(BRELVIN_BINARY_DIR) / "data/jogos"))
    for (const auto& file : fs::directory_iterator(folder.path()))
      if (file.path().extension() == ".brl") games.push_back(file.path());
  ASSERT_GE(games.size(), 3u);

  for (const fs::path& path : games) {
    SCOPED_TRACE(path.string());
    std::ifstream in(path, std::ios::binary);
    root.Write("c/jogo/jogo.brl", {std::istreambuf_iterator<char>(in), {}});
    ASSERT_TRUE(qearq::LoadGameFile("jogo.brl").Ok);
    const std::string script = path.stem().string() + ".txt";
    Keys({"text:" + script, "key:Enter"});
    qeimport::ExportScript();
    EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEROTCRI"}));

    qevars::TJogo original = std::move(Game);
    FreshGame();
    AsTheScriptCarriesIt(original, Game);
    Import(script);
    EXPECT_EQ(Said(), (std::vector<std::string>{"QEINFROT", "QEGERALT", "QECONFAL", "QEROTCRG"}));
    gametest::ExpectSameGame(Game, original);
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
