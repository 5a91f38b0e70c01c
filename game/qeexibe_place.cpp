// Presenting a place: its media, its slides one after another with their media and speech,
// the keys that move between slides, and the answer line on the last slide.
#include <string>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "game/qeexibe.h"
#include "game/qemci.h"
#include "platform/text.h"
#include "speech/krwin.h"

namespace qeexibe {

namespace {

// Media and key polls while a slide's media item plays.
constexpr uint16_t kMediaPollMs = 100;
constexpr int kAnswerLength = 80;

// Waits while the slide media item plays and no key is waiting. A notice already posted is
// taken first, so an item that has ended does not swallow the next key.
void WaitForSlideMedia() {
  KrCrt::PumpAllMessages();
  while (qemci::SlideMediaPlaying() && !KrCrt::PollKeyWaiting()) KrCrt::PauseMs(kMediaPollMs);
}

// Plays every item before the last '|' to its end (or a key), then starts the last one; with
// WaitForMedia the last is waited for as well, with the console's text painting held back.
void PlaySlideMediaList(const qevars::TSlide& Slide) {
  if (Slide.Media.empty()) return;
  std::string list;
  SubstituteFirstVariable(Slide.Media, list);
  std::size_t last = list.rfind('|');
  std::size_t from = 0;
  while (last != std::string::npos && from <= last) {
    std::size_t bar = list.find('|', from);
    std::string_view item = text::Trim(std::string_view(list).substr(from, bar - from));
    if (!item.empty()) {
      qemci::PlaySlideMedia(item);
      WaitForSlideMedia();
      qemci::StopSlideMedia();
    }
    from = bar + 1;
  }
  qemci::PlaySlideMedia(std::string_view(list).substr(from));
  if (!Slide.WaitForMedia) return;
  KrCrt::TextPaintSuppressed = true;
  WaitForSlideMedia();
  KrCrt::TextPaintSuppressed = false;
  qemci::StopSlideMedia();
}

// Speaks the slide's text in paragraphs: the lines between empty lines go together.
void NarrateSlide(const qevars::TSlide& Slide) {
  std::string collected;
  for (const std::string& written : Slide.Text) {
    std::string line = written;
    SubstituteAllVariables(line);
    if (!line.empty()) {
      collected += ' ' + line;
    } else if (!collected.empty()) {
      krwin::SpeakText(collected);
      collected.clear();
    }
  }
  if (!collected.empty()) krwin::SpeakText(collected);
  krwin::WaitWhileSpeaking();
}

// Draws slide Index with its effect, plays its media and speaks its text.
void ShowSlide(const qevars::TLugar& Place, const qevars::TSlide& Slide, int Index) {
  DrawSlide(Place, Index, Slide.Effect);
  krwin::StopSpeech();
  PlaySlideMediaList(Slide);
  krwin::FlushKeyboard();  // a key that cut the media short does not count
  if (Slide.TextSpoken && qevars::Game.Narrating) NarrateSlide(Slide);
}

// One slide back, or a beep on the first.
void StepBack(int& S) {
  if (S <= 1)
    krwin::PlayBeep();
  else
    --S;
}

// Home, End and the arrows and page keys move between the slides.
void MoveBySpecialKey(uint8_t Code, int SlideCount, int& S) {
  switch (Code) {
    case keys::Home: S = 1; break;
    case keys::End: S = SlideCount; break;
    case keys::PgUp:
    case keys::Left: StepBack(S); break;
    case keys::PgDn:
    case keys::Right:
      if (S >= SlideCount)
        krwin::PlayBeep();
      else
        ++S;
      break;
    default: break;
  }
}

// An ordinary key on a slide before the last; true when it leaves the place.
bool MoveByKey(char Key, int& S, char& ExitKey) {
  switch (static_cast<uint8_t>(Key)) {
    case keys::Space:
    case keys::Enter: ++S; break;
    case keys::Backspace: StepBack(S); break;
    case keys::Esc:
      ExitKey = static_cast<char>(keys::Esc);
      qemci::StopSlideMedia();
      return true;
    default: break;
  }
  return false;
}

// The key that opens the answer line is its first character; true when Enter or Esc ended it.
bool ReadAnswer(char Key, char& ExitKey, std::string& Answer) {
  KrCrt::PutKeyBack(Key);  // before the keys typed after it, as it came
  Answer.clear();
  ExitKey = krwin::EditFieldAt(Answer, 1, KrCrt::ScreenHeight, kAnswerLength, true);
  auto code = static_cast<uint8_t>(ExitKey);
  return code == keys::Enter || code == keys::Esc;
}

}  // namespace

void PresentPlace(int PlaceIndex, char& ExitKey, std::string& Answer) {
  using qevars::Game;
  if (PlaceIndex < 1 || PlaceIndex > Game.PlaceCount || PlaceIndex > qevars::MaxPlaces ||
      !Game.Places[PlaceIndex]) {
    krwin::PlayBeep();
    return;
  }
  const qevars::TLugar& place = *Game.Places[PlaceIndex];
  KrCrt::SetTextWindow(1, 1, KrCrt::ScreenWidth, KrCrt::ScreenHeight);
  KrCrt::MoveCursor(1, KrCrt::ScreenHeight);
  ExitKey = static_cast<char>(keys::Esc);
  Answer.clear();
  std::string media;
  SubstituteFirstVariable(place.Media, media);
  qemci::PlayPlaceMedia(media);
  KeepPlaceBackground(true);
  bool done = false;
  for (int s = 1; !done;) {
    char key;
    if (s < 1 || s > place.SlideCount) {
      krwin::PlayBeep();
      key = KrCrt::ReadKey();
    } else if (const qevars::TSlide* slide = place.Slides[s].get(); !slide) {
      DrawSlide(place, s, "");  // a gap in the slide numbers shows the background alone
      key = KrCrt::ReadKey();
    } else {
      ShowSlide(place, *slide, s);
      // A slide that advances by itself goes on unless a key is waiting.
      if (slide->AutoAdvance && s < place.SlideCount && !KrCrt::PollKeyWaiting())
        key = static_cast<char>(keys::Space);
      else
        key = KrCrt::ReadKey();
    }
    if (static_cast<uint8_t>(key) == keys::Extended)
      MoveBySpecialKey(static_cast<uint8_t>(KrCrt::ReadKey()), place.SlideCount, s);
    else if (s >= 1 && s == place.SlideCount)
      done = ReadAnswer(key, ExitKey, Answer);
    else
      done = MoveByKey(key, s, ExitKey);
    qemci::StopSlideMedia();
  }
  KeepPlaceBackground(false);
  qemci::StopPlaceMedia();
}

}  // namespace qeexibe
