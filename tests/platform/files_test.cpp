#include "platform/backends.h"
#include "platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/text.h"
#include "support/temp_root.h"

namespace {

using testsupport::TempRoot;

TEST(Files, DriveLettersMapIntoTheRoot) {
  TempRoot root;
  const std::string& r = root.path();
  EXPECT_EQ(files::HostPath("c:\\tarquo\\brelvin"), r + "/c/tarquo/brelvin");
  EXPECT_EQ(files::HostPath("D:/x/y.txt"), r + "/d/x/y.txt");
  EXPECT_EQ(files::HostPath("z:\\usr\\share"), "/usr/share");
  EXPECT_EQ(files::HostPath("C:\\a\\..\\b\\.\\c"), r + "/c/b/c");
  EXPECT_EQ(files::HostPath("\\windows"), r + "/c/windows");  // current drive is C:
  EXPECT_EQ(files::HostPath("windows\\x"), r + "/c/windows/x");
}

// ".." at a drive's root stays at that root, whatever the path is resolved for.
TEST(Files, DotDotStaysAtTheDriveRoot) {
  TempRoot root;
  const std::string& r = root.path();
  ASSERT_TRUE(files::SetCurrentFolder("c:\\WINDOWS"));
  struct Case {
    const char* path;
    std::string host;
  };
  for (const Case& c : {Case{"c:\\..\\esc1", r + "/c/esc1"},
                        Case{"C:\\..\\..", r + "/c"},
                        Case{"c:/a/../../../b", r + "/c/b"},
                        Case{"\\..\\x", r + "/c/x"},
                        Case{"..\\..\\..\\x", r + "/c/x"},
                        Case{"c:..\\..\\y", r + "/c/y"},
                        Case{"d:\\..\\e", r + "/d/e"},
                        Case{"z:\\..\\usr", "/usr"}})
    EXPECT_EQ(files::HostPath(c.path), c.host) << c.path;
  ASSERT_TRUE(files::CreateFolder("c:\\..\\esc1"));
  EXPECT_TRUE(files::FolderExists("c:\\esc1"));
  EXPECT_FALSE(files::FolderExists("z:" + r + "/esc1"));
  ASSERT_TRUE(files::SetCurrentFolder("c:\\..\\.."));
  EXPECT_EQ(files::CurrentFolder(), "C:\\");
}

// A current folder removed by someone else keeps its name for the paths in it: they fail
// there instead of landing at the Linux root.
TEST(Files, ACurrentFolderRemovedMeanwhileKeepsItsPaths) {
  TempRoot root;
  ASSERT_TRUE(files::CreateFolder("c:\\jogo"));
  ASSERT_TRUE(files::SetCurrentFolder("c:\\jogo"));
  std::filesystem::remove(root.path() + "/c/jogo");
  EXPECT_EQ(files::HostPath("teste.pro"), root.path() + "/c/jogo/teste.pro");
  EXPECT_FALSE(files::SafeReplace("teste.pro", "x"));
  EXPECT_EQ(files::CurrentFolder(), "C:\\jogo");
  ASSERT_TRUE(files::SetCurrentFolder("c:\\"));
}

TEST(Files, WindowsFormOfHostPaths) {
  TempRoot root;
  EXPECT_EQ(files::WindowsPath(root.path() + "/c/tarquo/som"), "C:\\tarquo\\som");
  EXPECT_EQ(files::WindowsPath(root.path() + "/c"), "C:\\");
  EXPECT_EQ(files::WindowsPath("/usr/lib"), "Z:\\usr\\lib");
  EXPECT_EQ(files::CurrentFolder(), "C:\\");
  ASSERT_TRUE(files::SetCurrentFolder("c:\\WINDOWS"));
  EXPECT_EQ(files::CurrentFolder(), "C:\\windows");
  EXPECT_FALSE(files::SetCurrentFolder("c:\\missing"));
  EXPECT_EQ(files::CurrentFolder(), "C:\\windows");
}

TEST(Files, LookupIgnoresCaseAndConvertsNames) {
  TempRoot root;
  root.Write("c/Jogos/Ação/Jogo1.BRL", "x");
  root.Write("c/Jogos/bb", "1");
  root.Write("c/Jogos/BB", "2");
  std::string base = root.path() + "/c/Jogos/";
  EXPECT_EQ(files::HostPath("c:\\JOGOS\\AÇÃO\\jogo1.brl"_w), base + "Ação/Jogo1.BRL");
  EXPECT_TRUE(files::FileExists("c:\\jogos\\ação\\JOGO1.brl"_w));
  EXPECT_EQ(files::HostPath("c:\\jogos\\bb"), base + "bb");  // exact name first
  EXPECT_EQ(files::HostPath("c:\\jogos\\Bb"), base + "BB");  // ties: sorted order
  EXPECT_EQ(files::HostPath("c:\\jogos\\Novo.txt"), base + "Novo.txt");  // keeps new case
  // A name on disk that is not valid UTF-8 is still listed and found.
  root.Write("c/Jogos/bad\xFFname", "");
  files::SearchHandle h;
  files::TSearchRec rec;
  ASSERT_TRUE(files::FindFirst("c:\\jogos\\bad*", files::AttrAnyFile, h, rec));
  EXPECT_EQ(rec.Name, "bad?name");
}

TEST(Files, WildcardsFollowDosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "readme", true},     {"*.*", "a.b.c", true},    {"*", "a.b", true},
      {"ab*.*", "ab", true},       {"ab*.*", "abc.txt", true}, {"ab*.*", "xab", false},
      {"*.brl", "JOGO.BRL", true}, {"*.brl", "jogo.brl.bak", false},
      {"?.txt", "a.txt", true},    {"?.txt", "ab.txt", false}, {"j?go.*", "jogo", true},
      {"*a*b", "xxaxxb", true},    {"*a*b", "xxaxxbc", false}, {"", "", true},
      {"ab*.*.*", "ab", true},     {"ab.*.*", "ab.c", true},  {"a.*.*", "a.b.c.d", true},
      {".*.*", ".x", true},        {".*.*", "x", false},      {"a.*b.*", "a.xb", true},
      {"a.*b.*", "ab", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(files::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  // Each "*" of a pattern long as no name is costs no deeper a stack nor longer a try.
  std::string dots, stars;
  for (int i = 0; i < 1 << 17; ++i) dots += ".*", stars += "*a";
  EXPECT_FALSE(files::WildcardMatch(dots, "nome"));
  EXPECT_TRUE(files::WildcardMatch(dots, ".nome.txt"));
  EXPECT_FALSE(files::WildcardMatch(stars, std::string(255, 'a')));
  EXPECT_TRUE(files::WildcardMatch(stars.substr(0, 2 * 255), std::string(255, 'a')));
}

TEST(Files, FindListsSortedWithAttributeFilter) {
  TempRoot root;
  root.Write("c/d/beta.txt", "");
  root.Write("c/d/Alfa.txt", "");
  root.Write("c/d/.oculto", "");
  root.Write("c/d/Ébano.txt", "");
  root.Write("c/d/sub/x", "");
  auto names = [](std::string_view pattern, uint32_t attr) {
    std::vector<std::string> out;
    files::SearchHandle h;
    files::TSearchRec rec;
    for (bool ok = files::FindFirst(pattern, attr, h, rec); ok; ok = files::FindNext(h, rec))
      out.push_back(rec.Name);
    return out;
  };
  EXPECT_EQ(names("c:\\d\\*.*", 0),
            (std::vector<std::string>{"Alfa.txt", "beta.txt", "Ébano.txt"_w.data()}));
  EXPECT_EQ(names("c:\\d\\*.*", files::AttrDirectory),
            (std::vector<std::string>{".", "..", "Alfa.txt", "beta.txt", "sub", "Ébano.txt"_w.data()}));
  EXPECT_EQ(names("c:\\d\\*", files::AttrHidden),
            (std::vector<std::string>{".oculto", "Alfa.txt", "beta.txt", "Ébano.txt"_w.data()}));
  EXPECT_TRUE(names("c:\\nothere\\*.*", files::AttrAnyFile).empty());
}

// One rule for every reader of lines: LF, CR LF and a lone CR each end a line, a last line
// without its end counts. A whole text, a file read within bounds and a file read line by line
// give the same lines, and with their ends the text comes back byte for byte.
TEST(Files, TextLines) {
  TempRoot root;
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"a\r\nb\nc\r\r\n\nd", {"a", "b", "c", "", "", "d"}},
      {"mac\rlines\r\rend\r", {"mac", "lines", "", "end"}},
      {"\n\r\n\r", {"", "", ""}},
      {"x\n", {"x"}},
      {"", {}},
  };
  for (const auto& [content, lines] : cases) {
    EXPECT_EQ(files::SplitLines(content), lines) << content;
    std::string joined;
    for (const std::string& line : files::SplitLinesWithEnds(content)) joined += line;
    EXPECT_EQ(joined, content);
    root.Write("c/t.txt", content);
    EXPECT_EQ(files::ReadTextLinesWithin("c:\\t.txt", {100, 10, 10}).Lines, lines) << content;
    files::TLineReader reader("c:\\t.txt", 10);
    std::vector<std::string> read;
    for (std::string line; reader.Next(line);) read.push_back(line);
    EXPECT_EQ(read, lines) << content;
  }
  EXPECT_EQ(files::SplitLinesWithEnds("a\r\nb\rc\nd"),
            (std::vector<std::string>{"a\r\n", "b\r", "c\n", "d"}));
  EXPECT_EQ(files::JoinLinesCrLf({"a", ""}), "a\r\n\r\n");
}

// Read within bounds, a file gives the lines SplitLines gives; past a bound it is refused at
// once, with what was read up to there and the cause.
TEST(Files, TextLinesWithinBounds) {
  TempRoot root;
  using files::TLinesResult;
  const files::TLineBounds bounds{100, 4, 3};
  struct Case {
    std::string content;
    TLinesResult result;
    std::size_t lines;  // read
    const char* why;
  } cases[] = {
      {"a\r\nb\nc\r", TLinesResult::Read, 3, ""},
      {"abcd\r\n\n", TLinesResult::Read, 2, ""},
      {"", TLinesResult::Read, 0, ""},
      {"\r", TLinesResult::Read, 1, ""},
      {"a\nabcde\r\nb", TLinesResult::LineTooLong, 1, "line 2 is longer than 4 bytes"},
      {"abcd\r", TLinesResult::Read, 1, ""},
      {"abcd\r\r", TLinesResult::Read, 2, ""},
      {"ab\rabcde", TLinesResult::LineTooLong, 1, "line 2 is longer than 4 bytes"},
      {"a\nb\nc\nd", TLinesResult::TooManyLines, 3, "more than 3 lines"},
      {"a\nb\nc\n", TLinesResult::Read, 3, ""},
      {std::string(101, '\n'), TLinesResult::TooLarge, 0, "larger than 100 bytes"},
  };
  for (const Case& c : cases) {
    root.Write("c/t.txt", c.content);
    files::TBoundedLines read = files::ReadTextLinesWithin("c:\\t.txt", bounds);
    EXPECT_EQ(read.Result, c.result) << c.content;
    EXPECT_EQ(read.Lines.size(), c.lines) << c.content;
    EXPECT_EQ(read.Why, c.why) << c.content;
    if (c.result == TLinesResult::Read) {
      EXPECT_EQ(read.Lines, files::SplitLines(c.content));
    }
  }
  // A long line without its end is refused without being held whole.
  root.Write("c/t.txt", std::string(1 << 20, 'x'));
  files::TBoundedLines read = files::ReadTextLinesWithin("c:\\t.txt", {2 << 20, 1000, 10});
  EXPECT_EQ(read.Result, TLinesResult::LineTooLong);
  // Missing, a folder, a pipe (which is never waited on) and a device.
  ASSERT_EQ(::mkfifo((root.path() + "/c/fila").c_str(), 0600), 0);
  root.Write("c/pasta/x", "");
  const std::pair<const char*, TLinesResult> others[] = {
      {"c:\\nada.txt", TLinesResult::Missing},  {"c:\\nada\\t.txt", TLinesResult::Missing},
      {"c:\\pasta", TLinesResult::Unreadable},  {"c:\\fila", TLinesResult::Unreadable},
      {"z:\\dev\\zero", TLinesResult::Unreadable},
  };
  for (const auto& [name, result] : others) {
    read = files::ReadTextLinesWithin(name, bounds);
    EXPECT_EQ(read.Result, result) << name;
    EXPECT_FALSE(read.Why.empty()) << name;
  }
}

// Read a megabyte at a time, lines keep their ends (a CR LF cut between two pieces among them)
// and the first bytes of a line of many megabytes; a FIFO is refused without waiting.
TEST(Files, LineReaderKeepsTheStartOfEachLine) {
  TempRoot root;
  const std::size_t piece = std::size_t{1} << 20;
  std::string first(piece - 1, 'a');  // its CR ends the first piece, its LF begins the next
  std::string content = first + "\r\n" + std::string(3 * piece, 'b') + "\rc\r\n\nd";
  root.Write("c/linhas.txt", content);
  files::TLineReader reader("c:\\linhas.txt", 8);
  ASSERT_TRUE(reader.IsOpen());
  std::vector<std::string> lines;
  for (std::string line; reader.Next(line);) lines.push_back(line);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(lines, (std::vector<std::string>{"aaaaaaaa", "bbbbbbbb", "c", "", "d"}));

  ASSERT_EQ(::mkfifo((root.path() + "/c/fila").c_str(), 0600), 0);
  EXPECT_FALSE(files::TLineReader("c:\\fila", 8).IsOpen());
  EXPECT_FALSE(files::TLineReader("c:\\nada.txt", 8).IsOpen());
}

TEST(Files, SafeReplaceKeepsOldFileWhenWriteFails) {
  TempRoot root;
  root.Write("c/jogo.brl", "old");
  ASSERT_TRUE(files::SafeReplace("c:\\jogo.brl", "new"));
  EXPECT_EQ(root.Read("c/jogo.brl"), "new");

  files::SimulateWriteFailure(true);
  EXPECT_FALSE(files::SafeReplace("c:\\jogo.brl", "lost"));
  files::ResetFilesForTests();
  EXPECT_EQ(root.Read("c/jogo.brl"), "new");

  // A folder that cannot be written to: the rename never happens, nothing is left behind.
  root.Write("c/ro/jogo.brl", "kept");
  ::chmod((root.path() + "/c/ro").c_str(), 0555);
  if (::geteuid() != 0) {
    EXPECT_FALSE(files::SafeReplace("c:\\ro\\jogo.brl", "lost"));
    EXPECT_EQ(root.Read("c/ro/jogo.brl"), "kept");
  }
  files::SearchHandle h;
  files::TSearchRec rec;
  EXPECT_FALSE(files::FindFirst("c:\\.brelvin-*", files::AttrHidden, h, rec));
}

// A disk that takes no more bytes (here: a file size limit, which the system enforces on the
// same writes as a full disk) keeps the old file and says why.
TEST(Files, SafeReplaceThatRunsOutOfRoomSaysWhy) {
  TempRoot root;
  root.Write("c/jogo.brl", "old");
  struct rlimit given;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &given), 0);
  struct rlimit small = given;
  small.rlim_cur = 4096;
  auto signal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ::testing::internal::CaptureStderr();
  bool saved = files::SafeReplace("c:\\jogo.brl", std::string(65536, 'x'));
  std::string err = ::testing::internal::GetCapturedStderr();
  ::setrlimit(RLIMIT_FSIZE, &given);
  std::signal(SIGXFSZ, signal);
  EXPECT_FALSE(saved);
  EXPECT_EQ(root.Read("c/jogo.brl"), "old");
  EXPECT_EQ(err, "brelvin: write " + root.path() + "/c/jogo.brl: " + std::strerror(EFBIG) + "\n");
  files::SearchHandle h;
  files::TSearchRec rec;
  EXPECT_FALSE(files::FindFirst("c:\\.brelvin-*", files::AttrHidden, h, rec));
}

TEST(Files, SafeReplaceInPiecesRenamesOnlyWhenEveryPieceIsOut) {
  TempRoot root;
  root.Write("c/jogo.brl", "old");
  files::TSafeReplace file;
  ASSERT_TRUE(files::BeginSafeReplace("c:\\jogo.brl", file));
  EXPECT_TRUE(files::WriteSafeReplace(file, "one "));
  EXPECT_TRUE(files::WriteSafeReplace(file, "two"));
  ASSERT_TRUE(files::FinishSafeReplace(file));
  EXPECT_EQ(root.Read("c/jogo.brl"), "one two");

  // A piece that cannot be written (here: the descriptor turned read-only, as a full disk
  // would refuse it) fails the rest, and the old file stays whole with no temporary left.
  // The file behind that descriptor is not given the game file's mode either.
  ASSERT_EQ(::chmod((root.path() + "/c/jogo.brl").c_str(), 0600), 0);
  root.Write("readonly", "");
  const std::string readOnlyPath = root.path() + "/readonly";
  ASSERT_EQ(::chmod(readOnlyPath.c_str(), 0640), 0);
  ASSERT_TRUE(files::BeginSafeReplace("c:\\jogo.brl", file));
  EXPECT_TRUE(files::WriteSafeReplace(file, "half"));
  int readOnly = ::open(readOnlyPath.c_str(), O_RDONLY);
  ASSERT_GE(readOnly, 0);
  ASSERT_GE(::dup2(readOnly, file.Fd), 0);
  ::close(readOnly);
  EXPECT_FALSE(files::WriteSafeReplace(file, " lost"));
  EXPECT_FALSE(files::WriteSafeReplace(file, "more"));
  EXPECT_FALSE(files::FinishSafeReplace(file));
  EXPECT_EQ(root.Read("c/jogo.brl"), "one two");
  struct stat st;
  ASSERT_EQ(::stat(readOnlyPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  files::SearchHandle h;
  files::TSearchRec rec;
  EXPECT_FALSE(files::FindFirst("c:\\.brelvin-*", files::AttrHidden, h, rec));
}

TEST(Files, CopyRefusesSameFile) {
  TempRoot root;
  root.Write("c/a.wav", "RIFF");
  root.Write("c/pasta/x", "");
  using files::TCopyResult;
  EXPECT_EQ(files::CopyFile("c:\\a.wav", "C:\\A.WAV", false), TCopyResult::SameFile);
  EXPECT_EQ(files::CopyFile("c:\\a.wav", "c:\\b.wav", false), TCopyResult::Copied);
  EXPECT_EQ(root.Read("c/b.wav"), "RIFF");
  EXPECT_EQ(files::CopyFile("c:\\a.wav", "c:\\b.wav", true), TCopyResult::NoTarget);
  EXPECT_EQ(files::CopyFile("c:\\none.wav", "c:\\c.wav", false), TCopyResult::NoSource);
  EXPECT_EQ(files::CopyFile("c:\\pasta", "c:\\c.wav", false), TCopyResult::NoSource);
  EXPECT_EQ(files::CopyFile("c:\\a.wav", "c:\\semdir\\c.wav", false), TCopyResult::NoTarget);
  EXPECT_EQ(files::CopyFile("c:\\a.wav", "c:\\pasta", false), TCopyResult::NoTarget);
  EXPECT_FALSE(std::filesystem::exists(root.path() + "/c/c.wav"));
  std::string tmp = files::MakeTempFile("brelvin");
  ASSERT_FALSE(tmp.empty());
  EXPECT_EQ(::access(tmp.c_str(), F_OK), 0);
  ::unlink(tmp.c_str());
}

// A copy goes a megabyte at a time, asking after each piece whether to go on; stopped, it
// leaves the old target whole and no temporary file.
TEST(Files, CopyGoesInPiecesAndStopsWhenAsked) {
  TempRoot root;
  std::string content;
  for (int n = 0; content.size() < (7u << 19); ++n) content += std::to_string(n) + ' ';
  root.Write("c/grande.dat", content);
  root.Write("c/copia.dat", "old");
  int asked = 0;
  using files::TCopyResult;
  EXPECT_EQ(files::CopyFile("c:\\grande.dat", "c:\\copia.dat", false, [&] { return ++asked > 0; }),
            TCopyResult::Copied);
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(root.Read("c/copia.dat"), content);
  root.Write("c/copia.dat", "old");
  asked = 0;
  EXPECT_EQ(files::CopyFile("c:\\grande.dat", "c:\\copia.dat", false, [&] { return ++asked < 2; }),
            TCopyResult::Stopped);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(root.Read("c/copia.dat"), "old");
  files::SearchHandle h;
  files::TSearchRec rec;
  EXPECT_FALSE(files::FindFirst("c:\\.brelvin-*", files::AttrHidden, h, rec));
}

// What tells a device node apart from any other: kind, mode, owner, numbers and inode.
std::string DeviceState(const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0) return "missing";
  return std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + ":" +
         std::to_string(st.st_gid) + " " + std::to_string(st.st_rdev) + " " +
         std::to_string(st.st_ino);
}

// Names that lead to a device, a folder or a pipe are never written over (the device stays
// what it was, the link stays a link) and each refusal leaves a diag line; a link to a file
// that does not exist yet makes that file.
TEST(Files, OnlyRegularFilesAreWrittenOver) {
  TempRoot root;
  const std::string c = root.path() + "/c/";
  const std::string trace = c + "trace.txt";
  ::setenv("BRELVIN_TEST_TRACE", trace.c_str(), 1);
  backends::Choose();
  root.Write("c/a.wav", "RIFF");
  auto refused = [](const char* name) {
    EXPECT_FALSE(files::SafeReplace(name, "x")) << name;
    files::TSafeReplace file;
    EXPECT_FALSE(files::BeginSafeReplace(name, file)) << name;
    EXPECT_EQ(files::CopyFile("c:\\a.wav", name, false), files::TCopyResult::NoTarget) << name;
  };
  // A pipe and a folder of this test's own first: only when they are refused is a link to the
  // machine's /dev/null tried.
  struct stat st;
  ASSERT_EQ(::mkfifo((c + "fila").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("fila", (c + "fila.brl").c_str()), 0);
  ASSERT_EQ(::mkdir((c + "pasta.brl").c_str(), 0700), 0);
  for (const char* name : {"c:\\fila", "c:\\fila.brl", "c:\\pasta.brl"}) refused(name);
  ASSERT_EQ(::lstat((c + "fila").c_str(), &st), 0);
  ASSERT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::lstat((c + "fila.brl").c_str(), &st), 0);
  ASSERT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_TRUE(std::filesystem::is_empty(c + "pasta.brl"));

  ASSERT_EQ(::stat("/dev/null", &st), 0);
  ASSERT_TRUE(S_ISCHR(st.st_mode));
  const std::string before = DeviceState("/dev/null");
  ASSERT_EQ(::symlink("/dev/null", (c + "nulo.brl").c_str()), 0);
  ASSERT_EQ(::symlink("nulo.brl", (c + "elo.brl").c_str()), 0);  // a chain of links
  for (const char* name : {"c:\\nulo.brl", "c:\\elo.brl"}) refused(name);
  ::unsetenv("BRELVIN_TEST_TRACE");
  backends::Choose();
  EXPECT_EQ(DeviceState("/dev/null"), before);
  ASSERT_EQ(::lstat((c + "nulo.brl").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  const std::string diag = root.Read("c/trace.txt");
  EXPECT_NE(diag.find("diag write c:\\nulo.brl: not a regular file\n"), std::string::npos) << diag;
  EXPECT_NE(diag.find("diag write c:\\fila.brl: not a regular file\n"), std::string::npos);

  ASSERT_EQ(::symlink("novo.brl", (c + "ainda.brl").c_str()), 0);
  EXPECT_TRUE(files::SafeReplace("c:\\ainda.brl", "novo"));
  EXPECT_EQ(root.Read("c/novo.brl"), "novo");
  ASSERT_EQ(::lstat((c + "ainda.brl").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A process that stands still until it is killed, holding what it was handed.
pid_t StandStill() {
  pid_t pid = ::fork();
  if (pid == 0) {
    for (;;) ::pause();
  }
  return pid;
}

void KillAndWait(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The temporary file of a save whose writer was killed stays behind; the next save of that
// folder removes it, and only it: the temporary file of a writer that still lives, files that
// only look alike and leftovers of other folders stay.
TEST(Files, LeftoversOfKilledSavesGoAtTheNextSaveOfTheirFolder) {
  TempRoot root;
  const std::string c = root.path() + "/c/";
  root.Write("c/jogo.brl", "old");
  root.Write("c/outra/jogo.brl", "old");
  // Each writer is a process of its own, killed in the middle of its save or left running.
  auto writer = [](const char* game, std::string& temp) {
    files::TSafeReplace file;
    EXPECT_TRUE(files::BeginSafeReplace(game, file));
    EXPECT_TRUE(files::WriteSafeReplace(file, "half of a game"));
    temp = std::filesystem::path(file.Temp).filename().string();
    pid_t pid = StandStill();
    ::close(file.Fd);  // from here on only the writer process holds the file
    ::close(file.LockFd);
    return pid;
  };
  std::string killed, live, otherFolder;
  pid_t alive = writer("c:\\jogo.brl", live);
  KillAndWait(writer("c:\\jogo.brl", killed));
  KillAndWait(writer("c:\\outra\\jogo.brl", otherFolder));
  root.Write("c/.brelvin-abc", "x");
  root.Write("c/.brelvin-abcdefg", "x");
  root.Write("c/keep.txt", "kept");
  ASSERT_EQ(::symlink("keep.txt", (c + ".brelvin-Elo123").c_str()), 0);
  ASSERT_EQ(::mkdir((c + ".brelvin-Dir123").c_str(), 0700), 0);
  EXPECT_TRUE(Names(c).count(killed));

  ASSERT_TRUE(files::SafeReplace("c:\\jogo.brl", "new"));
  EXPECT_EQ(root.Read("c/jogo.brl"), "new");
  EXPECT_EQ(Names(c), (std::set<std::string>{"jogo.brl", "outra", "windows", live, ".brelvin-abc",
                                             ".brelvin-abcdefg", "keep.txt", ".brelvin-Elo123",
                                             ".brelvin-Dir123"}));
  EXPECT_EQ(root.Read("c/keep.txt"), "kept");
  EXPECT_TRUE(Names(c + "outra").count(otherFolder));

  KillAndWait(alive);
  ASSERT_TRUE(files::SafeReplace("c:\\jogo.brl", "newer"));
  EXPECT_FALSE(Names(c).count(live));
}

// A stamp tells the file as written from the same name after another writer replaced it.
TEST(Files, StampsTellAFileFromItsReplacement) {
  TempRoot root;
  EXPECT_FALSE(files::FileStamp("c:\\jogo.brl"));
  files::TSafeReplace file;
  ASSERT_TRUE(files::BeginSafeReplace("c:\\jogo.brl", file));
  files::WriteSafeReplace(file, "mine");
  std::optional<files::TFileStamp> written = files::SafeReplaceStamp(file);
  ASSERT_TRUE(files::FinishSafeReplace(file));
  ASSERT_TRUE(written);
  EXPECT_EQ(files::FileStamp("c:\\jogo.brl"), written);
  EXPECT_EQ(files::FileStamp("C:\\JOGO.BRL"), written);
  ASSERT_TRUE(files::SafeReplace("c:\\jogo.brl", "mine"));  // the same bytes, another file
  EXPECT_NE(files::FileStamp("c:\\jogo.brl"), written);
}

}  // namespace
