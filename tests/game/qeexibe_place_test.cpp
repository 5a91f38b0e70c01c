// Presenting a place: the slide keys, auto-advance, narration and the answer line, driven by
// the test mode's key script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "console/KrCrt.h"
#include "game/qeexibe.h"
#include "platform/backends.h"
#include "platform/files.h"
#include "platform/mediafake.h"
#include "platform/testmode.h"
#include "platform/text.h"
#include "script/krscript.h"
#include "support/reset_game.h"
#include "support/temp_root.h"

namespace {

using qevars::Game;
using qevars::TLugar;
using qevars::TSlide;

class PresentPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("BRELVIN_TEST_TRACE", (root.path() + "/trace.txt").c_str(), 1);
    ::setenv("BRELVIN_TEST_INPUT", (root.path() + "/keys.txt").c_str(), 1);
    backends::Choose();
    testsupport::ResetGame();
    root.Write("c/windows/HALVUM.INI", "[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n");
    Game.Font = qevars::TFonteLetras{"Arial", 12, false};
    Game.Narrating = true;
    Game.PlaceCount = 1;
    Game.Places[1] = std::make_unique<TLugar>();
    // Three spoken slides, so each showing of a slide adds a "say" line to the trace.
    for (const char* text : {"um", "dois", "tres"}) AddSlide(text);
  }
  void TearDown() override {
    testsupport::ResetGame();
    ::unsetenv("BRELVIN_TEST_TRACE");
    ::unsetenv("BRELVIN_TEST_INPUT");
    backends::Choose();
  }
  TLugar& Place() { return *Game.Places[1]; }
  TSlide& AddSlide(const std::string& text) {
    TLugar& p = Place();
    // Slots are filled from 1, and the count always equals the last slot filled.
    p.Slides[++p.SlideCount] = std::make_unique<TSlide>();
    TSlide& s = *p.Slides[p.SlideCount];
    s.Text = {text};
    s.TextSpoken = true;
    return s;
  }
  // Runs the place with a key script; the trace's spoken texts and beeps (the media commands
  // are kept apart in `media`).
  std::string Run(const std::string& keys, int place = 1) {
    root.Write("keys.txt", keys);
    root.Write("trace.txt", "");
    testmode::ResetForTests();  // the key script is read afresh
    // exitKey and answer get sentinel values so a case can tell whether PresentPlace set them.
    exitKey = 'q';
    answer = "untouched";
    qeexibe::PresentPlace(place, exitKey, answer);
    std::istringstream in(root.Read("trace.txt"));
    std::string line, events;
    media.clear();
    while (std::getline(in, line)) {
      // say lines and beeps join with "|" in trace order. Media lines lose their "media " prefix
      // and are kept apart.
      if (line.rfind("say ", 0) == 0 || line == "beep")
        events += (events.empty() ? "" : "|") + line;
      else if (line.rfind("media ", 0) == 0)
        media += (media.empty() ? "" : "|") + line.substr(6);
    }
    return events;
  }
  testsupport::TempRoot root;
  char exitKey = 0;
  std::string answer;
  std::string media;
};

TEST_F(PresentPlace, SlideKeys) {
  struct Case {
    const char* name;
    std::string keys;
    std::string events;
    char exitKey;
    std::string answer;
  };
  const std::string one = "say  um", two = "say  dois", three = "say  tres";
  for (const Case& c : std::vector<Case>{
           {"space and enter go on, a letter opens the answer", "key:Space\nkey:Enter\ntext:xy\nkey:Enter\n",
            one + "|" + two + "|" + three, 13, "xy"},
           {"enter on the last slide answers nothing", "key:End\nkey:Enter\n", one + "|" + three, 13, ""},
           {"right and page down, left and page up", "key:Right\nkey:PgDn\nkey:Left\nkey:PgUp\nkey:Esc\n",
            one + "|" + two + "|" + three + "|" + two + "|" + one, 27, ""},
           {"home and end", "key:End\nkey:Home\nkey:Esc\n", one + "|" + three + "|" + one, 27, ""},
           {"backspace goes back", "key:Space\nkey:Backspace\nkey:Esc\n", one + "|" + two + "|" + one, 27, ""},
           {"beeps on the first slide", "key:Backspace\nkey:PgUp\nkey:Left\nkey:Esc\n",
            one + "|beep|" + one + "|beep|" + one + "|beep|" + one, 27, ""},
           {"beeps on the last slide", "key:End\nkey:Right\nkey:PgDn\nkey:Esc\n",
            one + "|" + three + "|beep|" + three + "|beep|" + three, 27, ""},
           {"other keys show the slide again", "key:F5\ntext:z\nkey:Esc\n", one + "|" + one + "|" + one, 27, ""},
           {"esc on the last slide leaves the answer line", "key:End\ntext:ab\nkey:Esc\n", one + "|" + three, 27, "ab"},
           {"an arrow on the answer line shows the last slide again",
            "key:End\ntext:a\nkey:Up\nkey:Enter\n", one + "|" + three + "|" + three, 13, ""},
       }) {
    // exitKey is 13 when Enter ends the presentation and 27 for Esc. On the last slide, typed text
    // becomes the answer whichever of the two ends it, while Enter after an arrow on the answer
    // line gives an empty answer.
    EXPECT_EQ(Run(c.keys), c.events) << c.name;
    EXPECT_EQ(exitKey, c.exitKey) << c.name;
    EXPECT_EQ(answer, c.answer) << c.name;
  }
}

TEST_F(PresentPlace, TheAnswerIsTypedOnTheBottomRow) {
  Run("key:End\ntext:Resposta certa\nkey:Enter\n");
  EXPECT_EQ(answer, "Resposta certa");
  // Row index 24 is the 25th, bottom row.
  std::string row = KrCrt::SnapshotScreen().Chars[24];
  EXPECT_EQ(row.substr(0, 14), "Resposta certa");
}

TEST_F(PresentPlace, AutoAdvanceGoesOnUntilTheLastSlide) {
  for (int i = 1; i <= 3; ++i) Place().Slides[i]->AutoAdvance = true;
  // A wait holds the next key back: slides 1 and 2 go on by themselves, slide 3 waits and its
  // key becomes the answer's first character.
  EXPECT_EQ(Run("wait:500\ntext:b\nkey:Enter\n"), "say  um|say  dois|say  tres");
  EXPECT_EQ(exitKey, 13);
  EXPECT_EQ(answer, "b");
  // A key that is there at once stops the advance.
  EXPECT_EQ(Run("key:Esc\n"), "say  um");
  EXPECT_EQ(exitKey, 27);
}

TEST_F(PresentPlace, NarrationSpeaksParagraphsAfterSubstitution) {
  krscript::SetScriptVariable("NOME", "Ana");
  Place().Slides[1]->Text = {"Oi $NOME,", "tudo bem?", "", "", "Vamos", ""};
  // Lines join with blanks into paragraphs split at empty lines after substitution, so "Oi $NOME,"
  // and "tudo bem?" are spoken as one.
  EXPECT_EQ(Run("key:Esc\n"), "say  Oi Ana, tudo bem?|say  Vamos");
  Place().Slides[1]->TextSpoken = false;
  // A slide not marked as spoken, or narration turned off, speaks nothing.
  EXPECT_EQ(Run("key:Esc\n"), "");
  Place().Slides[1]->TextSpoken = true;
  Game.Narrating = false;
  EXPECT_EQ(Run("key:Esc\n"), "");
}

TEST_F(PresentPlace, PlacesOutsideTheGameAndPlacesWithoutSlides) {
  // Place 0, and place 2 beyond PlaceCount 1, only beep and leave exitKey and answer untouched.
  EXPECT_EQ(Run("", 0), "beep");
  EXPECT_EQ(exitKey, 'q');  // untouched
  EXPECT_EQ(answer, "untouched");
  EXPECT_EQ(Run("", 2), "beep");

  for (int i = 1; i <= 3; ++i) Place().Slides[i].reset();
  Place().SlideCount = 0;
  // A place with no slides beeps once per key, five here, and Esc still sets 27 and an empty
  // answer.
  EXPECT_EQ(Run("key:Space\ntext:a\nkey:End\ntext:b\nkey:Esc\n"), "beep|beep|beep|beep|beep");
  EXPECT_EQ(exitKey, 27);
  EXPECT_EQ(answer, "");
}

TEST_F(PresentPlace, PlaceAndSlideMediaPlayInOrderAndStop) {
  media::TFakeBackend fake;
  media::SetBackendForTests(&fake);
  for (const char* f : {"c/jogo/fundo.mid", "c/jogo/a.wav", "c/jogo/b.wav"}) root.Write(f, "x");
  files::SetCurrentFolder("c:\\jogo");
  krscript::SetScriptVariable("SOM", "b");
  Place().Media = " fundo.mid";
  // The place's name keeps its leading blank and is opened quoted. The slide's list splits at "|",
  // skips the empty item and replaces $SOM, giving a.wav then b.wav.
  Place().Slides[1]->Media = "a.wav | | $SOM.wav";
  Place().Slides[1]->WaitForMedia = true;
  Run("key:Esc\n");
  // Items before the last are played to their end and stopped, the empty one skipped; the
  // last is waited for too, since the slide waits for its media.
  const std::string item = "play midiaSlide notify|stop midiaSlide|close midiaSlide|";
  EXPECT_EQ(media, "open \"C:\\jogo\\fundo.mid\" alias midiaLugar|play midiaLugar|"
                   "open C:\\jogo\\a.wav alias midiaSlide|" + item +
                   "open C:\\jogo\\b.wav alias midiaSlide|" + item +
                   "stop midiaSlide|close midiaSlide|stop midiaSlide|close midiaSlide|"
                   "stop midiaLugar|close midiaLugar");
  // Text painting is enabled again once the place is done.
  EXPECT_FALSE(KrCrt::TextPaintSuppressed);
}

}  // namespace
