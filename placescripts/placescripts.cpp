#include "placescripts/placescripts.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "console/KrCrt.h"
#include "game/qeeditor.h"
#include "game/qejoga.h"
#include "game/qemsg.h"
#include "game/qeprog.h"
#include "game/qevars.h"
#include "platform/diag.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/messages.h"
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
// How often the temporary files of edits whose editor still runs are looked at (on the
// clock of the pumps' waits).
constexpr uint64_t kFollowEveryMs = 200;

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

bool HasEnd(std::string_view Line) { return Line.ends_with('\n') || Line.ends_with('\r'); }

std::string_view Body(std::string_view Line) {
  if (Line.ends_with("\n")) Line.remove_suffix(1);
  if (Line.ends_with("\r")) Line.remove_suffix(1);
  return Line;
}

// A program file as it was read: its lines in its own bytes, each with the line end it had,
// so that whatever the author did not edit is written back byte for byte, in its encoding.
struct TProgramText {
  bool Utf8 = false;  // read as UTF-8; otherwise Windows-1252
  bool Plain = true;  // ASCII only (or no file): it takes the encoding of the author's text
  std::string Bom;
  std::vector<std::string> Lines;  // each with its end; the last one may have none
  std::string LineEnd = "\r\n";   // the end of the file's first line, for the lines put in
};

TProgramText ProgramText(std::string_view Content) {
  TProgramText out;
  out.Utf8 = text::IsUtf8FileText(Content);
  out.Plain = !out.Utf8 && std::all_of(Content.begin(), Content.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (Content.starts_with(text::kUtf8Bom)) {
    out.Bom = text::kUtf8Bom;
    Content.remove_prefix(out.Bom.size());
  }
  out.Lines = files::SplitLinesWithEnds(Content);
  for (const std::string& line : out.Lines) {
    if (HasEnd(line)) {
      out.LineEnd = line.substr(Body(line).size());
      break;
    }
  }
  return out;
}

// A line of the file as the system's code page.
std::string Cp1252Line(const TProgramText& Text, std::string_view Line) {
  return Text.Utf8 ? text::Utf8ToCp1252(Body(Line)) : std::string(Body(Line));
}

// The position (from 0) of the label line, compared whole in upper case; the end when none.
std::size_t LabelPosition(const TProgramText& Text, std::string_view Section) {
  const std::string label = text::UpperCp1252("@" + std::string(Section));
  for (std::size_t i = 0; i < Text.Lines.size(); ++i)
    if (text::UpperCp1252(Cp1252Line(Text, Text.Lines[i])) == label) return i;
  return Text.Lines.size();
}

// Takes the section at Position out of the lines, up to and without its terminator, which
// goes too; everything to the end when it has none.
std::vector<std::string> CutSection(TProgramText& Text, std::size_t Position) {
  std::vector<std::string>& lines = Text.Lines;
  auto first = lines.begin() + static_cast<std::ptrdiff_t>(Position);
  auto end = std::find_if(first, lines.end(),
                          [](const std::string& line) { return Body(line) == kTerminator; });
  std::vector<std::string> section(first, end);
  lines.erase(first, end == lines.end() ? end : end + 1);
  return section;
}

// The new section, in the file's encoding.
std::vector<std::string> SectionTemplate(const TProgramText& Text, std::string_view Section) {
  std::string label = "@" + std::string(Section);
  if (Text.Utf8) label = text::Cp1252ToUtf8(label);
  return {label + Text.LineEnd, Text.LineEnd, "termina mudo" + Text.LineEnd};
}

// The lines as a text; with LineEnd, a line without its end gets that one.
std::string Joined(const std::vector<std::string>& Lines, std::string_view LineEnd = "") {
  std::string out;
  for (const std::string& line : Lines) {
    out += line;
    if (!HasEnd(line)) out += LineEnd;
  }
  return out;
}

// The edited section in the file's encoding, each line with the file's line end. A file that
// held ASCII only (or none) becomes UTF-8 when the author's text is.
std::vector<std::string> EditedLines(TProgramText& Text, std::string_view Edited) {
  const bool utf8 = text::IsUtf8FileText(Edited);
  if (Text.Plain && utf8) Text.Utf8 = true;
  if (Edited.starts_with(text::kUtf8Bom)) Edited.remove_prefix(text::kUtf8Bom.size());
  std::string content;
  if (!Text.Utf8) content = text::FileTextToCp1252(Edited);
  else if (text::IsValidUtf8(Edited)) content = Edited;
  else content = text::Cp1252ToUtf8(Edited);
  std::vector<std::string> lines = files::SplitLines(content);
  for (std::string& line : lines) line += Text.LineEnd;
  return lines;
}

void ReportEditFailure(const std::string& What, const std::string& FileName,
                       const std::string& Why) {
  diag::Report(What + " " + FileName, Why);
  SayMessage("QEERREDI", 2);
}

// A program file, or a section saved for it, is read within the bounds the player reads it in.
files::TBoundedText ReadProgramFile(const std::string& FileName) {
  return files::ReadTextWithin(FileName, files::kScriptFileBounds);
}

// A file that is there but could not be read, or passes the bounds.
bool Refused(const files::TBoundedText& Read) {
  return Read.Result != files::TLinesResult::Read && Read.Result != files::TLinesResult::Missing;
}

// Puts the edited text in as the section at Position of the program, in the file's encoding,
// each line with its line end and the terminator after them, and writes the program file when
// that changed it (Before: the file as read, empty when there was none; what goes in never is).
// The lines put in; nothing when the write failed.
std::optional<std::vector<std::string>> PutSection(const std::string& ProgramFile,
                                                   std::string_view Before, TProgramText& Program,
                                                   std::size_t Position, std::string_view Edited) {
  std::vector<std::string> lines = EditedLines(Program, Edited);
  lines.emplace_back(std::string(kTerminator) + Program.LineEnd);
  // A last line without its end gets one before anything follows it.
  if (Position > 0 && !HasEnd(Program.Lines[Position - 1]))
    Program.Lines[Position - 1] += Program.LineEnd;
  Program.Lines.insert(Program.Lines.begin() + static_cast<std::ptrdiff_t>(Position),
                       lines.begin(), lines.end());
  const std::string result = Program.Bom + Joined(Program.Lines);
  if (result != Before && !files::SafeReplace(ProgramFile, result)) return std::nullopt;
  return lines;
}

// ---- saves after the edit was taken ----

// A section edit taken while its editor still runs: the author may save the temporary file
// again, and each later save replaces the lines the last one put into the program file. Once
// the editor's process group has ended the temporary file goes.
struct TOpenEdit {
  std::string ProgramFile, Temp;
  std::vector<std::string> Placed;  // the section in the program file, terminator included
  std::string Taken;                // the temporary file as last taken
  files::TBoundedText Seen;         // the temporary file as last looked at
  int Group = 0;
};

struct TState {
  std::vector<TOpenEdit> OpenEdits;
  bool TaskAdded = false;
  bool Following = false;  // a look is running (its report pumps messages)
  int Editing = 0;         // program file edits running: later saves wait until they wrote
  uint64_t NextLook = 0;
};
TState State;

// A later save that cannot be put in is said wherever the author is, and nothing of it is
// lost: the temporary file stays where the editor saves it, and its name is said.
void ReportLaterSave(const TOpenEdit& Edit, const std::string& Why) {
  diag::Report("later save of " + Edit.Temp + " not put into " + Edit.ProgramFile, Why);
  SayMessage("QESECNAO", -1);
  krwin::SpeakText(qemsg::GetMessageText("QESECFIC") + Edit.Temp);
  krwin::WaitWhileSpeaking();
}

// Puts the later save Edited in place of the lines the last save put in; false when the
// program file cannot be read or written or no longer holds those lines.
bool TakeLaterSave(TOpenEdit& Edit, const std::string& Edited) {
  const files::TBoundedText read = ReadProgramFile(Edit.ProgramFile);
  if (read.Result != files::TLinesResult::Read) {
    ReportLaterSave(Edit, "cannot read: " + read.Why);
    return false;
  }
  TProgramText program = ProgramText(read.Text);
  const auto at = std::search(program.Lines.begin(), program.Lines.end(), Edit.Placed.begin(),
                              Edit.Placed.end());
  if (at == program.Lines.end()) {
    ReportLaterSave(Edit, "the section was changed meanwhile");
    return false;
  }
  const auto position = static_cast<std::size_t>(at - program.Lines.begin());
  program.Lines.erase(at, at + static_cast<std::ptrdiff_t>(Edit.Placed.size()));
  std::optional<std::vector<std::string>> placed =
      PutSection(Edit.ProgramFile, read.Text, program, position, Edited);
  if (!placed) {
    ReportLaterSave(Edit, std::string("cannot write: ") + std::strerror(errno));
    return false;
  }
  Edit.Placed = std::move(*placed);
  Edit.Taken = Edited;
  return true;
}

// One look at an open edit: a change of its temporary file that stayed the same since the
// last look (or that the ended editor left) is taken. False when the edit is done with; a save
// that passes the bounds of a program file is not taken, and stays where it is.
bool FollowOpenEdit(TOpenEdit& Edit) {
  const bool running = launcher::ProgramGroupRunning(Edit.Group);
  files::TBoundedText now = ReadProgramFile(Edit.Temp);
  if (Refused(now)) {
    ReportLaterSave(Edit, "cannot read it: " + now.Why);
    return false;
  }
  const bool settled = now == Edit.Seen || !running;
  Edit.Seen = now;
  if (now.Result == files::TLinesResult::Read && now.Text != Edit.Taken && settled &&
      !TakeLaterSave(Edit, now.Text))
    return false;
  if (running) return true;
  files::RemoveFile(Edit.Temp);
  return false;
}

// The idle task of the pumps; Now, when true, looks at once.
void FollowOpenEdits(bool Now = false) {
  if (State.OpenEdits.empty() || State.Following || (State.Editing > 0 && !Now)) return;
  const uint64_t now = messages::NowMs();
  if (!Now && now < State.NextLook) return;
  State.NextLook = now + kFollowEveryMs;
  State.Following = true;
  std::erase_if(State.OpenEdits, [](TOpenEdit& edit) { return !FollowOpenEdit(edit); });
  State.Following = false;
}

void FollowLater(TOpenEdit Edit) {
  if (!State.TaskAdded) {
    State.TaskAdded = true;
    messages::AddIdleTask([] { FollowOpenEdits(); });
  }
  State.OpenEdits.push_back(std::move(Edit));
}

// The section goes to a temporary file for the editor and comes back at its position; the
// program file is written only when it was read whole and the section was written out and
// read back. A program file that exists but cannot be read, or that passes the bounds the
// player reads it in, is never written. While the editor still runs after the edit was
// taken, its later saves follow (TOpenEdit).
void EditSection(const std::string& ProgramFile, std::string_view Section) {
  const files::TBoundedText read = ReadProgramFile(ProgramFile);
  if (Refused(read)) return ReportEditFailure("read", ProgramFile, read.Why);
  TProgramText program = ProgramText(read.Text);  // nothing when there is no file
  const std::size_t position = LabelPosition(program, Section);
  std::vector<std::string> section = CutSection(program, position);
  if (section.empty()) section = SectionTemplate(program, Section);

  const std::string temp = MakeTempFileName();
  if (temp.empty()) return SayMessage("QEERREDI", 2);
  if (!files::SafeReplace(temp, Joined(section, program.LineEnd))) {
    ReportEditFailure("write", temp, std::strerror(errno));
  } else if (qeprog::EditProgramFile(temp)) {
    const int editor = launcher::LastProgramGroup();
    const files::TBoundedText back = ReadProgramFile(temp);
    if (back.Result != files::TLinesResult::Read) {
      ReportEditFailure("read back", temp, back.Why);
      // A section too large to go in stays where the author saved it.
      if (Refused(back)) return krwin::WriteLnSpoken(qemsg::GetMessageText("QESECFIC") + temp);
    } else if (std::optional<std::vector<std::string>> placed =
                   PutSection(ProgramFile, read.Text, program, position, back.Text);
               !placed) {
      ReportEditFailure("write", ProgramFile, std::strerror(errno));
      // The author's text is not lost with the program file: it stays where it was saved.
      return krwin::WriteLnSpoken(qemsg::GetMessageText("QESECFIC") + temp);
    } else if (launcher::ProgramGroupRunning(editor)) {
      // Its name whole: the current folder may change before the editor saves again.
      return FollowLater({files::WindowsPath(files::HostPath(ProgramFile)), temp,
                          std::move(*placed), back.Text, back, editor});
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
  } else if (result == krscript::ScriptStopped) {
    CurrentPlace = -1;  // the author stopped the play: the player says so
  }
  return result;
}

void EditScriptSection(const std::string& GameOrBaseFile, std::string_view Section) {
  const std::string program = qeprog::ProgramFileNameFor(GameOrBaseFile);
  // What open edits saved until now is in the program file before it is read; what they save
  // meanwhile is taken once this edit has written it.
  FollowOpenEdits(true);
  ++State.Editing;
  if (Section.empty()) qeprog::EditProgramFile(program);
  else EditSection(program, Underscored(Section));
  --State.Editing;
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

void ResetForTests() { State = TState{}; }

std::string MakeTempFileName() {
  const std::string host = files::MakeTempFile(kTempPrefix);
  if (host.empty()) {
    diag::Report("temporary file", std::strerror(errno));
    return "";
  }
  return files::WindowsPath(host);
}

}  // namespace placescripts
