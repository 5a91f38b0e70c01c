// The settings file HALVUM.INI: the keys of the sections the input names, the recorded voice's
// profile, and the console's settings as the window is created from them.
#include "console/KrCrt.h"
#include "fuzz_support.h"
#include "platform/settings.h"
#include "speech/krwin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Each input is a new file, even when it has the size and time of the one before.
  settings::ResetForTests();
  fuzzsupport::WriteInput("windows/HALVUM.INI", data, size);
  std::string_view text = fuzzsupport::AsText(data, size);
  std::string section = "VIDEO";
  for (std::size_t at = 0; at < text.size() && at < 4096;) {
    std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line[0] == '[') section = std::string(line.substr(1, line.find(']') - 1));
    else if (auto eq = line.find('='); eq != std::string_view::npos)
      settings::ReadProfileString(settings::FamilySettingsPath(), section,
                                  std::string(line.substr(0, eq)), "", 255);
    at = end + 1;
  }
  krwin::LoadVoiceProfile(1);
  KrCrt::ResetForTests();
  KrCrt::EnsureConsoleWindow();
  KrCrt::ResetForTests();
  return 0;
}
