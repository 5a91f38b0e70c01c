// JPEG pictures, decoded in memory as slides and scripts take them.
#include "fuzz_support.h"
#include "platform/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  window::Image picture;
  std::string why;
  jpeg::Decode(fuzzsupport::AsText(data, size), picture, why);
  return 0;
}
