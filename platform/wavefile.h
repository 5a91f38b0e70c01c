// WAV files written as their samples come (the speech worker's output to a file): 16-bit mono
// PCM, the header made right by Flush and Close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace wavefile {

// A 16-bit mono WAV file that the worker writes; its header is made right by Close.
class TWaveFile {
 public:
  ~TWaveFile();
  bool Open(std::string_view windowsPath, uint32_t samplesPerSec);
  void Append(const int16_t* samples, std::size_t count);
  void Flush();  // the header tells the length so far; the file stays open
  void Close();

 private:
  std::mutex lock_;
  std::FILE* file_ = nullptr;
  uint32_t rate_ = 0;
  uint32_t dataBytes_ = 0;
};

}  // namespace wavefile
