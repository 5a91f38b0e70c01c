/*
 * Writes 16-bit mono PCM WAV files as their samples arrive. Open writes a header whose data length
 * is zero, Append adds samples in little-endian order and counts the bytes actually written, and
 * Flush or Close writes the header again with that count. One mutex guards the file and its
 * counters, so Append and Flush may run on different threads.
 */
#include "platform/wavefile.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"

namespace wavefile {

namespace {

void PutLe(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The whole 44-byte header is written again at the start of the file, then the position goes back
// to the end so the next Append continues the data. For example, 22050 samples per second give a
// byte rate of 44100, and 1000 data bytes give a RIFF size of 1036.
void WriteHeader(std::FILE* f, uint32_t rate, uint32_t dataBytes) {
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                   16,  0,   0,   0,   1, 0, 1, 0};
  PutLe(h + 4, dataBytes + 36, 4);
  PutLe(h + 24, rate, 4);
  PutLe(h + 28, rate * 2, 4);
  PutLe(h + 32, 2, 2);
  PutLe(h + 34, 16, 2);
  std::copy_n("data", 4, h + 36);
  PutLe(h + 40, dataBytes, 4);
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, f);
  std::fseek(f, 0, SEEK_END);
}

}  // namespace

TWaveFile::~TWaveFile() { Close(); }

bool TWaveFile::Open(std::string_view windowsPath, uint32_t samplesPerSec) {
  Close();
  std::lock_guard lock(lock_);
  file_ = std::fopen(files::HostPath(windowsPath).c_str(), "w+b");
  if (!file_) return false;
  rate_ = samplesPerSec;
  dataBytes_ = 0;
  WriteHeader(file_, rate_, 0);
  return true;
}

void TWaveFile::Append(const int16_t* samples, std::size_t count) {
  std::vector<uint8_t> bytes(count * 2);
  for (std::size_t i = 0; i < count; ++i)
    PutLe(&bytes[2 * i], static_cast<uint16_t>(samples[i]), 2);
  std::lock_guard lock(lock_);
  if (!file_) return;
  // Only the bytes fwrite reports as written are counted, so the header never claims more data
  // than the file holds.
  dataBytes_ += static_cast<uint32_t>(std::fwrite(bytes.data(), 1, bytes.size(), file_));
}

void TWaveFile::Flush() {
  std::lock_guard lock(lock_);
  if (!file_) return;
  WriteHeader(file_, rate_, dataBytes_);
  std::fflush(file_);
}

void TWaveFile::Close() {
  Flush();
  std::lock_guard lock(lock_);
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace wavefile
