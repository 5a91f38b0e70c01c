#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "platform/text.h"
#include "support/temp_root.h"

namespace {

using testsupport::TempRoot;

constexpr const char* kIni =
    "; comment\r\n"
    "[Video]\r\n"
    "  corfundo = 1 \r\n"
    "CORLETRA=\r\n"
    "FONTE=\"Lucida Console\"\r\n"
    "CORFUNDO=9\r\n"
    "LONGA=abcdefghij\n"
    "[TRADUTOR]\r\n"
    "DIRLETRAS=c:\\tarquo\\som\\letras\r\n"
    "[video]\r\n"
    "EXTRA=ignored\r\n";

TEST(Settings, PrivateProfileRules) {
  TempRoot root;
  root.Write("c/windows/HALVUM.INI", kIni);
  std::string ini = settings::FamilySettingsPath();
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    std::size_t size;
    const char* expected;
  } cases[] = {
      {"VIDEO", "CORFUNDO", "0", 80, "1"},                 // first key wins, trimmed
      {"video", "corletra", "15", 80, ""},                 // present and empty: not the default
      {"VIDEO", "FONTE", "", 80, "Lucida Console"},        // quotes removed
      {"VIDEO", "AUSENTE", "dflt", 80, "dflt"},            // missing key
      {"VIDEO", "LONGA", "", 4, "abc"},                    // cut to buffer size - 1
      {"VIDEO", "AUSENTE", "defaultvalue", 3, "de"},       // the default is cut too
      {"VIDEO", "EXTRA", "none", 80, "none"},              // a second section is not read
      {"Tradutor", "DirLetras", "", 80, "c:\\tarquo\\som\\letras"},
      {"NADA", "X", "d", 80, "d"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(settings::ReadProfileString(ini, c.section, c.key, c.def, c.size), c.expected)
        << c.section << "/" << c.key;
  EXPECT_TRUE(settings::ProfileKeyPresent(ini, "VIDEO", "CORLETRA"));
  EXPECT_FALSE(settings::ProfileKeyPresent(ini, "VIDEO", "AUSENTE"));
}

// Gives a file of the tree a modification time of its own, since two writes close together
// may share one.
void SetModified(const TempRoot& root, const std::string& relative, time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (root.path() + "/" + relative).c_str(), times, 0), 0);
}

TEST(Settings, MissingFileAndFreshReads) {
  TempRoot root;
  std::string ini = settings::FamilySettingsPath();
  const std::string file = "c/windows/HALVUM.INI";
  EXPECT_EQ(settings::ReadProfileString(ini, "A", "B", "x", 80), "x");
  root.Write(file, "[A]\nB=1\n");
  SetModified(root, file, 1000);
  EXPECT_EQ(settings::ReadProfileString(ini, "A", "B", "x", 80), "1");
  root.Write(file, "[A]\nB=2\n");
  SetModified(root, file, 2000);
  EXPECT_EQ(settings::ReadProfileString(ini, "A", "B", "x", 80), "2");
  // The same inode, size and modification time: the file is taken as unchanged.
  root.Write(file, "[A]\nB=3\n");
  SetModified(root, file, 2000);
  EXPECT_EQ(settings::ReadProfileString(ini, "A", "B", "x", 80), "2");
  // Another file put in its place is read, whatever its size and time.
  root.Write("c/windows/novo.ini", "[A]\nB=4\n");
  SetModified(root, "c/windows/novo.ini", 2000);
  ASSERT_EQ(std::rename((root.path() + "/c/windows/novo.ini").c_str(),
                        (root.path() + "/" + file).c_str()), 0);
  EXPECT_EQ(settings::ReadProfileString(ini, "A", "B", "x", 80), "4");
  std::remove((root.path() + "/" + file).c_str());
  EXPECT_EQ(settings::ReadProfileString(ini, "A", "B", "x", 80), "x");
}

// Section names are trimmed, within the brackets and around them.
TEST(Settings, SectionHeadersWithBlanks) {
  TempRoot root;
  root.Write("c/windows/HALVUM.INI",
             "K=0\r\n[ A ]\r\nK=1\r\n  [  b  ] x\r\nK=2\r\n[ab]\r\nK=3\r\n[]\r\nK=4\r\n[ B\r\nK=5\r\n");
  std::string ini = settings::FamilySettingsPath();
  struct Case {
    const char* section;
    const char* expected;
  } cases[] = {{"a", "1"}, {"B", "2"}, {"AB", "3"}, {"", "4"}, {" A", "d"}, {"X", "d"}};
  for (const auto& c : cases)
    EXPECT_EQ(settings::ReadProfileString(ini, c.section, "K", "d", 80), c.expected) << c.section;
}

// A line longer than any setting uses is cut where it is read: what it holds past the cut is
// lost, and the lines after it read as usual.
TEST(Settings, HugeLinesAreCut) {
  TempRoot root;
  std::string ini = settings::FamilySettingsPath();
  const std::string huge(3 * 1024 * 1024, 'v');
  root.Write("c/windows/HALVUM.INI", "[A]\r\nLONGA=" + huge + "\r\n" + huge + "\r\nB=  \"" +
                                         std::string(3000, ' ') + "1\"\r\n[" + huge + "]\r\nC=3\r\n");
  EXPECT_EQ(settings::ReadProfileString(ini, "A", "LONGA", "", 255), std::string(254, 'v'));
  EXPECT_EQ(settings::ReadProfileString(ini, "A", "B", "", 4000), std::string(3000, ' ') + "1");
  EXPECT_EQ(settings::ReadProfileString(ini, "A", "C", "d", 255), "d");
}

// Lines no look-up can read, and values that do not read as the number asked for, are said:
// a diag each, once a parse of the file, however often the file is looked at.
TEST(Settings, UnreadableLinesAndNumbersAreSaidOnceAParse) {
  TempRoot root;
  const std::string ini = "c/windows/HALVUM.INI", path = "C:\\WINDOWS\\HALVUM.INI";
  root.Write(ini, "[A\r\nB=1\r\n[C]\r\nD=a\001b\r\nN=12x\r\nM=7\r\nE=\r\n");
  const std::string said = "brelvin: settings " + path + ": ";
  const std::string lines = said + "line 1 is ignored: a section header without its \"]\"\n" +
                            said + "line 4 is ignored: control characters\n";
  const std::string number = said + "[C] N=12x is not a whole number\n";
  for (time_t modified : {1000, 2000}) {
    SetModified(root, ini, modified);
    ::testing::internal::CaptureStderr();
    for (int twice = 0; twice < 2; ++twice) {
      EXPECT_EQ(settings::ReadProfileString(path, "C", "D", "", 255), "a\001b");
      text::ParsedInt n = settings::ReadProfileNumber(path, "C", "N");
      EXPECT_EQ(n.value, 12);
      EXPECT_FALSE(n.complete);
      EXPECT_TRUE(settings::ReadProfileNumber(path, "C", "M").complete);
      EXPECT_FALSE(settings::ReadProfileNumber(path, "C", "E").complete);  // empty: no number
      EXPECT_FALSE(settings::ReadProfileNumber(path, "C", "F").complete);  // absent
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), lines + number) << modified;
  }
}

TEST(Registry, ValuesAndTypes) {
  TempRoot root;
  root.Write("c/windows/REGISTRY.REG",
             "REGEDIT4\r\n\r\n"
             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases]\r\n"
             "@=\"c:\\\\tarquo\\\\ivoratts\\\\vq3\"\r\n"
             "\"vazio\"=\"\"\r\n"
             "\"Contagem\"=dword:0000001f\r\n"
             "\"ruim\"=dword:zz\r\n");
  const char* key = "software\\tcts\\mbrola\\DATABASES\\";
  EXPECT_EQ(settings::RegistryReadString(key, ""), "c:\\tarquo\\ivoratts\\vq3");
  EXPECT_EQ(settings::RegistryReadString(key, "VAZIO"), "");
  EXPECT_EQ(settings::RegistryReadDword(key, "contagem"), 31u);
  EXPECT_FALSE(settings::RegistryReadString(key, "contagem"));  // wrong type
  EXPECT_FALSE(settings::RegistryReadDword(key, ""));           // wrong type
  EXPECT_FALSE(settings::RegistryReadDword(key, "ruim"));
  EXPECT_FALSE(settings::RegistryReadString(key, "falta"));
  EXPECT_FALSE(settings::RegistryReadString("SOFTWARE\\Outra", ""));
}

// Lines end as in every other file the system reads: old Mac files (a lone CR) read too.
TEST(Settings, LinesEndAtALoneCrToo) {
  TempRoot root;
  root.Write("c/windows/HALVUM.INI", "[A]\rK=1\r[B]\r\nK=2\nL=3");
  EXPECT_EQ(settings::ReadProfileString("c:\\windows\\HALVUM.INI", "A", "K", "x", 64), "1");
  EXPECT_EQ(settings::ReadProfileString("c:\\windows\\HALVUM.INI", "B", "K", "x", 64), "2");
  EXPECT_EQ(settings::ReadProfileString("c:\\windows\\HALVUM.INI", "B", "L", "x", 64), "3");
  root.Write("c/windows/REGISTRY.REG", "REGEDIT4\r[HKEY_LOCAL_MACHINE\\X]\r\"v\"=\"um\"\r");
  EXPECT_EQ(settings::RegistryReadString("X", "v"), "um");
}

TEST(Registry, MissingFileFailsEveryRead) {
  TempRoot root;
  EXPECT_FALSE(settings::RegistryReadString("SOFTWARE\\TCTS", ""));
  EXPECT_FALSE(settings::RegistryReadDword("SOFTWARE\\TCTS", "x"));
}

}  // namespace
