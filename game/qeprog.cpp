#include "game/qeprog.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "game/qeeditor.h"
#include "game/qemsg.h"
#include "game/qevars.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/text.h"
#include "speech/krwin.h"
#include "widgets/krExec.h"
#include "widgets/krarq.h"
#include "widgets/krform.h"

namespace qeprog {

namespace {

using qemsg::SayMessage;
using qevars::Game;

constexpr std::string_view kDefaultEditor = "c:\\tarquo\\plumet.exe";
constexpr int kMaxNameLength = 80;
constexpr int kChooserRows = 10;
constexpr std::string_view kLineEnd = "\r\n";

// The menu's items, in order; item N runs the action N of RunMenuItem.
enum : int { kGenerate = 1, kCreate, kEdit, kAttach, kDetach };
constexpr std::string_view kMenuKeys[] = {"QEAUTPRG", "QECRIPRG", "QEEDIPRG", "QEASSPRG",
                                          "QEINBPRG"};

void NewLine() { KrCrt::ConsoleOutput(std::string(kLineEnd)); }

std::string& ProgramFile() { return Game.GeneralData.ProgramFile; }

// One key spoken and echoed, then a line break.
char ReadAnswer() {
  char key, ext;
  krwin::ReadKeyEcho(key, ext);
  NewLine();
  return key;
}

bool HasExtension(std::string_view Name, std::string_view UpperExtension) {
  return Name.size() >= UpperExtension.size() &&
         text::UpperLatin1(Name.substr(Name.size() - UpperExtension.size())) == UpperExtension;
}

// ---- the generated text ----

// A text literal of the script language: two double quotes stand for one inside.
std::string Literal(std::string_view Text) {
  std::string out = "\"";
  for (char c : Text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A jump to a label; the label form cannot hold a blank, the quoted one can.
std::string JumpTo(std::string_view Label) {
  const std::string target =
      Label.find(' ') == std::string_view::npos ? "@" + std::string(Label) : Literal(Label);
  return "        desvia " + target;
}

// The label of each place, as the loader of a program reads it back.
struct TLabel {
  std::string_view Name;
  std::string Label;
};
using TLabels = std::vector<TLabel>;

// The loader trims every line, so a label line keeps nothing at its end that trimming takes:
// a name that ends in a blank (or is only blanks) keeps the name for its label with those
// characters written as '_', and a number after it when another place already has that label.
// Every other name is its own label.
TLabels PlaceLabels() {
  TLabels labels;
  std::set<std::string> taken;  // labels compare as the interpreter finds them: without case
  auto keeps = [](std::string_view name) { return text::TrimRight(name).size() == name.size(); };
  for (int i = 1; i <= std::min<int32_t>(Game.PlaceCount, qevars::MaxPlaces); ++i) {
    if (!Game.Places[i]) continue;
    const std::string& name = Game.Places[i]->Name;
    labels.push_back({name, name});
    if (keeps(name)) taken.insert(text::UpperLatin1(name));
  }
  for (TLabel& label : labels) {
    if (keeps(label.Name)) continue;
    const std::size_t kept = text::TrimRight(label.Name).size();
    const std::string base =
        std::string(label.Name.substr(0, kept)) + std::string(label.Name.size() - kept, '_');
    label.Label = base;
    for (int n = 2; !taken.insert(text::UpperLatin1(label.Label)).second; ++n)
      label.Label = base + std::to_string(n);
  }
  return labels;
}

// A branch target goes to the label of the place the player would find by that name (the first
// one, names compared without case); a target that names no place is written as it stands.
std::string_view LabelOf(const std::string& Target, const TLabels& Labels) {
  const std::string wanted = text::UpperCp1252(Target);
  for (const TLabel& label : Labels)
    if (text::UpperCp1252(label.Name) == wanted)
      return label.Label != label.Name ? std::string_view(label.Label) : std::string_view(Target);
  return Target;
}

void AddLine(std::string& Out, std::string_view Line) {
  Out += Line;
  Out += kLineEnd;
}

// After the player has shown the place: the author's Esc ends the program.
void AddPlace(std::string& Out, const qevars::TLugar& Place, std::string_view Label,
              const TLabels& Labels, bool Branching) {
  const std::string name = Literal(Place.Name);
  AddLine(Out, "");
  AddLine(Out, "@" + std::string(Label));
  AddLine(Out, "    seja $LUGAR = " + name);
  AddLine(Out, "    chama remoto " + name);
  AddLine(Out, "    se $STATUS = \"$ESC$\"");
  AddLine(Out, "        termina mudo");
  AddLine(Out, "    fim se");
  if (!Branching) return;
  const std::string answer = Literal(Place.ExpectedAnswer);
  const std::string& right = Place.PlaceIfRight;
  const std::string& wrong = Place.PlaceIfWrong;
  if (Place.EndsGame) {
    AddLine(Out, "    termina mudo");
  } else if (!right.empty()) {
    AddLine(Out, "    se $RESPOSTA = " + answer);
    AddLine(Out, JumpTo(LabelOf(right, Labels)));
    if (!wrong.empty()) {
      AddLine(Out, "    senão"_w);
      AddLine(Out, JumpTo(LabelOf(wrong, Labels)));
    }
    AddLine(Out, "    fim se");
  } else if (!wrong.empty()) {
    AddLine(Out, "    se $RESPOSTA <> " + answer);
    AddLine(Out, JumpTo(LabelOf(wrong, Labels)));
    AddLine(Out, "    fim se");
  }
}

std::string ProgramText(bool Branching) {
  std::string out;
  AddLine(out, std::string("* Programação do jogo "_w) + Game.GeneralData.GameName);
  const TLabels labels = PlaceLabels();
  std::size_t k = 0;
  for (int i = 1; i <= std::min<int32_t>(Game.PlaceCount, qevars::MaxPlaces); ++i)
    if (Game.Places[i]) AddPlace(out, *Game.Places[i], labels[k++].Label, labels, Branching);
  return out;
}

// Whether the file was saved since now: its content differs from now's and has stayed the
// same for one poll, so that a save still being written is not taken. It is read within the
// bounds of a program file: one that passes them is told from another only by its refusal.
std::function<bool()> SavedSince(const std::string& FileName) {
  files::TBoundedText before = files::ReadTextWithin(FileName, files::kScriptFileBounds);
  return [FileName, before, last = before]() mutable {
    files::TBoundedText now = files::ReadTextWithin(FileName, files::kScriptFileBounds);
    const bool settled = now != before && now == last;
    last = std::move(now);
    return settled;
  };
}

void RunMenuItem(int Item) {
  switch (Item) {
    case kGenerate: GenerateProgram(); break;
    case kCreate: CreateProgramFile(true); break;
    case kEdit: EditCurrentProgram(); break;
    case kAttach: AttachProgram(); break;
    case kDetach: DetachProgram(); break;
    default: SayMessage("QEDESIST", 1); break;
  }
}

}  // namespace

void AdvancedProgrammingMenu() {
  qeeditor::BeginEditorScreen("QEPROAVN");
  SayMessage("QEOPPROG", 2);
  krform::OpenPopupMenu(KrCrt::CursorCol(), KrCrt::CursorRow(), 45, 5, 4);
  for (std::string_view key : kMenuKeys) qemsg::AddMessageMenuItem(key);
  RunMenuItem(krform::RunPopupMenu());
}

// The editor gets the file as exactly one argument, whatever its name holds; an editor path
// with a blank is one program unless the setting quotes it itself.
bool EditProgramFile(const std::string& FileName) {
  std::string editor = krwin::ReadFamilyIni("BRELVIN", "EDITOR");
  if (editor.empty()) editor = kDefaultEditor;
  if (editor.find(' ') != std::string::npos && editor.front() != '"') editor = "\"" + editor + "\"";
  SayMessage("QECHAEDI", 2);
  if (krExec::ShellOpenNormal(editor, ".", launcher::QuoteArgument(FileName)) <= 32) {
    SayMessage("QEERREDI", 2);
    return false;
  }
  krExec::WaitForProgramReturn(SavedSince(FileName));
  krwin::WaitWhileSpeaking();
  qemsg::ClearSidePanel();
  return true;
}

std::string DefaultProgramFileName() { return ProgramFileNameFor(qevars::GameFileName); }

std::string ProgramFileNameFor(std::string_view GameOrBaseFile) {
  if (HasExtension(GameOrBaseFile, ".BRL")) GameOrBaseFile.remove_suffix(4);
  return std::string(GameOrBaseFile) + ".pro";
}

bool CreateProgramFile(bool EditAfter) {
  SayMessage("QENOMPRG", 1);
  std::string name = DefaultProgramFileName();
  const int col = KrCrt::CursorCol(), row = KrCrt::CursorRow();
  krwin::EditFieldAt(name, col, row, kMaxNameLength, true);  // Esc accepts the text too
  KrCrt::MoveCursor(col, row);
  KrCrt::ConsoleOutput(name);
  NewLine();
  name = std::string(text::Trim(name));
  if (name.empty()) {
    SayMessage("QEDESIST", 1);
    return false;
  }
  if (!HasExtension(name, ".PRO")) name += ".pro";
  if (files::FileExists(name)) {
    SayMessage("QEARQJAX", 1);
    if (text::UpperAsciiChar(static_cast<unsigned char>(ReadAnswer())) != 'S') {
      SayMessage("QEDESIST", 1);
      return false;
    }
  }
  if (!files::SafeReplace(name, "")) {
    SayMessage("QEPRGNAO", 1);
    return false;
  }
  ProgramFile() = name;
  if (EditAfter) EditProgramFile(name);
  return true;
}

void AttachProgram() {
  SayMessage("QESETPRG", 1);
  std::string name;
  krarq::AskFileName(kChooserRows, "*.pro", name);
  if (name.empty()) {
    SayMessage("QEDESIST", 1);
    return;
  }
  KrCrt::ConsoleOutput(name);
  NewLine();
  ProgramFile() = name;
}

void DetachProgram() {
  ProgramFile().clear();
  SayMessage("QEPRGINB", 2);
}

void EditCurrentProgram() {
  if (ProgramFile().empty()) {
    SayMessage("QEPRGNSL", 1);
    AttachProgram();
  }
  if (!ProgramFile().empty()) EditProgramFile(ProgramFile());
}

// The new file stays attached, empty, when the author gives up at the branching question.
void GenerateProgram() {
  if (!CreateProgramFile(false)) return;
  SayMessage("QEAPROVT", 0);
  const char key = ReadAnswer();
  if (key == static_cast<char>(keys::Esc)) {
    SayMessage("QEDESIST", 1);
    return;
  }
  const bool branching = text::UpperAsciiChar(static_cast<unsigned char>(key)) != 'N';
  const std::string name = ProgramFile();
  files::TSafeReplace file;
  if (!files::BeginSafeReplace(name, file)) {
    SayMessage("QEPRGNAO", 1);
    return;
  }
  files::WriteSafeReplace(file, ProgramText(branching));
  if (!files::FinishSafeReplace(file)) {  // false when any piece failed
    SayMessage("QEERRESC", 1);
    return;
  }
  EditProgramFile(name);
}

}  // namespace qeprog
