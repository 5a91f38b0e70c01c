// The program file: generated text against golden files, the generated program run by the
// interpreter (also after an editor saved it as UTF-8), creating, attaching and detaching, and
// the outside editor started for real.
#include "game/qeprog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/KrCrt.h"
#include "game/qevars.h"
#include "krlib/krform_fixture.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "script/krscript.h"
#include "support/editor_window.h"
#include "support/reset_game.h"
#include "support/source_file.h"

namespace {

using qevars::Game;

// Golden files are read from the source tree under tests/game/fixtures.
std::string Fixture(const std::string& name) {
  return testsupport::ReadSourceFile("tests/game/fixtures/" + name);
}

// Names and texts in UTF-8.
void AddPlace(int Slot, const char* Name, const char* Answer, const char* Right, const char* Wrong,
              bool Ends = false) {
  // Each place starts from InitPlace's defaults, and its texts are converted because the model
  // holds Windows-1252 text.
  auto place = std::make_unique<qevars::TLugar>();
  qevars::InitPlace(*place);
  place->Name = text::Utf8ToCp1252(Name);
  place->ExpectedAnswer = text::Utf8ToCp1252(Answer);
  place->PlaceIfRight = text::Utf8ToCp1252(Right);
  place->PlaceIfWrong = text::Utf8ToCp1252(Wrong);
  place->EndsGame = Ends;
  Game.Places[Slot] = std::move(place);
  // PlaceCount is the highest slot used, not the number of places: TestGame leaves slot 2 empty
  // and still ends with 6, and max keeps a lower slot added later from shrinking it.
  Game.PlaceCount = std::max(Game.PlaceCount, Slot);
}

// Both branch targets, only the right one (the target a name with blanks and quotes), only the
// wrong one, none, and a terminal place whose branch fields are set; slot 2 is empty.
void TestGame() {
  Game.GeneralData.GameName = "Teste";
  // Capa's wrong answer leads back to Capa itself.
  AddPlace(1, "Capa", "sim", "Sala azul", "Capa");
  AddPlace(3, "Sala azul", "diz \"oi\"", "O \"fim\"", "");
  AddPlace(4, "O \"fim\"", "não", "", "Capa");
  AddPlace(5, "Nenhum", "", "", "");
  // Fim has both branch targets set but ends the game, so they are never followed.
  AddPlace(6, "Fim", "x", "Capa", "Capa", true);
}

class ProgramTest : public krformtest::WidgetTest {
 protected:
  // The game is reset before the widget fixture starts, the game folder is made current, and
  // teste.brl gives teste.pro as the proposed program name.
  void SetUp() override {
    testsupport::ResetGame();
    WidgetTest::SetUp();
    std::filesystem::create_directories(root.path() + "/c/jogos/teste");
    files::SetCurrentFolder("c:\\jogos\\teste");
    qevars::GameFileName = "teste.brl";
  }
  void TearDown() override {
    testsupport::ResetGame();
    WidgetTest::TearDown();
  }
  std::string InGame(const std::string& name) const { return "c/jogos/teste/" + name; }
  // The whole traced line must match, including trailing blanks such as the one in the question at
  // 566.
  bool HeardSay(const std::string& utf8) const {
    for (const auto& line : Heard())
      if (line == "say " + utf8) return true;
    return false;
  }
  // Keeps what follows the seven-character launch prefix, which is the editor command line.
  std::vector<std::string> Launched() const {
    std::vector<std::string> out;
    for (const auto& line : TraceLines())
      if (line.starts_with("launch ")) out.push_back(line.substr(7));
    return out;
  }
};

// Enter and any answer but N produce the branching program, N produces the plain one, and Esc at
// the question leaves the created file empty and attached, opens no editor and reports giving up.
TEST_F(ProgramTest, GeneratedProgramsMatchTheGoldenFiles) {
  TestGame();
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // after the name is accepted
    std::string content;
    bool edited;
  } cases[] = {
      {"with branching", {"text:s"}, Fixture("program_branching.pro"), true},
      {"any key but N branches", {"key:Enter"}, Fixture("program_branching.pro"), true},
      {"without branching", {"text:N"}, Fixture("program_plain.pro"), true},
      {"Esc leaves the new file empty and attached", {"key:Esc"}, "", false},
  };
  for (const Case& c : cases) {
    // The file is removed first so each generation creates it anew.
    std::filesystem::remove(root.path() + "/" + InGame("teste.pro"));
    // Queued keys answer the prompts in order: first the proposed file name, then the case's own
    // keys.
    std::vector<std::string> keys = {"key:Enter"};  // the proposed name
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    Keys(keys);
    // Clearing the attachment makes generation behave as for a game without a program.
    Game.GeneralData.ProgramFile.clear();
    qeprog::GenerateProgram();
    EXPECT_EQ(root.Read(InGame("teste.pro")), c.content) << c.name;
    EXPECT_EQ(Game.GeneralData.ProgramFile, "teste.pro") << c.name;
    // The default editor gets only the file name, relative to the current folder.
    EXPECT_EQ(Launched(), c.edited ? std::vector<std::string>{"c:\\tarquo\\plumet.exe teste.pro"}
                                   : std::vector<std::string>{})
        << c.name;
    EXPECT_EQ(HeardSay("Desistiu"), !c.edited) << c.name;
  }
}

// ---- the generated program run by the interpreter, as the player runs it ----

struct TPlay {
  // An index past the end gives an empty answer.
  std::vector<std::string> Answers;  // one per host call, in turn; "ESC" presses Esc
  std::vector<std::string> Visited;  // the requests, UTF-8, with LUGAR checked
};
// Shared with PlayingHost, which receives no test state of its own.
TPlay gPlay;

// Called once per place the program visits; for answers {"sim", "ESC"} the first call at Capa gets
// sim and the program goes to Sala azul, and the second call gets ESC, which ends it with Visited
// {Capa, Sala azul}.
void PlayingHost(const std::string& Request, std::string& Reply) {
  // The program must set LUGAR to the place it asks about before calling the host.
  EXPECT_EQ(krscript::GetScriptVariable("LUGAR"), Request);
  gPlay.Visited.push_back(text::Cp1252ToUtf8(Request));
  const std::size_t n = gPlay.Visited.size() - 1;
  const std::string answer = n < gPlay.Answers.size() ? gPlay.Answers[n] : "";
  const bool esc = answer == "ESC";
  // On Esc the answer is empty and both STATUS and the reply carry $ESC$; the answer is converted
  // to Windows-1252 to match the program's text.
  krscript::SetScriptVariable("RESPOSTA", esc ? "" : text::Utf8ToCp1252(answer));
  krscript::SetScriptVariable("STATUS", esc ? "$ESC$" : "$OK$");
  Reply = esc ? "$ESC$" : "$OK$";
}

// The same golden program is stored once as Windows-1252 and once as UTF-8, and both must branch
// alike.
TEST_F(ProgramTest, TheGeneratedProgramFollowsTheBranchesAlsoWhenSavedAsUtf8) {
  const std::string cp1252 = Fixture("program_branching.pro");
  root.Write(InGame("w.pro"), cp1252);
  root.Write(InGame("u.pro"), text::Cp1252ToUtf8(cp1252));
  struct Case {
    const char* name;
    std::vector<std::string> answers, visited;
  } cases[] = {
      {"every kind of branch, to the terminal place",
       {"sim", "diz \"oi\"", "não", "", ""},
       {"Capa", "Sala azul", "O \"fim\"", "Nenhum", "Fim"}},
      {"wrong answers",
       {"não", "sim", "errado", "sim", "ESC"},
       {"Capa", "Capa", "Sala azul", "O \"fim\"", "Capa"}},
      {"Esc ends the program", {"sim", "ESC"}, {"Capa", "Sala azul"}},
  };
  for (const Case& c : cases)
    for (const char* file : {"w.pro", "u.pro"}) {
      // Each run starts from a fresh interpreter so no variable from the previous run affects the
      // next.
      krscript::ResetScriptInterpreter();
      gPlay = TPlay{c.answers, {}};
      // Receives the line the run reached, reported when it fails.
      int last = 0;
      EXPECT_EQ(krscript::RunScriptWithHost(file, PlayingHost, last), krscript::ScriptRunOk)
          << c.name << " " << file << " line " << last;
      EXPECT_EQ(gPlay.Visited, c.visited) << c.name << " " << file;
    }
}

// Names the place form takes with blanks at either end, or of blanks only, and a name that is
// what a trailing blank would become in a label: every jump reaches its place, to the end.
TEST_F(ProgramTest, GeneratedLabelsAndJumpsAgreeForNamesWithBlanksAtTheirEnds) {
  // Capa's empty answer is wrong, so it goes to "Sala "; the target sala_ reaches the place Sala_
  // though it differs in case, while "Sala " and Sala_ stay two places.
  Game.GeneralData.GameName = "Teste";
  AddPlace(1, "Capa", "x", "Fim ", "Sala ");
  AddPlace(2, "Sala ", "", "sala_", "");
  AddPlace(3, "Sala_", "", " Sala", "");
  AddPlace(4, " Sala", "", "", "   ");
  AddPlace(5, "   ", "", "Sala", "");
  AddPlace(6, "Sala", "", "Fim ", "");
  AddPlace(7, "Fim ", "", "", "", true);
  // Enter accepts teste.pro and s asks for the branching program.
  Keys({"key:Enter", "text:s"});
  qeprog::GenerateProgram();
  krscript::ResetScriptInterpreter();
  // One empty answer for each of the seven places.
  gPlay = TPlay{{"", "", "", "", "", "", ""}, {}};
  int last = 0;
  EXPECT_EQ(krscript::RunScriptWithHost("teste.pro", PlayingHost, last), krscript::ScriptRunOk)
      << "line " << last;
  EXPECT_EQ(gPlay.Visited, (std::vector<std::string>{"Capa", "Sala ", "Sala_", " Sala", "   ",
                                                      "Sala", "Fim "}));
}

// ---- creating, attaching, detaching ----

TEST_F(ProgramTest, DefaultNameReplacesTheGameEnding) {
  // A .brl ending is replaced whatever its case, only the last one is replaced, an ending that
  // merely begins with .brl is kept, and a name without it gets .pro appended.
  struct Case {
    const char* game;
    const char* program;
  } cases[] = {{"c:\\jogos\\teste\\teste.BRL", "c:\\jogos\\teste\\teste.pro"},
               {"jogo", "jogo.pro"},
               {"a.brl.brl", "a.brl.pro"},
               {"x.brlx", "x.brlx.pro"}};
  for (const Case& c : cases) {
    qevars::GameFileName = c.game;
    EXPECT_EQ(qeprog::DefaultProgramFileName(), c.program) << c.game;
  }
}

// Enter and Esc both accept the proposed name, a name without an ending gets .pro, an ending in
// capitals is kept, leading blanks are dropped, and a name of blanks gives up; with false no
// editor is launched.
TEST_F(ProgramTest, CreatingAsksForTheNameAndNeverDestroysWithoutAYes) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    bool created;
    const char* attached;
    const char* said;  // the last message
  } cases[] = {
      {"the proposed name", {"key:Enter"}, true, "teste.pro", nullptr},
      {"Esc accepts the name too", {"key:Esc"}, true, "teste.pro", nullptr},
      {"an ending is added", {"text:prog", "key:Enter"}, true, "prog.pro", nullptr},
      {"an ending in capitals is kept", {"text:PROG.PRO", "key:Enter"}, true, "PROG.PRO", nullptr},
      {"blanks around the name go",
       {"text:  meu prog", "key:Enter"},
       true,
       "meu prog.pro",
       nullptr},
      {"an empty name gives up", {"text:   ", "key:Enter"}, false, "", "Desistiu"},
  };
  for (const Case& c : cases) {
    // The game folder is emptied so each case creates its file anew.
    for (const auto& entry : std::filesystem::directory_iterator(root.path() + "/c/jogos/teste"))
      std::filesystem::remove(entry.path());
    Keys(c.keys);
    Game.GeneralData.ProgramFile.clear();
    EXPECT_EQ(qeprog::CreateProgramFile(false), c.created) << c.name;
    EXPECT_EQ(Game.GeneralData.ProgramFile, c.attached) << c.name;
    if (c.created) {
      EXPECT_EQ(root.Read(InGame(c.attached)), "") << c.name;
    }
    if (c.said) {
      EXPECT_TRUE(HeardSay(c.said)) << c.name;
    }
    EXPECT_TRUE(Launched().empty()) << c.name;
  }

  // For an existing file, n, Esc and Enter all keep it unchanged and attach nothing; only S
  // empties it, and with true the editor is then launched.
  root.Write(InGame("velho.pro"), "velho");
  for (const char* answer : {"text:n", "key:Esc", "key:Enter"}) {
    Keys({"text:velho", "key:Enter", answer});
    Game.GeneralData.ProgramFile.clear();
    EXPECT_FALSE(qeprog::CreateProgramFile(true)) << answer;
    EXPECT_TRUE(HeardSay("Arquivo já existe, quer destruir? ")) << answer;
    EXPECT_TRUE(HeardSay("Desistiu")) << answer;
    EXPECT_EQ(root.Read(InGame("velho.pro")), "velho") << answer;
    EXPECT_EQ(Game.GeneralData.ProgramFile, "") << answer;
  }
  Keys({"text:velho", "key:Enter", "text:S"});
  EXPECT_TRUE(qeprog::CreateProgramFile(true));
  EXPECT_EQ(root.Read(InGame("velho.pro")), "");
  EXPECT_EQ(Launched(), std::vector<std::string>{"c:\\tarquo\\plumet.exe velho.pro"});

  // When the write fails, the failure is reported, nothing is attached and no editor starts.
  files::SimulateWriteFailure(true);
  Keys({"text:novo", "key:Enter"});
  Game.GeneralData.ProgramFile.clear();
  EXPECT_FALSE(qeprog::CreateProgramFile(true));
  EXPECT_TRUE(HeardSay("Programa não pôde ser criado"));
  EXPECT_EQ(Game.GeneralData.ProgramFile, "");
  EXPECT_TRUE(Launched().empty());
}

TEST_F(ProgramTest, EditingWithoutAProgramOffersTheChooserFirst) {
  // The typed name picks outro.pro in the chooser, which is attached and opened in the editor.
  root.Write(InGame("outro.pro"), "* outro");
  Keys({"text:outro.pro", "key:Enter"});
  qeprog::EditCurrentProgram();
  EXPECT_TRUE(HeardSay("Programa não está selecionado."));
  EXPECT_TRUE(HeardSay("Use as setas para escolher o programa"));
  EXPECT_EQ(Game.GeneralData.ProgramFile, "outro.pro");
  EXPECT_EQ(Launched(), std::vector<std::string>{"c:\\tarquo\\plumet.exe outro.pro"});

  // Detaching only clears the attachment; the file keeps its content.
  qeprog::DetachProgram();
  EXPECT_EQ(Game.GeneralData.ProgramFile, "");
  EXPECT_TRUE(HeardSay("Programa inibido."));
  EXPECT_EQ(root.Read(InGame("outro.pro")), "* outro");

  // Giving up in the chooser attaches nothing and opens no editor.
  Keys({"key:Esc"});
  // Esc in the chooser gives up without attaching or launching.
  qeprog::EditCurrentProgram();
  EXPECT_TRUE(HeardSay("Desistiu"));
  EXPECT_EQ(Game.GeneralData.ProgramFile, "");
  EXPECT_TRUE(Launched().empty());
}

TEST_F(ProgramTest, TheEditorSettingIsOneProgramAndTheFileOneArgument) {
  struct Case {
    const char* editor;  // the [BRELVIN] EDITOR line's value, UTF-8
    const char* file;
    // An empty setting uses the default editor, a path with a blank is quoted, a value already
    // quoted is kept with its arguments, and a file name with a blank is quoted with its inner
    // quotes escaped by backslashes.
    const char* launched;
  } cases[] = {
      {"", "teste.pro", "c:\\tarquo\\plumet.exe teste.pro"},
      {"Z:\\usr\\bin\\ed", "teste.pro", "Z:\\usr\\bin\\ed teste.pro"},
      {"c:\\program files\\ed.exe", "teste.pro", "\"c:\\program files\\ed.exe\" teste.pro"},
      {"\"c:\\meus progs\\ed.exe\" -n", "teste.pro", "\"c:\\meus progs\\ed.exe\" -n teste.pro"},
      {"ed", "meu programa.pro", "ed \"meu programa.pro\""},
      {"ed", "a \"b\".pro", "ed \"a \\\"b\\\".pro\""},
  };
  for (const Case& c : cases) {
    // The settings are rewritten for each case, and an empty key queue leaves no prompt to answer.
    Settings(std::string("[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n[BRELVIN]\nEDITOR=") + c.editor +
             "\n");
    Keys({});
    EXPECT_TRUE(qeprog::EditProgramFile(text::Utf8ToCp1252(c.file))) << c.editor;
    EXPECT_TRUE(HeardSay("Chamando editor")) << c.editor;
    EXPECT_EQ(Launched(), std::vector<std::string>{c.launched}) << c.editor;
  }
}

// ---- the outside editor started for real ----

class RealEditorTest : public consoletest::ConsoleTest {
 protected:
  // The editor is a real shell script in a folder with a blank: it empties the SHOWN file, then
  // writes its working folder and each argument in brackets to ARGS_OUT.
  void SetUp() override {
    testsupport::ResetGame();
    ConsoleTest::SetUp();
    std::filesystem::create_directories(root.path() + "/c/jogos/teste");
    files::SetCurrentFolder("c:\\jogos\\teste");
    // An editor in a folder with a blank that shows its window and records its folder and
    // arguments.
    root.Write("c/meus progs/ed", "#!/bin/sh\n: > \"$SHOWN\"\n"
                                  "{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$ARGS_OUT\"\n");
    ::chmod((root.path() + "/c/meus progs/ed").c_str(), 0755);
    ::setenv("ARGS_OUT", (root.path() + "/args.txt").c_str(), 1);
    ::setenv("SHOWN", (root.path() + "/shown").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("ARGS_OUT");
    ::unsetenv("SHOWN");
    testsupport::ResetGame();
    ConsoleTest::TearDown();
  }
  // Writes settings that name the editor path as given, in the form written in the EDITOR line.
  void Editor(const std::string& path) {
    Settings(
        "[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n[HALVUM]\nTEMPOESPERAPROGVOLTAR=0\n"
        "[BRELVIN]\nEDITOR=" +
        path + "\n");
  }
};

TEST_F(RealEditorTest, TheEditorGetsTheFileAndTheAuthorComesBack) {
  Editor("c:\\meus progs\\ed");
  // The helper is given the marker file the script empties when it starts.
  testsupport::FocusGoesToTheStartedWindow(root.path() + "/shown");
  // Rows 7 to 19 are filled from column 40 to column 80, so the check at 673 can see them cleared.
  for (int row = 7; row <= 19; ++row) {
    KrCrt::MoveCursor(40, row);
    KrCrt::ConsoleOutput(std::string(41, 'x'));
  }
  KrCrt::MoveCursor(1, 3);
  ASSERT_TRUE(qeprog::EditProgramFile("meu prog.pro"));
  // EditProgramFile returns only after the editor process has ended.
  EXPECT_FALSE(launcher::LastProgramRunning());  // the wait also waited for the editor to end
  EXPECT_FALSE(std::filesystem::exists(root.path() + "/shown"));  // its window took the focus
  // The script ran in the game's folder and got the file name as a single argument, blank
  // included.
  EXPECT_EQ(root.Read("args.txt"), root.path() + "/c/jogos/teste\n[meu prog.pro]\n");
  for (int row = 7; row <= 19; ++row) EXPECT_EQ(Row(row).size(), 0u) << row;  // panel cleared
  // The notice is written where the cursor was placed, on row 3.
  EXPECT_EQ(Row(3), "Chamando editor");

  // A full path reaches the editor as the Linux path of the file.
  ASSERT_TRUE(qeprog::EditProgramFile("c:\\jogos\\teste\\teste.pro"));
  // A full game path reaches the editor translated to its path under the temporary root.
  EXPECT_EQ(root.Read("args.txt"),
            root.path() + "/c/jogos/teste\n[" + root.path() + "/c/jogos/teste/teste.pro]\n");
}

TEST_F(RealEditorTest, AnEditorThatCannotStartIsReported) {
  Editor("c:\\nada\\ed");
  KrCrt::ClearWindow();
  // The editor path does not exist, so the call fails: the notice is on row 1, the error on row 3,
  // and no script ran to write args.txt.
  EXPECT_FALSE(qeprog::EditProgramFile("teste.pro"));
  EXPECT_EQ(Row(1), "Chamando editor");
  EXPECT_EQ(Row(3), std::string("Erro na edição do arquivo de programa"_w));
  EXPECT_FALSE(std::filesystem::exists(root.path() + "/args.txt"));
}

}  // namespace
