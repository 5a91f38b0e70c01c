// The recorded voice's diphone index (DIFONES2.IND): 15-byte records of a name, a sample
// count and an offset into the data file. The input is the index over a data file of known
// samples; then sentences are spoken with it, every unit looked up in the index.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/text.h"
#include "speech/krTradut.h"
#include "speech/krinter.h"

namespace {

constexpr std::size_t kDataBytes = 1 << 17;

// The voice's folder with its rules and exceptions and a data file of a rising ramp.
bool StartVoice() {
  namespace fs = std::filesystem;
  const fs::path folder = fuzzsupport::DriveC() + "/difones";
  fs::create_directories(folder);
  for (const char* name : {"regras.rgr", "portug.exc"})
    fs::copy_file(BRELVIN_SOURCE_DIR "/data/som/" + std::string(name), folder / name,
                  fs::copy_options::overwrite_existing);
  std::vector<char> samples(kDataBytes);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i);
  std::ofstream(folder / "DIFONES2.DIF", std::ios::binary).write(samples.data(), kDataBytes);
  std::ofstream(folder / "DIFONES2.IND");
  std::ofstream(fuzzsupport::DriveC() + "/windows/HALVUM.INI")
      << "[TRADUTOR]\r\ndirLetras=c:\\difones\r\nDIRDIFONES=c:\\difones\r\n";
  krTradut::SetBufferSink([](const uint8_t*, std::size_t) {});
  return krTradut::InitDiphoneSpeech() == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool started = StartVoice();
  static const std::vector<std::string> units = [] {
    std::vector<std::string> all;
    for (const char* text : {"Olá, bom dia! Quanto é 25 mais 3? Cinqüenta.",
                             "chuva, lhama, nhoque; três pães e mãos: exceção"}) {
      all.emplace_back();
      krinter::TranslateToPhoneticUnits(text::Utf8ToCp1252(text), all.back());
    }
    return all;
  }();
  if (!started) std::abort();
  fuzzsupport::WriteInput("difones/DIFONES2.IND", data, size);
  if (krTradut::OpenDiphoneBase())
    for (const std::string& u : units) krTradut::SpeakTranscription(u, false);
  return 0;
}
