#include "platform/settings.h"

#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace settings {

namespace {

struct Found {
  bool present = false;
  std::string value;
};

// The section name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = text::Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return text::Trim(line.substr(1, close - 1));
}

Found FindProfileKey(std::string_view windowsPath, std::string_view section,
                     std::string_view key) {
  Found found;
  auto content = files::ReadFile(windowsPath);
  if (!content) return found;
  bool inSection = false, sectionSeen = false;
  for (const auto& raw : files::SplitLines(*content)) {
    if (auto name = SectionOf(raw)) {
      if (inSection) break;  // only the first section of that name counts
      inSection = !sectionSeen && text::EqualNoCase(*name, section);
      sectionSeen = sectionSeen || inSection;
      continue;
    }
    if (!inSection) continue;
    std::string_view line = raw;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (!text::EqualNoCase(text::Trim(line.substr(0, eq)), text::Trim(key))) continue;
    std::string_view value = text::Trim(line.substr(eq + 1));
    if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                              (value.front() == '\'' && value.back() == '\'')))
      value = value.substr(1, value.size() - 2);
    found.present = true;
    found.value = std::string(value);
    return found;
  }
  return found;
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

std::optional<RegistryValue> RegistryLookup(std::string_view keyPath, std::string_view name) {
  auto content = files::ReadFile(std::string(kWindowsFolder) + "\\REGISTRY.REG");
  if (!content) return std::nullopt;
  std::string wanted = "HKEY_LOCAL_MACHINE\\" + std::string(keyPath);
  while (!wanted.empty() && wanted.back() == '\\') wanted.pop_back();
  bool inKey = false;
  for (const auto& raw : files::SplitLines(*content)) {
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
  Found f = FindProfileKey(windowsPath, section, key);
  return Cut(f.present ? f.value : std::string(defaultValue), bufferSize);
}

bool ProfileKeyPresent(std::string_view windowsPath, std::string_view section,
                       std::string_view key) {
  return FindProfileKey(windowsPath, section, key).present;
}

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
