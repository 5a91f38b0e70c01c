// BMP pictures, as the console loads them.
#include "console/KrCrt.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzsupport::WriteInput("t.bmp", data, size);
  KrCrt::LoadPictureFile("c:\\t.bmp");
  return 0;
}
