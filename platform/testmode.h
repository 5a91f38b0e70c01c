// The program's test mode: a key script in place of the keyboard, and a trace of events.
//
// BRELVIN_TEST_INPUT names the key script, BRELVIN_TEST_TRACE the trace file. Without them
// nothing here has any effect.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testmode {

// Exit status when the key script is used up and the program waits for a key again.
inline constexpr int kEndOfInputStatus = 86;

bool Active();       // either variable is set
bool InputActive();  // a key script replaces the keyboard

struct ScriptEvent {
  enum Kind { Text, Key, Shot, Wait } kind = Text;
  std::string text;      // Text: Windows-1252 characters; Shot: the picture's name
  uint32_t vk = 0;       // Key: virtual-key code
  uint8_t mods = 0;      // Key: messages::ModShift / ModCtrl / ModAlt
  uint32_t ms = 0;       // Wait: the time that passes with no key
};

// One line of a key script; nothing for empty lines, comments and lines that are not events.
std::optional<ScriptEvent> ParseScriptLine(std::string_view utf8Line);
// The next event for a program that waits for a key: the "wait:" lines before it move the
// clock by the time left of them and are used up. The script is read on first use; nothing
// when it is used up. A text longer than `textRoom` characters comes in pieces of that many,
// one per call, so that a key queue of that room loses none.
std::optional<ScriptEvent> NextScriptEvent(std::size_t textRoom = SIZE_MAX);
// The next event for a loop that polls for a key without blocking: nothing while a "wait:"
// line's time has not passed on the clock (counted from the first poll that met it), and
// nothing when the script is used up. Texts come in pieces as for NextScriptEvent.
std::optional<ScriptEvent> PollScriptEvent(std::size_t textRoom = SIZE_MAX);

// Appends "kind text" (text in Windows-1252, written as UTF-8), or just "kind".
void Trace(std::string_view kind, std::string_view text = {});
// Appends a line written in UTF-8 already (a diag line, platform/diag.h).
void TraceLine(std::string_view utf8Line);
// The "keywait" record: cursor (1-based) and the 25 rows, trailing blanks removed.
void TraceKeyWait(int col, int row, const std::vector<std::string>& rows);
// Where "shot:" pictures go: BRELVIN_TEST_SHOTS, else the current folder.
std::string ShotPath(std::string_view name);

void ResetForTests();

}  // namespace testmode
