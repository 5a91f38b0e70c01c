// Game files (.brl): load, and when the load succeeds, what is saved must load again and save
// the same text, so that nothing read is lost on the way.
#include <filesystem>
#include <optional>

#include "fuzz_support.h"
#include "game/qearq.h"
#include "game/qevars.h"
#include "platform/files.h"

namespace {

// Loads the game file, saves it and returns the saved text; nothing when it did not load.
std::optional<std::string> LoadAndSave(const char* name) {
  qevars::ResetForTests();
  if (!qearq::LoadGameFile(name).Ok) return std::nullopt;
  // Saved as a new file: a save would not overwrite, unasked, one that an earlier input left
  // and this game never read.
  std::filesystem::remove(fuzzsupport::DriveC() + "/saved.brl");
  qevars::GameFileName = "c:\\saved.brl";
  if (!qearq::SaveGameFile().Ok) __builtin_trap();
  return files::ReadFile("c:\\saved.brl");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzsupport::WriteInput("t.brl", data, size);
  if (std::optional<std::string> first = LoadAndSave("c:\\t.brl")) {
    fuzzsupport::WriteInput("t.brl", reinterpret_cast<const uint8_t*>(first->data()),
                            first->size());
    std::optional<std::string> second = LoadAndSave("c:\\t.brl");
    if (!second) __builtin_trap();            // a saved game must load
    if (*second != *first) __builtin_trap();  // and save as it was saved
  }
  qevars::ResetForTests();
  return 0;
}
