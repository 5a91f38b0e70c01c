// The console window, its screen of cells and the text output.
#include "console/KrCrt.h"

#include "platform/audio.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "console/KrCrtInternal.h"
#include "console/KrCrtKeyCodes.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/testmode.h"
#include "platform/text.h"

namespace KrCrt {

uintptr_t ConsoleWindow = 0;
uint8_t TextAttribute = 15;
TTextWindow TextWindow;
bool BreakEnabled = true;
bool TextPaintSuppressed = false;
bool FocusReport = false;
TMessageHook WaveDoneHook;
TMessageHook MciNotifyHook;

namespace {

constexpr uint32_t kPalette[16] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0x8E008E,
                                   0x442222, 0xC0C0C0, 0x808080, 0x8080FF, 0x80FF80, 0x80FFFF,
                                   0xFF8080, 0xFF80FF, 0xFFFF00, 0xFFFFFF};

constexpr std::size_t kCaptionMax = 140;
constexpr std::size_t kTitleMax = 79;

bool gCreated = false;
bool gFocused = false;
bool gKeyReading = false;
std::vector<uint8_t> gChars, gAttrs;
int gCol = 0, gRow = 0;  // relative to the text window

std::array<uint8_t, 16> gRemap = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
bool gColorsFixed = false;
bool gScrollByCopy = false;
window::FontMetrics gCell;
window::Rect gWindowSize{0, 0, 648, 480};
bool gExitInstalled = false;
bool gExitDone = false;

// The changed cells of the cursor's row since the last new line: [gSpanFrom, gSpanTo).
int gSpanFrom = 0, gSpanTo = 0;

void IdentityRemap() {
  for (int i = 0; i < 16; ++i) gRemap[i] = static_cast<uint8_t>(i);
}

// ---- settings ----

struct FontRequest {
  std::string face;
  int height = 0, width = 0, weight = 0;
};

struct ConsoleSettings {
  FontRequest font;
  bool maximized = false;
  int brailleMode = 0;
};

std::string Video(std::string_view key, std::string_view fallback, std::size_t size = 80) {
  return settings::ReadProfileString(settings::FamilySettingsPath(), "VIDEO", key, fallback, size);
}

int Number(std::string_view s) { return text::ParseInt(s).value; }
bool StartsWithS(std::string_view s) { return !s.empty() && (s[0] == 'S' || s[0] == 's'); }

// Entries up to the 16th, the end, or the first entry that is not a whole number (which still
// gives the number its leading digits make).
void ReadRemap(std::string_view list) {
  IdentityRemap();
  if (list.empty()) return;
  for (std::size_t slot = 0, pos = 0; slot < 16; ++slot) {
    std::size_t comma = list.find(',', pos);
    std::string_view entry = text::Trim(list.substr(pos, comma - pos));
    auto parsed = text::ParseInt(entry);
    gRemap[slot] = static_cast<uint8_t>(parsed.value);
    if (!parsed.complete || comma == std::string_view::npos) return;
    pos = comma + 1;
  }
}

// Missing or empty: the size that suits the work area.
int FontSize(std::string_view key, int areaSize, double reference, int atReference) {
  std::string v = Video(key, "");
  if (v.empty()) return static_cast<int>(areaSize / reference * atReference);
  return Number(v);
}

ConsoleSettings ReadSettings() {
  ConsoleSettings s;
  ReadRemap(Video("TABCORES", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"));
  gColorsFixed = StartsWithS(Video("CORESFIXAS", "N"));
  gScrollByCopy = StartsWithS(Video("LENTO", "N"));
  int background = Number(Video("CORFUNDO", "0"));
  std::string fg = Video("CORLETRA", "15");
  int foreground = fg.empty() ? 7 : Number(fg);
  TextAttribute = static_cast<uint8_t>((background * 16) | foreground);
  std::string mode = settings::ReadProfileString(settings::FamilySettingsPath(), "BRAILLE", "MODO",
                                                 "0", 80);
  s.brailleMode = mode.empty() ? 0 : (static_cast<unsigned char>(mode[0]) & 3);
  std::string factor = Video("AMPLIF", "2", 2);
  detail::SetMagnifierFactor(factor.empty() ? 0 : (static_cast<unsigned char>(factor[0]) & 7));
  s.font.face = Video("FONTE", "Lucida Console");
  window::Rect area = window::UsableArea();
  s.font.width = FontSize("LARGURALETRA", area.w, 1024.0, 13);
  s.font.height = FontSize("ALTURALETRA", area.h, 734.0, 28);
  s.font.weight = Number(Video("PESOLETRA", "700"));
  std::string normal = Video("CANTOTELA", "SIM");
  s.maximized = !normal.empty() && !StartsWithS(normal);
  return s;
}

// ---- cells ----

int WindowWidth() { return TextWindow.Right - TextWindow.Left + 1; }
int WindowHeight() { return TextWindow.Bottom - TextWindow.Top + 1; }

// Other modules may write TextWindow directly; nothing outside the screen is ever touched.
void ClampTextWindow() {
  TTextWindow& w = TextWindow;
  w.Left = std::clamp(w.Left, 0, ScreenWidth - 1);
  w.Right = std::clamp(w.Right, w.Left, ScreenWidth - 1);
  w.Top = std::clamp(w.Top, 0, ScreenHeight - 1);
  w.Bottom = std::clamp(w.Bottom, w.Top, ScreenHeight - 1);
  gCol = std::clamp(gCol, 0, WindowWidth());
  gRow = std::clamp(gRow, 0, WindowHeight() - 1);
}

std::size_t CellIndex(int screenCol, int screenRow) {
  return static_cast<std::size_t>(screenRow) * ScreenWidth + screenCol;
}

void SetCell(int screenCol, int screenRow, uint8_t ch) {
  gChars[CellIndex(screenCol, screenRow)] = ch;
  gAttrs[CellIndex(screenCol, screenRow)] = TextAttribute;
}

uint32_t PaletteRgb(uint8_t index) {
  if (index > 15 || gRemap[index] > 15) return 0;
  return kPalette[gRemap[index]];
}

// ---- painting ----

// One opaque text call per run of equal attribute.
void PaintSpan(int screenRow, int from, int to) {
  if (TextPaintSuppressed || !gCreated) return;
  for (int c = from; c < to;) {
    int end = c;
    uint8_t attr = gAttrs[CellIndex(c, screenRow)];
    while (end < to && gAttrs[CellIndex(end, screenRow)] == attr) ++end;
    std::string run(reinterpret_cast<const char*>(&gChars[CellIndex(c, screenRow)]),
                    static_cast<std::size_t>(end - c));
    window::DrawCells(c * gCell.cellWidth + gCell.overhang, screenRow * gCell.cellHeight, run,
                      PaletteRgb(attr & 15), PaletteRgb(attr >> 4));
    c = end;
  }
}

void FlushSpan() {
  if (gSpanTo > gSpanFrom)
    PaintSpan(TextWindow.Top + gRow, TextWindow.Left + gSpanFrom, TextWindow.Left + gSpanTo);
  gSpanFrom = gSpanTo = 0;
}

void MarkChanged(int col) {
  if (gSpanTo <= gSpanFrom) {
    gSpanFrom = col;
    gSpanTo = col + 1;
  } else {
    gSpanFrom = std::min(gSpanFrom, col);
    gSpanTo = std::max(gSpanTo, col + 1);
  }
}

// The block copy is only trusted where the window is fully on the screen and in front.
bool CanScrollByCopy() {
  if (!gScrollByCopy || !gFocused) return false;
  window::Rect w = window::WindowRect(), screen = window::ScreenBounds();
  return w.y + w.h < screen.y + screen.h - 32;
}

void ScrollWindowUp() {
  const TTextWindow& w = TextWindow;
  for (int r = w.Top; r < w.Bottom; ++r)
    for (int c = w.Left; c <= w.Right; ++c) {
      gChars[CellIndex(c, r)] = gChars[CellIndex(c, r + 1)];
      gAttrs[CellIndex(c, r)] = gAttrs[CellIndex(c, r + 1)];
    }
  for (int c = w.Left; c <= w.Right; ++c) SetCell(c, w.Bottom, ' ');
  if (CanScrollByCopy()) {
    int cw = gCell.cellWidth, ch = gCell.cellHeight;
    window::Rect area{w.Left * cw + gCell.overhang, w.Top * ch, WindowWidth() * cw,
                      WindowHeight() * ch};
    window::ScrollRect(area, -ch);
    window::FillRect(window::Rect{area.x, w.Bottom * ch, area.w, ch},
                     PaletteRgb(TextAttribute >> 4));
    window::Present();
  } else {
    detail::PaintAll();
  }
}

void NewLine() {
  FlushSpan();
  if (++gRow >= WindowHeight()) {
    gRow = WindowHeight() - 1;
    ScrollWindowUp();
  }
}

// ---- the window procedure ----

void DefaultProc(const messages::Message& m) {
  // The system's own meaning of Alt+F4: the window is closed as by its Close item.
  if (m.msg == messages::WM_SYSKEYDOWN && m.wParam == keys::VK_F1 + 3 &&
      (m.mods & messages::ModAlt) && window::CloseEnabled())
    CloseConsoleAndHalt();
}

void CallHook(const TMessageHook& hook, const messages::Message& m) {
  if (hook.Installed && hook.Proc) hook.Proc(ConsoleWindow, m.wParam, m.lParam);
}

void ConsoleWindowProc(const messages::Message& m) {
  auto vk = static_cast<uint32_t>(m.wParam);
  switch (m.msg) {
    case messages::WM_SETFOCUS:
      gFocused = true;
      if (gKeyReading) detail::SetKeyReading(true);
      OnConsoleSetFocus();
      break;
    case messages::WM_KILLFOCUS:
      if (gKeyReading) window::SetCaret(false, {});
      gFocused = false;
      OnConsoleKillFocus();
      break;
    // The framebuffer keeps all that was drawn (text, pictures, slides, video), so an expose
    // only brings it to the screen again: a slide stays until something paints over it.
    case messages::WM_PAINT: window::Refresh(); break;
    case messages::WM_CLOSE: CloseConsoleAndHalt();
    case messages::WM_QUIT: TerminateConsole();
    case messages::WM_KEYDOWN: OnConsoleKeyDown(vk, m.mods); break;
    case messages::WM_SYSKEYDOWN:
      if (BreakEnabled && vk != keys::VK_LEFT && vk != keys::VK_RIGHT)
        DefaultProc(m);
      else
        OnConsoleKeyDown(vk, m.mods);
      break;
    case messages::WM_KEYUP:
      if (BrailleMode() != 0) OnConsoleKeyUp(vk, m.mods);
      break;
    case messages::WM_CHAR: OnConsoleChar(static_cast<uint8_t>(m.wParam), m.mods); break;
    case messages::WM_RBUTTONDOWN: detail::MagnifierStart(m.lParam); break;
    case messages::WM_MOUSEMOVE: detail::MagnifierMove(m.lParam); break;
    case window::WM_RBUTTONUP: detail::MagnifierStop(m.lParam); break;
    case messages::MM_MCINOTIFY: CallHook(MciNotifyHook, m); break;
    case messages::MM_WOM_DONE: CallHook(WaveDoneHook, m); break;
    default: DefaultProc(m); break;
  }
}

// ---- program start and end ----

std::string ConsoleTitle() {
  std::string title = files::WindowsPath(window::ProgramPath());
  if (title.size() > kTitleMax) title.resize(kTitleMax);
  return title;
}

// The exit procedure: the window outlives the program's last words in its caption.
void RunExitProcedure() {
  if (gExitDone) return;
  gExitDone = true;
  if (!gCreated) return;
  SetConsoleCaption("Programa terminado");
  window::SetCloseEnabled(true);
  BreakEnabled = false;
  messages::SetHandler(nullptr);
}

void CreateConsole() {
  ConsoleSettings s = ReadSettings();
  window::LoadFont(s.font.face, s.font.height, s.font.width, s.font.weight);
  gCell = window::Metrics();
  gWindowSize = window::Rect{0, 0, ScreenWidth * gCell.cellWidth + gCell.overhang,
                             ScreenHeight * gCell.cellHeight};
  messages::SetHandler(ConsoleWindowProc);
  window::Create(ConsoleTitle(), gWindowSize.w, gWindowSize.h);
  ConsoleWindow = window::Handle();
  window::Rect screen = window::ScreenBounds();
  window::SetSizeLimits(16 * gCell.cellWidth, 4 * gCell.cellHeight,
                        std::min(gWindowSize.w, screen.w), std::min(gWindowSize.h, screen.h));
  gChars.assign(ScreenWidth * ScreenHeight, ' ');
  gAttrs.assign(ScreenWidth * ScreenHeight, TextAttribute);
  TextWindow = TTextWindow{};
  gCol = gRow = 0;
  gSpanFrom = gSpanTo = 0;
  gCreated = true;
  gFocused = true;  // a window that is shown takes the focus
  if (!gExitInstalled) {
    gExitInstalled = true;
    std::atexit(RunExitProcedure);
  }
  if (s.maximized) window::Maximize();
  detail::PaintAll();
  SetBrailleMode(s.brailleMode);
}

}  // namespace

// ---- shared with the console's other files ----

namespace detail {

void SetKeyReading(bool reading) {
  gKeyReading = reading;
  if (!gFocused) return;
  int cw = gCell.cellWidth, ch = gCell.cellHeight;
  window::SetCaret(reading, window::Rect{(TextWindow.Left + gCol) * cw,
                                         (TextWindow.Top + gRow) * ch + gCell.ascent, cw, 2});
}

window::Rect ConsoleWindowSize() { return gWindowSize; }

void PaintAll() {
  if (!gCreated) return;
  for (int r = 0; r < ScreenHeight; ++r) PaintSpan(r, 0, ScreenWidth);
  PaintPictureOver();
  window::Present();
}

std::string ScreenRow(int row) {
  if (!gCreated) return std::string(ScreenWidth, ' ');
  return std::string(reinterpret_cast<const char*>(&gChars[CellIndex(0, row)]), ScreenWidth);
}

void Halt(int status) {
  RunExitProcedure();
  testmode::Trace("exit", std::to_string(status));
  std::exit(status);
}

}  // namespace detail

// ---- the Part's operations ----

bool ConsoleIsForeground() { return gCreated && gFocused; }

void EnsureConsoleWindow() {
  if (!gCreated) CreateConsole();
}

void WriteChars(const char* textBytes, uint16_t count) {
  EnsureConsoleWindow();
  ClampTextWindow();
  gSpanFrom = gSpanTo = 0;
  for (uint16_t i = 0; i < count; ++i) {
    auto b = static_cast<unsigned char>(textBytes[i]);
    switch (b) {
      case '\a': audio::SystemBeep(); break;
      case '\b':
        if (gCol > 0) {
          --gCol;
          SetCell(TextWindow.Left + gCol, TextWindow.Top + gRow, ' ');
          MarkChanged(gCol);
        }
        break;
      case '\n':
        NewLine();
        gCol = 0;
        break;
      case '\r': gCol = 0; break;
      default:
        if (b < 32) break;
        if (gCol >= WindowWidth()) {
          gCol = 0;
          NewLine();
        }
        SetCell(TextWindow.Left + gCol, TextWindow.Top + gRow, b);
        MarkChanged(gCol);
        ++gCol;
        break;
    }
  }
  FlushSpan();
  window::Present();
}

void WriteOneChar(char ch) { WriteChars(&ch, 1); }

void MoveCursor(int col, int row) {
  ClampTextWindow();
  gCol = std::clamp(col, 1, WindowWidth()) - 1;
  gRow = std::clamp(row, 1, WindowHeight()) - 1;
}

int CursorCol() { return gCol + 1; }
int CursorRow() { return gRow + 1; }

void ClearWindow() {
  EnsureConsoleWindow();
  ClampTextWindow();
  for (int r = TextWindow.Top; r <= TextWindow.Bottom; ++r)
    for (int c = TextWindow.Left; c <= TextWindow.Right; ++c) SetCell(c, r, ' ');
  gCol = gRow = 0;
  detail::PaintAll();
}

void ClearLineEnd() {
  EnsureConsoleWindow();
  ClampTextWindow();
  int row = TextWindow.Top + gRow;
  for (int c = TextWindow.Left + gCol; c <= TextWindow.Right; ++c) SetCell(c, row, ' ');
  PaintSpan(row, TextWindow.Left + gCol, TextWindow.Right + 1);
  window::Present();
}

void SetForegroundColor(uint8_t color) {
  EnsureConsoleWindow();
  if (!gColorsFixed) TextAttribute = static_cast<uint8_t>((TextAttribute & 0xF0) | (color & 15));
}

void SetBackgroundColor(uint8_t color) {
  EnsureConsoleWindow();
  if (!gColorsFixed)
    TextAttribute = static_cast<uint8_t>((TextAttribute & 0x0F) | ((color & 15) << 4));
}

void SetTextWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  TextWindow = TTextWindow{x1 - 1, y1 - 1, x2 - 1, y2 - 1};
  gCol = gRow = 0;
  ClampTextWindow();
}

char ReadCellChar(int col, int row) {
  int c = TextWindow.Left + col - 1, r = TextWindow.Top + row - 1;
  if (!gCreated || c < 0 || c >= ScreenWidth || r < 0 || r >= ScreenHeight) return ' ';
  return static_cast<char>(gChars[CellIndex(c, r)]);
}

uint8_t ReadCellAttr(int col, int row) {
  int c = TextWindow.Left + col - 1, r = TextWindow.Top + row - 1;
  if (!gCreated || c < 0 || c >= ScreenWidth || r < 0 || r >= ScreenHeight) return 0;
  return gAttrs[CellIndex(c, r)];
}

int32_t PaletteColor(uint8_t index) {
  uint32_t rgb = PaletteRgb(index);
  return static_cast<int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

void SetConsoleCaption(std::string_view captionText) {
  if (!gCreated) return;
  std::string caption(text::Trim(captionText));
  if (caption.size() > kCaptionMax) caption = caption.substr(0, kCaptionMax) + "...";
  window::SetCaption(caption);
  testmode::Trace("caption", caption);
}

void ConsoleOutput(std::string_view out) {
  while (!out.empty()) {
    std::size_t n = std::min<std::size_t>(out.size(), UINT16_MAX);
    WriteChars(out.data(), static_cast<uint16_t>(n));
    out.remove_prefix(n);
  }
  KeyWaiting();
}

std::string ConsoleInput(char echo) {
  constexpr std::size_t kLineMax = 126;
  std::string line;
  for (;;) {
    auto key = static_cast<unsigned char>(ReadKeyChar());
    if (key == keys::Backspace) {
      if (!line.empty()) {
        line.pop_back();
        ConsoleOutput("\b");
      }
    } else if (key == keys::Enter) {
      ConsoleOutput("\r\n");
      return line + "\r\n";
    } else if (key >= keys::Space && line.size() < kLineMax) {
      line += static_cast<char>(key);
      ConsoleOutput(std::string(1, echo != 0 ? echo : static_cast<char>(key)));
    }
  }
}

void PumpConsoleMessages() { messages::PumpAll(); }
void PumpAllMessages() { messages::PumpAll(); }

void PauseMs(uint16_t ms) {
  messages::PauseMs(ms);
  PumpAllMessages();
  PumpConsoleMessages();
}

void TerminateConsole() {
  if (gKeyReading) window::SetCaret(false, {});
  detail::Halt(255);
}

void CloseConsoleAndHalt() {
  if (gCreated) {
    detail::DiscardKeys();
    messages::SetHandler(nullptr);
    window::Destroy();
    gChars.clear();
    gAttrs.clear();
    gCol = gRow = 0;
    gCreated = false;
  }
  detail::Halt(0);
}

TScreenSnapshot SnapshotScreen() {
  TScreenSnapshot s;
  for (int r = 0; r < ScreenHeight; ++r) {
    s.Chars[r] = detail::ScreenRow(r);
    s.Attrs[r] = gCreated ? std::string(reinterpret_cast<const char*>(&gAttrs[CellIndex(0, r)]),
                                        ScreenWidth)
                          : std::string(ScreenWidth, '\0');
  }
  return s;
}

void ResetForTests() {
  messages::SetHandler(nullptr);
  window::ResetForTests();
  detail::ResetKeyboard();
  detail::ResetExtras();
  ConsoleWindow = 0;
  TextAttribute = 15;
  TextWindow = TTextWindow{};
  BreakEnabled = true;
  TextPaintSuppressed = false;
  FocusReport = false;
  WaveDoneHook = TMessageHook{};
  MciNotifyHook = TMessageHook{};
  gCreated = gFocused = gKeyReading = false;
  gChars.clear();
  gAttrs.clear();
  gCol = gRow = 0;
  gSpanFrom = gSpanTo = 0;
  IdentityRemap();
  gColorsFixed = gScrollByCopy = false;
  gCell = window::FontMetrics{};
  gWindowSize = window::Rect{0, 0, 648, 480};
  gExitDone = false;
}

}  // namespace KrCrt
