#include "platform/settings.h"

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

TEST(Settings, MissingFileAndFreshReads) {
  TempRoot root;
  std::string ini = settings::FamilySettingsPath();
  EXPECT_EQ(settings::ReadProfileString(ini, "A", "B", "x", 80), "x");
  root.Write("c/windows/HALVUM.INI", "[A]\nB=1\n");
  EXPECT_EQ(settings::ReadProfileString(ini, "A", "B", "x", 80), "1");
  root.Write("c/windows/HALVUM.INI", "[A]\nB=2\n");
  EXPECT_EQ(settings::ReadProfileString(ini, "A", "B", "x", 80), "2");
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

TEST(Registry, MissingFileFailsEveryRead) {
  TempRoot root;
  EXPECT_FALSE(settings::RegistryReadString("SOFTWARE\\TCTS", ""));
  EXPECT_FALSE(settings::RegistryReadDword("SOFTWARE\\TCTS", "x"));
}

}  // namespace
