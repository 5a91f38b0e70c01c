#include "game/qeimport.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <utility>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "game/qeeditor.h"
#include "game/qeedlugs.h"
#include "game/qemsg.h"
#include "game/qeslides.h"
#include "platform/diag.h"
#include "platform/files.h"
#include "platform/text.h"
#include "speech/krwin.h"
#include "widgets/krarq.h"

namespace qeimport {

namespace {

using qemsg::SayMessage;
using qevars::Game;
using qevars::TLugar;
using qevars::TSlide;

constexpr std::string_view kSeparator = "----";
constexpr std::string_view kSlideStart = "*";
constexpr std::size_t kMaxSlideLines = 10;
constexpr int kChooserRows = 10;
constexpr int kMediaPromptRow = 10;
constexpr uint16_t kDonePauseMs = 1000;
constexpr std::string_view kScriptMask = "*.txt";
constexpr std::string_view kNotTaken = "QEDADIGN";
constexpr std::string_view kTooManySlides = "QESLDMAX";
constexpr std::string_view kTooManyPlaces = "QELUGMAX";
constexpr std::string_view kValuesCut = "QETXTMAX";

// Of a line in UTF-8 the reader keeps up to four bytes a character.
constexpr std::size_t kKeptBytes = 4 * KeptLineLength;

void NewLine() { KrCrt::ConsoleOutput("\r\n"); }

bool IsSeparator(std::string_view Line) { return Line.starts_with(kSeparator); }

// Value as far as a game keeps it; a value cut is counted in Cut.
std::string Kept(std::string_view Value, int& Cut) {
  if (Value.size() > qevars::MaxTextLength) {
    ++Cut;
    Value = Value.substr(0, qevars::MaxTextLength);
  }
  return std::string(Value);
}

// The value of a line that begins with Tag in any case, trimmed; false for another line.
bool TagValue(std::string_view Line, std::string_view Tag, std::string& Value, int& Cut) {
  if (Line.size() < Tag.size() || text::UpperLatin1(Line.substr(0, Tag.size())) != Tag)
    return false;
  Value = std::string(text::Trim(Kept(Line.substr(Tag.size()), Cut)));
  return true;
}

template <std::size_t N>
bool AnyTagValue(std::string_view Line, const std::array<std::string_view, N>& Tags,
                 std::string& Value, int& Cut) {
  for (std::string_view tag : Tags)
    if (TagValue(Line, tag, Value, Cut)) return true;
  return false;
}

const std::array<std::string_view, 2> kMediaTags = {"[MÍDIA]"_w, "[MIDIA]"};

// The tags a place takes in its header and in its slides alike.
bool ApplyBranchTag(std::string_view Line, TLugar& Place, int& Cut) {
  std::string v;
  if (TagValue(Line, "[RESPOSTA]", v, Cut)) Place.ExpectedAnswer = v;
  else if (TagValue(Line, "[ACERTO]", v, Cut)) Place.PlaceIfRight = v;
  else if (TagValue(Line, "[ERRO]", v, Cut)) Place.PlaceIfWrong = v;
  else if (TagValue(Line, "[DESVIO]", v, Cut)) Place.PlaceIfRight = Place.PlaceIfWrong = v;
  else return false;
  return true;
}

// A whole decimal integer of 32 bits.
bool DecimalValue(std::string_view Text, int32_t& Value) {
  int32_t n = 0;
  auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), n);
  if (Text.empty() || error != std::errc() || end != Text.data() + Text.size()) return false;
  Value = n;
  return true;
}

// A line of a place's header; false for a tag the header does not know.
bool ApplyHeaderLine(std::string_view Line, TLugar& Place, int& Cut) {
  std::string v;
  if (Line.empty() || ApplyBranchTag(Line, Place, Cut)) return true;
  if (TagValue(Line, "[CATEGORIA]", v, Cut)) Place.Category = v;
  else if (TagValue(Line, "[CORFUNDO]", v, Cut)) Place.BackgroundColor = v;
  else if (TagValue(Line, "[CORLETRA]", v, Cut)) Place.TextColor = v;
  else if (TagValue(Line, "[FUNDO]", v, Cut)) Place.BackgroundPicture = v;
  else if (AnyTagValue(Line, kMediaTags, v, Cut)) Place.Media = v;
  else if (TagValue(Line, "[TERMINA]", v, Cut))
    Place.EndsGame = !v.empty() && text::UpperLatin1Char(static_cast<unsigned char>(v[0])) == 'S';
  else if (TagValue(Line, "[PONTOS]", v, Cut)) DecimalValue(v, Place.Points);
  else if (Line.front() == '[') return false;
  else Place.Description = Kept(Line, Cut);
  return true;
}

void ApplySlideLine(const std::string& Line, TLugar& Place, TSlide& Slide, int& Cut) {
  std::string v;
  if (AnyTagValue(Line, kMediaTags, v, Cut)) Slide.Media = v;
  else if (AnyTagValue(Line, std::array<std::string_view, 2>{"[FIGURA]", "[IMAGEM]"}, v, Cut))
    Slide.Picture = v;
  else if (TagValue(Line, "[POSFIGURA]", v, Cut)) Slide.PicturePosition = v;
  else if (TagValue(Line, "[POSTEXTO]", v, Cut)) Slide.TextPosition = v;
  else if (TagValue(Line, "[EFEITO]", v, Cut)) Slide.Effect = v;
  else if (ApplyBranchTag(Line, Place, Cut) || Line.starts_with('[')) return;
  else if (Slide.Text.size() < kMaxSlideLines) Slide.Text.push_back(Kept(Line, Cut));
}

// A new game's placeholder: one place without slides, which imported places replace.
bool HoldsPlaceholderOnly() {
  return Game.PlaceCount == 1 && (!Game.Places[1] || Game.Places[1]->SlideCount == 0);
}

void SayNotice(const TNotice& Notice) {
  if (Notice.Key == kNotTaken) {
    SayMessage(Notice.Key, 0);
    krwin::WriteSpoken(text::ReportText(Notice.Place));
    KrCrt::ConsoleOutput(":\r\n");
    krwin::WriteLnSpoken(text::ReportText(Notice.Line));
  } else if (Notice.Key == kTooManySlides || Notice.Key == kValuesCut) {
    // the place, then how many of its slides or values
    SayMessage(Notice.Key, 1);
    krwin::WriteLnSpoken(text::ReportText(Notice.Place));
    SayMessage(Notice.Key == kValuesCut ? "QETXTFOR" : "QESLDFOR", 0);
    krwin::WriteLnSpoken(Notice.Line);
  } else {  // how many places, then the first of them
    SayMessage(Notice.Key, 1);
    SayMessage("QELUGFOR", 0);
    krwin::WriteLnSpoken(Notice.Line);
    SayMessage("QEPRIFOR", 0);
    krwin::WriteLnSpoken(text::ReportText(Notice.Place));
  }
}

// The author hears of the first tags not taken, then how many more there were: a script may
// hold thousands, and each notice takes seconds to say.
constexpr int kTagsNoticed = 10;

void SayNotices(const std::vector<TNotice>& Notices) {
  int notTaken = 0;
  for (const TNotice& notice : Notices)
    if (notice.Key != kNotTaken || ++notTaken <= kTagsNoticed) SayNotice(notice);
  if (notTaken > kTagsNoticed) {
    SayMessage("QEDADMAI", 0);
    krwin::WriteLnSpoken(std::to_string(notTaken - kTagsNoticed));
  }
}

// A script's bytes, piece by piece: its lines with the first kKeptBytes of each, and whether
// the whole text is UTF-8.
struct TScriptText {
  files::TLineSplitter Splitter{kKeptBytes};
  text::Utf8FileCheck Encoding;
  std::vector<std::string> Lines;

  // False once the text holds more lines than the largest script.
  bool Take(std::string_view Piece) {
    Encoding.Take(Piece);
    Splitter.Take(Piece, Lines);
    return Lines.size() <= LargestScriptLines;
  }
  // The lines in Windows-1252, each cut to KeptLineLength characters.
  std::vector<std::string> Finish() {
    Splitter.Finish(Lines);
    const bool utf8 = Encoding.IsUtf8();
    if (utf8 && !Lines.empty() && Lines[0].starts_with(text::kUtf8Bom))
      Lines[0].erase(0, text::kUtf8Bom.size());
    for (std::string& line : Lines) {
      if (utf8) line = text::Utf8ToCp1252(line);
      line.resize(std::min(line.size(), KeptLineLength));
    }
    return std::move(Lines);
  }
};

enum class TScriptRead { Read, Missing, Unreadable, TooLarge };

// The file's lines as far as a script can have them; Why tells what went wrong.
TScriptRead ReadScriptFile(const std::string& FileName, std::vector<std::string>& Lines,
                           std::string& Why) {
  if (!files::FileExists(FileName)) return TScriptRead::Missing;
  std::optional<files::TFileStamp> stamp = files::FileStamp(FileName);
  const std::string tooLarge = "larger than the largest game script, " +
                               std::to_string(LargestScriptLines) + " lines of " +
                               std::to_string(KeptLineLength) + " characters";
  if (stamp && static_cast<uint64_t>(stamp->Size) > LargestScriptBytes) {
    Why = tooLarge;
    return TScriptRead::TooLarge;
  }
  TScriptText script;
  uint64_t bytes = 0;
  bool fits = true;
  bool read = files::ReadFilePieces(FileName, [&](std::string_view piece) {
    bytes += piece.size();  // the file may grow while it is read
    fits = bytes <= LargestScriptBytes && script.Take(piece);
    return fits;
  });
  if (!read) {
    Why = std::strerror(errno);
    return TScriptRead::Unreadable;
  }
  if (!fits) {
    Why = tooLarge;
    return TScriptRead::TooLarge;
  }
  Lines = script.Finish();
  return TScriptRead::Read;
}

// The file's lines, or a refusal said to the author.
bool ReadScript(const std::string& FileName, std::vector<std::string>& Lines) {
  std::string why;
  switch (ReadScriptFile(FileName, Lines, why)) {
    case TScriptRead::Read:
      return true;
    case TScriptRead::Missing:
      SayMessage("QENAOEXI", 2);
      return false;
    case TScriptRead::Unreadable:
      diag::Report("game script " + FileName, why);
      SayMessage("QEARNACE", 1);
      return false;
    case TScriptRead::TooLarge:
      diag::Report("game script " + FileName, why);
      SayMessage("QEROTMAX", 1);
      return false;
  }
  return false;
}

void SayNotAScript() {
  SayMessage("QENAOROT", 1);
  SayMessage("QECONMAN", 1);
}

// The places appended to the game, or put in place of its placeholder.
void AppendPlaces(std::vector<std::unique_ptr<TLugar>>& Places, bool ReplacePlaceholder) {
  if (ReplacePlaceholder && !Places.empty()) {
    Game.Places[1].reset();
    Game.PlaceCount = 0;
  }
  for (std::unique_ptr<TLugar>& place : Places) Game.Places[++Game.PlaceCount] = std::move(place);
}

// The name the file chooser gave, or empty after "Desistiu".
std::string AskScriptName() {
  SayMessage("QEINFROT", 1);
  std::string name;
  krarq::AskFileName(kChooserRows, std::string(kScriptMask), name);
  if (name.empty()) {
    SayMessage("QEDESIST", 2);
    return name;
  }
  NewLine();
  return name;
}

void WriteLine(std::string& Out, std::string_view Line) {
  Out += Line;
  Out += "\r\n";
}

void WriteTag(std::string& Out, std::string_view Tag, std::string_view Value) {
  if (!Value.empty()) WriteLine(Out, std::string(Tag) + " " + std::string(Value));
}

void WriteSlide(std::string& Out, const TSlide& Slide) {
  WriteLine(Out, kSlideStart);
  WriteTag(Out, "[MÍDIA]"_w, Slide.Media);
  WriteTag(Out, "[POSFIGURA]", Slide.PicturePosition);
  WriteTag(Out, "[FIGURA]", Slide.Picture);
  WriteTag(Out, "[POSTEXTO]", Slide.TextPosition);
  WriteTag(Out, "[EFEITO]", Slide.Effect);
  std::size_t last = Slide.Text.size();  // blank lines at the end are left out
  while (last > 0 && text::Trim(Slide.Text[last - 1]).empty()) --last;
  for (std::size_t k = 0; k < last; ++k) WriteLine(Out, Slide.Text[k]);
}

void WritePlace(std::string& Out, const TLugar& Place) {
  WriteLine(Out, std::string(40, '-'));
  WriteLine(Out, Place.Name);
  if (!Place.Description.empty()) WriteLine(Out, Place.Description);
  WriteTag(Out, "[CATEGORIA]", Place.Category);
  WriteTag(Out, "[RESPOSTA]", Place.ExpectedAnswer);
  if (Place.PlaceIfRight == Place.PlaceIfWrong) {
    WriteTag(Out, "[DESVIO]", Place.PlaceIfRight);
  } else {
    WriteTag(Out, "[ACERTO]", Place.PlaceIfRight);
    WriteTag(Out, "[ERRO]", Place.PlaceIfWrong);
  }
  if (Place.Points != 0) WriteTag(Out, "[PONTOS]", std::to_string(Place.Points));
  if (Place.EndsGame) WriteTag(Out, "[TERMINA]", "SIM");
  WriteTag(Out, "[MÍDIA]"_w, Place.Media);
  WriteTag(Out, "[FUNDO]", Place.BackgroundPicture);
  WriteTag(Out, "[CORFUNDO]", Place.BackgroundColor);
  WriteTag(Out, "[CORLETRA]", Place.TextColor);
  for (int j = 1; j <= std::min(Place.SlideCount, qevars::MaxSlides); ++j)
    if (Place.Slides[j]) WriteSlide(Out, *Place.Slides[j]);
}

// The last component of a path.
std::string LastName(const std::string& Path) {
  std::size_t cut = Path.find_last_of("\\/:");
  return cut == std::string::npos ? Path : Path.substr(cut + 1);
}

// Copies one chosen file into the game folder and says how it went.
void CopyIntoGame(const std::string& Name) {
  std::string target = qevars::GameFolder + "\\" + LastName(Name);
  if (files::SameFile(Name, target)) SayMessage("QEJAPAST", 1);
  else if (files::CopyFile(Name, target, false) != files::TCopyResult::Copied)
    SayMessage("QEERRCOP", 1);
  else SayMessage("QEOKCOP", 1);
}

}  // namespace

std::vector<std::string> ScriptLines(std::string_view Bytes) {
  TScriptText script;
  script.Take(Bytes);
  return script.Finish();
}

bool IsScriptFile(const std::vector<std::string>& Lines) {
  bool separator = false, star = false;
  for (const std::string& line : Lines) {
    separator = separator || IsSeparator(line);
    star = star || line == kSlideStart;
  }
  return separator && star;
}

void ReadScriptBlock(TScriptReader& Reader, TScriptBlock& Block, bool& HasLines, bool& HasStar) {
  Block.clear();
  HasStar = false;
  while (Reader.Next < Reader.Lines.size()) {
    const std::string& line = Reader.Lines[Reader.Next++];
    if (IsSeparator(line)) break;
    HasStar = HasStar || line.starts_with('*');
    Block.push_back(line);
  }
  HasLines = !Block.empty();
}

void PopScriptLine(TScriptBlock& List, std::string& Line) {
  if (List.empty()) {
    Line = kSeparator;
    return;
  }
  Line = std::move(List.front());
  List.pop_front();
}

std::unique_ptr<TLugar> ImportScriptPlace(TScriptBlock Block, std::vector<TNotice>& Notices) {
  std::unique_ptr<TLugar> place = qeedlugs::NewPlace();
  std::string line;
  do PopScriptLine(Block, line);
  while (line.empty());
  int cut = 0;  // values longer than a game keeps
  place->Name = Kept(line, cut);
  // Past the end of the block the sentinel "----" comes back, which no rule takes.
  for (PopScriptLine(Block, line); line != kSlideStart && line != kSeparator;
       PopScriptLine(Block, line))
    if (!ApplyHeaderLine(line, *place, cut)) Notices.push_back({kNotTaken, place->Name, line});
  int leftOut = 0;
  while (line == kSlideStart) {
    // A slide past the last slot is left out; the place's own tags in it still count.
    const bool fits = place->SlideCount < qevars::MaxSlides;
    std::unique_ptr<TSlide> slide = qeslides::NewSlide();
    // A name as long as a game keeps gives way to the number.
    const std::string number = " " + std::to_string(place->SlideCount + 1);
    slide->Title = place->Name.substr(0, qevars::MaxTextLength - number.size()) + number;
    for (PopScriptLine(Block, line); line != kSlideStart && line != kSeparator;
         PopScriptLine(Block, line))
      ApplySlideLine(line, *place, *slide, cut);
    if (fits) place->Slides[++place->SlideCount] = std::move(slide);
    else ++leftOut;
  }
  if (leftOut > 0) Notices.push_back({kTooManySlides, place->Name, std::to_string(leftOut)});
  if (cut > 0) Notices.push_back({kValuesCut, place->Name, std::to_string(cut)});
  return place;
}

namespace {

// The name a place block would give its place, as ImportScriptPlace takes it.
std::string BlockPlaceName(const TScriptBlock& Block) {
  for (const std::string& line : Block)
    if (!line.empty()) return line;
  return std::string(kSeparator);
}

}  // namespace

TParsedScript ParseScript(const std::vector<std::string>& Lines, int Room) {
  TParsedScript parsed;
  TScriptReader reader{Lines};
  bool hasLines, hasStar;
  ReadScriptBlock(reader, parsed.GeneralData, hasLines, hasStar);
  parsed.GeneralDataValid = hasLines && !hasStar;
  if (!parsed.GeneralDataValid) return parsed;
  TScriptBlock block;
  for (ReadScriptBlock(reader, block, hasLines, hasStar);
       hasLines && static_cast<int>(parsed.Places.size()) < Room;
       ReadScriptBlock(reader, block, hasLines, hasStar))
    parsed.Places.push_back(ImportScriptPlace(std::move(block), parsed.Notices));
  if (hasLines) {  // the places past the room are left out: how many, and the first of them
    TNotice notice{kTooManyPlaces, BlockPlaceName(block), ""};
    int leftOut = 0;
    for (; hasLines; ReadScriptBlock(reader, block, hasLines, hasStar)) ++leftOut;
    notice.Line = std::to_string(leftOut);
    parsed.Notices.push_back(std::move(notice));
  }
  parsed.Complete = std::none_of(parsed.Notices.begin(), parsed.Notices.end(),
                                 [](const TNotice& n) { return n.Key != kNotTaken; });
  return parsed;
}

bool EditImportedGeneralData(TScriptBlock Block, qeconfig::TGeneralDataValues& Values) {
  Block.resize(Block.size() + 6);  // lines 1 to 7 exist
  Values = qeconfig::GeneralDataValues();
  Values[0] = qeeditor::FormValue(Block[0]);
  Values[1] = qeeditor::FormValue(Block[1]);
  for (std::size_t k = 0; k < 5; ++k) Values[5 + k] = qeeditor::FormValue(Block[2 + k]);
  SayMessage("QEGERALT", 2);
  qeconfig::RunGeneralDataForm(Values);
  SayMessage("QECONFAL", 0);
  char key, ext;
  krwin::ReadKeyEcho(key, ext);
  NewLine();
  if (qeeditor::UpperKey(key) == 'N' || key == static_cast<char>(keys::Esc)) {
    SayMessage("QEDGNALT", 2);
    return false;
  }
  return true;
}

std::string ScriptText(const qevars::TJogo& TheGame) {
  std::string out;
  WriteLine(out, TheGame.GeneralData.GameName);
  WriteLine(out, TheGame.GeneralData.Author);
  for (int i = 1; i <= std::min(TheGame.PlaceCount, qevars::MaxPlaces); ++i)
    if (TheGame.Places[i]) WritePlace(out, *TheGame.Places[i]);
  return out;
}

void ImportMedia() {
  qeeditor::BeginEditorScreen("QEIMPORT");
  SayMessage("QEDIRIMP", 1);
  std::string folder;
  krwin::ReadLnSpoken(folder);
  if (folder.empty()) {
    SayMessage("QEDESIST", 1);
    return;
  }
  std::string remembered = files::CurrentFolder();
  if (!files::SetCurrentFolder(folder)) {
    SayMessage("QENEXIST", 1);
    return;
  }
  for (;;) {
    KrCrt::MoveCursor(1, kMediaPromptRow);
    SayMessage("QEUSESTA", 1);
    std::string name;
    krarq::AskAnyFileName(kChooserRows, name);
    if (name.empty()) break;
    CopyIntoGame(name);
  }
  SayMessage("QEDESIST", 1);
  files::SetCurrentFolder(remembered);
}

void ImportScript() {
  std::string name = AskScriptName();
  std::vector<std::string> lines;
  if (name.empty() || !ReadScript(name, lines)) return;
  if (!IsScriptFile(lines)) {
    SayNotAScript();
    return;
  }
  bool replace = HoldsPlaceholderOnly();
  TParsedScript parsed = ParseScript(lines, qevars::MaxPlaces - (replace ? 0 : Game.PlaceCount));
  if (!parsed.GeneralDataValid) {
    SayNotAScript();
    return;
  }
  qeconfig::TGeneralDataValues values;
  bool takeGeneralData = EditImportedGeneralData(parsed.GeneralData, values);
  SayNotices(parsed.Notices);
  krwin::FlushKeyboard();
  NewLine();
  if (takeGeneralData) qeconfig::StoreGeneralData(values);
  AppendPlaces(parsed.Places, replace);
  SayMessage("QEROTCRG", 2);
  KrCrt::PauseMs(kDonePauseMs);
}

void ExportScript() {
  std::string name = AskScriptName();
  if (name.empty()) return;
  if (files::FileExists(name)) {
    SayMessage("QEROTEXI", 0);
    char key, ext;
    krwin::ReadKeyEcho(key, ext);
    NewLine();
    if (qeeditor::UpperKey(key) != 'S') return;
  }
  if (!files::SafeReplace(name, ScriptText(Game))) {
    SayMessage("QEERRCRI", 1);
    return;
  }
  krwin::FlushKeyboard();
  NewLine();
  SayMessage("QEROTCRI", 2);
  KrCrt::PauseMs(kDonePauseMs);
}

}  // namespace qeimport
