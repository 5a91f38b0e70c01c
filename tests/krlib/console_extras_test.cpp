// Tones, clipboard, pictures, magnifier, date and time; pixels of the dummy-driver framebuffer.
#include <unistd.h>

#include <cstring>

#include "console_fixture.h"
#include "platform/audio.h"
#include "platform/files.h"

namespace consoletest {
namespace {

using namespace KrCrt;

// window::PixelAt results are compared with these directly, so each is written in the same
// 0xRRGGBB form.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00,
                   kBlack = 0, kWhite = 0xFFFFFF;

// ---- tones ----

uint32_t U32(const std::string& b, std::size_t at) {
  // Reads four bytes as a little-endian number: the loop starts at the highest byte, b[at + 3],
  // and shifts each lower one in after it, so the bytes 10 00 00 00 give 16. The caller must leave
  // four bytes after at.
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

TEST(ConsoleTone, Image800Hz) {
  std::string img = MakeToneImage(800);
  // The image is the 44-byte RIFF/WAVE header followed by 10969 one-byte samples.
  ASSERT_EQ(img.size(), 44u + 10969);
  EXPECT_EQ(img.substr(0, 4), "RIFF");
  // The RIFF size counts everything after its own 8 bytes: the 36 header bytes that remain, plus
  // the data.
  EXPECT_EQ(U32(img, 4), 10969u + 36);
  EXPECT_EQ(img.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(img, 16), 16u);
  EXPECT_EQ(U32(img, 20), 1u | (1u << 16));    // PCM, one channel
  EXPECT_EQ(U32(img, 24), 11025u);
  // With one channel of one-byte samples, the byte rate equals the sample rate of 11025.
  EXPECT_EQ(U32(img, 28), 11025u);
  EXPECT_EQ(U32(img, 32), 1u | (8u << 16));    // block alignment 1, 8 bits
  EXPECT_EQ(img.substr(36, 4), "data");
  EXPECT_EQ(U32(img, 40), 10969u);
  // The samples start after the 44-byte header and are read unsigned, so they compare as 0 to 255.
  auto sample = [&](std::size_t i) { return static_cast<unsigned char>(img[44 + i]); };
  // Period 13 samples: 6 low, then 7 high; the next period starts at 11025 * 1 / 800 = 13.
  EXPECT_EQ(sample(0), 96);
  EXPECT_EQ(sample(5), 96);
  EXPECT_EQ(sample(6), 160);
  EXPECT_EQ(sample(12), 160);
  EXPECT_EQ(sample(13), 96);
  // Period 2 starts at 27, not 26: the periods keep to the exact frequency.
  EXPECT_EQ(sample(26), 160);
  // The second period begins at 11025 * 2 / 800 = 27.56, cut to 27; stepping 13 per period would
  // have given 26.
  EXPECT_EQ(sample(27), 96);
  // The last sample is 128, the midpoint of unsigned 8-bit PCM, so the tone ends on silence.
  EXPECT_EQ(sample(10968), 128);
}

TEST(ConsoleTone, BelowTwoHertzNothing) {
  EXPECT_TRUE(MakeToneImage(0).empty());
  EXPECT_TRUE(MakeToneImage(1).empty());
  // The data length is read from offset 40, where the header keeps it.
  EXPECT_EQ(U32(MakeToneImage(2), 40), 5512u);
  // Above the sample rate the period is empty but the image stays inside its buffer.
  EXPECT_FALSE(MakeToneImage(65535).empty());
}

// A new StartTone replaces the running loop, and StopTone ends it. StartTone(1) starts nothing,
// because a 1 Hz image is empty.
TEST_F(ConsoleTest, ToneLoopsUntilStopped) {
  StartTone(800);
  EXPECT_TRUE(audio::LoopingPlays());
  StartTone(400);
  EXPECT_TRUE(audio::LoopingPlays());
  StopTone();
  EXPECT_FALSE(audio::LoopingPlays());
  StartTone(1);
  EXPECT_FALSE(audio::LoopingPlays());
}

// ---- clipboard ----

TEST_F(ConsoleTest, ClipboardRoundTripAndCut) {
  // The buffer size counts the terminating null: a size of 5 keeps "abcd". A size of 0 leaves the
  // buffer as it was, and the single-byte accented text comes back unchanged.
  char buf[16];
  CopyTextToClipboard("a\xe7\xe3o");
  PasteTextFromClipboard(buf, sizeof buf);
  EXPECT_STREQ(buf, "a\xe7\xe3o");
  CopyTextToClipboard("abcdefg");
  PasteTextFromClipboard(buf, 5);
  EXPECT_STREQ(buf, "abcd");
  std::strcpy(buf, "keep");
  PasteTextFromClipboard(buf, 0);
  EXPECT_STREQ(buf, "keep");
  CopyTextToClipboard("");
  PasteTextFromClipboard(buf, sizeof buf);
  EXPECT_STREQ(buf, "");
}

// ---- date and time ----

TEST_F(ConsoleTest, DateAndTimeAreConsistent) {
  uint16_t y, m, d, wd, h, mi, s, hs;
  GetTodayDate(y, m, d, wd);
  GetNowTime(h, mi, s, hs);
  EXPECT_GE(y, 2024);
  EXPECT_TRUE(m >= 1 && m <= 12 && d >= 1 && d <= 31);
  EXPECT_TRUE(h < 24 && mi < 60 && s < 61 && hs < 100);
  // Sakamoto's weekday of the date returned, Sunday 0.
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as part of the previous year, so the leap day falls at the end of
  // the counted year, as Sakamoto's table expects.
  int yy = m < 3 ? y - 1 : y;
  // At 00:00 the date may have been read just before midnight and the time just after, so the
  // weekday is not checked then.
  if (h != 0 || mi != 0) {  // no midnight between the two reads
    EXPECT_EQ(wd, (yy + yy / 4 - yy / 100 + yy / 400 + t[m - 1] + d) % 7);
  }
}

// ---- pixels ----

class PixelTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    SmallFont();
  }
  // Columns and rows are 1-based. The pixel is one in from the cell's corner.
  static uint32_t CellPixel(int col, int row) {  // a pixel near the top-left of a cell
    window::FontMetrics m = window::Metrics();
    return window::PixelAt((col - 1) * m.cellWidth + 1, (row - 1) * m.cellHeight + 1);
  }
  // Scans every pixel of the cell and stops at the first match.
  static bool CellHas(int col, int row, uint32_t rgb) {
    window::FontMetrics m = window::Metrics();
    for (int y = 0; y < m.cellHeight; ++y)
      for (int x = 0; x < m.cellWidth; ++x)
        if (window::PixelAt((col - 1) * m.cellWidth + x, (row - 1) * m.cellHeight + y) == rgb)
          return true;
    return false;
  }
};

// Background 4 draws red and foreground 14 draws yellow. The space in cell 1 shows only
// background, the M in cell 2 shows both colours, and cell 3 was never written, so it stays black.
TEST_F(PixelTest, CellColours) {
  SetBackgroundColor(4);
  SetForegroundColor(14);
  Write(" M");
  EXPECT_EQ(CellPixel(1, 1), kRed);
  EXPECT_TRUE(CellHas(2, 1, kYellow));
  EXPECT_TRUE(CellHas(2, 1, kRed));
  EXPECT_FALSE(CellHas(1, 1, kYellow));
  EXPECT_EQ(CellPixel(3, 1), kBlack);
}

TEST_F(PixelTest, RemapChangesTheDrawnColour) {
  // With this settings line, the default background draws red, while background 1 still draws
  // blue.
  SmallFont("TABCORES=4,1\n");
  Write(" ");
  EXPECT_EQ(CellPixel(1, 1), kRed);
  SetBackgroundColor(1);
  Write(" ");
  EXPECT_EQ(CellPixel(2, 1), kBlue);
}

class ScrollPixelTest : public PixelTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScrollPixelTest, ScrollMovesPixelsUp) {
  SmallFont(GetParam());
  EnsureConsoleWindow();
  // The window is columns 1 to 10 and rows 20 to 25, so its row 6 is screen row 25 and screen
  // column 11 lies outside it.
  SetTextWindow(1, 20, 10, 25);
  MoveCursor(1, 6);
  SetBackgroundColor(1);
  Write(" ");
  SetBackgroundColor(2);
  // The newline on the window's last row scrolls the window up: the blue cell moves to row 24, and
  // the new bottom line is filled with background 2, which is green.
  Write("\n");
  EXPECT_EQ(CellPixel(1, 24), kBlue);
  EXPECT_EQ(CellPixel(1, 25), kGreen);
  EXPECT_EQ(CellPixel(11, 25), kBlack);  // outside the window
}

INSTANTIATE_TEST_SUITE_P(Console, ScrollPixelTest, ::testing::Values("LENTO=N\n", "LENTO=S\n"),
                         [](const auto& info) {
                           // "LENTO=" is six characters, so index 6 holds the S or N that names
                           // the case.
                           return std::string(info.param[6] == 'S' ? "LentoS" : "LentoN");
                         });

// ---- pictures ----

struct Bmp {
  // The defaults describe a 2 x 2, 24-bit, uncompressed picture with a 40-byte header.
  int32_t width = 2, height = 2;
  uint16_t bpp = 24;
  uint32_t headerSize = 40, compression = 0, colorsUsed = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  std::vector<uint32_t> pixels;   // top row first: colours (bpp > 8) or indexes

  // Writes the 14-byte file header and the 40-byte info header (54 bytes in all), then the
  // palette, then the rows from the bottom up, each padded to a multiple of 4 bytes.
  std::string Bytes() const {
    std::string b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i)); };
    auto u16 = [&](uint16_t v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>(v >> 8); };
    int w = std::abs(width), h = std::abs(height);
    // Rounds the row's bits up to whole 32-bit words. For example, 2 pixels at 24 bits give (48 +
    // 31) / 32 * 4 = 8 bytes.
    uint32_t row = (static_cast<uint32_t>(w) * bpp + 31) / 32 * 4;
    // The offset is always 54 plus the palette, whatever headerSize says, so changing headerSize
    // alters only that field.
    uint32_t offset = 54 + static_cast<uint32_t>(palette.size()) * 4;
    b += "BM";
    u32(offset + row * h);
    u32(0);
    u32(offset);
    u32(headerSize);
    u32(static_cast<uint32_t>(width));
    // The width and height are written as given, so a negative height reaches the file as a
    // top-down picture.
    u32(static_cast<uint32_t>(height));
    u16(1);
    u16(bpp);
    u32(compression);
    u32(0);
    u32(2835);
    u32(2835);
    u32(colorsUsed);
    u32(0);
    for (uint32_t c : palette) u32(c);
    // Bitmap rows are stored bottom row first, but pixels holds the top row first.
    for (int y = h - 1; y >= 0; --y) {
      std::string line(row, '\0');
      for (int x = 0; x < w; ++x) {
        std::size_t at = static_cast<std::size_t>(y) * w + x;
        if (at >= pixels.size()) break;  // a header changed after the pixels were given
        uint32_t p = pixels[at];
        switch (bpp) {
          // One-bit pixels are packed with the leftmost pixel in the highest bit.
          case 1: line[x / 8] = static_cast<char>(line[x / 8] | (p << (7 - x % 8))); break;
          // Four-bit pixels put the left pixel of each byte in the high nibble.
          case 4: line[x / 2] = static_cast<char>(line[x / 2] | (p << (x % 2 ? 0 : 4))); break;
          case 8: line[x] = static_cast<char>(p); break;
          case 16: {
            // Keeps the top five bits of each channel in the 5-5-5 layout. For example, kRed gives
            // 31 << 10 = 0x7C00.
            uint32_t v = ((p >> 19) & 31) << 10 | ((p >> 11) & 31) << 5 | ((p >> 3) & 31);
            line[2 * x] = static_cast<char>(v);
            line[2 * x + 1] = static_cast<char>(v >> 8);
            break;
          }
          default:
            // For 24 and 32 bits this writes blue, green and red, lowest byte first. The fourth
            // byte of a 32-bit pixel stays zero.
            for (int k = 0; k < bpp / 8 && k < 3; ++k)
              line[x * (bpp / 8) + k] = static_cast<char>(p >> (8 * k));
        }
      }
      b += line;
    }
    return b;
  }
};

Bmp Solid(uint32_t rgb, int w = 2, int h = 2) {
  Bmp b;
  b.width = w;
  b.height = h;
  b.pixels.assign(static_cast<std::size_t>(w) * h, rgb);
  return b;
}

// The trace file is set up around the base fixture, and its variable is removed only after the
// base TearDown has run.
class PictureTest : public PixelTest {
 protected:
  void SetUp() override {
    ::setenv("BRELVIN_TEST_TRACE", (root.path() + "/trace.txt").c_str(), 1);
    PixelTest::SetUp();
  }
  void TearDown() override {
    PixelTest::TearDown();
    ::unsetenv("BRELVIN_TEST_TRACE");
  }
  std::string Trace() const { return root.Read("trace.txt"); }
  bool Load(const std::string& bytes) {
    EnsureConsoleWindow();
    // The test expects the DOS path C:\PIC.BMP to reach this c/pic.bmp under the temporary root.
    root.Write("c/pic.bmp", bytes);
    return LoadPictureFile("C:\\PIC.BMP");
  }
};

TEST_F(PictureTest, PictureOverTextAndItsRemoval) {
  SetBackgroundColor(4);
  ClearWindow();
  ASSERT_TRUE(Load(Solid(kGreen).Bytes()));
  EXPECT_EQ(window::PixelAt(0, 0), kRed);  // loading does not draw
  DrawPicture(0, 0);
  EXPECT_EQ(window::PixelAt(0, 0), kGreen);
  EXPECT_EQ(window::PixelAt(1, 1), kGreen);
  // The 2 x 2 picture covers pixels 0 and 1 only, so (2,2) still shows the red background.
  EXPECT_EQ(window::PixelAt(2, 2), kRed);
  ClearWindow();  // the repaint draws the picture again
  EXPECT_EQ(window::PixelAt(1, 1), kGreen);
  ClearPicture();
  EXPECT_EQ(window::PixelAt(1, 1), kRed);
}

TEST_F(PictureTest, SuppressedTextLeavesThePixelsAlone) {
  ClearWindow();
  ASSERT_TRUE(Load(Solid(kGreen, 30, 30).Bytes()));
  DrawPicture(0, 0);
  TextPaintSuppressed = true;
  SetBackgroundColor(1);
  Write("   ");
  ClearWindow();
  EXPECT_EQ(window::PixelAt(20, 20), kGreen);
  // While text painting is suppressed, neither the write nor the clear touches pixels. Past the
  // 30-pixel picture, (40,5) keeps the black of the first clear.
  EXPECT_EQ(window::PixelAt(40, 5), kBlack);
  TextPaintSuppressed = false;
  ClearPicture();
  // Once painting is on again, removing the picture repaints with background 1, which is blue.
  EXPECT_EQ(window::PixelAt(20, 20), kBlue);
}

struct GoodBmp {
  const char* name;
  Bmp bmp;
  uint32_t topLeft, topRight, bottomLeft;
};

Bmp Indexed(uint16_t bpp, uint32_t colorsUsed, std::size_t paletteSize) {
  Bmp b;
  b.bpp = bpp;
  b.colorsUsed = colorsUsed;
  b.palette.assign(paletteSize, kBlack);
  b.palette[0] = kRed;
  b.palette[1] = kGreen;
  b.palette[paletteSize - 1] = kBlue;
  // Top row indexes 0 and 1, bottom row the last index then 0, so the expected corners are red,
  // green and blue.
  b.pixels = {0, 1, static_cast<uint32_t>(paletteSize - 1), 0};
  return b;
}

class GoodBmpTest : public PictureTest, public ::testing::WithParamInterface<GoodBmp> {};

TEST_P(GoodBmpTest, Decodes) {
  const GoodBmp& c = GetParam();
  ASSERT_TRUE(Load(c.bmp.Bytes()));
  DrawPicture(100, 50);
  EXPECT_EQ(window::PixelAt(100, 50), c.topLeft);
  EXPECT_EQ(window::PixelAt(101, 50), c.topRight);
  EXPECT_EQ(window::PixelAt(100, 51), c.bottomLeft);
}

Bmp Direct(uint16_t bpp) {
  Bmp b;
  b.bpp = bpp;
  // The top row is red and green, the bottom row blue and red.
  b.pixels = {kRed, kGreen, kBlue, kRed};
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Console, GoodBmpTest,
    ::testing::Values(GoodBmp{"Mono", Indexed(1, 0, 2), kRed, kBlue, kBlue},
                      GoodBmp{"Sixteen", Indexed(4, 0, 16), kRed, kGreen, kBlue},
                      GoodBmp{"Full8BitTable", Indexed(8, 0, 256), kRed, kGreen, kBlue},
                      GoodBmp{"Short8BitTable", Indexed(8, 3, 3), kRed, kGreen, kBlue},
                      GoodBmp{"Rgb555", Direct(16), kRed, kGreen, kBlue},
                      GoodBmp{"Rgb24", Direct(24), kRed, kGreen, kBlue},
                      GoodBmp{"Rgb32", Direct(32), kRed, kGreen, kBlue}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadBmp {
  const char* name;
  std::string bytes;
  std::string why;  // the cause given
};

// Takes the Bmp by value, so the change applies only to this copy before it is encoded.
std::string With(Bmp b, void (*change)(Bmp&)) {
  change(b);
  return b.Bytes();
}

// The header of a good file changed afterwards, so that it promises more than the file holds.
std::string Patched(std::string bytes, std::size_t at, uint32_t value) {
  // Overwrites four bytes in little-endian order. Offset 18 is the width field and offset 10 the
  // pixel-data offset.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

class BadBmpTest : public PictureTest, public ::testing::WithParamInterface<BadBmp> {};

TEST_P(BadBmpTest, RefusedWithItsCauseAndThePreviousPictureStays) {
  // The good picture loads first, so after the refusal the test can see that it is still the one
  // drawn.
  ASSERT_TRUE(Load(Solid(kGreen).Bytes()));
  EXPECT_FALSE(Load(GetParam().bytes));
  EXPECT_EQ(Trace(), "diag picture C:\\PIC.BMP: " + GetParam().why + "\n");
  DrawPicture(0, 0);
  EXPECT_EQ(window::PixelAt(0, 0), kGreen);
}

// A 4 x 4, 24-bit picture has 12-byte rows, so its file is 54 + 48 = 102 bytes, and dropping one
// byte cuts the pixel data short.
const std::string kGood = Solid(kWhite, 4, 4).Bytes();
const std::string kNotOurs = "not a Windows bitmap of the 40-byte header, uncompressed, bottom-up";
const std::string kEndsEarly = "the picture's data ends early";
// A picture of one bit a pixel, its pixels all the first colour.
std::string Mono(int w, int h) {
  // With no pixels given, every row stays zero bytes, and each pixel is palette index 0, which is
  // white.
  Bmp b;
  b.width = w;
  b.height = h;
  b.bpp = 1;
  b.palette = {kWhite, kBlack};
  return b.Bytes();
}

INSTANTIATE_TEST_SUITE_P(
    Console, BadBmpTest,
    ::testing::Values(
        BadBmp{"OldHeader", With(Solid(kWhite), [](Bmp& b) { b.headerSize = 12; }), kNotOurs},
        BadBmp{"TopDown", With(Solid(kWhite), [](Bmp& b) { b.height = -2; }), kNotOurs},
        BadBmp{"ZeroWidth", With(Solid(kWhite), [](Bmp& b) { b.width = 0; }), kNotOurs},
        BadBmp{"Width65536", With(Solid(kWhite), [](Bmp& b) { b.width = 65536; }), kNotOurs},
        BadBmp{"OddBits", With(Solid(kWhite), [](Bmp& b) { b.bpp = 3; }), kNotOurs},
        BadBmp{"Compressed", With(Indexed(8, 0, 256), [](Bmp& b) { b.compression = 1; }), kNotOurs},
        BadBmp{"MoreColoursThanBits", With(Indexed(4, 17, 16), [](Bmp&) {}), kNotOurs},
        BadBmp{"TooManyColours", With(Direct(24), [](Bmp& b) { b.colorsUsed = 300; }), kNotOurs},
        BadBmp{"TruncatedPixels", kGood.substr(0, kGood.size() - 1), kEndsEarly},
        BadBmp{"TruncatedHeader", kGood.substr(0, 40), kNotOurs},
        BadBmp{"TruncatedPalette", Indexed(8, 0, 256).Bytes().substr(0, 54 + 100), kEndsEarly},
        BadBmp{"WidthBeyondTheData", Patched(Solid(kWhite).Bytes(), 18, 0x7FFF), kEndsEarly},
        BadBmp{"PixelOffsetBeyondTheData", Patched(Solid(kWhite).Bytes(), 10, 0xFFFFFFF0),
               kEndsEarly},
        // One pixel more than a picture may have, its data all there (2 MB).
        BadBmp{"MorePixelsThanAPictureHas", Mono(4097, 4096),
               "picture of 4097x4096 pixels is larger than 16777216 pixels in all"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureTest, MissingFileIsRefused) { EXPECT_FALSE(LoadPictureFile("C:\\NADA.BMP")); }

// The largest picture that may be shown loads; a file larger than a picture file may be is not
// taken, however good its start (here one byte over, sparse).
TEST_F(PictureTest, PicturesAreBoundInPixelsAndInFileSize) {
  // 4096 x 4096 is exactly 16777216 pixels, the largest picture allowed.
  ASSERT_TRUE(Load(Mono(4096, 4096)));
  DrawPicture(0, 0);
  EXPECT_EQ(window::PixelAt(0, 0), kWhite);
  std::string head = Mono(1, 1);
  root.Write("c/pic.bmp", head);
  // Extends the small file to 64 MB (64 << 20 bytes) plus one byte. The added length is a hole, so
  // it takes no disk space.
  ASSERT_EQ(::truncate((root.path() + "/c/pic.bmp").c_str(), (off_t{64} << 20) + 1), 0);
  EXPECT_FALSE(LoadPictureFile("C:\\PIC.BMP"));
  EXPECT_EQ(Trace(), "diag picture C:\\PIC.BMP: the file is larger than 64 MB\n");
}

// ---- magnifier ----

intptr_t At(int x, int y) { return static_cast<intptr_t>((y << 16) | x); }

TEST_F(PictureTest, MagnifierEnlargesAroundTheMouse) {
  ClearWindow();
  ASSERT_TRUE(Load(Solid(kWhite, 1, 1).Bytes()));
  DrawPicture(200, 150);
  // The picture is 1 x 1 at (200,150). A factor of 2 starts the source at (400 - 400/2, 300 -
  // 300/2) = (200,150).
  messages::Post(messages::WM_RBUTTONDOWN, 0, At(400, 300));
  KeyWaiting();
  // The source rectangle starts at (200, 150), enlarged twice.
  EXPECT_EQ(window::PixelAt(0, 0), kWhite);
  EXPECT_EQ(window::PixelAt(1, 1), kWhite);
  // Pixels 0 and 1 both come from source (200,150), while 2 comes from (201,151), which is black.
  EXPECT_EQ(window::PixelAt(2, 2), kBlack);
  messages::Post(messages::WM_MOUSEMOVE, 0, At(402, 300));
  KeyWaiting();
  // Moving to x = 402 moves the source to x = 201, past the white pixel.
  EXPECT_EQ(window::PixelAt(0, 0), kBlack);
  messages::Post(window::WM_RBUTTONUP, 0, At(402, 300));
  KeyWaiting();
  EXPECT_EQ(window::PixelAt(0, 0), kBlack);
  // Releasing the button restores the normal screen: the picture is back at (200,150) and
  // (400,300) is black.
  EXPECT_EQ(window::PixelAt(200, 150), kWhite);
  EXPECT_EQ(window::PixelAt(400, 300), kBlack);
}

TEST_F(PictureTest, MagnifierFactorFromTheSettings) {
  SmallFont("AMPLIF=4\n");
  ClearWindow();
  ASSERT_TRUE(Load(Solid(kWhite, 1, 1).Bytes()));
  DrawPicture(8, 8);
  messages::Post(messages::WM_RBUTTONDOWN, 0, At(10, 10));
  KeyWaiting();
  // From (10 - 10 div 4, 10 - 10 div 4) = (8, 8), four times.
  EXPECT_EQ(window::PixelAt(0, 0), kWhite);
  EXPECT_EQ(window::PixelAt(3, 3), kWhite);
  // At factor 4, pixels 0 to 3 come from source pixel 8, and pixel 4 comes from 9.
  EXPECT_EQ(window::PixelAt(4, 4), kBlack);
}

}  // namespace
}  // namespace consoletest
