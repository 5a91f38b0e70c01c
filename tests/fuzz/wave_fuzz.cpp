// WAV files and images: parsed by the sound layer, played by the wave player from memory and
// from the file, plainly and with fast playback and speech cutting.
#include "fuzz_support.h"
#include "platform/audio.h"
#include "speech/krwav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view image = fuzzsupport::AsText(data, size);
  audio::ParseWaveImage(image);
  fuzzsupport::WriteInput("t.wav", data, size);
  for (bool changed : {false, true}) {
    krwav::WaveFastPlayback = krwav::WaveCutSpeech = changed;
    krwav::PlayWaveImage(image);
    krwav::PlayWaveFile("c:\\t.wav");
  }
  krwav::WaveFastPlayback = krwav::WaveCutSpeech = false;
  return 0;
}
