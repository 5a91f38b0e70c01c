// The test mode's key scripts: every line parsed as an event.
#include "fuzz_support.h"
#include "platform/testmode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text = fuzzsupport::AsText(data, size);
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = std::min(text.find('\n', at), text.size());
    testmode::ParseScriptLine(text.substr(at, end - at));
    at = end + 1;
  }
  return 0;
}
