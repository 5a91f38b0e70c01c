// What the interpreter's own source files share; nothing outside script/ includes this.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <cstdio>
#include <memory>

#include "platform/files.h"
#include "script/krinet.h"
#include "script/krscript.h"

namespace krscript::detail {

// A script's file is read within files::kScriptFileBounds: a line of it holds a line read
// from a channel.
static_assert(files::kScriptFileBounds.MaxLineBytes == krinet::MaxLineLength);
inline constexpr uint8_t FirstLetterSlot = 'A';  // slots 65..90: the letters A to Z
inline constexpr uint8_t FirstNamedSlot = 91;    // slots 91..191: the named variables
inline constexpr uint8_t LastSlot = 191;
inline constexpr int MaxCallDepth = 20;
// Inline commands (SE's and CMD's) run inside one another at most this deep.
inline constexpr int MaxInlineDepth = 20;
// The longest text a variable or a command's text holds: sixteen times the longest line a
// channel gives, far above any real use, and all 127 variables that full still fit in memory.
// A command whose text would be longer fails.
inline constexpr std::size_t MaxTextValue = 1 << 20;

// ---- run state (krscript.cpp) ----
// Fields of the run's state record. The commands that move the run (jumps, calls, FIM, DEBUG)
// and those that report to CHECA set theirs; the failure, the host and the clock base only
// the run itself sets.
extern int32_t& CurrentScriptLine;
extern const bool& ScriptFailed;
extern bool& ScriptTerminated;
extern bool& ScriptDebugMode;
struct TScriptCallStack {
  int Depth = 0;
  std::array<int32_t, MaxCallDepth> Lines{};
};
extern TScriptCallStack& ScriptCallStack;
extern int32_t& ScriptIoStatus;  // what CHECA reads
extern const TScriptHostCallback& ScriptHostCallback;
// The moment of the last reset, from which SEJA TEMPO counts.
struct TScriptClockBase {
  int Weekday = 0;  // 0 = Sunday
  int32_t Centiseconds = 0;
};
extern const TScriptClockBase& ScriptClockBase;
// For tests: the state a run or a reset would leave.
void SetScriptFailedForTests(bool Failed);
void SetScriptHostForTests(TScriptHostCallback Host);
void SetScriptClockBaseForTests(TScriptClockBase Base);

// When a look at the window's messages is due (every 20 ms of a run), handles them: Ctrl+Break
// with breaks on and a close request end the program from there. True when Ctrl+Break asked
// the run to stop. A command that works long calls it as it goes.
bool StopAsked();
bool ExecuteScriptLine(std::string_view Line, bool Inline);
bool ExecuteInlineCommand(std::string_view Line);
bool DispatchCommand(std::string_view Keyword, std::string_view Args);

// ---- lines and labels (krscriptLang.cpp) ----
// Line N (from 1) of the loaded script; the empty text outside 1..ScriptLineCount().
const std::string& ScriptLine(int32_t N);
int ScriptLineCount();
bool LoadScript(std::string_view FileName);
bool FindScriptLabel(std::string_view Name);
void ClearScriptLines();

// ---- variables ----
std::string& ScriptVariable(uint8_t Slot);
void ClearScriptVariables();  // every value and every name

// ---- readers: each consumes what it reads from the front of Rest ----
bool ParseVariableRef(std::string_view& Rest, uint8_t& Slot);
bool ParseNamedVariable(std::string_view& Rest, uint8_t& Slot);
bool ParseOperand(std::string_view& Rest, std::string& Value);
// Operands up to the first that cannot be read, their values joined without separators (the
// text of ESCREVE and FALA); false when the joined text would be longer than MaxTextValue.
bool ParseOperandList(std::string_view& Rest, std::string& All);
// Whether a text of Size characters may be made; when not, the refusal is diagnosed.
bool TextFits(std::size_t Size);
// The position (from 0) of the first occurrence of Sought in Text, npos when there is none; in
// time linear in both lengths, however long Sought is.
std::size_t FindText(std::string_view Text, std::string_view Sought);
// Knuth-Morris-Pratt's table for Sought: entry k (0 to Sought's length) is the length of the
// longest start of Sought that ends its first k characters and is shorter than k. A search that
// has matched k characters and meets a mismatch goes on as having matched entry k.
std::vector<uint32_t> MatchFallbacks(std::string_view Sought);
bool ParseChannelRef(std::string_view& Rest, char& Channel);
bool EvaluateIntExpr(std::string_view& Text, int32_t& Value);
// The trailing "&" of the commands that take one: removed (and the rest trimmed) when there.
bool TakeTrailingAmpersand(std::string_view& Args);
// Takes Word (upper case) off the front of Args when Args, upper-cased, starts with it.
bool TakeWord(std::string_view& Args, std::string_view Word);

// ---- integer texts and 32-bit arithmetic ----
bool IsIntegerText(std::string_view Text, int32_t& Value);
std::string IntegerText(int32_t Value);
int32_t WrapAdd(int32_t A, int32_t B);
int32_t WrapSub(int32_t A, int32_t B);
int32_t WrapMul(int32_t A, int32_t B);
int32_t WrapNeg(int32_t A);
// Truncates toward zero; the smallest integer divided by -1 gives itself. B is not 0.
int32_t WrapDiv(int32_t A, int32_t B);

// ---- commands of the language itself ----
bool CmdDebug(std::string_view Args);
bool CmdRandomize(std::string_view Args);

// ---- conditions and control flow (krscriptFlow.cpp) ----
// Reads a condition from the front of Rest; false when it is malformed. Rest becomes what
// follows it, trimmed.
bool EvaluateCondition(std::string_view& Rest, bool& Truth);
bool CmdIf(std::string_view Args);
bool CmdElse(std::string_view Args);
bool CmdWhile(std::string_view Args);
bool CmdRepeat(std::string_view Args, bool Continuing);
bool CmdRepeatFirst(std::string_view Args);  // REPETE as the table meets it
bool CmdEnd(std::string_view Args);
bool CmdJump(std::string_view Args);
bool CmdCall(std::string_view Args);
bool CmdReturn(std::string_view Args);
bool CmdTerminate(std::string_view Args);
bool CmdExecute(std::string_view Args);

// ---- values and texts (krscriptValues.cpp) ----
bool CmdLet(std::string_view Args);
bool CmdAdd(std::string_view Args);
// SUBTRAI, MULTIPLICA and DIVIDE with the Operator '-', '*' or '/'.
bool CmdArithmetic(std::string_view Args, char Operator);
bool CmdSubtract(std::string_view Args);
bool CmdMultiply(std::string_view Args);
bool CmdDivide(std::string_view Args);
bool CmdConcat(std::string_view Args);
bool CmdCopy(std::string_view Args);
bool CmdReplace(std::string_view Args);

// ---- media (krscriptMedia.cpp) ----
bool CmdPlay(std::string_view Args);
bool CmdMci(std::string_view Args);

// ---- channels and the file system (krscriptFiles.cpp) ----
// One of the ten channels #0 to #9: a text file or a TCP connection.
struct TScriptChannel {
  bool Open = false;
  bool IsSocket = false;
  int32_t Socket = -1;  // none once closed
  std::unique_ptr<krinet::TSocketReader> Reader;
  std::FILE* TextFile = nullptr;
};
TScriptChannel& ScriptChannel(char Digit);  // Digit '0' to '9'
// Closes and flushes every channel.
void CloseAllChannels();
// A line from the channel for LE, without its line end; ScriptIoStatus tells whether a whole
// line came. False (with the message said) when the channel is not open.
bool ReadChannelLine(TScriptChannel& Channel, std::string& Line);
bool CmdOpenFile(std::string_view Args);
bool CmdClose(std::string_view Args);
bool CmdInternet(std::string_view Args);
bool CmdConnect(std::string_view Args);
bool CmdServe(std::string_view Args);
bool CmdObserve(std::string_view Args);
bool CmdWrite(std::string_view Args);
bool CmdCheck(std::string_view Args);
bool CmdIp(std::string_view Args);
bool CmdRemoveFile(std::string_view Args);
bool CmdRename(std::string_view Args);
bool CmdCopyFile(std::string_view Args);
bool CmdDirectory(std::string_view Args);
bool CmdFind(std::string_view Args);
// Closes the channels and forgets the BUSCA search.
void ResetFilesForTests();

// ---- console commands (krscriptConsole.cpp) ----
bool CmdSpeak(std::string_view Args);
bool CmdBeep(std::string_view Args);
bool CmdColor(std::string_view Args);
bool CmdBackground(std::string_view Args);
bool CmdScreen(std::string_view Args);
bool CmdRead(std::string_view Args);
bool ReadMousePosition(std::string_view Args);
// ---- commands that drive the desktop (krscriptDesktop.cpp) ----
bool CmdCmd(std::string_view Args);
bool CmdEspera(std::string_view Args);
bool CmdDigita(std::string_view Args);
bool CmdAciona(std::string_view Args);
bool CmdClica(std::string_view Args);
bool CmdTransfere(std::string_view Args);
bool CmdJanela(std::string_view Args);
bool CmdCaptura(std::string_view Args);

// ---- MENU, IMAGEM, SENSOR and MSAA (krscriptDevices.cpp); their state outlives a reset ----
bool CmdMenu(std::string_view Args);
bool CmdImage(std::string_view Args);
bool CmdSensor(std::string_view Args);
bool CmdMsaa(std::string_view Args);
void ResetDevicesForTests();

// Writes Text as a line on the console and speaks it; every message of the interpreter.
void SayLine(std::string_view Text);
// A command refused for passing one of the interpreter's bounds says why on standard error and
// in the test trace, with the line it stopped at; the run then ends as for any failed command.
void DiagScriptLimit(std::string_view Why);

}  // namespace krscript::detail
