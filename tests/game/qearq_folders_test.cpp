// Game folders and game files as the user goes through them: keys come from a key script, what
// is said is read back from the trace, the folders are a temporary drive tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/qearq.h"
#include "game/qemsg.h"
#include "game/qevars.h"
#include "krlib/krform_fixture.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "support/reset_game.h"
#include "widgets/krarq.h"

namespace {

namespace fs = std::filesystem;

// The folder created as c/jogos under the fixture's root stands for the games root C:\jogos. The
// fixture makes that folder current before each test. It also clears the game globals both before
// setup and after teardown, so tests do not see each other's state.
class GameFolders : public krformtest::WidgetTest {
 protected:
  void SetUp() override {
    testsupport::ResetGame();
    WidgetTest::SetUp();
    qevars::GamesRootFolder = "C:\\jogos";
    fs::create_directories(root.path() + "/c/jogos");
    files::SetCurrentFolder(qevars::GamesRootFolder);
    // The screen, colours included, as it first stood with the red folder menu on it.
    messages::AddIdleTask([this] {
      // Nothing is taken until a console window exists. Once a snapshot with a red row is held it
      // is kept, so the later screens after the menu closes never replace it; a test clears
      // menuScreen to catch the next menu.
      if (KrCrt::ConsoleWindow == 0 || MenuRow(menuScreen) > 0) return;
      menuScreen = KrCrt::SnapshotScreen();
    });
  }
  void TearDown() override {
    testsupport::ResetGame();
    WidgetTest::TearDown();
  }

  // Folders and files below the games root (UTF-8 relative paths).
  void Folders(const std::vector<std::string>& names) {
    // create_directories also makes missing parents, so "beta/dentro" creates beta as well.
    for (const auto& n : names) fs::create_directories(root.path() + "/c/jogos/" + n);
  }
  void Files(const std::vector<std::string>& names, const std::string& content = "") {
    for (const auto& n : names) root.Write("c/jogos/" + n, content);
  }
  bool OnDisk(const std::string& relative) const {
    return fs::exists(root.path() + "/c/jogos/" + relative);
  }

  // The messages said, in order, as the keys that name them; other speech is left out.
  std::vector<std::string> Said(const std::vector<std::string>& keys) const {
    // Walks the heard lines in order and matches each against every key's message text, converted
    // from Windows-1252 to UTF-8 to compare with the trace. A message said twice appears twice in
    // the result.
    std::vector<std::string> said;
    for (const auto& line : Heard())
      for (const auto& key : keys)
        if (line == "say " + text::Cp1252ToUtf8(qemsg::GetMessageText(key))) said.push_back(key);
    return said;
  }
  // Compares whole heard lines, so a text said only as part of a longer phrase does not count.
  bool HeardSaid(const std::string& utf8) const {
    auto heard = Heard();
    return std::find(heard.begin(), heard.end(), "say " + utf8) != heard.end();
  }

  // The first row whose first cell stands on red (background 4), 0 when none does.
  static int MenuRow(const KrCrt::TScreenSnapshot& screen) {
    // Rows are numbered from 1 while Attrs is indexed from 0. The high four bits of an attribute
    // byte are the background, e.g. 0x4F >> 4 is 4.
    for (int row = 1; row <= KrCrt::ScreenHeight; ++row)
      if (!screen.Attrs[row - 1].empty() && (screen.Attrs[row - 1][0] >> 4) == 4) return row;
    return 0;
  }

  // Empty until the idle task sees a red row, and MenuRow of an empty snapshot gives 0.
  KrCrt::TScreenSnapshot menuScreen;
};

// The message keys Said looks for. Speech that is none of these, such as a folder name read aloud,
// is skipped.
const std::vector<std::string> kDialogueKeys = {
    "QEESCPAS", "QEDESIST", "QEERCRIA", "QEDIRACR", "QEDIREXI", "QEERACED", "QENOMJOG",
    "QENAOTEM", "QENAOEXI", "QEQUERCR", "QEERRCRI", "QENOMNOV", "QEARQOK",  "QEERRARQ",
    "QELINHA",  "QECONTEU", "QEAPTENT", "QELSLINV", "QEARQJAX", "QEARQMUD"};

// ---- Listing ----

TEST_F(GameFolders, ListsOnlyTheFoldersDirectlyBelowTheRoot) {
  // The result leaves out the hidden ".oculta", the nested "dentro" and the two files, keeping
  // Alfa, beta, zebra in that order.
  Folders({"zebra", "Alfa", "beta", "beta/dentro", ".oculta"});
  Files({"solto.brl", "leia.txt"});
  // A stale entry set beforehand must be gone afterwards: the list is replaced, not added to.
  qevars::GameFolderList = {"antiga"};
  qearq::ListGameFolders();
  EXPECT_EQ(qevars::GameFolderList, (std::vector<std::string>{"Alfa", "beta", "zebra"}));
}

TEST_F(GameFolders, EmptyRootGivesAnEmptyList) {
  qevars::GameFolderList = {"antiga"};
  qearq::ListGameFolders();
  EXPECT_TRUE(qevars::GameFolderList.empty());
}

// ---- Choosing a folder ----

TEST_F(GameFolders, ChosenFolderBecomesCurrentAndIsWritten) {
  Folders({"animais", "cores", "numeros"});
  // With animais, cores and numeros in the menu, one Down followed by Enter picks cores.
  Keys({"key:Down", "key:Enter"});
  std::string path;
  qearq::ChooseGameFolder(path);
  EXPECT_EQ(path, "C:\\jogos\\cores");
  EXPECT_TRUE(text::EqualNoCase(files::CurrentFolder(), "C:\\jogos\\cores"));
  EXPECT_EQ(Said(kDialogueKeys), std::vector<std::string>{"QEESCPAS"});
  EXPECT_TRUE(HeardSaid("cores"));
  bool written = false;
  // The chosen path must stand alone on some row, since Row is compared whole.
  for (int row = 1; row <= KrCrt::ScreenHeight; ++row) written |= Row(row) == "C:\\jogos\\cores";
  EXPECT_TRUE(written);
}

TEST_F(GameFolders, CancellingTheFolderMenuGivesUp) {
  // Runs once with an empty root and once with one folder; in both, Esc clears the "x" path and
  // leaves the root current.
  for (bool withFolders : {false, true}) {
    if (withFolders) Folders({"animais"});
    Keys({"key:Esc"});
    std::string path = "x";
    qearq::ChooseGameFolder(path);
    EXPECT_EQ(path, "");
    EXPECT_TRUE(text::EqualNoCase(files::CurrentFolder(), "C:\\jogos"));
    EXPECT_EQ(Said(kDialogueKeys), (std::vector<std::string>{"QEESCPAS", "QEDESIST"}));
  }
}

// The menu stands on the red background from the cursor's column, as wide as the longest name
// but never narrower than 20 columns.
TEST_F(GameFolders, MenuIsAsWideAsTheLongestNameAndAtLeastTwenty) {
  struct Case {
    std::string folder;
    int width;
  };
  // A five-letter name still gives the 20-column minimum, while a 30-letter name widens the menu
  // to 30.
  for (const Case& c : {Case{"curto", 20}, Case{std::string(30, 'n'), 30}}) {
    // Clears the previous case's folder so the menu holds only this case's one name.
    fs::remove_all(root.path() + "/c/jogos");
    Folders({c.folder});
    Keys({"key:Esc"});
    std::string path;
    qearq::ChooseGameFolder(path);
    int menuRow = MenuRow(menuScreen);
    ASSERT_GT(menuRow, 0) << c.folder;
    const std::string& attrs = menuScreen.Attrs[menuRow - 1];
    int red = 0;
    while (red < KrCrt::ScreenWidth && (attrs[red] >> 4) == 4) ++red;
    EXPECT_EQ(red, c.width) << c.folder;
    // Clears the snapshot so the idle task captures this loop's next menu, not the one just
    // measured.
    menuScreen = {};
  }
}

// ---- Creating a folder ----

TEST_F(GameFolders, TypedNewFolderIsCreatedAndEntered) {
  // A name with a space is taken whole; the folder is created on disk and becomes current.
  Keys({"text:novo jogo", "key:Enter"});
  std::string path;
  qearq::CreateGameFolder(path);
  EXPECT_TRUE(OnDisk("novo jogo"));
  EXPECT_EQ(path, files::CurrentFolder());
  EXPECT_TRUE(text::EqualNoCase(path, "C:\\jogos\\novo jogo"));
  EXPECT_EQ(Said(kDialogueKeys), std::vector<std::string>{"QEDIRACR"});
}

TEST_F(GameFolders, ExistingFolderIsReusedOnlyAfterYes) {
  struct Case {
    std::string answer;
    bool reused;
  };
  // Lower and upper "s" both mean yes; "n" and Esc refuse. Single letters are typed as text, and
  // "Esc" is sent as a key.
  for (const Case& c : {Case{"s", true}, Case{"S", true}, Case{"n", false}, Case{"Esc", false}}) {
    Folders({"velho"});
    // A reused case makes velho current, so the root is made current again before each answer.
    files::SetCurrentFolder(qevars::GamesRootFolder);
    Keys({"text:velho", "key:Enter", c.answer.size() == 1 ? "text:" + c.answer : "key:Esc"});
    std::string path = "x";
    qearq::CreateGameFolder(path);
    if (c.reused) {
      EXPECT_TRUE(text::EqualNoCase(path, "C:\\jogos\\velho")) << c.answer;
      EXPECT_EQ(Said(kDialogueKeys), (std::vector<std::string>{"QEDIRACR", "QEDIREXI"}));
    } else {
      EXPECT_EQ(path, "") << c.answer;
      EXPECT_TRUE(text::EqualNoCase(files::CurrentFolder(), "C:\\jogos")) << c.answer;
      EXPECT_EQ(Said(kDialogueKeys),
                (std::vector<std::string>{"QEDIRACR", "QEDIREXI", "QEDESIST"}));
    }
  }
}

TEST_F(GameFolders, NoFolderNameGivesNothing) {
  // Two ways of giving no name: Esc after typing, and Enter on blanks only, which count as empty.
  for (std::vector<std::string> keys :
       {std::vector<std::string>{"text:abc", "key:Esc"},
        std::vector<std::string>{"text:   ", "key:Enter"}}) {
    Keys(keys);
    std::string path = "x";
    qearq::CreateGameFolder(path);
    EXPECT_EQ(path, "");
    EXPECT_EQ(Said(kDialogueKeys), std::vector<std::string>{"QEDIRACR"});
  }
  // Checked after both cases: the "abc" typed before Esc was never created.
  EXPECT_FALSE(OnDisk("abc"));
}

// An arrow key in the name leads to the folder menu; the folder picked there already exists.
TEST_F(GameFolders, ArrowKeyPicksAnExistingFolderToReuse) {
  Folders({"animais", "cores"});
  // The first Down leaves the name prompt for the menu (QEESCPAS) and the second reaches cores.
  // The typed "s" answers the question whether to reuse the existing folder.
  Keys({"key:Down", "key:Down", "key:Enter", "text:s"});
  std::string path;
  qearq::CreateGameFolder(path);
  EXPECT_TRUE(text::EqualNoCase(path, "C:\\jogos\\cores"));
  EXPECT_EQ(Said(kDialogueKeys),
            (std::vector<std::string>{"QEDIRACR", "QEESCPAS", "QEDIREXI"}));
}

TEST_F(GameFolders, FolderThatCannotBeCreatedIsReported) {
  // The backslash makes a nested name whose parent "falta" does not exist. Creation fails and not
  // even the parent is left behind.
  Keys({"text:falta\\novo", "key:Enter"});
  std::string path = "x";
  qearq::CreateGameFolder(path);
  EXPECT_EQ(path, "");
  EXPECT_FALSE(OnDisk("falta"));
  EXPECT_EQ(Said(kDialogueKeys), (std::vector<std::string>{"QEDIRACR", "QEERCRIA"}));
}

// ---- Choosing a game file ----

class GameFiles : public GameFolders {
 protected:
  // Game-file tests run inside C:\jogos\jogo, which is made current.
  void SetUp() override {
    GameFolders::SetUp();
    Folders({"jogo"});
    files::SetCurrentFolder("C:\\jogos\\jogo");
  }
  // Puts each name inside jogo and gives it a minimal "[DADOS GERAIS]" header as content.
  void Files(const std::vector<std::string>& names) {
    std::vector<std::string> inFolder;
    for (const auto& n : names) inFolder.push_back("jogo/" + n);
    GameFolders::Files(inFolder, "[DADOS GERAIS]\r\n");
  }
};

TEST_F(GameFiles, OnlyGameFileIsChosenWithoutAQuestion) {
  // The only .brl file is taken at once: nothing is said, no key is waited for, and leia.txt is
  // ignored.
  Files({"unico.brl", "leia.txt"});
  std::string name;
  EXPECT_TRUE(qearq::ChooseGameFile(name));
  EXPECT_EQ(name, "unico.brl");
  EXPECT_TRUE(Said(kDialogueKeys).empty());
  for (const auto& line : TraceLines()) EXPECT_NE(line, "keywait");
}

TEST_F(GameFiles, TypedNameGetsTheExtensionUnlessItHasOne) {
  struct Case {
    std::string typed;
    std::string name;
  };
  // A typed name with no extension gets ".brl". One that already has it, in any case, stays
  // exactly as typed, e.g. "b.Brl".
  Files({"a.brl", "b.brl", "CASA.BRL"});
  for (const Case& c : {Case{"a", "a.brl"}, Case{"CASA.BRL", "CASA.BRL"},
                        Case{"b.Brl", "b.Brl"}}) {
    Keys({"text:" + c.typed, "key:Enter"});
    std::string name;
    EXPECT_TRUE(qearq::ChooseGameFile(name)) << c.typed;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(Said(kDialogueKeys), std::vector<std::string>{"QENOMJOG"}) << c.typed;
  }
}

TEST_F(GameFiles, GameFileIsPickedFromTheList) {
  Files({"a.brl", "b.brl", "c.brl"});
  // As with folders, the first Down leaves the prompt and the second lands on b.brl among a, b and
  // c.
  Keys({"key:Down", "key:Down", "key:Enter"});
  std::string name;
  EXPECT_TRUE(qearq::ChooseGameFile(name));
  EXPECT_EQ(name, "b.brl");
}

TEST_F(GameFiles, MissingFileIsCreatedAsANewGameAfterYes) {
  // Sets odd values first so the new game's own defaults can be seen afterwards: one place "Capa"
  // and the name "Jogo experimental". The created file is still empty.
  qevars::Game.PlaceCount = 0;
  qevars::Game.GeneralData.GameName = "antigo";
  Keys({"text:novo", "key:Enter", "text:s"});
  std::string name;
  EXPECT_TRUE(qearq::ChooseGameFile(name));
  EXPECT_EQ(name, "novo.brl");
  EXPECT_TRUE(OnDisk("jogo/novo.brl"));
  EXPECT_EQ(root.Read("c/jogos/jogo/novo.brl"), "");
  EXPECT_EQ(qevars::Game.PlaceCount, 1);
  ASSERT_TRUE(qevars::Game.Places[1]);
  EXPECT_EQ(qevars::Game.Places[1]->Name, "Capa");
  EXPECT_EQ(qevars::Game.GeneralData.GameName, "Jogo experimental");
  EXPECT_EQ(Said(kDialogueKeys), (std::vector<std::string>{"QENOMJOG", "QENAOEXI", "QEQUERCR"}));
}

TEST_F(GameFiles, MissingFileIsNotCreatedWhenRefused) {
  // Any answer other than yes refuses, a Down included; the old game in memory stays untouched.
  for (const std::string answer : {"text:n", "key:Esc", "key:Down"}) {
    qevars::Game.GeneralData.GameName = "antigo";
    Keys({"text:novo", "key:Enter", answer});
    std::string name;
    EXPECT_FALSE(qearq::ChooseGameFile(name)) << answer;
    EXPECT_FALSE(OnDisk("jogo/novo.brl")) << answer;
    EXPECT_EQ(qevars::Game.GeneralData.GameName, "antigo");
    EXPECT_EQ(Said(kDialogueKeys),
              (std::vector<std::string>{"QENOMJOG", "QENAOEXI", "QEQUERCR", "QEDESIST"}))
        << answer;
  }
}

TEST_F(GameFiles, FileThatCannotBeCreatedIsReported) {
  // An upper-case "S" is yes, but the parent folder "falta" is missing, so creation fails with
  // QEERRCRI.
  Keys({"text:falta\\novo", "key:Enter", "text:S"});
  std::string name;
  EXPECT_FALSE(qearq::ChooseGameFile(name));
  EXPECT_EQ(Said(kDialogueKeys),
            (std::vector<std::string>{"QENOMJOG", "QENAOEXI", "QEQUERCR", "QEERRCRI"}));
}

// A game file that changed on disk since it was read is written over only after a yes to the
// question that says so; any other answer gives up.
TEST_F(GameFiles, SavingOverAGameThatChangedOnDiskAsksFirst) {
  Files({"jogo.brl"});
  qevars::GameFileName = "jogo.brl";
  ASSERT_TRUE(qearq::LoadGameFile(qevars::GameFileName).Ok);
  // Rewrites the file after loading it, as another copy of the program would.
  root.Write("c/jogos/jogo/jogo.brl", "[DADOS GERAIS]\r\nNOME DO JOGO=Outra cópia\r\n");
  // Each refusal gives up and leaves the other copy's content byte for byte.
  for (const std::string answer : {"text:n", "key:Esc"}) {
    Keys({answer});
    EXPECT_FALSE(qearq::SaveGameFileSpoken()) << answer;
    EXPECT_EQ(Said(kDialogueKeys), (std::vector<std::string>{"QEARQMUD", "QEDESIST"})) << answer;
    EXPECT_EQ(root.Read("c/jogos/jogo/jogo.brl"),
              "[DADOS GERAIS]\r\nNOME DO JOGO=Outra cópia\r\n");
  }
  // Only after a yes is the game in memory written over the changed file.
  Keys({"text:s"});
  EXPECT_TRUE(qearq::SaveGameFileSpoken());
  EXPECT_EQ(Said(kDialogueKeys), (std::vector<std::string>{"QEARQMUD", "QEARQOK"}));
  EXPECT_NE(root.Read("c/jogos/jogo/jogo.brl").find("NOME DO JOGO=Jogo experimental"),
            std::string::npos);
  // With no keys queued, a second save must succeed without any question: the file now holds what
  // this program last wrote.
  Keys({});
  EXPECT_TRUE(qearq::SaveGameFileSpoken());
  EXPECT_EQ(Said(kDialogueKeys), std::vector<std::string>{"QEARQOK"});
}

// A name that leads to a device is never made a game file: the creation is refused.
TEST_F(GameFiles, GameFileThatIsALinkToADeviceIsNotCreated) {
  // The only .brl name in the folder is a link to /dev/null. It is treated as missing, and after
  // the yes its creation is refused.
  ASSERT_EQ(::symlink("/dev/null", (root.path() + "/c/jogos/jogo/nulo.brl").c_str()), 0);
  Keys({"text:s"});  // the folder's only name that ends in .brl is taken
  std::string name;
  EXPECT_FALSE(qearq::ChooseGameFile(name));
  EXPECT_EQ(name, "nulo.brl");
  EXPECT_EQ(Said(kDialogueKeys), (std::vector<std::string>{"QENAOEXI", "QEQUERCR", "QEERRCRI"}));
  // Both the link and the device it points to are left as they were.
  EXPECT_TRUE(fs::is_symlink(root.path() + "/c/jogos/jogo/nulo.brl"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Esc or Enter on an empty prompt is giving up; a list with nothing to pick says so.
TEST_F(GameFiles, NoNameTellsGivingUpFromAnEmptyFolder) {
  struct Case {
    std::string key;
    std::string message;
  };
  // Esc and Enter on an empty prompt both give QEDESIST; a Down into the empty folder's list gives
  // QENAOTEM.
  for (const Case& c :
       {Case{"key:Esc", "QEDESIST"}, Case{"key:Enter", "QEDESIST"}, Case{"key:Down", "QENAOTEM"}}) {
    Keys({c.key});
    std::string name = "x";
    EXPECT_FALSE(qearq::ChooseGameFile(name)) << c.key;
    EXPECT_EQ(name, "");
    EXPECT_EQ(Said(kDialogueKeys), (std::vector<std::string>{"QENOMJOG", c.message})) << c.key;
  }
}

// ---- Saving and loading ----

TEST_F(GameFiles, SaveAsNamesTheGameFileAndSaves) {
  // The typed name has blanks around it; they are trimmed and ".brl" is added, giving "outro.brl".
  // The old name is never written, and the saved file loads back.
  qevars::NewGame();
  qevars::GameFileName = "velho.brl";
  Keys({"text:  outro  ", "key:Enter"});
  EXPECT_TRUE(qearq::SaveGameFileAs());
  EXPECT_EQ(qevars::GameFileName, "outro.brl");
  EXPECT_TRUE(OnDisk("jogo/outro.brl"));
  EXPECT_FALSE(OnDisk("jogo/velho.brl"));
  EXPECT_EQ(Said(kDialogueKeys), (std::vector<std::string>{"QENOMNOV", "QEARQOK"}));
  ASSERT_TRUE(qearq::LoadGameFileSpoken("outro.brl"));
  EXPECT_EQ(qevars::Game.Places[1]->Name, "Capa");
}

TEST_F(GameFiles, SaveAsGivesUpOnAnEmptyName) {
  // With a blank name, both Enter and Esc give up; the game keeps its old name and nothing is
  // written.
  for (const std::string ending : {"key:Enter", "key:Esc"}) {
    qevars::GameFileName = "velho.brl";
    Keys({"text:   ", ending});
    EXPECT_FALSE(qearq::SaveGameFileAs());
    EXPECT_EQ(qevars::GameFileName, "velho.brl");
    EXPECT_FALSE(OnDisk("jogo/velho.brl"));
    EXPECT_EQ(Said(kDialogueKeys), (std::vector<std::string>{"QENOMNOV", "QEDESIST"}));
  }
}

// Under a new name over a game that exists, the question is whether to destroy it; under the
// game's own name, that another copy changed it. A no gives up and keeps the file.
TEST_F(GameFiles, SaveAsOverAGameOnDiskAsksWhatHappened) {
  struct Case {
    std::string name, question;
  };
  // A different existing game asks QEARQJAX, while the loaded game's own name changed on disk asks
  // QEARQMUD.
  for (const Case& c : {Case{"outro", "QEARQJAX"}, Case{"jogo", "QEARQMUD"}}) {
    Files({"jogo.brl", "outro.brl"});
    qevars::GameFileName = "jogo.brl";
    ASSERT_TRUE(qearq::LoadGameFile(qevars::GameFileName).Ok);
    root.Write("c/jogos/jogo/jogo.brl", "mudado por outra cópia");
    Keys({"text:" + c.name, "key:Enter", "text:n"});
    EXPECT_FALSE(qearq::SaveGameFileAs()) << c.name;
    EXPECT_EQ(Said(kDialogueKeys), (std::vector<std::string>{"QENOMNOV", c.question, "QEDESIST"}))
        << c.name;
    EXPECT_EQ(root.Read("c/jogos/jogo/jogo.brl"), "mudado por outra cópia");
    // outro.brl still holds exactly what Files wrote.
    EXPECT_EQ(root.Read("c/jogos/jogo/outro.brl"), "[DADOS GERAIS]\r\n");
  }
}

TEST_F(GameFiles, FailedSaveIsToldAndKeepsTheOldFile) {
  Files({"jogo.brl"});
  qevars::NewGame();
  // Turns on simulated write failures, so the save after the yes fails with QEERRCRI. The name
  // still becomes the typed "jogo.BRL", as asserted, while the old file keeps its content.
  files::SimulateWriteFailure(true);
  // Another game under the new name is written over only after a yes.
  Keys({"text:jogo.BRL", "key:Enter", "text:s"});
  EXPECT_FALSE(qearq::SaveGameFileAs());
  EXPECT_EQ(qevars::GameFileName, "jogo.BRL");
  EXPECT_EQ(root.Read("c/jogos/jogo/jogo.brl"), "[DADOS GERAIS]\r\n");
  EXPECT_EQ(Said(kDialogueKeys), (std::vector<std::string>{"QENOMNOV", "QEARQJAX", "QEERRCRI"}));
}

TEST_F(GameFiles, FailedLoadIsReportedAndWaitsForEnter) {
  // The third line, COR=azul, is the one the load reports.
  root.Write("c/jogos/jogo/ruim.brl", "[DADOS GERAIS]\r\nAUTOR=eu\r\nCOR=azul\r\n");
  Keys({"text:ok", "key:Enter"});
  EXPECT_FALSE(qearq::LoadGameFileSpoken("ruim.brl"));
  EXPECT_EQ(Said(kDialogueKeys),
            (std::vector<std::string>{"QEERRARQ", "QELINHA", "QECONTEU", "QEAPTENT"}));
  auto heard = Heard();
  // The report gives the line number first, then the line's content somewhere after it.
  auto line = std::find(heard.begin(), heard.end(), "say 3");
  ASSERT_NE(line, heard.end());
  EXPECT_NE(std::find(line, heard.end(), "say COR=azul"), heard.end());
  int waits = 0;
  for (const auto& l : TraceLines()) waits += l == "keywait";
  EXPECT_EQ(waits, 2);  // the typed text, then Enter: the report waited for the whole line
}

TEST_F(GameFiles, LoadReportTellsTheSlideOfAMissingPlaceFirst) {
  // A slide section for place 2 with no such place: QELSLINV is said before the general load
  // report.
  root.Write("c/jogos/jogo/ruim.brl", "[SLIDE 2 1]\r\n");
  Keys({"key:Enter"});
  EXPECT_FALSE(qearq::LoadGameFileSpoken("ruim.brl"));
  EXPECT_EQ(Said(kDialogueKeys), (std::vector<std::string>{"QELSLINV", "QEERRARQ", "QELINHA",
                                                           "QECONTEU", "QEAPTENT"}));
}

// Nothing was read, so there is no line to show and nothing to wait for.
TEST_F(GameFiles, MissingGameFileIsReportedWithoutWaiting) {
  Keys({});
  EXPECT_FALSE(qearq::LoadGameFileSpoken("nada.brl"));
  EXPECT_EQ(Said(kDialogueKeys), std::vector<std::string>{"QEERRARQ"});
}

// ---- Option texts ----

TEST_F(GameFiles, FilesAsOptionsJoinsTheMatchingNames) {
  // The *.jpg match takes d.JPG despite its case, skips the folder pasta.jpg and c.txt, and joins
  // the names in a, b, d order with '|'.
  Files({"b.jpg", "a.jpg", "c.txt", "d.JPG"});
  Folders({"jogo/pasta.jpg"});
  std::string s = "x";
  qearq::ListFilesAsOptions("*.jpg", s);
  EXPECT_EQ(s, "a.jpg|b.jpg|d.JPG");
  // With no match the result becomes empty, replacing the previous list.
  qearq::ListFilesAsOptions("*.wav", s);
  EXPECT_EQ(s, "");
}

TEST(OptionList, TidyRemovesEmptyEntries) {
  struct Case {
    std::string in, out;
  };
  // Leading, trailing and repeated bars go, e.g. "|||a|||||b||c" becomes "a|b|c". Spaces inside an
  // entry stay, and bars alone or an empty input give "".
  for (const Case& c : {Case{"|a||b|", "a|b"}, Case{"||", ""}, Case{"", ""}, Case{"a", "a"},
                        Case{"|||a|||||b||c", "a|b|c"}, Case{"a b|c d", "a b|c d"}}) {
    std::string result = "x";
    qearq::TidyOptionList(c.in, result);
    EXPECT_EQ(result, c.out) << c.in;
  }
}

}  // namespace
