// The real synthesizer library, loaded through the binding, for the tests of both.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tts/mbrola.h"

namespace synthtest {
inline std::string LibraryPath() { return BRELVIN_BINARY_DIR "/libmbrola.so"; }

inline std::string LacksAppendf0Path() {
  return BRELVIN_BINARY_DIR "/testlibs/lacking_appendf0/libmbrola.so";
}

inline std::string DatabasePath() { return BRELVIN_BINARY_DIR "/data/ivoratts/vq3"; }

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
  // Reads until read_MBR returns 0. A negative return is an error code: it ends the loop and
  // nothing is appended.
  while (int n = mbrola::read_MBR(buffer.data(), int(buffer.size()))) {
    if (n < 0) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  }
  return out;
}

inline std::vector<short> Synthesize(const std::string& lines) {
  mbrola::write_MBR(lines.c_str());
  // The flush makes the library render the last phones as well, so ReadAll returns every sample
  // the lines describe.
  mbrola::flush_MBR();
  return ReadAll();
}

inline double MeasureHz(const std::vector<short>& samples, long center, int rate = 16000) {
  // At 16000 Hz, half is 400 samples, 25 ms on either side of center. Lags run from 40 to 266
  // samples, that is from 400 Hz down to about 60 Hz.
  const long half = rate / 40;  // a 50 ms window
  const int shortest = rate / 400, longest = rate / 60;
  long first = center - half;
  // Returns 0 when the window, shifted by the longest lag plus one, would run past either end of
  // the samples.
  if (first < 0 || center + half + longest + 1 >= long(samples.size())) return 0;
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
  // Lags one below shortest and one above longest are filled too, so the parabola below always
  // finds both neighbours of best.
  std::vector<double> r(std::size_t(longest + 2), 0.0);
  int best = shortest;
  for (int lag = shortest - 1; lag <= longest + 1; ++lag) {
    r[std::size_t(lag)] = correlation(lag);
    if (lag >= shortest && lag <= longest && r[std::size_t(lag)] > r[std::size_t(best)]) best = lag;
  }
  // A peak at a half, a third or a quarter of the lag that is nearly as strong is the true
  // period (marks fall on whole samples, so a few periods together repeat best).
  for (int k = 4; k >= 2; --k) {
    int h = int(std::lround(double(best) / k));
    if (h - 1 < shortest) continue;
    int peak = h;
    for (int lag = h - 1; lag <= h + 1; ++lag)
      if (r[std::size_t(lag)] > r[std::size_t(peak)]) peak = lag;
    if (r[std::size_t(peak)] > 0.9 * r[std::size_t(best)]) {
      best = peak;
      break;
    }
  }
  // A parabola through the three correlations refines the lag. With 0.8, 0.9 and 0.85 around a
  // best of 160, the shift is 0.5 × -0.05 / -0.15 ≈ 0.167, giving 16000 / 160.167 ≈ 99.9 Hz.
  double left = r[std::size_t(best - 1)], here = r[std::size_t(best)],
         right = r[std::size_t(best + 1)];
  double denominator = left - 2 * here + right;
  double shift = denominator != 0 ? 0.5 * (left - right) / denominator : 0;
  return rate / (best + shift);
}

}  // namespace synthtest
