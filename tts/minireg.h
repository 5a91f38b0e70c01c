// Registry reads of the built-in voice: the database paths an installation records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace minireg {

// The one root the registry holds.
enum RegistryRoot : uint32_t { HKEY_LOCAL_MACHINE = 0x80000002u };

// Value types.
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_DWORD = 4;

// The 1-based position of the last `ch` in `s`; 0 when there is none.
int LastCharPos(char ch, std::string_view s);

// `path` is "KEY\PATH\NAME": the key before the last backslash, the value name after it
// (empty: the key's default value). On success `data` holds the value's bytes (a text with its
// terminating zero, a DWORD in 4 little-endian bytes); a value of another type fails.
bool RegReadValue(RegistryRoot root, std::string_view path, uint32_t valueType,
                  std::vector<uint8_t>& data);
// A REG_SZ value without its terminating zero; on failure `value` is left as it was.
bool RegReadString(RegistryRoot root, std::string_view path, std::string& value);

}  // namespace minireg
