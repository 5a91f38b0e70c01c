/*
 * Runs the editor for the game's list of places through qeeditor::RunListEditor, which gets the
 * names from PlaceNames, draws the screen with DrawEditorScreen, echoes the last menu choice with
 * EchoLastOption, opens the F9 menu with PlaceEditorMenu and hands each key to CarryOut. CarryOut
 * sends keys to the place form, the slot operations on Game.Places and Game.PlaceCount, the slide
 * editor, the preview, place programming or play from the selected place. The list position lives
 * in qevars::SelectedPlace. State.Redraw marks the screens that other screens have overwritten, so
 * that the next pass draws the whole editor screen again.
 */
#include "game/qeedlugs.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "game/qearq.h"
#include "game/qeeditor.h"
#include "game/qeexibe.h"
#include "game/qejoga.h"
#include "game/qemsg.h"
#include "game/qeslides.h"
#include "game/qevars.h"
#include "placescripts/placescripts.h"
#include "platform/text.h"
#include "speech/krwin.h"
#include "widgets/krform.h"

namespace qeedlugs {

namespace {

using qemsg::SayMessage;
using qevars::Game;
using qevars::TLugar;

// The list fills rows 7 to 15; the help, and the clearing done before the F9 menu, reach down to
// row 25.
constexpr int kListBottom = 15;
constexpr int kHelpBottom = 25;
// Wide enough for its longest item, "A - programação avançada (para craques)".
constexpr int kMenuWidth = 40, kMenuHeight = 8;
// Row 3 is both the menu echo and the row EditPlaceForm clears before its form.
constexpr int kEchoRow = 3;
constexpr uint8_t kHeaderBackground = 1;
constexpr std::string_view kLastEntry = "Último local"_w;
constexpr std::string_view kMoveLastEntry = "Último lugar"_w;

// The F9 menu's rows in order; each letter is one of CarryOut's cases, and ShowPlaceEditorHelp
// lists the same keys in the same order.
constexpr std::array<qeeditor::TMenuItem, 8> kMenu = {{
    {"QEAJU_I", 'I'},
    {"QEAJU_E", 'E'},
    {"QEAJU_R", 'R'},
    {"QEAJU_M", 'M'},
    {"QEAJU_S", 'S'},
    {"QEAJU_V", 'V'},
    {"QEAJU_A", 'A'},
    {"QEAJU_X", 'X'},
}};

struct TState {
  // Starts true, so the first pass after EditPlaces or ResetForTests draws everything.
  bool Redraw = true;  // the whole screen is drawn at the next pass
};
TState State;

// The form's working texts, in field order.
enum TField {
  // The order must match FormFields, because field i of the form edits Texts[i].
  Name, Category, BackgroundPicture, Media, BackgroundColor, TextColor, Points, ExpectedAnswer,
  PlaceIfRight, PlaceIfWrong, EndsGame, FieldCount
};

// Points is written as a decimal number; EndsGame is written as the yes/no text.
std::vector<std::string> FormTexts(const TLugar& p) {
  std::vector<std::string> t(FieldCount);
  t[Name] = qeeditor::FormValue(p.Name);
  t[Category] = qeeditor::FormValue(p.Category);
  t[BackgroundPicture] = qeeditor::FormValue(p.BackgroundPicture);
  t[Media] = qeeditor::FormValue(p.Media);
  t[BackgroundColor] = qeeditor::FormValue(p.BackgroundColor);
  t[TextColor] = qeeditor::FormValue(p.TextColor);
  t[Points] = std::to_string(p.Points);
  t[ExpectedAnswer] = qeeditor::FormValue(p.ExpectedAnswer);
  t[PlaceIfRight] = qeeditor::FormValue(p.PlaceIfRight);
  t[PlaceIfWrong] = qeeditor::FormValue(p.PlaceIfWrong);
  t[EndsGame] = qemsg::YesNoText(p.EndsGame);
  return t;
}

// EndsGame becomes true only when the text begins with S or s, so "sim" gives true, while "NÃO"
// and an empty text give false.
void StoreTexts(const std::vector<std::string>& t, TLugar& p) {
  p.Name = t[Name];
  p.Category = t[Category];
  p.BackgroundPicture = t[BackgroundPicture];
  p.Media = t[Media];
  p.BackgroundColor = t[BackgroundColor];
  p.TextColor = t[TextColor];
  p.Points = qearq::StrToIntOrZero(t[Points]);
  p.ExpectedAnswer = t[ExpectedAnswer];
  p.PlaceIfRight = t[PlaceIfRight];
  p.PlaceIfWrong = t[PlaceIfWrong];
  p.EndsGame = !t[EndsGame].empty() && qeeditor::UpperKey(t[EndsGame][0]) == 'S';
}

// The option lists come afresh from the game folder and the places each time the form opens.
std::vector<qeeditor::TFieldSpec> FormFields() {
  const std::string colors(qevars::ColorOptions);
  std::string places;
  // Rebuilt here so that places renamed, added or removed since the last form show up among the
  // choices.
  PlaceNameChoices(places);
  return {
      {"QEC_NOME", "", 50},
      {"QEC_CATE", "", 80},
      {"QEG_IMGF", qeeditor::FileOptions({"*.jpg", "*.jpeg"}), 80},
      {"QEC_MID",
       qeeditor::FileOptions({"*.wav", "*.wma", "*.mid", "*.mp3", "*.avi", "*.mpg", "*.mpeg"}),
       80},
      {"QEC_CFND", colors, 50},
      {"QEC_CLET", colors, 50},
      {"QEC_PONT", "", 10},
      {"QEC_RESP", "", 80},
      {"QEC_LUOK", places, 80},
      {"QEC_LERR", places, 80},
      {"QEC_JOGT", std::string("SIM|NÃO"_w), 4},
  };
}

// Element 0 of the result is place 1, matching the list's "1 - Name" numbering.
std::vector<std::string> PlaceNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= Game.PlaceCount; ++i) names.push_back(Game.Places[i]->Name);
  return names;
}

// Does nothing unless Redraw is set, and clears it, so ordinary passes keep the screen as it is.
void DrawEditorScreen() {
  if (!State.Redraw) return;
  State.Redraw = false;
  qeeditor::BeginEditorScreen("QEEDILOC");
  SayMessage("QEEDISET", 2);
}

// Row 3 shows the option last chosen in a pop-up menu.
void EchoLastOption() {
  KrCrt::MoveCursor(1, kEchoRow);
  KrCrt::ClearLineEnd();
  KrCrt::ConsoleOutput(krform::SelectedOptionText + "\r\n\r\n");
}

// Needs SelectedPlace to be a filled slot; the list's gate lets the keys that call this through
// only when an item is selected.
TLugar& SelectedPlace() { return *Game.Places[qevars::SelectedPlace]; }

void MiniPreviewOfSelected() {
  const TLugar& place = SelectedPlace();
  // The preview is shown only when slide 1 exists.
  if (place.SlideCount > 0 && place.Slides[1]) qeeditor::MiniPreview(place, 1);
}

void PresentSelectedPlace() {
  char exitKey = 0;
  std::string answer;
  // The key that ended the presentation and the answer typed are thrown away here.
  qeexibe::PresentPlace(qevars::SelectedPlace, exitKey, answer);
}

// V: the place as the player sees it, its answer read as in play; a place without slides is
// offered its first one.
void ViewSelectedPlace() {
  TLugar& place = SelectedPlace();
  if (place.SlideCount == 0) qeslides::OfferFirstSlide(place);
  qeeditor::ShowUntilEnter(PresentSelectedPlace);
}

// X: the places played from the selected one; a program file would ask for places of its own.
void PlayFromSelected() {
  if (!Game.GeneralData.ProgramFile.empty()) SayMessage("QEPRGINB", 1);
  qejoga::PlayFrom(qevars::SelectedPlace, false);
}

// Key 0 means a special key, whose code is in Ext. F7 removes the place just as R does.
void CarryOut(char Key, char Ext) {
  int32_t& selected = qevars::SelectedPlace;
  if (Key == 0) {
    switch (static_cast<uint8_t>(Ext)) {
      case keys::F7: RemovePlace(selected); break;
      case keys::F1: ShowPlaceEditorHelp(); break;
      case keys::F2: qearq::SaveGameFileSpoken(); break;
      case keys::Right: MiniPreviewOfSelected(); break;
      default: qeeditor::InvalidKey(true); break;
    }
    return;
  }
  switch (static_cast<uint8_t>(Key)) {
    // After the form, PgUp and PgDn step to the previous or next place.
    case keys::Enter: case 'E': qeeditor::EditInTurn(selected, Game.PlaceCount, EditPlaceForm); break;
    case 'I': InsertPlace(selected); break;
    case 'M': MovePlace(selected); break;
    case 'R': RemovePlace(selected); break;
    case 'S':
      qeslides::EditSlides(SelectedPlace());
      // The slide editor, the view, programming and play take over the screen, so the next pass
      // redraws it.
      State.Redraw = true;
      break;
    case 'V':
      ViewSelectedPlace();
      State.Redraw = true;
      break;
    case 'A':
      placescripts::PlaceProgrammingMenu(selected);
      State.Redraw = true;
      break;
    case 'X':
      PlayFromSelected();
      State.Redraw = true;
      break;
    // Esc is ignored here; RunListEditor ends its passes on Esc.
    case keys::Esc: break;
    default: qeeditor::InvalidKey(false); break;
  }
}

bool IsPlace(int Index) {
  return Index >= 1 && Index <= Game.PlaceCount && Game.Places[Index];
}

}  // namespace

void EditPlaces() {
  // Makes slots 1 to PlaceCount filled and in order, which the slot operations and PlaceNames rely
  // on.
  qeeditor::CloseGaps(Game.Places, Game.PlaceCount);
  qevars::SelectedPlace = 1;
  State.Redraw = true;
  qeeditor::RunListEditor({kListBottom, kLastEntry, &qevars::SelectedPlace, PlaceNames,
                           DrawEditorScreen, EchoLastOption, PlaceEditorMenu, CarryOut});
}

// Draws the same header as BeginEditorScreen but only as text, so that the screen around the form
// can be restored without saying it again.
void DrawPlaceEditorHeader() {
  KrCrt::ClearWindow();
  KrCrt::SetBackgroundColor(kHeaderBackground);
  KrCrt::ConsoleOutput(qemsg::GetMessageText("QEEDILOC"));
  KrCrt::SetBackgroundColor(0);
  KrCrt::ConsoleOutput("\r\n\r\n" + qemsg::GetMessageText("QEEDISET") + "\r\n\r\n");
}

// Returns the key that ended the form so that EditInTurn can step with PgUp or PgDn. Esc is
// returned for an index that is not a place, or after refused changes, and it ends the stepping.
char EditPlaceForm(int PlaceIndex) {
  if (!IsPlace(PlaceIndex)) return static_cast<char>(keys::Esc);
  TLugar& place = *Game.Places[PlaceIndex];
  qeeditor::WholeScreenWindow();
  DrawPlaceEditorHeader();
  KrCrt::MoveCursor(1, kEchoRow);
  KrCrt::ClearLineEnd();
  SayMessage("QEEDNLUG", 2);
  std::vector<std::string> texts = FormTexts(place);
  bool changed = false;
  char ending = qeeditor::EditFormTexts(FormFields(), texts, changed);
  // When the changes are refused, the edited texts are dropped and the place keeps its old values.
  if (changed && !qeeditor::ChangesConfirmed(1)) {
    qeeditor::PauseAfterRefusal();
    DrawPlaceEditorHeader();
    return static_cast<char>(keys::Esc);
  }
  if (changed) {
    StoreTexts(texts, place);
    // A place still without slides is offered its first one, right after its new values are
    // stored.
    if (place.SlideCount == 0) qeslides::OfferFirstSlide(place);
  }
  DrawPlaceEditorHeader();
  return ending;
}

void InsertPlace(int Index) {
  // The game's slots are all taken: nothing may be written past them.
  if (Game.PlaceCount >= qevars::MaxPlaces) {
    SayMessage("QELUGMAX", 1);
    return;
  }
  std::unique_ptr<TLugar> place = NewPlace();
  SayMessage("QETITLUG", 1);
  krwin::ReadLnSpoken(place->Name);
  // An empty name gives up, and the unused new place is freed as it goes out of scope.
  if (place->Name.empty()) {
    SayMessage("QEDESIST", 1);
    return;
  }
  int position = Index;
  if (!qeeditor::AskInsertPosition(Index, Game.PlaceCount, position)) return;
  qeeditor::InsertSlot(Game.Places, Game.PlaceCount, position, std::move(place));
}

void MovePlace(int Index) {
  int target = 0;
  // Gives up when ChooseMoveTarget returns false; otherwise MoveSlot ignores a target equal to
  // Index.
  if (!qeeditor::ChooseMoveTarget(PlaceNames(), kMoveLastEntry, Index, target)) return;
  qeeditor::MoveSlot(Game.Places, Game.PlaceCount, Index, target);
  qemsg::ClearSidePanel();
}

void RemovePlace(int Index) {
  if (!IsPlace(Index)) {
    SayMessage("QELUGINV", 1);
    return;
  }
  if (!qeeditor::RemovalConfirmed()) return;
  // The place goes with its slides and their text lines.
  qeeditor::RemoveSlot(Game.Places, Game.PlaceCount, Index);
}

// A new place has a name and a white text colour; all other fields keep TLugar's defaults.
std::unique_ptr<TLugar> NewPlace() {
  auto place = std::make_unique<TLugar>();
  place->Name = "Novo lugar"_w;
  place->TextColor = "BRANCO"_w;
  return place;
}

// Produces '|'-separated names, so places "A", "B" and "C" give "A|B|C". An empty slot leaves an
// empty choice, which keeps the later names at their positions.
void PlaceNameChoices(std::string& Text) {
  Text.clear();
  for (int i = 1; i <= Game.PlaceCount; ++i) {
    if (i > 1) Text += '|';
    if (Game.Places[i]) Text += Game.Places[i]->Name;
  }
}

void ShowPlaceEditorHelp() {
  qeeditor::ShowHelp(kHelpBottom,
                     {"QEAJU_I", "QEAJU_E", "QEAJU_R", "QEAJU_M", "QEAJU_S", "QEAJU_V", "QEAJU_A",
                      "QEAJU_X"},
                     false);
}

char PlaceEditorMenu() {
  return qeeditor::RunLetterMenu(kMenuWidth, kMenuHeight, kHelpBottom, kMenu);
}

void ResetForTests() { State = TState{}; }

}  // namespace qeedlugs
