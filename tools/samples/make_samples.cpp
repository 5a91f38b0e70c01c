// Draws the pictures (JPEG) and makes the short sounds (WAVE tones) of the sample games.
// Usage: make_samples <folder>; writes <folder>/geografia/..., <folder>/aventura/... and
// <folder>/tabuada/...
#include <cstdio>  // before jpeglib.h, which needs FILE

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Eight-bit red, green and blue channels in that order, the same order SaveJpeg lays each pixel
// into its JPEG row.
struct TColor {
  uint8_t R, G, B;
};

// A position in pixels, x to the right and y downwards, since row y of the canvas is stored y rows
// from the top; fractional values are allowed and shapes sample pixel centres against them.
struct TPoint {
  double X, Y;
};

// A row-major RGB picture that every drawing method writes through Set, so shapes may reach past
// the edges and are simply clipped there.
class TCanvas {
 public:
  // Every pixel starts as the background colour; the buffer holds width times height pixels, that
  // product being computed in int.
  TCanvas(int width, int height, TColor background)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), background) {}

  void Set(int x, int y, TColor c) {
    // Points outside the canvas are dropped without error; inside, the pixel lives at index y *
    // width + x.
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
  }

  // Top to bottom from one colour to the other.
  void VerticalGradient(int top, int bottom, TColor from, TColor to) {
    for (int y = top; y < bottom; ++y) {
      // t runs from 0 on the top row to 1 on the last row (bottom - 1), so both end colours appear
      // exactly; for top 0 and bottom 230, row 229 gets t = 1. A band one row high uses t = 0, the
      // first colour.
      double t = bottom > top + 1 ? double(y - top) / (bottom - top - 1) : 0;
      TColor c{Mix(from.R, to.R, t), Mix(from.G, to.G, t), Mix(from.B, to.B, t)};
      for (int x = 0; x < width_; ++x) Set(x, y, c);
    }
  }

  // Half-open: columns x0 to x1 - 1 and rows y0 to y1 - 1 are filled, and nothing is filled when
  // x1 <= x0 or y1 <= y0.
  void Rect(int x0, int y0, int x1, int y1, TColor c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, c);
  }

  void Ellipse(double cx, double cy, double rx, double ry, TColor c) {
    // Scans the bounding box plus one pixel, so that truncating cx + rx and cy + ry toward zero
    // cannot lose the last column or row.
    for (int y = int(cy - ry); y <= int(cy + ry) + 1; ++y)
      for (int x = int(cx - rx); x <= int(cx + rx) + 1; ++x) {
        // Offsets of the pixel centre, scaled so that the ellipse becomes the unit circle; the
        // pixel is set when that centre lies inside or on it.
        double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1) Set(x, y, c);
      }
  }

  // Even-odd scan-line fill, sampled at pixel centres.
  void Polygon(const std::vector<TPoint>& points, TColor c) {
    // top and bottom start at opposite extremes, so they end as the highest and lowest vertex; the
    // row loop then clamps them to the canvas.
    double top = height_, bottom = 0;
    for (const auto& p : points) top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
    for (int y = std::max(0, int(top)); y <= std::min(height_ - 1, int(bottom)); ++y) {
      double sy = y + 0.5;
      std::vector<double> xs;
      for (std::size_t i = 0; i < points.size(); ++i) {
        const TPoint& a = points[i];
        // The modulo pairs the last vertex with the first, which closes the polygon without the
        // caller repeating a point.
        const TPoint& b = points[(i + 1) % points.size()];
        // One endpoint must lie on or above the sample line and the other below it, so a shared
        // vertex is counted once and horizontal edges are skipped, which also keeps b.Y - a.Y from
        // being zero in the division.
        if ((a.Y <= sy) != (b.Y <= sy)) xs.push_back(a.X + (sy - a.Y) * (b.X - a.X) / (b.Y - a.Y));
      }
      std::sort(xs.begin(), xs.end());
      // Sorted crossings are taken in pairs, inside between the first and second, third and
      // fourth, and so on. Pixels whose centres fall between a pair are set: crossings 10.2 and
      // 13.7 fill x = 10 to 13.
      for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
        for (int x = int(std::ceil(xs[i] - 0.5)); x <= int(std::floor(xs[i + 1] - 0.5)); ++x) Set(x, y, c);
    }
  }

  // Draws a segment as a rectangle of the given thickness with square ends, filled by Polygon.
  void Line(TPoint a, TPoint b, double thickness, TColor c) {
    double len = std::hypot(b.X - a.X, b.Y - a.Y);
    // A segment of zero length has no direction, so nothing is drawn.
    if (len == 0) return;
    // The unit normal scaled to half the thickness: from (0, 0) to (10, 0) with thickness 4 it is
    // (0, 2), giving a rectangle from y = -2 to y = 2.
    double nx = -(b.Y - a.Y) / len * thickness / 2, ny = (b.X - a.X) / len * thickness / 2;
    Polygon({{a.X + nx, a.Y + ny}, {b.X + nx, b.Y + ny}, {b.X - nx, b.Y - ny}, {a.X - nx, a.Y - ny}}, c);
  }

  void Outline(const std::vector<TPoint>& points, double thickness, TColor c) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      Line(points[i], points[(i + 1) % points.size()], thickness, c);
      // A disc of the line's width at each vertex rounds the joints, where two square-ended
      // strokes would leave notches.
      Ellipse(points[i].X, points[i].Y, thickness / 2, thickness / 2, c);
    }
  }

  // The picture shrunk by Factor (below 1), each pixel the average of the area it covers.
  TCanvas Shrunk(double factor) const {
    // Output sizes are truncated: 480 x 360 shrunk by 5/6 gives 400 x 300.
    TCanvas out(int(width_ * factor), int(height_ * factor), {0, 0, 0});
    for (int y = 0; y < out.height_; ++y)
      for (int x = 0; x < out.width_; ++x) {
        // Output column x covers source columns from x / factor up to (x + 1) / factor; the max
        // keeps at least one column, so n below is never zero. With factor 5/6, x = 1 covers
        // source column 1 only.
        int x0 = int(x / factor), x1 = std::max(x0 + 1, int((x + 1) / factor));
        int y0 = int(y / factor), y1 = std::max(y0 + 1, int((y + 1) / factor));
        double r = 0, g = 0, b = 0, n = 0;
        // Spans running past the source edge are cut to it.
        for (int sy = y0; sy < std::min(y1, height_); ++sy)
          for (int sx = x0; sx < std::min(x1, width_); ++sx, ++n) {
            const TColor& c = pixels_[static_cast<std::size_t>(sy * width_ + sx)];
            r += c.R, g += c.G, b += c.B;
          }
        // Adding 0.5 before truncating rounds each averaged channel to the nearest value.
        out.Set(x, y, {uint8_t(r / n + 0.5), uint8_t(g / n + 0.5), uint8_t(b / n + 0.5)});
      }
    return out;
  }

  // Returns false when the file cannot be opened or fails to close; libjpeg's standard error
  // handler ends the process on a fatal error rather than returning here.
  bool SaveJpeg(const std::filesystem::path& file) const {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(width_);
    info.image_height = static_cast<JDIMENSION>(height_);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it has to come after the colour space and
    // component count are set.
    jpeg_set_defaults(&info);
    // Quality 88, limited to baseline JPEG tables.
    jpeg_set_quality(&info, 88, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One interleaved R, G, B row buffer is reused for every scanline.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width_ * 3));
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const TColor& c = pixels_[static_cast<std::size_t>(y * width_ + x)];
        row[static_cast<std::size_t>(x * 3)] = c.R;
        row[static_cast<std::size_t>(x * 3 + 1)] = c.G;
        row[static_cast<std::size_t>(x * 3 + 2)] = c.B;
      }
      JSAMPROW rows[1] = {row.data()};
      jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the last data into the FILE, and only then is it destroyed and the file
    // closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
  }

 private:
  // Linear blend rounded to the nearest value; for a = 100, b = 60 and t = 0.5 it gives 100 - 20 +
  // 0.5 = 80.5, stored as 80. With t between 0 and 1 the result stays within 0 to 255.
  static uint8_t Mix(uint8_t a, uint8_t b, double t) { return uint8_t(a + (b - a) * t + 0.5); }
  int width_, height_;
  std::vector<TColor> pixels_;
};

// ---- The map of Brazil's regions (longitude, latitude; a drawing, not a survey) ----

struct TRegion {
  // The region's key: the name of its picture and the value BrazilMap's highlight is compared
  // with.
  const char* File;
  TColor Color;
  // Vertices as longitude in X and latitude in Y, in degrees; the closing edge back to the first
  // vertex is implied.
  std::vector<TPoint> Border;
};

const std::vector<TRegion>& Regions() {
  // Built once, on the first call, and returned by reference; its order is both the drawing order
  // and the order of the per-region files.
  static const std::vector<TRegion> regions = {
      {"norte", {46, 160, 67},
       {{-74, -7}, {-70, -11}, {-66, -10}, {-62, -13}, {-60, -13.5}, {-58, -9}, {-51, -9},
        {-50.5, -13}, {-46.5, -13}, {-46, -8}, {-47.5, -5}, {-46, -1}, {-50, 0}, {-51.5, 4.3},
        {-54, 2}, {-56, 2}, {-60, 5}, {-64, 4}, {-67, 2}, {-70, 2}, {-69.5, -1}, {-72, -4}}},
      {"nordeste", {240, 170, 40},
       {{-46, -1}, {-42, -2.8}, {-38, -3.7}, {-35, -5.5}, {-35, -9}, {-37, -11.5}, {-39, -15},
        {-39.5, -18}, {-40.5, -17}, {-41.5, -15}, {-44, -14.5}, {-46, -15}, {-46.5, -13},
        {-46, -8}, {-47.5, -5}}},
      {"centro-oeste", {200, 90, 50},
       {{-60, -13.5}, {-61.5, -16}, {-58, -17.5}, {-58, -22}, {-55.5, -22.5}, {-54, -24},
        {-53, -22.5}, {-51, -20}, {-50, -19}, {-47, -16}, {-46, -15}, {-46.5, -13},
        {-50.5, -13}, {-51, -9}, {-58, -9}}},
      {"sudeste", {60, 110, 200},
       {{-46, -15}, {-44, -14.5}, {-41.5, -15}, {-40.5, -17}, {-39.5, -18}, {-41, -22},
        {-44, -23}, {-48, -25.2}, {-50, -23}, {-53, -22.5}, {-51, -20}, {-50, -19}, {-47, -16}}},
      {"sul", {150, 80, 170},
       {{-48, -25.2}, {-48.5, -28}, {-50, -30}, {-52, -32}, {-53.4, -33.7}, {-55, -31},
        {-57.6, -30.2}, {-56, -28}, {-54, -26}, {-54, -24}, {-53, -22.5}, {-50, -23}}},
  };
  return regions;
}

// A map 420 pixels a side; Highlight names the region drawn in its colour (all when empty).
TCanvas BrazilMap(const std::string& highlight) {
  // The background is the colour of the sea around the land.
  TCanvas map(420, 420, {170, 215, 240});
  auto project = [](const std::vector<TPoint>& border) {
    std::vector<TPoint> out;
    // Longitude -76 maps to x = 0 and latitude 6 to y = 0, with latitude inverted so north is up:
    // (-74, -7) lands at (20, 133.9) and (-53.4, -33.7) at (226, 408.9).
    for (const auto& p : border) out.push_back({(p.X + 76) * 10, (6 - p.Y) * 10.3});
    return out;
  };
  for (const auto& region : Regions()) {
    // Any region not named by a non-empty highlight is drawn in a neutral grey.
    bool lit = highlight.empty() || highlight == region.File;
    map.Polygon(project(region.Border), lit ? region.Color : TColor{205, 205, 195});
  }
  // Borders are drawn in a second pass, after every fill, so no region's fill covers a neighbour's
  // shared edge.
  for (const auto& region : Regions()) map.Outline(project(region.Border), 2, {70, 70, 70});
  return map;
}

// ---- The forest story ----

void Tree(TCanvas& c, double x, double ground, double size, TColor leaves) {
  // The trunk stands from ground upwards for 0.45 of size and is drawn first, so the three leaf
  // ellipses, centred higher up, cover its top.
  c.Rect(int(x - size * 0.08), int(ground - size * 0.45), int(x + size * 0.08), int(ground), {110, 70, 35});
  c.Ellipse(x, ground - size * 0.7, size * 0.38, size * 0.34, leaves);
  c.Ellipse(x - size * 0.2, ground - size * 0.55, size * 0.25, size * 0.2, leaves);
  c.Ellipse(x + size * 0.2, ground - size * 0.55, size * 0.25, size * 0.2, leaves);
}

TCanvas Landscape(TColor skyTop, TColor skyBottom) {
  // Both gradients below cover every row, so the background colour never shows.
  TCanvas c(480, 360, {90, 160, 60});
  c.VerticalGradient(0, 230, skyTop, skyBottom);
  c.VerticalGradient(230, 360, {100, 170, 70}, {60, 120, 40});
  return c;
}

void Forest(TCanvas& c) {
  const TColor greens[] = {{30, 110, 40}, {50, 140, 50}, {20, 90, 35}};
  for (int i = 0; i < 7; ++i) Tree(c, 30 + i * 72, 250 + (i % 2) * 12, 150 + (i % 3) * 25, greens[i % 3]);
}

void Bird(TCanvas& c, double x, double y, TColor body) {
  // Body, then a head up and to the right, an orange triangular beak and a black eye, so the bird
  // faces right.
  c.Ellipse(x, y, 16, 11, body);
  c.Ellipse(x + 13, y - 9, 8, 8, body);
  c.Polygon({{x + 19, y - 11}, {x + 30, y - 8}, {x + 19, y - 5}}, {250, 150, 30});
  c.Ellipse(x + 15, y - 11, 1.8, 1.8, {0, 0, 0});
}

void Toucan(TCanvas& c, double x, double y) {
  c.Ellipse(x, y, 26, 38, {25, 25, 25});
  c.Ellipse(x + 6, y - 30, 15, 15, {25, 25, 25});
  c.Ellipse(x + 10, y - 26, 9, 8, {250, 250, 240});
  c.Ellipse(x + 12, y - 33, 3, 3, {40, 90, 200});
  c.Polygon({{x + 18, y - 40}, {x + 70, y - 30}, {x + 66, y - 22}, {x + 18, y - 24}}, {250, 140, 20});
  c.Ellipse(x + 62, y - 27, 5, 4, {20, 20, 20});
}

// Each entry's name becomes its file name; shapes are painted in call order, later ones over
// earlier ones.
std::vector<std::pair<std::string, TCanvas>> StoryPictures() {
  std::vector<std::pair<std::string, TCanvas>> pictures;

  TCanvas forest = Landscape({120, 180, 240}, {220, 235, 250});
  forest.Ellipse(400, 60, 35, 35, {250, 220, 60});
  Forest(forest);
  pictures.emplace_back("floresta", forest);

  TCanvas path = Landscape({120, 180, 240}, {220, 235, 250});
  Forest(path);
  path.Polygon({{200, 360}, {235, 250}, {245, 250}, {250, 300}, {300, 360}}, {200, 170, 110});  // the trail
  path.Polygon({{330, 360}, {262, 262}, {290, 262}, {480, 330}, {480, 360}}, {70, 140, 210});    // the river
  pictures.emplace_back("trilha", path);

  TCanvas nest = Landscape({130, 190, 240}, {225, 240, 250});
  Tree(nest, 240, 360, 420, {40, 130, 45});
  nest.Ellipse(240, 160, 55, 22, {140, 95, 50});
  nest.Ellipse(240, 150, 42, 14, {90, 60, 30});
  Bird(nest, 225, 132, {220, 60, 50});
  Bird(nest, 258, 140, {240, 200, 60});
  pictures.emplace_back("ninho", nest);

  TCanvas fallen = Landscape({130, 190, 240}, {225, 240, 250});  // the chick on the ground
  Tree(fallen, 150, 330, 380, {40, 130, 45});
  fallen.Ellipse(150, 130, 50, 20, {140, 95, 50});  // the nest, high up
  fallen.Ellipse(150, 121, 38, 12, {90, 60, 30});
  fallen.Polygon({{250, 360}, {300, 250}, {320, 250}, {340, 360}}, {200, 170, 110});  // the trail
  Bird(fallen, 300, 318, {240, 200, 60});
  pictures.emplace_back("filhote", fallen);

  TCanvas river = Landscape({110, 170, 235}, {210, 230, 250});
  Forest(river);
  river.Polygon({{0, 270}, {480, 250}, {480, 360}, {0, 360}}, {60, 130, 200});
  // Six light streaks on the water, 40 by 4 pixels, 80 pixels apart, alternating between rows 300
  // and 325.
  for (int i = 0; i < 6; ++i) river.Rect(30 + i * 80, 300 + (i % 2) * 25, 70 + i * 80, 304 + (i % 2) * 25, {150, 200, 240});
  river.Polygon({{150, 295}, {330, 295}, {300, 320}, {180, 320}}, {130, 80, 40});  // the canoe
  for (double x : {390.0, 70.0}) {  // bottles floating by
    river.Polygon({{x, 330}, {x + 30, 318}, {x + 34, 328}, {x + 4, 340}}, {90, 190, 120});
    // A short thick stroke forms each bottle's neck.
    river.Line({x + 32, 323}, {x + 44, 318}, 5, {90, 190, 120});
  }
  pictures.emplace_back("rio", river);

  TCanvas clean = Landscape({110, 170, 235}, {210, 230, 250});  // the same river, with fish
  Forest(clean);
  clean.Polygon({{0, 270}, {480, 250}, {480, 360}, {0, 360}}, {60, 130, 200});
  for (int i = 0; i < 6; ++i) clean.Rect(30 + i * 80, 300 + (i % 2) * 25, 70 + i * 80, 304 + (i % 2) * 25, {150, 200, 240});
  clean.Polygon({{150, 295}, {330, 295}, {300, 320}, {180, 320}}, {130, 80, 40});
  for (double x : {70.0, 380.0}) {
    clean.Ellipse(x, 335, 18, 8, {250, 140, 40});
    clean.Polygon({{x - 16, 335}, {x - 30, 326}, {x - 30, 344}}, {250, 140, 40});
    clean.Ellipse(x + 9, 333, 2, 2, {0, 0, 0});
  }
  pictures.emplace_back("riolimpo", clean);

  TCanvas clearing = Landscape({120, 180, 240}, {230, 240, 250});
  for (int i = 0; i < 2; ++i) Tree(clearing, 40 + i * 400, 250, 190, {30, 110, 40});
  clearing.Rect(280, 170, 420, 182, {110, 70, 35});  // a branch
  Toucan(clearing, 320, 150);
  pictures.emplace_back("clareira", clearing);

  TCanvas treasure = Landscape({250, 170, 90}, {250, 220, 160});
  Forest(treasure);
  treasure.Rect(170, 230, 310, 320, {140, 85, 35});
  treasure.Rect(170, 230, 310, 245, {100, 60, 25});
  treasure.Rect(230, 260, 250, 285, {240, 200, 40});
  for (int i = 0; i < 9; ++i) treasure.Ellipse(185 + i * 14, 226 - (i % 3) * 5, 7, 7, {150, 110, 60});  // seeds
  pictures.emplace_back("tesouro", treasure);

  // The cave does not use Landscape; its own gradient covers the whole background.
  TCanvas cave(480, 360, {40, 40, 45});
  cave.VerticalGradient(0, 360, {60, 60, 70}, {25, 25, 30});
  // The dark ellipse reaches below row 300, where the floor rectangle covers it, leaving an arched
  // opening.
  cave.Ellipse(240, 300, 150, 170, {10, 10, 12});
  cave.Rect(0, 300, 480, 360, {50, 45, 40});
  cave.Ellipse(200, 250, 5, 3, {240, 230, 120});  // eyes in the dark
  cave.Ellipse(222, 250, 5, 3, {240, 230, 120});
  pictures.emplace_back("caverna", cave);
  return pictures;
}

// ---- The multiplication game ----

TCanvas Board() {
  TCanvas c(360, 300, {35, 80, 55});  // a green board in a wooden frame
  c.Rect(0, 0, 360, 14, {140, 95, 50});
  c.Rect(0, 286, 360, 300, {140, 95, 50});
  c.Rect(0, 0, 14, 300, {140, 95, 50});
  c.Rect(346, 0, 360, 300, {140, 95, 50});
  return c;
}

std::vector<std::pair<std::string, TCanvas>> TablePictures() {
  std::vector<std::pair<std::string, TCanvas>> pictures;
  const TColor chalk{240, 240, 230};

  TCanvas cover = Board();  // 3 rows of 4 dots: 3 times 4
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) cover.Ellipse(90 + col * 60, 90 + row * 60, 18, 18, {250, 210, 60});
  pictures.emplace_back("tabuada", cover);

  TCanvas sum = Board();  // a chalk multiplication sign
  // The two diagonals cross at (180, 150).
  sum.Line({110, 80}, {250, 220}, 22, chalk);
  sum.Line({250, 80}, {110, 220}, 22, chalk);
  pictures.emplace_back("conta", sum);

  TCanvas right = Board();  // a tick
  right.Line({100, 160}, {160, 220}, 26, {120, 230, 120});
  right.Line({160, 220}, {270, 90}, 26, {120, 230, 120});
  pictures.emplace_back("certo", right);

  TCanvas wrong = Board();  // a question mark: think again
  // The arc's first point, at angle 1.1 pi on a circle of radius 45 about (180, 120); y is
  // subtracted, so angles increase counterclockwise on screen.
  TPoint last{180 + 45 * std::cos(M_PI * 1.1), 120 - 45 * std::sin(M_PI * 1.1)};
  for (int i = 1; i <= 24; ++i) {  // the hook: an arc from the left round to below the centre
    // The angle falls from 1.1 pi to -0.5 pi, clockwise over the top, so the last point (i = 24)
    // is (180, 165), straight below the centre.
    double a = M_PI * (1.1 - 1.6 * i / 24);
    TPoint next{180 + 45 * std::cos(a), 120 - 45 * std::sin(a)};
    wrong.Line(last, next, 18, chalk);
    // Discs at each joint hide the gaps between the square-ended strokes.
    wrong.Ellipse(next.X, next.Y, 9, 9, chalk);
    last = next;
  }
  // The stem runs from the hook's end at (180, 165) down to y = 205, and the dot sits below it at
  // y = 245.
  wrong.Line(last, {180, 205}, 18, chalk);
  wrong.Ellipse(180, 245, 12, 12, chalk);
  pictures.emplace_back("errado", wrong);

  TCanvas end = Board();  // a star
  std::vector<TPoint> star;
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart, alternating between radius 110 (the tips) and 45 (the inner
    // corners), starting straight up at (180, 45).
    double r = i % 2 ? 45 : 110, a = M_PI / 2 + i * M_PI / 5;
    star.push_back({180 + r * std::cos(a), 155 - r * std::sin(a)});
  }
  end.Polygon(star, {250, 210, 60});
  pictures.emplace_back("fim", end);
  return pictures;
}

// ---- Sounds ----

struct TNote {
  double Hertz;  // 0: silence
  double Seconds;
};

// Samples per second for every sound and for the rate fields of SaveWave's header.
constexpr int kRate = 22050;

// 16-bit mono samples of the notes, each faded in and out so that nothing clicks.
std::vector<int16_t> Tones(const std::vector<TNote>& notes, double volume = 0.5) {
  std::vector<int16_t> samples;
  for (const auto& note : notes) {
    // Truncated: a 0.12 second note gives 2646 samples.
    int count = int(note.Seconds * kRate);
    for (int i = 0; i < count; ++i) {
      // The gain rises linearly over the first 0.01 s (220.5 samples) and falls over the last,
      // staying at 1 between.
      double fade = std::min({1.0, i / (0.01 * kRate), (count - i) / (0.01 * kRate)});
      // The phase restarts with every note, and a frequency of 0 gives silence of that length.
      double v = note.Hertz > 0 ? std::sin(2 * M_PI * note.Hertz * i / kRate) : 0;
      // At volume 0.5 the peak is about 16383 of the 16-bit range.
      samples.push_back(int16_t(v * fade * volume * 32767));
    }
  }
  return samples;
}

// Bird calls: short chirps sliding upwards, with pauses between them.
std::vector<int16_t> Chirps() {
  std::vector<int16_t> samples;
  // Four calls of three chirps each, every call pitched 150 Hz higher than the one before.
  for (int call = 0; call < 4; ++call) {
    for (int chirp = 0; chirp < 3; ++chirp) {
      int count = int(0.07 * kRate);
      double phase = 0;
      for (int i = 0; i < count; ++i) {
        // Each chirp sweeps from 2600 to 4200 Hz above its call's offset; the phase is accumulated
        // sample by sample so the sweep has no jumps.
        double f = 2600 + 1600.0 * i / count + call * 150;
        phase += 2 * M_PI * f / kRate;
        // A half-sine envelope starts and ends each chirp at zero.
        double fade = std::sin(M_PI * i / count);
        samples.push_back(int16_t(std::sin(phase) * fade * 0.35 * 32767));
      }
      samples.insert(samples.end(), size_t(0.04 * kRate), 0);
    }
    // 0.3 s of silence, 6615 samples, follows each call.
    samples.insert(samples.end(), size_t(0.3 * kRate), 0);
  }
  return samples;
}

// A chick peeping: three short, faint calls.
std::vector<int16_t> Peeps() {
  std::vector<int16_t> samples;
  for (int peep = 0; peep < 3; ++peep) {
    int count = int(0.09 * kRate);
    double phase = 0;
    for (int i = 0; i < count; ++i) {
      // Each peep falls from 3200 Hz towards 2300 Hz.
      phase += 2 * M_PI * (3200 - 900.0 * i / count) / kRate;
      samples.push_back(int16_t(std::sin(phase) * std::sin(M_PI * i / count) * 0.2 * 32767));
    }
    samples.insert(samples.end(), size_t(0.12 * kRate), 0);
  }
  return samples;
}

// Running water: noise smoothed by a low-pass filter, rising and falling.
std::vector<int16_t> Water() {
  std::vector<int16_t> samples;
  // A fixed seed makes the noise, and so the file, the same on every run.
  uint32_t seed = 12345;
  double level = 0;
  int count = int(2.5 * kRate);
  for (int i = 0; i < count; ++i) {
    // A linear congruential step; unsigned overflow wraps modulo 2^32.
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits scaled to the range -1 to just under 1.
    double noise = (seed >> 8) / double(1 << 24) * 2 - 1;
    // A one-pole low-pass filter: each sample moves the level 8 percent of the way to the new
    // noise.
    level += (noise - level) * 0.08;
    // The loudness swells between 0.2 and 1.0, 0.8 times a second.
    double swell = 0.6 + 0.4 * std::sin(2 * M_PI * 0.8 * i / kRate);
    // Fades in over 0.2 s and out over 0.3 s.
    double fade = std::min({1.0, i / (0.2 * kRate), (count - i) / (0.3 * kRate)});
    samples.push_back(int16_t(level * swell * fade * 2.2 * 32767 * 0.5));
  }
  return samples;
}

// Writes a 44-byte PCM header and the data byte by byte in little-endian order, whatever the
// host's byte order.
bool SaveWave(const std::filesystem::path& file, const std::vector<int16_t>& samples) {
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { out.put(char(v)); out.put(char(v >> 8)); };
  uint32_t bytes = uint32_t(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size counts everything after its own field: 36 header bytes plus the data.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  // Byte rate and block alignment follow from mono 16-bit samples: 2 bytes per sample.
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (int16_t s : samples) u16(uint16_t(s));
  // True only if the file opened and every write succeeded.
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the output folder; a usage error exits with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples <folder>\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root = argv[1];
  const fs::path geography = root / "geografia", story = root / "aventura", table = root / "tabuada";
  // The throwing overload of create_directories, so a folder that cannot be made ends the program
  // with an exception.
  for (const fs::path& folder : {geography, story, table}) fs::create_directories(folder);
  // brasil.jpg shows every region lit, followed by one picture per region with only that region in
  // colour.
  bool ok = BrazilMap("").SaveJpeg(geography / "brasil.jpg");
  for (const auto& region : Regions())
    ok &= BrazilMap(region.File).SaveJpeg(geography / (std::string(region.File) + ".jpg"));
  // The three jingles are made once and written into several folders.
  const std::vector<int16_t> right = Tones({{660, 0.12}, {880, 0.2}});
  const std::vector<int16_t> wrong = Tones({{220, 0.15}, {0, 0.05}, {180, 0.3}});
  const std::vector<int16_t> victory = Tones({{523, 0.14}, {659, 0.14}, {784, 0.14}, {1047, 0.4}});
  ok &= SaveWave(geography / "acerto.wav", right);
  ok &= SaveWave(geography / "erro.wav", wrong);

  // Drawn at 480 x 360 and shrunk, so that the slide text has room beside them.
  for (const auto& [name, picture] : StoryPictures())
    ok &= picture.Shrunk(5.0 / 6).SaveJpeg(story / (name + ".jpg"));
  ok &= SaveWave(story / "passaros.wav", Chirps());
  ok &= SaveWave(story / "piado.wav", Peeps());
  ok &= SaveWave(story / "agua.wav", Water());
  ok &= SaveWave(story / "vitoria.wav", victory);

  // The table pictures are saved at their drawn size of 360 x 300, without shrinking.
  for (const auto& [name, picture] : TablePictures()) ok &= picture.SaveJpeg(table / (name + ".jpg"));
  ok &= SaveWave(table / "acerto.wav", right);
  ok &= SaveWave(table / "erro.wav", wrong);
  ok &= SaveWave(table / "vitoria.wav", victory);
  // Any failed write gives one message naming the root folder and exit status 1.
  if (!ok) {
    std::fprintf(stderr, "make_samples: cannot write into %s\n", root.c_str());
    return 1;
  }
  return 0;
}
