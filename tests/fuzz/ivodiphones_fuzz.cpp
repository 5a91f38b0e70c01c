// The built-in voice's list of the bank's diphones (portug.dfn, which places the fillers),
// in place of the project's own, then texts spoken through the front end.
#include "ivoratts_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text = fuzzsupport::AsText(data, size);
  ivorattsfuzz::LoadProjectData();
  uttsProsodia::LoadDiphoneListText(text);
  ivorattsfuzz::SpeakSamples();
  return 0;
}
