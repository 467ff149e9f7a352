/*
 * Paints interface pictures in memory from sizes, colours and proportions, without reading any
 * image. A maker sets up a clear Canvas, draws its shapes from back to front and returns the
 * canvas's file; the atlas makers repeat this for a grid of cells or paste finished pictures
 * together. Drawing replaces texels and does not blend them, so the order of the calls decides
 * what is seen, and writing a clear colour cuts a hole. Shapes are mostly given as fractions of
 * the size and tested at texel centres, half a texel in from the corner.
 */
#include "tests/support/ui_picture_writer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "tests/support/pixel_font_writer.h"

namespace ovn::test {
namespace {

// A clear picture of the size, texels written by put.
struct Canvas {
  // The pixels are four bytes a texel in the order r, g, b, a, with rows packed one after another.
  // width and height repeat the size the file was made with and must stay equal to it, as put
  // computes its offsets from them.
  DdsFile file;
  std::uint32_t width;
  std::uint32_t height;

  Canvas(std::uint32_t w, std::uint32_t h) : file(makeDds2D(w, h, 1, 28)), width(w), height(h) {
    // Zero in all four bytes is a transparent texel, so whatever a maker leaves undrawn stays
    // clear.
    std::fill(file.pixels.begin(), file.pixels.end(), std::uint8_t{0});
  }
  void put(std::int64_t x, std::int64_t y, UiColour c) {
    // Drawing outside the picture is dropped here, which lets the shapes run over the edges
    // without checks of their own. The coordinates are signed so that a negative one is seen as
    // such.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // With a width of 320, the texel at (2, 1) starts at byte 4 * (320 + 2) = 1288.
    std::uint8_t* texel = file.pixels.data() + 4 * (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x));
    texel[0] = c.r;
    texel[1] = c.g;
    texel[2] = c.b;
    texel[3] = c.a;
  }
  // The end coordinates are exclusive: x0 = 2, x1 = 4 covers columns 2 and 3. An end at or before
  // its start draws nothing.
  void fill(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, UiColour c) {
    for (std::int64_t y = y0; y < y1; ++y) {
      for (std::int64_t x = x0; x < x1; ++x) put(x, y, c);
    }
  }
  // Texels whose centre lies within radius r of (cx, cy) (a ring between
  // inner and r when inner > 0).
  void disc(double cx, double cy, double r, double inner, UiColour c) {
    // The whole canvas is scanned, so in an atlas a disc that is too large spills into the
    // neighbouring cells. An inner radius of zero or less gives a full disc.
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d <= r && d >= inner) put(x, y, c);
      }
    }
  }
  // The texels whose centres lie inside the polygon (even-odd rule), its
  // corners in texels.
  void polygon(const std::vector<std::pair<double, double>>& corners, UiColour c) {
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        bool inside = false;
        // j trails i by one and starts at the last corner, so the closing edge is tested too and
        // the first corner need not be repeated. An empty list skips the loop.
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
          const auto [xi, yi] = corners[i];
          const auto [xj, yj] = corners[j];
          // An edge counts when its ends lie on different sides of the texel's row and it crosses
          // that row to the right of the centre. The first test also keeps horizontal edges away
          // from the division, since their yj - yi is zero.
          if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
        }
        if (inside) put(x, y, c);
      }
    }
  }
  // A line of the thickness from (x0, y0) to (x1, y1).
  void line(double x0, double y0, double x1, double y1, double thickness, UiColour c) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const double px = x + 0.5 - x0, py = y + 0.5 - y0;
        // t is the nearest point along the line, 0 at its start and 1 at its end. The clamp gives
        // the line round ends that reach half the thickness beyond its end points; a line of no
        // length becomes a dot.
        const double t = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
        if (std::hypot(px - t * dx, py - t * dy) <= thickness * 0.5) put(x, y, c);
      }
    }
  }
};

// Multiplies the three colour channels and takes the alpha as given, not scaled. Results stop at
// 255, so a factor of 1.6 turns 200 into 255 and 100 into 160, and a bright colour may shift in
// hue.
UiColour scaled(UiColour c, double factor, std::uint8_t alpha) {
  const auto channel = [factor](std::uint8_t v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * factor), 0L, 255L));
  };
  return {channel(c.r), channel(c.g), channel(c.b), alpha};
}

}  // namespace

DdsFile makeUiPlateDds(std::uint32_t width, std::uint32_t height, UiColour fill, UiColour border) {
  // A height of zero asks for a plate half as tall as it is wide, at least one texel: a width of
  // 64 gives 32.
  if (height == 0) height = std::max<std::uint32_t>(width / 2, 1);
  Canvas canvas(width, height);
  // The border is painted over everything and the fill laid on it two texels in, which leaves the
  // border visible as a frame.
  canvas.fill(0, 0, width, height, border);
  canvas.fill(2, 2, static_cast<std::int64_t>(width) - 2, static_cast<std::int64_t>(height) - 2, fill);
  // Rows 2 and 3, the first two of the fill, are painted again in a lighter tone as a highlight.
  canvas.fill(2, 2, static_cast<std::int64_t>(width) - 2, 4, scaled(fill, 1.6, fill.a));
  return canvas.file;
}

DdsFile makeUiSelectionFrameDds(std::uint32_t size, UiColour colour) { return makeUiSelectionFrameDds(size, size, colour); }

// Paints a faint wash at alpha 40 over the whole area, then four edges of three texels in the full
// colour. The edges come second because put would otherwise let the wash replace them.
DdsFile makeUiSelectionFrameDds(std::uint32_t width, std::uint32_t height, UiColour colour) {
  Canvas canvas(width, height);
  // Signed copies: for a picture under three texels, h - 3 goes negative and is clipped instead of
  // wrapping round to a huge number.
  const std::int64_t w = width;
  const std::int64_t h = height;
  canvas.fill(0, 0, w, h, scaled(colour, 1.0, 40));
  canvas.fill(0, 0, w, 3, colour);
  canvas.fill(0, h - 3, w, h, colour);
  canvas.fill(0, 0, 3, h, colour);
  canvas.fill(w - 3, 0, w, h, colour);
  return canvas.file;
}

DdsFile makeUiPointerDds(std::uint32_t size, UiColour colour) {
  Canvas canvas(size, size);
  for (std::uint32_t y = 0; y < size; ++y) {
    // The right edge of the triangle at this row: the tip at the middle row.
    const double half = size / 2.0;
    // The reach falls in a straight line from the middle row to the top and bottom. At size 8, row
    // 3 reaches (4 - 0.5) / 4 * 8 = 7 and fills seven texels, while row 0 reaches 1 and fills one.
    const double reach = (half - std::fabs(y + 0.5 - half)) / half * size;
    for (std::uint32_t x = 0; x < size; ++x) {
      if (x + 0.5 <= reach) canvas.put(x, y, colour);
    }
  }
  return canvas.file;
}

// The picture is twice as tall as wide and all proportions are fractions of the width, the
// vertical ones too, so 1.95 lies just above the foot at 2.0.
DdsFile makeUiFigureDds(std::uint32_t width, UiColour colour) {
  const std::uint32_t height = 2 * width;
  Canvas canvas(width, height);
  const double w = width;
  const UiColour outline = scaled(colour, 0.45, 255);
  // Outline first, then the figure one texel inside it.
  canvas.disc(w / 2, w * 0.32, w * 0.22 + 1.5, 0.0, outline);
  // The trunk's backing is two texels larger on each side than the trunk drawn later; the same
  // margin is used for the legs at their sides and foot.
  canvas.fill(std::lround(w * 0.22) - 2, std::lround(w * 0.56) - 2, std::lround(w * 0.78) + 2, std::lround(w * 1.3) + 2,
              outline);
  canvas.fill(std::lround(w * 0.28) - 2, std::lround(w * 1.3), std::lround(w * 0.72) + 2, std::lround(w * 1.95) + 2,
              outline);
  canvas.disc(w / 2, w * 0.32, w * 0.22, 0.0, scaled(colour, 1.15, 255));
  canvas.fill(std::lround(w * 0.22), std::lround(w * 0.56), std::lround(w * 0.78), std::lround(w * 1.3), colour);
  // The legs leave a gap from 0.47 to 0.53 of the width, where the outline colour stays as the
  // line between them. At width 44 that is columns 21 and 22.
  canvas.fill(std::lround(w * 0.28), std::lround(w * 1.3), std::lround(w * 0.47), std::lround(w * 1.95),
              scaled(colour, 0.75, 255));
  canvas.fill(std::lround(w * 0.53), std::lround(w * 1.3), std::lround(w * 0.72), std::lround(w * 1.95),
              scaled(colour, 0.75, 255));
  return canvas.file;
}

// Gender 1 draws a ring with a cross below it; any other value draws a ring with an arrow to the
// upper right.
DdsFile makeUiGenderMarkDds(std::uint32_t size, std::int32_t gender, UiColour colour) {
  Canvas canvas(size, size);
  const double s = size;
  // Two texels is the least thickness, so small marks stay visible: size 16 would give 1.44 and is
  // raised to 2, size 32 gives 2.88.
  const double thickness = std::max(2.0, s * 0.09);
  if (gender == 1) {
    canvas.disc(s * 0.5, s * 0.36, s * 0.26, s * 0.26 - thickness, colour);
    // The stem starts at 0.62, which is the ring's lowest point (0.36 + 0.26), so the two join.
    canvas.line(s * 0.5, s * 0.62, s * 0.5, s * 0.95, thickness, colour);
    canvas.line(s * 0.34, s * 0.8, s * 0.66, s * 0.8, thickness, colour);
  } else {
    canvas.disc(s * 0.4, s * 0.6, s * 0.26, s * 0.26 - thickness, colour);
    // The shaft starts where the ring's edge meets the diagonal, about (0.58, 0.42), and ends at
    // (0.9, 0.1), the corner shared by the two strokes of the arrow's head.
    canvas.line(s * 0.58, s * 0.42, s * 0.9, s * 0.1, thickness, colour);
    canvas.line(s * 0.64, s * 0.1, s * 0.9, s * 0.1, thickness, colour);
    canvas.line(s * 0.9, s * 0.1, s * 0.9, s * 0.36, thickness, colour);
  }
  return canvas.file;
}

DdsFile makeUiGenderPairDds(std::uint32_t size, UiColour male, UiColour female) {
  // The index is both the gender passed on and the half of the picture: the mark for 0 goes left,
  // the mark for 1 goes right.
  const DdsFile marks[2] = {makeUiGenderMarkDds(size, 0, male), makeUiGenderMarkDds(size, 1, female)};
  Canvas canvas(2 * size, size);
  for (std::uint32_t half = 0; half < 2; ++half) {
    for (std::uint32_t y = 0; y < size; ++y) {
      const std::uint8_t* row = marks[half].pixels.data() + 4 * static_cast<std::size_t>(y) * size;
      // Copies a row of one mark as raw bytes, clear texels included. The target rows are twice as
      // long: at size 16, row 1 of the right half starts at byte 4 * (32 + 16) = 192.
      std::copy(row, row + 4 * size, canvas.file.pixels.begin() + 4 * (static_cast<std::size_t>(y) * 2 * size + half * size));
    }
  }
  return canvas.file;
}

DdsFile makeUiCharacterIconDds(std::uint32_t size, UiColour colour) {
  Canvas canvas(size, size);
  const double s = size;
  // The lighter tone covers the whole square and the darker ground is laid one texel inside it,
  // which leaves a thin frame.
  canvas.fill(0, 0, size, size, scaled(colour, 0.35, 255));
  canvas.fill(1, 1, static_cast<std::int64_t>(size) - 1, static_cast<std::int64_t>(size) - 1, scaled(colour, 0.22, 255));
  canvas.disc(s / 2, s * 0.38, s * 0.2, 0.0, scaled(colour, 1.15, 255));
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      // The shoulders are a circle of radius 0.36 of the size, centred on the middle of the bottom
      // edge, so just its upper half falls inside the picture. They are drawn after the head.
      const double dx = (x + 0.5 - s / 2) / (s * 0.36), dy = (y + 0.5 - s) / (s * 0.36);
      if (dx * dx + dy * dy <= 1.0) canvas.put(x, y, colour);
    }
  }
  return canvas.file;
}

// Keeps the colour constant and varies the alpha alone: brightest along the middle row, fading to
// the top, the bottom and both ends.
DdsFile makeUiGlowDds(std::uint32_t width, std::uint32_t height, UiColour colour) {
  Canvas canvas(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    const double v = 1.0 - std::fabs((y + 0.5) / height * 2.0 - 1.0);
    for (std::uint32_t x = 0; x < width; ++x) {
      const double u = 1.0 - std::fabs((x + 0.5) / width * 2.0 - 1.0);
      // The sides reach full strength a sixth of the width in, where u is 1/3; the vertical fall
      // is squared and so runs over the whole height. Halfway between the middle and the top, v is
      // 0.5 and the alpha a quarter.
      const double a = std::min(1.0, u * 3.0) * v * v;
      canvas.put(x, y, {colour.r, colour.g, colour.b, static_cast<std::uint8_t>(std::lround(colour.a * a))});
    }
  }
  return canvas.file;
}

DdsFile makeUiEyesDds(std::uint32_t width, double openness) {
  // The eyes are drawn on a strip a quarter as tall as wide, with at least two rows.
  const std::uint32_t height = std::max<std::uint32_t>(width / 4, 2);
  Canvas canvas(width, height);
  const double w = width, h = height;
  const UiColour eye = {30, 30, 45, 255};
  for (const double cx : {w * 0.25, w * 0.75}) {
    // The lower limit of 0.8 texels keeps a thin lid line when openness is 0, and keeps the
    // division by ry below defined. With a height of 16, a closed eye still covers the two middle
    // rows.
    const double rx = w * 0.1, ry = std::max(h * 0.45 * openness, 0.8);
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - h / 2) / ry;
        if (dx * dx + dy * dy <= 1.0) canvas.put(x, y, eye);
      }
    }
  }
  return canvas.file;
}

DdsFile makeUiMouthDds(std::uint32_t width, double openness) {
  const std::uint32_t height = std::max<std::uint32_t>(width / 4, 2);
  Canvas canvas(width, height);
  const double w = width, h = height;
  const double thickness = std::max(1.5, h * 0.3);
  // A closed mouth skips the opening altogether, because its height is a divisor in dy and would
  // be zero.
  if (openness > 0.0) {
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const double dx = (x + 0.5 - w / 2) / (w * 0.25), dy = (y + 0.5 - h * 0.55) / (h * 0.45 * openness);
        // Just the lower half of the ellipse is drawn, so the mouth opens downwards from the lip
        // line at 0.55 of the height. At openness 1 it reaches the bottom edge (0.55 + 0.45).
        if (dx * dx + dy * dy <= 1.0 && y + 0.5 >= h * 0.55) canvas.put(x, y, {70, 20, 30, 255});
      }
    }
  }
  // The lips go on last and cover the straight upper edge of the opening. The two short strokes
  // rise from the ends of the middle one, which turns the corners of the mouth up.
  canvas.line(w * 0.2, h * 0.55, w * 0.8, h * 0.55, thickness, {120, 40, 50, 255});
  canvas.line(w * 0.05, h * 0.25, w * 0.2, h * 0.55, thickness, {120, 40, 50, 255});
  canvas.line(w * 0.8, h * 0.55, w * 0.95, h * 0.25, thickness, {120, 40, 50, 255});
  return canvas.file;
}

DdsFile makeUiBackdropDds(std::uint32_t width, std::uint32_t height, UiColour top, UiColour bottom) {
  Canvas canvas(width, height);
  // The difference b - a is computed as int, so a channel may fall as well as rise. t must lie
  // between 0 and 1 to keep the result within a byte.
  const auto mix = [](std::uint8_t a, std::uint8_t b, double t) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
  };
  // The lighter floor line lies two thirds of the way down: row 60 of 90.
  const std::uint32_t floor = height * 2 / 3;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Dividing by height - 1 gives the last row exactly the bottom colour; a picture of one row
    // takes the top colour instead of dividing by zero.
    const double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
    UiColour c = {mix(top.r, bottom.r, t), mix(top.g, bottom.g, t), mix(top.b, bottom.b, t), mix(top.a, bottom.a, t)};
    if (y == floor) c = scaled(c, 1.5, c.a);
    for (std::uint32_t x = 0; x < width; ++x) canvas.put(x, y, c);
  }
  return canvas.file;
}

DdsFile makeUiShadeDds(std::uint32_t width, std::uint32_t height, UiColour colour) {
  Canvas canvas(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    // Clear on the first row and at the full alpha on the last. A single row gets the full alpha.
    const double v = height > 1 ? static_cast<double>(y) / (height - 1) : 1.0;
    // v * (2 - v) rises fast and levels out: halfway down it is 0.75, so an alpha of 200 is
    // already 150 there.
    const UiColour texel = {colour.r, colour.g, colour.b, static_cast<std::uint8_t>(std::lround(colour.a * v * (2.0 - v)))};
    for (std::uint32_t x = 0; x < width; ++x) canvas.put(x, y, texel);
  }
  return canvas.file;
}

// Works out each texel from its distance and angle to the centre: an outer rim, the face, then a
// thin arc and eleven ticks between the two angles. Angles are in degrees, 0 to the right and
// growing clockwise, as y runs downwards. Distances are fractions of the size, so 0.5 would touch
// the edge.
DdsFile makeUiDialDds(std::uint32_t size, UiColour face, UiColour mark, double fromDegrees, double toDegrees) {
  constexpr double kPi = 3.14159265358979;
  Canvas canvas(size, size);
  const double s = size;
  const double span = toDegrees - fromDegrees;
  // Ten steps make eleven ticks, with one at either end of the arc.
  const double step = span / 10.0;
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      const double dx = x + 0.5 - s / 2, dy = y + 0.5 - s / 2;
      const double d = std::hypot(dx, dy) / s;
      if (d > 0.48) continue;
      // The rim is settled first and skips the rest, so neither the face nor a tick can overwrite
      // it.
      if (d >= 0.44) {
        canvas.put(x, y, mark);
        continue;
      }
      if (face.a > 0) canvas.put(x, y, face);
      // An arc without a positive span leaves the dial at its rim and face. Written this way
      // round, the test also stops a NaN, and step is not used as a divisor when it is zero.
      if (!(span > 0.0)) continue;
      // The texel's angle on the screen (y grows downwards), brought into
      // the arc's turn.
      double angle = std::atan2(dy, dx) * 180.0 / kPi;
      while (angle < fromDegrees) angle += 360.0;
      // With an arc from 135 to 405, the top of the dial has gone from -90 to 270 and stays, while
      // straight down has gone from 90 to 450 and is left out.
      if (angle > toDegrees) continue;
      if (d >= 0.37 && d < 0.40) canvas.put(x, y, mark);
      // The index of the closest tick, 0 to 10. With the same arc the step is 27, so the top at
      // 270 belongs to tick (270 - 135) / 27 = 5.
      const double nearest = std::round((angle - fromDegrees) / step);
      // The tick's half width is about one texel along the arc.
      const double off = std::fabs(angle - fromDegrees - nearest * step) * kPi / 180.0 * d * s;
      // The last tick reaches further towards the centre than the others, which marks the end of
      // the scale.
      const double inner = nearest == 10.0 ? 0.22 : 0.30;
      if (off < 1.2 && d >= inner && d < 0.40) canvas.put(x, y, mark);
    }
  }
  return canvas.file;
}

// The band is an eighth of the size thick and lies inside a radius of 0.45: at size 64 it runs
// from 20.8 to 28.8 texels. Without whole, a quarter is missing, so a turning ring can be seen to
// turn.
DdsFile makeUiRingDds(std::uint32_t size, UiColour colour, bool whole) {
  Canvas canvas(size, size);
  const double s = size;
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      const double dx = x + 0.5 - s / 2, dy = y + 0.5 - s / 2;
      const double d = std::hypot(dx, dy);
      // The quarter between the top and the right is left out.
      if (d <= s * 0.45 && d >= s * 0.45 - s / 8 && (whole || !(dx > 0 && dy < 0))) canvas.put(x, y, colour);
    }
  }
  return canvas.file;
}

}  // namespace ovn::test

namespace ovn::test {

DdsFile makeUiFrameAtlasDds(std::uint32_t cell, std::uint32_t columns, std::uint32_t rows, UiColour colour) {
  Canvas canvas(cell * columns, cell * rows);
  const std::int64_t s = cell;
  // The frame is a tenth of the cell thick, at least two texels: 6 for a cell of 64. The middle
  // stays clear, and frames of neighbouring cells touch.
  const std::int64_t edge = std::max<std::int64_t>(s / 10, 2);
  for (std::int64_t r = 0; r < rows; ++r) {
    for (std::int64_t c = 0; c < columns; ++c) {
      const std::int64_t x = c * s;
      const std::int64_t y = r * s;
      canvas.fill(x, y, x + s, y + edge, colour);
      canvas.fill(x, y + s - edge, x + s, y + s, colour);
      canvas.fill(x, y, x + edge, y + s, colour);
      canvas.fill(x + s - edge, y, x + s, y + s, colour);
    }
  }
  return canvas.file;
}

}  // namespace ovn::test

namespace ovn::test {
namespace {

// A mark of kind (0 to 7) in white, centred in the cell at (x, y) of size
// s: a disc, a ring, a square, a diamond, a triangle up, a triangle down,
// a cross and a bar.
void drawMark(Canvas& canvas, std::int64_t x, std::int64_t y, std::int64_t s, std::int32_t kind) {
  const UiColour white{255, 255, 255, 255};
  const double cx = x + s / 2.0;
  const double cy = y + s / 2.0;
  // The marks keep to 0.36 of the cell around its centre, which leaves a margin to the next cell,
  // except that the triangles' bases run a little wider.
  const double r = s * 0.36;
  // Kinds repeat after eight, so an atlas may pass its running cell number without limiting it.
  switch (kind % 8) {
    case 0:
      canvas.disc(cx, cy, r, 0.0, white);
      break;
    case 1:
      canvas.disc(cx, cy, r, r * 0.55, white);
      break;
    case 2:
      // The side is 1.7 times r. The casts cut off the fraction, so the square lies on whole
      // texels.
      canvas.fill(static_cast<std::int64_t>(cx - r * 0.85), static_cast<std::int64_t>(cy - r * 0.85),
                  static_cast<std::int64_t>(cx + r * 0.85), static_cast<std::int64_t>(cy + r * 0.85), white);
      break;
    case 3:
      for (std::int64_t py = y; py < y + s; ++py) {
        for (std::int64_t px = x; px < x + s; ++px) {
          // The sum of the horizontal and vertical distances is constant along a diamond's edge;
          // comparing it with r gives the shape without a polygon.
          if (std::fabs(px + 0.5 - cx) + std::fabs(py + 0.5 - cy) <= r) canvas.put(px, py, white);
        }
      }
      break;
    case 4:
    case 5:
      for (std::int64_t py = y; py < y + s; ++py) {
        // Down from the tip (up) or up from it (down), widening as it goes.
        const double along = kind % 8 == 4 ? (py + 0.5 - (cy - r)) : ((cy + r) - (py + 0.5));
        // Rows before the tip or past the base are skipped; the height of the triangle is 2 * r.
        if (along < 0.0 || along > 2.0 * r) continue;
        for (std::int64_t px = x; px < x + s; ++px) {
          // Half the width is 0.55 of the way from the tip: in a cell of 100, r is 36 and the base
          // reaches 39.6 to either side, still within the cell.
          if (std::fabs(px + 0.5 - cx) <= along * 0.55) canvas.put(px, py, white);
        }
      }
      break;
    case 6:
      canvas.line(cx - r, cy - r, cx + r, cy + r, s * 0.16, white);
      canvas.line(cx - r, cy + r, cx + r, cy - r, s * 0.16, white);
      break;
    default:
      canvas.fill(static_cast<std::int64_t>(cx - r), static_cast<std::int64_t>(cy - r * 0.3),
                  static_cast<std::int64_t>(cx + r), static_cast<std::int64_t>(cy + r * 0.3), white);
      break;
  }
}

}  // namespace

DdsFile makeUiMarkAtlasDds(std::uint32_t cell, std::uint32_t columns, std::uint32_t rows) {
  Canvas canvas(cell * columns, cell * rows);
  for (std::uint32_t n = 0; n < columns * rows; ++n) {
    // Cells are numbered along the rows. With four columns, cell 5 is column 1 of row 1 and shows
    // kind 5, the triangle pointing down.
    drawMark(canvas, static_cast<std::int64_t>((n % columns) * cell), static_cast<std::int64_t>((n / columns) * cell),
             cell, static_cast<std::int32_t>(n));
  }
  return canvas.file;
}

// Each badge is a darker rim disc, a ground disc on it and a white mark. The grounds are used in
// turn and start again when there are more cells than colours.
DdsFile makeUiBadgeAtlasDds(std::uint32_t cell, std::uint32_t columns, std::uint32_t rows,
                            const std::vector<UiColour>& grounds) {
  Canvas canvas(cell * columns, cell * rows);
  const double s = cell;
  for (std::uint32_t n = 0; n < columns * rows; ++n) {
    const double x = (n % columns) * s;
    const double y = (n / columns) * s;
    // The test for an empty list supplies a grey and also keeps the remainder from dividing by
    // zero.
    const UiColour ground = grounds.empty() ? UiColour{90, 90, 90, 255} : grounds[n % grounds.size()];
    canvas.disc(x + s / 2, y + s / 2, s * 0.47, 0.0, scaled(ground, 0.45, 255));
    canvas.disc(x + s / 2, y + s / 2, s * 0.42, 0.0, ground);
  }
  for (std::uint32_t n = 0; n < columns * rows; ++n) {
    // The mark gets a smaller cell of its own, a sixth in from each side: for a cell of 48 it
    // starts 8 texels in and is 32 wide.
    drawMark(canvas, static_cast<std::int64_t>((n % columns) * cell + cell / 6),
             static_cast<std::int64_t>((n / columns) * cell + cell / 6), cell - cell / 3, static_cast<std::int32_t>(n));
  }
  return canvas.file;
}

namespace {

// Draws the opaque texels of a picture made by the makers above onto the
// canvas with its top-left at (x, y).
void stamp(Canvas& canvas, const DdsFile& picture, std::int64_t x, std::int64_t y) {
  for (std::uint32_t py = 0; py < picture.height; ++py) {
    for (std::uint32_t px = 0; px < picture.width; ++px) {
      const std::uint8_t* t = picture.pixels.data() + 4 * (static_cast<std::size_t>(py) * picture.width + px);
      // As put does not blend, a texel is either taken over at full alpha or skipped, with the
      // limit at half alpha. This keeps the clear surroundings of a figure from punching holes in
      // the scene.
      if (t[3] >= 128) canvas.put(x + px, y + py, {t[0], t[1], t[2], 255});
    }
  }
}

// A speech bubble: a light rounded box with three dots and a tail to the
// lower left.
void bubble(Canvas& canvas, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  const UiColour paper{232, 238, 250, 255};
  // Two overlapping boxes, one narrower and one lower, leave the corners open by four texels,
  // which reads as rounding.
  canvas.fill(x + 4, y, x + w - 4, y + h, paper);
  canvas.fill(x, y + 4, x + w, y + h - 4, paper);
  // The tail starts two texels inside the box so that no gap shows, and ends ten texels below it.
  // A bubble therefore needs room beneath its height h.
  canvas.line(static_cast<double>(x + 12), static_cast<double>(y + h - 2), static_cast<double>(x + 4),
              static_cast<double>(y + h + 10), 5.0, paper);
  for (int i = 0; i < 3; ++i) {
    canvas.disc(static_cast<double>(x + w / 2 + (i - 1) * 14), static_cast<double>(y + h / 2), 4.0, 0.0,
                {40, 56, 110, 255});
  }
}

// The globe: an ocean disc with lands on it, lit at its upper left.
void globe(Canvas& canvas, double cx, double cy, double r) {
  // A pale disc two texels larger goes first and remains as a rim around the ocean.
  canvas.disc(cx, cy, r + 2.0, 0.0, {150, 190, 240, 255});
  canvas.disc(cx, cy, r, 0.0, {40, 96, 170, 255});
  const UiColour land{70, 150, 80, 255};
  // Nothing clips the lands to the ocean; their places do it. For each, the distance from the
  // centre plus its own radius stays under r: the largest comes to about 0.76 r.
  canvas.disc(cx - r * 0.35, cy - r * 0.25, r * 0.32, 0.0, land);
  canvas.disc(cx + r * 0.3, cy + r * 0.2, r * 0.4, 0.0, land);
  canvas.disc(cx - r * 0.1, cy + r * 0.55, r * 0.2, 0.0, land);
  canvas.disc(cx - r * 0.45, cy - r * 0.45, r * 0.12, 0.0, {200, 225, 255, 255});
}

}  // namespace

DdsFile makeUiSoftBackingDds(std::uint32_t size, UiColour colour) {
  Canvas canvas(size, size);
  const double half = size / 2.0;
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - half, y + 0.5 - half) / half;
      if (d >= 1.0) continue;
      // Full strength up to 0.55 of the radius, then down to zero at the edge. Squaring softens
      // the end: at 0.775 fall is 0.5 and the alpha a quarter of the colour's.
      const double fall = d < 0.55 ? 1.0 : 1.0 - (d - 0.55) / 0.45;
      canvas.put(x, y, {colour.r, colour.g, colour.b, static_cast<std::uint8_t>(std::lround(colour.a * fall * fall))});
    }
  }
  return canvas.file;
}

DdsFile makeUiBustDds(std::uint32_t size, UiColour colour) {
  Canvas canvas(size, size);
  const double s = size;
  const UiColour outline = scaled(colour, 0.45, colour.a);
  // The head's outline disc is 1.5 texels larger and must be drawn before the head.
  canvas.disc(s * 0.5, s * 0.36, s * 0.2 + 1.5, 0.0, outline);
  canvas.disc(s * 0.5, s * 0.36, s * 0.2, 0.0, scaled(colour, 1.1, colour.a));
  // The shoulders: the upper half of an ellipse under the head, fading
  // towards the foot.
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      const double dx = (x + 0.5 - s * 0.5) / (s * 0.42), dy = (y + 0.5 - s * 0.98) / (s * 0.4);
      const double d = dx * dx + dy * dy;
      if (d > 1.0 || y + 0.5 < s * 0.58) continue;
      // The fade covers the last 0.3 of the height: at 0.85 of the way down it is 0.5, at the
      // bottom edge 0, and above 0.7 it is held at 1.
      const double fade = std::clamp((s - (y + 0.5)) / (s * 0.3), 0.0, 1.0);
      // d is a squared distance, so 0.88 marks the outer six percent or so of the ellipse as its
      // outline.
      const UiColour c = d > 0.88 ? outline : colour;
      canvas.put(x, y, {c.r, c.g, c.b, static_cast<std::uint8_t>(std::lround(c.a * fade))});
    }
  }
  return canvas.file;
}

// Lays out four columns and two rows. The top row holds the speaker, page, group and pointer
// icons; in the second row just the first cell is drawn and the other three stay clear.
DdsFile makeUiBacklogIconAtlasDds(std::uint32_t cell) {
  Canvas canvas(cell * 4, cell * 2);
  const double c = cell;
  const UiColour warm{245, 205, 95, 255};
  const UiColour dark{70, 50, 20, 255};
  // A head over the arc of its shoulders, centred at cx in the top row.
  const auto person = [&](double cx, double size, UiColour colour) {
    canvas.disc(cx, c * 0.36, size * 0.2 + 1.5, 0.0, dark);
    canvas.disc(cx, c * 0.36, size * 0.2, 0.0, colour);
    for (std::uint32_t y = 0; y < cell; ++y) {
      for (std::uint32_t x = 0; x < cell * 4; ++x) {
        const double dx = (x + 0.5 - cx) / (size * 0.4), dy = (y + 0.5 - c * 0.98) / (size * 0.38);
        if (dx * dx + dy * dy <= 1.0 && y + 0.5 >= c * 0.6) canvas.put(x, y, colour);
      }
    }
  };
  // Cell 0: one speaker.
  person(c * 0.5, c, warm);
  // Cell 1: narration, a page with its lines.
  const UiColour paper{225, 232, 245, 255};
  const auto x1 = static_cast<std::int64_t>(cell);
  const auto s = static_cast<std::int64_t>(cell);
  canvas.fill(x1 + s / 5, s / 8, x1 + s * 4 / 5, s * 7 / 8, paper);
  for (std::int64_t row = 0; row < 4; ++row) {
    // Four lines of text a sixth of the cell apart: for a cell of 48 they start at rows 12, 20, 28
    // and 36, on a page that runs from 6 to 42.
    const std::int64_t y = s / 4 + row * s / 6;
    canvas.fill(x1 + s * 3 / 10, y, x1 + s * 7 / 10, y + std::max<std::int64_t>(s / 16, 1), {60, 80, 130, 255});
  }
  // Cell 2: several speakers, one behind the other.
  person(c * 2.38, c * 0.8, scaled(warm, 0.7, 255));
  // The front figure comes second and overlaps the darker one. Both are 0.8 of a cell in size,
  // which keeps their shoulders between 2.06 and 2.92 cells, inside this icon.
  person(c * 2.6, c * 0.8, warm);
  // Cell 3: a choice, a pointer to the right.
  for (std::uint32_t y = 0; y < cell; ++y) {
    const double t = 1.0 - std::fabs((y + 0.5) / c - 0.5) * 2.0;
    const auto right = static_cast<std::int64_t>(c * 3.25 + t * c * 0.55);
    // Rows near the top and bottom, where the pointer would be a sliver, are left out. The longest
    // row runs from 3.25 to 3.8 cells.
    if (t > 0.12) canvas.fill(static_cast<std::int64_t>(c * 3.25), y, right, y + 1, {140, 200, 255, 255});
  }
  // Row 1, cell 0: a voice, a loudspeaker with two waves: the waves are
  // the right halves of two rings round its mouth.
  const UiColour voice{150, 220, 160, 255};
  canvas.disc(c * 0.55, c * 1.5, c * 0.22, c * 0.16, voice);
  canvas.disc(c * 0.55, c * 1.5, c * 0.36, c * 0.30, voice);
  // Overwrites the left part of both rings with clear texels, which leaves the arcs on the right.
  // The loudspeaker's body lies in this area and so has to be drawn afterwards.
  canvas.fill(0, s, s * 11 / 20, s * 2, {0, 0, 0, 0});
  canvas.fill(s / 6, s + s * 3 / 8, s * 3 / 8, s + s * 5 / 8, voice);
  for (std::uint32_t y = cell; y < cell * 2; ++y) {
    const double t = 1.0 - std::fabs((y + 0.5 - c) / c - 0.5) * 2.0;
    // The cone joins the box at 3/8 of the cell and reaches 0.6 on the middle row, where t is 1:
    // 0.375 + 0.75 * 0.3.
    if (t > 0.25) canvas.fill(s * 3 / 8, y, static_cast<std::int64_t>(c * 0.375 + (t - 0.25) * c * 0.3), y + 1, voice);
  }
  return canvas.file;
}

DdsFile makeUiPadGlyphAtlasDds(std::uint32_t cell) {
  Canvas canvas(4 * cell, 2 * cell);
  const double s = cell;
  const UiColour light{225, 232, 245, 255}, dark{40, 50, 80, 255};
  // The same directional pad is drawn into all eight cells, so whichever cell a layout picks shows
  // the same glyph.
  for (std::uint32_t n = 0; n < 8; ++n) {
    const double x = (n % 4) * s, y = (n / 4) * s;
    const double arm = s * 0.16;
    // The cross is two bars through the centre, each twice arm wide: in a cell of 50 the upright
    // one covers columns 17 to 32 and rows 5 to 44.
    canvas.fill(std::lround(x + s * 0.5 - arm), std::lround(y + s * 0.1), std::lround(x + s * 0.5 + arm),
                std::lround(y + s * 0.9), light);
    canvas.fill(std::lround(x + s * 0.1), std::lround(y + s * 0.5 - arm), std::lround(x + s * 0.9),
                std::lround(y + s * 0.5 + arm), light);
    // Chevrons point outwards on the four arms. tip and base are distances from the cell's edge
    // and half is the spread to either side: in a cell of 50 they are 8, 14 and 4 texels.
    const double tip = s * 0.16, base = s * 0.28, half = s * 0.08;
    const double cx = x + s * 0.5, cy = y + s * 0.5;
    canvas.line(cx, y + tip, cx - half, y + base, 2.0, dark);
    canvas.line(cx, y + tip, cx + half, y + base, 2.0, dark);
    canvas.line(cx, y + s - tip, cx - half, y + s - base, 2.0, dark);
    canvas.line(cx, y + s - tip, cx + half, y + s - base, 2.0, dark);
    canvas.line(x + tip, cy, x + base, cy - half, 2.0, dark);
    canvas.line(x + tip, cy, x + base, cy + half, 2.0, dark);
    canvas.line(x + s - tip, cy, x + s - base, cy - half, 2.0, dark);
    canvas.line(x + s - tip, cy, x + s - base, cy + half, 2.0, dark);
  }
  return canvas.file;
}

// Column 0 holds a wing, columns 1 and 2 hold diamonds and column 3 stays clear. The second row
// repeats the shapes half as bright again, at a fixed alpha of 200.
DdsFile makeUiEmblemAtlasDds(std::uint32_t cell, UiColour colour) {
  Canvas canvas(4 * cell, 2 * cell);
  const double s = cell;
  for (int row = 0; row < 2; ++row) {
    const UiColour c = row == 0 ? colour : scaled(colour, 1.5, 200);
    const double y = row * s;
    // The wing: a blade from the cell's right edge to a point at its left.
    for (std::uint32_t py = 0; py < cell; ++py) {
      const double t = (py + 0.5) / s;
      // The wing is longest at 0.55 of the height, where it spans 0.95 of the cell, and shrinks to
      // 0.15 at 0.1 and 1.0. Rows above 0.1 are skipped, where the formula would go on shrinking.
      const double reach = s * (0.15 + 0.8 * (1.0 - std::fabs(t - 0.55) / 0.45));
      if (t < 0.1 || t > 1.0) continue;
      canvas.fill(std::lround(s - std::min(reach, s * 0.95)), std::lround(y + py), cell, std::lround(y + py + 1), c);
    }
    for (int d = 1; d <= 2; ++d) {
      const double cx = d * s + s / 2, cy = y + s / 2;
      for (std::uint32_t py = 0; py < cell; ++py) {
        for (std::uint32_t px = 0; px < cell; ++px) {
          const double dx = std::fabs(d * s + px + 0.5 - cx), dy = std::fabs(y + py + 0.5 - cy);
          // The limit of 0.42 keeps the diamond clear of the cell's edges, so the two diamonds do
          // not touch.
          if (dx + dy <= s * 0.42) canvas.put(std::lround(d * s + px), std::lround(y + py), c);
        }
      }
    }
  }
  return canvas.file;
}

DdsFile makeUiDimFrameDds(std::uint32_t size, std::uint32_t band, UiColour inside, UiColour edge) {
  Canvas canvas(size, size);
  const auto mix = [](std::uint8_t a, std::uint8_t b, double t) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
  };
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      // The distance in texels to the nearest of the four edges, 0 on the outermost ones.
      const std::uint32_t rim = std::min({x, y, size - 1 - x, size - 1 - y});
      // With a band of 4, the edge colour's share is 1, 0.75, 0.5 and 0.25 from the outside in,
      // then 0. A band of zero takes the first branch everywhere, so it does not divide by zero.
      const double t = rim >= band ? 0.0 : 1.0 - static_cast<double>(rim) / band;
      canvas.put(x, y, {mix(inside.r, edge.r, t), mix(inside.g, edge.g, t), mix(inside.b, edge.b, t),
                        mix(inside.a, edge.a, t)});
    }
  }
  return canvas.file;
}

// Draws one of eight scenes on a shared background of fixed size, 320 by 180; positions are plain
// texels and do not scale. A topic outside 0 to 6 gets the last scene. The background and frame
// come first, so a scene may draw over them.
DdsFile makeUiTutorialPictureDds(std::int32_t topic) {
  constexpr std::uint32_t kWidth = 320, kHeight = 180;
  Canvas canvas(kWidth, kHeight);
  // Dusk above a darker ground, a light frame around it.
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    const double t = static_cast<double>(y) / kHeight;
    const UiColour sky{static_cast<std::uint8_t>(30 + 40 * t), static_cast<std::uint8_t>(40 + 50 * t),
                       static_cast<std::uint8_t>(90 + 40 * t), 255};
    // The sky stops at row 128, and scenes use that row as the ground line.
    canvas.fill(0, y, kWidth, y + 1, y < 128 ? sky : UiColour{36, 52, 60, 255});
  }
  canvas.fill(0, 128, kWidth, 130, {90, 120, 130, 255});
  const UiColour frame{170, 200, 245, 255};
  canvas.fill(0, 0, kWidth, 3, frame);
  canvas.fill(0, kHeight - 3, kWidth, kHeight, frame);
  canvas.fill(0, 0, 3, kHeight, frame);
  canvas.fill(kWidth - 3, 0, kWidth, kHeight, frame);
  const UiColour gold{250, 200, 70, 255}, blue{110, 150, 230, 255}, red{225, 100, 110, 255}, green{110, 200, 130, 255};
  switch (topic) {
    case 0:  // a stage chosen on the globe
      globe(canvas, 160.0, 92.0, 62.0);
      canvas.disc(182.0, 104.0, 15.0, 11.0, gold);
      canvas.fill(178, 100, 187, 109, gold);
      break;
    case 1: {  // the globe and the chosen stage's hints beside it
      globe(canvas, 78.0, 92.0, 46.0);
      canvas.fill(142, 36, 296, 148, {20, 28, 64, 255});
      canvas.fill(142, 36, 296, 39, frame);
      for (int line = 0; line < 5; ++line) {
        // The last of the five lines is cut short at 230, like the end of a paragraph.
        canvas.fill(154, 52 + 18 * line, line == 4 ? 230 : 284, 60 + 18 * line, {200, 210, 235, 255});
      }
      break;
    }
    case 2:  // two heroes talking
      stamp(canvas, makeUiFigureDds(44, gold), 86, 62);
      stamp(canvas, makeUiFigureDds(44, green), 190, 62);
      // The bubble is drawn after both figures; its tail ends at (124, 62), towards the one on the
      // left.
      bubble(canvas, 120, 18, 84, 34);
      break;
    case 3:  // a team of three
      stamp(canvas, makeUiFigureDds(40, blue), 76, 70);
      stamp(canvas, makeUiFigureDds(46, gold), 137, 60);
      stamp(canvas, makeUiFigureDds(40, red), 204, 70);
      break;
    case 4: {  // three bars, each harder and taller
      const UiColour bars[3] = {green, gold, red};
      for (int b = 0; b < 3; ++b) {
        // The bars share their foot at row 128 and start at rows 104, 74 and 44, so they are 24,
        // 54 and 84 texels tall.
        const std::int64_t top = 104 - 30 * b;
        canvas.fill(88 + 56 * b, top, 128 + 56 * b, 128, bars[b]);
        canvas.fill(88 + 56 * b, top, 128 + 56 * b, top + 4, scaled(bars[b], 1.3, 255));
      }
      break;
    }
    case 5:  // two players linked over the globe
      globe(canvas, 160.0, 70.0, 40.0);
      stamp(canvas, makeUiFigureDds(36, blue), 40, 86);
      stamp(canvas, makeUiFigureDds(36, red), 244, 86);
      // Both links end on the globe, 36 texels either side of its centre and within its radius of
      // 40, so they have to follow it.
      canvas.line(78.0, 110.0, 124.0, 86.0, 4.0, gold);
      canvas.line(196.0, 86.0, 242.0, 110.0, 4.0, gold);
      break;
    case 6: {  // a list of rooms, the pointer at the second
      for (int row = 0; row < 4; ++row) {
        const UiColour plate = row == 1 ? UiColour{60, 90, 170, 255} : UiColour{26, 36, 76, 255};
        canvas.fill(80, 26 + 34 * row, 280, 52 + 34 * row, plate);
        canvas.fill(92, 36 + 34 * row, row == 1 ? 210 : 180, 42 + 34 * row, {200, 210, 235, 255});
      }
      // The pointer is 22 rows tall and starts at 62, so its middle is row 73, the middle of the
      // second plate (60 to 86).
      stamp(canvas, makeUiPointerDds(22, gold), 52, 62);
      break;
    }
    default: {  // a hero and the skills it takes
      stamp(canvas, makeUiFigureDds(46, gold), 70, 60);
      const UiColour skills[3] = {blue, red, green};
      for (int s = 0; s < 3; ++s) {
        canvas.disc(176.0 + 46.0 * s, 90.0, 19.0, 0.0, scaled(skills[s], 0.55, 255));
        canvas.disc(176.0 + 46.0 * s, 90.0, 15.0, 0.0, skills[s]);
      }
      break;
    }
  }
  return canvas.file;
}

}  // namespace ovn::test

namespace ovn::test {
namespace {

// The glyph of a hero class (0 to 7) in the colour, in the cell of size s
// at (x, y): a sword, a star, a bow with its arrow, two crossed daggers, a
// spear, an axe, a wheel and a crown.
void drawClassGlyph(Canvas& canvas, double x, double y, double s, std::int32_t heroClass, UiColour c) {
  // Glyph corners are written as fractions of the cell, (0, 0) at its top left; this turns them
  // into canvas texels. The line helper scales the thickness in the same way.
  const auto at = [&](double u, double v) { return std::pair<double, double>{x + u * s, y + v * s}; };
  const auto line = [&](double u0, double v0, double u1, double v1, double thickness) {
    canvas.line(x + u0 * s, y + v0 * s, x + u1 * s, y + v1 * s, thickness * s, c);
  };
  constexpr double kPi = 3.14159265358979;
  switch (heroClass) {
    case 0:  // saber: a sword, point up
      canvas.polygon({at(0.5, 0.12), at(0.56, 0.22), at(0.56, 0.64), at(0.44, 0.64), at(0.44, 0.22)}, c);
      line(0.3, 0.67, 0.7, 0.67, 0.08);
      line(0.5, 0.67, 0.5, 0.84, 0.08);
      canvas.disc(x + 0.5 * s, y + 0.87 * s, 0.06 * s, 0.0, c);
      break;
    case 1: {  // caster: a five-pointed star
      std::vector<std::pair<double, double>> star;
      for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting straight up. Even ones lie at the outer radius of
        // 0.38, odd ones at 0.16, which makes the points and the notches.
        const double angle = -kPi / 2 + i * kPi / 5;
        const double r = i % 2 ? 0.16 : 0.38;
        star.push_back(at(0.5 + r * std::cos(angle), 0.53 + r * std::sin(angle)));
      }
      canvas.polygon(star, c);
      break;
    }
    case 2:  // archer: a bow drawn to the right, its arrow pointing left
      for (int i = 0; i < 24; ++i) {
        // The curve is half an ellipse made of 24 short strokes, from the string's top end at 90
        // degrees round to its lower end at 270. The cosine is negative there, so the bow bulges
        // to the left.
        const double a0 = kPi / 2 + i * kPi / 24, a1 = kPi / 2 + (i + 1) * kPi / 24;
        line(0.62 + 0.36 * std::cos(a0) * 0.75, 0.5 - 0.36 * std::sin(a0), 0.62 + 0.36 * std::cos(a1) * 0.75,
             0.5 - 0.36 * std::sin(a1), 0.08);
      }
      line(0.62, 0.14, 0.62, 0.86, 0.03);
      line(0.24, 0.5, 0.86, 0.5, 0.05);
      canvas.polygon({at(0.12, 0.5), at(0.26, 0.42), at(0.26, 0.58)}, c);
      line(0.8, 0.5, 0.88, 0.42, 0.04);
      line(0.8, 0.5, 0.88, 0.58, 0.04);
      break;
    case 3:  // assassin: two daggers crossed, points up
      // One pass draws a dagger and the other its mirror image about the middle, since every
      // horizontal offset is multiplied by side.
      for (const double side : {-1.0, 1.0}) {
        const double tipU = 0.5 + side * 0.28, baseU = 0.5 - side * 0.08;
        canvas.polygon({at(tipU, 0.14), at(baseU + side * 0.05, 0.62), at(baseU - side * 0.03, 0.56)}, c);
        line(baseU - side * 0.12, 0.5, baseU + side * 0.08, 0.68, 0.06);
        line(baseU, 0.6, 0.5 - side * 0.24, 0.86, 0.07);
      }
      break;
    case 4:  // lancer: a spear, slanting up to the right
      line(0.18, 0.86, 0.66, 0.34, 0.06);
      canvas.polygon({at(0.86, 0.14), at(0.76, 0.4), at(0.66, 0.34), at(0.6, 0.24)}, c);
      line(0.56, 0.3, 0.7, 0.44, 0.05);
      break;
    case 5:  // berserker: an axe, its blade to the right
      line(0.4, 0.12, 0.4, 0.88, 0.08);
      canvas.polygon({at(0.42, 0.18), at(0.6, 0.24), at(0.8, 0.1), at(0.88, 0.34), at(0.8, 0.6), at(0.6, 0.46),
                      at(0.42, 0.52)},
                     c);
      break;
    case 6:  // rider: a wheel
      canvas.disc(x + 0.5 * s, y + 0.5 * s, 0.38 * s, 0.29 * s, c);
      canvas.disc(x + 0.5 * s, y + 0.5 * s, 0.09 * s, 0.0, c);
      for (int i = 0; i < 6; ++i) {
        const double angle = i * kPi / 3;
        // The spokes end at 0.32, past the ring's inner edge of 0.29, so no gap shows between them
        // and the rim.
        line(0.5, 0.5, 0.5 + 0.32 * std::cos(angle), 0.5 + 0.32 * std::sin(angle), 0.05);
      }
      break;
    default:  // ruler: a crown
      canvas.polygon({at(0.16, 0.74), at(0.16, 0.32), at(0.33, 0.5), at(0.5, 0.24), at(0.67, 0.5), at(0.84, 0.32),
                      at(0.84, 0.74)},
                     c);
      // The balls sit 0.04 above the crown's three points, the middle one higher. Comparing with
      // 0.5 is exact because u comes from the same literal.
      for (const double u : {0.16, 0.5, 0.84}) canvas.disc(x + u * s, y + (u == 0.5 ? 0.2 : 0.28) * s, 0.05 * s, 0.0, c);
      break;
  }
}

}  // namespace

DdsFile makeUiClassIconDds(std::uint32_t size, std::int32_t heroClass, UiColour ground, UiColour mark) {
  // A single icon is an atlas of one column and one class, so both look the same.
  return makeUiClassIconAtlasDds(size, 1, {heroClass}, ground, mark);
}

DdsFile makeUiClassIconAtlasDds(std::uint32_t cell, std::uint32_t columns, const std::vector<std::int32_t>& classes,
                                UiColour ground, UiColour mark) {
  columns = std::max<std::uint32_t>(columns, 1);
  // Rounds up: seven classes in four columns give (7 + 3) / 4 = 2 rows, and the spare cell stays
  // clear. The line above keeps columns from being zero here.
  const std::uint32_t rows = static_cast<std::uint32_t>((classes.size() + columns - 1) / columns);
  // An empty list still makes a picture one row tall, not one of no height.
  Canvas canvas(cell * columns, cell * std::max<std::uint32_t>(rows, 1));
  const double s = cell;
  for (std::size_t n = 0; n < classes.size(); ++n) {
    const double x = static_cast<double>(n % columns) * s, y = static_cast<double>(n / columns) * s;
    canvas.disc(x + s / 2, y + s / 2, s * 0.48, 0.0, mark);
    // The ground covers all but a ring of the mark colour, a twenty-fourth of the cell thick and
    // at least two texels.
    canvas.disc(x + s / 2, y + s / 2, s * 0.48 - std::max(2.0, s / 24), 0.0, ground);
    // The glyph gets the middle 0.76 of the cell, 0.12 in from each side, which keeps it off the
    // ring.
    drawClassGlyph(canvas, x + s * 0.12, y + s * 0.12, s * 0.76, classes[n], mark);
  }
  return canvas.file;
}

// Leaves two clear texels at the top, left and right but runs to the last row without a line
// there, so the panel is open at the foot.
DdsFile makeUiFootPanelDds(std::uint32_t width, std::uint32_t height, UiColour fill, UiColour edge) {
  Canvas canvas(width, height);
  constexpr std::int64_t kInset = 2, kLine = 2, kCut = 14;
  const std::int64_t w = width, h = height;
  for (std::int64_t y = kInset; y < h; ++y) {
    // The corner's cut: the panel starts further right on its first rows.
    const std::int64_t left = kInset + std::max<std::int64_t>(0, kCut - (y - kInset));
    // The cut is a 45 degree slope: the first row starts at column 16, the next at 15, and from
    // row 16 on the left edge stays at column 2.
    const std::int64_t right = w - kInset;
    // The fill darkens a little towards the foot.
    const double t = static_cast<double>(y) / static_cast<double>(std::max<std::int64_t>(h - 1, 1));
    for (std::int64_t x = left; x < right; ++x) {
      // The left line is measured from the row's own start, so it follows the slope of the cut.
      const bool lit = y < kInset + kLine || x < left + kLine || x >= right - kLine;
      // The factor runs from about 1.25 at the top to 0.75 on the last row; the alpha is not
      // changed.
      canvas.put(x, y, lit ? edge : scaled(fill, 1.25 - 0.5 * t, fill.a));
    }
  }
  return canvas.file;
}

DdsFile makeUiCoinDds(std::uint32_t size, UiColour colour) {
  Canvas canvas(size, size);
  const double s = size;
  canvas.disc(s / 2, s / 2, s * 0.47, 0.0, scaled(colour, 0.55, colour.a));
  canvas.disc(s / 2, s / 2, s * 0.4, 0.0, colour);
  // A thin darker ring within the face, a sixteenth of the size and at least 1.5 texels thick,
  // reads as the coin's raised edge.
  canvas.disc(s / 2, s / 2, s * 0.3, s * 0.3 - std::max(1.5, s / 16), scaled(colour, 0.6, colour.a));
  canvas.disc(s * 0.38, s * 0.36, s * 0.08, 0.0, scaled(colour, 1.4, colour.a));
  return canvas.file;
}

}  // namespace ovn::test

namespace ovn::test {

DdsFile makeUiBannerDds(std::uint32_t width, std::uint32_t height, UiColour fill, UiColour edge, std::uint32_t fade) {
  Canvas canvas(width, height);
  const std::int64_t w = width, h = height;
  // The lines along the top and bottom are a twenty-fourth of the height, at least two texels: 4
  // for a height of 96.
  const std::int64_t line = std::max<std::int64_t>(2, h / 24);
  for (std::int64_t x = 0; x < w; ++x) {
    const std::int64_t end = std::min(x, w - 1 - x);
    // end is the distance to the nearer end. A fade of zero means no fading at all and must not
    // reach the division. If fade is more than about half the width, the middle stays below full
    // strength.
    const double reach = fade == 0 ? 1.0 : std::min(1.0, static_cast<double>(end) / fade);
    // Eases in and out: a quarter of the way into the fade the strength is about 0.16, halfway
    // 0.5.
    const double alpha = reach * reach * (3.0 - 2.0 * reach);
    for (std::int64_t y = 0; y < h; ++y) {
      const bool lit = y < line || y >= h - line;
      // The fade darkens the colour as it clears it, so the ends fade out
      // when the banner is added onto the screen too.
      const UiColour c = lit ? edge : (y < 2 * line + 2 ? scaled(fill, 1.35, fill.a) : fill);
      canvas.put(x, y, scaled(c, alpha, static_cast<std::uint8_t>(std::lround(c.a * alpha))));
    }
  }
  return canvas.file;
}

// Pastes the parts in their given order. Clear texels are copied as well, so where two parts
// overlap the later one replaces the earlier one completely, unlike in stamp.
DdsFile makeUiAtlasDds(std::uint32_t width, std::uint32_t height, const std::vector<UiAtlasPart>& parts) {
  Canvas canvas(width, height);
  for (const UiAtlasPart& part : parts) {
    const DdsFile& picture = part.picture;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
      for (std::uint32_t x = 0; x < picture.width; ++x) {
        const std::uint8_t* t = picture.pixels.data() + 4 * (static_cast<std::size_t>(y) * picture.width + x);
        // The sum is made in 64 bits, so a part placed beyond the right or lower edge is clipped
        // by put and does not wrap round.
        canvas.put(static_cast<std::int64_t>(part.x) + x, static_cast<std::int64_t>(part.y) + y, {t[0], t[1], t[2], t[3]});
      }
    }
  }
  return canvas.file;
}

DdsFile makeUiPlateAtlasDds(std::uint32_t cell, std::uint32_t columns, std::uint32_t rows, UiColour fill,
                            UiColour border) {
  std::vector<UiAtlasPart> parts;
  for (std::uint32_t r = 0; r < rows; ++r) {
    // Every cell is a whole plate with its own border, so between two neighbours the borders add
    // up to four texels.
    for (std::uint32_t c = 0; c < columns; ++c) parts.push_back({c * cell, r * cell, makeUiPlateDds(cell, cell, fill, border)});
  }
  return makeUiAtlasDds(cell * columns, cell * rows, parts);
}

DdsFile makeUiDiamondDds(std::uint32_t size, UiColour fill, UiColour edge) {
  Canvas canvas(size, size);
  const double half = size / 2.0;
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      const double d = (std::fabs(x + 0.5 - half) + std::fabs(y + 0.5 - half)) / half;
      // d is 0 in the middle and 1 at the corners of the diamond that would touch the picture's
      // edges. The edge band is a sixteenth of the size, at least two texels: at size 64 it takes
      // 4 / 32 = 0.125, from 0.795 to 0.92.
      if (d <= 0.92) canvas.put(x, y, d >= 0.92 - std::max(2.0, size / 16.0) / half ? edge : fill);
    }
  }
  return canvas.file;
}

DdsFile makeUiArrowDds(std::uint32_t size, UiColour colour) {
  Canvas canvas(size, size);
  const double s = size;
  // The corners run clockwise from the tip at the top: the head spans 0.1 to 0.9, the shaft 0.35
  // to 0.65. The arrow points up.
  canvas.polygon({{s * 0.5, s * 0.1}, {s * 0.9, s * 0.55}, {s * 0.65, s * 0.55}, {s * 0.65, s * 0.9},
                  {s * 0.35, s * 0.9}, {s * 0.35, s * 0.55}, {s * 0.1, s * 0.55}},
                 colour);
  return canvas.file;
}

}  // namespace ovn::test

namespace ovn::test {

DdsFile makeUiStreakDds(std::uint32_t width, std::uint32_t height, UiColour colour) {
  Canvas canvas(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    const double v = 1.0 - std::fabs((y + 0.5) / height * 2.0 - 1.0);
    for (std::uint32_t x = 0; x < width; ++x) {
      const double u = (x + 0.5) / width;
      // The alpha grows to the right as u to the power 1.5 and falls off squared above and below
      // the middle row. A quarter of the way along, the middle is at about an eighth.
      const double a = u * std::sqrt(u) * v * v;
      canvas.put(x, y, {colour.r, colour.g, colour.b, static_cast<std::uint8_t>(std::lround(colour.a * a))});
    }
  }
  return canvas.file;
}

DdsFile makeUiFadeDds(std::uint32_t width, std::uint32_t height, UiColour colour) {
  Canvas canvas(width, height);
  for (std::uint32_t x = 0; x < width; ++x) {
    // The first column has the full alpha and the last exactly none; a picture one column wide
    // keeps the full alpha.
    const double t = width > 1 ? static_cast<double>(x) / (width - 1) : 0.0;
    const UiColour c = {colour.r, colour.g, colour.b, static_cast<std::uint8_t>(std::lround(colour.a * (1.0 - t)))};
    canvas.fill(x, 0, x + 1, height, c);
  }
  return canvas.file;
}

DdsFile makeUiCheckBadgeDds(std::uint32_t size, UiColour ground, UiColour mark) {
  Canvas canvas(size, size);
  const double s = size;
  canvas.disc(s / 2, s / 2, s * 0.46, 0.0, scaled(ground, 0.5, ground.a));
  canvas.disc(s / 2, s / 2, s * 0.4, 0.0, ground);
  // The two strokes share the point (0.44, 0.68), and the round ends of the lines close the corner
  // between them.
  canvas.line(s * 0.28, s * 0.52, s * 0.44, s * 0.68, s * 0.12, mark);
  canvas.line(s * 0.44, s * 0.68, s * 0.74, s * 0.34, s * 0.12, mark);
  return canvas.file;
}

}  // namespace ovn::test

namespace ovn::test {

DdsFile makeUiDigitBadgeDds(std::uint32_t size, char digit, UiColour ground, UiColour ink) {
  Canvas canvas(size, size);
  const double s = size;
  canvas.disc(s / 2, s / 2, s * 0.48, 0.0, scaled(ground, 0.45, ground.a));
  canvas.disc(s / 2, s / 2, s * 0.42, 0.0, ground);
  // The glyph's 5 x 7 pixels within the disc's inner square.
  const std::uint32_t pixel = std::max<std::uint32_t>(1, size * 2 / 3 / kPixelGlyphAscent);
  // The divisions that give pixel round down, so the glyph is at most two thirds of the badge
  // tall, unless pixel had to be raised to 1 for a very small badge.
  const std::int64_t width = std::int64_t{kPixelGlyphColumns} * pixel;
  const std::int64_t height = std::int64_t{kPixelGlyphAscent} * pixel;
  const std::uint8_t colour[4] = {ink.r, ink.g, ink.b, ink.a};
  // The view covers the one character alone and needs no terminating zero. Halving the leftover
  // width and height centres the glyph.
  stampPixelText(canvas.file, static_cast<std::int32_t>((size - width) / 2),
                 static_cast<std::int32_t>((size - height) / 2), pixel, std::string_view(&digit, 1), colour);
  return canvas.file;
}

DdsFile makeUiSpellStrokeDds(std::uint32_t size) {
  Canvas canvas(size, size);
  const double s = size;
  // Each shape twice: grown by the rim in grey, then itself in white.
  const auto shapes = [s](double grow) {
    // grow is a fraction of the size: 0.035 moves the corners outwards by 2.24 texels at size 64.
    const double g = grow * s;
    return std::vector<std::vector<std::pair<double, double>>>{
        // The diamond.
        {{s * 0.5, s * 0.06 - g}, {s * 0.64 + g, s * 0.45}, {s * 0.5, s * 0.86 + g}, {s * 0.36 - g, s * 0.45}},
        // The wings: from beside the diamond's foot up and out to a point.
        {{s * 0.44, s * 0.80 + g},
         {s * 0.06 - g, s * 0.30 - g},
         {s * 0.22, s * 0.42 - g},
         {s * 0.47 + g, s * 0.64 - g}},
        {{s * 0.56, s * 0.80 + g},
         {s * 0.94 + g, s * 0.30 - g},
         {s * 0.78, s * 0.42 - g},
         {s * 0.53 - g, s * 0.64 - g}},
    };
  };
  // All the grey shapes go down before the first white one, so where the shapes meet, one's rim
  // does not cut into another's white.
  for (const auto& shape : shapes(0.035)) canvas.polygon(shape, {110, 110, 110, 255});
  for (const auto& shape : shapes(0.0)) canvas.polygon(shape, {255, 255, 255, 255});
  return canvas.file;
}

}  // namespace ovn::test

namespace ovn::test {

// Draws a light rim, a dark plate and a numbered mark into each cell, except that cell plain gets
// no mark and cell frame keeps its rim alone. An index past the last cell matches none, so no cell
// is special then.
DdsFile makeUiSkillIconAtlasDds(std::uint32_t cell, std::uint32_t columns, std::uint32_t rows, std::uint32_t plain,
                                std::uint32_t frame) {
  Canvas canvas(cell * columns, cell * rows);
  const std::int64_t s = cell;
  const std::int64_t rim = std::max<std::int64_t>(2, s / 16);
  const std::int64_t margin = std::max<std::int64_t>(1, s / 16);
  for (std::uint32_t n = 0; n < columns * rows; ++n) {
    const std::int64_t x = static_cast<std::int64_t>(n % columns) * s;
    const std::int64_t y = static_cast<std::int64_t>(n / columns) * s;
    canvas.fill(x + margin, y + margin, x + s - margin, y + s - margin, {235, 235, 235, 255});
    // For the frame cell the clear colour erases the middle that the light fill has just covered,
    // leaving a hole that shows what lies behind.
    canvas.fill(x + margin + rim, y + margin + rim, x + s - margin - rim, y + s - margin - rim,
                n == frame ? UiColour{0, 0, 0, 0} : UiColour{70, 70, 70, 235});
    // Taking the rounded-down fifth off both sides keeps the mark centred: a cell of 64 gives an
    // inset of 12 and a mark of 40.
    if (n != plain && n != frame) drawMark(canvas, x + s / 5, y + s / 5, s - 2 * (s / 5), static_cast<std::int32_t>(n));
  }
  return canvas.file;
}

}  // namespace ovn::test

namespace ovn::test {

DdsFile makeUiTickDds(std::uint32_t size, UiColour colour) {
  Canvas canvas(size, size);
  const double s = size;
  const UiColour rim = scaled(colour, 0.35, colour.a);
  // The whole tick is drawn wide in the dark tone first, then narrower in the colour, so the rim
  // shows 0.04 of the size on either side and does not cross the joint.
  for (const auto& [thickness, ink] : {std::pair{s * 0.22, rim}, std::pair{s * 0.14, colour}}) {
    canvas.line(s * 0.18, s * 0.52, s * 0.42, s * 0.76, thickness, ink);
    canvas.line(s * 0.42, s * 0.76, s * 0.84, s * 0.22, thickness, ink);
  }
  return canvas.file;
}

}  // namespace ovn::test
