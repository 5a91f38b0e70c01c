// The [VIDEO] and [BRAILLE] settings: attribute, colour remap, fixed colours, font size.
#include "console_fixture.h"

namespace consoletest {
namespace {

using namespace KrCrt;

// These are COLORREF values, with red in the low byte and blue in the high byte.
constexpr int32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kBlack = 0;

// An empty ini writes no settings file at all. The attribute is the one the settings give before
// any colour call, and each pair names a console colour and the COLORREF PaletteColor must return
// for it.
struct SettingsCase {
  const char* name;
  std::string ini;
  uint8_t attribute;
  std::vector<std::pair<uint8_t, int32_t>> colours;  // console colour -> COLORREF
};

class SettingsTest : public ConsoleTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsTest, AttributeAndRemap) {
  const SettingsCase& c = GetParam();
  // Writing nothing is what makes the NoFile case start without a settings file.
  if (!c.ini.empty()) Settings(c.ini);
  EnsureConsoleWindow();
  EXPECT_EQ(TextAttribute, c.attribute);
  for (auto [index, colour] : c.colours)
    EXPECT_EQ(PaletteColor(index), colour) << "colour " << int(index);
}

// The attribute is CORFUNDO times 16 plus CORLETRA, so 1 and 14 give 0x1E. A foreground of 20 read
// from the file is kept whole, unlike SetForegroundColor. "2x" reads as 2 and "zz" as 0, giving
// 0x20. 134217743 is 2^27 + 15 and 134217729 is 2^27 + 1, and only their low bits count. In
// TABCORES the nth entry is the palette colour shown for console colour n, and unlisted colours
// keep their own. "4x" still counts as 4, but the entries after it are ignored, so colour 3 keeps
// its own colour and is not green.
INSTANTIATE_TEST_SUITE_P(
    Console, SettingsTest,
    ::testing::Values(
        SettingsCase{"NoFile", "", 15, {{0, kBlack}, {4, kRed}, {5, 0x8E008E}, {6, 0x222244}}},
        SettingsCase{"Colours", "[VIDEO]\nCORFUNDO=1\nCORLETRA=14\n", 0x1E, {}},
        SettingsCase{"ForegroundAbove15", "[VIDEO]\nCORFUNDO=0\nCORLETRA=20\n", 20, {}},
        SettingsCase{"EmptyForegroundIs7", "[VIDEO]\nCORLETRA=\n", 7, {}},
        SettingsCase{"EmptyBackgroundIs0", "[VIDEO]\nCORFUNDO=\nCORLETRA=12\n", 12, {}},
        SettingsCase{"DigitsBeforeABadCharacter", "[VIDEO]\nCORFUNDO=2x\nCORLETRA=zz\n", 0x20, {}},
        SettingsCase{"HugeNumbersGiveTheirLowBits",
                     "[VIDEO]\nCORFUNDO=-2147483648\nCORLETRA=134217743\n", 0x0F, {}},
        SettingsCase{"HugeBackground", "[VIDEO]\nCORFUNDO=134217729\nCORLETRA=14\n", 0x1E, {}},
        SettingsCase{"RemapTwo", "[VIDEO]\nTABCORES=4,1\n", 15,
                     {{0, kRed}, {1, kBlue}, {2, kGreen}, {15, 0xFFFFFF}}},
        SettingsCase{"RemapAbove15IsBlack", "[VIDEO]\nTABCORES=0,20\n", 15, {{1, kBlack}}},
        SettingsCase{"RemapStopsAtABadEntry", "[VIDEO]\nTABCORES= 2 , 4x ,2,2\n", 15,
                     {{0, kGreen}, {1, kRed}, {2, kGreen}, {3, 0xFFFF00}}},
        SettingsCase{"EmptyRemapIsIdentity", "[VIDEO]\nTABCORES=\n", 15, {{4, kRed}}},
        SettingsCase{"IndexOutsidePaletteIsBlack", "", 15, {{16, kBlack}, {200, kBlack}}}),
    [](const auto& info) { return std::string(info.param.name); });

// With CORESFIXAS=Sim the colour calls change nothing, and the attribute stays the settings' 0x1E.
TEST_F(ConsoleTest, FixedColoursIgnoreColourCalls) {
  Settings("[VIDEO]\nCORESFIXAS=Sim\nCORFUNDO=1\nCORLETRA=14\n");
  SetForegroundColor(2);
  SetBackgroundColor(3);
  EXPECT_EQ(TextAttribute, 0x1E);
}

// Any other value leaves the calls free: background 3 and foreground 2 give 0x32.
TEST_F(ConsoleTest, ColoursAreFreeWithoutFixedColours) {
  Settings("[VIDEO]\nCORESFIXAS=N\n");
  SetForegroundColor(2);
  SetBackgroundColor(3);
  EXPECT_EQ(TextAttribute, 0x32);
}

struct FontCase {
  const char* name;
  std::string ini;
  int width;
  int height;  // the cell height may differ by a pixel from the request
};

class FontSizeTest : public ConsoleTest, public ::testing::WithParamInterface<FontCase> {};

// The dummy display is 1024 x 768: when the size is not given, the 13 x 29 pixels it gives
// would make 80 columns 1040 pixels wide, and the letters are narrowed to fit; so is a font's
// own width. The window holds the 80 x 25 cells whole.
TEST_P(FontSizeTest, CellSize) {
  // The checks after the cell size ask that the window be exactly 80 by 25 cells, with no border
  // or spare pixels.
  const FontCase& c = GetParam();
  Settings(c.ini);
  EnsureConsoleWindow();
  window::FontMetrics m = window::Metrics();
  EXPECT_EQ(m.cellWidth, c.width);
  EXPECT_NEAR(m.cellHeight, c.height, 1);
  window::Rect r = window::WindowRect();
  EXPECT_EQ(r.w, 80 * m.cellWidth);
  EXPECT_EQ(r.h, 25 * m.cellHeight);
}

// With no width given, or an empty one, the width is 12, the largest with 80 columns inside 1024
// pixels, and the height is 29. LARGURALETRA=0 asks for the font's own width, which is narrowed to
// 12 in the same way while the height of 30 is kept. An unknown face still gets the size it asked
// for.
INSTANTIATE_TEST_SUITE_P(
    Console, FontSizeTest,
    ::testing::Values(FontCase{"Given", "[VIDEO]\nLARGURALETRA=10\nALTURALETRA=20\n", 10, 20},
                      FontCase{"Missing", "[VIDEO]\n", 12, 29},
                      FontCase{"Empty", "[VIDEO]\nLARGURALETRA=\nALTURALETRA=\n", 12, 29},
                      FontCase{"OwnWidthTooWide", "[VIDEO]\nLARGURALETRA=0\nALTURALETRA=30\n", 12,
                               30},
                      FontCase{"UnknownFaceAndNormalWeight",
                               "[VIDEO]\nFONTE=No Such Face\nPESOLETRA=400\nLARGURALETRA=9\n"
                               "ALTURALETRA=18\n",
                               9, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// Sizes beyond the display are the largest that fit it; a negative height counts as its size.
TEST_F(ConsoleTest, FontSizesBeyondTheDisplayShrinkToFitIt) {
  // 99999999 columns and a width of 96 both exceed 1024 / 80 = 12, so both become 12. Height
  // 46341, like the negative height taken as its size, exceeds 768 / 25 = 30 and becomes at most
  // 30. ResetForTests between rounds makes the next EnsureConsoleWindow read the new settings into
  // a fresh window.
  for (const char* ini : {"[VIDEO]\nLARGURALETRA=99999999\nALTURALETRA=46341\n",
                          "[VIDEO]\nLARGURALETRA=96\nALTURALETRA=-2147483648\n"}) {
    Settings(ini);
    EnsureConsoleWindow();
    EXPECT_EQ(window::Metrics().cellWidth, 1024 / 80) << ini;
    EXPECT_NEAR(window::Metrics().cellHeight, 768 / 25, 1) << ini;
    EXPECT_LE(window::Metrics().cellHeight, 768 / 25) << ini;
    KrCrt::ResetForTests();
  }
}

TEST_F(ConsoleTest, FontFileIsFoundForTheDefaultFace) {
  SmallFont();
  EnsureConsoleWindow();
  // With the default face's font file found, the built-in bitmap font is not used.
  EXPECT_FALSE(window::UsingBitmapFont());
}

TEST_F(ConsoleTest, BrailleModeComesFromTheSettings) {
  Settings("[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n[BRAILLE]\nMODO=2\n");
  EnsureConsoleWindow();
  EXPECT_EQ(BrailleMode(), 2);
}

TEST_F(ConsoleTest, BrailleModeThreeCountsAsOne) {
  Settings("[BRAILLE]\nMODO=3\n");
  EnsureConsoleWindow();
  // A MODO of 3 is taken as mode 1.
  EXPECT_EQ(BrailleMode(), 1);
}

}  // namespace
}  // namespace consoletest
