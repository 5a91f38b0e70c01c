/*
 * Checks that fonts open by face name and measure text, that text is drawn with an optional
 * background box, and that copies and stretches stay inside the target. At reads a pixel from the
 * row-major pixel vector. FontPtr closes each opened font through CloseFont. Open asks for a
 * 32-pixel face and, on failure, adds the reason to the test output while still returning null, so
 * each test asserts on the result afterwards.
 */
#include <gtest/gtest.h>

#include "platform/imaging.h"
#include "support/jpeg_writer.h"

namespace {

using testsupport::SolidImage;

uint32_t At(const window::Image& image, int x, int y) {
  // y is widened to size_t before the multiply, so the row offset is computed as an unsigned size.
  return image.pixels[static_cast<std::size_t>(y) * image.width + x];
}

struct FontCloser {
  // Deleter for FontPtr, so every font opened in a test is closed when its pointer goes.
  void operator()(imaging::Font* f) const { imaging::CloseFont(f); }
};
using FontPtr = std::unique_ptr<imaging::Font, FontCloser>;

FontPtr Open(const char* face, bool bold = false) {
  std::string why;
  FontPtr font(imaging::OpenFont(face, 32, bold, why));
  // EXPECT rather than ASSERT, because an ASSERT cannot return a value; the caller's ASSERT_TRUE
  // then stops the test.
  EXPECT_NE(font, nullptr) << face << ": " << why;
  return font;
}

TEST(Imaging, GameFacesMapToInstalledOnes) {
  FontPtr arial = Open("Arial"), courier = Open("courier new"), times = Open("Times New Roman"),
          verdana = Open("Verdana"), unknown = Open("Sem Tal Fonte"), bold = Open("Arial", true);
  ASSERT_TRUE(arial && courier && times && verdana && unknown && bold);
  auto width = [](const FontPtr& f, const char* s) { return imaging::TextWidth(f.get(), s); };
  EXPECT_EQ(width(courier, "iiii"), width(courier, "MMMM"));  // monospaced
  EXPECT_LT(width(arial, "iiii"), width(arial, "MMMM"));      // proportional
  EXPECT_NE(width(arial, "Brelvin jogos"), width(times, "Brelvin jogos"));
  EXPECT_NE(width(arial, "Brelvin jogos"), width(verdana, "Brelvin jogos"));
  // Verdana and unknown faces both come out in DejaVu Sans.
  EXPECT_EQ(width(verdana, "Brelvin jogos"), width(unknown, "Brelvin jogos"));
  EXPECT_GT(width(bold, "Brelvin jogos"), width(arial, "Brelvin jogos"));
  // Empty text and a null font both measure zero rather than failing.
  EXPECT_EQ(width(arial, ""), 0);
  EXPECT_EQ(imaging::TextWidth(nullptr, "abc"), 0);

  std::string why;
  // A size of zero is refused, and the reason string must be filled.
  EXPECT_EQ(imaging::OpenFont("Arial", 0, false, why), nullptr);
  EXPECT_FALSE(why.empty());
}

TEST(Imaging, TextOpaqueOrTransparentWithWindows1252Letters) {
  FontPtr font = Open("Arial");
  ASSERT_TRUE(font);
  window::Image image = SolidImage(200, 60, 0xFF0000);
  int w = imaging::TextWidth(font.get(), "a\xE7\xE3o");  // "ação"
  ASSERT_GT(w, 0);
  imaging::DrawText(image, font.get(), 10, 5, "a\xE7\xE3o", 0xFFFFFF, 0x0000FF);
  EXPECT_EQ(At(image, 10, 5), 0x0000FFu);           // the box starts at the corner
  // The box is 32 pixels high, matching the requested size: rows 5 to 36, so 5 + 31 is its last
  // row and 5 + 33 lies below it.
  EXPECT_EQ(At(image, 10 + w - 1, 5 + 31), 0x0000FFu);  // one line high, as wide as the text
  EXPECT_EQ(At(image, 10 + w + 1, 5), 0xFF0000u);
  EXPECT_EQ(At(image, 10, 5 + 33), 0xFF0000u);

  window::Image plain = SolidImage(200, 60, 0xFF0000), question = SolidImage(200, 60, 0xFF0000);
  // A null background leaves the picture unchanged wherever there is no ink.
  imaging::DrawText(plain, font.get(), 10, 5, "\xE7", 0xFFFFFF, std::nullopt);
  imaging::DrawText(question, font.get(), 10, 5, "?", 0xFFFFFF, std::nullopt);
  EXPECT_NE(plain.pixels, question.pixels);  // ç has a glyph of its own
  int white = 0;
  for (uint32_t p : plain.pixels) {
    white += p == 0xFFFFFF;
    EXPECT_EQ(p >> 16, 0xFFu) << std::hex << p;  // red blends with white into pink
    // Green equal to blue, with red full, means each pixel lies between pure red and white.
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF) << std::hex << p;
  }
  EXPECT_GT(white, 10);
  EXPECT_EQ(At(plain, 10, 5), 0xFF0000u);  // transparent: the picture shows around the ink
}

TEST(Imaging, CopyAndStretchAreClipped) {
  window::Image target = SolidImage(100, 80, 0);
  // The 30x30 square placed at (-10, 60) spans x -10..19 and y 60..89, so only x 0..19 and y
  // 60..79 land in the 100x80 target.
  imaging::Copy(SolidImage(30, 30, 0x00FF00), target, -10, 60);  // over two edges
  EXPECT_EQ(At(target, 0, 60), 0x00FF00u);
  EXPECT_EQ(At(target, 19, 79), 0x00FF00u);
  EXPECT_EQ(At(target, 20, 79), 0u);
  EXPECT_EQ(At(target, 0, 59), 0u);
  imaging::Copy(SolidImage(30, 30, 0x00FF00), target, 200, 200);  // wholly outside: nothing
  // The 2x2 picture is scaled up to fill x 50..99 and y 0..39, and nothing outside that rectangle.
  imaging::Stretch(SolidImage(2, 2, 0xFFFF00), target, window::Rect{50, 0, 50, 40});
  EXPECT_EQ(At(target, 50, 0), 0xFFFF00u);
  EXPECT_EQ(At(target, 99, 39), 0xFFFF00u);
  EXPECT_EQ(At(target, 49, 0), 0u);
  EXPECT_EQ(At(target, 99, 40), 0u);
  imaging::Stretch(window::Image{}, target, window::Rect{0, 0, 10, 10});  // an empty picture
  EXPECT_EQ(At(target, 0, 0), 0u);
}

}  // namespace
