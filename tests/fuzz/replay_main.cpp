// Runs a harness once over each file named on the command line, as libFuzzer does when it is
// given files: the normal build replays the seeds and regression inputs without the fuzzer.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), {}};
    // Named before it runs, so that the input of a crash is the last one printed.
    std::printf("Running: %s (%zu bytes)\n", argv[i], data.size());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(data.data(), data.size());
  }
  std::printf("Executed %d inputs\n", argc - 1);
  return 0;
}
