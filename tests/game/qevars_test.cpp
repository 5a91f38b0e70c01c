/*
 * Tests qevars' game model: the date text with its weekday, NewGame's reset to a game with one
 * cover place, the defaults InitPlace and InitSlide set and the fields they keep, and the slot
 * containers numbered from 1. Game, CommentCount and SelectedSlide are globals, so the fixture
 * resets the game before and after each test.
 */
#include "game/qevars.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "support/reset_game.h"

namespace {

using namespace qevars;

class GameModel : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetGame(); }
  void TearDown() override { testsupport::ResetGame(); }
};

TEST_F(GameModel, DateTextHasNoLeadingZeros) {
  // The fields run year, month, day, weekday; the text puts the day first with no leading zeros,
  // so {2008, 3, 5, 3} gives 5/3/2008 - Quarta.
  EXPECT_EQ(DateWithWeekday({2008, 3, 5, 3}), "5/3/2008 - Quarta");
  EXPECT_EQ(DateWithWeekday({1999, 12, 31, 5}), "31/12/1999 - Sexta");
  // The literal is split so the hex escape ends before the following letters, which would
  // otherwise be read as more hex digits.
  EXPECT_EQ(DateWithWeekday({2010, 1, 2, 6}), "2/1/2010 - S\xE1" "bado");
  EXPECT_EQ(DateWithWeekday({2026, 12, 1, 2}), "1/12/2026 - Ter\xE7" "a");
}

TEST_F(GameModel, NewGameHasOneCoverPlace) {
  // Values that differ from the defaults are set first so NewGame's resets can be seen.
  Game.RandomOrder = true;
  Game.Narrating = false;
  Game.Font.LineHeight = 33;
  CommentCount = 4;
  Game.GeneralData.Comments[3] = "velho";
  Game.GeneralData.ProgramFile = "velho.pro";
  Game.Places[7] = std::make_unique<TLugar>();
  Game.PlaceCount = 7;

  NewGame();

  const TDadosGerais& g = Game.GeneralData;
  EXPECT_EQ(g.GameName, "Jogo experimental");
  EXPECT_EQ(g.Author, "Projeto HALVUM - QLB/PRAQ");
  // Today's date goes through the same text function, and the version date equals it.
  EXPECT_EQ(g.CreationDate, DateWithWeekday(TodayDate()));
  EXPECT_EQ(g.VersionDate, g.CreationDate);
  EXPECT_EQ(g.Version, "1.0");
  for (const std::string& c : g.Comments) EXPECT_EQ(c, "");
  EXPECT_EQ(g.ProgramFile, "");
  EXPECT_EQ(CommentCount, 0);

  EXPECT_EQ(Game.PlaceCount, 1);
  ASSERT_TRUE(Game.Places[1]);
  // Places past the cover are freed, not just left out of the count.
  EXPECT_FALSE(Game.Places[7]);
  EXPECT_EQ(Game.Places[1]->Name, "Capa");
  EXPECT_EQ(Game.Places[1]->SlideCount, 0);
  EXPECT_EQ(Game.BackgroundPicture, "");
  EXPECT_EQ(Game.Font.FaceName, "Arial");
  EXPECT_EQ(Game.Font.Size, 24);
  EXPECT_FALSE(Game.Font.Bold);
  EXPECT_TRUE(Game.Narrating);
  EXPECT_TRUE(Game.RandomOrder);           // lasts for the whole run
  // LineHeight survives because NewGame leaves it alone.
  EXPECT_EQ(Game.Font.LineHeight, 33);     // a drawing field, not part of the model
}

TEST_F(GameModel, TodayFollowsTheClock) {
  TDate d = TodayDate();
  // Only broad bounds are checked, since the actual date depends on the clock.
  EXPECT_GE(d.Year, 2024);
  EXPECT_GE(d.Month, 1);
  EXPECT_LE(d.Month, 12);
  EXPECT_GE(d.Day, 1);
  EXPECT_LE(d.Day, 31);
  EXPECT_GE(d.Weekday, 0);
  EXPECT_LE(d.Weekday, 6);
}

// InitPlace resets name, points, the ending flag and the slides, keeps both colours, and sets the
// global SelectedSlide back to 1.
TEST_F(GameModel, NewPlaceDefaultsKeepColours) {
  TLugar p;
  p.TextColor = "Azul";
  p.BackgroundColor = "3";
  p.Points = 9;
  p.EndsGame = true;
  p.Name = "X";
  p.SlideCount = 2;
  p.Slides[2] = std::make_unique<TSlide>();
  SelectedSlide = 5;
  InitPlace(p);
  EXPECT_EQ(p.Name, "Capa");
  EXPECT_EQ(p.Points, 0);
  EXPECT_FALSE(p.EndsGame);
  EXPECT_EQ(p.SlideCount, 0);
  EXPECT_FALSE(p.Slides[2]);
  EXPECT_EQ(p.TextColor, "Azul");
  EXPECT_EQ(p.BackgroundColor, "3");
  EXPECT_EQ(SelectedSlide, 1);
}

// InitSlide resets title, text, effect and the media and advance flags, and keeps both positions.
TEST_F(GameModel, NewSlideDefaultsKeepPositions) {
  TSlide s;
  s.PicturePosition = "cima";
  s.TextPosition = "baixo";
  s.Text = {"velha"};
  s.WaitForMedia = false;
  s.AutoAdvance = true;
  s.Effect = "CRESCER";
  InitSlide(s);
  EXPECT_EQ(s.Title, "Meu jogo");
  EXPECT_TRUE(s.WaitForMedia);
  EXPECT_FALSE(s.AutoAdvance);
  EXPECT_TRUE(s.TextSpoken);
  EXPECT_EQ(s.Effect, "");
  EXPECT_TRUE(s.Text.empty());
  EXPECT_EQ(s.PicturePosition, "cima");
  EXPECT_EQ(s.TextPosition, "baixo");
}

// Slot 1 is Items.front and slot MaxSlides is Items.back, so Items holds exactly MaxSlides entries
// with slot i at Items[i - 1]; slot 0 and MaxPlaces + 1 throw std::out_of_range.
TEST_F(GameModel, SlotsAreNumberedFromOne) {
  TLugar p;
  p.Slides[1] = std::make_unique<TSlide>();
  p.Slides[MaxSlides] = std::make_unique<TSlide>();
  EXPECT_EQ(p.Slides.Items.front().get(), p.Slides[1].get());
  EXPECT_EQ(p.Slides.Items.back().get(), p.Slides[MaxSlides].get());
  EXPECT_THROW(p.Slides[0], std::out_of_range);
  EXPECT_THROW(Game.Places[MaxPlaces + 1], std::out_of_range);
}

}  // namespace
