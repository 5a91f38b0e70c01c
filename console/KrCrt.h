// The console: an 80 x 25 text screen in its own window, its keyboard queue and Braille chord
// keyboard, tones, clipboard, magnifier, a picture over the text, date and time.
//
// Coordinates in calls are 1-based. Texts are Windows-1252 bytes. The console window is created
// by the first output, clear, colour change or key test.
//
// Deviations from the classic interface, all forced by the platform:
// - ConsoleWindow is the window layer's handle of the window (nonzero while it exists); the
//   messages of platform/messages.h carry no window handle, so it is set at creation.
// - The key handlers take the modifier snapshot that came with the key message.
// - The standard text files are the routines ConsoleOutput and ConsoleInput.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace KrCrt {

inline constexpr int ScreenWidth = 80;
inline constexpr int ScreenHeight = 25;

// The current text window in 0-based screen cells, bounds included.
struct TTextWindow {
  int Left = 0, Top = 0, Right = ScreenWidth - 1, Bottom = ScreenHeight - 1;
};

// A completion-notice hook: while Installed, Proc receives the message's window handle and
// parameters (MM_WOM_DONE: lParam is the address of the audio::WaveHeader that finished).
struct TMessageHook {
  bool Installed = false;
  void (*Proc)(uintptr_t Window, uintptr_t WParam, intptr_t LParam) = nullptr;
};

// ---- shared console state ----
// Names of fields of the console's state records (the screen's, and the keyboard's for the
// break request and the focus report; ResetForTests restores them all); those other modules
// only read are read-only.
extern const uintptr_t& ConsoleWindow;
extern uint8_t& TextAttribute;      // background x 16 + foreground
extern const TTextWindow& TextWindow;  // set by SetTextWindow
extern bool& BreakEnabled;          // Ctrl+Break ends the program; Alt keys go to the system
// Set by Ctrl+Break while BreakEnabled is off (a game being edited), when it cannot end the
// program: the running script stops at its next look at the messages, and so does a wait
// inside it that keeps the messages flowing (a connection being made). A run clears it first
// (ClearBreakRequest).
extern const bool& BreakRequested;
void ClearBreakRequest();
// While a script runs (it turns this on for its length, and the earlier setting is given
// back), a Ctrl+Break that raises BreakRequested also cuts short what the console does for
// it: the key read that waits meanwhile, or the next one, gives Esc (once for each break; a
// line being typed at the standard input ends there), and a long output stops at its next
// look at the messages.
bool SetBreakCutsShort(bool On);
// Ctrl+Break asked the script that runs to stop: what waits or speaks for it ends as well.
bool BreakCutsShort();
extern bool& TextPaintSuppressed;   // repaints leave the text cells alone
// Focus changes are queued as KeyFocusGained / KeyFocusLost; nothing turns it on but tests
// (SetFocusReportForTests).
extern const bool& FocusReport;
extern TMessageHook& WaveDoneHook;  // MM_WOM_DONE (957)
extern TMessageHook& MciNotifyHook; // MM_MCINOTIFY (953)
// Closing the window (its Close button or Alt+F4): while CloseHook is set it runs instead of
// CloseConsoleAndHalt (the program says goodbye and ends as from its main prompt; a hook that
// returns ignores the close); a close asked for while closing is disabled
// (window::SetCloseEnabled) runs CloseRefusedHook, which tells the user why. Both run inside
// whichever pump met the request.
extern void (*&CloseHook)();
extern void (*&CloseRefusedHook)();
// The window gone (destroyed by another program, or its X connection broken), or the session
// it is shown in ended (a logout, a shutdown, its terminal closed): WindowLostHook, when set,
// keeps what can be kept (it must not wait for keys: nobody can type any more); then
// CloseHook runs as for a close, or without one the program ends with status 1.
extern void (*&WindowLostHook)();

inline constexpr uint8_t KeyFocusGained = 222;
inline constexpr uint8_t KeyFocusLost = 223;

// ---- screen and text output ----
void EnsureConsoleWindow();
void WriteChars(const char* Text, uint16_t Count);
void WriteOneChar(char Ch);
void MoveCursor(int Col, int Row);
int CursorCol();
int CursorRow();
void ClearWindow();
void ClearLineEnd();
void SetForegroundColor(uint8_t Color);
void SetBackgroundColor(uint8_t Color);
// The window is clamped to the screen (1 <= X1 <= X2 <= 80, 1 <= Y1 <= Y2 <= 25).
void SetTextWindow(uint8_t X1, uint8_t Y1, uint8_t X2, uint8_t Y2);
// A cell off the screen (or before the window exists) reads as a blank with attribute 0.
char ReadCellChar(int Col, int Row);
uint8_t ReadCellAttr(int Col, int Row);
// Red in the low byte, green in the next, blue in the third.
int32_t PaletteColor(uint8_t Index);
void SetConsoleCaption(std::string_view Text);
// Whether the console window exists and is the foreground window (has the focus).
bool ConsoleIsForeground();

// The standard text output: the text is drawn at once, then pending messages are handled.
void ConsoleOutput(std::string_view Text);
// The standard text input: one line typed with echo, returned with its CR LF. When Echo is
// not 0 it stands in the cells for every typed character.
std::string ConsoleInput(char Echo = 0);

// ---- message pumps ----
bool KeyWaiting();
// For a loop that waits for a key without blocking (slide auto-advance, waiting for media or
// for a started program): KeyWaiting, and in test mode a poll with an empty queue takes the
// next key-script event (a "wait:" line holds it back until its time has passed). A key found
// is the one the program acts on (DiscardEarlierKeys).
bool PollKeyWaiting();
void PumpConsoleMessages();
void PumpAllMessages();
void PauseMs(uint16_t Ms);

// ---- ending ----
[[noreturn]] void TerminateConsole();     // exit code 255
[[noreturn]] void CloseConsoleAndHalt(int ExitCode = 0);

// ---- keyboard ----
char ReadKeyChar();
// The name other modules were promised for the key read.
inline char ReadKey() { return ReadKeyChar(); }
// The Shift / Ctrl / Alt snapshot (messages::ModShift ...) of the byte ReadKeyChar returned
// last.
uint8_t LastKeyModifiers();
void PushKey(char Key);
// Puts Key, the byte ReadKeyChar returned last, back in front of the queue, as if it had not
// been read (the player's answer line starts with the key that opened it): with the modifiers
// it came with, and the time of the key last acted on, which is the time it came with unless a
// PollKeyWaiting since moved that to the key the poll found. When keys typed since have filled
// the queue, the newest of them is dropped instead, with the warning beep and a diag line.
// A key typed into a full queue is dropped in the same way.
void PutKeyBack(char Key);
// Empties the keyboard for a prompt: drops the keys that had come by the time the prompt was
// ready, taken as a moment after the key the program last acted on (the last one read, or the
// one that ended a wait polled with PollKeyWaiting; before the first, the window's coming). Keys
// typed after it, while the prompt was still being drawn or spoken, were meant for the prompt
// and stay.
void DiscardEarlierKeys();
void SetBrailleMode(int Mode);
int BrailleMode();
// At: when the key was typed (messages::NowMs clock).
void OnConsoleKeyDown(uint32_t VirtualKey, uint8_t Mods, uint64_t At);
void OnConsoleChar(uint8_t Ch, uint8_t Mods, uint64_t At);
bool OnConsoleKeyUp(uint32_t VirtualKey, uint8_t Mods, uint64_t At);
void OnConsoleSetFocus();
void OnConsoleKillFocus();

// ---- tones, clipboard, pictures, date and time ----
void StartTone(uint16_t Frequency);
void StopTone();
// The looping wave image StartTone plays for a frequency (empty below 2 Hz).
std::string MakeToneImage(uint16_t Frequency);
void CopyTextToClipboard(const char* Text);
void PasteTextFromClipboard(char* Buf, int Size);
bool LoadPictureFile(std::string_view FileName);
// Takes a picture decoded elsewhere as the one over the text, as LoadPictureFile does.
void SetPicture(window::Image Picture);
void DrawPicture(int X, int Y);
void ClearPicture();
// Draws the text and the picture over it again, over whatever was drawn into the window.
void RepaintWindow();
void GetTodayDate(uint16_t& Year, uint16_t& Month, uint16_t& Day, uint16_t& Weekday);
void GetNowTime(uint16_t& Hour, uint16_t& Minute, uint16_t& Second, uint16_t& Hundredths);

// ---- for tests of every module ----
struct TScreenSnapshot {
  std::array<std::string, ScreenHeight> Chars;  // 80 bytes each
  std::array<std::string, ScreenHeight> Attrs;  // 80 attribute bytes each
};
TScreenSnapshot SnapshotScreen();
// Destroys the window and puts every piece of console state back to program start. Call it
// after messages::ResetForTests, which drops the console's window procedure.
void ResetForTests();
void SetFocusReportForTests(bool On);

}  // namespace KrCrt
