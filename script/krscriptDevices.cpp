// The commands that reach outside the console's text: MENU (a spoken list in a screen area),
// IMAGEM (a picture over the text), SENSOR (a matrix of switches on the parallel port) and MSAA
// (the desktop's accessible objects).
#include <algorithm>
#include <array>

#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "platform/accessibility.h"
#include "platform/files.h"
#include "platform/parport.h"
#include "platform/text.h"
#include "script/krjpeg.h"
#include "script/krmsaa.h"
#include "script/krscriptInternal.h"
#include "speech/krwin.h"
#include "widgets/krform.h"

namespace krscript::detail {

namespace {

// The console screen that MENU CRIA clamps its area to.
constexpr int kScreenColumns = 80, kScreenRows = 25;
// Eight rows of four switches give 32 sensors, numbered 1 to 32 by SENSOR.
constexpr int kSensorRows = 8, kSensorsPerRow = 4, kSensorCount = kSensorRows * kSensorsPerRow;
constexpr uint8_t kControlIdle = 255, kDataBaseline = 1;
constexpr uint32_t kPortSettleMs = 1;
constexpr std::string_view kNoPortMessage = "inpout32.dll não disponível."_w;

// State shared by the MENU forms and by SENSOR, kept across commands.
struct TState {
  bool MenuOpen = false;  // from MENU CRIA to MENU TERMINA
  int32_t MenuPosition = 1;
  // Status read with no row driven; a scan reports each bit that differs from it.
  uint8_t SensorBaseline = 0;
  // Flags from the last scan. Without an open port they keep their last values, all false at
  // first.
  std::array<bool, kSensorCount> SensorFlags{};
};
TState gState;

bool ReadInteger(std::string_view& rest, int32_t& n) {
  std::string value;
  // The operand is trimmed, so blanks around the number are allowed.
  return ParseOperand(rest, value) && IsIntegerText(text::Trim(value), n);
}

// ---- MENU ----

bool MenuCreate(std::string_view args) {
  int32_t x1, y1, x2, y2;
  if (!ReadInteger(args, x1) || !ReadInteger(args, y1) || !ReadInteger(args, x2) ||
      !ReadInteger(args, y2))
    return false;
  // The area is clamped to the screen: 0,0,100,30 becomes 1,1,80,25.
  x1 = std::max(x1, 1);
  y1 = std::max(y1, 1);
  x2 = std::min(x2, kScreenColumns);
  y2 = std::min(y2, kScreenRows);
  // An open menu is ended first, so even a failed CRIA leaves no menu.
  if (gState.MenuOpen) krform::EndCheckList();
  gState.MenuOpen = x1 <= x2 && y1 <= y2;  // nothing of the area is on the screen: no menu
  if (!gState.MenuOpen) return false;
  krform::BeginCheckList(x1, y1, x2, y2);
  gState.MenuPosition = 1;
  return text::Trim(args).empty();
}

bool MenuAdd(std::string_view args) {
  std::string item;
  if (!gState.MenuOpen || !ParseOperand(args, item)) return false;
  // AddCheckListItem refuses an item once the item or text limits are reached.
  if (!krform::AddCheckListItem(item)) {
    DiagScriptLimit("a menu holds at most " + std::to_string(krform::MaxCheckListItems) +
                    " items and " + std::to_string(krform::MaxCheckListText) +
                    " characters of them");
    return false;
  }
  return text::Trim(args).empty();
}

bool MenuEnd(std::string_view args) {
  if (!gState.MenuOpen) return false;
  // The list area is cleared before the list is ended.
  krform::ClearCheckListArea();
  krform::EndCheckList();
  gState.MenuOpen = false;
  return text::Trim(args).empty();
}

// What the key variable receives for the key that ended the list.
std::string KeyText(uint8_t key, uint8_t ext) {
  // An extended key gives "#0#" and its code, e.g. "#0#72". A control key gives "#" and its code,
  // e.g. Enter as "#13". Any other key gives its character.
  if (key == keys::Extended) return "#0#" + std::to_string(ext);
  if (key < keys::Space) return "#" + std::to_string(key);
  return std::string(1, static_cast<char>(key));
}

bool MenuRun(std::string_view args) {
  uint8_t posSlot, keySlot, textSlot;
  if (!gState.MenuOpen || !ParseVariableRef(args, posSlot) || !ParseVariableRef(args, keySlot) ||
      !ParseVariableRef(args, textSlot))
    return false;
  int pos;
  char key, ext;
  for (;;) {
    int32_t start;
    // The position variable is read on each pass. If it holds no number, the list starts where the
    // last MENU EXECUTA started it.
    if (IsIntegerText(text::Trim(ScriptVariable(posSlot)), start)) gState.MenuPosition = start;
    gState.MenuPosition = std::max(gState.MenuPosition, 1);
    krform::RunCheckList(gState.MenuPosition, pos, key, ext, true);
    const uint8_t code = static_cast<uint8_t>(ext);
    // Left, Right and Ctrl with a function key start the list again where it started.
    if (key != keys::Extended || (code >= keys::F1 && code <= keys::F12)) break;
  }
  ScriptVariable(posSlot) = IntegerText(pos);
  ScriptVariable(keySlot) = KeyText(static_cast<uint8_t>(key), static_cast<uint8_t>(ext));
  bool selected;
  // The item's text goes to the text variable; whether it was selected is not stored.
  krform::GetCheckListItem(pos, ScriptVariable(textSlot), selected);
  return text::Trim(args).empty();
}

// ---- SENSOR ----

bool OpenSensorPort() {
  // The status read after the idle control byte and the data byte 1 becomes the baseline for every
  // later scan.
  if (!parport::Open()) return false;
  parport::WriteControl(kControlIdle);
  KrCrt::PauseMs(kPortSettleMs);
  parport::WriteData(kDataBaseline);
  KrCrt::PauseMs(kPortSettleMs);
  gState.SensorBaseline = parport::ReadStatus();
  return true;
}

// Row r is driven by clearing bit 7 - r of the data register; its four switches answer on
// status bits 7 down to 4, as changes from the baseline.
void ScanSensorMatrix() {
  for (int r = 0; r < kSensorRows; ++r) {
    parport::WriteControl(kControlIdle);
    KrCrt::PauseMs(kPortSettleMs);
    // The byte has one cleared bit: row 0 writes 0x7F, row 7 writes 0xFE.
    parport::WriteData(static_cast<uint8_t>(0xFF & ~(0x80 >> r)));
    KrCrt::PauseMs(kPortSettleMs);
    const uint8_t changed = parport::ReadStatus() ^ gState.SensorBaseline;
    for (int k = 0; k < kSensorsPerRow; ++k)
      gState.SensorFlags[r * kSensorsPerRow + k] = (changed & (0x80 >> k)) != 0;
  }
}

// ---- MSAA ----

// One variable receives a text.
bool SetVariable(std::string_view args, const std::string& value) {
  uint8_t slot;
  // Text after the variable is not checked.
  if (!ParseVariableRef(args, slot)) return false;
  ScriptVariable(slot) = value;
  return true;
}

bool MsaaCapture(std::string_view args) {
  int32_t x, y;
  if (!ReadInteger(args, x) || !ReadInteger(args, y)) return false;
  krmsaa::CaptureAccessibleAt(x, y);
  return true;
}

bool MsaaArea(std::string_view args) {
  const krmsaa::TAccessibleInfo& info = krmsaa::AccessibleInfo();
  // The variables get Left, Top, Width and Height in that order. A bad reference stops the
  // command, and the variables before it stay set.
  for (int32_t value : {info.Left, info.Top, info.Width, info.Height}) {
    uint8_t slot;
    if (!ParseVariableRef(args, slot)) return false;
    ScriptVariable(slot) = IntegerText(value);
  }
  return true;
}

}  // namespace

bool CmdMsaa(std::string_view Args) {
  if (!accessibility::Available()) {
    SayLine("Sem acesso à acessibilidade da área de trabalho: MSAA"_w);
    return false;
  }
  const krmsaa::TAccessibleInfo& info = krmsaa::AccessibleInfo();
  if (TakeWord(Args, "MONITORA")) {
    krmsaa::SetAccessibilityMonitor(true);  // without a hook the ring just stays empty
    return true;
  }
  // FIM returns the answer of turning the monitor off.
  if (TakeWord(Args, "FIM")) return krmsaa::SetAccessibilityMonitor(false);
  if (TakeWord(Args, "CHECA")) {
    uint8_t slot;
    if (!ParseVariableRef(Args, slot)) return false;
    ScriptVariable(slot) = krmsaa::CheckAccessibleEvent() ? "1" : "0";
    return true;
  }
  if (TakeWord(Args, "CAPTURA")) return MsaaCapture(Args);
  if (TakeWord(Args, "AREA")) return MsaaArea(Args);
  if (TakeWord(Args, "NOME")) return SetVariable(Args, info.Name);
  if (TakeWord(Args, "CODIGO") || TakeWord(Args, "CÓDIGO"_w))
    return SetVariable(Args, IntegerText(info.Role));
  if (TakeWord(Args, "TIPO")) return SetVariable(Args, info.RoleText);
  if (TakeWord(Args, "ESTADO")) return SetVariable(Args, info.StateText);
  if (TakeWord(Args, "VALOR")) return SetVariable(Args, info.Value);
  // An unknown form fails the command.
  return false;
}

bool CmdMenu(std::string_view Args) {
  struct TForm {
    std::string_view Word;
    bool (*Routine)(std::string_view);
  };
  static constexpr TForm kForms[] = {
      {"CRIA", MenuCreate}, {"ADICIONA", MenuAdd}, {"TERMINA", MenuEnd}, {"EXECUTA", MenuRun}};
  for (const TForm& form : kForms)
    if (TakeWord(Args, form.Word)) return form.Routine(Args);
  return false;
}

bool CmdImage(std::string_view Args) {
  // MSAA with nothing after it just clears the picture.
  if (Args.empty()) {
    KrCrt::ClearPicture();
    return true;
  }
  // A trailing "&" lets a picture that fails to load still succeed.
  const bool mayFail = TakeTrailingAmpersand(Args);
  std::string file;
  if (!ParseOperand(Args, file)) return false;
  int32_t x = 0, y = 0;
  // Coordinates are optional, but they must come as a pair; without them the picture goes at 0,0.
  if (!text::Trim(Args).empty() &&
      (!ReadInteger(Args, x) || !ReadInteger(Args, y) || !text::Trim(Args).empty()))
    return false;
  // The old picture is removed before the new one is loaded, even when loading fails.
  KrCrt::ClearPicture();
  const std::string name(text::Trim(file));
  if (name.empty()) return true;
  const std::string upper = text::UpperLatin1(name);
  const bool jpeg = upper.ends_with(".JPG") || upper.ends_with(".JPEG");
  // The extension is compared regardless of case. A JPEG name goes to the JPEG loader only if the
  // file exists; otherwise KrCrt's own loader tries it.
  const bool loaded = jpeg && files::FileExists(name) ? krjpeg::LoadJpegPicture(name)
                                                      : KrCrt::LoadPictureFile(name);
  if (loaded) KrCrt::DrawPicture(x, y);
  return loaded || mayFail;
}

bool CmdSensor(std::string_view Args) {
  // Opening is tried again on every call while the port is closed. A failure beeps and speaks, but
  // the command goes on.
  if (!parport::IsOpen() && !OpenSensorPort()) {
    krwin::PlayBeep();
    SayLine(kNoPortMessage);
  }
  uint8_t slot;
  if (!ParseVariableRef(Args, slot)) return false;
  if (parport::IsOpen()) ScanSensorMatrix();
  // The lowest switch found wins, and the variable gets its index plus one: flag 9 gives 10, and
  // no flag gives 0.
  const auto on = std::find(gState.SensorFlags.begin(), gState.SensorFlags.end(), true);
  ScriptVariable(slot) = IntegerText(
      on == gState.SensorFlags.end() ? 0 : static_cast<int32_t>(on - gState.SensorFlags.begin()) + 1);
  return true;
}

void ResetDevicesForTests() { gState = TState{}; }

}  // namespace krscript::detail
