/*
 * Tests the small registry reader against a REGEDIT4 text written to c/windows/REGISTRY.REG under
 * a temporary root. It covers string reads by key path, typed byte reads, the position helper, and
 * the case of no file. A path ending in a backslash names the key's default value "@". Otherwise
 * the text after the last backslash names a value of the key before it. Key names match without
 * regard to case. A read that fails leaves its output argument as it was.
 */
#include "tts/minireg.h"

#include <gtest/gtest.h>

#include "support/temp_root.h"

namespace {

using minireg::HKEY_LOCAL_MACHINE;

// Written with CRLF line ends and doubled backslashes inside quoted strings, as REGEDIT4 files
// are. It holds a string default, an empty string, a dword and a hex(2) expandable string, plus a
// second key whose default is empty.
constexpr const char* kRegistry =
    "REGEDIT4\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TCTS\\Mbrola\\databases\\VQ3]\r\n"
    "@=\"c:\\\\tarquo\\\\ivoratts\\\\vq3\"\r\n"
    "\"Vazio\"=\"\"\r\n"
    "\"Numero\"=dword:0000001f\r\n"
    "\"Expandido\"=hex(2):63,3a,00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vazia]\r\n"
    "@=\"\"\r\n";

TEST(MiniReg, LastCharPos) {
  // Positions are 1-based: the last backslash of "a\b\c" sits at index 3, so the result is 4, and
  // 0 means not found.
  EXPECT_EQ(minireg::LastCharPos('\\', "a\\b\\c"), 4);
  EXPECT_EQ(minireg::LastCharPos('\\', "abc\\"), 4);
  EXPECT_EQ(minireg::LastCharPos('\\', "abc"), 0);
  EXPECT_EQ(minireg::LastCharPos('\\', ""), 0);
}

TEST(MiniReg, ReadString) {
  testsupport::TempRoot root;
  root.Write("c/windows/REGISTRY.REG", kRegistry);
  struct Case {
    const char* path;
    bool ok;
    const char* value;
  } cases[] = {
      {"SOFTWARE\\TCTS\\Mbrola\\databases\\VQ3\\", true, "c:\\tarquo\\ivoratts\\vq3"},
      {"software\\tcts\\mbrola\\DATABASES\\vq3\\", true, "c:\\tarquo\\ivoratts\\vq3"},
      {"SOFTWARE\\TCTS\\Mbrola\\databases\\VQ3\\Vazio", true, ""},
      {"SOFTWARE\\Vazia\\", true, ""},
      {"SOFTWARE\\TCTS\\Mbrola\\databases\\VQ3\\Numero", false, "unchanged"},
      {"SOFTWARE\\TCTS\\Mbrola\\databases\\VQ3\\Expandido", false, "unchanged"},
      {"SOFTWARE\\TCTS\\Mbrola\\databases\\VQ3\\Falta", false, "unchanged"},
      {"SOFTWARE\\TCTS\\Mbrola\\databases\\BR1\\", false, "unchanged"},
      {"SOFTWARE\\TCTS\\Mbrola\\databases\\VQ3", false, "unchanged"},  // names value "VQ3"
      {"VQ3", false, "unchanged"},                                     // no backslash
  };
  for (const auto& c : cases) {
    // Reset before each case, so a failed read can be seen leaving the string untouched.
    std::string value = "unchanged";
    EXPECT_EQ(minireg::RegReadString(HKEY_LOCAL_MACHINE, c.path, value), c.ok) << c.path;
    EXPECT_EQ(value, c.value) << c.path;
  }
}

TEST(MiniReg, ReadValueGivesTheBytesOfItsType) {
  testsupport::TempRoot root;
  root.Write("c/windows/REGISTRY.REG", kRegistry);
  const std::string key = "SOFTWARE\\TCTS\\Mbrola\\databases\\VQ3\\";
  std::vector<uint8_t> data;
  // The dword 0x1f comes back as four little-endian bytes.
  ASSERT_TRUE(minireg::RegReadValue(HKEY_LOCAL_MACHINE, key + "Numero", minireg::REG_DWORD, data));
  EXPECT_EQ(data, (std::vector<uint8_t>{0x1f, 0, 0, 0}));
  ASSERT_TRUE(minireg::RegReadValue(HKEY_LOCAL_MACHINE, key + "Vazio", minireg::REG_SZ, data));
  // An empty string still yields its terminating zero byte.
  EXPECT_EQ(data, std::vector<uint8_t>{0});
  // The default of VQ3 is a string, so asking for it as a DWORD or an EXPAND_SZ fails: the
  // requested type must match the stored one.
  EXPECT_FALSE(minireg::RegReadValue(HKEY_LOCAL_MACHINE, key, minireg::REG_DWORD, data));
  EXPECT_FALSE(minireg::RegReadValue(HKEY_LOCAL_MACHINE, key, minireg::REG_EXPAND_SZ, data));
}

TEST(MiniReg, NoRegistryFileFailsEveryRead) {
  testsupport::TempRoot root;
  // Without a registry file there is nothing to parse, so every read fails and the output keeps
  // its old text.
  std::string value = "kept";
  EXPECT_FALSE(minireg::RegReadString(HKEY_LOCAL_MACHINE,
                                      "SOFTWARE\\TCTS\\Mbrola\\databases\\VQ3\\", value));
  EXPECT_EQ(value, "kept");
}

}  // namespace
