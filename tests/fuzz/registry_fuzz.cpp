// The registry file REGISTRY.REG: text and number values under the keys the voice reads.
#include "fuzz_support.h"
#include "tts/minireg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzsupport::WriteInput("windows/REGISTRY.REG", data, size);
  std::string value;
  std::vector<uint8_t> bytes;
  minireg::RegReadString(minireg::HKEY_LOCAL_MACHINE, "SOFTWARE\\TCTS\\Mbrola\\databases\\VQ3\\",
                         value);
  minireg::RegReadValue(minireg::HKEY_LOCAL_MACHINE, "SOFTWARE\\TCTS\\Mbrola\\x\\count",
                        minireg::REG_DWORD, bytes);
  return 0;
}
