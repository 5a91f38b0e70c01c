// Game scripts (roteiros): taken apart as the import does; the places they give, written back
// as a script, must be taken apart again with valid general data.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "game/qeimport.h"
#include "game/qevars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzsupport::DriveC();
  std::vector<std::string> lines = qeimport::ScriptLines(fuzzsupport::AsText(data, size));
  qeimport::IsScriptFile(lines);
  qeimport::TParsedScript parsed = qeimport::ParseScript(lines, qevars::MaxPlaces);
  if (!parsed.GeneralDataValid) return 0;
  auto game = std::make_unique<qevars::TJogo>();
  parsed.GeneralData.resize(std::max<std::size_t>(parsed.GeneralData.size(), 2));
  game->GeneralData.GameName = parsed.GeneralData[0];
  game->GeneralData.Author = parsed.GeneralData[1];
  for (auto& place : parsed.Places) game->Places[++game->PlaceCount] = std::move(place);
  std::string script = qeimport::ScriptText(*game);
  if (!qeimport::ParseScript(qeimport::ScriptLines(script), qevars::MaxPlaces).GeneralDataValid)
    __builtin_trap();  // a name and an author always make a valid first block
  return 0;
}
