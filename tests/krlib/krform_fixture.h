// A console in test mode for the spoken widgets: keys come from a key script (so that no key is
// lost to the keyboard flush of a beep), speech and beeps are read back from the trace.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "speech/krwin.h"
#include "widgets/krform.h"
#include "platform/backends.h"

namespace krformtest {

// The screen of one wait for a key, as the trace records it.
struct TKeyWait {
  int Col = 0, Row = 0;
  std::vector<std::string> Rows;  // 25 rows, UTF-8, trailing blanks removed
};

class WidgetTest : public consoletest::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    SmallFont();
    trace_ = root.path() + "/trace.txt";
    script_ = root.path() + "/keys.txt";
    // In test mode before the console opens, so that the whole test runs on the test mode's
    // clock: opened on the real one, keys pushed by the test could count as typed after the
    // prompt came up on a busy machine, and a form would keep them.
    setenv("BRELVIN_TEST_TRACE", trace_.c_str(), 1);
    backends::Choose();
    KrCrt::EnsureConsoleWindow();
  }
  void TearDown() override {
    unsetenv("BRELVIN_TEST_INPUT");
    unsetenv("BRELVIN_TEST_TRACE");
    backends::Choose();
    ConsoleTest::TearDown();
  }

  // The key script of one case, one event a line ("key:Down", "text:c"); the trace starts anew.
  void Keys(const std::vector<std::string>& events) {
    std::ofstream out(script_, std::ios::binary);
    for (const auto& e : events) out << e << "\n";
    out.close();
    std::ofstream(trace_, std::ios::binary | std::ios::trunc);
    setenv("BRELVIN_TEST_INPUT", script_.c_str(), 1);
    backends::Choose();
    testmode::ResetForTests();
  }

  std::vector<std::string> TraceLines() const {
    std::ifstream in(trace_, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // What was heard: the say, spell, sound and beep records, in order.
  std::vector<std::string> Heard() const {
    std::vector<std::string> heard;
    for (const auto& line : TraceLines()) {
      std::string kind = line.substr(0, line.find(' '));
      if (kind == "say" || kind == "spell" || kind == "sound" || kind == "beep")
        heard.push_back(line);
    }
    return heard;
  }

  std::vector<TKeyWait> KeyWaits() const {
    std::vector<TKeyWait> waits;
    auto lines = TraceLines();
    for (std::size_t i = 0; i + 27 <= lines.size(); ++i) {
      if (lines[i] != "keywait") continue;
      TKeyWait w;
      std::istringstream(lines[i + 1].substr(7)) >> w.Col >> w.Row;
      for (int r = 0; r < KrCrt::ScreenHeight; ++r) w.Rows.push_back(lines[i + 2 + r].substr(1));
      waits.push_back(w);
    }
    return waits;
  }

  // A recorded program sound of that name.
  void RecordedSound(const std::string& name) {
    krwin::SetSoundFoldersForTests("c:\\sons\\", krwin::LetterSoundFolder);
    std::string image(44 + 64, '\x80');
    krwin::FillWaveHeader(reinterpret_cast<uint8_t*>(image.data()), 64, 11025, 8, 1);
    root.Write("c/sons/" + name + ".wav", image);
  }

  // Fills the whole screen with text of many colours.
  static void ColourfulScreen() {
    for (int row = 1; row <= KrCrt::ScreenHeight; ++row)
      for (int col = 1; col <= KrCrt::ScreenWidth; ++col) {
        KrCrt::TextAttribute = static_cast<uint8_t>((row * 7 + col * 3) & 0x7F);
        KrCrt::MoveCursor(col, row);
        KrCrt::WriteOneChar(static_cast<char>('!' + (row * 11 + col) % 90));
      }
  }

 private:
  std::string trace_, script_;
};

}  // namespace krformtest
