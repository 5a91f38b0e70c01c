/*
 * Plays the open game on the console: the intro picks and loads a game file and shows its title
 * card, then play runs either through the places in slot order or, when the game names an existing
 * program file, through that program. In the program case each place the program asks for arrives
 * through ScriptPlaceRequest. Both paths share NextPlace, which turns a place's expected answer
 * and place lists into the next place number. Place references may name a category, so the
 * category table in S is rebuilt at the start of each PlayFrom and updated by SetCategoryExit and
 * EnterCategory as references are resolved.
 */
#include "game/qejoga.h"

#include <array>
#include <charconv>
#include <utility>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "game/qearq.h"
#include "game/qeexibe.h"
#include "game/qemci.h"
#include "game/qemsg.h"
#include "game/qevars.h"
#include "placescripts/placescripts.h"
#include "platform/files.h"
#include "platform/text.h"
#include "script/krrandom.h"
#include "script/krscript.h"
#include "speech/krwin.h"

namespace qejoga {

namespace {

using qevars::Game;

// Only the first CategoryCount entries are in use; entries past it may hold values from an earlier
// play until BuildCategories overwrites them.
struct TState {
  std::array<TCateg, MaxCategories> Categories;  // category k is Categories[k - 1]
  int32_t CategoryCount = 0;
};
TState S;

// These statuses are written to the STATUS variable and returned as the reply to the game program
// after each place request.
const std::string_view kOk = "$OK$";
const std::string_view kError = "$ERRO$";
const std::string_view kEsc = "$ESC$";
const std::string_view kEnd = "$FIM$";

void NewLine() { KrCrt::ConsoleOutput("\r\n"); }

// The author stopped the game's script with Ctrl+Break while editing: the play ends there,
// back to the edit menu.
void SayPlayStopped() { qemsg::SayMessage("QEDESIST", 2); }

std::string Upper(std::string_view s) { return text::UpperCp1252(s); }
std::string Trimmed(std::string_view s) { return std::string(text::Trim(s)); }

// The place in slot Index, or null for an empty slot or an index outside the places.
qevars::TLugar* PlaceAt(int32_t Index) {
  // Places is indexed directly by the 1-based place number, so slot 0 is never read here.
  if (Index < 1 || Index > Game.PlaceCount) return nullptr;
  return Game.Places[Index].get();
}

bool WithinPlaces(int32_t Index) { return Index >= 1 && Index <= Game.PlaceCount; }

// The first place, in slot order, whose name equals Name (both upper-cased); -1 when none.
int32_t FindPlaceByName(std::string_view Name) {
  // Both sides are upper-cased, so "praia" finds a place named "Praia"; on duplicate names the
  // lower slot wins.
  const std::string wanted = Upper(Name);
  for (int32_t k = 1; k <= Game.PlaceCount; ++k)
    if (const auto* p = PlaceAt(k); p && Upper(p->Name) == wanted) return k;
  return -1;
}

// Item K (from 1) of a '|'-separated list, as written; empty when the list is shorter.
std::string ListItem(std::string_view List, int K) {
  // "A|B|C" with K = 2 gives "B"; with K = 4, or K below 1, the loop runs past the last bar and
  // gives an empty string.
  for (int i = 1;; ++i) {
    std::size_t bar = List.find('|');
    if (i == K) return std::string(List.substr(0, bar));
    if (bar == std::string_view::npos) return {};
    List.remove_prefix(bar + 1);
  }
}

// The number of the first alternative of Expected that equals Answer, 0 when none does. An
// answer holding '|' would straddle alternatives and matches none.
int MatchingAlternative(std::string_view Expected, std::string_view Answer) {
  // Alternatives may be empty: "A||B" with an empty answer gives 2, and an empty Expected matches
  // only an empty answer, giving 1.
  if (Answer.find('|') != std::string_view::npos) return 0;
  for (int k = 1;; ++k) {
    std::size_t bar = Expected.find('|');
    if (Expected.substr(0, bar) == Answer) return k;
    if (bar == std::string_view::npos) return 0;
    Expected.remove_prefix(bar + 1);
  }
}

// S read as a whole decimal number, with an optional sign.
bool WholeNumber(std::string_view S, int32_t& Value) {
  // "+12" gives 12 and "-3" gives -3; " 12", "12a", a lone "+", an empty string or a value outside
  // int32_t give false.
  if (!S.empty() && S.front() == '+') S.remove_prefix(1);
  auto [end, ec] = std::from_chars(S.data(), S.data() + S.size(), Value);
  return ec == std::errc() && end == S.data() + S.size() && !S.empty();
}

void SetNumberVariable(std::string_view Name, int32_t Value) {
  krscript::SetScriptVariable(Name, std::to_string(Value));
}

// Writes and speaks Name, says Key and waits for a typed line.
void ReportCategoryFault(const std::string& Name, std::string_view Key) {
  krwin::WriteLnSpoken(Name);
  qemsg::SayMessage(Key, 1);
  std::string line;
  krwin::ReadLnSpoken(line);
}

// "Confirma fim?" after Esc on a place; true when the player answers S.
bool ConfirmEnd() {
  KrCrt::ClearWindow();
  qemsg::SayMessage("QECNFFIM", 1);
  auto key = static_cast<unsigned char>(krwin::ReadKeySpoken());
  // An extended key arrives as two codes, so its second code is read and dropped here to keep it
  // from being taken as the next key.
  if (key == keys::Extended) {
    KrCrt::ReadKeyChar();  // a special key answers no
    NewLine();
    return false;
  }
  key = text::UpperCp1252Char(key);
  KrCrt::WriteOneChar(static_cast<char>(key));
  NewLine();
  return key == 'S';
}

void WaitForEnterKey() {
  for (;;) {
    auto key = static_cast<unsigned char>(KrCrt::ReadKeyChar());
    if (key == keys::Enter) return;
    // The second code of an extended key is consumed so that it cannot be mistaken for Enter.
    if (key == keys::Extended) KrCrt::ReadKeyChar();
  }
}

void WriteTitleCard() {
  const auto& data = Game.GeneralData;
  const std::string indent = "    ";
  KrCrt::ClearWindow();
  KrCrt::SetTextWindow(8, 9, 72, 19);  // the white shadow
  KrCrt::SetBackgroundColor(15);
  KrCrt::ClearWindow();
  KrCrt::SetTextWindow(10, 8, 70, 18);  // the red card over it
  KrCrt::SetForegroundColor(15);
  KrCrt::SetBackgroundColor(4);
  KrCrt::ClearWindow();
  NewLine();
  KrCrt::ConsoleOutput(indent + data.GameName + "\r\n\r\n");
  KrCrt::ConsoleOutput(indent + qemsg::GetMessageText("QEAUTOR") + data.Author + "\r\n\r\n");
  KrCrt::ConsoleOutput(indent + qemsg::GetMessageText("QEVERSAO") + data.Version + "\r\n\r\n");
  // The comments are written one after another with no line breaks between them.
  for (int k = 1; k <= qevars::CommentCount; ++k)
    KrCrt::ConsoleOutput(indent + data.Comments[static_cast<std::size_t>(k - 1)]);
  NewLine();
}

void SpeakTitleCard() {
  const auto& data = Game.GeneralData;
  // The name, labels, author and version are spoken even when empty; only empty comments are
  // skipped.
  for (const std::string& part :
       {data.GameName, qemsg::GetMessageText("QEAUTOR"), data.Author,
        qemsg::GetMessageText("QEVERSAO"), data.Version})
    krwin::SpeakText(part);
  for (const auto& comment : data.Comments)
    if (!comment.empty()) krwin::SpeakText(comment);
}

// The first place's sound loads while the title card waits for Enter, so that it starts with
// the place. The first place is known where no game program chooses it, and its sound where
// the name holds no variable, whose value the game sets as it goes.
void PreloadFirstPlaceMedia() {
  const std::string& program = Game.GeneralData.ProgramFile;
  // With a game program present, the program decides which place comes first, so nothing is
  // preloaded.
  if (!program.empty() && files::FileExists(program)) return;
  const qevars::TLugar* place = nullptr;
  // The first non-empty slot is taken, since the file may leave gaps in the place numbers.
  for (int32_t k = 1; !place && WithinPlaces(k); ++k) place = PlaceAt(k);
  if (place && place->Media.find('$') == std::string::npos) qemci::PreloadPlaceMedia(place->Media);
}

void ReportWrongTarget(int32_t LastPlace, const std::string& Target) {
  const auto* place = PlaceAt(LastPlace);
  KrCrt::ClearWindow();
  qemsg::SayMessage("QEPRGINC", 1);
  krwin::WriteLnSpoken((place ? place->Name : std::string()) + " -- " + Target);
  qemsg::SayMessage("QEAPTENT", 0);
  std::string line;
  krwin::ReadLnSpoken(line);
}

// Esc confirmed or a terminal place: the game is over.
bool PlayerEnds(int32_t Place, std::string& Answer) {
  char exitKey = 0;
  for (;;) {
    // Esc that the player does not confirm shows the same place again, and RESPOSTA is set after
    // every showing.
    qeexibe::PresentPlace(Place, exitKey, Answer);
    krscript::SetScriptVariable("RESPOSTA", text::Trim(Answer));
    if (static_cast<unsigned char>(exitKey) != keys::Esc) break;
    if (ConfirmEnd()) return true;
  }
  // After a normal exit, the place's EndsGame flag decides whether play stops here.
  return PlaceAt(Place)->EndsGame;
}

}  // namespace

void PlayGame(bool SkipIntro) {
  // The category count is cleared here too, because the program path never calls PlayFrom, which
  // otherwise rebuilds the categories.
  S.CategoryCount = 0;
  if (!SkipIntro && !ShowGameIntro()) return;
  krscript::ResetScriptInterpreter();
  const std::string& program = Game.GeneralData.ProgramFile;
  if (program.empty()) {
    // A missing program file is announced and then play falls back to slot order from place 1.
    PlayFrom(1, Game.RandomOrder);
  } else if (!files::FileExists(program)) {
    qemsg::SayMessage("QEPGMNEX", 0);
    PlayFrom(1, Game.RandomOrder);
  } else {
    // PlayFrom resets the score itself, so only the program path needs the reset here.
    qevars::Score = 0;
    int lastLine = 0;
    // The program calls back into ScriptPlaceRequest for each place it requests.
    const int result = krscript::RunScriptWithHost(program, ScriptPlaceRequest, lastLine);
    if (result == krscript::ScriptStopped) SayPlayStopped();
    else if (result != krscript::ScriptRunOk) qemsg::SayMessage("QEERRPGM", 2);
  }
}

bool ShowGameIntro() {
  KrCrt::ClearWindow();
  KrCrt::SetConsoleCaption("Brelvin");
  KrCrt::SetBackgroundColor(1);
  KrCrt::ConsoleOutput(qemsg::GetMessageText("QEINIC"));
  KrCrt::SetBackgroundColor(0);
  KrCrt::ConsoleOutput("\r\n\r\n");

  qearq::ChooseGameFolder(qevars::GameFolder);
  // Any of these three steps failing makes PlayGame return without playing.
  if (qevars::GameFolder.empty()) return false;
  if (!qearq::ChooseGameFile(qevars::GameFileName)) return false;
  if (!qearq::LoadGameFileSpoken(qevars::GameFileName)) return false;

  WriteTitleCard();
  if (Game.Narrating) SpeakTitleCard();
  PreloadFirstPlaceMedia();
  // The text window is widened back to the full screen after the title card, so that the prompt
  // can go on row 24.
  KrCrt::SetTextWindow(1, 1, KrCrt::ScreenWidth, KrCrt::ScreenHeight);
  KrCrt::MoveCursor(1, 24);
  qemsg::SayMessage("QEAPTENT", 0);
  WaitForEnterKey();
  KrCrt::SetForegroundColor(15);
  KrCrt::SetBackgroundColor(0);
  return true;
}

void PlayFrom(int32_t StartPlace, bool Shuffle) {
  using qevars::CurrentPlace;
  S.CategoryCount = 0;
  CurrentPlace = StartPlace;
  qevars::Playing = true;
  qevars::Score = 0;
  int32_t lastPlace = StartPlace;
  std::string target;
  bool sectionFailed = false, stopped = false;
  BuildCategories();
  if (Shuffle) ShuffleCategories();
  // The entry and exit sections of the places, when the game has them.
  const std::string sections = placescripts::PlaceProgramFile();
  // A section can move the player by changing CurrentPlace, and -1 means it named a place that
  // does not resolve; the lambda returns false so that the loop stops.
  auto runSection = [&](const std::string& Name, std::string_view Suffix) {
    const int result =
        placescripts::RunPlaceScript(sections, placescripts::SectionName(Name, Suffix), CurrentPlace);
    sectionFailed = result == krscript::ScriptCommandFailed;
    stopped = result == krscript::ScriptStopped;
    // The unresolved name is kept so that the end of play can show it; a failed command is
    // reported by the script side instead.
    if (CurrentPlace == -1 && !sectionFailed) target = krscript::GetScriptVariable("LUGAR");
    return CurrentPlace != -1;
  };

  // The loop ends when NextPlace or a section moves past the last slot, and that ending counts as
  // a normal end of the game.
  while (WithinPlaces(CurrentPlace)) {
    const auto* place = PlaceAt(CurrentPlace);
    if (!place) {  // a gap in the place numbers of the file
      ++CurrentPlace;
      continue;
    }
    // Points are added on every arrival, so revisiting a place counts its points again.
    qevars::Score += place->Points;
    SetNumberVariable("PONTOS", qevars::Score);
    krscript::SetScriptVariable("LUGAR", place->Name);
    lastPlace = CurrentPlace;
    if (!runSection(place->Name, "_entra")) break;
    place = PlaceAt(CurrentPlace);  // the entry section may have sent the player elsewhere

    std::string answer;
    if (PlayerEnds(CurrentPlace, answer)) break;
    lastPlace = CurrentPlace;
    NextPlace(answer, CurrentPlace, target);
    if (CurrentPlace == -1) break;
    // The exit section is named after the place that was presented, which may differ from the one
    // entered before the entry section ran.
    if (!runSection(place->Name, "_sai")) break;
  }

  qevars::Playing = false;
  if (stopped) return SayPlayStopped();
  // Only a place reference that could not be resolved leads here; confirmed Esc, an ending place
  // or running past the last slot go straight to the end screen.
  if (CurrentPlace == -1 && !sectionFailed) ReportWrongTarget(lastPlace, target);
  ShowEndOfGame();
}

void ScriptPlaceRequest(const std::string& Request, std::string& Reply) {
  using qevars::CurrentPlace;
  std::string_view status = kOk;
  std::string target = Request;
  std::string answer;

  // The request is resolved like any other place reference, so it may name a category or carry the
  // comma form that sets a category's exit.
  CurrentPlace = ResolvePlaceRef(Request);
  if (!WithinPlaces(CurrentPlace) || !PlaceAt(CurrentPlace)) {
    status = kError;
  } else {
    const auto& place = *PlaceAt(CurrentPlace);
    krscript::SetScriptVariable("LUGAR", Request);
    qevars::Score += place.Points;
    SetNumberVariable("PONTOS", qevars::Score);
    char exitKey = 0;
    qeexibe::PresentPlace(CurrentPlace, exitKey, answer);
    // Esc is not confirmed here; the program receives $ESC$ and decides what to do.
    if (static_cast<unsigned char>(exitKey) == keys::Esc) status = kEsc;
    else if (place.EndsGame) status = kEnd;
    else NextPlace(answer, CurrentPlace, target);
  }

  krscript::SetScriptVariable("RESPOSTA", text::Trim(answer));
  // LUGAR ends up holding the next place's name as NextPlace wrote it, or the request itself when
  // the place was not found, Esc was pressed or the place ends the game.
  krscript::SetScriptVariable("LUGAR", target);
  SetNumberVariable("PONTOS", qevars::Score);
  krscript::SetScriptVariable("STATUS", status);

  // The requested place stays current for the program.
  CurrentPlace = ResolvePlaceRef(Request);
  if (!WithinPlaces(CurrentPlace)) status = kError;
  Reply = status;
}

void NextPlace(std::string_view Answer, int32_t& CurrentPlace, std::string& Target) {
  const auto* place = PlaceAt(CurrentPlace);
  Target.clear();
  // A place without an expected answer or either target list simply passes on to the next slot,
  // with an empty LUGAR.
  if (!place || (place->ExpectedAnswer.empty() && place->PlaceIfRight.empty() &&
                 place->PlaceIfWrong.empty())) {
    ++CurrentPlace;
    krscript::SetScriptVariable("LUGAR", Target);
    return;
  }
  // The answer is compared upper-cased; so is the expected answer, also what a variable put in.
  const std::string answer = Upper(text::Trim(Answer));
  std::string expected;
  qeexibe::SubstituteFirstVariable(Upper(place->ExpectedAnswer), expected);
  // Expected "SIM|NAO" with PlaceIfRight "Praia|Casa" and the answer " nao " gives k = 2 and the
  // target "Casa"; when no alternative matches, PlaceIfWrong is used.
  const int k = MatchingAlternative(Upper(expected), answer);
  const std::string written = k > 0 ? ListItem(place->PlaceIfRight, k) : place->PlaceIfWrong;

  qeexibe::SubstituteFirstVariable(written, Target);
  // An empty target, including a k beyond the length of PlaceIfRight, moves on to the next slot.
  if (written.empty()) ++CurrentPlace;
  else CurrentPlace = ResolvePlaceRef(written);
  krscript::SetScriptVariable("LUGAR", Target);
}

int32_t ResolvePlaceRef(std::string_view Ref) {
  // An empty reference never resolves, which callers see as -1.
  if (Ref.empty()) return -1;
  std::string ref(Ref);
  // "Bichos, Fim, 2" first sets the exit of category BICHOS and then resolves just "Bichos".
  if (std::size_t comma = ref.find(','); comma != std::string::npos) {
    SetCategoryExit(ref);
    ref = Trimmed(ref.substr(0, comma));
  }
  // A category name leads to the category's exit place; when that exit place is not found, the
  // name is looked up as a place name instead.
  if (int32_t place = EnterCategory(ref); place > 0) return place;
  return FindPlaceByName(ref);
}

void BuildCategories() {
  S.CategoryCount = 0;
  // Category numbers follow the order in which each category's first place appears in the slots.
  for (int32_t k = 1; k <= Game.PlaceCount; ++k) {
    const auto* place = PlaceAt(k);
    if (!place) continue;
    const std::string name = Upper(text::Trim(place->Category));
    if (name.empty()) continue;
    if (int32_t c = FindCategory(name); c > 0) {
      TCateg& categ = S.Categories[static_cast<std::size_t>(c - 1)];
      ++categ.PlaceCount;
      ++categ.ToVisit;
      categ.PlaceIndexes.push_back(k);
    } else if (S.CategoryCount < MaxCategories) {
      S.Categories[static_cast<std::size_t>(S.CategoryCount++)] =
          TCateg{name, "FIM", 1, 1, 0, {k}};
    } else {
      // A place in a category beyond the table's room joins no category; the fault waits for a
      // typed line before going on.
      ReportCategoryFault(name, "QECATEXC");
    }
  }
}

void ShuffleCategories() {
  krrandom::Randomize();
  for (int32_t c = 0; c < S.CategoryCount; ++c) {
    auto& indexes = S.Categories[static_cast<std::size_t>(c)].PlaceIndexes;
    // From the last position down, each position is swapped with the one Random(j) picks, so only
    // the order of places within each category changes.
    for (int32_t j = static_cast<int32_t>(indexes.size()); j >= 1; --j) {
      const int32_t r = krrandom::Random(j);
      std::swap(indexes[static_cast<std::size_t>(r)], indexes[static_cast<std::size_t>(j - 1)]);
    }
  }
}

void SetCategoryExit(std::string_view Spec) {
  const std::size_t comma = Spec.find(',');
  const std::string name = Upper(text::Trim(Spec.substr(0, comma)));
  const std::string_view rest =
      comma == std::string_view::npos ? std::string_view() : Spec.substr(comma + 1);
  const int32_t c = FindCategory(name);
  if (c == 0) {
    ReportCategoryFault(name, "QECATNEX");
    return;
  }
  TCateg& categ = S.Categories[static_cast<std::size_t>(c - 1)];
  // With two commas the exit is trimmed and upper-cased, and the count changes only when it reads
  // as a whole number, so "Bichos, Fim, x" keeps the old ToVisit.
  if (std::size_t second = rest.find(','); second != std::string_view::npos) {
    categ.ExitPlace = Upper(text::Trim(rest.substr(0, second)));
    int32_t toVisit = 0;
    if (WholeNumber(text::Trim(rest.substr(second + 1)), toVisit)) categ.ToVisit = toVisit;
  } else {
    // With a single comma the exit is stored exactly as written, and the whole category counts as
    // places to visit.
    categ.ExitPlace = std::string(rest);
    categ.ToVisit = categ.PlaceCount;
  }
}

int32_t EnterCategory(std::string_view Name) {
  const int32_t c = FindCategory(Upper(Name));
  // The -1 returned here lets ResolvePlaceRef fall back to a place name.
  if (c == 0) return -1;
  TCateg& categ = S.Categories[static_cast<std::size_t>(c - 1)];
  ++categ.Visited;
  // Each entry counts one visit, and every resolution of a reference naming this category goes
  // through here.
  return FindPlaceByName(categ.ExitPlace);
}

int32_t FindCategory(std::string_view Name) {
  // The comparison is exact, so callers pass names that are already upper-cased; numbers start at
  // 1 and 0 means none.
  for (int32_t c = 1; c <= S.CategoryCount; ++c)
    if (S.Categories[static_cast<std::size_t>(c - 1)].Name == Name) return c;
  return 0;
}

int32_t CategoryCount() { return S.CategoryCount; }

// The index is 1-based; at() throws std::out_of_range outside 1..MaxCategories, but does not check
// it against CategoryCount.
const TCateg& Category(int32_t Index) { return S.Categories.at(static_cast<std::size_t>(Index - 1)); }

void ShowEndOfGame() {
  KrCrt::ClearWindow();
  qemsg::SayMessage("QEFIMJOG", 2);
  qemsg::SayMessage("QEAPTENT", 0);
  std::string line;
  krwin::ReadLnSpoken(line);
}

// Restores the empty category table, since S otherwise lives across plays and tests.
void ResetForTests() { S = TState(); }

}  // namespace qejoga
