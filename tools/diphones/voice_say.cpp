// Speaks a sentence with the recorded voice into a WAV file, through the real letter-to-sound
// rules, unit chain and base: the listening check of the voice.
//
// usage: voice_say <output.wav> <sentence, UTF-8> [voice folder]

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "speech/krTradut.h"
#include "speech/krinter.h"
#include "speech/krwin.h"
#include "voice_setup.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s <output.wav> <sentence> [voice folder]\n", argv[0]);
    return 2;
  }
  if (int result = voicetools::OpenVoiceOver(argc > 3 ? argv[3] : BRELVIN_VOICE_FOLDER);
      result != 0) {
    std::fprintf(stderr, "the recorded voice did not start: %d\n", result);
    return 1;
  }
  std::vector<uint8_t> samples;
  krTradut::SetBufferSink([&samples](const uint8_t* image, std::size_t size) {
    samples.insert(samples.end(), image + 44, image + size);
  });
  std::string units;
  krinter::TranslateToPhoneticUnits(text::Utf8ToCp1252(argv[2]), units);
  std::printf("%s\n", text::Cp1252ToUtf8(units).c_str());
  krTradut::SpeakTranscription(units, false);
  krTradut::CloseDiphoneBase();
  std::vector<uint8_t> image(44);
  krwin::FillWaveHeader(image.data(), static_cast<int>(samples.size()), 11025, 8, 1);
  image.insert(image.end(), samples.begin(), samples.end());
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return out ? 0 : 1;
}
