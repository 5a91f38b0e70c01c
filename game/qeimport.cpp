#include "game/qeimport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "game/qeeditor.h"
#include "game/qeedlugs.h"
#include "game/qemsg.h"
#include "game/qeslides.h"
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
constexpr std::size_t kMaxTagValue = 999;
constexpr std::size_t kMaxSlideLines = 10;
constexpr int kChooserRows = 10;
constexpr int kMediaPromptRow = 10;
constexpr uint16_t kDonePauseMs = 1000;
constexpr std::string_view kScriptMask = "*.txt";
constexpr std::string_view kNotTaken = "QEDADIGN";
constexpr std::string_view kTooManySlides = "QESLDMAX";
constexpr std::string_view kTooManyPlaces = "QELUGMAX";

void NewLine() { KrCrt::ConsoleOutput("\r\n"); }

bool IsSeparator(std::string_view Line) { return Line.starts_with(kSeparator); }

// The value of a line that begins with Tag in any case, trimmed; false for another line.
bool TagValue(std::string_view Line, std::string_view Tag, std::string& Value) {
  if (Line.size() < Tag.size() || text::UpperLatin1(Line.substr(0, Tag.size())) != Tag)
    return false;
  Value = std::string(text::Trim(Line.substr(Tag.size()).substr(0, kMaxTagValue)));
  return true;
}

template <std::size_t N>
bool AnyTagValue(std::string_view Line, const std::array<std::string_view, N>& Tags,
                 std::string& Value) {
  for (std::string_view tag : Tags)
    if (TagValue(Line, tag, Value)) return true;
  return false;
}

const std::array<std::string_view, 2> kMediaTags = {"[MÍDIA]"_w, "[MIDIA]"};

// The tags a place takes in its header and in its slides alike.
bool ApplyBranchTag(std::string_view Line, TLugar& Place) {
  std::string v;
  if (TagValue(Line, "[RESPOSTA]", v)) Place.ExpectedAnswer = v;
  else if (TagValue(Line, "[ACERTO]", v)) Place.PlaceIfRight = v;
  else if (TagValue(Line, "[ERRO]", v)) Place.PlaceIfWrong = v;
  else if (TagValue(Line, "[DESVIO]", v)) Place.PlaceIfRight = Place.PlaceIfWrong = v;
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
bool ApplyHeaderLine(std::string_view Line, TLugar& Place) {
  std::string v;
  if (Line.empty() || ApplyBranchTag(Line, Place)) return true;
  if (TagValue(Line, "[CATEGORIA]", v)) Place.Category = v;
  else if (TagValue(Line, "[CORFUNDO]", v)) Place.BackgroundColor = v;
  else if (TagValue(Line, "[CORLETRA]", v)) Place.TextColor = v;
  else if (TagValue(Line, "[FUNDO]", v)) Place.BackgroundPicture = v;
  else if (AnyTagValue(Line, kMediaTags, v)) Place.Media = v;
  else if (TagValue(Line, "[TERMINA]", v))
    Place.EndsGame = !v.empty() && text::UpperLatin1Char(static_cast<unsigned char>(v[0])) == 'S';
  else if (TagValue(Line, "[PONTOS]", v)) DecimalValue(v, Place.Points);
  else if (Line.front() == '[') return false;
  else Place.Description = Line;
  return true;
}

void ApplySlideLine(const std::string& Line, TLugar& Place, TSlide& Slide) {
  std::string v;
  if (AnyTagValue(Line, kMediaTags, v)) Slide.Media = v;
  else if (AnyTagValue(Line, std::array<std::string_view, 2>{"[FIGURA]", "[IMAGEM]"}, v))
    Slide.Picture = v;
  else if (TagValue(Line, "[POSFIGURA]", v)) Slide.PicturePosition = v;
  else if (TagValue(Line, "[POSTEXTO]", v)) Slide.TextPosition = v;
  else if (TagValue(Line, "[EFEITO]", v)) Slide.Effect = v;
  else if (ApplyBranchTag(Line, Place) || Line.starts_with('[')) return;
  else if (Slide.Text.size() < kMaxSlideLines) Slide.Text.push_back(Line);
}

// A new game's placeholder: one place without slides, which imported places replace.
bool HoldsPlaceholderOnly() {
  return Game.PlaceCount == 1 && (!Game.Places[1] || Game.Places[1]->SlideCount == 0);
}

void SayNotice(const TNotice& Notice) {
  if (Notice.Key == kNotTaken) {
    SayMessage(Notice.Key, 0);
    krwin::WriteSpoken(qemsg::ReportText(Notice.Place));
    KrCrt::ConsoleOutput(":\r\n");
    krwin::WriteLnSpoken(qemsg::ReportText(Notice.Line));
  } else if (Notice.Key == kTooManySlides) {  // the place, then how many of its slides
    SayMessage(Notice.Key, 1);
    krwin::WriteLnSpoken(qemsg::ReportText(Notice.Place));
    SayMessage("QESLDFOR", 0);
    krwin::WriteLnSpoken(Notice.Line);
  } else {  // how many places, then the first of them
    SayMessage(Notice.Key, 1);
    SayMessage("QELUGFOR", 0);
    krwin::WriteLnSpoken(Notice.Line);
    SayMessage("QEPRIFOR", 0);
    krwin::WriteLnSpoken(qemsg::ReportText(Notice.Place));
  }
}

// The file's lines, or a refusal said to the author.
bool ReadScript(const std::string& FileName, std::vector<std::string>& Lines) {
  if (!files::FileExists(FileName)) {
    SayMessage("QENAOEXI", 2);
    return false;
  }
  std::optional<std::string> bytes = files::ReadFile(FileName);
  if (!bytes) {
    SayMessage("QEARNACE", 1);
    return false;
  }
  Lines = ScriptLines(*bytes);
  return true;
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
  std::string content = text::FileTextToCp1252(Bytes);
  std::vector<std::string> lines;
  std::size_t next = 0;
  while (next < content.size()) {
    std::size_t end = content.find_first_of("\r\n", next);
    if (end == std::string::npos) end = content.size();
    lines.push_back(content.substr(next, end - next));
    next = end + (content.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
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
  place->Name = line;
  // Past the end of the block the sentinel "----" comes back, which no rule takes.
  for (PopScriptLine(Block, line); line != kSlideStart && line != kSeparator;
       PopScriptLine(Block, line))
    if (!ApplyHeaderLine(line, *place)) Notices.push_back({kNotTaken, place->Name, line});
  int leftOut = 0;
  while (line == kSlideStart) {
    // A slide past the last slot is left out; the place's own tags in it still count.
    const bool fits = place->SlideCount < qevars::MaxSlides;
    std::unique_ptr<TSlide> slide = qeslides::NewSlide();
    slide->Title = place->Name + " " + std::to_string(place->SlideCount + 1);
    for (PopScriptLine(Block, line); line != kSlideStart && line != kSeparator;
         PopScriptLine(Block, line))
      ApplySlideLine(line, *place, *slide);
    if (fits) place->Slides[++place->SlideCount] = std::move(slide);
    else ++leftOut;
  }
  if (leftOut > 0) Notices.push_back({kTooManySlides, place->Name, std::to_string(leftOut)});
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
  for (const TNotice& notice : parsed.Notices) SayNotice(notice);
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
