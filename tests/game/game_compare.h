// Field-by-field comparison of two games, for the file tests.
#pragma once

#include <gtest/gtest.h>

#include "game/qevars.h"

namespace gametest {

// Uses EXPECT_EQ on every field rather than ASSERT, so one run reports all slide fields that
// differ instead of stopping at the first mismatch.
inline void ExpectSameSlide(const qevars::TSlide& a, const qevars::TSlide& b) {
  EXPECT_EQ(a.Title, b.Title);
  EXPECT_EQ(a.Picture, b.Picture);
  EXPECT_EQ(a.PicturePosition, b.PicturePosition);
  EXPECT_EQ(a.Media, b.Media);
  EXPECT_EQ(a.WaitForMedia, b.WaitForMedia);
  EXPECT_EQ(a.Effect, b.Effect);
  EXPECT_EQ(a.AutoAdvance, b.AutoAdvance);
  EXPECT_EQ(a.TextSpoken, b.TextSpoken);
  EXPECT_EQ(a.TextPosition, b.TextPosition);
  EXPECT_EQ(a.Text, b.Text);
}

// Compares the place's own fields, then each slide slot from 1 to MaxSlides. Slot 0 is never
// looked at, matching the 1-based slots the rest of the game code fills.
inline void ExpectSamePlace(const qevars::TLugar& a, const qevars::TLugar& b) {
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.Description, b.Description);
  EXPECT_EQ(a.Category, b.Category);
  EXPECT_EQ(a.ExpectedAnswer, b.ExpectedAnswer);
  EXPECT_EQ(a.PlaceIfRight, b.PlaceIfRight);
  EXPECT_EQ(a.PlaceIfWrong, b.PlaceIfWrong);
  EXPECT_EQ(a.Points, b.Points);
  EXPECT_EQ(a.EndsGame, b.EndsGame);
  EXPECT_EQ(a.Media, b.Media);
  EXPECT_EQ(a.BackgroundColor, b.BackgroundColor);
  EXPECT_EQ(a.TextColor, b.TextColor);
  EXPECT_EQ(a.BackgroundPicture, b.BackgroundPicture);
  EXPECT_EQ(a.SlideCount, b.SlideCount);
  for (int j = 1; j <= qevars::MaxSlides; ++j) {
    // Both sides must agree on whether slot j holds a slide before one is dereferenced. A failed
    // ASSERT_EQ returns from this helper only, so ExpectSameGame goes on with the next place.
    ASSERT_EQ(bool(a.Slides[j]), bool(b.Slides[j])) << "slide " << j;
    if (a.Slides[j]) ExpectSameSlide(*a.Slides[j], *b.Slides[j]);
  }
}

// Compares general data, background, font and place count, then every place slot from 1 to
// MaxPlaces, each under a trace naming the place.
inline void ExpectSameGame(const qevars::TJogo& a, const qevars::TJogo& b) {
  const qevars::TDadosGerais &ga = a.GeneralData, &gb = b.GeneralData;
  EXPECT_EQ(ga.GameName, gb.GameName);
  EXPECT_EQ(ga.Author, gb.Author);
  EXPECT_EQ(ga.CreationDate, gb.CreationDate);
  EXPECT_EQ(ga.Version, gb.Version);
  EXPECT_EQ(ga.VersionDate, gb.VersionDate);
  EXPECT_EQ(ga.Comments, gb.Comments);
  EXPECT_EQ(ga.ProgramFile, gb.ProgramFile);
  EXPECT_EQ(a.BackgroundPicture, b.BackgroundPicture);
  EXPECT_EQ(a.Font.FaceName, b.Font.FaceName);
  EXPECT_EQ(a.Font.Size, b.Font.Size);
  EXPECT_EQ(a.Font.Bold, b.Font.Bold);
  EXPECT_EQ(a.PlaceCount, b.PlaceCount);
  for (int i = 1; i <= qevars::MaxPlaces; ++i) {
    ASSERT_EQ(bool(a.Places[i]), bool(b.Places[i])) << "place " << i;
    if (a.Places[i]) {
      // Any failure inside ExpectSamePlace, including its slide messages, carries the place
      // number, e.g. "place 17".
      SCOPED_TRACE("place " + std::to_string(i));
      ExpectSamePlace(*a.Places[i], *b.Places[i]);
    }
  }
}

}  // namespace gametest
