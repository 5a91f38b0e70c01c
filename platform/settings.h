// Private-profile settings files and the registry file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace settings {

// Reads a key of an INI file with the Windows private-profile rules: section and key match
// without case, blanks around key and value are trimmed, one pair of surrounding quotes is
// removed, the first section and the first key win, a key present with an empty value gives
// "", the value is cut to bufferSize - 1 characters. Every call sees the file as it is on
// disk: it is parsed again whenever its inode, size or modification time changed, and a line
// is cut at 4096 bytes, more than any setting uses. A missing file, section or key gives the
// default (also cut to bufferSize - 1).
std::string ReadProfileString(std::string_view windowsPath, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t bufferSize);
// Whether the key is present (empty or not) in the file's section.
bool ProfileKeyPresent(std::string_view windowsPath, std::string_view section,
                       std::string_view key);
// The whole number the key holds, by the integer rules of settings (not complete when the key
// is absent or empty). A value that is not a whole number is said in a diag, once a parse of
// the file.
text::ParsedInt ReadProfileNumber(std::string_view windowsPath, std::string_view section,
                                  std::string_view key);

// The family settings file in the Windows folder.
inline constexpr std::string_view kWindowsFolder = "C:\\WINDOWS";
std::string FamilySettingsPath();

// The registry: REGISTRY.REG in the Windows folder, in the registry export syntax
// ("REGEDIT4", [HKEY_LOCAL_MACHINE\KEY\PATH], @="text", "name"="text", "name"=dword:1f).
// Key paths and names match without case; name "" is the default value. A missing file,
// key or value, or a value of the other type, fails.
std::optional<std::string> RegistryReadString(std::string_view keyPath, std::string_view name);
std::optional<uint32_t> RegistryReadDword(std::string_view keyPath, std::string_view name);

// Forgets every file kept parsed (a test that rewrites a file within one tick of the clock
// that stamps it).
void ResetForTests();

}  // namespace settings
