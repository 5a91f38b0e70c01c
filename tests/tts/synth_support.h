// The real synthesizer library, loaded through the binding, for the tests of both.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tts/mbrola.h"

namespace synthtest {
inline std::string LibraryPath() { return BRELVIN_BINARY_DIR "/libmbrola.so"; }

inline std::string LacksAppendf0Path() {
  return BRELVIN_BINARY_DIR "/testlibs/lacking_appendf0/libmbrola.so";
}

inline std::string DatabasePath() {
  std::string path = BRELVIN_BINARY_DIR "/testlibs/simple.voice";
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs("BRVDIPH1", f);
  std::fclose(f);
  return path;
}

inline bool LoadAndOpen() {
  mbrola::SetLibraryPathForTests(LibraryPath());
  if (!mbrola::LoadMbrolaLibrary()) {
    ADD_FAILURE() << "cannot load " << LibraryPath();
    return false;
  }
  int result = mbrola::init_MBR(DatabasePath().c_str());
  EXPECT_EQ(result, 0) << "cannot open " << DatabasePath();
  return result == 0;
}

inline void CloseAndUnload() {
  if (mbrola::MbrolaLibrary) mbrola::close_MBR();
  mbrola::UnloadMbrolaLibrary();
  mbrola::SetLibraryPathForTests("");
}

inline std::vector<short> ReadAll() {
  std::vector<short> out;
  std::vector<short> buffer(16000);
  while (int n = mbrola::read_MBR(buffer.data(), int(buffer.size()))) {
    if (n < 0) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  }
  return out;
}

inline std::vector<short> Synthesize(const std::string& lines) {
  mbrola::write_MBR(lines.c_str());
  mbrola::flush_MBR();
  return ReadAll();
}

inline double MeasureHz(const std::vector<short>& samples, long center, int rate = 16000) {
  const long half = rate / 40;  // a 50 ms window
  const int shortest = rate / 500, longest = rate / 50;
  long first = center - half;
  if (first < 0 || center + half + longest >= long(samples.size())) return 0;
  auto correlation = [&](int lag) {
    double sum = 0, a = 0, b = 0;
    for (long i = first; i < center + half; ++i) {
      double x = samples[std::size_t(i)], y = samples[std::size_t(i + lag)];
      sum += x * y;
      a += x * x;
      b += y * y;
    }
    return a > 0 && b > 0 ? sum / std::sqrt(a * b) : 0.0;
  };
  std::vector<double> r(std::size_t(longest + 2), 0.0);
  for (int lag = shortest - 1; lag <= longest + 1; ++lag) r[std::size_t(lag)] = correlation(lag);
  // The first lag that comes close to the best one, against octave errors.
  double best = 0;
  for (int lag = shortest; lag <= longest; ++lag) best = std::max(best, r[std::size_t(lag)]);
  for (int lag = shortest; lag <= longest; ++lag) {
    double here = r[std::size_t(lag)];
    if (here < 0.85 * best || here < r[std::size_t(lag - 1)] || here < r[std::size_t(lag + 1)])
      continue;
    double left = r[std::size_t(lag - 1)], right = r[std::size_t(lag + 1)];
    double denominator = left - 2 * here + right;
    double shift = denominator != 0 ? 0.5 * (left - right) / denominator : 0;
    return rate / (lag + shift);
  }
  return 0;
}

}  // namespace synthtest
