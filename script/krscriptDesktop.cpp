// The commands that drive the desktop: CMD, ESPERA, DIGITA, ACIONA, CLICA, TRANSFERE, JANELA
// and CAPTURA.
#include <algorithm>
#include <cstring>
#include <optional>

#include "console/KrCrt.h"
#include "platform/desktop.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "platform/window.h"
#include "script/krmacro.h"
#include "script/krscriptInternal.h"
#include "script/krscriptWait.h"

namespace krscript::detail {

namespace {

constexpr std::size_t kForegroundTitleMax = 249;  // ESPERA's look at the foreground title
constexpr std::size_t kWindowTitleMax = 143;      // JANELA's look at each title
constexpr std::size_t kCapturedTitleMax = 254;
constexpr int kClipboardBuffer = 256;             // TRANSFERE DE
constexpr int kPasteBuffer = 255;                 // TRANSFERE PARA, CAPTURA CAMPO
constexpr uint16_t kKeyDelayMs = 100;
constexpr int64_t kTitleLookMs = 500;  // ESPERA's looks at the foreground title
constexpr int kTitleTop = 4;  // CLICA's origin below a window's top edge

// A command that needs the desktop says so when there is none; the run then ends.
bool DesktopReady(std::string_view keyword) {
  if (desktop::Available()) return true;
  SayLine(std::string("Sem acesso à área de trabalho: "_w) + std::string(keyword));
  return false;
}

// One operand and nothing after it.
bool ReadSoleOperand(std::string_view args, std::string& value) {
  // ParseOperand moves args past the operand, so anything but blanks left after it fails the
  // command.
  return ParseOperand(args, value) && text::Trim(args).empty();
}

// Cuts by bytes, not by characters; a shorter string comes back unchanged.
std::string Cut(std::string s, std::size_t max) {
  if (s.size() > max) s.resize(max);
  return s;
}

// Without a foreground window the title is empty, and ESPERA cannot match an empty title.
std::string ForegroundTitle(std::size_t max) {
  std::optional<desktop::TWindowInfo> w = desktop::ForegroundWindow();
  return w ? Cut(w->Title, max) : std::string();
}

// The text kept stops at the first NUL, or at the end of the buffer if none was written. This
// drops the unused tail of the buffer.
std::string ClipboardText(int size) {
  std::string buf(static_cast<std::size_t>(size), '\0');
  KrCrt::PasteTextFromClipboard(buf.data(), size);
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

struct TNamedKey {
  std::string_view Name;
  uint8_t Vk;
};
// Lookup is exact and case-sensitive, so callers upper-case the name first. Aliases such as ESC
// and ESCAPE give the same key.
constexpr TNamedKey kNamedKeys[] = {
    {"UP", keys::VK_UP},        {"DOWN", keys::VK_DOWN},       {"LEFT", keys::VK_LEFT},
    {"RIGHT", keys::VK_RIGHT},  {"ESCAPE", keys::VK_ESCAPE},   {"ESC", keys::VK_ESCAPE},
    {"ENTER", keys::VK_RETURN}, {"RETURN", keys::VK_RETURN},   {"BACKSPACE", keys::VK_BACK},
    {"TAB", keys::VK_TAB},      {"INS", keys::VK_INSERT},      {"HOME", keys::VK_HOME},
    {"DEL", keys::VK_DELETE},   {"DELETE", keys::VK_DELETE},   {"END", keys::VK_END},
    {"PAGEUP", keys::VK_PRIOR}, {"PRIOR", keys::VK_PRIOR},     {"PAGEDN", keys::VK_NEXT},
    {"NEXT", keys::VK_NEXT},    {"SNAPSHOT", keys::VK_SNAPSHOT},
};

// The virtual key a key name stands for: a named key, F1..F12, "#" and a number, or one
// character (whose code is the key).
std::optional<uint8_t> KeyOfName(std::string_view name) {
  for (const TNamedKey& k : kNamedKeys)
    if (k.Name == name) return k.Vk;
  // "F5" gives VK_F1 + 4. Only F1 to F12 are known.
  for (int f = 1; f <= 12; ++f)
    if (name == "F" + std::to_string(f)) return static_cast<uint8_t>(keys::VK_F1 + f - 1);
  // The name must not be empty here; CmdAciona checks this before calling.
  char first = static_cast<char>(text::UpperAsciiChar(static_cast<unsigned char>(name[0])));
  name.remove_prefix(1);
  if (first == '#') {
    int32_t code;
    if (!IsIntegerText(name, code)) return std::nullopt;
    // Only the low byte is kept: "#300" gives 44, and "#13" gives 13.
    return static_cast<uint8_t>(code & 0xFF);
  }
  // A name of two or more characters that is no named key, F key or "#" form is refused, e.g.
  // "XY".
  if (!name.empty()) return std::nullopt;
  // A single letter is its upper-case code: "a" gives 'A', which is also the letter's virtual key.
  return static_cast<uint8_t>(first);
}

// A whole number operand.
bool ReadNumber(std::string_view& rest, int32_t& n) {
  std::string value;
  return ParseOperand(rest, value) && IsIntegerText(value, n);
}

// Where a window's title contains the pattern, as JANELA's '*' asks.
bool TitleMatches(const std::string& title, const std::string& pattern, bool begins, bool ends) {
  // An empty title never matches, not even an empty pattern.
  if (title.empty()) return false;
  // Only the first occurrence is tested. "begins" needs it at 0, and "ends" needs that same
  // occurrence to reach the title's end.
  std::size_t at = title.find(pattern);
  if (at == std::string::npos) return false;
  if (begins && at != 0) return false;
  if (ends && at + pattern.size() != title.size()) return false;
  return true;
}

// The words are compared exactly, so CmdJanela upper-cases the action first.
std::optional<desktop::TWindowAction> WindowActionOf(std::string_view word) {
  if (word == "FECHA") return desktop::TWindowAction::Close;
  if (word == "NORMAL") return desktop::TWindowAction::ShowNormal;
  if (word == "MAXIMIZA") return desktop::TWindowAction::Maximize;
  if (word == "MINIMIZA") return desktop::TWindowAction::Minimize;
  return std::nullopt;
}

}  // namespace

bool CmdCmd(std::string_view Args) {
  std::string line;
  return ReadSoleOperand(Args, line) && ExecuteInlineCommand(line);
}

bool CmdEspera(std::string_view Args) {
  if (Args.empty()) return false;
  // The status is reset even when the operand later turns out to be bad.
  ScriptIoStatus = 0;
  int32_t seconds;
  if (!ReadNumber(Args, seconds)) return false;
  // A bare number is a plain pause. The product is taken in 64 bits, so a large count of seconds
  // cannot overflow.
  if (text::Trim(Args).empty()) return PauseUnlessBreak(int64_t{seconds} * 1000);
  std::string title;
  // When what follows the number is no operand, the command ends at once without waiting.
  if (!ParseOperand(Args, title)) return true;
  if (!DesktopReady("ESPERA")) return false;
  // Both sides are upper-cased, so the title is found regardless of case.
  title = text::UpperLatin1(title);
  // There are two looks per second, 500 ms apart: 3 seconds gives 6 looks. Zero or negative
  // seconds gives no look, and the status becomes 1.
  for (int64_t tries = 0; tries < 2 * static_cast<int64_t>(seconds); ++tries) {
    if (!title.empty() &&
        text::UpperLatin1(ForegroundTitle(kForegroundTitleMax)).find(title) != std::string::npos)
      return true;
    if (!PauseUnlessBreak(kTitleLookMs)) return false;
  }
  // Status 1 tells CHECA that the title never came to the foreground.
  ScriptIoStatus = 1;
  return true;
}

bool CmdDigita(std::string_view Args) {
  // A trailing "&" types the text without pressing Enter after it.
  const bool noEnter = TakeTrailingAmpersand(Args);
  std::string value;
  if (!ReadSoleOperand(Args, value)) return false;
  if (!DesktopReady("DIGITA")) return false;
  krmacro::TypeText(value, kKeyDelayMs);
  // A text cut short by Ctrl+Break is not entered, and the run stops here.
  if (KrCrt::BreakRequested) return false;
  if (!noEnter) krmacro::PressKeyCombo(keys::VK_RETURN, false, false, false, kKeyDelayMs);
  return true;
}

bool CmdAciona(std::string_view Args) {
  std::string value;
  if (!ReadSoleOperand(Args, value) || value.empty()) return false;
  if (!DesktopReady("ACIONA")) return false;
  // A one-character value is typed as it is, not upper-cased, and without any modifier.
  if (value.size() == 1) {
    krmacro::TypeCharFast(static_cast<uint8_t>(value[0]));
    return true;
  }
  std::string upper = text::UpperLatin1(value);
  std::string_view name = upper;
  // The modifiers are only recognised in the order CTRL+, SHIFT+, ALT+. "SHIFT+CTRL+X" leaves
  // "CTRL+X", which no key name matches.
  const bool ctrl = TakeWord(name, "CTRL+"), shift = TakeWord(name, "SHIFT+"),
             alt = TakeWord(name, "ALT+");
  // A modifier with no key after it, e.g. "CTRL+", is refused.
  if (name.empty()) return false;
  std::optional<uint8_t> vk = KeyOfName(name);
  if (!vk) return false;
  krmacro::PressKeyCombo(*vk, ctrl, shift, alt, kKeyDelayMs);
  return true;
}

bool CmdClica(std::string_view Args) {
  enum { Single, Double, MoveOnly } kind = Single;
  if (TakeWord(Args, "DUPLO")) kind = Double;
  else if (TakeWord(Args, "NULO")) kind = MoveOnly;
  Args = text::Trim(Args);
  // With TELA the point is on the screen; without it the point is relative to the foreground
  // window.
  const bool screen = TakeWord(Args, "TELA");
  int32_t x, y;
  if (!ReadNumber(Args, x)) return false;
  Args = text::Trim(Args);
  // The comma between x and y is optional.
  if (!Args.empty() && Args[0] == ',') Args.remove_prefix(1);
  if (!ReadNumber(Args, y)) return false;
  if (!DesktopReady("CLICA")) return false;
  int originX = 0, originY = 0;
  // The origin is the foreground window's left edge plus its frame, and 4 below its top. For Left
  // 100, frame 4, Top 50 and the point 10,20, the click lands at 114,74. Without a foreground
  // window the origin is 0,0.
  if (!screen) {
    if (std::optional<desktop::TWindowInfo> w = desktop::ForegroundWindow()) {
      originX = w->Left + desktop::FrameWidth();
      originY = w->Top + kTitleTop;
    }
  }
  const int px = static_cast<int>(WrapAdd(originX, x)), py = static_cast<int>(WrapAdd(originY, y));
  if (kind == Double) krmacro::DoubleClickMouseAt(px, py);
  else if (kind == MoveOnly) krmacro::MoveMouseTo(px, py);
  else krmacro::ClickMouseAt(px, py);
  // Trailing text fails the command only after the mouse has already acted.
  return text::Trim(Args).empty();
}

bool CmdTransfere(std::string_view Args) {
  if (Args.empty()) return false;
  bool toClipboard;
  // DE copies the variable to the clipboard; PARA fills the variable from the clipboard.
  if (TakeWord(Args, "DE ")) toClipboard = true;
  else if (TakeWord(Args, "PARA ")) toClipboard = false;
  else return false;
  uint8_t slot;
  if (!ParseVariableRef(Args, slot) || !text::Trim(Args).empty()) return false;
  if (toClipboard) {
    // The clipboard takes at most what its buffer holds.
    KrCrt::CopyTextToClipboard(Cut(ScriptVariable(slot), kClipboardBuffer - 1).c_str());
  } else {
    // The variable gets at most 254 characters, cut at the first NUL.
    ScriptVariable(slot) = ClipboardText(kPasteBuffer);
  }
  return true;
}

bool CmdJanela(std::string_view Args) {
  // The status is reset before anything else, so a refused command also leaves 0.
  ScriptIoStatus = 0;
  if (Args.empty()) return false;
  std::size_t blank = Args.find(' ');
  // The action word is only checked once a window matches. An unknown action with no matching
  // window still succeeds, with status 1.
  std::string action = text::UpperLatin1(Args.substr(0, blank));
  std::string_view rest = blank == std::string_view::npos ? "" : text::Trim(Args.substr(blank));
  std::string pattern;
  if (!ParseOperand(rest, pattern)) return false;
  // A '*' before the pattern means the title ends with it; after it, begins with it.
  const bool ends = !pattern.empty() && pattern.front() == '*';
  if (ends) pattern.erase(0, 1);
  const bool begins = !pattern.empty() && pattern.back() == '*';
  if (begins) pattern.pop_back();
  pattern = text::UpperLatin1(pattern);
  if (!DesktopReady("JANELA")) return false;
  for (const desktop::TWindowInfo& w : desktop::TopLevelWindows()) {
    // Disabled windows are skipped, and so are windows that are neither visible nor minimised.
    if (!w.Enabled || !(w.Visible || w.Minimized)) continue;
    if (!TitleMatches(text::UpperLatin1(Cut(w.Title, kWindowTitleMax)), pattern, begins, ends))
      continue;
    std::optional<desktop::TWindowAction> act = WindowActionOf(action);
    if (!act) return false;
    // Only the first matching window, in the order TopLevelWindows gives, is acted on. The
    // command's result is that of ActOnWindow.
    return desktop::ActOnWindow(w.Id, *act);
  }
  // Status 1 means no window's title matched.
  ScriptIoStatus = 1;
  return true;
}

bool CmdCaptura(std::string_view Args) {
  if (Args.empty()) return false;
  std::size_t blank = Args.find(' ');
  std::string kind = text::UpperLatin1(Args.substr(0, blank));
  std::string_view rest = blank == std::string_view::npos ? "" : Args.substr(blank);
  uint8_t slot;
  if (!ParseVariableRef(rest, slot)) return false;
  if (!DesktopReady("CAPTURA")) return false;
  std::string captured;
  // TÍTULO, TITULO and ATIVA all store the foreground window's title, cut to 254 bytes.
  if (kind == "TÍTULO"_w || kind == "TITULO" || kind == "ATIVA") {
    captured = ForegroundTitle(kCapturedTitleMax);
  } else if (kind == "FOCO") {
    // The focus this program is told of is only ever one of its own: the console window.
    if (window::HasKeyboardFocus()) captured = Cut(window::Caption(), kCapturedTitleMax);
  } else if (kind == "CAMPO") {
    // Home, then Shift+End, selects the field's text and Ctrl+Insert copies it. What the clipboard
    // held before is replaced.
    krmacro::PressKeyCombo(keys::VK_HOME, false, false, false, kKeyDelayMs);
    krmacro::PressKeyCombo(keys::VK_END, false, true, false, kKeyDelayMs);
    krmacro::PressKeyCombo(keys::VK_INSERT, true, false, false, kKeyDelayMs);
    captured = ClipboardText(kPasteBuffer);
  }
  // Any other kind leaves the variable empty.
  ScriptVariable(slot) = captured;
  return true;
}

}  // namespace krscript::detail
