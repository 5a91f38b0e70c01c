// The built-in voice's bank: opened by the synthesizer, then a few phones spoken from it.
#include "fuzz_support.h"
#include "synth/mbrola_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzsupport::WriteInput("bank", data, size);
  if (init_MBR((fuzzsupport::DriveC() + "/bank").c_str()) == 0) {
    setNoError_MBR(1);
    write_MBR("_ 20\na 60 50 120\nt 40\ne 60 30 150 90 110\n_ 20\n");
    flush_MBR();
    short buffer[4096];
    while (read_MBR(buffer, 4096) > 0) {
    }
  }
  close_MBR();
  return 0;
}
