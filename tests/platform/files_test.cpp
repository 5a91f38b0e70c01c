#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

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
  };
  for (const auto& c : cases)
    EXPECT_EQ(files::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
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

TEST(Files, TextLines) {
  EXPECT_EQ(files::SplitLines("a\r\nb\nc\r\r\n\nd"),
            (std::vector<std::string>{"a", "b", "c\r", "", "d"}));
  EXPECT_EQ(files::SplitLines("x\n"), (std::vector<std::string>{"x"}));
  EXPECT_TRUE(files::SplitLines("").empty());
  EXPECT_EQ(files::JoinLinesCrLf({"a", ""}), "a\r\n\r\n");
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
  EXPECT_FALSE(files::CopyFile("c:\\a.wav", "C:\\A.WAV", false));
  EXPECT_TRUE(files::CopyFile("c:\\a.wav", "c:\\b.wav", false));
  EXPECT_EQ(root.Read("c/b.wav"), "RIFF");
  EXPECT_FALSE(files::CopyFile("c:\\a.wav", "c:\\b.wav", true));
  EXPECT_FALSE(files::CopyFile("c:\\none.wav", "c:\\c.wav", false));
  std::string tmp = files::MakeTempFile("brelvin");
  ASSERT_FALSE(tmp.empty());
  EXPECT_EQ(::access(tmp.c_str(), F_OK), 0);
  ::unlink(tmp.c_str());
}

}  // namespace
