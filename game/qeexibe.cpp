// Slide drawing: colour names, $NAME references, block placement, the game font, the
// off-screen picture of a slide and its way to the window. Presenting places is in
// qeexibe_place.cpp.
#include "game/qeexibe.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "console/KrCrt.h"
#include "game/qeefeito.h"
#include "platform/files.h"
#include "platform/imaging.h"
#include "platform/picture.h"
#include "platform/testmode.h"
#include "platform/text.h"
#include "script/krscript.h"

namespace qeexibe {

namespace {

// The background layer of the place being presented (its colour with its picture stretched
// over it), kept so that each slide does not decode the picture again.
struct TKeptBackground {
  bool Keep = false;  // a place is being presented
  bool Valid = false;
  std::string Name, Color;  // the picture's resolved name and the place's background colour
  window::Image Layer;
};

struct TState {
  imaging::Font* Font = nullptr;  // the game font while a slide is drawn
  TKeptBackground Background;
};
TState State;

// The pixel height of a point size on a 96-dpi screen.
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;
// The margin that PlaceBlock keeps at the edges it places a block against.
constexpr int kMargin = 30;

constexpr uint8_t kWhite = 15;
// The effect name of the half-size preview, exact and case-sensitive.
constexpr std::string_view kPreview = "minitela";
// The preview's top-left corner stands this far above and left of the window's centre.
constexpr int kPreviewOffset = 20;

struct TColorName {
  std::string_view Name;
  int Index;
};
constexpr auto kColorNames = std::to_array<TColorName>({
    {"PRETO", 0},    {"PRETA", 0},    {"BLACK", 0},   {"AZUL", 1},     {"BLUE", 1},
    {"VERDE", 2},    {"GREEN", 2},    {"CIANO", 3},   {"CYAN", 3},     {"VERMELHO", 4},
    {"VERMELHA", 4}, {"RED", 4},      {"ROXO", 5},    {"ROXA", 5},     {"MAGENTA", 5},
    {"MARROM", 6},   {"BROWN", 6},    {"CINZA", 7},   {"GRAY", 7},     {"AMARELO", 14},
    {"AMARELA", 14}, {"YELLOW", 14},  {"BRANCO", 15}, {"BRANCA", 15},  {"WHITE", 15},
});

void ReportFailure(const std::string& What, const std::string& Why) {
  std::cerr << "brelvin: " << text::Cp1252ToUtf8(What) << ": " << Why << '\n';
  testmode::Trace("diag", What + ": " + text::Utf8ToCp1252(Why));
}

// 0xRRGGBB of a palette index; the palette gives red in its low byte.
uint32_t PaletteRgb(int Index) {
  auto c = static_cast<uint32_t>(KrCrt::PaletteColor(static_cast<uint8_t>(Index)));
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

bool IsNameEnd(char C) { return C == ' ' || C == ',' || C == '.'; }

// A picture file named relative to the current folder; nothing when it does not exist or
// cannot be decoded (then the reason is reported).
bool LoadPicture(const std::string& FileName, window::Image& Picture,
                 picture::TFitArea Fit = {}) {
  if (!files::FileExists(FileName)) return false;
  std::string why;
  if (picture::DecodeJpegFile(FileName, Picture, why, Fit)) return true;
  ReportFailure("picture " + FileName, why);
  return false;
}

void SelectGameFont() {
  qevars::TFonteLetras& font = qevars::Game.Font;
  int height = kPixelsPerInch * font.Size / kPointsPerInch;
  std::string why;
  State.Font = imaging::OpenFont(font.FaceName, height, font.Bold, why);
  if (!State.Font) ReportFailure("font " + font.FaceName, why);
  font.Handle = State.Font;
  font.LineHeight = height;
  font.HalfLineHeight = height / 2;
}

// The handle is cleared with the font, so that nothing measures with a closed font.
void DeleteGameFont() {
  imaging::CloseFont(State.Font);
  State.Font = nullptr;
  qevars::Game.Font.Handle = nullptr;
}

const qevars::TSlide* SlideAt(const qevars::TLugar& Place, int SlideIndex) {
  if (SlideIndex < 1 || SlideIndex > qevars::MaxSlides) return nullptr;
  return Place.Slides[SlideIndex].get();
}

// The picture is decoded no larger than it is drawn: stretched over the whole of Picture.
void DrawBackground(const qevars::TLugar& Place, window::Image& Picture) {
  std::string name = qevars::Game.BackgroundPicture;
  if (!Place.BackgroundPicture.empty()) SubstituteFirstVariable(Place.BackgroundPicture, name);
  TKeptBackground& kept = State.Background;
  if (kept.Keep && kept.Valid && kept.Name == name && kept.Color == Place.BackgroundColor &&
      kept.Layer.width == Picture.width && kept.Layer.height == Picture.height) {
    Picture.pixels = kept.Layer.pixels;
    return;
  }
  window::Image background;
  if (LoadPicture(name, background, picture::TFitArea{Picture.width, Picture.height}))
    imaging::Stretch(background, Picture, window::Rect{0, 0, Picture.width, Picture.height});
  if (kept.Keep) kept = TKeptBackground{true, true, name, Place.BackgroundColor, Picture};
}

void DrawSlidePicture(const qevars::TSlide& Slide, window::Image& Picture) {
  window::Image own;
  if (!LoadPicture(Slide.Picture, own)) return;
  int x, y;
  PlaceBlock(Slide.PicturePosition.empty() ? "direita" : Slide.PicturePosition, Picture.width,
             Picture.height, own.width, own.height, x, y);
  imaging::Copy(own, Picture, x, y);
}

void DrawTextBlock(const qevars::TLugar& Place, const qevars::TSlide& Slide,
                   window::Image& Picture) {
  const qevars::TFonteLetras& font = qevars::Game.Font;
  int height, width, x, y;
  MeasureTextBlock(Slide.Text, font, height, width);
  std::string_view position = Slide.TextPosition;
  if (position.empty()) position = Slide.Picture.empty() ? "centro" : "esquerda";
  PlaceBlock(position, Picture.width, Picture.height, width, height, x, y);
  std::optional<uint32_t> box;
  if (!Place.BackgroundColor.empty()) box = PaletteRgb(ColorIndexFromName(Place.BackgroundColor));
  uint32_t ink = PaletteRgb(Place.TextColor.empty() ? kWhite : ColorIndexFromName(Place.TextColor));
  for (std::size_t i = 0; i < Slide.Text.size(); ++i) {
    std::string line = Slide.Text[i];
    SubstituteAllVariables(line);
    imaging::DrawText(Picture, State.Font, x, y + static_cast<int>(i) * font.LineHeight, line,
                      ink, box);
  }
}

}  // namespace

namespace {

// The values of the names a line refers to, each looked up and cut once: a line may refer to
// a huge value hundreds of times.
class TValueCache {
 public:
  const std::string& Value(std::string_view Name) {
    for (const auto& [name, value] : Values)
      if (text::EqualNoCase(name, Name)) return value;
    std::string value = krscript::GetScriptVariable(Name);
    value.resize(std::min(value.size(), qevars::MaxTextLength));
    return Values.emplace_back(std::string(Name), std::move(value)).second;
  }

 private:
  std::vector<std::pair<std::string, std::string>> Values;
};

}  // namespace

// What stands more than MaxTextLength characters right of the reference being replaced can
// never come into the line's first MaxTextLength characters, so it is dropped at once (with it
// the end of a name running on that far, longer than any line a game holds).
void SubstituteAllVariables(std::string& Line) {
  TValueCache values;
  for (std::size_t i = Line.size(); i-- > 0;) {
    if (Line[i] != '$') continue;
    std::size_t end = i + 1;
    while (end < Line.size() && !IsNameEnd(Line[end])) ++end;
    const std::string& value = values.Value(std::string_view(Line).substr(i + 1, end - i - 1));
    if (value.empty()) continue;
    Line.replace(i, end - i, value);
    Line.resize(std::min(Line.size(), i + qevars::MaxTextLength));
  }
  Line.resize(std::min(Line.size(), qevars::MaxTextLength));
}

void SubstituteFirstVariable(std::string_view Text, std::string& Result) {
  std::size_t dollar = Text.find('$');
  if (dollar == std::string_view::npos) {
    Result = std::string(Text);
    return;
  }
  std::size_t end = Text.find('.', dollar);
  if (end == std::string_view::npos) end = Text.size();
  std::string value = krscript::GetScriptVariable(Text.substr(dollar + 1, end - dollar - 1));
  value.resize(std::min(value.size(), qevars::MaxTextLength));
  Result = std::string(Text.substr(0, dollar)) + value + std::string(Text.substr(end));
  Result.resize(std::min(Result.size(), qevars::MaxTextLength));
}

int ColorIndexFromName(std::string_view Text) {
  std::string name = text::UpperLatin1(text::Trim(Text));
  if (!name.empty() && name[0] >= '0' && name[0] <= '9') {
    text::ParsedInt number = text::ParseInt(name);
    return number.complete ? number.value : 0;
  }
  for (const TColorName& color : kColorNames)
    if (color.Name == name) return color.Index;
  return 0;
}

void PlaceBlock(std::string_view Position, int AreaWidth, int AreaHeight, int BlockWidth,
                int BlockHeight, int& X, int& Y) {
  std::string words = text::UpperLatin1(Position);
  auto has = [&](std::string_view word) { return words.find(word) != std::string::npos; };
  if (has("ESQUERDA"))
    X = kMargin;
  else if (has("DIREITA"))
    X = AreaWidth - BlockWidth - kMargin;
  else
    X = (AreaWidth - BlockWidth) / 2;
  if (has("CIMA"))
    Y = kMargin;
  else if (has("BAIXO"))
    Y = AreaHeight - BlockHeight - kMargin;
  else
    Y = (AreaHeight - BlockHeight) / 2;
}

void MeasureTextBlock(const std::vector<std::string>& Lines, const qevars::TFonteLetras& Font,
                      int& Height, int& Width) {
  std::size_t counted = Lines.size();
  while (counted > 0 && Lines[counted - 1].empty()) --counted;
  Height = static_cast<int>(counted) * Font.LineHeight;
  Width = 0;
  for (const std::string& line : Lines)
    Width = std::max(Width, imaging::TextWidth(static_cast<const imaging::Font*>(Font.Handle), line));
}

window::Image ComposeSlide(const qevars::TLugar& Place, int SlideIndex, int Width, int Height) {
  window::Image picture;
  picture.width = std::max(0, Width);
  picture.height = std::max(0, Height);
  int background = Place.BackgroundColor.empty() ? 0 : ColorIndexFromName(Place.BackgroundColor);
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height,
                        PaletteRgb(background));
  DrawBackground(Place, picture);
  const qevars::TSlide* slide = SlideAt(Place, SlideIndex);
  if (!slide) return picture;
  if (SlideIndex <= Place.SlideCount) DrawSlidePicture(*slide, picture);
  SelectGameFont();
  DrawTextBlock(Place, *slide, picture);
  DeleteGameFont();
  return picture;
}

void DrawSlide(const qevars::TLugar& Place, int SlideIndex, std::string_view Effect) {
  KrCrt::EnsureConsoleWindow();
  KrCrt::MoveCursor(1, KrCrt::ScreenHeight);
  window::Rect outer = window::WindowRect();
  int w = outer.w, h = outer.h;
  window::Image picture = ComposeSlide(Place, SlideIndex, w, h);
  if (Effect.empty()) {
    window::DrawImage(picture, 0, 0);
    window::Present();
  } else if (Effect == kPreview) {
    window::StretchImage(picture, window::Rect{0, 0, w, h},
                         window::Rect{w / 2 - kPreviewOffset, h / 2 - kPreviewOffset, w / 2, h / 2});
    window::Present();
  } else {
    qeefeito::ApplyTransitionEffect(Effect, picture, w, h);
  }
}

void KeepPlaceBackground(bool Keep) {
  State.Background = TKeptBackground{};
  State.Background.Keep = Keep;
}

void ResetForTests() {
  DeleteGameFont();
  State = TState{};
}

}  // namespace qeexibe
