// A console and speech front end for tests of the keyboard-driven widgets: keys come from a
// key script (fed only when the program blocks for a key, so a beep's flush loses nothing),
// what is said and spelled comes from the trace, and every sound heard comes back as a
// token: 'c' for a character's sound, the file name for a named sound, click and beep.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/KrCrt.h"
#include "platform/backends.h"
#include "platform/audio.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "speech/krTradut.h"
#include "speech/krwav.h"
#include "speech/krwin.h"
#include "support/reset_krlib.h"
#include "support/temp_root.h"

namespace editortest {

// The letters folder of the default settings, where both kinds of sounds live.
inline const std::string kLetters = "c:\\tarquo\\som\\letras\\";
inline const std::string kLettersHost = "c/tarquo/som/letras/";

inline std::string Le(uint32_t v, int size) {
  std::string s;
  for (int i = 0; i < size; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// An 8-bit mono wave whose samples begin with a marker that names the sound.
inline std::string MarkedWave(const std::string& marker) {
  std::string data = marker + std::string(8, '\0');
  return "RIFF" + Le(static_cast<uint32_t>(36 + data.size()), 4) + "WAVEfmt " + Le(16, 4) +
         Le(1, 2) + Le(1, 2) + Le(11025, 4) + Le(11025, 4) + Le(1, 2) + Le(8, 2) + "data" +
         Le(static_cast<uint32_t>(data.size()), 4) + data;
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetKrlib();
    audio::SetImmediateForTests(true);
    KrCrt::BreakEnabled = false;  // Alt keys come to the console
    root.Write("c/windows/HALVUM.INI", "[VIDEO]\r\nLARGURALETRA=8\r\nALTURALETRA=16\r\n");
    for (int c = 1; c < 256; ++c)
      root.Write(kLettersHost + "_" + std::to_string(c) + ".wav",
                 MarkedWave(std::string("\1") + static_cast<char>(c)));
    for (const char* name : {"_DEL", "_APFCPO", "_APICPO", "_CPOAPA", "_FALACI", "_FALDLG",
                             "_VELOC", "_FON97", "_hora", "_horas", "_de", "dtmf_1", "dtmf_2"})
      root.Write(kLettersHost + name + ".wav", MarkedWave(std::string("\2") + name));
    krTradut::SetLettersFolderForTests(kLetters);
    krwin::SetSoundFoldersForTests(krwin::ProgramSoundFolder, kLetters);
    setenv("BRELVIN_TEST_TRACE", (root.path() + "/trace.txt").c_str(), 1);
    setenv("BRELVIN_TEST_INPUT", (root.path() + "/keys.txt").c_str(), 1);
    backends::Choose();
    messages::AddIdleTask([this] {
      waitScreen = KrCrt::SnapshotScreen();
      waitCol = KrCrt::CursorCol();
    });
  }
  void TearDown() override {
    unsetenv("BRELVIN_TEST_TRACE");
    unsetenv("BRELVIN_TEST_INPUT");
    backends::Choose();
    testsupport::ResetKrlib();
  }

  // The next key script; a few Esc follow, so that an edit that fails to end where the
  // script does still returns (and the test fails on what it got).
  void Keys(const std::vector<std::string>& lines) {
    std::string script;
    for (const auto& l : lines) script += l + "\n";
    script += "key:Esc\nkey:Esc\nkey:Esc\n";
    root.Write("keys.txt", script);
    root.Write("trace.txt", "");
    testmode::ResetForTests();
    audio::RecordWritesForTests(true);
  }

  // The sounds heard since Keys, in order.
  static std::string Sounds() {
    std::string out;
    for (const auto& block : audio::RecordedWritesForTests()) {
      const std::string& b = block.bytes;
      std::string token;
      if (b.size() >= 2 && b[0] == '\1') token = std::string("'") + b[1] + "'";
      else if (!b.empty() && b[0] == '\2') token = std::string(b.c_str() + 1);
      else if (b.size() == 256) token = "click";
      else if (b.size() == 512) token = "beep";
      else token = "?";
      out += (out.empty() ? "" : " ") + token;
    }
    return out;
  }

  // The say and spell lines of the trace since Keys, joined by " / ".
  std::string Speech() const {
    std::string out;
    for (const auto& line : TraceLines())
      if (line.rfind("say ", 0) == 0 || line.rfind("spell ", 0) == 0)
        out += (out.empty() ? "" : " / ") + line;
    return out;
  }

  std::vector<std::string> TraceLines() const {
    std::istringstream in(root.Read("trace.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // A screen row (1-based) now, and as it was when the last key was waited for.
  static std::string Row(int row) { return Trimmed(KrCrt::SnapshotScreen().Chars[row - 1]); }
  std::string WaitRow(int row) const { return Trimmed(waitScreen.Chars[row - 1]); }
  uint8_t WaitAttr(int col, int row) const {
    return static_cast<uint8_t>(waitScreen.Attrs[row - 1][col - 1]);
  }

  testsupport::TempRoot root;
  KrCrt::TScreenSnapshot waitScreen;
  int waitCol = 0;
};

}  // namespace editortest
