// Texts the built-in voice is given to read (Windows-1252, as the program hands them over),
// taken through its normalisation and the whole front end to the synthesizer's lines, with
// the project's own data.
#include "ivoratts_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ivorattsfuzz::LoadProjectData();
  ivorattsfuzz::Speak(fuzzsupport::AsText(data, size), 1.0);
  return 0;
}
