// The one open game, the state the reader, writer, editors and player share, the editors'
// option lists and the defaults of a new game, place and slide.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qevars {

inline constexpr int MaxPlaces = 1000;
inline constexpr int MaxSlides = 50;
// The characters of a value (a text field, a slide's text line) that a game file keeps: what
// comes into a game from elsewhere, and what a $NAME reference makes of a value, is cut to it.
inline constexpr std::size_t MaxTextLength = 999;

// Slots numbered from 1, each empty or owning one record.
template <typename T, int N>
struct TSlots {
  std::array<std::unique_ptr<T>, N> Items;
  std::unique_ptr<T>& operator[](int i) { return Items.at(Index(i)); }
  const std::unique_ptr<T>& operator[](int i) const { return Items.at(Index(i)); }

 private:
  static std::size_t Index(int i) {
    if (i < 1 || i > N) throw std::out_of_range("slot number");
    return static_cast<std::size_t>(i - 1);
  }
};

// A game's general data ("dados gerais").
struct TDadosGerais {
  std::string GameName;
  std::string Author;
  std::string CreationDate;
  std::string Version;
  std::string VersionDate;
  std::array<std::string, 5> Comments;  // comment k is Comments[k - 1]
  std::string ProgramFile;              // empty: the game has no program
};

// The font of a game's slide texts ("fonte das letras").
struct TFonteLetras {
  std::string FaceName;
  int32_t Size = 0;
  bool Bold = false;
  // Set while a slide is drawn; not stored.
  void* Handle = nullptr;
  int32_t HalfLineHeight = 0;
  int32_t LineHeight = 0;
};

// One slide of a place: a picture, media and text shown in turn.
struct TSlide {
  std::string Title;
  std::string Picture;
  std::string PicturePosition;
  std::string Media;  // '|'-separated, played in turn
  bool WaitForMedia = false;
  std::string Effect;
  bool AutoAdvance = false;
  bool TextSpoken = false;
  std::string TextPosition;
  std::vector<std::string> Text;
};

// A place ("lugar") of a game: its texts, the expected answer, where each answer leads, the
// points it gives and its slides.
struct TLugar {
  std::string Name;
  std::string Description;
  std::string Category;
  std::string ExpectedAnswer;  // alternatives separated by '|'
  std::string PlaceIfRight;    // one place reference per alternative, '|'-separated
  std::string PlaceIfWrong;
  int32_t Points = 0;
  bool EndsGame = false;
  std::string Media;
  std::string BackgroundColor;
  std::string TextColor;
  std::string BackgroundPicture;  // empty: the game's
  int32_t SlideCount = 0;
  TSlots<TSlide, MaxSlides> Slides;
};

// A game ("jogo"): its general data, its places, background picture and font.
struct TJogo {
  TDadosGerais GeneralData;
  int32_t PlaceCount = 0;
  TSlots<TLugar, MaxPlaces> Places;
  std::string BackgroundPicture;
  TFonteLetras Font;
  bool RandomOrder = false;  // not stored in the game file
  bool Narrating = false;    // not stored in the game file
};

// The game-state globals of the game application. The modules that share the game set them,
// so they stay writable: the game itself (NewGame, the file reader, the editors, the importer),
// its file's name (start-up, the file dialogues, the game editor), the selections (the place
// and slide editors), the folders and their list (start-up, the folder dialogues, the player,
// the game editor), the play (the player; the place scripts set the score and the next place),
// the comment count (the reader, the general-data form).
extern TJogo& Game;
extern std::string& GameFileName;
extern int32_t& SelectedPlace;
extern int32_t& SelectedSlide;
extern std::string& GameFolder;
extern std::string& GamesRootFolder;
extern std::vector<std::string>& GameFolderList;
extern bool& Playing;
extern int32_t& CurrentPlace;  // -1 after a target that names no place
extern int32_t& Score;
extern int32_t& CommentCount;  // the number of the last non-empty comment, 0..5

extern const std::string_view FontNameOptions;
extern const std::string_view FontSizeOptions;
extern const std::string_view ColorOptions;
extern const std::string_view PositionOptions;
extern const std::string_view EffectOptions;
extern const std::array<std::string_view, 7> WeekdayNames;  // 0 = Sunday

struct TDate {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Weekday = 0;  // 0 = Sunday
};
// Today's date on the local clock.
TDate TodayDate();
// "5/3/2008 - Quarta": no leading zeros, the year in full.
std::string DateWithWeekday(const TDate& Date);

void SetDefaultGeneralData();
void SetDefaultModel();
void InitPlace(TLugar& Place);
void InitSlide(TSlide& Slide);
void NewGame();

// Back to the state of a fresh start of the program.
void ResetForTests();

}  // namespace qevars
