// The voice bank file: every diphone of the phone set, cut from espeak-ng carriers.
//
// Little-endian throughout:
//   "BRVDIPH2"
//   u32 sample rate, f32 pitch of the recordings in Hz, u32 phone count N,
//   N times: u8 name length, the name's bytes,
//   N x N u32: where each diphone's record starts in the file, ascending,
//   N x N diphone records in the order first * N + second, each:
//     u32 sample count, u32 begin, u32 boundary, u32 end, u32 mark count,
//     the samples (i16), the pitch marks (u32, sample indexes, ascending).
// A diphone runs from `begin` (the middle of its first phone) through `boundary` (where the
// second phone starts) to `end` (the middle of the second phone); the samples reach a little
// beyond both middles so that grains taken there are whole. The table of record starts lets
// the synthesizer open the bank without reading every record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

inline constexpr std::string_view kBankMagic = "BRVDIPH2";

struct Diphone {
  std::vector<int16_t> samples;
  uint32_t begin = 0;
  uint32_t boundary = 0;
  uint32_t end = 0;
  std::vector<uint32_t> marks;
};

struct Bank {
  uint32_t rate = 16000;
  float pitchHz = 0;
  std::vector<std::string> phones;
  std::vector<Diphone> diphones;  // phones.size() squared
};

}  // namespace synth
