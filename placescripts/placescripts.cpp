#include "placescripts/placescripts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "console/KrCrt.h"
#include "game/qeeditor.h"
#include "game/qejoga.h"
#include "game/qemsg.h"
#include "game/qeprog.h"
#include "game/qevars.h"
#include "platform/files.h"
#include "platform/testmode.h"
#include "platform/text.h"
#include "script/krscript.h"
#include "speech/krwin.h"
#include "widgets/krform.h"

namespace placescripts {

namespace {

using qemsg::SayMessage;

constexpr std::string_view kTerminator = "*-*";
constexpr std::string_view kTempPrefix = "$$$";
constexpr int kMenuWidth = 40, kMenuHeight = 10;
constexpr uint8_t kHeadingBackground = 1, kMenuBackground = 4;
constexpr int kMenuTop = 5;

// The menu's items, in order; item N runs action N of RunMenuItem.
enum : int { kEntry = 1, kExit, kWholeFile, kTemplates, kEnd };
constexpr std::string_view kMenuKeys[] = {"QEPROENT", "QEPROSAI", "QEPROUTR", "QEPRMOD",
                                          "QETRMPR"};

std::string Underscored(std::string_view Name) {
  std::string out(Name);
  std::replace(out.begin(), out.end(), ' ', '_');
  return out;
}

// A failing section: the file and the line are said, and the player confirms with Enter.
void ReportFailedSection(const std::string& ProgramFile, int Line) {
  KrCrt::ClearWindow();
  SayMessage("QEERRSCP", 0);
  krwin::WriteLnSpoken(ProgramFile);
  SayMessage("QELINHA", 0);
  krwin::WriteLnSpoken(std::to_string(Line));
  krwin::FlushKeyboard();
  SayMessage("QEAPTENT", 0);
  std::string typed;
  krwin::ReadLnSpoken(typed);
}

// A score left as something else than a number is not taken.
void TakeScore() {
  const text::ParsedInt points = text::ParseInt(krscript::GetScriptVariable("PONTOS"));
  if (points.complete) qevars::Score = points.value;
}

// ---- editing one section ----

// The lines of a file the author may have saved as UTF-8, in the system's code page; none
// when it cannot be read.
std::optional<std::vector<std::string>> ReadLines(const std::string& FileName) {
  std::optional<std::string> content = files::ReadFile(FileName);
  if (!content) return std::nullopt;
  return files::SplitLines(text::FileTextToCp1252(*content));
}

// The position (from 0) of the label line, compared whole in upper case; the end when none.
std::size_t LabelPosition(const std::vector<std::string>& Lines, std::string_view Section) {
  const std::string label = text::UpperCp1252("@" + std::string(Section));
  for (std::size_t i = 0; i < Lines.size(); ++i)
    if (text::UpperCp1252(Lines[i]) == label) return i;
  return Lines.size();
}

// Takes the section at Position out of Lines, up to and without its terminator, which goes
// too; everything to the end when it has none.
std::vector<std::string> CutSection(std::vector<std::string>& Lines, std::size_t Position) {
  auto first = Lines.begin() + static_cast<std::ptrdiff_t>(Position);
  auto end = std::find(first, Lines.end(), kTerminator);
  std::vector<std::string> section(first, end);
  Lines.erase(first, end == Lines.end() ? end : end + 1);
  return section;
}

std::vector<std::string> SectionTemplate(std::string_view Section) {
  return {"@" + std::string(Section), "", "termina mudo"};
}

bool WriteLines(const std::string& FileName, const std::vector<std::string>& Lines) {
  return files::SafeReplace(FileName, files::JoinLinesCrLf(Lines));
}

void ReportEditFailure(const std::string& What, const std::string& FileName, int Error) {
  testmode::Diag(What + " " + FileName, std::strerror(Error));
  SayMessage("QEERREDI", 2);
}

// The section goes to a temporary file for the editor and comes back at its position; the
// program file is written only when it was read whole and the section was written out and
// read back. A program file that exists but cannot be read is never written.
void EditSection(const std::string& ProgramFile, std::string_view Section) {
  const std::optional<std::vector<std::string>> lines = ReadLines(ProgramFile);
  const int readError = errno;
  if (!lines && files::FolderExists(ProgramFile))
    return ReportEditFailure("read", ProgramFile, EISDIR);
  if (!lines && files::FileExists(ProgramFile))
    return ReportEditFailure("read", ProgramFile, readError);
  std::vector<std::string> rest = lines.value_or(std::vector<std::string>{});
  const std::size_t position = LabelPosition(rest, Section);
  std::vector<std::string> section = CutSection(rest, position);
  if (section.empty()) section = SectionTemplate(Section);

  const std::string temp = MakeTempFileName();
  if (temp.empty()) return SayMessage("QEERREDI", 2);
  if (!WriteLines(temp, section)) {
    ReportEditFailure("write", temp, errno);
  } else if (qeprog::EditProgramFile(temp)) {
    std::optional<std::vector<std::string>> edited = ReadLines(temp);
    if (!edited) {
      ReportEditFailure("read back", temp, errno);
    } else {
      edited->emplace_back(kTerminator);
      rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(position), edited->begin(),
                  edited->end());
      if (!WriteLines(ProgramFile, rest)) ReportEditFailure("write", ProgramFile, errno);
    }
  }
  files::RemoveFile(temp);
}

// ---- the programming menu ----

void DrawMenuHeading(const qevars::TLugar& Place) {
  qeeditor::WholeScreenWindow();
  KrCrt::ClearWindow();
  qeeditor::EditorCaption();
  KrCrt::SetBackgroundColor(kHeadingBackground);
  SayMessage("QEPROGAV", 1);
  KrCrt::SetBackgroundColor(0);
  krwin::WriteLnSpoken(Place.Name);
  KrCrt::SetTextWindow(1, kMenuTop, KrCrt::ScreenWidth, KrCrt::ScreenHeight);
  KrCrt::ClearWindow();
  qeeditor::WholeScreenWindow();
  KrCrt::MoveCursor(1, kMenuTop);
  SayMessage("QEQUEOPP", 1);
}

// False when the menu ends.
bool RunMenuItem(int Item, const qevars::TLugar& Place) {
  const std::string& game = qevars::GameFileName;
  switch (Item) {
    case kEntry: EditScriptSection(game, Place.Name + "_entra"); return true;
    case kExit: EditScriptSection(game, Place.Name + "_sai"); return true;
    case kWholeFile: EditScriptSection(game, ""); return true;
    case kTemplates: EditScriptSection(qevars::GamesRootFolder + "\\brelvin", ""); return true;
    case kEnd:
    default: SayMessage("QEFPROGR", 1); return false;  // the last item or a cancelled menu
  }
}

}  // namespace

std::string PlaceProgramFile() {
  std::string_view game = qevars::GameFileName;
  return std::string(game.substr(0, game.size() - std::min<std::size_t>(game.size(), 4))) + ".PRO";
}

std::string SectionName(std::string_view Name, std::string_view Suffix) {
  return Underscored(Name) + std::string(Suffix);
}

int RunPlaceScript(const std::string& ProgramFile, std::string_view Section,
                   int32_t& CurrentPlace) {
  // LUGAR as the player published it: a section that leaves it so leaves the place alone.
  const std::string published = krscript::GetScriptVariable("LUGAR");
  int line = 0;
  const int result = krscript::RunScript(ProgramFile, Underscored(Section), line);
  if (result == krscript::ScriptRunOk) {
    TakeScore();
    const std::string place = krscript::GetScriptVariable("LUGAR");
    if (!place.empty() && place != published) CurrentPlace = qejoga::ResolvePlaceRef(place);
  } else if (result == krscript::ScriptCommandFailed) {
    ReportFailedSection(ProgramFile, line);
    CurrentPlace = -1;
  }
  return result;
}

void EditScriptSection(const std::string& GameOrBaseFile, std::string_view Section) {
  const std::string program = qeprog::ProgramFileNameFor(GameOrBaseFile);
  if (Section.empty()) {
    qeprog::EditProgramFile(program);
    return;
  }
  EditSection(program, Underscored(Section));
}

void PlaceProgrammingMenu(int PlaceIndex) {
  if (PlaceIndex < 1 || PlaceIndex > qevars::Game.PlaceCount || !qevars::Game.Places[PlaceIndex])
    return;
  const qevars::TLugar& place = *qevars::Game.Places[PlaceIndex];
  do {
    DrawMenuHeading(place);
    krform::OpenPopupMenu(KrCrt::CursorCol(), KrCrt::CursorRow(), kMenuWidth, kMenuHeight,
                          kMenuBackground);
    for (std::string_view key : kMenuKeys) qemsg::AddMessageMenuItem(key);
  } while (RunMenuItem(krform::RunPopupMenu(), place));
}

std::string MakeTempFileName() {
  const std::string host = files::MakeTempFile(kTempPrefix);
  if (host.empty()) {
    testmode::Diag("temporary file", std::strerror(errno));
    return "";
  }
  return files::WindowsPath(host);
}

}  // namespace placescripts
