// JPEG pictures, decoded in memory as slides and scripts take them: at their own size, and
// scaled down to cover a slide as backgrounds are.
#include "fuzz_support.h"
#include "platform/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  window::Image picture;
  std::string why;
  jpeg::Decode(fuzzsupport::AsText(data, size), picture, why);
  jpeg::Decode(fuzzsupport::AsText(data, size), picture, why, jpeg::TFitArea{800, 600});
  return 0;
}
