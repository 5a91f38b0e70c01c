/*
 * Tests how qemci turns slide and place media names into traced media command strings, and how it
 * tracks a playing slide item through the notify hook and the fake backend. Each test plays, stops
 * or preloads items and compares what was traced since the previous check, and sometimes the fake
 * backend's own log. The fixture puts the trace file in a temporary root, installs the fake
 * backend and writes a settings file and sample media. It then sets the current folder to c:\jogo,
 * opens the console window and deletes the trace last, so a test's first Trace() holds only its
 * own commands.
 */
#include "game/qemci.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "console/KrCrt.h"
#include "platform/backends.h"
#include "platform/files.h"
#include "platform/media.h"
#include "platform/mediafake.h"
#include "support/reset_game.h"
#include "support/temp_root.h"

namespace {

// In test mode every command string is traced and media end as soon as they play.
class SlideMediaTest : public ::testing::Test {
 protected:
  // The trace variable is set before backends::Choose because the choice reads it; the test at 102
  // unsets it and chooses again to get media that take their time.
  void SetUp() override {
    ::setenv("BRELVIN_TEST_TRACE", (root.path() + "/trace.txt").c_str(), 1);
    backends::Choose();
    testsupport::ResetGame();
    media::SetBackendForTests(&fake);
    // The settings file is written before the console window is created at 31.
    root.Write("c/windows/HALVUM.INI", "[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n");
    // falta.wav is left out on purpose, so the tests at 92 and 134 can open a name that does not
    // exist.
    for (const char* f : {"c/jogo/som.wav", "c/jogo/meu som.wav", "c/jogo/filme.AVI",
                          "c/jogo/musica.mp3", "c/outra/som.wav"})
      root.Write(f, "x");
    // Relative names are completed with this folder, which the expected commands show as C:\jogo
    // with an upper-case drive; a name given as a full path keeps its own case (66, 153).
    files::SetCurrentFolder("c:\\jogo");
    KrCrt::EnsureConsoleWindow();
    // Deleting the file here drops the commands of the setup steps, which matches seen starting at
    // 0.
    std::remove((root.path() + "/trace.txt").c_str());
  }
  void TearDown() override {
    testsupport::ResetGame();
    ::unsetenv("BRELVIN_TEST_TRACE");
    // Choosing again with the variable unset leaves the next test without the traced backend.
    backends::Choose();
  }
  // The trace since the last call.
  std::string Trace() {
    // seen is a byte offset into the file, so the returned text is exactly what was appended since
    // the last call.
    std::string all = root.Read("trace.txt"), fresh = all.substr(seen);
    seen = all.size();
    return fresh;
  }
  testsupport::TempRoot root;
  media::TFakeBackend fake;
  std::size_t seen = 0;
};

TEST_F(SlideMediaTest, ASlideItemOpensWithoutQuotesPlaysWithANoticeAndStops) {
  // Blanks around the name are trimmed, and a path without blanks is opened unquoted; the slide
  // item always plays with notify, and the hook stays installed while it plays.
  qemci::PlaySlideMedia("  som.wav ");
  EXPECT_EQ(Trace(),
            "media open C:\\jogo\\som.wav alias midiaSlide\nmedia play midiaSlide notify\n");
  EXPECT_TRUE(qemci::SlideMediaPlaying());
  EXPECT_TRUE(KrCrt::MciNotifyHook.Installed);
  KrCrt::PumpAllMessages();  // the notice of its end
  EXPECT_FALSE(qemci::SlideMediaPlaying());
  // Stopping sends stop and then close and removes the hook, even though the item had already
  // ended.
  qemci::StopSlideMedia();
  EXPECT_FALSE(KrCrt::MciNotifyHook.Installed);
  EXPECT_EQ(Trace(), "media stop midiaSlide\nmedia close midiaSlide\n");

  qemci::PlaySlideMedia("meu som.wav");
  // rfind(..., 0) == 0 is a starts-with test, so only the open line is compared; a blank in the
  // path makes it quoted.
  EXPECT_EQ(Trace().rfind("media open \"C:\\jogo\\meu som.wav\" alias midiaSlide\n", 0), 0u);
  qemci::StopSlideMedia();
  Trace();
  qemci::PlaySlideMedia("c:\\outra\\som.wav");
  EXPECT_EQ(Trace().rfind("media open c:\\outra\\som.wav alias midiaSlide\n", 0), 0u);
  qemci::StopSlideMedia();
  Trace();
  // A name written with '/' is a path already: no folder is put in front.
  qemci::PlaySlideMedia("sons/som.wav");
  EXPECT_EQ(Trace().rfind("media open sons/som.wav alias midiaSlide\n", 0), 0u);
}

TEST_F(SlideMediaTest, AVideoIsShownInTheConsoleWindowASoundIsNot) {
  // The upper-case AVI ending is still taken as a video: it is put in the console window by handle
  // and given the whole client area, which is the last entry in the fake's log.
  qemci::PlaySlideMedia("filme.AVI");
  std::string handle = std::to_string(KrCrt::ConsoleWindow);
  EXPECT_EQ(Trace(), "media open C:\\jogo\\filme.AVI alias midiaSlide\n"
                     "media window midiaSlide handle " + handle + "\n"
                     "media put midiaSlide destination\n"
                     "media play midiaSlide notify\n");
  window::Rect client = window::WindowRect();
  EXPECT_EQ(fake.Log.back(), "area 0 0 " + std::to_string(client.w) + " " +
                                 std::to_string(client.h));
  qemci::StopSlideMedia();
  Trace();
  // An mp3 gets no window or destination commands, only open and play.
  qemci::PlaySlideMedia("musica.mp3");
  EXPECT_EQ(Trace(), "media open C:\\jogo\\musica.mp3 alias midiaSlide\n"
                     "media play midiaSlide notify\n");
}

TEST_F(SlideMediaTest, AnItemThatCannotOpenDoesNotPlayAndIsNotWaitedFor) {
  // The open fails because the file does not exist, so no play is sent, the flag stays false and
  // the hook is never installed.
  qemci::PlaySlideMedia("falta.wav");
  EXPECT_EQ(Trace(), "media open C:\\jogo\\falta.wav alias midiaSlide\n");
  EXPECT_FALSE(qemci::SlideMediaPlaying());
  EXPECT_FALSE(KrCrt::MciNotifyHook.Installed);
  // With LoadError set, even an existing file fails to open and the flag stays false.
  fake.LoadError = media::ErrInvalidFile;
  qemci::PlaySlideMedia("som.wav");
  EXPECT_FALSE(qemci::SlideMediaPlaying());
}

TEST_F(SlideMediaTest, AnItemStillLoadingIsWaitedForUntilItTurnsOutNotToPlay) {
  ::unsetenv("BRELVIN_TEST_TRACE");  // media take their time
  backends::Choose();
  // SlowLoads keeps the item loading; while it loads SlideMediaPlaying stays true, and only
  // FinishLoads(false) with a pump turns it false.
  fake.SlowLoads = true;
  qemci::PlaySlideMedia("som.wav");
  KrCrt::PumpAllMessages();
  EXPECT_TRUE(qemci::SlideMediaPlaying());
  fake.FinishLoads(false);
  KrCrt::PumpAllMessages();
  EXPECT_FALSE(qemci::SlideMediaPlaying());
}

TEST_F(SlideMediaTest, ANameWithADoubleQuoteIsRefused) {
  // A double quote would end the quoted path and let the name add words of its own, so both kinds
  // of name are refused before anything is sent: the trace stays empty.
  qemci::PlaySlideMedia("som.wav\" alias midiaLugar");
  qemci::PlayPlaceMedia("x\"y.wav");
  EXPECT_EQ(Trace(), "");
  EXPECT_FALSE(qemci::SlideMediaPlaying());
}

TEST_F(SlideMediaTest, AStoppedItemsNoticeNeverReachesTheNextItem) {
  ::unsetenv("BRELVIN_TEST_TRACE");  // media take their time
  backends::Choose();
  qemci::PlaySlideMedia("som.wav");
  // Play and stop without a pump leave the first item's end notice queued when the second item
  // starts.
  qemci::StopSlideMedia();  // the aborted play's notice is queued
  qemci::PlaySlideMedia("musica.mp3");
  // Pumping the stale notice leaves the flag set, and only advancing the fake clock by 1000 ends
  // musica.mp3.
  KrCrt::PumpAllMessages();
  EXPECT_TRUE(qemci::SlideMediaPlaying());
  fake.Advance(1000);  // only the new item's own end clears the flag
  KrCrt::PumpAllMessages();
  EXPECT_FALSE(qemci::SlideMediaPlaying());
}

TEST_F(SlideMediaTest, PlaceMediaIsAlwaysQuotedAndFailuresAreIgnored) {
  // Place media are opened quoted, even without blanks, and played without notify; the missing
  // falta.mid still gets a play command, and no error reaches the caller.
  qemci::PlayPlaceMedia(" som.wav ");
  qemci::StopPlaceMedia();
  qemci::PlayPlaceMedia("falta.mid");
  EXPECT_EQ(Trace(), "media open \"C:\\jogo\\som.wav\" alias midiaLugar\n"
                     "media play midiaLugar\n"
                     "media stop midiaLugar\n"
                     "media close midiaLugar\n"
                     "media open \"C:\\jogo\\falta.mid\" alias midiaLugar\n"
                     "media play midiaLugar\n");
  // The alias was never opened, so asking its mode returns ErrInvalidDeviceId, and place media
  // never touch the slide flag.
  EXPECT_EQ(qemci::SendMciCommand("status midiaLugar mode"), media::ErrInvalidDeviceId);
  EXPECT_FALSE(qemci::SlideMediaPlaying());
}

TEST_F(SlideMediaTest, APreloadedPlaceSoundIsLoadedOnceFromTheCurrentFolder) {
  // The preload trims the name and opens it bare as a wave; the quoted name is refused and logs
  // nothing.
  qemci::PreloadPlaceMedia(" som.wav ");
  qemci::PreloadPlaceMedia("x\"y.wav");  // refused, as its play would be
  EXPECT_EQ(fake.Log, (std::vector<std::string>{"open som.wav wave"}));
  files::SetCurrentFolder("c:\\outra");  // the preload was of the game's folder
  // The same file reached by a full path from another folder reuses the preloaded player: the
  // trace shows open and play, but the fake log is unchanged and only one player was made.
  qemci::PlayPlaceMedia("c:\\jogo\\som.wav");
  EXPECT_EQ(Trace(), "media open \"c:\\jogo\\som.wav\" alias midiaLugar\nmedia play midiaLugar\n");
  EXPECT_EQ(fake.Log, (std::vector<std::string>{"open som.wav wave"}));  // not loaded again
  EXPECT_EQ(fake.PlayersMade, 1);
}

}  // namespace
