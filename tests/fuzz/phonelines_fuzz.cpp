// Phoneme lines, as the synthesizer takes them, spoken with the small bank of the seeds; the
// input is written in two pieces as the first byte says, so that lines span writes.
#include "fuzz_support.h"
#include "synth/mbrola_api.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool opened = init_MBR(BRELVIN_SOURCE_DIR "/tests/fuzz/seeds/bank/tiny") == 0;
  if (!opened || size == 0) return 0;
  reset_MBR();
  setNoError_MBR(data[0] & 1);
  setFreq_MBR(data[0] & 2 ? 8000 : 16000);
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t cut = std::min<std::size_t>(data[0], text.size());
  short buffer[4096];
  write_MBR(text.substr(0, cut).c_str());
  while (read_MBR(buffer, 4096) > 0) {
  }
  write_MBR(text.substr(cut).c_str());
  flush_MBR();
  while (read_MBR(buffer, 4096) > 0) {
  }
  return 0;
}
