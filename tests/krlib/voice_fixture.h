// A recorded voice made of recognisable byte runs, in a temporary drive tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_root.h"
#include "support/source_file.h"

namespace voicetest {

using testsupport::TempRoot;

// Every fixture unit starts with this byte and goes on with its own value, so that the
// played stream reads back as the units, their lengths and the silences between them.
constexpr uint8_t kStart = 200;

struct FixtureUnit {
  std::string name;
  uint8_t value;
  int count;
  std::string label;
};

inline const std::vector<FixtureUnit> kUnits = {
    {"$A", 30, 200, "A"},           {"$ABABA", 18, 50, "ABABA"},
    {"$ABABABA", 19, 60, "ABABABA"}, {"$BA", 17, 300, "BA"},
    {"$KA", 10, 1000, "KA"},        {"$KACIRC", 12, 1000, "KACIRC"},
    {"$KAZ", 11, 500, "KAZ"},       {"$NN", 13, 1000, "NN"},
    {"$P", 14, 100, "P"},           {"$RA", 15, 1000, "RA"},
    {"$S", 16, 100, "S"},
};

inline std::string Le(uint32_t v, int size) {
  std::string s;
  for (int i = 0; i < size; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

inline std::string WaveFile(uint8_t value, int count) {
  std::string data(1, static_cast<char>(kStart));
  data.append(count - 1, static_cast<char>(value));
  // A chunk before "data" must be walked over; identifiers in any case.
  return "riff" + Le(0, 4) + "WAVEFMT " + Le(16, 4) + std::string(16, '\1') + "LIST" + Le(3, 4) +
         "abc" + "Data" + Le(count, 4) + data;
}

inline std::string Fixture(const std::string& name) {
  return testsupport::ReadSourceFile("tests/krlib/fixtures/voice/" + name);
}

inline void WriteBase(const TempRoot& root, const std::string& folder, const std::string& base) {
  std::string index, data;
  for (const auto& u : kUnits) {
    index += static_cast<char>(u.name.size()) + u.name + std::string(8 - u.name.size(), '\0') +
             Le(u.count, 2) + Le(static_cast<uint32_t>(data.size()), 4);
    data += static_cast<char>(kStart);
    data.append(u.count - 1, static_cast<char>(u.value));
  }
  root.Write(folder + "/" + base + ".IND", index);
  root.Write(folder + "/" + base + ".DIF", data);
}

inline void WriteVoice(const TempRoot& root) {
  WriteBase(root, "c/tarquo/som/difones", "DIFONES2");
  root.Write("c/tarquo/som/difones/regras.rgr", Fixture("identity.rgr"));
  root.Write("c/tarquo/som/difones/portug.exc", Fixture("exceptions.exc"));
  root.Write("c/tarquo/som/letras/_120.wav", WaveFile(40, 150));
  root.Write("c/tarquo/som/letras/_44.wav", WaveFile(41, 80));
}

}  // namespace voicetest
