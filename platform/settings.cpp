#include "platform/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/diag.h"
#include "platform/files.h"
#include "platform/text.h"

namespace settings {

namespace {

struct Found {
  bool present = false;
  std::string value;
  bool noted = false;  // a value that does not read as asked was said
};

// No setting needs more of a line: names and values are a few hundred characters at most.
constexpr std::size_t kMaxLineLength = 4096;
constexpr std::size_t kReadChunk = 64 * 1024;
// Settings files kept parsed at once (the family file, the start-up folder's, a test's).
constexpr std::size_t kCachedFiles = 4;
// What a number is read from, as the callers' buffers held it.
constexpr std::size_t kNumberValueSize = 255;

// A settings file as last read: what identifies its content on disk, its lines (without their
// own ends) each cut to kMaxLineLength and ended by '\n', and what was already looked up in it.
struct TParsedFile {
  files::TFileStamp Stamp;
  std::string Lines;
  // Keyed by the upper-cased section: where its first section's lines begin and end.
  std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> Sections;
  // Keyed by the upper-cased section, '\0' and the upper-cased trimmed key.
  std::unordered_map<std::string, Found> Keys;
};

struct TState {
  std::unordered_map<std::string, TParsedFile> Files;  // by Linux path
};
TState State;

// Reads the lines of an open file, each cut to kMaxLineLength, so that a huge line costs no
// more than a short one. A cut line keeps a ']' that it lost, so that a section header still
// ends the section before it.
bool ReadCutLines(std::FILE* f, std::string& lines) {
  files::TLineSplitter splitter(kMaxLineLength, ']');
  std::string chunk(kReadChunk, '\0');
  std::vector<std::string> ended;
  auto keep = [&] {
    for (const std::string& line : ended) lines.append(line) += '\n';
    ended.clear();
  };
  while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), f)) {
    splitter.Take(std::string_view(chunk.data(), n), ended);
    keep();
  }
  splitter.Finish(ended);
  keep();
  return !std::ferror(f);
}

// Calls each(line, start) for the lines from offset `from` to `to`, until it returns false.
template <typename Each>
void ForEachLine(const std::string& lines, std::size_t from, std::size_t to, Each each) {
  while (from < to) {
    std::size_t lf = lines.find('\n', from);
    if (!each(std::string_view(lines.data() + from, lf - from), from)) return;
    from = lf + 1;
  }
}

// Lines that no look-up can read are said, a diag each, when the file is parsed.
void NoteUnreadableLines(std::string_view windowsPath, const std::string& lines) {
  std::size_t number = 0;
  ForEachLine(lines, 0, lines.size(), [&](std::string_view line, std::size_t) {
    ++number;
    const char* why = nullptr;
    std::string_view trimmed = text::Trim(line);
    if (!trimmed.empty() && trimmed.front() == '[' && trimmed.find(']') == std::string_view::npos)
      why = "a section header without its \"]\"";
    else if (std::any_of(line.begin(), line.end(),
                         [](char c) { return static_cast<unsigned char>(c) < ' ' && c != '\t'; }))
      why = "control characters";
    if (why)
      diag::Report("settings " + std::string(windowsPath),
                     "line " + std::to_string(number) + " is ignored: " + why);
    return true;
  });
}

// The file as parsed, read afresh only when it changed on disk; nullptr when it is missing or
// cannot be read.
TParsedFile* ParsedFile(std::string_view windowsPath) {
  const std::string host = files::HostPath(windowsPath);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  if (auto known = State.Files.find(host);
      known != State.Files.end() && known->second.Stamp == files::StampOf(st))
    return &known->second;
  State.Files.erase(host);
  std::FILE* f = std::fopen(host.c_str(), "rbe");
  if (!f) return nullptr;
  TParsedFile parsed;
  bool ok = ::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && ReadCutLines(f, parsed.Lines);
  std::fclose(f);
  if (!ok) return nullptr;
  parsed.Stamp = files::StampOf(st);
  NoteUnreadableLines(windowsPath, parsed.Lines);
  if (State.Files.size() >= kCachedFiles) State.Files.clear();
  return &State.Files.emplace(host, std::move(parsed)).first->second;
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = text::Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return text::Trim(line.substr(1, close - 1));
}

// Whether the line may be the header of a section of that name: a quick look that rules out
// most lines without taking them apart, since a file may hold a million headers.
bool MayBeHeaderOf(std::string_view line, std::string_view section) {
  std::size_t open = 0;
  while (open < line.size() && static_cast<unsigned char>(line[open]) <= ' ') ++open;
  if (open == line.size() || line[open] != '[') return false;
  if (section.empty()) return true;
  std::size_t close = line.find(']', open);
  if (close == std::string_view::npos) return false;
  std::size_t first = open + 1;
  while (first < close && static_cast<unsigned char>(line[first]) <= ' ') ++first;
  return close - first >= section.size() &&
         text::UpperCp1252Char(static_cast<unsigned char>(line[first])) ==
             text::UpperCp1252Char(static_cast<unsigned char>(section[0]));
}

// Where the lines of the first section of that name lie; empty when there is none.
std::pair<std::size_t, std::size_t> SectionLines(TParsedFile& parsed, std::string_view section) {
  std::string upper = text::UpperCp1252(section);
  if (auto known = parsed.Sections.find(upper); known != parsed.Sections.end())
    return known->second;
  std::pair<std::size_t, std::size_t> range{0, 0};
  bool inSection = false;
  ForEachLine(parsed.Lines, 0, parsed.Lines.size(), [&](std::string_view line, std::size_t at) {
    if (!inSection && !MayBeHeaderOf(line, section)) return true;
    auto name = SectionOf(line);
    if (!name) return true;
    if (inSection) {  // only the first section of that name counts
      range.second = at;
      return false;
    }
    inSection = text::EqualNoCase(*name, section);
    if (inSection) range = {parsed.Lines.find('\n', at) + 1, parsed.Lines.size()};
    return true;
  });
  return parsed.Sections[upper] = range;
}

// What the key holds, as this parse of the file found it; nullptr when there is no file.
Found* FindProfileKey(std::string_view windowsPath, std::string_view section,
                      std::string_view key) {
  TParsedFile* parsed = ParsedFile(windowsPath);
  if (!parsed) return nullptr;
  std::string memo = text::UpperCp1252(section) + '\0' + text::UpperCp1252(text::Trim(key));
  if (auto known = parsed->Keys.find(memo); known != parsed->Keys.end()) return &known->second;
  Found found;
  auto [from, to] = SectionLines(*parsed, section);
  ForEachLine(parsed->Lines, from, to, [&](std::string_view line, std::size_t) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return true;
    if (!text::EqualNoCase(text::Trim(line.substr(0, eq)), text::Trim(key))) return true;
    std::string_view value = text::Trim(line.substr(eq + 1));
    if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                              (value.front() == '\'' && value.back() == '\'')))
      value = value.substr(1, value.size() - 2);
    found.present = true;
    found.value = std::string(value);
    return false;
  });
  return &(parsed->Keys[memo] = found);
}

std::string Cut(std::string s, std::size_t bufferSize) {
  std::size_t max = bufferSize == 0 ? 0 : bufferSize - 1;
  if (s.size() > max) s.resize(max);
  return s;
}

// Unescapes a quoted registry string starting at s[0] == '"'.
std::optional<std::string> QuotedString(std::string_view s, std::size_t& end) {
  if (s.empty() || s[0] != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      out += s[++i];
    } else if (s[i] == '"') {
      end = i + 1;
      return out;
    } else {
      out += s[i];
    }
  }
  return std::nullopt;
}

struct RegistryValue {
  bool isDword = false;
  std::string text;
  uint32_t dword = 0;
};

// The registry's lines, read within the bounds of the files an author writes, afresh at every
// look-up; nothing when it is missing or refused (then it says why).
std::optional<std::vector<std::string>> RegistryLines() {
  const std::string path = std::string(kWindowsFolder) + "\\REGISTRY.REG";
  files::TBoundedLines read = files::ReadTextLinesWithin(path, files::kScriptFileBounds);
  if (read.Result == files::TLinesResult::Read) return std::move(read.Lines);
  if (read.Result != files::TLinesResult::Missing) diag::Report("registry " + path, read.Why);
  return std::nullopt;
}

std::optional<RegistryValue> RegistryLookup(std::string_view keyPath, std::string_view name) {
  const std::optional<std::vector<std::string>> lines = RegistryLines();
  if (!lines) return std::nullopt;
  std::string wanted = "HKEY_LOCAL_MACHINE\\" + std::string(keyPath);
  while (!wanted.empty() && wanted.back() == '\\') wanted.pop_back();
  bool inKey = false;
  for (const auto& raw : *lines) {
    std::string_view line = text::Trim(raw);
    if (!line.empty() && line.front() == '[' && line.back() == ']') {
      std::string_view key = line.substr(1, line.size() - 2);
      while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
      inKey = text::EqualNoCase(key, wanted);
      continue;
    }
    if (!inKey || line.empty()) continue;
    std::string valueName;
    std::size_t pos;
    if (line[0] == '@') {
      pos = 1;
    } else {
      auto quoted = QuotedString(line, pos);
      if (!quoted) continue;
      valueName = *quoted;
    }
    if (!text::EqualNoCase(valueName, name)) continue;
    std::string_view rest = text::TrimLeft(line.substr(pos));
    if (rest.empty() || rest[0] != '=') continue;
    rest = text::TrimLeft(rest.substr(1));
    RegistryValue v;
    if (std::size_t end; !rest.empty() && rest[0] == '"') {
      auto s = QuotedString(rest, end);
      if (!s) return std::nullopt;
      v.text = *s;
      return v;
    }
    if (rest.size() > 6 && text::EqualNoCase(rest.substr(0, 6), "dword:")) {
      auto parsed = text::ParseInt("$" + std::string(rest.substr(6)));
      if (!parsed.complete) return std::nullopt;
      v.isDword = true;
      v.dword = static_cast<uint32_t>(parsed.value);
      return v;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::string ReadProfileString(std::string_view windowsPath, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize) {
  Found* f = FindProfileKey(windowsPath, section, key);
  return Cut(f && f->present ? f->value : std::string(defaultValue), bufferSize);
}

bool ProfileKeyPresent(std::string_view windowsPath, std::string_view section,
                       std::string_view key) {
  Found* f = FindProfileKey(windowsPath, section, key);
  return f && f->present;
}

text::ParsedInt ReadProfileNumber(std::string_view windowsPath, std::string_view section,
                                  std::string_view key) {
  Found* f = FindProfileKey(windowsPath, section, key);
  if (!f || !f->present) return {};
  std::string value = Cut(f->value, kNumberValueSize);
  text::ParsedInt n = text::ParseInt(value);
  if (!n.complete && !value.empty() && !std::exchange(f->noted, true)) {
    std::string what = "[" + std::string(section) + "] " + std::string(key) + "=" + value;
    diag::Report("settings " + std::string(windowsPath), what + " is not a whole number");
  }
  return n;
}

void ResetForTests() { State = TState{}; }

std::string FamilySettingsPath() { return std::string(kWindowsFolder) + "\\HALVUM.INI"; }

std::optional<std::string> RegistryReadString(std::string_view keyPath, std::string_view name) {
  auto v = RegistryLookup(keyPath, name);
  if (!v || v->isDword) return std::nullopt;
  return v->text;
}

std::optional<uint32_t> RegistryReadDword(std::string_view keyPath, std::string_view name) {
  auto v = RegistryLookup(keyPath, name);
  if (!v || !v->isDword) return std::nullopt;
  return v->dword;
}

}  // namespace settings
