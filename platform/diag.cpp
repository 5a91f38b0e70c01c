#include "platform/diag.h"

#include <cstdio>
#include <string>

#include "platform/testmode.h"
#include "platform/text.h"

namespace diag {

void Report(std::string_view what, std::string_view why) {
  std::string line = text::Cp1252ToUtf8(what) + ": " + std::string(why);
  std::fprintf(stderr, "brelvin: %s\n", line.c_str());
  testmode::TraceLine("diag " + line);
}

}  // namespace diag
