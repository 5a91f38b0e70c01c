// MENU against a key script, IMAGEM over the console's pixels, SENSOR on the simulated port.
#include "platform/parport.h"
#include "platform/window.h"
#include "script/script_fixture.h"
#include "support/jpeg_writer.h"

namespace {

using namespace krscript;
using scripttest::ScriptTest;

// Var returns a variable converted to UTF-8 so that expected values such as "três" can be written
// as literals; Run keeps only the result code.
class DeviceTest : public ScriptTest {
 protected:
  int Run(const std::vector<std::string_view>& lines) {
    int last;
    return ScriptTest::Run(lines, last);
  }
  static std::string Var(char letter) {
    return text::Cp1252ToUtf8(detail::ScriptVariable(static_cast<uint8_t>(letter)));
  }
  std::string Trace() const { return root.Read("trace.txt"); }
};

// ---- MENU ----

const std::vector<std::string_view> kThreeItems = {
    "MENU CRIA 3 2 20 6", "MENU ADICIONA \"um\"", "MENU ADICIONA \"dois\"",
    "MENU ADICIONA \"três\""};

// One MENU EXECUTA run: the keys fed, P before the run, and the expected position in P, ending key
// in K and item text in T.
struct MenuCase {
  const char* keys;
  const char* start;  // the position variable before the run
  const char* pos;
  const char* key;
  const char* text;
};

TEST_F(DeviceTest, MenuExecutaReportsPositionKeyAndText) {
  // Traced: from 1, Down twice reaches 3 and Enter gives #13 and "três"; F2 ends at 1 with #0#60;
  // Up from 1 reaches 0 with no text; Down three times reaches 4, past the last item, with no
  // text.
  const MenuCase cases[] = {
      {"key:Down\nkey:Down\nkey:Enter\n", "", "3", "#13", "três"},
      {"key:F2\n", "", "1", "#0#60", "um"},
      {"key:x\n", "2", "2", "x", "dois"},
      // Left, Right and Ctrl with a function key start the list again where it started.
      {"key:Down\nkey:Left\nkey:Esc\n", "2", "2", "#27", "dois"},
      {"key:Right\nkey:Ctrl+F1\nkey:Down\nkey:Enter\n", "", "2", "#13", "dois"},
      {"key:Up\nkey:Enter\n", "0", "0", "#13", ""},  // 0 and below start at 1
      {"key:Down\nkey:Down\nkey:Down\nkey:F12\n", "", "4", "#0#70", ""},
  };
  for (const MenuCase& c : cases) {
    // Each case starts from a fresh script, so no menu or variable carries over from the case
    // before.
    testsupport::ResetScript();
    Keys(c.keys);
    std::vector<std::string_view> lines = kThreeItems;
    // An empty start behaves like 1, as the cases with "" show.
    const std::string let = std::string("SEJA P \"") + c.start + "\"";
    lines.push_back(let);
    lines.push_back("MENU EXECUTA P K T");
    ASSERT_EQ(Run(lines), ScriptRunOk) << c.keys;
    EXPECT_EQ(Var('P'), c.pos) << c.keys;
    EXPECT_EQ(Var('K'), c.key) << c.keys;
    EXPECT_EQ(Var('T'), c.text) << c.keys;
  }
}

TEST_F(DeviceTest, MenuShowsItsItemsInItsAreaAndTerminaClearsIt) {
  Keys("key:Esc\n");
  std::vector<std::string_view> lines = kThreeItems;
  lines.push_back("MENU EXECUTA P K T");
  ASSERT_EQ(Run(lines), ScriptRunOk);
  // MENU CRIA 3 2 20 6 puts the first item on row 2 and, starting in column 3, behind two blanks;
  // the item under the cursor is spoken.
  EXPECT_EQ(Row(2), "  um");
  EXPECT_EQ(Row(4), "  três");
  EXPECT_EQ(Said().back(), "um");
  // TERMINA blanks the rows the menu used.
  ASSERT_EQ(Run({"MENU TERMINA"}), ScriptRunOk);
  EXPECT_EQ(Row(2), "");
  EXPECT_EQ(Row(4), "");
}

TEST_F(DeviceTest, MenuFormsFailCleanly) {
  // Without a menu nothing runs.
  for (std::string_view line : {"MENU ADICIONA \"x\"", "MENU TERMINA", "MENU EXECUTA P K T"})
    EXPECT_EQ(Run({line}), ScriptCommandFailed) << line;
  // No subcommand, an unknown one, three numbers, a non-number, a left edge past the right one and
  // a fifth number all fail.
  for (std::string_view line : {"MENU", "MENU MOSTRA", "MENU CRIA 1 1 10", "MENU CRIA 1 a 10 5",
                                "MENU CRIA 30 1 10 5", "MENU CRIA 1 1 10 5 6"})
    EXPECT_EQ(Run({line}), ScriptCommandFailed) << line;
  // Text left over fails the command, but the item is added.
  Keys("key:Down\nkey:Enter\n");
  // The item "a" is added even though the extra "b" fails the line.
  EXPECT_EQ(Run({"MENU CRIA 1 1 10 5", "MENU ADICIONA \"a\" \"b\""}), ScriptCommandFailed);
  ASSERT_EQ(Run({"MENU EXECUTA P K T"}), ScriptRunOk);
  // Down then Enter moves past the single item to position 2, which has no text, so P followed by
  // T reads "2".
  EXPECT_EQ(Var('P') + Var('T'), "2");
  // The text must go into a variable; 1 is refused.
  EXPECT_EQ(Run({"MENU EXECUTA P K 1"}), ScriptCommandFailed);
  // A new menu ends the earlier one.
  Keys("key:Enter\n");
  // Only "novo" is listed, so Enter at position 1 returns it.
  ASSERT_EQ(Run({"MENU CRIA 1 1 10 5", "MENU ADICIONA \"novo\"", "SEJA P \"\"",
                 "MENU EXECUTA P K T"}),
            ScriptRunOk);
  EXPECT_EQ(Var('T'), "novo");
}

TEST_F(DeviceTest, MenuAreaIsClippedToTheScreen) {
  Keys("key:End\nkey:Enter\n");
  // The area starts at -5 and reaches far past the screen; it is clipped, yet End still reaches
  // item 3, and rows 24 and 25 both show an item.
  std::vector<std::string_view> lines = {"MENU CRIA -5 24 200 40"};
  for (int i = 0; i < 3; ++i) lines.push_back("MENU ADICIONA \"item\"");
  lines.push_back("MENU EXECUTA P K T");
  ASSERT_EQ(Run(lines), ScriptRunOk);
  EXPECT_EQ(Var('P'), "3");
  EXPECT_EQ(Row(24), "item");
  EXPECT_EQ(Row(25), "item");
}

// ---- IMAGEM ----

constexpr uint32_t kGreen = 0x00C000, kBlue = 0x0000FF;

// Builds a 24-bit bitmap of one colour: a 14-byte file header and a 40-byte info header (54 in
// all), then the rows.
std::string SolidBmp(int w, int h, uint32_t rgb) {
  std::string b = "BM";
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i)); };
  // Each row is padded to a multiple of 4 bytes: for w = 6, 18 bytes round up to 20.
  const uint32_t row = (static_cast<uint32_t>(w) * 3 + 3) / 4 * 4;
  // File size, a reserved zero, the offset of the pixel data, the info header size, then width and
  // height.
  u32(54 + row * h), u32(0), u32(54), u32(40), u32(w), u32(h);
  b += std::string("\x01\x00\x18\x00", 4);
  // The six zero words fill the rest of the 40-byte info header.
  for (int i = 0; i < 6; ++i) u32(0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      b += {static_cast<char>(rgb), static_cast<char>(rgb >> 8), static_cast<char>(rgb >> 16)};
    b.append(row - 3 * w, '\0');
  }
  return b;
}

class ImageTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    KrCrt::EnsureConsoleWindow();
    // The console's colour at (0,0) is read before any picture is drawn, so later checks can tell
    // that a picture has gone.
    background_ = window::PixelAt(0, 0);
    // The JPEG is lossy, so its pixels are checked with NearColour; the bitmap is compared
    // exactly.
    root.Write("c/foto.jpeg", testsupport::EncodeJpeg(testsupport::SolidImage(20, 10, kGreen)));
    root.Write("c/Quadro.bmp", SolidBmp(6, 4, kBlue));
  }
  uint32_t background_ = 0;
};

TEST_F(ImageTest, JpegAndBitmapShowOverTheConsoleAtTheirPoint) {
  ASSERT_EQ(Run({"IMAGEM \"c:\\foto.jpeg\" 30 40"}), ScriptRunOk);
  // A 20×10 picture at (30,40) covers x 30 to 49 and y 40 to 49; the pixels just outside it keep
  // the background.
  EXPECT_TRUE(testsupport::NearColour(window::PixelAt(30, 40), kGreen));
  EXPECT_TRUE(testsupport::NearColour(window::PixelAt(49, 49), kGreen));
  EXPECT_EQ(window::PixelAt(29, 40), background_);
  EXPECT_EQ(window::PixelAt(50, 40), background_);
  // The next picture replaces it; a bitmap file is loaded as it is.
  ASSERT_EQ(Run({"SEJA $F \"c:\\quadro.bmp\"", "IMAGEM $F"}), ScriptRunOk);
  EXPECT_EQ(window::PixelAt(0, 0), kBlue);
  EXPECT_EQ(window::PixelAt(5, 3), kBlue);
  EXPECT_EQ(window::PixelAt(30, 40), background_);
  // IMAGEM with no file removes the picture shown.
  ASSERT_EQ(Run({"IMAGEM"}), ScriptRunOk);
  EXPECT_EQ(window::PixelAt(0, 0), background_);
}

TEST_F(ImageTest, FailuresAndTheTrailingAmpersand) {
  root.Write("c/estragada.jpg", "\xFF\xD8\xFF\xE0 not really a picture");
  // A missing file, an unreadable JPEG, a single coordinate, a non-numeric one, a third number and
  // & alone all fail.
  for (std::string_view line :
       {"IMAGEM \"c:\\falta.bmp\"", "IMAGEM \"c:\\estragada.jpg\"", "IMAGEM \"c:\\foto.jpeg\" 10",
        "IMAGEM \"c:\\foto.jpeg\" 10 x", "IMAGEM \"c:\\foto.jpeg\" 10 20 30", "IMAGEM &"})
    EXPECT_EQ(Run({line}), ScriptCommandFailed) << line;
  // A decode failure leaves a diagnostic line naming the file in the trace.
  EXPECT_NE(Trace().find("diag picture c:\\estragada.jpg: "), std::string::npos);
  ASSERT_EQ(Run({"IMAGEM \"c:\\foto.jpeg\""}), ScriptRunOk);
  // With "&" a picture that cannot be loaded is no error; the earlier one is gone all the same.
  for (std::string_view line : {"IMAGEM \"c:\\falta.bmp\" &", "IMAGEM \"c:\\estragada.jpg\" 5 5&"})
    EXPECT_EQ(Run({line}), ScriptRunOk) << line;
  // The JPEG drawn at (0,0) covered (1,1); after the failed &-loads that pixel shows the
  // background again.
  EXPECT_EQ(window::PixelAt(1, 1), background_);
}

// ---- SENSOR ----

struct SensorCase {
  // The switches closed after the baseline run, and the number SENSOR should then store.
  std::vector<int> closed;
  const char* result;
};

TEST_F(DeviceTest, SensorGivesTheFirstClosedSwitch) {
  const SensorCase cases[] = {
      {{}, "0"}, {{6}, "6"}, {{6, 2}, "2"}, {{32}, "32"}, {{1, 32}, "1"}, {{20, 13}, "13"}};
  for (const SensorCase& c : cases) {
    // A fresh simulated port is set up for every case.
    parport::UseSimulatedPort(0x78);
    ASSERT_EQ(Run({"SENSOR S"}), ScriptRunOk);  // the baseline is taken with every switch open
    for (int sensor : c.closed) parport::SetSimulatedSwitch(sensor, true);
    ASSERT_EQ(Run({"SENSOR S"}), ScriptRunOk);
    EXPECT_EQ(Var('S'), c.result);
  }
}

TEST_F(DeviceTest, SensorDrivesTheRowsInTurn) {
  parport::UseSimulatedPort(0);
  ASSERT_EQ(Run({"SENSOR S"}), ScriptRunOk);
  // One write of control 255 and data 1 comes first; then eight rows, each with control 255 and a
  // data byte that clears a single bit, from bit 7 down to bit 0.
  std::vector<std::string> expected = {"control 255", "data 1"};
  for (int data : {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE}) {
    expected.push_back("control 255");
    expected.push_back("data " + std::to_string(data));
  }
  EXPECT_EQ(parport::SimulatedPortWrites(), expected);
  // SENSOR needs a variable; a number is refused.
  EXPECT_EQ(Run({"SENSOR 1"}), ScriptCommandFailed);
}

TEST_F(DeviceTest, SensorWithoutAPortSaysSoEachTime) {
  parport::UseNoPort();
  // With no port, a stale 7 becomes 0, and the missing-port message is said on both runs, with a
  // beep and a diagnostic line.
  detail::ScriptVariable('S') = "7";
  ASSERT_EQ(Run({"SENSOR S", "SENSOR S"}), ScriptRunOk);
  EXPECT_EQ(Var('S'), "0");
  EXPECT_EQ(Said(), (std::vector<std::string>{"inpout32.dll não disponível.",
                                             "inpout32.dll não disponível."}));
  const std::string trace = Trace();
  EXPECT_NE(trace.find("beep"), std::string::npos);
  EXPECT_NE(trace.find("diag parallel port: "), std::string::npos);
}

}  // namespace
