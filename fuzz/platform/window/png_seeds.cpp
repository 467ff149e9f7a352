// Seeds of the PNG fuzz target: an opaque and a translucent picture written
// by the window's PNG writer, and a cut copy.
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz/seeds.h"
#include "platform/window/png.h"

namespace {

ovn::fuzz::Seed pngOf(std::uint32_t w, std::uint32_t h, bool opaque) {
  platform::window::Picture p;
  p.width = w;
  p.height = h;
  p.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<std::uint8_t>(i * 29);
  char path[] = "/tmp/ovn_png_seed_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  ovn::fuzz::Seed bytes;
  if (platform::window::writePng(path, p, opaque)) {
    if (std::FILE* f = std::fopen(path, "rb")) {
      int c = 0;
      while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
      std::fclose(f);
    }
  }
  std::remove(path);
  return bytes;
}

}  // namespace

OVN_FUZZ_SEEDS(png) {
  std::vector<ovn::fuzz::Seed> seeds = {pngOf(7, 5, true), pngOf(16, 3, false)};
  ovn::fuzz::Seed cut = seeds[0];
  cut.resize(cut.size() / 2);
  seeds.push_back(cut);
  return seeds;
}
