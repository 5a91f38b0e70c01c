/*
 * Runs the slide editor for one place. EditSlides stores the place in State, closes the gaps in
 * its slot array, offers a first slide when it has none, and hands a title list, a screen drawer,
 * a menu and a key handler (CarryOut) to the shared list editor. Each key leads to the form,
 * insert, move, remove or preview functions, all of which act on the place's Slides slots
 * (numbered from 1), its SlideCount and the shared SelectedSlide. State.Place is set only while
 * EditSlides runs, and the helpers that read it dereference it unchecked.
 */
#include "game/qeslides.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "game/qearq.h"
#include "game/qeeditor.h"
#include "game/qeexibe.h"
#include "game/qemsg.h"
#include "game/qevars.h"
#include "platform/text.h"
#include "speech/krwin.h"

namespace qeslides {

namespace {

using qemsg::SayMessage;
using qevars::TLugar;
using qevars::TSlide;

constexpr int kListBottom = 16;
constexpr int kHelpBottom = 14;
constexpr int kMenuWidth = 40, kMenuHeight = 6;
// The text of the list entry after the last slide, which stands for position SlideCount + 1.
constexpr std::string_view kLastEntry = "Último slide"_w;
constexpr int kTextLines = 10;

constexpr std::array<qeeditor::TMenuItem, 6> kMenu = {{
    {"QEAJS_I", 'I'},
    {"QEAJS_E", 'E'},
    {"QEAJS_R", 'R'},
    {"QEAJS_M", 'M'},
    {"QEAJS_D", 'D'},
    {"QEAJS_V", 'V'},
}};

struct TState {
  TLugar* Place = nullptr;  // the place whose slides are being edited
};
TState State;

// The form's working texts, in field order.
enum TField {
  // Each value indexes the vector of form texts; text line i is at FirstLine + i, so FieldCount is
  // 9 + 10 = 19.
  Title, Picture, PicturePosition, Media, WaitForMedia, AutoAdvance, Effect, TextSpoken,
  TextPosition, FirstLine, FieldCount = FirstLine + kTextLines
};
constexpr std::array<std::string_view, kTextLines> kLineKeys = {
    "QESL_T1", "QESL_T2", "QESL_T3", "QESL_T4", "QESL_T5",
    "QESL_T6", "QESL_T7", "QESL_T8", "QESL_T9", "QESL_T10"};
constexpr int kTextLineLength = 50;

// A slide with more than ten text lines shows only its first ten; one with fewer leaves the
// remaining line fields empty.
std::vector<std::string> FormTexts(const TSlide& s) {
  std::vector<std::string> t(FieldCount);
  t[Title] = qeeditor::FormValue(s.Title);
  t[Picture] = qeeditor::FormValue(s.Picture);
  t[PicturePosition] = qeeditor::FormValue(s.PicturePosition);
  t[Media] = qeeditor::FormValue(s.Media);
  t[WaitForMedia] = qemsg::YesNoText(s.WaitForMedia);
  t[AutoAdvance] = qemsg::YesNoText(s.AutoAdvance);
  t[Effect] = qeeditor::FormValue(s.Effect);
  t[TextSpoken] = qemsg::YesNoText(s.TextSpoken);
  t[TextPosition] = qeeditor::FormValue(s.TextPosition);
  for (int i = 0; i < kTextLines && i < static_cast<int>(s.Text.size()); ++i)
    t[FirstLine + i] = qeeditor::FormValue(s.Text[i]);
  return t;
}

// Every line typed is kept, empty ones too, so a stored slide has exactly ten lines.
void StoreTexts(const std::vector<std::string>& t, TSlide& s) {
  s.Title = t[Title];
  s.Picture = t[Picture];
  s.PicturePosition = t[PicturePosition];
  s.Media = t[Media];
  s.WaitForMedia = qeeditor::FlagValue(t[WaitForMedia], true);
  s.AutoAdvance = qeeditor::FlagValue(t[AutoAdvance], true);
  s.Effect = t[Effect];
  s.TextSpoken = qeeditor::FlagValue(t[TextSpoken], true);
  s.TextPosition = t[TextPosition];
  // This replaces the whole Text with the ten form lines, so any lines beyond the tenth are
  // dropped on store.
  s.Text.assign(t.begin() + FirstLine, t.end());
}

// The option lists come afresh from the game folder each time the form opens.
std::vector<qeeditor::TFieldSpec> FormFields() {
  const std::string yesNo("SIM|NÃO"_w);
  const std::string positions(qevars::PositionOptions);
  std::vector<qeeditor::TFieldSpec> fields = {
      {"QESL_TIT", "", 60},
      {"QESL_FIG", qeeditor::FileOptions({"*.jpg", "*.jpeg"}), 80},
      {"QESL_PFG", positions, 60},
      {"QESL_MID",
       qeeditor::FileOptions(
           {"*.wav", "*.wma", "*.mid", "*.mp3", "*.avi", "*.mp4", "*.mpg", "*.mpeg"}),
       80},
      {"QESL_ESP", yesNo, 4},
      {"QESL_AVN", yesNo, 4},
      {"QESL_EFT", std::string(qevars::EffectOptions), 60},
      {"QESL_FAL", yesNo, 4},
      {"QESL_PTX", positions, 60},
  };
  for (std::string_view key : kLineKeys) fields.push_back({key, "", kTextLineLength});
  return fields;
}

// Each slot from 1 to SlideCount is dereferenced, which relies on CloseGaps having left no empty
// slot within the count.
std::vector<std::string> SlideTitles() {
  std::vector<std::string> titles;
  const TLugar& place = *State.Place;
  for (int i = 1; i <= place.SlideCount; ++i) titles.push_back(place.Slides[i]->Title);
  return titles;
}

void DrawEditorScreen() {
  qeeditor::BeginEditorScreen("QEEDISLI");
  SayMessage("QESLISET", 2);
  KrCrt::ConsoleOutput(qemsg::GetMessageText("QEEDNLUG") + ": " + State.Place->Name);
}

// Binds the current place so that EditInTurn can open the form of whichever slide number it
// reaches.
char FormOfSelectedPlace(int Index) { return EditSlideForm(*State.Place, Index); }

void PreviewSelected() { PreviewSlide(*State.Place, qevars::SelectedSlide); }

// An extended key arrives as keys::Extended with its code in Ext. F7 removes like R, and Right
// gives a mini preview. Esc is accepted and does nothing here.
void CarryOut(char Key, char Ext) {
  TLugar& place = *State.Place;
  int32_t& selected = qevars::SelectedSlide;
  if (Key == keys::Extended) {
    switch (static_cast<uint8_t>(Ext)) {
      case keys::F7: RemoveSlide(place, selected); break;
      case keys::F1: ShowSlideEditorHelp(); break;
      case keys::F2: qearq::SaveGameFileSpoken(); break;
      case keys::Right: qeeditor::MiniPreview(place, selected); break;
      default: qeeditor::InvalidKey(false); break;
    }
    return;
  }
  switch (static_cast<uint8_t>(Key)) {
    case keys::Enter: case 'E':
      qeeditor::EditInTurn(selected, place.SlideCount, FormOfSelectedPlace);
      break;
    case 'I': InsertSlide(place, selected, false, true); break;
    case 'D': InsertSlide(place, selected, true, true); break;
    case 'M': MoveSlide(place, selected); break;
    case 'R': RemoveSlide(place, selected); break;
    case 'V': qeeditor::ShowUntilEnter(PreviewSelected); break;
    case keys::Esc: break;
    default: qeeditor::InvalidKey(true); break;
  }
}

// The range is checked first, so Slides[Index], which throws outside 1..50, is reached only with a
// valid number. The last entry (SlideCount + 1) is not a slide.
bool IsSlide(const TLugar& Place, int Index) {
  return Index >= 1 && Index <= Place.SlideCount && Place.Slides[Index];
}

}  // namespace

void EditSlides(TLugar& Place) {
  State.Place = &Place;
  qeeditor::CloseGaps(Place.Slides, Place.SlideCount);
  if (Place.SlideCount == 0) OfferFirstSlide(Place);
  // The position last used may lie beyond this place's list: the last entry stands for it.
  qevars::SelectedSlide = std::clamp(qevars::SelectedSlide, 1, Place.SlideCount + 1);
  qeeditor::RunListEditor({kListBottom, kLastEntry, &qevars::SelectedSlide, SlideTitles,
                           DrawEditorScreen, nullptr, SlideEditorMenu, CarryOut});
  State.Place = nullptr;
}

char EditSlideForm(TLugar& Place, int SlideIndex) {
  if (!IsSlide(Place, SlideIndex)) return static_cast<char>(keys::Esc);
  TSlide& slide = *Place.Slides[SlideIndex];
  qeeditor::BeginEditorScreen("QEEDSLID");
  std::vector<std::string> texts = FormTexts(slide);
  bool changed = false;
  char ending = qeeditor::EditFormTexts(FormFields(), texts, changed);
  // When nothing changed, the key that ended the form is returned without asking for confirmation.
  if (!changed) return ending;
  // Declined changes leave the slide untouched and return Esc instead of the ending key.
  if (!qeeditor::ChangesConfirmed(2)) return static_cast<char>(keys::Esc);
  StoreTexts(texts, slide);
  return ending;
}

bool InsertSlide(TLugar& Place, int Index, bool CopyCurrent, bool Ask) {
  // MaxSlides is 50; a full place gets a spoken message and no slide.
  if (Place.SlideCount >= qevars::MaxSlides) {
    SayMessage("QESLDMAX", 1);
    return false;
  }
  std::unique_ptr<TSlide> slide = NewSlide();
  if (CopyCurrent && IsSlide(Place, Index)) {
    // The copy keeps the new slide's default title, so a duplicate is titled "Novo slide" unless a
    // title is typed.
    std::string title = slide->Title;
    *slide = *Place.Slides[Index];
    slide->Title = title;
  }
  int position = Index;
  if (Ask) {
    SayMessage("QETITSLD", 1);
    std::string title;
    krwin::ReadLnSpoken(title);
    if (!title.empty()) slide->Title = title;
    // A cancelled position prompt returns false, and the unique_ptr discards the unused slide.
    if (!qeeditor::AskInsertPosition(Index, Place.SlideCount, position)) return false;
  }
  return qeeditor::InsertSlot(Place.Slides, Place.SlideCount, position, std::move(slide));
}

// Esc says the author desisted, N declines, and any other key creates the slide at position 1
// without asking for a title or position.
void OfferFirstSlide(TLugar& Place) {
  KrCrt::ConsoleOutput("\r\n");
  SayMessage("QESEMSLD", 1);
  SayMessage("QECRIAUT", 0);
  char key, ext;
  krwin::ReadKeyEcho(key, ext);
  KrCrt::ConsoleOutput("\r\n");
  if (key == keys::Esc) {
    SayMessage("QEDESIST", 2);
    return;
  }
  if (qeeditor::UpperKey(key) == 'N') return;
  if (!InsertSlide(Place, 1, false, false)) return;
  TSlide& first = *Place.Slides[1];
  // For a place named "Capa" the title is "Capa 1". The new slide's Text is empty, so the category
  // becomes its first line.
  first.Title = Place.Name + " 1";
  first.Text.push_back(Place.Category);
}

void MoveSlide(TLugar& Place, int Index) {
  int target = 0;
  if (qeeditor::ChooseMoveTarget(SlideTitles(), kLastEntry, Index, target))
    qeeditor::MoveSlot(Place.Slides, Place.SlideCount, Index, target);
}

void RemoveSlide(TLugar& Place, int Index) {
  if (!IsSlide(Place, Index)) {
    SayMessage("QESLDINV", 1);
    return;
  }
  if (!qeeditor::RemovalConfirmed()) return;
  // Only a slide that RemoveSlot hands back has its text cleared.
  if (std::unique_ptr<TSlide> gone = qeeditor::RemoveSlot(Place.Slides, Place.SlideCount, Index))
    FreeSlideText(*gone);
}

void PreviewSlide(const TLugar& Place, int Index) {
  if (!IsSlide(Place, Index)) {
    krwin::PlayBeep();
    return;
  }
  qeexibe::DrawSlide(Place, Index, "");
}

// These defaults differ from qevars::InitSlide, which sets AutoAdvance to false.
std::unique_ptr<TSlide> NewSlide() {
  auto slide = std::make_unique<TSlide>();
  slide->Title = "Novo slide"_w;
  slide->WaitForMedia = true;
  slide->AutoAdvance = true;
  slide->TextSpoken = true;
  return slide;
}

void FreeSlideText(TSlide& Slide) { Slide.Text.clear(); }

void ShowSlideEditorHelp() {
  qeeditor::ShowHelp(kHelpBottom, {"QEAJS_I", "QEAJS_M", "QEAJS_R", "QEAJS_E", "QEAJS_V"}, true);
}

char SlideEditorMenu() {
  return qeeditor::RunLetterMenu(kMenuWidth, kMenuHeight, kHelpBottom, kMenu);
}

void ResetForTests() { State = TState{}; }

}  // namespace qeslides
