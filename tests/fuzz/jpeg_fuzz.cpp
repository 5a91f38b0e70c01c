// JPEG pictures, decoded in memory as slides and scripts take them: at their own size, and
// scaled down to cover a slide as backgrounds are.
#include "fuzz_support.h"
#include "platform/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  window::Image image;
  std::string why;
  picture::DecodeJpeg(fuzzsupport::AsText(data, size), image, why);
  picture::DecodeJpeg(fuzzsupport::AsText(data, size), image, why, picture::TFitArea{800, 600});
  return 0;
}
