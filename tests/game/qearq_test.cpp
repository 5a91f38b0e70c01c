/*
 * Tests how the game's .brl text files are read and written through LoadGameFile and SaveGameFile,
 * which work on the globals Game, CommentCount and GameFileName. Each test runs in a fixture that
 * resets the game before and after it and owns a temporary root whose c folder holds the files.
 * Load writes text to c/t.brl and loads it, and Save writes the current game to c/out.brl and
 * returns its bytes. Writing is checked against golden fixtures, and reading is checked against a
 * table of rule cases and by round trips that must give the same bytes back. Other tests check
 * that a failed write, or a file changed on disk since this copy read it, leaves the file on disk
 * as it was.
 */
#include "game/qearq.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>

#include <gtest/gtest.h>

#include "game/qemsg.h"
#include "game/qevars.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/allocations/allocations.h"
#include "support/reset_game.h"
#include "support/source_file.h"
#include "support/temp_root.h"
#include "game/game_compare.h"
#include "game/max_game.h"

namespace {

using namespace qevars;
using qearq::LoadGameFile;
using qearq::SaveGameFile;

// Fixtures come from the source tree, not the temporary root, so the comparisons with them include
// their line endings and Windows-1252 bytes.
std::string Fixture(const std::string& name) {
  return testsupport::ReadSourceFile("tests/game/fixtures/" + name);
}

// Lines written readably, stored as the file holds them: Windows-1252, each ended by CR LF.
std::string Crlf(std::initializer_list<std::string_view> lines) {
  std::string out;
  // Each line is converted before its ending is added, so the CR LF never goes through the
  // conversion; an empty list gives an empty string.
  for (std::string_view l : lines) out += text::Utf8ToCp1252(l) + "\r\n";
  return out;
}

class GameFile : public ::testing::Test {
 protected:
  // Game and its counters are globals, so resetting on both sides keeps one test's state out of
  // the next.
  void SetUp() override { testsupport::ResetGame(); }
  void TearDown() override { testsupport::ResetGame(); }
  qearq::TLoadResult Load(const std::string& content) {
    // The loader takes names relative to the c folder, so the bare t.brl names c/t.brl in the
    // root.
    root.Write("c/t.brl", content);
    return LoadGameFile("t.brl");
  }
  // The game as a new file out.brl holds it.
  std::string Save() {
    // A save is refused when a file exists under a name this copy never read, for example after a
    // Load of t.brl; removing out.brl first lets each Save go through.
    std::filesystem::remove(root.path() + "/c/out.brl");
    GameFileName = "out.brl";
    qearq::TSaveResult r = SaveGameFile();
    // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a helper that returns a
    // value; the file is still read so the caller can compare it.
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.MessageKey, "QEARQOK");
    return root.Read("c/out.brl");
  }
  void SetFixedDates() {
    // Both dates are set to one fixed text so the written bytes can match the golden fixture.
    Game.GeneralData.CreationDate = Game.GeneralData.VersionDate = "5/3/2008 - Quarta";
  }
  testsupport::TempRoot root;
};

// ---- Writing ----

TEST_F(GameFile, NewGameIsWrittenAsTheGoldenFile) {
  NewGame();
  SetFixedDates();
  EXPECT_EQ(Save(), Fixture("new_game.brl"));
}

// Builds a game with gaps to check which parts the writer leaves out: extra comments, empty slide
// and place slots, slides beyond SlideCount, and optional slide fields.
TEST_F(GameFile, WriterSkipsEmptyFieldsSlotsAndCommentsAsLaidOut) {
  NewGame();
  SetFixedDates();
  Game.GeneralData.Comments = {"um", "dois", "", "", ""};
  CommentCount = 1;  // comments 2 to 5 only when more than one is in use
  TLugar& capa = *Game.Places[1];
  capa.SlideCount = 3;
  for (int j : {1, 3, 4}) {  // slot 2 empty, slot 4 beyond the count
    capa.Slides[j] = std::make_unique<TSlide>();
    InitSlide(*capa.Slides[j]);
  }
  // Text lines are written under keys 0, 1, 2 by position; the empty line keeps its key, and x=y
  // is written unchanged because the reader takes the value after the first '='.
  capa.Slides[1]->Text = {"a", "", "x=y"};
  // Only slide 3 sets these, and the expected text shows POSIÇÃO FIGURA, EFEITO and POSIÇÃO TEXTO
  // only under it, so empty optional fields are not written.
  capa.Slides[3]->PicturePosition = "cima";
  capa.Slides[3]->Effect = "CRESCER";
  capa.Slides[3]->TextPosition = "baixo";
  capa.Slides[3]->AutoAdvance = true;
  Game.PlaceCount = 3;  // slot 2 empty, slot 3 an unnamed place
  Game.Places[3] = std::make_unique<TLugar>();
  InitPlace(*Game.Places[3]);
  Game.Places[3]->Points = -4;
  Game.Places[3]->EndsGame = true;
  Game.Places[3]->Name = "Fim";
  std::string text = Save();
  // Flags are written as SIM or NÃO, and place 3's negative points as -4.
  std::string_view expectedEnd = R"(COMENTÁRIOS=um
[MODELO]
FUNDO=
FONTE DO TEXTO=Arial,24,NÃO
LUGARES=3
[LUGAR 1]
NOME=Capa
DESCRIÇÃO=
CATEGORIA=
RESPOSTA ESPERADA=
LUGAR OK=
LUGAR ERRO=
PONTUAÇÃO=0
TERMINADOR=NÃO
NÚMERO DE SLIDES=3
MÍDIA=
COR DO FUNDO=
COR DA LETRA=
FUNDO=
[SLIDE 1 1]
TÍTULO=Meu jogo
FIGURA=
MÍDIA=
ESPERA MÍDIA=SIM
AUTO AVANÇA=NÃO
FALA TEXTO=SIM
0=a
1=
2=x=y
[SLIDE 1 3]
TÍTULO=Meu jogo
POSIÇÃO FIGURA=cima
FIGURA=
MÍDIA=
ESPERA MÍDIA=SIM
EFEITO=CRESCER
AUTO AVANÇA=SIM
FALA TEXTO=SIM
POSIÇÃO TEXTO=baixo
[LUGAR 3]
NOME=Fim
DESCRIÇÃO=
CATEGORIA=
RESPOSTA ESPERADA=
LUGAR OK=
LUGAR ERRO=
PONTUAÇÃO=-4
TERMINADOR=SIM
NÚMERO DE SLIDES=0
MÍDIA=
COR DO FUNDO=
COR DA LETRA=
FUNDO=
)";
  // Compared with the empty separator lines taken out, the layout reads as written above.
  std::string joined = text::Cp1252ToUtf8(text);
  // Blank lines separate sections in the file; they are dropped, and the text is converted to
  // UTF-8 first, so the accented keys match the raw string above.
  std::string withoutBlank;
  for (const std::string& l : files::SplitLines(joined))
    if (!l.empty()) withoutBlank += l + "\n";
  std::size_t at = withoutBlank.find("COMENTÁRIOS=");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(withoutBlank.substr(at), expectedEnd);
  // An empty ProgramFile writes no SCRIPT= line at all.
  EXPECT_EQ(text.find("SCRIPT="), std::string::npos);
  // A blank CR LF line comes before the section header, as here before the second written slide.
  EXPECT_NE(text.find("\r\n\r\n[SLIDE 1 3]\r\n"), std::string::npos);
  EXPECT_EQ(text.find("\n\n"), std::string::npos);  // every line ends with CR LF
}

TEST_F(GameFile, GameWithoutPlacesWritesTheTwoFirstSections) {
  NewGame();
  SetFixedDates();
  // With the only place removed and the count at 0, just the general data and model sections are
  // left.
  Game.Places[1].reset();
  Game.PlaceCount = 0;
  Game.GeneralData.ProgramFile = "jogo.pro";
  std::string expected = Fixture("new_game.brl");
  // The cut ends right after the CR LF of the model section's last line; the +2 keeps that CR LF
  // and drops the blank line and everything from [LUGAR 1].
  expected = expected.substr(0, expected.find("\r\n\r\n[LUGAR 1]") + 2);
  // 9 is the length of LUGARES=1, so only the count changes.
  expected.replace(expected.find("LUGARES=1"), 9, "LUGARES=0");
  // When ProgramFile is set, its SCRIPT= line is written just before the comments line.
  expected.insert(expected.find("COMENT"), "SCRIPT=jogo.pro\r\n");
  EXPECT_EQ(Save(), expected);
}

TEST_F(GameFile, FailedSaveKeepsTheOldFile) {
  root.Write("c/out.brl", "velho");
  NewGame();
  GameFileName = "out.brl";
  // Recording the stamp as if this copy had read the old file keeps the save from being refused as
  // changed on disk, so it reaches the write failure.
  qearq::SetGameFileStampForTests(files::FileStamp(GameFileName));  // as this copy read it
  files::SimulateWriteFailure(true);
  qearq::TSaveResult r = SaveGameFile();
  // The failure is switched off at once, before any check, so later saves write normally.
  files::SimulateWriteFailure(false);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.MessageKey, "QEERRCRI");
  // The old bytes remain, so the target was not truncated before the new text was fully written.
  EXPECT_EQ(root.Read("c/out.brl"), "velho");
}

TEST_F(GameFile, SaveIntoReadOnlyFolderKeepsTheOldFile) {
  // A process running as root can write into a 0555 folder, so the refusal would not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  root.Write("c/jogo/out.brl", "velho");
  // 0555 lets the folder be read and entered but not written, so no new file can be made inside
  // it.
  ASSERT_EQ(::chmod((root.path() + "/c/jogo").c_str(), 0555), 0);
  NewGame();
  // The backslash separator in the game name resolves to c/jogo/out.brl in the root.
  GameFileName = "jogo\\out.brl";
  qearq::SetGameFileStampForTests(files::FileStamp(GameFileName));
  qearq::TSaveResult r = SaveGameFile();
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.MessageKey, "QEERRCRI");
  EXPECT_EQ(root.Read("c/jogo/out.brl"), "velho");
}

// ---- Reading ----

TEST_F(GameFile, TolerantFileIsSavedNormalised) {
  root.Write("c/t.brl", Fixture("tolerant.brl"));
  qearq::TLoadResult r = LoadGameFile("t.brl");
  ASSERT_TRUE(r.Ok) << r.LineNumber << ": " << r.LineText;
  // These checks hold the loader to what the tolerant fixture contains before its normalised form
  // is compared.
  EXPECT_EQ(CommentCount, 3);
  EXPECT_FALSE(Game.Places[3]);
  EXPECT_FALSE(Game.Places[4]);
  EXPECT_FALSE(Game.Places[5]->Slides[1]);  // its header was the file's last line
  std::string saved = Save();
  EXPECT_EQ(saved, Fixture("tolerant_saved.brl"));
  // The normalised text reads back to itself.
  ASSERT_TRUE(Load(saved).Ok);
  EXPECT_EQ(Save(), saved);
}

TEST_F(GameFile, EveryKindOfLineEndReadsTheSameGame) {
  // The extra comment line at the top ensures the first line's ending is replaced as well.
  std::string crlf = "; um jogo\r\n" + Fixture("tolerant.brl");
  ASSERT_TRUE(Load(crlf).Ok);
  std::string expected = Save();
  auto replaced = [&](const std::string& end) {
    std::string out;
    // Cuts the CR LF text into lines and adds the new ending to each; next + 2 steps over CR LF,
    // and a last piece with no ending gets one, so "a\r\nb" becomes "a\nb\n" for "\n".
    for (std::size_t at = 0, next; at < crlf.size(); at = next + 2) {
      next = crlf.find("\r\n", at);
      if (next == std::string::npos) next = crlf.size();
      out += crlf.substr(at, next - at) + end;
    }
    return out;
  };
  for (const char* end : {"\r", "\n"}) {
    // Clears the game from the previous pass so each ending is read from the same state.
    ResetForTests();
    qearq::TLoadResult r = Load(replaced(end));
    ASSERT_TRUE(r.Ok) << r.LineNumber << ": " << r.LineText;
    EXPECT_EQ(Save(), expected) << (end[0] == '\r' ? "CR" : "LF");
  }
}

// A line of megabytes costs what its value keeps: the 999 characters after the '='. The file
// is never held whole, nor any of its lines: the load holds a fraction of one line at most.
TEST_F(GameFile, HugeLinesKeepTheStartOfTheirValue) {
  // 8 << 20 is 8 MiB, the length of each of the two long values.
  const std::string huge(8 << 20, 'x');
  root.Write("c/t.brl", "[MODELO]\r\nLUGARES=1\r\n[LUGAR 1]\r\nNOME=" + huge +
                            "\r\n[SLIDE 1 1]\r\n0=" + huge + "\r\n1=fim");
  // The peak is counted from here, and it must stay under a quarter of one long line, 2 MiB, so
  // neither the whole file nor a whole line can be held.
  testsupport::TAllocations load;
  ASSERT_TRUE(LoadGameFile("t.brl").Ok);
  EXPECT_LT(load.Peak(), static_cast<int64_t>(huge.size() / 4));
  // The name and the first text line both keep the first MaxTextLength characters, and the short
  // line after the long one still reads as its own entry.
  EXPECT_EQ(Game.Places[1]->Name, huge.substr(0, qevars::MaxTextLength));
  EXPECT_EQ(Game.Places[1]->Slides[1]->Text,
            (std::vector<std::string>{huge.substr(0, qevars::MaxTextLength), "fim"}));
}

TEST_F(GameFile, SavingThroughASymbolicLinkReplacesTheGameItNames) {
  root.Write("c/jogos/real.brl", "velho");
  // A relative link target is resolved from the link's folder, so c/link.brl points at
  // c/jogos/real.brl.
  ASSERT_EQ(::symlink("jogos/real.brl", (root.path() + "/c/link.brl").c_str()), 0);
  NewGame();
  SetFixedDates();
  // With no file at out.brl, this gives the bytes the save through the link must write.
  std::string saved = Save();  // written to out.brl
  GameFileName = "link.brl";
  qearq::SetGameFileStampForTests(files::FileStamp(GameFileName));
  ASSERT_TRUE(SaveGameFile().Ok);
  EXPECT_EQ(root.Read("c/jogos/real.brl"), saved);
  struct stat st;
  // lstat does not follow the link, so S_ISLNK shows the link itself is still there and was not
  // replaced by a regular file.
  ASSERT_EQ(::lstat((root.path() + "/c/link.brl").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Another copy of the program saves the game between this copy's reading and its save: the
// save refuses, keeps the other copy's file and leaves nothing behind, unless told to replace
// it; after its own save the next one goes through. A file changed in place, and a file under
// a name this copy never read (saving under a new name), are refused alike; a file removed
// meanwhile is simply written.
TEST_F(GameFile, ASaveNeverOverwritesAFileChangedSinceThisCopyReadIt) {
  root.Write("c/t.brl", Crlf({"[DADOS GERAIS]", "NOME DO JOGO=Lido"}));
  ASSERT_TRUE(LoadGameFile("t.brl").Ok);
  GameFileName = "t.brl";
  Game.GeneralData.GameName = "Meu";
  const std::string theirs = Crlf({"[DADOS GERAIS]", "NOME DO JOGO=Deles"});
  // Writes the other copy's version after this copy's load, so the file on disk no longer matches
  // what this copy read.
  ASSERT_TRUE(files::SafeReplace("t.brl", theirs));
  qearq::TSaveResult r = SaveGameFile();
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.ChangedOnDisk);
  EXPECT_EQ(r.MessageKey, "QEERRCRI");
  EXPECT_EQ(root.Read("c/t.brl"), theirs);
  // Passing true forces the replace, and the result then reports no change on disk.
  r = SaveGameFile(true);
  EXPECT_TRUE(r.Ok);
  EXPECT_FALSE(r.ChangedOnDisk);
  const std::string mine = root.Read("c/t.brl");
  EXPECT_NE(mine.find("NOME DO JOGO=Meu\r\n"), std::string::npos);
  // This copy's own save records the new stamp, so a plain save now goes through.
  EXPECT_TRUE(SaveGameFile().Ok);

  root.Write("c/t.brl", mine + "; mais uma linha\r\n");  // the same file, written in place
  EXPECT_TRUE(SaveGameFile().ChangedOnDisk);
  // u.brl was never read by this copy, so a file already there is refused like a changed one and
  // keeps its bytes.
  GameFileName = "u.brl";
  root.Write("c/u.brl", theirs);
  EXPECT_TRUE(SaveGameFile().ChangedOnDisk);
  EXPECT_EQ(root.Read("c/u.brl"), theirs);
  std::filesystem::remove(root.path() + "/c/u.brl");
  // Once u.brl is removed, the save simply writes it, with the same bytes as the save to t.brl.
  EXPECT_TRUE(SaveGameFile().Ok);
  EXPECT_EQ(root.Read("c/u.brl"), mine);
  // Neither the refused nor the forced saves leave a temporary file with the save's prefix in the
  // folder.
  for (const auto& entry : std::filesystem::directory_iterator(root.path() + "/c"))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".brelvin-")) << entry.path();
}

TEST_F(GameFile, EarlierFormatLoadsWithEmptyNewFields) {
  // Fields the earlier format lacks keep the fresh game's empty values, while those it holds, such
  // as the second comment and the bold flag, are read.
  qearq::TLoadResult r = Load(Fixture("earlier_format.brl"));
  ASSERT_TRUE(r.Ok) << r.LineNumber << ": " << r.LineText;
  EXPECT_EQ(Game.GeneralData.ProgramFile, "");
  EXPECT_EQ(Game.GeneralData.Comments[1], "segundo");
  EXPECT_EQ(CommentCount, 2);
  EXPECT_TRUE(Game.Font.Bold);
  EXPECT_EQ(Game.PlaceCount, 2);
  EXPECT_EQ(Game.Places[1]->Category, "");
  EXPECT_EQ(Game.Places[1]->Media, "tema.mid");
  EXPECT_EQ(Game.Places[1]->Slides[1]->Effect, "");
  EXPECT_EQ(Game.Places[1]->Slides[1]->Text, std::vector<std::string>{"Bem-vindo"});
  EXPECT_EQ(Game.Places[2]->Points, 10);
  EXPECT_TRUE(Game.Places[2]->EndsGame);
}

// One loader rule: content is the raw file bytes, and check, when set, runs after the load whether
// it failed or not.
struct RuleCase {
  const char* name;
  std::string content;
  int failLine;          // 0: the load succeeds
  std::string failText;  // Windows-1252
  std::function<void()> check;
};

// These dereference the slot unchecked, so a case may use them only on slots it expects to be
// filled.
TLugar& P(int i) { return *Game.Places[i]; }
TSlide& S(int i, int j) { return *Game.Places[i]->Slides[j]; }

std::vector<RuleCase> RuleCases() {
  // Prefixed where a slide case needs its place to exist before the slide header.
  const std::string place1 = Crlf({"[LUGAR 1]", "NOME=Capa"});
  return {
      {"value keeps its blanks", Crlf({"[LUGAR 1]", "NOME = Casa "}), 0, "",
       [] { EXPECT_EQ(P(1).Name, " Casa "); }},
      {"value after the first equals", Crlf({"[LUGAR 1]", "RESPOSTA ESPERADA=a=b|c"}), 0, "",
       [] { EXPECT_EQ(P(1).ExpectedAnswer, "a=b|c"); }},
      {"value cut at 999", Crlf({"[LUGAR 1]", "NOME=" + std::string(1200, 'x')}), 0, "",
       [] { EXPECT_EQ(P(1).Name, std::string(999, 'x')); }},
      {"keys upper-cased with accents", Crlf({"[lugar 1]", " pontuação =7", "número de slides=2"}),
       0, "", [] { EXPECT_EQ(P(1).Points, 7); EXPECT_EQ(P(1).SlideCount, 2); }},
      {"place with only a name", Crlf({"[LUGAR 2]", "NOME=Só"}), 0, "",
       [] {
         // A lone place section raises PlaceCount to its number, and the fields it lacks take
         // fresh values.
         EXPECT_EQ(Game.PlaceCount, 2);
         EXPECT_EQ(P(2).Points, 0);
         EXPECT_FALSE(P(2).EndsGame);
         EXPECT_EQ(P(2).BackgroundColor, "");
         EXPECT_EQ(P(2).SlideCount, 0);
         EXPECT_EQ(P(1).Name, "Capa");  // the fresh game's place stays
       }},
      {"slide with only a title", place1 + Crlf({"[SLIDE 1 1]", "TÍTULO=t"}), 0, "",
       [] {
         // Slide flags missing from the file default to true, false and true.
         EXPECT_TRUE(S(1, 1).WaitForMedia);
         EXPECT_FALSE(S(1, 1).AutoAdvance);
         EXPECT_TRUE(S(1, 1).TextSpoken);
         EXPECT_EQ(P(1).SlideCount, 0);  // not changed by the slide
       }},
      {"place flag upper-cased, slide flag not",
       Crlf({"[LUGAR 1]", "TERMINADOR=sim", "[SLIDE 1 1]", "ESPERA MÍDIA=sim", "AUTO AVANÇA=1",
             "FALA TEXTO=NÃO", "[LUGAR 2]", "TERMINADOR=", "[SLIDE 2 1]", "FALA TEXTO="}),
       0, "",
       [] {
         // The place flag is upper-cased, so sim reads true; slide flags are compared unchanged,
         // so sim reads false while 1 reads true; an empty value reads false for both.
         EXPECT_TRUE(P(1).EndsGame);
         EXPECT_FALSE(S(1, 1).WaitForMedia);
         EXPECT_TRUE(S(1, 1).AutoAdvance);
         EXPECT_FALSE(S(1, 1).TextSpoken);
         EXPECT_FALSE(P(2).EndsGame);
         EXPECT_FALSE(S(2, 1).TextSpoken);
       }},
      {"points not a number", Crlf({"[LUGAR 1]", "PONTUAÇÃO=12x", "[LUGAR 2]", "PONTUAÇÃO=-3"}),
       0, "", [] { EXPECT_EQ(P(1).Points, 0); EXPECT_EQ(P(2).Points, -3); }},
      {"text lines by digit keys", place1 + Crlf({"[SLIDE 1 2]", "7=a", "1=", "0=x=y", " 3 =z"}),
       0, "", [] { EXPECT_EQ(S(1, 2).Text, (std::vector<std::string>{"a", "", "x=y", "z"})); }},
      {"old place keys ignored", Crlf({"[LUGAR 1]", "SCRIPT=a", "SCRIPTFINAL=b", "NOME=n"}), 0,
       "", [] { EXPECT_EQ(P(1).Name, "n"); }},
      {"comments and blank lines anywhere",
       Crlf({"; início", "", "[MODELO]", ";x", "  ", "FUNDO=f.jpg"}), 0, "",
       [] { EXPECT_EQ(Game.BackgroundPicture, "f.jpg"); }},
      {"second section replaces the place",
       Crlf({"[LUGAR 3]", "NOME=a", "PONTUAÇÃO=5", "[LUGAR 3]", "NOME=b"}), 0, "",
       [] { EXPECT_EQ(P(3).Name, "b"); EXPECT_EQ(P(3).Points, 0); }},
      {"place count is the highest place",
       Crlf({"[MODELO]", "LUGARES=2", "[LUGAR 1]", "[LUGAR 2]", "[LUGAR 5]", "NOME=e"}), 0, "",
       [] {
         // PlaceCount follows the highest place section read, not LUGARES=2; slots 3 and 4 in
         // between stay empty.
         EXPECT_EQ(Game.PlaceCount, 5);
         EXPECT_FALSE(Game.Places[3]);
         EXPECT_FALSE(Game.Places[4]);
       }},
      {"model after the places empties them", Crlf({"[LUGAR 4]", "NOME=x", "[MODELO]", "FUNDO="}), 0, "",
       [] {
         // A model section clears the places read so far and the fresh game's place 1, and with no
         // LUGARES key the count is 0.
         EXPECT_EQ(Game.PlaceCount, 0);
         EXPECT_FALSE(Game.Places[4]);
         EXPECT_FALSE(Game.Places[1]);
       }},
      {"general data reset, comment count",
       Crlf({"[DADOS GERAIS]", "AUTOR=x", "COMENTÁRIOS4=z", "SCRIPT=p.pro"}), 0, "",
       [] {
         // GameName keeps the fresh value, and COMENTÁRIOS4 alone raises CommentCount to 4.
         EXPECT_EQ(Game.GeneralData.GameName, "Jogo experimental");
         EXPECT_EQ(Game.GeneralData.Author, "x");
         EXPECT_EQ(Game.GeneralData.ProgramFile, "p.pro");
         EXPECT_EQ(CommentCount, 4);
       }},
      {"empty file", "", 0, "",
       [] {
         // An empty file loads as the fresh game, with its single place.
         EXPECT_EQ(Game.PlaceCount, 1);
         EXPECT_EQ(P(1).Name, "Capa");
         EXPECT_TRUE(Game.Narrating);
       }},
      {"header on the last line after a section",
       Crlf({"[DADOS GERAIS]", "NOME DO JOGO=a", "[LUGAR 2]"}), 0, "",
       [] { EXPECT_FALSE(Game.Places[2]); EXPECT_EQ(Game.PlaceCount, 1); }},
      {"lone line feeds", text::Utf8ToCp1252("[LUGAR 1]\nNOME=a\r\nPONTUAÇÃO=4\n[LUGAR 2]\nX"),
       5, "X", [] { EXPECT_EQ(P(1).Name, "a"); EXPECT_EQ(P(1).Points, 4); }},
      {"lower-case headers", Crlf({"[dados gerais]", "autor=b", "[modelo]", "lugares=0"}), 0, "",
       [] { EXPECT_EQ(Game.GeneralData.Author, "b"); EXPECT_EQ(Game.PlaceCount, 0); }},
      // Failures: the line number counts every line read.
      {"header with a trailing blank", Crlf({"[DADOS GERAIS] ", "AUTOR=x"}), 1, "[DADOS GERAIS] ",
       nullptr},
      {"key line outside a section", Crlf({"; c", "", "NOME=x"}), 3, "NOME=x", nullptr},
      {"unknown key", Crlf({"[LUGAR 1]", "", "COR=1"}), 3, "COR=1", nullptr},
      {"empty key", Crlf({"[LUGAR 1]", "=abc"}), 2, "=abc", nullptr},
      {"blank before a comment", Crlf({"[MODELO]", " ;x"}), 2, " ;x", nullptr},
      {"key of another section", Crlf({"[MODELO]", "NOME=x"}), 2, "NOME=x", nullptr},
      {"place number not a number", Crlf({"[LUGAR x]"}), 1, "x", nullptr},
      {"place number 0", Crlf({"[LUGAR 0]"}), 1, "0", nullptr},
      {"place number above the slots", Crlf({"[LUGAR 1001]"}), 1, "1001", nullptr},
      {"slide number above the slots", place1 + Crlf({"[SLIDE 1 51]", "TÍTULO=t"}), 3, "1 51", nullptr},
      {"slide place above the slots", Crlf({"[SLIDE 1001 1]"}), 1, "1001 1", nullptr},
      {"slide header without slide number", Crlf({"[SLIDE 1]"}), 1, "1", nullptr},
      {"place count above the slots", Crlf({"[MODELO]", "LUGARES=1001"}), 2, "LUGARES=1001",
       nullptr},
      {"place count not a number", Crlf({"[MODELO]", "LUGARES=dois"}), 2, "LUGARES=dois",
       nullptr},
      {"slide count above the slots", Crlf({"[LUGAR 1]", "NÚMERO DE SLIDES=51"}), 2,
       text::Utf8ToCp1252("NÚMERO DE SLIDES=51"), nullptr},
      {"negative slide count", Crlf({"[LUGAR 1]", "NÚMERO DE SLIDES=-1"}), 2,
       text::Utf8ToCp1252("NÚMERO DE SLIDES=-1"), nullptr},
      {"what was read before the fault stays",
       Crlf({"[LUGAR 2]", "NOME=a", "[LUGAR 3]", "NOME=b", "X"}), 5, "X",
       [] { EXPECT_EQ(P(2).Name, "a"); EXPECT_FALSE(Game.Places[3]); }},
  };
}

TEST_F(GameFile, ReadingRules) {
  for (const RuleCase& c : RuleCases()) {
    SCOPED_TRACE(c.name);
    // Each case starts from a reset game, so one case's effects cannot reach the next.
    ResetForTests();
    qearq::TLoadResult r = Load(c.content);
    EXPECT_EQ(r.Ok, c.failLine == 0);
    if (c.failLine) {
      EXPECT_EQ(r.LineNumber, c.failLine);
      EXPECT_EQ(r.LineText, c.failText);
      // Parse faults carry no message key, unlike the slide of an empty place, which reports
      // QELSLINV.
      EXPECT_EQ(r.MessageKey, "");
    }
    // Runs after failures too, so the last case can see what was read before the fault.
    if (c.check) c.check();
  }
}

TEST_F(GameFile, FontValueIsTakenApart) {
  struct FontCase {
    const char* value;
    const char* face;
    int size;
    bool bold;
  };
  // The value splits on commas. A missing or non-numeric size gives 20 and a false bold even when
  // a flag follows, as in Arial,xx,SIM. Blanks around the size are allowed and a negative size is
  // kept. Bold is true for SIM, 1 and S but false for lower-case sim.
  const FontCase cases[] = {
      {"Arial,24,NÃO", "Arial", 24, false},     {"Arial,24,SIM", "Arial", 24, true},
      {"Arial,24", "Arial", 20, false},         {"Arial,xx,SIM", "Arial", 20, false},
      {"Arial", "Arial", 20, false},            {"Verdana, 16 ,1", "Verdana", 16, true},
      {"Verdana,16,sim", "Verdana", 16, false}, {"", "", 20, false},
      {",,S", "", 20, false},                   {"A,-3,S", "A", -3, true},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(Load(Crlf({"[MODELO]", std::string("FONTE DO TEXTO=") + c.value})).Ok);
    EXPECT_EQ(Game.Font.FaceName, c.face);
    EXPECT_EQ(Game.Font.Size, c.size);
    EXPECT_EQ(Game.Font.Bold, c.bold);
  }
}

TEST_F(GameFile, LoadingStartsFromAFreshGame) {
  Game.RandomOrder = true;
  ASSERT_TRUE(Load(Crlf({"[DADOS GERAIS]", "COMENTÁRIOS5=z", "[MODELO]", "LUGARES=0",
                         "[LUGAR 9]"})).Ok);
  // The second load starts fresh: comment 5 and place 9 from the first load are gone, and the
  // count comes only from place 2.
  ASSERT_TRUE(Load(Crlf({"[LUGAR 2]", "NOME=b"})).Ok);
  EXPECT_EQ(Game.GeneralData.Comments[4], "");
  EXPECT_EQ(CommentCount, 0);
  EXPECT_FALSE(Game.Places[9]);
  EXPECT_EQ(Game.PlaceCount, 2);
  // RandomOrder, set before both loads, keeps its value through them.
  EXPECT_TRUE(Game.RandomOrder);
}

TEST_F(GameFile, SlideOfAnEmptyPlaceFails) {
  qearq::TLoadResult r = Load(Crlf({"[LUGAR 1]", "[SLIDE 3 1]", "TÍTULO=a", "[LUGAR 4]"}));
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.MessageKey, "QELSLINV");
  EXPECT_EQ(r.LineNumber, 4);
  EXPECT_EQ(r.LineText, "[LUGAR 4]");
  EXPECT_FALSE(Game.Places[4]);
}

TEST_F(GameFile, MissingFileFailsWithoutALine) {
  qearq::TLoadResult r = LoadGameFile("nada.brl");
  EXPECT_FALSE(r.Ok);
  // LineNumber 0 marks a fault before any line was read.
  EXPECT_EQ(r.LineNumber, 0);
}

TEST_F(GameFile, ErrorReport) {
  using K = qearq::TReportKind;
  // Turns the report steps into one string: say steps with their key and new-line count, write
  // steps with their text, then flush and enter.
  auto kinds = [](const std::vector<qearq::TReportStep>& steps) {
    std::string s;
    for (const auto& st : steps)
      s += (st.Kind == K::SayMessage      ? "say:" + st.Text + "/" + std::to_string(st.NewLines)
            : st.Kind == K::WriteLnSpoken ? "write:" + st.Text
            : st.Kind == K::FlushKeyboard ? std::string("flush")
                                          : std::string("enter")) + " ";
    return s;
  };
  // A missing file reports only the general error key, with no line or content.
  EXPECT_EQ(kinds(qearq::LoadErrorReport(LoadGameFile("nada.brl"))), "say:QEERRARQ/1 ");
  EXPECT_EQ(kinds(qearq::LoadErrorReport(Load(Crlf({"[LUGAR 1]", "", "COR=1"})))),
            "say:QEERRARQ/1 say:QELINHA/0 write:3 say:QECONTEU/1 write:COR=1 flush "
            "say:QEAPTENT/1 enter ");
  // The slide fault puts its own key before the general report.
  EXPECT_EQ(kinds(qearq::LoadErrorReport(Load(Crlf({"[SLIDE 2 1]"})))),
            "say:QELSLINV/1 say:QEERRARQ/1 say:QELINHA/0 write:1 say:QECONTEU/1 "
            "write:[SLIDE 2 1] flush say:QEAPTENT/1 enter ");
  // A line longer than the screen shows is cut in the report, which says where.
  const std::string huge(1 << 20, 'a');
  // The long line is cut to ReportTextLength characters, followed by a note that gives where it
  // was cut.
  EXPECT_EQ(kinds(qearq::LoadErrorReport(Load("[DADOS GERAIS]\r\n" + huge))),
            "say:QEERRARQ/1 say:QELINHA/0 write:2 say:QECONTEU/1 write:" +
                huge.substr(0, text::ReportTextLength) +
                "... (texto cortado no caractere 640) flush say:QEAPTENT/1 enter ");
}

TEST_F(GameFile, StrToIntOrZero) {
  // Only a whole number parses: empty text or trailing letters give 0, a leading blank and a minus
  // sign are accepted.
  EXPECT_EQ(qearq::StrToIntOrZero(""), 0);
  EXPECT_EQ(qearq::StrToIntOrZero("abc"), 0);
  EXPECT_EQ(qearq::StrToIntOrZero("12x"), 0);
  EXPECT_EQ(qearq::StrToIntOrZero("-3"), -3);
  EXPECT_EQ(qearq::StrToIntOrZero(" 42"), 42);
}

TEST_F(GameFile, MaximumGameRoundTrip) {
  gametest::BuildMaximumGame();
  Game.RandomOrder = true;
  Game.Narrating = false;
  std::string first = Save();
  // The built game is moved out as the expectation, and the reset then lets the load build Game
  // anew.
  TJogo expected = std::move(Game);
  int32_t expectedComments = CommentCount;
  ResetForTests();
  qearq::TLoadResult r = LoadGameFile("out.brl");
  ASSERT_TRUE(r.Ok) << r.LineNumber << ": " << r.LineText;
  gametest::ExpectSameGame(Game, expected);
  EXPECT_EQ(CommentCount, expectedComments);
  // Narrating reads back true although it was saved as false, so the load does not restore it from
  // the file.
  EXPECT_TRUE(Game.Narrating);
  // Saving the loaded game gives the first file's bytes again.
  EXPECT_EQ(Save(), first);
}

}  // namespace
