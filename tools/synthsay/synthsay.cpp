// synthsay DATABASE OUT.wav < lines
//
// Sends each line of standard input ("name duration [position pitch]...") to the synthesizer
// and writes the samples as a 16 kHz mono WAV file, so that a developer can hear the voice.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "synth/mbrola_api.h"

namespace {

// Appends the low `bytes` bytes of `value`, least significant first; 1 with 2 bytes gives 0x01
// 0x00.
void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// Builds the 44-byte header of a 16-bit mono PCM WAV file: the RIFF size counts the 36 header
// bytes after it plus the data, and the byte rate is rate * 2, so 16000 gives 32000.
std::string WaveHeader(uint32_t dataBytes, uint32_t rate) {
  std::string h = "RIFF";
  PutLittleEndian(h, dataBytes + 36, 4);
  h += "WAVEfmt ";
  PutLittleEndian(h, 16, 4);
  PutLittleEndian(h, 1, 2);
  PutLittleEndian(h, 1, 2);
  PutLittleEndian(h, rate, 4);
  PutLittleEndian(h, rate * 2, 4);
  PutLittleEndian(h, 2, 2);
  PutLittleEndian(h, 16, 2);
  h += "data";
  PutLittleEndian(h, dataBytes, 4);
  return h;
}

void Drain(std::vector<short>& samples) {
  short buffer[4096];
  // Reads until read_MBR returns 0; a negative count ends the drain without adding anything.
  while (int n = read_MBR(buffer, 4096)) {
    if (n < 0) return;
    samples.insert(samples.end(), buffer, buffer + n);
  }
}

void ReportError(const std::string& line) {
  char text[256];
  lastErrorStr_MBR(text, sizeof text);
  std::cerr << "synthsay: " << text << " (line: " << line << ")\n";
  // The reset comes after the error text is taken, so the next line starts from a fresh state.
  reset_MBR();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: synthsay DATABASE OUT.wav < phoneme-lines\n";
    return 2;
  }
  if (init_MBR(argv[1]) < 0) {
    std::cerr << "synthsay: cannot open the database " << argv[1] << "\n";
    return 1;
  }
  std::vector<short> samples;
  for (std::string line; std::getline(std::cin, line);) {
    // getline drops the line end, so one is added back before the line goes to the synthesizer;
    // the samples are drained after each line.
    write_MBR((line + "\r\n").c_str());
    if (lastError_MBR() != 0) ReportError(line);
    Drain(samples);
  }
  // After the last line, flush_MBR and a last Drain collect the samples the synthesizer still
  // holds.
  flush_MBR();
  Drain(samples);
  close_MBR();
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::cerr << "synthsay: cannot write " << argv[2] << "\n";
    return 1;
  }
  auto bytes = static_cast<uint32_t>(samples.size() * 2);
  std::string header = WaveHeader(bytes, 16000);
  bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
            std::fwrite(samples.data(), 2, samples.size(), out) == samples.size();
  // fclose runs first, so the file is closed even when a write failed.
  ok = std::fclose(out) == 0 && ok;
  if (!ok) std::cerr << "synthsay: cannot write " << argv[2] << "\n";
  return ok ? 0 : 1;
}
