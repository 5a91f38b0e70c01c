// The sample games as the build makes them: each loads, every branch target names a place,
// every answer with targets has one per alternative, every picture and sound is there, and
// every slide's text stands out from what lies behind it for a low-vision player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/KrCrt.h"
#include "game/qearq.h"
#include "game/qeexibe.h"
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

// The WCAG contrast ratio of two colours 0xRRGGBB: 1 (the same) to 21 (black and white).
double Contrast(uint32_t a, uint32_t b) {
  auto luminance = [](uint32_t rgb) {
    auto channel = [](uint32_t v) {
      double c = v / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
  };
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t Rgb(int index) {  // the palette's colour of a console colour, as 0xRRGGBB
  auto bgr = static_cast<uint32_t>(KrCrt::PaletteColor(static_cast<uint8_t>(index)));
  return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

// The lowest contrast between the text colour and the pixels right around the glyphs of a
// drawn slide. The glyphs are the pixels that change when only the text colour changes; what
// lies behind the text is every unchanged pixel within two pixels of one. -1 when the slide
// draws no text.
double LowestTextContrast(const qevars::TLugar& place, int slide) {
  constexpr int W = 1040, H = 700;  // the console window on a 1024 x 768 screen
  const window::Image drawn = qeexibe::ComposeSlide(place, slide, W, H);
  qevars::TLugar recoloured;
  recoloured.TextColor = qeexibe::ColorIndexFromName(place.TextColor.empty() ? "15" : place.TextColor) == 0
                             ? "15" : "0";
  recoloured.BackgroundColor = place.BackgroundColor;
  recoloured.BackgroundPicture = place.BackgroundPicture;
  recoloured.SlideCount = place.SlideCount;
  recoloured.Slides[slide] = std::make_unique<qevars::TSlide>(*place.Slides[slide]);
  const window::Image other = qeexibe::ComposeSlide(recoloured, slide, W, H);
  const uint32_t text = Rgb(place.TextColor.empty() ? 15 : qeexibe::ColorIndexFromName(place.TextColor));

  auto glyph = [&](int x, int y) {
    std::size_t i = static_cast<std::size_t>(y) * W + x;
    return drawn.pixels[i] != other.pixels[i];
  };
  double lowest = -1;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (glyph(x, y)) continue;
      bool nearGlyph = false;
      for (int dy = -2; dy <= 2 && !nearGlyph; ++dy)
        for (int dx = -2; dx <= 2 && !nearGlyph; ++dx)
          nearGlyph = x + dx >= 0 && y + dy >= 0 && x + dx < W && y + dy < H && glyph(x + dx, y + dy);
      if (!nearGlyph) continue;
      double ratio = Contrast(text, drawn.pixels[static_cast<std::size_t>(y) * W + x] & 0xFFFFFF);
      if (lowest < 0 || ratio < lowest) lowest = ratio;
    }
  return lowest;
}

class SampleGames : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetGame(); }
  void TearDown() override { testsupport::ResetGame(); }

  // Each sample game file, with the game folder made the current folder before it is loaded.
  template <typename Check>
  void ForEachLoadedGame(Check check) {
    const fs::path games = fs::path(BRELVIN_BINARY_DIR) / "data" / "jogos";
    std::vector<fs::path> gameFiles;
    for (const auto& folder : fs::directory_iterator(games))
      for (const auto& file : fs::directory_iterator(folder.path()))
        if (file.path().extension() == ".brl") gameFiles.push_back(file.path());
    ASSERT_GE(gameFiles.size(), 3u);
    for (const auto& gameFile : gameFiles) {
      SCOPED_TRACE(gameFile.string());
      testsupport::ResetGame();
      ASSERT_TRUE(files::SetCurrentFolder(files::WindowsPath(gameFile.parent_path().string())));
      ASSERT_TRUE(qearq::LoadGameFile(gameFile.filename().string()).Ok);
      check();
    }
  }

  testsupport::TempRoot root;
};

TEST_F(SampleGames, EverySlideTextStandsOutFromWhatLiesBehindIt) {
  ForEachLoadedGame([] {
    for (int32_t k = 1; k <= Game.PlaceCount; ++k) {
      ASSERT_TRUE(Game.Places[k]) << k;
      const auto& place = *Game.Places[k];
      for (int32_t s = 1; s <= place.SlideCount; ++s) {
        SCOPED_TRACE(text::Cp1252ToUtf8(place.Name) + ", slide " + std::to_string(s));
        ASSERT_TRUE(place.Slides[s]);
        double contrast = LowestTextContrast(place, s);
        EXPECT_GT(contrast, 0) << "no text drawn";
        EXPECT_GE(contrast, 7.0);  // the enhanced level for text
      }
    }
  });
}

TEST_F(SampleGames, AreWholeAndConsistent) {
  ForEachLoadedGame([] {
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

      // A wrong answer is told why: it never just shows the same question again.
      if (!place.ExpectedAnswer.empty()) {
        EXPECT_FALSE(text::EqualNoCase(place.PlaceIfWrong, place.Name));
      }

      std::vector<std::string> media = {place.Media};
      EXPECT_GE(place.SlideCount, 1);
      bool pictured = false;
      for (int32_t s = 1; s <= place.SlideCount; ++s) {
        ASSERT_TRUE(place.Slides[s]);
        const auto& slide = *place.Slides[s];
        pictured |= !slide.Picture.empty();
        // A sound never covers the spoken text: a place sound plays all through its slides,
        // a slide's sound is heard before its text only when the slide waits for it.
        if (slide.TextSpoken) {
          EXPECT_TRUE(place.Media.empty()) << s;
          EXPECT_TRUE(slide.Media.empty() || slide.WaitForMedia) << s;
        }
        media.push_back(place.Slides[s]->Picture);
        for (const auto& item : Items(place.Slides[s]->Media)) media.push_back(item);
        for (const auto& line : place.Slides[s]->Text) {
          EXPECT_LE(line.size(), 30u) << text::Cp1252ToUtf8(line);  // fits beside the picture
        }
      }
      EXPECT_TRUE(pictured);
      for (const auto& name : media) {
        if (!name.empty()) {
          EXPECT_TRUE(files::FileExists(name)) << name;
        }
      }
    }
    EXPECT_TRUE(ends);
  });
}

}  // namespace
