// Game files (.brl): load, and when the load succeeds, the saved text must load again.
#include "fuzz_support.h"
#include "game/qearq.h"
#include "game/qevars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzsupport::WriteInput("t.brl", data, size);
  qevars::ResetForTests();
  if (qearq::LoadGameFile("c:\\t.brl").Ok) {
    std::string saved = qearq::GameFileText();
    fuzzsupport::WriteInput("t.brl", reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
    qevars::ResetForTests();
    if (!qearq::LoadGameFile("c:\\t.brl").Ok) __builtin_trap();  // a saved game must load
  }
  qevars::ResetForTests();
  return 0;
}
