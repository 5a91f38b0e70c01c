#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "platform/picture.h"
#include "support/jpeg_writer.h"
#include "support/temp_root.h"

namespace {

using testsupport::EncodeJpeg;
using testsupport::NearColour;
using testsupport::JpegKind;
using testsupport::SolidImage;

// Left half red, right half blue, on 16-pixel blocks so that the halves stay clean.
window::Image TwoColours() {
  window::Image image = SolidImage(32, 16, 0xFF0000);
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x) image.pixels[y * 32 + x] = 0x0000FF;
  return image;
}

TEST(Jpeg, DecodesColourGreyAndCmykAsRgb) {
  struct Case {
    JpegKind kind;
    uint32_t left, right;
  };
  for (const Case& c : {Case{JpegKind::Rgb, 0xFF0000, 0x0000FF},
                        Case{JpegKind::Gray, 0x000000, 0x000000},
                        Case{JpegKind::AdobeCmyk, 0xFF0000, 0x0000FF}}) {
    window::Image picture;
    std::string why;
    ASSERT_TRUE(picture::DecodeJpeg(EncodeJpeg(TwoColours(), c.kind), picture, why)) << why;
    EXPECT_EQ(picture.width, 32);
    EXPECT_EQ(picture.height, 16);
    ASSERT_EQ(picture.pixels.size(), 32u * 16u);
    EXPECT_TRUE(NearColour(picture.pixels[8 * 32 + 4], c.left)) << std::hex << picture.pixels[8 * 32 + 4];
    EXPECT_TRUE(NearColour(picture.pixels[8 * 32 + 28], c.right)) << std::hex << picture.pixels[8 * 32 + 28];
  }
  // A grey picture keeps its levels in all three channels.
  window::Image picture;
  std::string why;
  ASSERT_TRUE(picture::DecodeJpeg(EncodeJpeg(SolidImage(8, 8, 0x808080), JpegKind::Gray), picture, why));
  EXPECT_TRUE(NearColour(picture.pixels[0], 0x808080)) << std::hex << picture.pixels[0];
}

TEST(Jpeg, RefusesWhatIsNotAWholePictureWithAReason) {
  std::string good = EncodeJpeg(TwoColours());
  std::string damaged = good;
  for (std::size_t i = damaged.size() / 2; i < damaged.size() - 2; ++i) damaged[i] = '\xFF';
  struct Case {
    const char* name;
    std::string bytes;
  };
  for (const Case& c : {Case{"empty", ""}, Case{"text", "not a picture at all"},
                        Case{"header only", good.substr(0, 20)},
                        Case{"cut in the middle", good.substr(0, good.size() / 2)},
                        Case{"damaged data", damaged},
                        Case{"too wide", EncodeJpeg(SolidImage(picture::MaxSide + 1, 1, 0))},
                        Case{"too high", EncodeJpeg(SolidImage(1, picture::MaxSide + 1, 0))}}) {
    window::Image picture = SolidImage(2, 2, 7);
    std::string why;
    EXPECT_FALSE(picture::DecodeJpeg(c.bytes, picture, why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
    EXPECT_EQ(picture.width, 0) << c.name;
    EXPECT_TRUE(picture.pixels.empty()) << c.name;
  }
  window::Image picture;
  std::string why;
  EXPECT_TRUE(picture::DecodeJpeg(EncodeJpeg(SolidImage(picture::MaxSide, 1, 0)), picture, why)) << why;
}

// A picture stretched over an area is decoded scaled down as far as it still covers it.
TEST(Jpeg, DecodesScaledToTheAreaItCovers) {
  const std::string bytes = EncodeJpeg(SolidImage(64, 48, 0x00FF00));
  struct Case {
    picture::TFitArea fit;
    int width, height;
  };
  for (const Case& c : {Case{{}, 64, 48}, Case{{8, 6}, 8, 6}, Case{{9, 6}, 16, 12},
                        Case{{32, 24}, 32, 24}, Case{{33, 10}, 64, 48}, Case{{100, 100}, 64, 48}}) {
    window::Image picture;
    std::string why;
    ASSERT_TRUE(picture::DecodeJpeg(bytes, picture, why, c.fit)) << why;
    EXPECT_EQ(picture.width, c.width) << c.fit.Width << "x" << c.fit.Height;
    EXPECT_EQ(picture.height, c.height) << c.fit.Width << "x" << c.fit.Height;
    EXPECT_TRUE(NearColour(picture.pixels[0], 0x00FF00));
  }
}

// A small file whose header claims a huge picture is refused at once, saying which bound it
// meets: the pixels decoded, the decoder's memory, or the data that ends early.
TEST(Jpeg, HugeClaimsAreRefusedByTheirBound) {
  const std::string baseline = EncodeJpeg(SolidImage(16, 16, 0));
  const std::string progressive = EncodeJpeg(SolidImage(16, 16, 0), JpegKind::Progressive);
  struct Case {
    std::string bytes;
    picture::TFitArea fit;
    std::string why;
  };
  for (const Case& c : {
           Case{testsupport::ClaimSize(baseline, 5000, 5000), {},
                "picture of 5000x5000 pixels is larger than 16777216 pixels in all"},
           Case{testsupport::ClaimSize(baseline, 16000, 16000), {800, 600},
                "the picture's data ends early"},
           Case{testsupport::ClaimSize(progressive, 16000, 16000), {800, 600},
                "the picture needs more than 64 MB of memory to decode"},
           Case{testsupport::ClaimSize(baseline, 16385, 16), {800, 600},
                "picture of 16385x16 pixels is larger than 16384 pixels a side"}}) {
    window::Image picture;
    std::string why;
    EXPECT_FALSE(picture::DecodeJpeg(c.bytes, picture, why, c.fit)) << c.why;
    EXPECT_EQ(why, c.why);
    EXPECT_TRUE(picture.pixels.empty()) << c.why;
  }
}

// Each scan costs the decoder a pass over the blocks it covers, however few bytes it takes: a
// picture of more scans, or of scans that decode more coefficients in all, than the bounds
// allow is refused before that work is done.
TEST(Jpeg, RepeatedScansAreRefusedByTheirBound) {
  using testsupport::RepeatLastScan;
  const std::string small = EncodeJpeg(SolidImage(64, 64, 0x00FF00), JpegKind::Progressive);
  // Ten scans over 65536 blocks of brightness and 2 x 16384 of colour, 16711680 coefficients;
  // the last one, repeated, over the 63 of each brightness block, 4128768: the 71st passes
  // 2^28.
  const std::string large = EncodeJpeg(SolidImage(2048, 2048, 0x00FF00), JpegKind::Progressive);
  struct Case {
    std::string bytes;
    std::string why;  // empty: decoded
  };
  for (const Case& c : {Case{RepeatLastScan(small, picture::MaxScans), ""},
                        Case{RepeatLastScan(small, picture::MaxScans + 1),
                             "the picture has more than 500 scans"},
                        Case{RepeatLastScan(large, 71),
                             "the picture's scans decode more than 268435456 coefficients"}}) {
    window::Image picture;
    std::string why;
    EXPECT_EQ(picture::DecodeJpeg(c.bytes, picture, why), c.why.empty()) << c.why;
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(picture.pixels.empty(), !c.why.empty()) << c.why;
    if (c.why.empty()) {
      EXPECT_TRUE(NearColour(picture.pixels[0], 0x00FF00));
    }
  }
}

TEST(Jpeg, DecodesFilesByTheirWindowsName) {
  testsupport::TempRoot root;
  root.Write("c/jogo/Foto.jpg", EncodeJpeg(SolidImage(8, 8, 0x00FF00)));
  window::Image picture;
  std::string why;
  ASSERT_TRUE(picture::DecodeJpegFile("c:\\jogo\\FOTO.JPG", picture, why)) << why;
  EXPECT_TRUE(NearColour(picture.pixels[0], 0x00FF00));
  EXPECT_FALSE(picture::DecodeJpegFile("c:\\jogo\\nada.jpg", picture, why));
  EXPECT_FALSE(why.empty());

  // A file beyond any picture allowed is refused before it is read (sparse: it takes no room).
  ASSERT_EQ(::truncate((root.path() + "/c/jogo/Foto.jpg").c_str(), (off_t{64} << 20) + 1), 0);
  EXPECT_FALSE(picture::DecodeJpegFile("c:\\jogo\\Foto.jpg", picture, why));
  EXPECT_EQ(why, "the file is larger than 64 MB");
}

}  // namespace
