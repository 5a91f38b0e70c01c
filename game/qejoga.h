// The player: introduces a game, then plays its places one after another following the answers,
// or runs the game's program file and presents the places it asks for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qejoga {

inline constexpr int MaxCategories = 20;

// An answer category: the places that name it, and where a reference to it leads.
struct TCateg {
  std::string Name;       // trimmed and upper-cased
  std::string ExitPlace;  // "FIM" when the category is made
  int32_t PlaceCount = 0;
  int32_t ToVisit = 0;
  int32_t Visited = 0;
  std::vector<int32_t> PlaceIndexes;  // in file order, or shuffled
};

// Plays a game; with SkipIntro false the introduction chooses and loads it first. A program
// or section stopped by Ctrl+Break (while the game is edited) ends the play at once.
void PlayGame(bool SkipIntro);
// Chooses the game folder and file, loads the game and shows and speaks its title card; false
// when anything was given up or failed.
bool ShowGameIntro();
// Plays the places without a program, from StartPlace, until the game ends.
void PlayFrom(int32_t StartPlace, bool Shuffle);
// The host of a program's CHAMA REMOTO: presents the place Request names and replies "$OK$",
// "$ERRO$", "$ESC$" or "$FIM$".
void ScriptPlaceRequest(const std::string& Request, std::string& Reply);
// Judges Answer to place CurrentPlace and moves CurrentPlace to the next place (-1 when the
// target names no place); Target is the chosen target after variable substitution.
void NextPlace(std::string_view Answer, int32_t& CurrentPlace, std::string& Target);
// The index of the place a reference names (a place name, a category, or "category, exit
// place[, number to visit]"); -1 when none.
int32_t ResolvePlaceRef(std::string_view Ref);

void BuildCategories();
void ShuffleCategories();
void SetCategoryExit(std::string_view Spec);
// Counts a visit to the category and gives its exit place's index; -1 when there is none.
int32_t EnterCategory(std::string_view Name);
// The 1-based index of the category of that upper-case name; 0 when none.
int32_t FindCategory(std::string_view Name);
int32_t CategoryCount();
const TCateg& Category(int32_t Index);  // 1-based

// The closing screen: "Fim do Jogo", then a typed line.
void ShowEndOfGame();

void ResetForTests();

}  // namespace qejoga
