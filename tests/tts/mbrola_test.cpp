/*
 * Tests the binding to the MBROLA shared library. Loading must resolve every entry point in the
 * MBROLA_ENTRY_POINTS list, and unloading must clear the handle and the pointers again. The built
 * library must export exactly that list. A library that cannot be found or fully bound must be
 * refused with nothing left set. The override set by SetLibraryPathForTests is shared state, so
 * each test that sets it puts back the empty path. With the empty path, loading looks in the
 * program's own folder.
 */
#include "tts/mbrola.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "synth_support.h"

namespace {

TEST(MbrolaBinding, LoadsEveryEntryPointAndForgetsThemOnUnload) {
  mbrola::SetLibraryPathForTests(synthtest::LibraryPath());
  ASSERT_TRUE(mbrola::LoadMbrolaLibrary());
  EXPECT_NE(mbrola::MbrolaLibrary, nullptr);
  std::vector<bool> resolved;
#define RESOLVED(name) resolved.push_back(mbrola::name != nullptr);
  // The X-macro pushes one flag per entry point, so comparing with 23 trues checks both the count
  // of entry points and that none stayed null.
  MBROLA_ENTRY_POINTS(RESOLVED)
#undef RESOLVED
  EXPECT_EQ(resolved, std::vector<bool>(23, true));
  char version[64];
  // Calls through the resolved pointer, so a pointer that is set but points to the wrong place
  // shows up here.
  EXPECT_GT(mbrola::getVersion_MBR(version, sizeof version), 0);
  mbrola::UnloadMbrolaLibrary();
  EXPECT_EQ(mbrola::MbrolaLibrary, nullptr);
  EXPECT_EQ(mbrola::init_MBR, nullptr);
  EXPECT_EQ(mbrola::appendf0_Phone, nullptr);
  mbrola::SetLibraryPathForTests("");
}

TEST(MbrolaBinding, TheLibraryExportsTheEntryPointsAndNothingElse) {
  // Each line nm prints for a defined dynamic symbol ends with the symbol name after the last
  // space.
  std::string command = "nm -D --defined-only " + synthtest::LibraryPath();
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // If a line has no space, rfind gives npos and npos + 1 wraps to 0, so the whole line is kept
    // as the name.
    exported.insert(text.substr(text.rfind(' ') + 1));
  }
  // A nonzero status from nm fails here, so a failed listing is not compared as an empty set.
  ASSERT_EQ(pclose(pipe), 0);
  std::set<std::string> wanted;
#define WANTED(name) wanted.insert(#name);
  MBROLA_ENTRY_POINTS(WANTED)
#undef WANTED
  EXPECT_EQ(exported, wanted);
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
  // Every refused case must leave the handle and the sampled pointers null. So a library lacking
  // only appendf0_Phone is not kept half bound, and a bare file name that a loader would look up
  // on its search path is also refused.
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
  // On Linux /proc/self/exe links to the running test binary, so its parent is the folder a bare
  // load falls back to.
  fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
  fs::path copy = folder / "libmbrola.so";
  fs::remove(copy);  // left over by an earlier run that was cut short
  mbrola::SetLibraryPathForTests("");
  // With no override and no copy beside the program the load fails, which shows that the success
  // after the copy comes from that folder.
  EXPECT_FALSE(mbrola::LoadMbrolaLibrary());
  fs::copy_file(synthtest::LibraryPath(), copy);
  EXPECT_TRUE(mbrola::LoadMbrolaLibrary());
  mbrola::UnloadMbrolaLibrary();
  fs::remove(copy);
}

}  // namespace
