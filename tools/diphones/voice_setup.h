// Opens the recorded voice over a folder of the build, through the real start-up: a private
// drive tree whose settings file names that folder for the letters and the diphones.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/files.h"
#include "speech/krTradut.h"

namespace voicetools {

inline int OpenVoiceOver(const std::string& folder) {
  namespace fs = std::filesystem;
  fs::path root =
      fs::temp_directory_path() / ("brelvin-voice-" + std::to_string(std::random_device{}()));
  fs::create_directories(root / "c" / "windows");
  ::setenv("BRELVIN_ROOT", root.c_str(), 1);
  const std::string windowsFolder = files::WindowsPath(fs::absolute(folder).string());
  std::ofstream(root / "c" / "windows" / "HALVUM.INI")
      << "[TRADUTOR]\r\ndirLetras=" << windowsFolder << "\r\nDIRDIFONES=" << windowsFolder
      << "\r\n";
  int result = krTradut::InitDiphoneSpeech();
  fs::remove_all(root);
  return result;
}

}  // namespace voicetools
