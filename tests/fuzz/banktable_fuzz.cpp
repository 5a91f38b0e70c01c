// The bank's table of diphone records: opened by the voice, then every diphone it lists taken
// from its record (a record is read the first time a grain needs it) and laid at a few marks.
#include <string>

#include "fuzz_support.h"
#include "synth/mbrola_api.h"
#include "synth/voice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzsupport::WriteInput("bank", data, size);
  std::string why;
  if (synth::OpenVoice(fuzzsupport::DriveC() + "/bank", why) == MBR_ERROR_NONE) {
    const int phones = std::stoi(synth::VoiceInfo(1));  // "<count> phones, ..."
    synth::OverlapBuffer out{0, std::vector<float>(1200)};
    for (int first = 0; first < phones; ++first)
      for (int second = 0; second < phones; ++second) {
        // The phone `second` leads in from `first` and out into `first`.
        synth::PhoneSpan phone{second, first, first, 100, 1100};
        for (double mark : {100.0, 400.0, 700.0, 1099.0})
          synth::AddGrain(phone, mark, 80.0 + first, out);
      }
  }
  synth::CloseVoice();
  return 0;
}
