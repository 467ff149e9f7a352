// fight_frame_check: checks frames of a fight that the game's program
// captured over the sample tree, by the colours of its figures
// (sample::kSoldierTunic, sample::kHeroTunics):
//
//   fight_frame_check enemy FRAME.png
//     at least 400 pixels of the frame's middle third (its columns from a
//     third to two thirds of its width) show a soldier's tunic or its spear
//     of that colour: an enemy stands where the player looks.
//   fight_frame_check moved HERO FIRST.png SECOND.png
//     the hero of menu position HERO (0 to 2) shows its tunic in both
//     frames (at least 400 pixels each), and the two shapes, laid over each
//     other at their centres, differ in at least a sixth of their pixels:
//     its figure changed its pose between them.
//
// A pixel shows a colour when, each less its smallest channel (the grey
// that the scene's haze and light add), it keeps at least 50 of a channel
// and points within 10 degrees of the colour (so a tunic washed by the haze
// still shows it, and the grey-green ground none). Exit code 0 when the
// check holds, 1 otherwise (the counts on standard error), 2 on a bad
// command line.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window/png.h"
#include "tests/support/sample_tree.h"

namespace {

constexpr std::uint32_t kMinPixels = 400;
constexpr int kMinChroma = 50;
const double kMinCosine = std::cos(10.0 * 3.14159265358979 / 180.0);

// A colour less its smallest channel.
struct Chroma {
  double c[3];
  double length() const { return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]); }
};
Chroma chromaOf(const std::uint8_t* rgb) {
  const int low = std::min({rgb[0], rgb[1], rgb[2]});
  return Chroma{{static_cast<double>(rgb[0] - low), static_cast<double>(rgb[1] - low), static_cast<double>(rgb[2] - low)}};
}

bool shows(const std::uint8_t* pixel, const std::uint8_t (&colour)[3]) {
  const Chroma p = chromaOf(pixel);
  const Chroma want = chromaOf(colour);
  if (std::max({p.c[0], p.c[1], p.c[2]}) < kMinChroma) return false;
  const double dot = p.c[0] * want.c[0] + p.c[1] * want.c[1] + p.c[2] * want.c[2];
  return dot >= kMinCosine * p.length() * want.length();
}

// The pixels of the middle third showing colour, as a mask of the frame.
struct Mask {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> set;
  std::uint32_t count = 0;
  double cx = 0.0, cy = 0.0;  // centre of the set pixels
  bool at(std::int64_t x, std::int64_t y) const {
    return x >= 0 && y >= 0 && x < width && y < height && set[static_cast<std::size_t>(y * width + x)];
  }
};

Mask maskOf(const platform::window::Picture& frame, const std::uint8_t (&colour)[3]) {
  Mask m;
  m.width = frame.width;
  m.height = frame.height;
  m.set.assign(static_cast<std::size_t>(frame.width) * frame.height, 0);
  const std::uint32_t from = frame.width / 3, to = frame.width - frame.width / 3;
  double sx = 0.0, sy = 0.0;
  for (std::uint32_t y = 0; y < frame.height; ++y) {
    for (std::uint32_t x = from; x < to; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * frame.width + x;
      if (!shows(frame.rgba.data() + 4 * i, colour)) continue;
      m.set[i] = 1;
      ++m.count;
      sx += x;
      sy += y;
    }
  }
  if (m.count) {
    m.cx = sx / m.count;
    m.cy = sy / m.count;
  }
  return m;
}

bool read(const char* path, platform::window::Picture& frame) {
  if (platform::window::readPng(path, &frame) && frame.width >= 3 && frame.height > 0) return true;
  std::fprintf(stderr, "cannot read the frame %s\n", path);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  if (kind == "enemy" && argc == 3) {
    platform::window::Picture frame;
    if (!read(argv[2], frame)) return 1;
    const Mask soldiers = maskOf(frame, ovn::test::sample::kSoldierTunic);
    if (soldiers.count >= kMinPixels) return 0;
    std::fprintf(stderr, "%s: %u pixels of a soldier's tunic in the middle third, fewer than %u\n", argv[2],
                 soldiers.count, kMinPixels);
    return 1;
  }
  if (kind == "moved" && argc == 5) {
    const int hero = std::atoi(argv[2]);
    if (hero < 0 || hero > 2) return 2;
    platform::window::Picture first, second;
    if (!read(argv[3], first) || !read(argv[4], second)) return 1;
    const Mask a = maskOf(first, ovn::test::sample::kHeroTunics[hero]);
    const Mask b = maskOf(second, ovn::test::sample::kHeroTunics[hero]);
    if (a.count < kMinPixels || b.count < kMinPixels) {
      std::fprintf(stderr, "the hero's tunic shows in %u and %u pixels of the middle thirds, fewer than %u\n", a.count,
                   b.count, kMinPixels);
      return 1;
    }
    // The second shape moved onto the first by the difference of centres.
    const std::int64_t dx = std::llround(b.cx - a.cx), dy = std::llround(b.cy - a.cy);
    std::uint32_t differ = 0;
    for (std::int64_t y = 0; y < a.height; ++y) {
      for (std::int64_t x = 0; x < a.width; ++x) {
        if (a.at(x, y) != b.at(x + dx, y + dy)) ++differ;
      }
    }
    const std::uint32_t wanted = (std::max(a.count, b.count) + 5) / 6;
    if (differ >= wanted) return 0;
    std::fprintf(stderr, "the hero's tunic differs in %u pixels between %s and %s, fewer than %u\n", differ, argv[3],
                 argv[4], wanted);
    return 1;
  }
  std::fprintf(stderr, "usage: %s enemy FRAME.png | moved HERO FIRST.png SECOND.png\n", argv[0]);
  return 2;
}
