#include "game/qearq.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "game/qemsg.h"
#include "game/qevars.h"
#include "platform/files.h"
#include "platform/text.h"

namespace qearq {

namespace {

using qevars::Game;
using qevars::TLugar;
using qevars::TSlide;

// Section headers and keys, in the writer's order.
constexpr std::string_view kGeneralHeader = "[DADOS GERAIS]"_w;
constexpr std::string_view kModelHeader = "[MODELO]"_w;
constexpr std::string_view kPlaceHeader = "[LUGAR "_w;
constexpr std::string_view kSlideHeader = "[SLIDE "_w;

constexpr std::string_view kGameName = "NOME DO JOGO"_w;
constexpr std::string_view kAuthor = "AUTOR"_w;
constexpr std::string_view kCreationDate = "DATA DE CRIAÇÃO"_w;
constexpr std::string_view kVersion = "VERSÃO"_w;
constexpr std::string_view kVersionDate = "DATA DA VERSÃO"_w;
constexpr std::string_view kScript = "SCRIPT"_w;
constexpr std::string_view kScriptEnd = "SCRIPTFINAL"_w;
constexpr std::array<std::string_view, 5> kComments = {
    "COMENTÁRIOS"_w, "COMENTÁRIOS2"_w, "COMENTÁRIOS3"_w, "COMENTÁRIOS4"_w, "COMENTÁRIOS5"_w};

constexpr std::string_view kBackground = "FUNDO"_w;
constexpr std::string_view kFont = "FONTE DO TEXTO"_w;
constexpr std::string_view kPlaceCount = "LUGARES"_w;

constexpr std::string_view kName = "NOME"_w;
constexpr std::string_view kDescription = "DESCRIÇÃO"_w;
constexpr std::string_view kCategory = "CATEGORIA"_w;
constexpr std::string_view kExpectedAnswer = "RESPOSTA ESPERADA"_w;
constexpr std::string_view kPlaceIfRight = "LUGAR OK"_w;
constexpr std::string_view kPlaceIfWrong = "LUGAR ERRO"_w;
constexpr std::string_view kPoints = "PONTUAÇÃO"_w;
constexpr std::string_view kEndsGame = "TERMINADOR"_w;
constexpr std::string_view kSlideCount = "NÚMERO DE SLIDES"_w;
constexpr std::string_view kMedia = "MÍDIA"_w;
constexpr std::string_view kBackgroundColor = "COR DO FUNDO"_w;
constexpr std::string_view kTextColor = "COR DA LETRA"_w;

constexpr std::string_view kTitle = "TÍTULO"_w;
constexpr std::string_view kPicturePosition = "POSIÇÃO FIGURA"_w;
constexpr std::string_view kPicture = "FIGURA"_w;
constexpr std::string_view kWaitForMedia = "ESPERA MÍDIA"_w;
constexpr std::string_view kEffect = "EFEITO"_w;
constexpr std::string_view kAutoAdvance = "AUTO AVANÇA"_w;
constexpr std::string_view kTextSpoken = "FALA TEXTO"_w;
constexpr std::string_view kTextPosition = "POSIÇÃO TEXTO"_w;

// ---- Writing ----

void Line(std::string& out, std::string_view text) {
  out += text;
  out += "\r\n";
}

void Key(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += '=';
  Line(out, value);
}

void KeyIfSet(std::string& out, std::string_view key, std::string_view value) {
  if (!value.empty()) Key(out, key, value);
}

void WriteGeneralData(std::string& out) {
  const qevars::TDadosGerais& g = Game.GeneralData;
  Line(out, kGeneralHeader);
  Key(out, kGameName, g.GameName);
  Key(out, kAuthor, g.Author);
  Key(out, kCreationDate, g.CreationDate);
  Key(out, kVersion, g.Version);
  Key(out, kVersionDate, g.VersionDate);
  KeyIfSet(out, kScript, g.ProgramFile);
  Key(out, kComments[0], g.Comments[0]);
  if (qevars::CommentCount > 1)
    for (std::size_t k = 1; k < kComments.size(); ++k) Key(out, kComments[k], g.Comments[k]);
}

void WriteModel(std::string& out) {
  const qevars::TFonteLetras& f = Game.Font;
  Line(out, "");
  Line(out, kModelHeader);
  Key(out, kBackground, Game.BackgroundPicture);
  Key(out, kFont, f.FaceName + "," + std::to_string(f.Size) + "," +
                      std::string(qemsg::YesNoText(f.Bold)));
  Key(out, kPlaceCount, std::to_string(Game.PlaceCount));
}

void WriteSlide(std::string& out, int place, int number, const TSlide& s) {
  Line(out, "");
  Line(out, std::string(kSlideHeader) + std::to_string(place) + " " + std::to_string(number) +
                "]");
  Key(out, kTitle, s.Title);
  KeyIfSet(out, kPicturePosition, s.PicturePosition);
  Key(out, kPicture, s.Picture);
  Key(out, kMedia, s.Media);
  Key(out, kWaitForMedia, qemsg::YesNoText(s.WaitForMedia));
  KeyIfSet(out, kEffect, s.Effect);
  Key(out, kAutoAdvance, qemsg::YesNoText(s.AutoAdvance));
  Key(out, kTextSpoken, qemsg::YesNoText(s.TextSpoken));
  KeyIfSet(out, kTextPosition, s.TextPosition);
  for (std::size_t k = 0; k < s.Text.size(); ++k) Key(out, std::to_string(k), s.Text[k]);
}

void WritePlace(std::string& out, int number, const TLugar& p) {
  Line(out, "");
  Line(out, std::string(kPlaceHeader) + std::to_string(number) + "]");
  Key(out, kName, p.Name);
  Key(out, kDescription, p.Description);
  Key(out, kCategory, p.Category);
  Key(out, kExpectedAnswer, p.ExpectedAnswer);
  Key(out, kPlaceIfRight, p.PlaceIfRight);
  Key(out, kPlaceIfWrong, p.PlaceIfWrong);
  Key(out, kPoints, std::to_string(p.Points));
  Key(out, kEndsGame, qemsg::YesNoText(p.EndsGame));
  Key(out, kSlideCount, std::to_string(p.SlideCount));
  Key(out, kMedia, p.Media);
  Key(out, kBackgroundColor, p.BackgroundColor);
  Key(out, kTextColor, p.TextColor);
  Key(out, kBackground, p.BackgroundPicture);
  for (int j = 1; j <= std::min(p.SlideCount, qevars::MaxSlides); ++j)
    if (p.Slides[j]) WriteSlide(out, number, j, *p.Slides[j]);
}

// The game file's text goes out in pieces of about this size: a game file may take tens of
// megabytes, and building it whole would cost as much again in memory.
constexpr std::size_t kWriteChunk = 1 << 20;

void WriteGameFile(files::TSafeReplace& file) {
  std::string out;
  out.reserve(kWriteChunk + kWriteChunk / 4);
  WriteGeneralData(out);
  WriteModel(out);
  for (int i = 1; i <= std::min(Game.PlaceCount, qevars::MaxPlaces); ++i) {
    if (Game.Places[i]) WritePlace(out, i, *Game.Places[i]);
    if (out.size() >= kWriteChunk) {
      if (!files::WriteSafeReplace(file, out)) return;
      out.clear();
    }
  }
  files::WriteSafeReplace(file, out);
}

// ---- Reading ----

// Of each line the reader keeps this much: a value is the 999 characters after the first '=',
// and a key or header is a few dozen, so a line of megabytes costs no more than this.
constexpr std::size_t kKeptLine = std::size_t{64} << 10;

// Lines end at LF, CR LF or a lone CR (old Mac files); every line read is counted. The file is
// read a line ahead, so that its end is known before a line is taken.
struct TReader {
  explicit TReader(std::string_view FileName) : File(FileName, kKeptLine) { Fetch(); }

  files::TLineReader File;
  std::string Ahead, Line;
  bool HasAhead = false;
  std::string_view Last;  // the last line read
  bool HeaderPending = false;
  TLoadResult Result;

  bool AtEnd() const { return !HasAhead; }
  void ReadLine() {
    std::swap(Line, Ahead);
    Last = Line;
    ++Result.LineNumber;
    Fetch();
  }
  void Fetch() { HasAhead = File.Next(Ahead); }
  // Fails the load at the current line, showing Shown as its content.
  bool Fail(std::string_view shown, std::string_view messageKey = {}) {
    Result.Ok = false;
    Result.LineText = std::string(shown);
    Result.MessageKey = messageKey;
    return false;
  }
  bool Fail() { return Fail(Last); }
};

bool IsSkipped(std::string_view line) {
  return text::Trim(line).empty() || line.front() == ';';
}

std::optional<int32_t> WholeNumber(std::string_view s) {
  text::ParsedInt n = text::ParseInt(s);
  if (!n.complete) return std::nullopt;
  return n.value;
}

std::optional<int32_t> NumberInRange(std::string_view s, int32_t low, int32_t high) {
  std::optional<int32_t> n = WholeNumber(s);
  if (n && (*n < low || *n > high)) return std::nullopt;
  return n;
}

// The slide flags and the bold flag are not upper-cased: "sim" is false there.
bool StartsWithSOr1(std::string_view v) { return !v.empty() && (v[0] == 'S' || v[0] == '1'); }

// The terminal flag is upper-cased: "sim" is true there.
bool StartsWithS(std::string_view v) { return !v.empty() && text::UpperAsciiChar(v[0]) == 'S'; }

// What a section makes of one key line.
enum class TField { Taken, Unknown, Bad };

TField Known(bool known) { return known ? TField::Taken : TField::Unknown; }

// Reads key lines until the end of the file or a header, handing each key and value to Field.
template <typename FieldFn>
bool ReadSection(TReader& r, FieldFn&& Field) {
  std::string key;  // one buffer for every line's key: a game file may hold a million lines
  while (!r.AtEnd()) {
    r.ReadLine();
    std::string_view line = r.Last;
    if (IsSkipped(line)) continue;
    std::size_t eq = line.find('=');
    std::string_view value;
    if (eq == std::string_view::npos) {
      key.assign(line);
    } else {
      key.assign(text::Trim(line.substr(0, eq)));
      for (char& c : key)
        c = static_cast<char>(text::UpperLatin1Char(static_cast<unsigned char>(c)));
      value = line.substr(eq + 1, qevars::MaxTextLength);
    }
    TField taken = Field(std::string_view(key), value);
    if (taken == TField::Taken) continue;
    if (taken == TField::Unknown && !key.empty() && key.front() == '[') {
      r.HeaderPending = true;
      return true;
    }
    return r.Fail();
  }
  return true;
}

// A count of slots in use: a whole number that the slots can hold.
TField Count(std::string_view v, int32_t slots, int32_t& count) {
  std::optional<int32_t> n = NumberInRange(v, 0, slots);
  if (!n) return TField::Bad;
  count = *n;
  return TField::Taken;
}

// The face name, then a size when one stands before a second ',', then the bold flag.
void ReadFont(std::string_view v) {
  qevars::TFonteLetras& f = Game.Font;
  std::size_t comma = v.find(',');
  f.FaceName = std::string(v.substr(0, comma));
  std::string_view rest = comma == std::string_view::npos ? "" : v.substr(comma + 1);
  f.Size = 20;
  comma = rest.find(',');
  if (comma != std::string_view::npos) {
    if (std::optional<int32_t> size = WholeNumber(text::Trim(rest.substr(0, comma)))) {
      f.Size = *size;
      rest.remove_prefix(comma + 1);
    }
  }
  f.Bold = StartsWithSOr1(rest);
}

bool ReadGeneralData(TReader& r) {
  qevars::SetDefaultGeneralData();
  qevars::TDadosGerais& g = Game.GeneralData;
  bool ok = ReadSection(r, [&](std::string_view key, std::string_view v) {
    std::string* field = key == kGameName        ? &g.GameName
                         : key == kAuthor        ? &g.Author
                         : key == kCreationDate  ? &g.CreationDate
                         : key == kVersion       ? &g.Version
                         : key == kVersionDate   ? &g.VersionDate
                         : key == kScript        ? &g.ProgramFile
                                                 : nullptr;
    for (std::size_t k = 0; !field && k < kComments.size(); ++k)
      if (key == kComments[k]) field = &g.Comments[k];
    if (field) *field = std::string(v);
    return Known(field != nullptr);
  });
  qevars::CommentCount = 0;
  for (int k = 5; k >= 1 && qevars::CommentCount == 0; --k)
    if (!g.Comments[k - 1].empty()) qevars::CommentCount = k;
  return ok;
}

bool ReadModel(TReader& r) {
  qevars::SetDefaultModel();
  return ReadSection(r, [&](std::string_view key, std::string_view v) {
    if (key == kBackground) Game.BackgroundPicture = std::string(v);
    else if (key == kFont) ReadFont(v);
    else if (key == kPlaceCount) return Count(v, qevars::MaxPlaces, Game.PlaceCount);
    else return TField::Unknown;
    return TField::Taken;
  });
}

// Text fields of a place, in the writer's order.
std::string* PlaceText(TLugar& p, std::string_view key) {
  return key == kName              ? &p.Name
         : key == kDescription     ? &p.Description
         : key == kCategory        ? &p.Category
         : key == kExpectedAnswer  ? &p.ExpectedAnswer
         : key == kPlaceIfRight    ? &p.PlaceIfRight
         : key == kPlaceIfWrong    ? &p.PlaceIfWrong
         : key == kMedia           ? &p.Media
         : key == kBackgroundColor ? &p.BackgroundColor
         : key == kTextColor       ? &p.TextColor
         : key == kBackground      ? &p.BackgroundPicture
                                   : nullptr;
}

bool ReadPlace(TReader& r) {
  std::string_view header = text::Trim(r.Last);
  header.remove_prefix(std::min<std::size_t>(6, header.size()));
  if (!header.empty()) header.remove_suffix(1);
  header = text::Trim(header);
  std::optional<int32_t> n = NumberInRange(header, 1, qevars::MaxPlaces);
  if (!n) return r.Fail(header);
  auto place = std::make_unique<TLugar>();
  qevars::InitPlace(*place);
  bool ok = ReadSection(r, [&](std::string_view key, std::string_view v) {
    if (std::string* field = PlaceText(*place, key)) *field = std::string(v);
    else if (key == kPoints) place->Points = StrToIntOrZero(v);
    else if (key == kEndsGame) place->EndsGame = StartsWithS(v);
    else if (key == kSlideCount) return Count(v, qevars::MaxSlides, place->SlideCount);
    else return Known(key == kScript || key == kScriptEnd);
    return TField::Taken;
  });
  if (!ok) return false;
  Game.Places[*n] = std::move(place);
  Game.PlaceCount = std::max(Game.PlaceCount, *n);
  return true;
}

std::string* SlideText(TSlide& s, std::string_view key) {
  return key == kTitle             ? &s.Title
         : key == kPicture         ? &s.Picture
         : key == kPicturePosition ? &s.PicturePosition
         : key == kMedia           ? &s.Media
         : key == kEffect          ? &s.Effect
         : key == kTextPosition    ? &s.TextPosition
                                   : nullptr;
}

bool* SlideFlagField(TSlide& s, std::string_view key) {
  return key == kWaitForMedia ? &s.WaitForMedia
         : key == kAutoAdvance ? &s.AutoAdvance
         : key == kTextSpoken  ? &s.TextSpoken
                               : nullptr;
}

bool ReadSlide(TReader& r) {
  std::string_view numbers = text::Trim(r.Last.substr(kSlideHeader.size()));
  if (!numbers.empty()) numbers.remove_suffix(1);
  std::size_t blank = numbers.find(' ');
  std::string_view placeText = numbers.substr(0, blank);
  std::string_view slideText =
      blank == std::string_view::npos ? "" : text::Trim(numbers.substr(blank + 1));
  std::optional<int32_t> n = NumberInRange(placeText, 1, qevars::MaxPlaces);
  std::optional<int32_t> m = NumberInRange(slideText, 1, qevars::MaxSlides);
  if (!n || !m) return r.Fail(numbers);
  auto slide = std::make_unique<TSlide>();
  qevars::InitSlide(*slide);
  slide->Text.reserve(10);  // the editor stores ten lines a slide
  bool ok = ReadSection(r, [&](std::string_view key, std::string_view v) {
    if (std::string* field = SlideText(*slide, key)) *field = std::string(v);
    else if (bool* flag = SlideFlagField(*slide, key)) *flag = StartsWithSOr1(v);
    else if (!key.empty() && key.front() >= '0' && key.front() <= '9')
      slide->Text.emplace_back(v);
    else return TField::Unknown;
    return TField::Taken;
  });
  if (!ok) return false;
  if (!Game.Places[*n]) return r.Fail(r.Last, "QELSLINV");
  Game.Places[*n]->Slides[*m] = std::move(slide);
  return true;
}

bool ReadHeader(TReader& r) {
  std::string upper = text::UpperLatin1(r.Last);
  std::string_view start = std::string_view(upper).substr(0, 7);
  if (upper == kGeneralHeader) return ReadGeneralData(r);
  if (upper == kModelHeader) return ReadModel(r);
  if (start == kPlaceHeader) return ReadPlace(r);
  if (start == kSlideHeader) return ReadSlide(r);
  return r.Fail();
}

}  // namespace

namespace {

struct TState {
  // The game file as this copy last read or wrote it: a save over a file that has changed
  // since asks first.
  std::optional<files::TFileStamp> GameFileStamp;
};

TState gState;

// Something is on disk under the game's name, and it is not the file this copy read or wrote.
bool ChangedOnDisk() {
  std::optional<files::TFileStamp> now = files::FileStamp(qevars::GameFileName);
  return now && now != gState.GameFileStamp;
}

constexpr TSaveResult kChanged = {false, "QEERRCRI", true};

}  // namespace

// Asked before the writing and again just before the rename, since a large game takes a while.
TSaveResult SaveGameFile(bool ReplaceChanged) {
  if (!ReplaceChanged && ChangedOnDisk()) return kChanged;
  files::TSafeReplace file;
  if (files::BeginSafeReplace(qevars::GameFileName, file)) {
    WriteGameFile(file);
    std::optional<files::TFileStamp> written = files::SafeReplaceStamp(file);
    if (!ReplaceChanged && ChangedOnDisk()) {
      file.Ok = false;  // the temporary file goes
      files::FinishSafeReplace(file);
      return kChanged;
    }
    if (files::FinishSafeReplace(file)) {
      gState.GameFileStamp = written;
      return {true, "QEARQOK"};
    }
  }
  return {false, "QEERRCRI"};
}

bool CreateEmptyGameFile(const std::string& Name) {
  files::TSafeReplace file;
  if (!files::BeginSafeReplace(Name, file)) return false;
  std::optional<files::TFileStamp> written = files::SafeReplaceStamp(file);
  if (!files::FinishSafeReplace(file)) return false;
  gState.GameFileStamp = written;
  return true;
}

TLoadResult LoadGameFile(std::string_view FileName) {
  // Nothing of the game open before may leak into this one.
  qevars::NewGame();
  // Taken before the reading: a change made while it reads is then seen at the next save.
  gState.GameFileStamp = files::FileStamp(FileName);
  TReader r(FileName);
  if (!r.File.IsOpen()) {
    r.Result.Ok = false;
    return r.Result;
  }
  // A header that ends the last section on the file's last line is left unread.
  while (!r.AtEnd()) {
    if (!r.HeaderPending) r.ReadLine();
    r.HeaderPending = false;
    if (IsSkipped(r.Last)) continue;
    if (!ReadHeader(r)) break;
  }
  if (r.Result.Ok && r.File.Failed()) r.Fail();  // a read fault
  return r.Result;
}

std::vector<TReportStep> LoadErrorReport(const TLoadResult& Result) {
  using enum TReportKind;
  std::vector<TReportStep> steps;
  if (!Result.MessageKey.empty()) steps.push_back({SayMessage, std::string(Result.MessageKey), 1});
  steps.push_back({SayMessage, "QEERRARQ", 1});
  if (Result.LineNumber > 0) {
    steps.push_back({SayMessage, "QELINHA", 0});
    steps.push_back({WriteLnSpoken, std::to_string(Result.LineNumber)});
    steps.push_back({SayMessage, "QECONTEU", 1});
    steps.push_back({WriteLnSpoken, text::ReportText(Result.LineText)});
    steps.push_back({FlushKeyboard, ""});
    steps.push_back({SayMessage, "QEAPTENT", 1});
    steps.push_back({WaitForEnter, ""});
  }
  return steps;
}

int32_t StrToIntOrZero(std::string_view S) { return WholeNumber(S).value_or(0); }

void ResetForTests() { gState = TState{}; }

void SetGameFileStampForTests(std::optional<files::TFileStamp> Stamp) {
  gState.GameFileStamp = Stamp;
}

}  // namespace qearq
