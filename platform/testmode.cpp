/*
 * Drives the program from a script of input lines and writes a trace of what it shows, both named
 * by environment variables that are read at each call. The script is read once, on the first
 * NextScriptEvent or PollScriptEvent, into a queue of events that both take from the front. A text
 * event longer than the caller's room is handed out in pieces. A wait event is passed by advancing
 * the messages clock in NextScriptEvent, or held in PollScriptEvent until the real time has gone
 * by. ResetForTests empties the queue and clears the loaded flag, so the next call reads the
 * script again.
 */
#include "platform/testmode.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/keys.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace testmode {

namespace {

struct TState {
  bool loaded = false;
  std::deque<ScriptEvent> events;
  // TakeFront clears it whenever an event leaves the queue, so each wait counts its own time.
  std::optional<uint64_t> waitStart;  // when a poll first met the "wait:" line in front
};
TState gState;

// An empty variable counts the same as an unset one.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

struct NamedKey {
  std::string_view name;
  uint32_t vk;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", keys::VK_RETURN}, {"Esc", keys::VK_ESCAPE},  {"Tab", keys::VK_TAB},
    {"Backspace", keys::VK_BACK}, {"Space", keys::VK_SPACE}, {"Up", keys::VK_UP},
    {"Down", keys::VK_DOWN},     {"Left", keys::VK_LEFT},   {"Right", keys::VK_RIGHT},
    {"Home", keys::VK_HOME},     {"End", keys::VK_END},     {"PgUp", keys::VK_PRIOR},
    {"PgDn", keys::VK_NEXT},     {"Ins", keys::VK_INSERT},  {"Del", keys::VK_DELETE},
};

// Names in the table match with case, so "enter" is not found; a single letter of either case
// gives its upper-case ASCII code ("a" gives 'A'); "F5" gives VK_F1 + 4, and "F" alone or "F13"
// gives nothing.
std::optional<uint32_t> KeyCode(std::string_view name) {
  for (const auto& k : kNamedKeys)
    if (k.name == name) return k.vk;
  if (name.size() == 1) {
    unsigned char c = text::UpperAsciiChar(static_cast<unsigned char>(name[0]));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    auto n = text::ParseInt(name.substr(1));
    if (n.complete && n.value >= 1 && n.value <= 12)
      return keys::VK_F1 + static_cast<uint32_t>(n.value - 1);
  }
  return std::nullopt;
}

std::optional<ScriptEvent> ParseKey(std::string_view keyName) {
  ScriptEvent e;
  e.kind = ScriptEvent::Key;
  constexpr std::pair<std::string_view, uint8_t> prefixes[] = {
      {"Ctrl+", messages::ModCtrl}, {"Alt+", messages::ModAlt}, {"Shift+", messages::ModShift}};
  // Passes repeat until none strips a prefix, so modifiers may come in any order: "Shift+Ctrl+Tab"
  // loses "Shift+" in the first pass and "Ctrl+" in the second. The size check leaves a bare
  // "Ctrl+" whole, so KeyCode rejects it.
  for (bool more = true; more;) {
    more = false;
    for (const auto& [prefix, mod] : prefixes) {
      if (keyName.size() > prefix.size() && keyName.substr(0, prefix.size()) == prefix) {
        e.mods |= mod;
        keyName.remove_prefix(prefix.size());
        more = true;
      }
    }
  }
  auto vk = KeyCode(keyName);
  if (!vk) return std::nullopt;
  e.vk = *vk;
  return e;
}

void AppendLine(const std::string& utf8) {
  const char* path = Env("BRELVIN_TEST_TRACE");
  if (!path) return;
  // The file is opened for each line, in append mode, so every line is written out before the call
  // returns; a file that cannot be opened drops the line without a word.
  if (FILE* f = std::fopen(path, "ab")) {
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

}  // namespace

bool Active() { return Env("BRELVIN_TEST_INPUT") || Env("BRELVIN_TEST_TRACE"); }
bool InputActive() { return Env("BRELVIN_TEST_INPUT") != nullptr; }

std::optional<ScriptEvent> ParseScriptLine(std::string_view line) {
  // A line from a file with CRLF ends reads the same as one with LF ends.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty() || line[0] == '#') return std::nullopt;
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view kind = line.substr(0, colon), rest = line.substr(colon + 1);
  if (kind == "text") {
    ScriptEvent e;
    e.kind = ScriptEvent::Text;
    e.text = text::Utf8ToCp1252(rest);
    return e;
  }
  if (kind == "key") return ParseKey(rest);
  if (kind == "shot") {
    ScriptEvent e;
    e.kind = ScriptEvent::Shot;
    e.text = std::string(rest);
    return e;
  }
  if (kind == "wait") {
    auto ms = text::ParseInt(rest);
    // A negative or malformed wait is dropped, like any line that does not parse.
    if (!ms.complete || ms.value < 0) return std::nullopt;
    ScriptEvent e;
    e.kind = ScriptEvent::Wait;
    e.ms = static_cast<uint32_t>(ms.value);
    return e;
  }
  return std::nullopt;
}

namespace {

void LoadScript() {
  if (gState.loaded) return;
  // Set before the file is opened, so a missing script is tried only once.
  gState.loaded = true;
  const char* path = Env("BRELVIN_TEST_INPUT");
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return;
  std::string line;
  for (int c; (c = std::fgetc(f)) != EOF;) {
    if (c == '\n') {
      if (auto e = ParseScriptLine(line)) gState.events.push_back(*e);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  // A last line with no newline after it is still taken.
  if (auto e = ParseScriptLine(line)) gState.events.push_back(*e);
  std::fclose(f);
}

// The queue must not be empty. With textRoom 2, a front "hello" gives "he" and leaves "llo" in
// front; a textRoom of 0 means no limit.
ScriptEvent TakeFront(std::size_t textRoom = SIZE_MAX) {
  ScriptEvent& front = gState.events.front();
  if (front.kind == ScriptEvent::Text && front.text.size() > textRoom && textRoom > 0) {
    ScriptEvent piece = front;
    piece.text.resize(textRoom);
    front.text.erase(0, textRoom);
    return piece;
  }
  ScriptEvent e = std::move(front);
  gState.events.pop_front();
  gState.waitStart.reset();
  return e;
}

// The time of the "wait:" line in front that has not passed yet.
uint32_t WaitLeft(uint64_t now) {
  uint32_t ms = gState.events.front().ms;
  // With no start noted, no time has passed: a wait of 500 that a poll first met at 1000 has 300
  // left at 1200, and NextScriptEvent advances by only those 300.
  uint64_t passed = gState.waitStart ? now - *gState.waitStart : 0;
  return passed >= ms ? 0 : static_cast<uint32_t>(ms - passed);
}

}  // namespace

std::optional<ScriptEvent> NextScriptEvent(std::size_t textRoom) {
  LoadScript();
  while (!gState.events.empty() && gState.events.front().kind == ScriptEvent::Wait) {
    // Passes the time left to messages::AdvanceClock instead of sleeping.
    messages::AdvanceClock(WaitLeft(messages::NowMs()));
    TakeFront();
  }
  if (gState.events.empty()) return std::nullopt;
  return TakeFront(textRoom);
}

std::optional<ScriptEvent> PollScriptEvent(std::size_t textRoom) {
  LoadScript();
  while (!gState.events.empty() && gState.events.front().kind == ScriptEvent::Wait) {
    uint64_t now = messages::NowMs();
    if (!gState.waitStart) gState.waitStart = now;
    // Nothing is given while the wait runs, even when events follow it.
    if (WaitLeft(now) > 0) return std::nullopt;
    TakeFront();
  }
  if (gState.events.empty()) return std::nullopt;
  return TakeFront(textRoom);
}

void Trace(std::string_view kind, std::string_view cp1252Text) {
  std::string line(kind);
  if (!cp1252Text.empty()) line += " " + text::Cp1252ToUtf8(cp1252Text);
  AppendLine(line);
}

void TraceLine(std::string_view utf8Line) { AppendLine(std::string(utf8Line)); }

void TraceKeyWait(int col, int row, const std::vector<std::string>& rows) {
  std::string block = "keywait\ncursor " + std::to_string(col) + " " + std::to_string(row);
  for (std::string_view r : rows) {
    while (!r.empty() && r.back() == ' ') r.remove_suffix(1);
    // Trailing blanks are cut from each row, and the '|' keeps an empty row visible.
    block += "\n|" + text::Cp1252ToUtf8(r);
  }
  AppendLine(block);
}

std::string ShotPath(std::string_view name) {
  const char* dir = Env("BRELVIN_TEST_SHOTS");
  return std::string(dir ? dir : ".") + "/" + std::string(name) + ".bmp";
}

void ResetForTests() { gState = TState{}; }

}  // namespace testmode
