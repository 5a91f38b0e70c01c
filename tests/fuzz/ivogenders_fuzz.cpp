// The built-in voice's nouns' genders (portug.gen), in place of the project's own, then texts
// spoken through the front end.
#include "ivoratts_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text = fuzzsupport::AsText(data, size);
  ivorattsfuzz::LoadProjectData();
  uttsPreproc::LoadNounGendersText(text);
  ivorattsfuzz::SpeakSamples();
  return 0;
}
