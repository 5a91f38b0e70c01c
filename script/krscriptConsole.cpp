// The console commands: FALA, BIPA, COR, FUNDO, TELA and every form of LE / LÊ (a line, a
// key, an edited value, a hidden password, a channel line, the mouse position).
#include "console/KrCrt.h"
#include "console/KrCrtKeyCodes.h"
#include "platform/text.h"
#include "platform/window.h"
#include "script/krscriptInternal.h"
#include "speech/krwin.h"

namespace krscript::detail {

namespace {

constexpr int kEditWidth = 80;
// The window's top edge lies this far above the point the mouse is measured from.
constexpr int kCaptionOffset = 4;

bool StartsWithUpper(std::string_view Text, std::string_view Word) {
  return Text.size() >= Word.size() && text::UpperLatin1(Text.substr(0, Word.size())) == Word;
}

// A line of the console's standard input, without its line end; Echo in place of each typed
// character when it is not 0.
std::string ConsoleLine(char Echo = 0) {
  std::string line = KrCrt::ConsoleInput(Echo);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// One key as its text: the character itself, "#" and the code of a control key, "#0#" and
// the second byte of a special key.
std::string ReadKeyText(bool Silent) {
  const auto key = static_cast<uint8_t>(Silent ? KrCrt::ReadKeyChar() : krwin::ReadKeySpoken());
  if (key == keys::Extended)
    return "#0#" + std::to_string(static_cast<uint8_t>(KrCrt::ReadKeyChar()));
  if (key < keys::Space) return "#" + std::to_string(key);
  return std::string(1, static_cast<char>(key));
}

std::string ReadPassword() {
  const uint8_t attribute = KrCrt::TextAttribute;
  KrCrt::TextAttribute = 0;
  std::string line = ConsoleLine(' ');
  KrCrt::TextAttribute = attribute;
  return line;
}

bool ReadColor(std::string_view Args, uint8_t& Color) {
  std::string value;
  int32_t n;
  if (!ParseOperand(Args, value) || !IsIntegerText(value, n)) return false;
  Color = static_cast<uint8_t>(n);
  return true;
}

// "@column,row": both integer texts.
bool MoveTo(std::string_view Place) {
  const std::size_t comma = Place.find(',');
  int32_t col, row;
  if (comma == std::string_view::npos || !IsIntegerText(text::Trim(Place.substr(1, comma - 1)), col) ||
      !IsIntegerText(text::Trim(Place.substr(comma + 1)), row))
    return false;
  KrCrt::MoveCursor(col, row);
  return true;
}

}  // namespace

bool CmdSpeak(std::string_view Args) {
  const bool noWait = TakeTrailingAmpersand(Args);
  bool ok = true;
  if (Args.empty()) {
    krwin::StopSpeech();
  } else {
    std::string all;
    if (!ParseOperandList(Args, all)) return false;
    krwin::SpeakText(all);
    ok = Args.empty();
  }
  if (noWait) return ok;
  krwin::WaitWhileSpeaking();
  // Speech that Ctrl+Break stopped makes the command fail, and the run stops there.
  return ok && !KrCrt::BreakRequested;
}

bool CmdBeep(std::string_view Args) {
  std::string value = "0";
  if (!Args.empty() && !ParseOperand(Args, value)) return false;
  if (value == "1") krwin::PlayClick();
  else krwin::PlayBeep();
  return true;
}

bool CmdColor(std::string_view Args) {
  uint8_t color;
  if (!ReadColor(Args, color)) return false;
  KrCrt::SetForegroundColor(color);
  return true;
}

bool CmdBackground(std::string_view Args) {
  uint8_t color;
  if (!ReadColor(Args, color)) return false;
  KrCrt::SetBackgroundColor(color);
  return true;
}

bool CmdScreen(std::string_view Args) {
  if (Args.empty()) return false;
  std::string what = text::UpperLatin1(Args);
  if (what.size() == 1 && what[0] >= 'A' && what[0] <= 'Z')
    what = ScriptVariable(static_cast<uint8_t>(what[0]));
  if (what == "LIMPA") {
    KrCrt::ClearWindow();
  } else if (what == "MINIMIZADA") {
    window::Hide();
  } else if (what == "NORMAL") {
    window::ShowAndRaise();
  } else if (what.starts_with("@")) {
    return MoveTo(what);
  } else {
    return false;
  }
  return true;
}

// LE MOUSE [TELA] x y: the mouse position on the screen, or measured from the console window.
bool ReadMousePosition(std::string_view Args) {
  auto [x, y] = window::MousePosition();
  if (StartsWithUpper(Args, "TELA")) {
    Args = text::Trim(Args.substr(4));
  } else {
    const window::Rect console = window::WindowRect();
    x -= console.x;
    y -= console.y + kCaptionOffset;
  }
  uint8_t slotX, slotY;
  if (!ParseVariableRef(Args, slotX)) return false;
  ScriptVariable(slotX) = IntegerText(x);
  if (!ParseVariableRef(Args, slotY)) return false;
  ScriptVariable(slotY) = IntegerText(y);
  return Args.empty();
}

bool CmdRead(std::string_view Args) {
  ScriptIoStatus = 0;
  // A key read that Ctrl+Break ended makes the command fail, and the run stops there.
  if (Args.empty()) {
    ConsoleLine();
    return !KrCrt::BreakRequested;
  }
  if (StartsWithUpper(Args, "MOUSE ") || StartsWithUpper(Args, "RATO ")) {
    return ReadMousePosition(text::Trim(Args.substr(5)));
  }
  const bool keyMode = TakeTrailingAmpersand(Args);
  if (keyMode && Args.empty()) {
    KrCrt::ReadKeyChar();
    return !KrCrt::BreakRequested;
  }
  TScriptChannel* channel = nullptr;
  enum { Plain, Edit, Mute, Password } form = Plain;
  if (Args[0] == '#') {
    char digit;
    if (!ParseChannelRef(Args, digit)) return false;
    if (Args.empty()) {
      SayLine("Erro no processamento de arquivo");
      return false;
    }
    channel = &ScriptChannel(digit);
  } else if (StartsWithUpper(Args, "EDITA")) {
    form = Edit;
    Args.remove_prefix(5);
  } else if (StartsWithUpper(Args, "MUDO")) {
    form = Mute;
    Args.remove_prefix(4);
  } else if (StartsWithUpper(Args, "SENHA")) {
    form = Password;
    Args.remove_prefix(5);
  }
  uint8_t slot;
  if (!ParseVariableRef(Args, slot)) return false;
  std::string value;
  if (channel) {
    if (!ReadChannelLine(*channel, value)) return false;
  } else if (keyMode) {
    value = ReadKeyText(form == Mute || form == Password);
  } else if (form == Password) {
    value = ReadPassword();
  } else if (form == Mute) {
    value = ConsoleLine();
  } else if (form == Edit) {
    value = ScriptVariable(slot);
    if (krwin::EditFieldAt(value, KrCrt::CursorCol(), KrCrt::CursorRow(), kEditWidth, true) ==
        static_cast<char>(keys::Esc))
      value.clear();
  } else {
    krwin::ReadLnSpoken(value);
  }
  if (!channel && KrCrt::BreakRequested) return false;
  ScriptVariable(slot) = value;
  return true;
}

}  // namespace krscript::detail
