/*
 * Reads registry values through the settings store: a path is split at its last backslash into key
 * and value name, and text or DWORD results come back as bytes; the root argument is not
 * consulted.
 */
#include "tts/minireg.h"

#include "platform/settings.h"

namespace minireg {

int LastCharPos(char ch, std::string_view s) {
  auto pos = s.rfind(ch);
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

bool RegReadValue(RegistryRoot, std::string_view path, uint32_t valueType,
                  std::vector<uint8_t>& data) {
  int slash = LastCharPos('\\', path);
  if (slash == 0) return false;
  // For "A\B\C" the last backslash is at 1-based position 4, so the key is "A\B" and the name "C".
  std::string_view key = path.substr(0, std::size_t(slash - 1));
  std::string_view name = path.substr(std::size_t(slash));
  if (valueType == REG_SZ) {
    auto text = settings::RegistryReadString(key, name);
    if (!text) return false;
    data.assign(text->begin(), text->end());
    data.push_back(0);
    return true;
  }
  if (valueType == REG_DWORD) {
    auto number = settings::RegistryReadDword(key, name);
    if (!number) return false;
    data.clear();
    for (int shift = 0; shift < 32; shift += 8) data.push_back(uint8_t(*number >> shift));
    return true;
  }
  return false;
}

bool RegReadString(RegistryRoot root, std::string_view path, std::string& value) {
  std::vector<uint8_t> data;
  if (!RegReadValue(root, path, REG_SZ, data)) return false;
  // The last byte, the added zero, is dropped; an empty text leaves that one byte and gives "".
  value.assign(data.begin(), data.size() > 1 ? data.end() - 1 : data.begin());
  return true;
}

}  // namespace minireg
