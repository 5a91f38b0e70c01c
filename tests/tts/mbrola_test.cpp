#include "tts/mbrola.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "synth_support.h"

namespace {

TEST(MbrolaBinding, LoadsEveryEntryPointAndForgetsThemOnUnload) {
  mbrola::SetLibraryPathForTests(synthtest::LibraryPath());
  ASSERT_TRUE(mbrola::LoadMbrolaLibrary());
  EXPECT_NE(mbrola::MbrolaLibrary, nullptr);
  std::vector<bool> resolved;
#define RESOLVED(name) resolved.push_back(mbrola::name != nullptr);
  MBROLA_ENTRY_POINTS(RESOLVED)
#undef RESOLVED
  EXPECT_EQ(resolved, std::vector<bool>(23, true));
  char version[64];
  EXPECT_GT(mbrola::getVersion_MBR(version, sizeof version), 0);
  mbrola::UnloadMbrolaLibrary();
  EXPECT_EQ(mbrola::MbrolaLibrary, nullptr);
  EXPECT_EQ(mbrola::init_MBR, nullptr);
  EXPECT_EQ(mbrola::appendf0_Phone, nullptr);
  mbrola::SetLibraryPathForTests("");
}

TEST(MbrolaBinding, RefusesWhatItCannotFullyBind) {
  struct Case {
    std::string path;
    const char* why;
  } cases[] = {
      {synthtest::LacksAppendf0Path(), "appendf0_Phone missing"},
      {BRELVIN_BINARY_DIR "/no-such-folder/libmbrola.so", "no library"},
      {"libmbrola.so", "a name for the search path"},
  };
  for (const auto& c : cases) {
    mbrola::SetLibraryPathForTests(c.path);
    EXPECT_FALSE(mbrola::LoadMbrolaLibrary()) << c.why;
    EXPECT_EQ(mbrola::MbrolaLibrary, nullptr) << c.why;
    EXPECT_EQ(mbrola::init_MBR, nullptr) << c.why;
    EXPECT_EQ(mbrola::write_MBR, nullptr) << c.why;
  }
  mbrola::SetLibraryPathForTests("");
}

TEST(MbrolaBinding, LoadsFromTheProgramsOwnFolder) {
  namespace fs = std::filesystem;
  fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
  fs::path copy = folder / "libmbrola.so";
  mbrola::SetLibraryPathForTests("");
  ASSERT_FALSE(fs::exists(copy));
  EXPECT_FALSE(mbrola::LoadMbrolaLibrary());
  fs::copy_file(synthtest::LibraryPath(), copy);
  EXPECT_TRUE(mbrola::LoadMbrolaLibrary());
  mbrola::UnloadMbrolaLibrary();
  fs::remove(copy);
}

}  // namespace
