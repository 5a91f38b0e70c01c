// The sample games as the build makes them: each loads, every branch target names a place,
// every answer with targets has one per alternative, and every picture and sound is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/qearq.h"
#include "game/qevars.h"
#include "platform/files.h"
#include "platform/text.h"
#include "script/krscript.h"
#include "support/reset_game.h"
#include "support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using qevars::Game;

std::vector<std::string> Items(const std::string& list) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (std::size_t bar; (bar = list.find('|', start)) != std::string::npos; start = bar + 1)
    items.push_back(list.substr(start, bar - start));
  items.push_back(list.substr(start));
  return items;
}

bool NamesPlace(std::string_view name) {
  for (int32_t k = 1; k <= Game.PlaceCount; ++k)
    if (Game.Places[k] && text::EqualNoCase(Game.Places[k]->Name, name)) return true;
  return false;
}

bool NamesCategory(std::string_view name) {
  for (int32_t k = 1; k <= Game.PlaceCount; ++k)
    if (Game.Places[k] && text::EqualNoCase(text::Trim(Game.Places[k]->Category), text::Trim(name)))
      return true;
  return false;
}

// A target leads to a place: by its name, or through a category to its exit place ("FIM"
// unless the reference "category,exit[,number]" names another).
bool LeadsToAPlace(const std::string& target) {
  std::size_t comma = target.find(',');
  if (comma == std::string::npos)
    return NamesPlace(target) || (NamesCategory(target) && NamesPlace("FIM"));
  std::string rest = target.substr(comma + 1);
  std::size_t second = rest.find(',');
  std::string exit = second == std::string::npos ? rest : std::string(text::Trim(rest.substr(0, second)));
  return NamesCategory(target.substr(0, comma)) && NamesPlace(exit);
}

class SampleGames : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetGame(); }
  void TearDown() override { testsupport::ResetGame(); }
  testsupport::TempRoot root;
};

TEST_F(SampleGames, AreWholeAndConsistent) {
  const fs::path games = fs::path(BRELVIN_BINARY_DIR) / "data" / "jogos";
  std::vector<fs::path> gameFiles;
  for (const auto& folder : fs::directory_iterator(games))
    for (const auto& file : fs::directory_iterator(folder.path()))
      if (file.path().extension() == ".brl") gameFiles.push_back(file.path());
  ASSERT_GE(gameFiles.size(), 2u);

  for (const auto& gameFile : gameFiles) {
    SCOPED_TRACE(gameFile.string());
    const std::string folder = files::WindowsPath(gameFile.parent_path().string());
    ASSERT_TRUE(files::SetCurrentFolder(folder));
    ASSERT_TRUE(qearq::LoadGameFile(gameFile.filename().string()).Ok);
    ASSERT_GT(Game.PlaceCount, 1);
    if (!Game.GeneralData.ProgramFile.empty()) {
      EXPECT_TRUE(files::FileExists(Game.GeneralData.ProgramFile));
    }

    bool ends = false;
    for (int32_t k = 1; k <= Game.PlaceCount; ++k) {
      ASSERT_TRUE(Game.Places[k]) << k;
      const auto& place = *Game.Places[k];
      SCOPED_TRACE(text::Cp1252ToUtf8(place.Name));
      ends |= place.EndsGame;
      if (!place.PlaceIfRight.empty()) {
        EXPECT_EQ(Items(place.PlaceIfRight).size(), Items(place.ExpectedAnswer).size());
      }
      std::vector<std::string> targets = Items(place.PlaceIfRight);
      targets.push_back(place.PlaceIfWrong);
      for (const auto& target : targets) {
        if (!target.empty()) {
          EXPECT_TRUE(LeadsToAPlace(target)) << text::Cp1252ToUtf8(target);
        }
      }

      std::vector<std::string> media = {place.Media};
      EXPECT_GE(place.SlideCount, 1);
      for (int32_t s = 1; s <= place.SlideCount; ++s) {
        ASSERT_TRUE(place.Slides[s]);
        media.push_back(place.Slides[s]->Picture);
        for (const auto& item : Items(place.Slides[s]->Media)) media.push_back(item);
        for (const auto& line : place.Slides[s]->Text) {
          EXPECT_LE(line.size(), 30u) << text::Cp1252ToUtf8(line);  // fits beside the picture
        }
      }
      for (const auto& name : media) {
        if (!name.empty()) {
          EXPECT_TRUE(files::FileExists(name)) << name;
        }
      }
    }
    EXPECT_TRUE(ends);
  }
}

}  // namespace
