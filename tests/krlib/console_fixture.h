// A fresh console for each test: its own drive tree (and settings file), no window yet.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/KrCrt.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/window.h"
#include "support/reset_krlib.h"
#include "support/temp_root.h"

namespace consoletest {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetKrlib(); }
  void TearDown() override { testsupport::ResetKrlib(); }

  // The [VIDEO] / [BRAILLE] settings of the family settings file.
  void Settings(const std::string& ini) { root.Write("c/windows/HALVUM.INI", ini); }
  // A small font keeps the framebuffer small.
  void SmallFont(const std::string& more = "") {
    Settings("[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n" + more);
  }

  static std::string Row(int row) {  // 1-based screen row, trailing blanks removed
    std::string r = KrCrt::SnapshotScreen().Chars[row - 1];
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
  }
  static uint8_t Attr(int col, int row) {  // 1-based screen cell
    return static_cast<uint8_t>(KrCrt::SnapshotScreen().Attrs[row - 1][col - 1]);
  }
  static void Write(const std::string& s) {
    KrCrt::WriteChars(s.data(), static_cast<uint16_t>(s.size()));
  }
  // Every byte queued now, in order.
  static std::vector<int> Drain() {
    std::vector<int> out;
    while (KrCrt::KeyWaiting()) out.push_back(static_cast<unsigned char>(KrCrt::ReadKeyChar()));
    return out;
  }

  testsupport::TempRoot root;
};

}  // namespace consoletest
