// The recorded voice's letter-to-sound rules and exceptions: the input is loaded as both, and
// a few words are translated with what was loaded.
#include "fuzz_support.h"
#include "speech/krinter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzsupport::WriteInput("t.rgr", data, size);
  std::string units;
  if (krinter::LoadTranslatorRules("c:\\t.rgr")) {
    krinter::LoadTranslatorExceptions("c:\\t.rgr");
    krinter::TranslateToPhoneticUnits("casa chuva \xE7\xE3o 123 exce\xE7\xE3o", units);
  }
  krinter::ResetForTests();
  return 0;
}
