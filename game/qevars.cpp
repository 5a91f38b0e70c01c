/*
 * Keeps all of the game state in one TState, whose members are exposed through the namespace's
 * reference globals. Assigning a fresh TState in ResetForTests therefore resets every global while
 * the references stay bound. The file also defines the editors' '|'-separated option lists and the
 * defaults. NewGame applies the general-data and model defaults, then puts a single place, "Capa",
 * into slot 1.
 */
#include "game/qevars.h"

#include "console/KrCrt.h"
#include "platform/text.h"

namespace qevars {

namespace {

struct TState {
  TJogo Game;
  std::string GameFileName;
  int32_t SelectedPlace = 0;
  int32_t SelectedSlide = 0;
  std::string GameFolder;
  std::string GamesRootFolder;
  std::vector<std::string> GameFolderList;
  bool Playing = false;
  int32_t CurrentPlace = 0;
  int32_t Score = 0;
  int32_t CommentCount = 0;
};

TState gState;

}  // namespace

// Each reference is bound once to its member of gState; callers read and write the state through
// these names.
TJogo& Game = gState.Game;
std::string& GameFileName = gState.GameFileName;
int32_t& SelectedPlace = gState.SelectedPlace;
int32_t& SelectedSlide = gState.SelectedSlide;
std::string& GameFolder = gState.GameFolder;
std::string& GamesRootFolder = gState.GamesRootFolder;
std::vector<std::string>& GameFolderList = gState.GameFolderList;
bool& Playing = gState.Playing;
int32_t& CurrentPlace = gState.CurrentPlace;
int32_t& Score = gState.Score;
int32_t& CommentCount = gState.CommentCount;

// Each list is a single '|'-separated text; the slide form offers PositionOptions and
// EffectOptions as choices.
const std::string_view FontNameOptions = "Arial|Courier New|Times New Roman|Verdana"_w;
const std::string_view FontSizeOptions = "12|14|16|18|20|22|24|26|28|30"_w;
const std::string_view ColorOptions =
    "Preto|Azul|Verde|Ciano|Vermelho|Roxo|Marrom|Cinza|Amarelo|Branco"_w;
const std::string_view PositionOptions =
    "centro|cima|baixo|esquerda|direita|centro esquerda|centro direita|cima esquerda|"
    "cima centro|cima direita|baixo esquerda|baixo centro|baixo direita"_w;
const std::string_view EffectOptions =
    "ESQUERDA|DIREITA|CIMA|BAIXO|ESQUERDA DIREITA|CIMA BAIXO|QUADRADOS|CRESCER|PREENCHER|"
    "DIAGONAL"_w;
const std::array<std::string_view, 7> WeekdayNames = {
    "Domingo"_w, "Segunda"_w, "Terça"_w, "Quarta"_w, "Quinta"_w, "Sexta"_w, "Sábado"_w};

// The one place that asks the clock for the date, so that it can follow the console's.
TDate TodayDate() {
  uint16_t year, month, day, weekday;
  KrCrt::GetTodayDate(year, month, day, weekday);
  return {year, month, day, weekday};
}

// WeekdayNames.at throws std::out_of_range for a weekday outside 0..6.
std::string DateWithWeekday(const TDate& Date) {
  return std::to_string(Date.Day) + "/" + std::to_string(Date.Month) + "/" +
         std::to_string(Date.Year) + " - " + std::string(WeekdayNames.at(Date.Weekday));
}

void SetDefaultGeneralData() {
  TDadosGerais& g = Game.GeneralData;
  g.GameName = "Jogo experimental"_w;
  g.Author = "Projeto HALVUM - QLB/PRAQ"_w;
  // The creation and version dates receive the same text, taken from a single reading of the
  // clock.
  g.CreationDate = DateWithWeekday(TodayDate());
  g.Version = "1.0"_w;
  g.VersionDate = g.CreationDate;
  for (std::string& c : g.Comments) c.clear();
  g.ProgramFile.clear();
  // Zero matches the five comments that were just cleared, none of which is non-empty.
  CommentCount = 0;
}

// Resetting every slot releases all places; the general data is left as it is.
void SetDefaultModel() {
  Game.PlaceCount = 0;
  for (auto& slot : Game.Places.Items) slot.reset();
  Game.BackgroundPicture.clear();
  Game.Font.FaceName = "Arial"_w;
  Game.Font.Size = 24;
  Game.Font.Bold = false;
  Game.Narrating = true;
}

void InitPlace(TLugar& Place) {
  Place.Name = "Capa"_w;
  Place.Description.clear();
  Place.Category.clear();
  Place.ExpectedAnswer.clear();
  Place.PlaceIfRight.clear();
  Place.PlaceIfWrong.clear();
  Place.Media.clear();
  Place.BackgroundPicture.clear();
  Place.Points = 0;
  Place.EndsGame = false;
  Place.SlideCount = 0;
  for (auto& slot : Place.Slides.Items) slot.reset();
  // Resets the shared slide selection as well, not only the place.
  SelectedSlide = 1;
}

// PicturePosition and TextPosition are not cleared here.
void InitSlide(TSlide& Slide) {
  Slide.Title = "Meu jogo"_w;
  Slide.Picture.clear();
  Slide.Media.clear();
  Slide.Effect.clear();
  Slide.WaitForMedia = true;
  Slide.AutoAdvance = false;
  Slide.TextSpoken = true;
  Slide.Text.clear();
}

// The model defaults empty every place slot, so the cover place is added after them and becomes
// the only place, number 1.
void NewGame() {
  SetDefaultGeneralData();
  SetDefaultModel();
  auto place = std::make_unique<TLugar>();
  InitPlace(*place);
  Game.Places[1] = std::move(place);
  Game.PlaceCount = 1;
}

void ResetForTests() { gState = TState{}; }

}  // namespace qevars
