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

namespace {

constexpr uint32_t kPalette[16] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0x8E008E,
                                   0x442222, 0xC0C0C0, 0x808080, 0x8080FF, 0x80FF80, 0x80FFFF,
                                   0xFF8080, 0xFF80FF, 0xFFFF00, 0xFFFFFF};

constexpr std::size_t kCaptionMax = 140;
constexpr std::size_t kTitleMax = 79;
// The exit status when the console window cannot be made or shown.
constexpr int kNoWindowStatus = 1;
// A long output looks at the clock after every piece of this many bytes.
constexpr std::size_t kWritePiece = 4096;
constexpr uint64_t kWriteLookMs = 20;

struct TState {
  // Shared with the other modules under the names below.
  uintptr_t ConsoleWindow = 0;
  uint8_t TextAttribute = 15;
  TTextWindow TextWindow;
  bool BreakEnabled = true;
  bool TextPaintSuppressed = false;
  TMessageHook WaveDoneHook;
  TMessageHook MciNotifyHook;
  void (*CloseHook)() = nullptr;
  void (*CloseRefusedHook)() = nullptr;
  void (*WindowLostHook)() = nullptr;

  bool Created = false;
  bool Focused = false;
  bool KeyReading = false;
  std::vector<uint8_t> Chars, Attrs;
  int Col = 0, Row = 0;  // relative to the text window
  std::array<uint8_t, 16> Remap = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  bool ColorsFixed = false;
  bool ScrollByCopy = false;
  window::FontMetrics Cell;
  window::Rect WindowSize{0, 0, 648, 480};
  bool ExitDone = false;
  // The changed cells of the cursor's row since the last new line: [SpanFrom, SpanTo).
  int SpanFrom = 0, SpanTo = 0;
  // A scroll not drawn yet: a long output draws what scrolled once per look at the messages,
  // not once per line.
  bool RepaintDue = false;
};

TState gState;
// The exit procedure is installed once for the whole run; a reset keeps it.
bool gExitInstalled = false;

}  // namespace

const uintptr_t& ConsoleWindow = gState.ConsoleWindow;
uint8_t& TextAttribute = gState.TextAttribute;
const TTextWindow& TextWindow = gState.TextWindow;
bool& BreakEnabled = gState.BreakEnabled;
bool& TextPaintSuppressed = gState.TextPaintSuppressed;
TMessageHook& WaveDoneHook = gState.WaveDoneHook;
TMessageHook& MciNotifyHook = gState.MciNotifyHook;
void (*&CloseHook)() = gState.CloseHook;
void (*&CloseRefusedHook)() = gState.CloseRefusedHook;
void (*&WindowLostHook)() = gState.WindowLostHook;

namespace {

void IdentityRemap() {
  for (int i = 0; i < 16; ++i) gState.Remap[i] = static_cast<uint8_t>(i);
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
    gState.Remap[slot] = static_cast<uint8_t>(parsed.value);
    if (!parsed.complete || comma == std::string_view::npos) return;
    pos = comma + 1;
  }
}

// The largest letters whose 80 x 25 screen still fits a 7680 x 4320 display; a negative size
// is a letter height rather than a cell height, as the font layer takes it.
constexpr int kLargestFontWidth = 96;
constexpr int kLargestFontHeight = 172;

// Missing or empty: the size that suits the work area.
int FontSize(std::string_view key, int areaSize, double reference, int atReference) {
  std::string v = Video(key, "");
  if (v.empty()) return static_cast<int>(areaSize / reference * atReference);
  return Number(v);
}

ConsoleSettings ReadSettings() {
  ConsoleSettings s;
  ReadRemap(Video("TABCORES", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"));
  gState.ColorsFixed = StartsWithS(Video("CORESFIXAS", "N"));
  gState.ScrollByCopy = StartsWithS(Video("LENTO", "N"));
  int background = Number(Video("CORFUNDO", "0"));
  std::string fg = Video("CORLETRA", "15");
  int foreground = fg.empty() ? 7 : Number(fg);
  // As a byte: only the low bits of each number count, whatever its size.
  TextAttribute = static_cast<uint8_t>((static_cast<uint32_t>(background) << 4) |
                                       static_cast<uint32_t>(foreground));
  std::string mode = settings::ReadProfileString(settings::FamilySettingsPath(), "BRAILLE", "MODO",
                                                 "0", 80);
  s.brailleMode = mode.empty() ? 0 : (static_cast<unsigned char>(mode[0]) & 3);
  std::string factor = Video("AMPLIF", "2", 2);
  detail::SetMagnifierFactor(factor.empty() ? 0 : (static_cast<unsigned char>(factor[0]) & 7));
  s.font.face = Video("FONTE", "Lucida Console");
  window::Rect area = window::UsableArea();
  s.font.width = std::clamp(FontSize("LARGURALETRA", area.w, 1024.0, 13), -kLargestFontWidth,
                            kLargestFontWidth);
  s.font.height = std::clamp(FontSize("ALTURALETRA", area.h, 734.0, 28), -kLargestFontHeight,
                             kLargestFontHeight);
  s.font.weight = Number(Video("PESOLETRA", "700"));
  std::string normal = Video("CANTOTELA", "SIM");
  s.maximized = !normal.empty() && !StartsWithS(normal);
  return s;
}

// ---- cells ----

int WindowWidth() { return TextWindow.Right - TextWindow.Left + 1; }
int WindowHeight() { return TextWindow.Bottom - TextWindow.Top + 1; }

// A text window given beyond the screen is cut to it: nothing outside the screen is ever touched.
void ClampTextWindow() {
  TTextWindow& w = gState.TextWindow;
  w.Left = std::clamp(w.Left, 0, ScreenWidth - 1);
  w.Right = std::clamp(w.Right, w.Left, ScreenWidth - 1);
  w.Top = std::clamp(w.Top, 0, ScreenHeight - 1);
  w.Bottom = std::clamp(w.Bottom, w.Top, ScreenHeight - 1);
  gState.Col = std::clamp(gState.Col, 0, WindowWidth());
  gState.Row = std::clamp(gState.Row, 0, WindowHeight() - 1);
}

std::size_t CellIndex(int screenCol, int screenRow) {
  return static_cast<std::size_t>(screenRow) * ScreenWidth + screenCol;
}

void SetCell(int screenCol, int screenRow, uint8_t ch) {
  gState.Chars[CellIndex(screenCol, screenRow)] = ch;
  gState.Attrs[CellIndex(screenCol, screenRow)] = TextAttribute;
}

uint32_t PaletteRgb(uint8_t index) {
  if (index > 15 || gState.Remap[index] > 15) return 0;
  return kPalette[gState.Remap[index]];
}

// ---- painting ----

// One opaque text call per run of equal attribute.
void PaintSpan(int screenRow, int from, int to) {
  if (TextPaintSuppressed || !gState.Created) return;
  for (int c = from; c < to;) {
    int end = c;
    uint8_t attr = gState.Attrs[CellIndex(c, screenRow)];
    while (end < to && gState.Attrs[CellIndex(end, screenRow)] == attr) ++end;
    std::string run(reinterpret_cast<const char*>(&gState.Chars[CellIndex(c, screenRow)]),
                    static_cast<std::size_t>(end - c));
    window::DrawCells(c * gState.Cell.cellWidth + gState.Cell.overhang, screenRow * gState.Cell.cellHeight, run,
                      PaletteRgb(attr & 15), PaletteRgb(attr >> 4));
    c = end;
  }
}

// The span of a row that a scroll not drawn yet moves is drawn with the whole screen.
void FlushSpan() {
  if (gState.SpanTo > gState.SpanFrom && !gState.RepaintDue)
    PaintSpan(TextWindow.Top + gState.Row, TextWindow.Left + gState.SpanFrom, TextWindow.Left + gState.SpanTo);
  gState.SpanFrom = gState.SpanTo = 0;
}

void MarkChanged(int col) {
  if (gState.SpanTo <= gState.SpanFrom) {
    gState.SpanFrom = col;
    gState.SpanTo = col + 1;
  } else {
    gState.SpanFrom = std::min(gState.SpanFrom, col);
    gState.SpanTo = std::max(gState.SpanTo, col + 1);
  }
}

// The block copy is only trusted where the window is fully on the screen and in front.
bool CanScrollByCopy() {
  if (!gState.ScrollByCopy || !gState.Focused) return false;
  window::Rect w = window::WindowRect(), screen = window::ScreenBounds();
  return w.y + w.h < screen.y + screen.h - 32;
}

// Moves the window's cells up a row; the copy of the pixels goes with it, or the whole
// screen is drawn again when the write ends or looks at the messages (FinishWrite).
void ScrollWindowUp() {
  const TTextWindow& w = TextWindow;
  const auto width = static_cast<std::size_t>(WindowWidth());
  for (int r = w.Top; r < w.Bottom; ++r) {
    std::copy_n(&gState.Chars[CellIndex(w.Left, r + 1)], width, &gState.Chars[CellIndex(w.Left, r)]);
    std::copy_n(&gState.Attrs[CellIndex(w.Left, r + 1)], width, &gState.Attrs[CellIndex(w.Left, r)]);
  }
  for (int c = w.Left; c <= w.Right; ++c) SetCell(c, w.Bottom, ' ');
  if (gState.RepaintDue || !CanScrollByCopy()) {
    gState.RepaintDue = true;
    return;
  }
  int cw = gState.Cell.cellWidth, ch = gState.Cell.cellHeight;
  window::Rect area{w.Left * cw + gState.Cell.overhang, w.Top * ch, WindowWidth() * cw,
                    WindowHeight() * ch};
  window::ScrollRect(area, -ch);
  window::FillRect(window::Rect{area.x, w.Bottom * ch, area.w, ch}, PaletteRgb(TextAttribute >> 4));
}

void NewLine() {
  FlushSpan();
  if (++gState.Row >= WindowHeight()) {
    gState.Row = WindowHeight() - 1;
    ScrollWindowUp();
  }
}

// ---- the window procedure ----

void CloseRequested() {
  if (!window::CloseEnabled()) {
    if (CloseRefusedHook) CloseRefusedHook();
    return;
  }
  if (CloseHook) CloseHook();
  else CloseConsoleAndHalt();
}

// The window is gone, or its session ended (the window layer said why): what can be kept is
// kept, and the program ends as a close ends it, since nobody can reach it any more; a close
// hook that returns has its ending under way already.
void WindowLost() {
  if (WindowLostHook) WindowLostHook();
  if (!CloseHook) CloseConsoleAndHalt(kNoWindowStatus);
  CloseHook();
}

void DefaultProc(const messages::Message& m) {
  // The system's own meaning of Alt+F4: the window is closed as by its Close item.
  if (m.msg == messages::WM_SYSKEYDOWN && m.wParam == keys::VK_F4 && (m.mods & messages::ModAlt))
    CloseRequested();
}

void CallHook(const TMessageHook& hook, const messages::Message& m) {
  if (hook.Installed && hook.Proc) hook.Proc(ConsoleWindow, m.wParam, m.lParam);
}

void ConsoleWindowProc(const messages::Message& m) {
  auto vk = static_cast<uint32_t>(m.wParam);
  uint64_t at = m.time ? m.time : messages::NowMs();
  switch (m.msg) {
    case messages::WM_SETFOCUS:
      gState.Focused = true;
      if (gState.KeyReading) detail::SetKeyReading(true);
      OnConsoleSetFocus();
      break;
    case messages::WM_KILLFOCUS:
      if (gState.KeyReading) window::SetCaret(false, {});
      gState.Focused = false;
      OnConsoleKillFocus();
      break;
    // The framebuffer keeps all that was drawn (text, pictures, slides, video), so an expose
    // only brings it to the screen again: a slide stays until something paints over it.
    case messages::WM_PAINT: window::Refresh(); break;
    case messages::WM_CLOSE: CloseRequested(); break;
    case messages::WM_DESTROY: WindowLost(); break;
    case messages::WM_QUIT: TerminateConsole();
    case messages::WM_KEYDOWN: OnConsoleKeyDown(vk, m.mods, at); break;
    case messages::WM_SYSKEYDOWN:
      if (BreakEnabled && vk != keys::VK_LEFT && vk != keys::VK_RIGHT)
        DefaultProc(m);
      else
        OnConsoleKeyDown(vk, m.mods, at);
      break;
    case messages::WM_KEYUP:
      if (BrailleMode() != 0) OnConsoleKeyUp(vk, m.mods, at);
      break;
    case messages::WM_CHAR: OnConsoleChar(static_cast<uint8_t>(m.wParam), m.mods, at); break;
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
  if (gState.ExitDone) return;
  gState.ExitDone = true;
  if (!gState.Created) return;
  SetConsoleCaption("Programa terminado");
  window::SetCloseEnabled(true);
  BreakEnabled = false;
  messages::SetHandler(nullptr);
}

void CreateConsole() {
  ConsoleSettings s = ReadSettings();
  window::LoadFont(s.font.face, s.font.height, s.font.width, s.font.weight);
  gState.Cell = window::Metrics();
  gState.WindowSize = window::Rect{0, 0, ScreenWidth * gState.Cell.cellWidth + gState.Cell.overhang,
                             ScreenHeight * gState.Cell.cellHeight};
  messages::SetHandler(ConsoleWindowProc);
  // A console nobody sees takes no keys: the program ends (the window layer said why).
  if (!window::Create(ConsoleTitle(), gState.WindowSize.w, gState.WindowSize.h))
    detail::Halt(kNoWindowStatus);
  gState.ConsoleWindow = window::Handle();
  window::Rect screen = window::ScreenBounds();
  window::SetSizeLimits(16 * gState.Cell.cellWidth, 4 * gState.Cell.cellHeight,
                        std::min(gState.WindowSize.w, screen.w), std::min(gState.WindowSize.h, screen.h));
  gState.Chars.assign(ScreenWidth * ScreenHeight, ' ');
  gState.Attrs.assign(ScreenWidth * ScreenHeight, TextAttribute);
  gState.TextWindow = TTextWindow{};
  gState.Col = gState.Row = 0;
  gState.SpanFrom = gState.SpanTo = 0;
  gState.Created = true;
  gState.Focused = true;  // a window that is shown takes the focus
  detail::KeyboardOpened();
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
  gState.KeyReading = reading;
  if (!gState.Focused) return;
  int cw = gState.Cell.cellWidth, ch = gState.Cell.cellHeight;
  window::SetCaret(reading, window::Rect{(TextWindow.Left + gState.Col) * cw,
                                         (TextWindow.Top + gState.Row) * ch + gState.Cell.ascent, cw, 2});
}

window::Rect ConsoleWindowSize() { return gState.WindowSize; }

void PaintAll() {
  if (!gState.Created) return;
  for (int r = 0; r < ScreenHeight; ++r) PaintSpan(r, 0, ScreenWidth);
  PaintPictureOver();
  window::Present();
}

std::string ScreenRow(int row) {
  if (!gState.Created) return std::string(ScreenWidth, ' ');
  return std::string(reinterpret_cast<const char*>(&gState.Chars[CellIndex(0, row)]), ScreenWidth);
}

void Halt(int status) {
  RunExitProcedure();
  testmode::Trace("exit", std::to_string(status));
  std::exit(status);
}

}  // namespace detail

// ---- the console's operations ----

bool ConsoleIsForeground() { return gState.Created && gState.Focused; }

void EnsureConsoleWindow() {
  if (!gState.Created) CreateConsole();
}

namespace {

// Puts the bytes in the cells at the cursor; what they change is drawn by FinishWrite.
void PutBytes(std::string_view textBytes) {
  for (const char byte : textBytes) {
    auto b = static_cast<unsigned char>(byte);
    switch (b) {
      case '\a': audio::SystemBeep(); break;
      case '\b':
        if (gState.Col > 0) {
          --gState.Col;
          SetCell(TextWindow.Left + gState.Col, TextWindow.Top + gState.Row, ' ');
          MarkChanged(gState.Col);
        }
        break;
      case '\n':
        NewLine();
        gState.Col = 0;
        break;
      case '\r': gState.Col = 0; break;
      default:
        if (b < 32) break;
        if (gState.Col >= WindowWidth()) {
          gState.Col = 0;
          NewLine();
        }
        SetCell(TextWindow.Left + gState.Col, TextWindow.Top + gState.Row, b);
        MarkChanged(gState.Col);
        ++gState.Col;
        break;
    }
  }
}

// Draws what the writes since the last one changed, as a repaint after every scrolled line
// would have left it: the whole screen as at the last scroll, then the cursor's row since.
void FinishWrite() {
  if (gState.RepaintDue) {
    gState.RepaintDue = false;
    detail::PaintAll();
  }
  FlushSpan();
  window::Present();
}

void StartWrite() {
  EnsureConsoleWindow();
  ClampTextWindow();
  gState.SpanFrom = gState.SpanTo = 0;
}

}  // namespace

void WriteChars(const char* textBytes, uint16_t count) {
  StartWrite();
  PutBytes(std::string_view(textBytes, count));
  FinishWrite();
}

void WriteOneChar(char ch) { WriteChars(&ch, 1); }

void MoveCursor(int col, int row) {
  ClampTextWindow();
  gState.Col = std::clamp(col, 1, WindowWidth()) - 1;
  gState.Row = std::clamp(row, 1, WindowHeight()) - 1;
}

int CursorCol() { return gState.Col + 1; }
int CursorRow() { return gState.Row + 1; }

void ClearWindow() {
  EnsureConsoleWindow();
  ClampTextWindow();
  for (int r = TextWindow.Top; r <= TextWindow.Bottom; ++r)
    for (int c = TextWindow.Left; c <= TextWindow.Right; ++c) SetCell(c, r, ' ');
  gState.Col = gState.Row = 0;
  detail::PaintAll();
}

void ClearLineEnd() {
  EnsureConsoleWindow();
  ClampTextWindow();
  int row = TextWindow.Top + gState.Row;
  for (int c = TextWindow.Left + gState.Col; c <= TextWindow.Right; ++c) SetCell(c, row, ' ');
  PaintSpan(row, TextWindow.Left + gState.Col, TextWindow.Right + 1);
  window::Present();
}

void SetForegroundColor(uint8_t color) {
  EnsureConsoleWindow();
  if (!gState.ColorsFixed) TextAttribute = static_cast<uint8_t>((TextAttribute & 0xF0) | (color & 15));
}

void SetBackgroundColor(uint8_t color) {
  EnsureConsoleWindow();
  if (!gState.ColorsFixed)
    TextAttribute = static_cast<uint8_t>((TextAttribute & 0x0F) | ((color & 15) << 4));
}

void SetTextWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  gState.TextWindow = TTextWindow{x1 - 1, y1 - 1, x2 - 1, y2 - 1};
  gState.Col = gState.Row = 0;
  ClampTextWindow();
}

char ReadCellChar(int col, int row) {
  int c = TextWindow.Left + col - 1, r = TextWindow.Top + row - 1;
  if (!gState.Created || c < 0 || c >= ScreenWidth || r < 0 || r >= ScreenHeight) return ' ';
  return static_cast<char>(gState.Chars[CellIndex(c, r)]);
}

uint8_t ReadCellAttr(int col, int row) {
  int c = TextWindow.Left + col - 1, r = TextWindow.Top + row - 1;
  if (!gState.Created || c < 0 || c >= ScreenWidth || r < 0 || r >= ScreenHeight) return 0;
  return gState.Attrs[CellIndex(c, r)];
}

int32_t PaletteColor(uint8_t index) {
  uint32_t rgb = PaletteRgb(index);
  return static_cast<int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

void SetConsoleCaption(std::string_view captionText) {
  if (!gState.Created) return;
  std::string caption(text::Trim(captionText));
  if (caption.size() > kCaptionMax) caption = caption.substr(0, kCaptionMax) + "...";
  window::SetCaption(caption);
  testmode::Trace("caption", caption);
}

void ConsoleOutput(std::string_view out) {
  StartWrite();
  // A long text is drawn and the messages looked at every kWriteLookMs, as a script's lines
  // look at them, so that the window stays alive and Ctrl+Break and a close are taken.
  uint64_t lookAt = messages::NowMs() + kWriteLookMs;
  while (!out.empty()) {
    const std::size_t n = std::min(out.size(), kWritePiece);
    PutBytes(out.substr(0, n));
    out.remove_prefix(n);
    if (out.empty() || messages::NowMs() < lookAt) continue;
    FinishWrite();
    KeyWaiting();
    if (BreakCutsShort()) return;
    StartWrite();
    lookAt = messages::NowMs() + kWriteLookMs;
  }
  FinishWrite();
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
    } else if (key == keys::Enter || (key == keys::Esc && detail::LastKeyForBreak())) {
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
  if (gState.KeyReading) window::SetCaret(false, {});
  detail::Halt(255);
}

void CloseConsoleAndHalt(int exitCode) {
  if (gState.Created) {
    detail::DiscardKeys();
    messages::SetHandler(nullptr);
    window::Destroy();
    gState.Chars.clear();
    gState.Attrs.clear();
    gState.Col = gState.Row = 0;
    gState.Created = false;
  }
  detail::Halt(exitCode);
}

TScreenSnapshot SnapshotScreen() {
  TScreenSnapshot s;
  for (int r = 0; r < ScreenHeight; ++r) {
    s.Chars[r] = detail::ScreenRow(r);
    s.Attrs[r] = gState.Created ? std::string(reinterpret_cast<const char*>(&gState.Attrs[CellIndex(0, r)]),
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
  gState = TState{};
}

}  // namespace KrCrt
