// Editing one section of a game's program file in an outside editor started for real: a stand-in
// editor that records what it was given and writes, keeps or removes the file.
#include "placescripts/placescripts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>

#include "console/KrCrt.h"
#include "game/qevars.h"
#include "krlib/console_fixture.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "support/editor_window.h"
#include "support/pump_until.h"
#include "support/reset_game.h"

namespace {

// Texts with CR LF line ends.
std::string Crlf(std::initializer_list<std::string_view> Lines) {
  std::string out;
  for (std::string_view line : Lines) out += std::string(line) + "\r\n";
  return out;
}

const std::string kProgram = Crlf({"* sections", "@Outro_entra", "fala \"outro\"", "termina mudo",
                                   "*-*", "@SALA_2_SAI", "fala \"velho\"", "termina mudo", "*-*",
                                   "@Fim_sai", "termina mudo", "*-*"});

// The stand-in editors save as many editors do, writing a new file and renaming it over the
// old one: on the virtual clock the program's looks at a file come right after each other, and
// would take one written in place, seen the same twice while half written, as saved.
const std::string kSave = "save() { cp \"$1\" \"$2.new\" && mv \"$2.new\" \"$2\"; }\n";

class SectionEditTest : public consoletest::ConsoleTest {
 protected:
  void SetUp() override {
    testsupport::ResetGame();
    ConsoleTest::SetUp();
    // The waits for the editors count polls on the program's clock: it moves as they poll,
    // and the stand-in editors wait for the test's signals, not for time to pass.
    messages::SetVirtualClockForTests(true);
    // The editors are real processes: while one runs, each look of the pumps gives it a
    // millisecond of real time, instead of taking the processor it needs.
    messages::AddIdleTask([] {
      if (launcher::LastProgramRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::filesystem::create_directories(root.path() + "/c/jogos/teste");
    std::filesystem::create_directories(Temp());
    files::SetCurrentFolder("c:\\jogos\\teste");
    qevars::GameFileName = "teste.brl";
    // Shows its window, hands back the file it was given in SEEN, then does what EDIT says.
    root.Write("c/ed", "#!/bin/sh\n" + kSave + ": > \"$SHOWN\"\ncp \"$1\" \"$SEEN\"\n"
                       "case \"$EDIT\" in\n  write) save \"$NEW\" \"$1\" ;;\n  remove) rm -f \"$1\" ;;\n"
                       "  gone) rm -rf \"$GONE\"; save \"$NEW\" \"$1\" ;;\nesac\n");
    ::chmod((root.path() + "/c/ed").c_str(), 0755);
    ::setenv("SEEN", (root.path() + "/seen.txt").c_str(), 1);
    ::setenv("NEW", (root.path() + "/new.txt").c_str(), 1);
    ::setenv("TMPDIR", Temp().c_str(), 1);
    ::setenv("SHOWN", (root.path() + "/shown").c_str(), 1);
    Editor("c:\\ed");
    testsupport::FocusGoesToTheStartedWindow(root.path() + "/shown");
  }
  void TearDown() override {
    for (const char* name : {"SEEN", "NEW", "EDIT", "TMPDIR", "SHOWN"}) ::unsetenv(name);
    testsupport::ResetGame();
    ConsoleTest::TearDown();
  }
  std::string Temp() const { return root.path() + "/tmp"; }
  void Editor(const std::string& Path) {
    Settings("[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n[TRADUTOR]\nSAPI=N\n"
             "[HALVUM]\nTEMPOESPERAPROGVOLTAR=0\n"
             "[BRELVIN]\nEDITOR=" + Path + "\n");
  }
  std::string Program() const {
    const std::string path = root.path() + "/c/jogos/teste/teste.pro";
    return std::filesystem::exists(path) ? root.Read("c/jogos/teste/teste.pro") : "<none>";
  }
  bool TempFolderEmpty() const { return std::filesystem::is_empty(Temp()); }
  // What the temporary files left hold.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(Temp()))
      left.push_back(root.Read(std::filesystem::relative(entry.path(), root.path()).string()));
    return left;
  }
  // A signal a stand-in editor waits for (`read go < PIPE`): a named pipe in the root.
  std::string Pipe(const std::string& Name) const {
    const std::string path = root.path() + "/" + Name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    return path;
  }
  // Lets the editor waiting on Pipe go on; waits until it reads.
  static void Signal(const std::string& Pipe) {
    const int fd = ::open(Pipe.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0) << Pipe;
    EXPECT_EQ(::write(fd, "\n", 1), 1);
    ::close(fd);
  }
  // Lets it go on once the program's clock has moved Ms from now, while the program waits
  // for it (the pumps' idle work gives the signal as soon as the editor reads).
  static void SignalAfter(const std::string& Pipe, uint64_t Ms) {
    messages::AddIdleTask([Pipe, at = messages::NowMs() + Ms, given = false]() mutable {
      if (given || messages::NowMs() < at) return;
      const int fd = ::open(Pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) return;  // the editor does not read yet
      given = ::write(fd, "\n", 1) == 1;
      ::close(fd);
    });
  }
  // Keeps the message pumps going, as the console waiting for a key does, until Done holds
  // (a minute at most); whether it held.
  static bool PumpUntil(const std::function<bool()>& Done) {
    return testsupport::PumpUntil(Done, std::chrono::minutes(1), [] { KrCrt::PauseMs(50); });
  }
};

TEST_F(SectionEditTest, TheSectionGoesOutAndComesBackInItsPlace) {
  struct Case {
    const char* name;
    std::string before;   // the program file, "<none>" when there is none
    const char* section;
    const char* edit;     // what the editor does: "write" new.txt, or keep the file
    std::string written;  // what the editor writes
    std::string seen;     // what the editor was given
    std::string after;
  } cases[] = {
      {"an existing section, found in any case, is replaced where it stood", kProgram,
       "Sala 2_sai", "write", Crlf({"@Sala_2_sai", "fala \"novo\"", "termina mudo"}),
       Crlf({"@SALA_2_SAI", "fala \"velho\"", "termina mudo"}),
       Crlf({"* sections", "@Outro_entra", "fala \"outro\"", "termina mudo", "*-*", "@Sala_2_sai",
             "fala \"novo\"", "termina mudo", "*-*", "@Fim_sai", "termina mudo", "*-*"})},
      {"a new section starts from the template, at the end", kProgram, "Sala 2_entra", "", "",
       Crlf({"@Sala_2_entra", "", "termina mudo"}),
       kProgram + Crlf({"@Sala_2_entra", "", "termina mudo", "*-*"})},
      {"the program file is made when there is none", "<none>", "Sala_2_entra", "", "",
       Crlf({"@Sala_2_entra", "", "termina mudo"}), Crlf({"@Sala_2_entra", "", "termina mudo", "*-*"})},
      {"a section without its terminator takes the rest of the file",
       Crlf({"@Fim_sai", "termina", "@Outro_entra"}), "Fim_sai", "", "",
       Crlf({"@Fim_sai", "termina", "@Outro_entra"}), Crlf({"@Fim_sai", "termina", "@Outro_entra", "*-*"})},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(root.path() + "/c/jogos/teste/teste.pro");
    if (c.before != "<none>") root.Write("c/jogos/teste/teste.pro", c.before);
    root.Write("new.txt", c.written);
    ::setenv("EDIT", c.edit, 1);
    KrCrt::ClearWindow();
    placescripts::EditScriptSection("teste.BRL", c.section);
    EXPECT_EQ(root.Read("seen.txt"), c.seen) << c.name;
    EXPECT_EQ(Program(), c.after) << c.name;
    EXPECT_TRUE(TempFolderEmpty()) << c.name;
  }
}

// The program file keeps the encoding it was read in, and every byte outside the edited
// section: line ends, a byte-order mark, a last line without its end.
TEST_F(SectionEditTest, TheFileKeepsItsEncodingAndItsBytes) {
  const std::string cp1252 = text::Utf8ToCp1252("* seções\r\n@Fim_sai\r\ntermina mudo\r\n*-*\r\n");
  struct Case {
    const char* name;
    std::string before;
    std::string section;  // in the system's code page
    const char* edit;
    std::string written;
    std::string seen;
    std::string after;
  } cases[] = {
      {"UTF-8 with characters beyond Windows-1252, LF ends, no end after the last line",
       "* seções → Ő\n@Outro_entra\nfala \"Łódź\"\n*-*\n@Fim_sai\ntermina mudo\n*-*\n"
       "@Último_sai\nfala \"→\"",
       "Fim_sai", "write", "@Fim_sai\nfala \"ação → Ł\"\n", "@Fim_sai\ntermina mudo\n",
       "* seções → Ő\n@Outro_entra\nfala \"Łódź\"\n*-*\n@Fim_sai\nfala \"ação → Ł\"\n*-*\n"
       "@Último_sai\nfala \"→\""},
      {"a UTF-8 label found, its section given to the editor in UTF-8",
       "@Outro_entra\r\nfala \"→\"\r\n*-*\r\n@ÚLTIMO_SAI\r\nfala \"Ő\"\r\n*-*\r\n",
       text::Utf8ToCp1252("Último_sai"), "", "", "@ÚLTIMO_SAI\r\nfala \"Ő\"\r\n",
       "@Outro_entra\r\nfala \"→\"\r\n*-*\r\n@ÚLTIMO_SAI\r\nfala \"Ő\"\r\n*-*\r\n"},
      {"a new section after a last line without its end, in a file with a byte-order mark",
       "\xEF\xBB\xBF@Outro_entra\r\nfala \"→\"", text::Utf8ToCp1252("Caverna_mágica_entra"), "",
       "", "@Caverna_mágica_entra\r\n\r\ntermina mudo\r\n",
       "\xEF\xBB\xBF@Outro_entra\r\nfala \"→\"\r\n@Caverna_mágica_entra\r\n\r\ntermina mudo\r\n"
       "*-*\r\n"},
      {"Windows-1252 stays so, a section saved as UTF-8 comes back in it", cp1252, "Fim_sai",
       "write", "@Fim_sai\nfala \"saída\"\n", "@Fim_sai\r\ntermina mudo\r\n",
       text::Utf8ToCp1252("* seções\r\n@Fim_sai\r\nfala \"saída\"\r\n*-*\r\n")},
      {"ASCII only takes the UTF-8 of the author's text", kProgram, "Fim_sai", "write",
       Crlf({"@Fim_sai", "fala \"saída →\""}), Crlf({"@Fim_sai", "termina mudo"}),
       Crlf({"* sections", "@Outro_entra", "fala \"outro\"", "termina mudo", "*-*",
             "@SALA_2_SAI", "fala \"velho\"", "termina mudo", "*-*", "@Fim_sai",
             "fala \"saída →\"", "*-*"})},
  };
  for (const Case& c : cases) {
    root.Write("c/jogos/teste/teste.pro", c.before);
    root.Write("new.txt", c.written);
    ::setenv("EDIT", c.edit, 1);
    placescripts::EditScriptSection("teste.brl", c.section);
    EXPECT_EQ(root.Read("seen.txt"), c.seen) << c.name;
    EXPECT_EQ(Program(), c.after) << c.name;
  }
}

TEST_F(SectionEditTest, EditingTwiceKeepsOneCopy) {
  root.Write("c/jogos/teste/teste.pro", kProgram);
  placescripts::EditScriptSection("teste.brl", "Novo_entra");
  placescripts::EditScriptSection("teste.brl", "Novo_entra");
  EXPECT_EQ(Program(), kProgram + Crlf({"@Novo_entra", "", "termina mudo", "*-*"}));
}

TEST_F(SectionEditTest, FailuresLeaveTheProgramFileAlone) {
  root.Write("c/jogos/teste/teste.pro", kProgram);
  ::setenv("EDIT", "remove", 1);
  KrCrt::ClearWindow();
  placescripts::EditScriptSection("teste.brl", "Fim_sai");
  EXPECT_EQ(Program(), kProgram);
  EXPECT_NE(KrCrt::SnapshotScreen().Chars[2].find("Erro na edição do arquivo de programa"_w),
            std::string::npos);

  EXPECT_TRUE(TempFolderEmpty());

  // A program file that cannot be read (here a folder of that name) is not edited at all.
  std::filesystem::remove(root.path() + "/seen.txt");
  std::filesystem::remove(root.path() + "/c/jogos/teste/teste.pro");
  std::filesystem::create_directories(root.path() + "/c/jogos/teste/teste.pro");
  KrCrt::ClearWindow();
  placescripts::EditScriptSection("teste.brl", "Fim_sai");
  EXPECT_FALSE(std::filesystem::exists(root.path() + "/seen.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(root.path() + "/c/jogos/teste/teste.pro"));
  EXPECT_NE(KrCrt::SnapshotScreen().Chars[0].find("Erro na edição do arquivo de programa"_w),
            std::string::npos);
  std::filesystem::remove(root.path() + "/c/jogos/teste/teste.pro");

  // An editor that cannot be started: nothing is written, not even a new file.
  Editor("c:\\nada\\ed");
  std::filesystem::remove(root.path() + "/c/jogos/teste/teste.pro");
  placescripts::EditScriptSection("teste.brl", "Fim_sai");
  EXPECT_EQ(Program(), "<none>");
  EXPECT_TRUE(TempFolderEmpty());

  // No temporary file can be made: nothing is edited.
  Editor("c:\\ed");
  root.Write("c/jogos/teste/teste.pro", kProgram);
  std::filesystem::remove(root.path() + "/seen.txt");
  ::setenv("TMPDIR", (root.path() + "/nowhere").c_str(), 1);
  placescripts::EditScriptSection("teste.brl", "Fim_sai");
  EXPECT_FALSE(std::filesystem::exists(root.path() + "/seen.txt"));
  EXPECT_EQ(Program(), kProgram);

  // The program file can no longer be written (its folder went while the author edited): what
  // the author wrote stays in the temporary file, and its name is said.
  ::setenv("TMPDIR", Temp().c_str(), 1);
  ::setenv("EDIT", "gone", 1);
  ::setenv("GONE", (root.path() + "/c/jogos/teste").c_str(), 1);
  const std::string edited = Crlf({"@Fim_sai", "fala \"escrito\""});
  root.Write("new.txt", edited);
  KrCrt::ClearWindow();
  placescripts::EditScriptSection("teste.brl", "Fim_sai");
  ::unsetenv("GONE");
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(Temp())) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(root.Read(std::filesystem::relative(kept[0], root.path()).string()), edited);
  std::string screen;
  for (const std::string& row : KrCrt::SnapshotScreen().Chars) screen += row;
  EXPECT_NE(screen.find("O texto gravado ficou no arquivo "_w), std::string::npos) << screen;
}

// Editors whose first process returns at once and leave a child behind: what the child
// writes later still reaches the program file, and a child that ends without a change gives
// the section back as it was; an editor still open after the save is not waited for, and its
// temporary file goes once it has ended.
TEST_F(SectionEditTest, AnEditorThatReturnsAtOnceIsWaitedFor) {
  // The child leaves the test's output alone and tells where it is, so that it can be ended;
  // it writes or ends when the test lets it (GO), and with STAY set stays until it is ended.
  root.Write("c/fork", "#!/bin/sh\n" + kSave +
                       "( read go < \"$GO\"; [ \"$EDIT\" = write ] && save \"$NEW\" \"$1\"\n"
                       "  [ -z \"$STAY\" ] || read go < \"$HOLD\" ) </dev/null >/dev/null 2>&1 &\n"
                       "echo $! > \"$CHILD\"\n");
  const std::string child = root.path() + "/child.pid";
  const std::string go = Pipe("go");
  ::setenv("CHILD", child.c_str(), 1);
  ::setenv("GO", go.c_str(), 1);
  ::setenv("HOLD", Pipe("hold").c_str(), 1);
  ::chmod((root.path() + "/c/fork").c_str(), 0755);
  Editor("c:\\fork");
  const std::string edited = Crlf({"@Fim_sai", "fala \"tarde\""});
  root.Write("new.txt", edited);
  struct Case {
    const char* name;
    const char* edit;
    uint64_t delayMs;  // before the child writes or ends
    bool stays;        // the child stays after that
    std::string after;
  } cases[] = {
      {"a save later than the old five seconds of waiting", "write", 6000, false,
       Crlf({"* sections", "@Outro_entra", "fala \"outro\"", "termina mudo", "*-*",
             "@SALA_2_SAI", "fala \"velho\"", "termina mudo", "*-*", "@Fim_sai",
             "fala \"tarde\"", "*-*"})},
      {"no change", "keep", 1000, false, kProgram},
      {"saved and left open", "write", 1000, true,
       Crlf({"* sections", "@Outro_entra", "fala \"outro\"", "termina mudo", "*-*",
             "@SALA_2_SAI", "fala \"velho\"", "termina mudo", "*-*", "@Fim_sai",
             "fala \"tarde\"", "*-*"})},
  };
  for (const Case& c : cases) {
    root.Write("c/jogos/teste/teste.pro", kProgram);
    ::setenv("EDIT", c.edit, 1);
    ::setenv("STAY", c.stays ? "yes" : "", 1);
    const uint64_t start = messages::NowMs();
    SignalAfter(go, c.delayMs);
    placescripts::EditScriptSection("teste.brl", "Fim_sai");
    EXPECT_GE(messages::NowMs() - start, c.delayMs) << c.name;
    EXPECT_EQ(Program(), c.after) << c.name;
    if (c.stays) {  // still open: the temporary file stays for its saves
      EXPECT_FALSE(TempFolderEmpty()) << c.name;
      ::kill(std::stoi(root.Read("child.pid")), SIGKILL);
    }
    EXPECT_TRUE(PumpUntil([&] { return TempFolderEmpty(); })) << c.name;
  }
  for (const char* name : {"GO", "HOLD", "STAY", "CHILD"}) ::unsetenv(name);
}

// The author saves the section, comes back to the console, which takes it, then saves again in
// the editor still open: that save replaces the section in the program file, and so does every
// later one until the editor ends. When the program file no longer holds the section as last
// put in, the save is not put in: it is said, and the temporary file with it stays.
TEST_F(SectionEditTest, LaterSavesOfAnEditorLeftOpenReachTheProgramFile) {
  // Saves NEW once the test lets it (GO0), then each of LATER once it lets it again (GO<n>).
  root.Write("c/twice", "#!/bin/sh\n" + kSave + "( read go < \"${GO}0\"; save \"$NEW\" \"$1\"; n=0\n"
                        "  for later in $LATER; do n=$((n + 1))\n"
                        "    read go < \"$GO$n\"; save \"$later\" \"$1\"\n"
                        "  done ) </dev/null >/dev/null 2>&1 &\n");
  ::chmod((root.path() + "/c/twice").c_str(), 0755);
  Editor("c:\\twice");
  const std::string go = root.path() + "/go";
  for (const char* n : {"0", "1", "2"}) Pipe(std::string("go") + n);
  ::setenv("GO", go.c_str(), 1);
  ::setenv("LATER", (root.path() + "/later1.txt " + root.path() + "/later2.txt").c_str(), 1);
  root.Write("new.txt", Crlf({"@Fim_sai", "fala \"um\""}));
  root.Write("later1.txt", Crlf({"@Fim_sai", "fala \"dois\""}));
  root.Write("later2.txt", Crlf({"@Fim_sai", "fala \"três\""}));
  const std::string head = Crlf({"* sections", "@Outro_entra", "fala \"outro\"", "termina mudo",
                                 "*-*", "@SALA_2_SAI", "fala \"velho\"", "termina mudo", "*-*"});
  auto edited = [&](const char* said) { return head + Crlf({"@Fim_sai", said, "*-*"}); };

  root.Write("c/jogos/teste/teste.pro", kProgram);
  SignalAfter(go + "0", 1000);
  placescripts::EditScriptSection("teste.brl", "Fim_sai");
  EXPECT_EQ(Program(), edited("fala \"um\""));
  files::SetCurrentFolder("c:\\");  // the author goes elsewhere meanwhile
  const char* later[] = {"fala \"dois\"", "fala \"três\""};
  for (int n = 1; n <= 2; ++n) {
    Signal(go + std::to_string(n));
    EXPECT_TRUE(PumpUntil([&] { return Program() == edited(later[n - 1]); })) << n << Program();
  }
  EXPECT_TRUE(PumpUntil([&] { return TempFolderEmpty(); }));  // the editor has ended

  // Meanwhile the section was changed in the program file itself.
  files::SetCurrentFolder("c:\\jogos\\teste");
  root.Write("c/jogos/teste/teste.pro", kProgram);
  SignalAfter(go + "0", 1000);
  placescripts::EditScriptSection("teste.brl", "Fim_sai");
  const std::string changed = head + Crlf({"@Fim_sai", "fala \"outra mão\"", "*-*"});
  root.Write("c/jogos/teste/teste.pro", changed);
  const std::string errors = root.path() + "/stderr.txt";
  const int stderrCopy = ::dup(2), errorsFd = ::open(errors.c_str(), O_CREAT | O_WRONLY, 0600);
  ::dup2(errorsFd, 2);
  Signal(go + "1");
  const bool said = PumpUntil([&] { return root.Read("stderr.txt").find("later save") != std::string::npos; });
  ::dup2(stderrCopy, 2);
  ::close(stderrCopy);
  ::close(errorsFd);
  EXPECT_TRUE(said);
  EXPECT_NE(root.Read("stderr.txt").find("\\teste\\teste.pro: the section was changed meanwhile"),
            std::string::npos) << root.Read("stderr.txt");
  Signal(go + "2");
  EXPECT_EQ(Program(), changed);
  // The editor saves and ends; the program has looked again since, and left the save alone.
  const std::vector<std::string> last{Crlf({"@Fim_sai", "fala \"três\""})};
  EXPECT_TRUE(PumpUntil([&] { return TempFiles() == last && !launcher::LastProgramRunning(); }));
  KrCrt::PauseMs(2000);
  EXPECT_EQ(Program(), changed);
  EXPECT_EQ(TempFiles(), last);
  for (const char* name : {"GO", "LATER"}) ::unsetenv(name);
}

TEST(PlaceScriptNames, SectionsAndProgramFile) {
  EXPECT_EQ(placescripts::SectionName("Sala de  aula", "_entra"), "Sala_de__aula_entra");
  qevars::GameFileName = "c:\\jogos\\x\\Mapa.brl";
  EXPECT_EQ(placescripts::PlaceProgramFile(), "c:\\jogos\\x\\Mapa.PRO");
  qevars::GameFileName.clear();
}

}  // namespace
