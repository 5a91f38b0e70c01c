// Slide composition: colour names, positions, $NAME references, the text block and the
// off-screen picture of a slide.
#include <gtest/gtest.h>

#include "console/KrCrt.h"
#include "game/qeexibe.h"
#include "platform/imaging.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/text.h"
#include "script/krscript.h"
#include "support/allocations/allocations.h"
#include "support/jpeg_writer.h"
#include "support/reset_game.h"
#include "support/temp_root.h"

namespace {

using qevars::Game;
using qevars::TLugar;
using qevars::TSlide;
using testsupport::EncodeJpeg;
using testsupport::NearColour;
using testsupport::SolidImage;

// Size of the composed slide; the 30-pixel margins in the position tests are measured from these
// edges.
constexpr int W = 800, H = 600;
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF,
                   kYellow = 0xFFFF00;

// The smallest rectangle holding every pixel of about one colour; w = 0 when there is none.
window::Rect Extent(const window::Image& image, uint32_t rgb, window::Rect within = {0, 0, W, H}) {
  // The box starts inverted, with x0 past the right edge and x1 at -1, so the first match sets
  // both ends. With no match x1 stays -1 and an empty rectangle comes back.
  int x0 = within.x + within.w, y0 = within.y + within.h, x1 = -1, y1 = -1;
  for (int y = within.y; y < within.y + within.h; ++y)
    for (int x = within.x; x < within.x + within.w; ++x)
      if (NearColour(image.pixels[static_cast<std::size_t>(y) * image.width + x], rgb)) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  // Matches from x 10 to x 19, for example, give x 10 and w 10.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

uint32_t At(const window::Image& image, int x, int y) {
  // Pixels are stored row by row, image.width to a row.
  return image.pixels[static_cast<std::size_t>(y) * image.width + x];
}

class SlideComposition : public ::testing::Test {
 protected:
  // Each test starts from a reset game with 24-point Arial and a local place holding one empty
  // slide in slot 1, which Compose hands straight to ComposeSlide.
  void SetUp() override {
    testsupport::ResetGame();
    Game.Font.FaceName = "Arial";
    Game.Font.Size = 24;  // 32 pixels at 96 dpi
    place.SlideCount = 1;
    place.Slides[1] = std::make_unique<TSlide>();
  }
  void TearDown() override { testsupport::ResetGame(); }
  TSlide& Slide() { return *place.Slides[1]; }
  window::Image Compose(int index = 1) { return qeexibe::ComposeSlide(place, index, W, H); }
  void Picture(const std::string& name, int w, int h, uint32_t rgb) {
    // Tests name their pictures bare, and these are found under c/ of the temporary root, as the
    // tests show.
    root.Write("c/" + name, EncodeJpeg(SolidImage(w, h, rgb)));
  }

  testsupport::TempRoot root;
  TLugar place;
};

TEST(ColorIndexFromName, NamesAndNumbers) {
  struct Case {
    const char* text;
    int index;
  };
  // Portuguese and English names give indices 0 to 15, whatever their case and with surrounding
  // blanks ignored. Plain numbers pass through unbounded (300). Anything else gives 0, including
  // "12a", an unknown colour and a two-word name.
  for (const Case& c : {Case{"preto", 0}, Case{"Azul", 1}, Case{"BLUE", 1}, Case{"verde", 2},
                        Case{"cyan", 3}, Case{"Vermelha", 4}, Case{"red", 4}, Case{"Roxa", 5},
                        Case{"magenta", 5}, Case{"marrom", 6}, Case{"gray", 7},
                        Case{"Cinza", 7}, Case{"amarela", 14}, Case{"YELLOW", 14},
                        Case{"  branco  ", 15}, Case{"white", 15}, Case{"12", 12},
                        Case{" 7 ", 7}, Case{"12a", 0}, Case{"300", 300}, Case{"laranja", 0},
                        Case{"", 0}, Case{"azul claro", 0}})
    EXPECT_EQ(qeexibe::ColorIndexFromName(c.text), c.index) << c.text;
}

TEST(PlaceBlock, PositionWordsAndMargins) {
  struct Case {
    const char* words;
    int x, y;
  };
  // A 100 x 50 block in an 800 x 600 area.
  for (const Case& c : {Case{"centro", 350, 275}, Case{"", 350, 275}, Case{"nada", 350, 275},
                        Case{"cima", 350, 30}, Case{"baixo", 350, 520},
                        Case{"esquerda", 30, 275}, Case{"direita", 670, 275},
                        Case{"centro esquerda", 30, 275}, Case{"cima direita", 670, 30},
                        Case{"Baixo Direita", 670, 520}, Case{"baixo esquerda", 30, 520},
                        Case{"cima centro", 350, 30}, Case{"esquerda direita", 30, 275}}) {
    int x = -1, y = -1;
    // Margins are 30 pixels: centre x = (800 - 100) / 2 = 350, right x = 800 - 100 - 30 = 670,
    // bottom y = 600 - 50 - 30 = 520. Unknown words centre the block, and "esquerda direita" gives
    // the left position.
    qeexibe::PlaceBlock(c.words, 800, 600, 100, 50, x, y);
    EXPECT_EQ(x, c.x) << c.words;
    EXPECT_EQ(y, c.y) << c.words;
  }
  int x, y;
  // Right and bottom keep the margin even when the block is pushed off the area: 800 - 900 - 30 =
  // -130 and 600 - 700 - 30 = -130.
  qeexibe::PlaceBlock("baixo direita", 800, 600, 900, 700, x, y);  // larger than the area
  EXPECT_EQ(x, -130);
  EXPECT_EQ(y, -130);
}

TEST_F(SlideComposition, SubstituteAllVariablesReplacesSetNames) {
  // Names match whatever their case. An unset name stays as written, and a $ not followed by a
  // name is left alone.
  krscript::SetScriptVariable("NOME", "Ana");
  krscript::SetScriptVariable("ECO", "$NOME");
  struct Case {
    std::string line, drawn;
  };
  for (const Case& c : {Case{"Oi $NOME, tudo bem?", "Oi Ana, tudo bem?"},
                        Case{"Oi $nome.", "Oi Ana."},
                        Case{"$NOME $NOME", "Ana Ana"},
                        Case{"$NUNCA, $NOME", "$NUNCA, Ana"},
                        Case{"$ECO", "$NOME"},  // an inserted value is not scanned again
                        Case{"$NOME$NOME", "$NOMEAna"},
                        Case{"custa $ 5", "custa $ 5"},
                        Case{"fim $", "fim $"},
                        Case{"", ""}}) {
    std::string line = c.line;
    // The line is changed in place.
    qeexibe::SubstituteAllVariables(line);
    EXPECT_EQ(line, c.drawn) << c.line;
  }
}

TEST_F(SlideComposition, SubstituteFirstVariableReplacesOneNameUpToTheDot) {
  krscript::SetScriptVariable("FIGURA", "praia");
  struct Case {
    std::string text, result;
  };
  for (const Case& c : {Case{"$FIGURA.jpg", "praia.jpg"},
                        Case{"fotos\\$figura.jpg", "fotos\\praia.jpg"},
                        Case{"$VAZIO.jpg", ".jpg"},
                        Case{"$FIGURA", "praia"},
                        Case{"$FIGURA.jpg|$FIGURA.wav", "praia.jpg|$FIGURA.wav"},
                        Case{"som.wav", "som.wav"},
                        Case{"$FIGURA x.mp3", ".mp3"},
                        Case{"", ""}}) {
    // result starts as "old" to show it is overwritten rather than appended to. Only the first
    // reference is replaced. Its name runs up to the dot, so in "$FIGURA x.mp3" the blank does not
    // end it. An unset name becomes empty instead of staying as written.
    std::string result = "old";
    qeexibe::SubstituteFirstVariable(c.text, result);
    EXPECT_EQ(result, c.result) << c.text;
  }
}

// A value of megabytes comes into a line, a file name or an answer only as far as a game's
// line holds it, however often the line refers to it: it is looked up once a line and never
// put in whole, so a line takes no more memory, nor copies more, than twice the value.
TEST_F(SlideComposition, SubstitutedValuesAreCutToWhatALineHolds) {
  const std::size_t cut = qevars::MaxTextLength;
  const int64_t value = 8 << 20, bound = 2 * value;
  krscript::SetScriptVariable("GRANDE", std::string(value, 'g'));
  krscript::SetScriptVariable("NOME", "Ana");
  // "$grande " is 8 characters, so often holds at least cut / 8 references. Copying the 8 MiB
  // value once for each of them would go far past the bound.
  std::string often;
  while (often.size() < cut) often += "$grande ";
  // The value fills whatever the line leaves: "Oi Ana, " takes 8 characters, so cut - 8 g's follow
  // it, and "fotos\" leaves cut - 6 for the file name.
  struct Case {
    std::string line, drawn;
  };
  for (const Case& c : {Case{"$GRANDE fim", std::string(cut, 'g')},
                        Case{"Oi $NOME, $GRANDE", "Oi Ana, " + std::string(cut - 8, 'g')},
                        Case{often, std::string(cut, 'g')}}) {
    std::string line = c.line;
    // Declared just before the call so that Peak and Taken cover the substitution only.
    testsupport::TAllocations substitution;
    qeexibe::SubstituteAllVariables(line);
    EXPECT_LT(substitution.Peak(), bound) << c.line.substr(0, 20);
    EXPECT_LT(substitution.Taken(), bound) << c.line.substr(0, 20);
    EXPECT_EQ(line, c.drawn) << c.line.substr(0, 20);
  }
  std::string name;
  testsupport::TAllocations substitution;
  qeexibe::SubstituteFirstVariable("fotos\\$GRANDE.jpg", name);
  EXPECT_LT(substitution.Peak(), bound);
  EXPECT_LT(substitution.Taken(), bound);
  EXPECT_EQ(name, "fotos\\" + std::string(cut - 6, 'g'));
}

TEST_F(SlideComposition, MeasureTextBlockSkipsTrailingEmptyLines) {
  std::string why;
  // The font is opened directly at 32 pixels so that widths can be compared with TextWidth.
  imaging::Font* font = imaging::OpenFont("Arial", 32, false, why);
  ASSERT_NE(font, nullptr) << why;
  qevars::TFonteLetras measured;
  measured.Handle = font;
  measured.LineHeight = 32;
  struct Case {
    std::vector<std::string> lines;
    int height;
    std::string widest;
  };
  for (const Case& c : {Case{{"um", "dois tres", "", ""}, 64, "dois tres"},
                        Case{{"", "meio", "", "x", ""}, 128, "meio"},
                        Case{{"", ""}, 0, ""},
                        Case{{}, 0, ""},
                        Case{{"$NOME"}, 32, "$NOME"}}) {
    int height = -1, width = -1;
    // Height counts lines up to the last non-empty one at 32 each, leading empty lines included:
    // {"", "meio", "", "x", ""} gives 4 x 32 = 128. Width is that of the widest line, measured as
    // written with no substitution.
    qeexibe::MeasureTextBlock(c.lines, measured, height, width);
    EXPECT_EQ(height, c.height) << c.lines.size();
    EXPECT_EQ(width, imaging::TextWidth(font, c.widest)) << c.widest;
  }
  imaging::CloseFont(font);
}

TEST_F(SlideComposition, BackgroundColourAndOpaqueTextBoxes) {
  place.BackgroundColor = "azul";
  // The 16 x 16 picture is stretched over the whole slide. The place's colour then paints only a
  // box behind the text, one 32-pixel line high, at y = (600 - 32) / 2 = 284.
  Picture("fundo.jpg", 16, 16, kRed);
  Game.BackgroundPicture = "fundo.jpg";
  Slide().Text = {"MMMM"};
  window::Image slide = Compose();
  EXPECT_TRUE(NearColour(At(slide, 0, 0), kRed));  // the picture is stretched over the whole slide
  EXPECT_TRUE(NearColour(At(slide, W - 1, H - 1), kRed));
  window::Rect ink = Extent(slide, kWhite);
  ASSERT_GT(ink.w, 0);  // white text, centred
  EXPECT_NEAR(ink.x + ink.w / 2, W / 2, 4);
  EXPECT_NEAR(ink.y + ink.h / 2, H / 2, 8);
  window::Rect box = Extent(slide, kBlue);  // on a blue box one line high
  EXPECT_LE(box.x, ink.x);
  EXPECT_GE(box.x + box.w, ink.x + ink.w);
  EXPECT_EQ(box.y, (H - 32) / 2);
  EXPECT_EQ(box.h, 32);

  place.BackgroundColor.clear();  // no background colour: transparent text
  slide = Compose();
  EXPECT_EQ(Extent(slide, kBlue).w, 0);
  EXPECT_GT(Extent(slide, kWhite).w, 0);
  // Where the box stood, the picture now shows.
  EXPECT_TRUE(NearColour(At(slide, box.x, box.y), kRed));
}

TEST_F(SlideComposition, BackgroundColourWithoutPictures) {
  place.BackgroundColor = "Verde";
  place.TextColor = "amarelo";
  window::Image slide = Compose();
  EXPECT_TRUE(NearColour(At(slide, 0, 0), kGreen));
  EXPECT_TRUE(NearColour(At(slide, W / 2, H / 2), kGreen));
  place.BackgroundColor.clear();
  // With neither a colour nor a picture the slide is black.
  EXPECT_EQ(At(Compose(), 10, 10), 0u);  // black
}

TEST_F(SlideComposition, PlaceBackgroundPictureNameTakesAVariable) {
  Picture("praia.jpg", 16, 16, kRed);
  Picture("outro.jpg", 16, 16, kGreen);
  Game.BackgroundPicture = "outro.jpg";
  // The place's picture overrides the game's and takes a $ reference up to the dot. An empty value
  // leaves ".jpg", which fails and gives black. With no place picture the game's own is used.
  place.BackgroundPicture = "$FUNDO.jpg";
  krscript::SetScriptVariable("FUNDO", "praia");
  EXPECT_TRUE(NearColour(At(Compose(), W / 2, H / 2), kRed));
  krscript::SetScriptVariable("FUNDO", "");
  EXPECT_TRUE(NearColour(At(Compose(), W / 2, H / 2), 0));  // ".jpg" does not exist
  place.BackgroundPicture.clear();
  EXPECT_TRUE(NearColour(At(Compose(), W / 2, H / 2), kGreen));  // the game's own
}

TEST_F(SlideComposition, SlidePictureAtItsOwnSizeAndPosition) {
  Picture("bola.jpg", 64, 48, kGreen);
  Slide().Picture = "bola.jpg";
  window::Image slide = Compose();  // no position: at the right, vertically centred
  window::Rect green = Extent(slide, kGreen);
  // The picture keeps its own size. With no position it goes right, x = 800 - 64 - 30 = 706, at y
  // = (600 - 48) / 2 = 276.
  EXPECT_EQ(green.x, W - 64 - 30);
  EXPECT_EQ(green.y, (H - 48) / 2);
  EXPECT_EQ(green.w, 64);
  EXPECT_EQ(green.h, 48);

  Slide().PicturePosition = "cima esquerda";
  green = Extent(Compose(), kGreen);
  EXPECT_EQ(green.x, 30);
  EXPECT_EQ(green.y, 30);

  // At bottom right a 1000-wide picture starts at 800 - 1000 - 30 = -230 and ends at 770. Pixel W
  // - 31 is its last column and W - 29 lies past it.
  Picture("grande.jpg", 1000, 700, kGreen);  // larger than the slide: clipped
  Slide().Picture = "grande.jpg";
  Slide().PicturePosition = "baixo direita";
  slide = Compose();
  EXPECT_EQ(Extent(slide, kGreen).x, 0);
  EXPECT_TRUE(NearColour(At(slide, W - 31, H - 31), kGreen));
  EXPECT_EQ(At(slide, W - 29, H - 29), 0u);

  place.SlideCount = 0;  // a slide beyond the count shows no picture
  // An index above SlideCount counts as empty even when a slide sits in that slot.
  EXPECT_EQ(Extent(Compose(), kGreen).w, 0);
}

TEST_F(SlideComposition, TextPositionColourAndLines) {
  place.TextColor = "amarelo";
  // Trailing empty lines are not counted, so the block is two 32-pixel lines high with its bottom
  // at H - 30.
  Slide().Text = {"MMM", "MMM", "", ""};
  Slide().TextPosition = "baixo direita";
  window::Image slide = Compose();
  window::Rect ink = Extent(slide, kYellow);
  ASSERT_GT(ink.w, 0);
  EXPECT_EQ(Extent(slide, kWhite).w, 0);
  // Two lines counted: the block's bottom-right corner stands 30 pixels in.
  EXPECT_LE(ink.x + ink.w, W - 30);
  EXPECT_GE(ink.x + ink.w, W - 30 - 4);
  EXPECT_LE(ink.y + ink.h, H - 30);
  EXPECT_GE(ink.y, H - 30 - 64);
  EXPECT_LT(ink.y, H - 30 - 32);  // the first line stands a line above the second

  // Without a position the text goes left of a named picture, whether or not it exists.
  Slide().TextPosition.clear();
  Slide().Picture = "nao_existe.jpg";
  ink = Extent(Compose(), kYellow);
  // Text on the left starts at the 30-pixel margin; a few pixels are allowed for the glyphs' side
  // bearing.
  EXPECT_GE(ink.x, 30);
  EXPECT_LE(ink.x, 34);
}

TEST_F(SlideComposition, TextIsDrawnAfterSubstitution) {
  Slide().Text = {"$NOME"};
  Slide().TextPosition = "esquerda";
  window::Image asWritten = Compose();
  krscript::SetScriptVariable("NOME", "MMMMMMMMMMMMMMMM");
  window::Image replaced = Compose();
  // The ink widens with the value, so the substituted line is what gets drawn.
  EXPECT_GT(Extent(replaced, kWhite).w, Extent(asWritten, kWhite).w + 100);
}

TEST_F(SlideComposition, BrokenPicturesAreLeftOut) {
  std::string good = EncodeJpeg(SolidImage(64, 64, kGreen));
  root.Write("c/cortada.jpg", good.substr(0, good.size() / 2));
  root.Write("c/texto.jpg", "isto nao e uma figura");
  root.Write("c/vazia.jpg", "");
  root.Write("c/enorme.jpg", testsupport::ClaimSize(good, 16000, 16000));
  place.BackgroundColor = "azul";
  Slide().Text = {"MMMM"};
  // A missing file, a truncated JPEG, text, an empty file and an image claiming 16000 x 16000 are
  // each skipped. The background colour fills the slide, no green appears, and the text is still
  // drawn.
  for (const char* name :
       {"nao_existe.jpg", "cortada.jpg", "texto.jpg", "vazia.jpg", "enorme.jpg"}) {
    Game.BackgroundPicture = name;
    Slide().Picture = name;
    window::Image slide = Compose();
    EXPECT_TRUE(NearColour(At(slide, 0, 0), kBlue)) << name;
    EXPECT_EQ(Extent(slide, kGreen).w, 0) << name;
    EXPECT_GT(Extent(slide, kWhite).w, 0) << name;  // the text is still drawn
  }
}

// While a place is presented its background is decoded once; a change of picture or colour,
// or the end of the presentation, lets it be decoded again.
TEST_F(SlideComposition, TheBackgroundIsKeptWhileThePlaceIsPresented) {
  Picture("fundo.jpg", 2 * W, 2 * H, kRed);
  Picture("outro.jpg", 16, 16, kYellow);
  Game.BackgroundPicture = "fundo.jpg";
  qeexibe::KeepPlaceBackground(true);
  EXPECT_TRUE(NearColour(At(Compose(), W / 2, H / 2), kRed));
  Picture("fundo.jpg", 2 * W, 2 * H, kGreen);
  // The file changed on disk, but the decode already kept is still shown.
  EXPECT_TRUE(NearColour(At(Compose(), W / 2, H / 2), kRed));
  place.BackgroundPicture = "outro.jpg";
  // Another picture name is decoded anew.
  EXPECT_TRUE(NearColour(At(Compose(), W / 2, H / 2), kYellow));
  place.BackgroundPicture.clear();
  // Going back to the game's picture reads the file again, now green.
  EXPECT_TRUE(NearColour(At(Compose(), W / 2, H / 2), kGreen));
  Picture("fundo.jpg", 2 * W, 2 * H, kBlue);
  qeexibe::KeepPlaceBackground(false);
  // Ending the keep drops the kept decode, so the blue file is read.
  EXPECT_TRUE(NearColour(At(Compose(), W / 2, H / 2), kBlue));
}

TEST_F(SlideComposition, AnEmptySlotShowsThePlaceBackgroundOnly) {
  place.BackgroundColor = "vermelho";
  place.SlideCount = 3;  // slot 2 was never filled
  window::Image slide = Compose(2);
  EXPECT_EQ(Extent(slide, kRed).w, W);
  EXPECT_EQ(Extent(slide, kRed).h, H);
  // An index past MaxSlides still gives a full W x H image.
  EXPECT_EQ(Compose(qevars::MaxSlides + 1).pixels.size(), std::size_t{W} * H);
}

TEST_F(SlideComposition, FontFieldsKeepTheLineHeight) {
  Game.Font.Size = 18;
  Compose();
  // 18 points at 96 dpi is 18 x 96 / 72 = 24 pixels, and the half line is 12.
  EXPECT_EQ(Game.Font.LineHeight, 24);
  EXPECT_EQ(Game.Font.HalfLineHeight, 12);
  EXPECT_EQ(Game.Font.Handle, nullptr);  // the font itself is gone
}

}  // namespace

// ---- the slide in the console window ----

class SlideInWindow : public SlideComposition {
 protected:
  void SetUp() override {
    SlideComposition::SetUp();
    // With 8 x 16 cells the window measures 640 x 400, as the first test checks, and w and h size
    // the composed slide to match.
    root.Write("c/windows/HALVUM.INI", "[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n");
    KrCrt::EnsureConsoleWindow();
    window::Rect outer = window::WindowRect();
    w = outer.w;
    h = outer.h;
    place.BackgroundColor = "azul";
    Picture("bola.jpg", 64, 48, kGreen);
    Slide().Picture = "bola.jpg";
    Slide().Text = {"MMMM"};
  }
  // The framebuffer is the composed slide, pixel for pixel, in the rectangle r.
  void ExpectSlideIn(window::Rect r) {
    window::Image slide = qeexibe::ComposeSlide(place, 1, w, h);
    // Samples every third pixel in each direction.
    for (int y = r.y; y < r.y + r.h; y += 3)
      for (int x = r.x; x < r.x + r.w; x += 3)
        ASSERT_EQ(window::PixelAt(x, y), At(slide, x, y)) << x << "," << y;
  }
  int w = 0, h = 0;
};

TEST_F(SlideInWindow, CopiedAtOnceOverTheWholeWindow) {
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 400);
  KrCrt::MoveCursor(5, 5);
  qeexibe::DrawSlide(place, 1, "");
  ExpectSlideIn({0, 0, w, h});
  // The green picture's middle sits at x = 640 - 30 - 32, vertically centred.
  EXPECT_TRUE(NearColour(window::PixelAt(w - 30 - 32, h / 2), kGreen));
  EXPECT_EQ(window::PixelAt(2, 2), kBlue);
  // Drawing leaves the cursor at column 1 of row 25, the bottom row.
  EXPECT_EQ(KrCrt::CursorCol(), 1);
  EXPECT_EQ(KrCrt::CursorRow(), 25);
  // The slide stays on an expose; text written later paints over its own cells only.
  messages::Post(messages::WM_PAINT);
  KrCrt::PumpAllMessages();
  ExpectSlideIn({0, 0, w, h});
  KrCrt::ConsoleOutput("x");
  // Writing at row 25 repaints that row's cell, at y = 24 x 16, black, while the rows above keep
  // the slide.
  EXPECT_EQ(window::PixelAt(2, 24 * 16 + 2), 0u);  // the cell at row 25 is black again
  ExpectSlideIn({0, 0, w, 24 * 16});
}

TEST_F(SlideInWindow, HalfSizePreviewInTheLowerRight) {
  window::FillRect({0, 0, w, h}, kRed);
  qeexibe::DrawSlide(place, 1, "minitela");
  // The preview is half size with its bottom-right corner 20 pixels in: x = 320 - 20 = 300, y =
  // 200 - 20 = 180, size 320 x 200.
  window::Rect preview{w / 2 - 20, h / 2 - 20, w / 2, h / 2};
  EXPECT_EQ(window::PixelAt(preview.x - 1, preview.y + 5), kRed);
  EXPECT_EQ(window::PixelAt(preview.x + 1, preview.y + 1), kBlue);
  EXPECT_EQ(window::PixelAt(preview.x + preview.w - 2, preview.y + preview.h - 2), kBlue);
  EXPECT_EQ(window::PixelAt(preview.x + preview.w, preview.y + 5), kRed);
  EXPECT_EQ(window::PixelAt(preview.x + 5, preview.y + preview.h), kRed);
  // The picture shrinks with the slide: right edge 30 pixels in becomes 15.
  EXPECT_TRUE(NearColour(window::PixelAt(preview.x + preview.w - 15 - 16, preview.y + preview.h / 2),
                         kGreen));
  qeexibe::DrawSlide(place, 1, "MINITELA");  // any other spelling is an effect name
  ExpectSlideIn({0, 0, w, h});
}

TEST_F(SlideInWindow, ThroughItsTransitionEffect) {
  window::FillRect({0, 0, w, h}, kRed);
  qeexibe::DrawSlide(place, 1, "cima baixo");
  ExpectSlideIn({0, 0, w, h});
  window::FillRect({0, 0, w, h}, kRed);
  // An unknown effect name still leaves exactly the slide.
  qeexibe::DrawSlide(place, 1, "desconhecido");
  ExpectSlideIn({0, 0, w, h});
}
