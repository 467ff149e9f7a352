/*
 * Reads a D3D11 texture back as RGBA bytes, holds such a picture against a PNG of the source tree,
 * and measures how much of a picture is not background. A test passes the result of
 * pictureOfTexture to either of the other two functions, which share no state and see nothing but
 * the picture. The comparison has side effects on disk: it rewrites the stored image in update
 * mode, and on a mismatch leaves PNGs in the scratch directory whose paths go into the failure
 * message.
 */
#include "tests/support/expected_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"

namespace ovn::test {
namespace {

namespace d3d = platform::d3d11;

std::string scratchPath(const std::string& name, const char* what) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/ovn-image-" + name + "-" + what + ".png";
}

}  // namespace

platform::window::Picture pictureOfTexture(d3d::Resource* resource) {
  platform::window::Picture p;
  d3d::Texture2D* texture = nullptr;
  if (resource == nullptr || d3d::failed(resource->queryInterface(&texture))) return p;
  d3d::Texture2DDesc desc;
  texture->getDesc(&desc);
  // queryInterface took a reference of its own, given back here; the caller's reference keeps the
  // resource alive for the reads below.
  texture->release();
  const bool bgrx = desc.format == d3d::kFormatB8G8R8X8Unorm;
  if (!bgrx && desc.format != d3d::kFormatB8G8R8A8Unorm) return p;
  const std::vector<std::uint8_t> bytes = d3d::readSubresource(resource, 0);
  std::uint32_t pitch = 0;
  d3d::subresourcePitches(resource, 0, &pitch, nullptr);
  // Rows lie pitch bytes apart, which may be more than width * 4, so the size is checked against
  // the pitch. A short or failed read gives the empty picture instead of a read past the end.
  if (bytes.size() < static_cast<std::size_t>(pitch) * desc.height) return p;
  p.width = desc.width;
  p.height = desc.height;
  p.rgba.resize(static_cast<std::size_t>(desc.width) * desc.height * 4);
  for (std::uint32_t y = 0; y < desc.height; ++y) {
    for (std::uint32_t x = 0; x < desc.width; ++x) {
      const std::uint8_t* in = &bytes[static_cast<std::size_t>(y) * pitch + x * 4];
      std::uint8_t* out = &p.rgba[(static_cast<std::size_t>(y) * desc.width + x) * 4];
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = bgrx ? 255 : in[3];
    }
  }
  return p;
}

::testing::AssertionResult matchesExpectedImage(const std::string& name, const platform::window::Picture& actual,
                                                int tolerance) {
  const std::string stored = std::string(OVN_TEST_IMAGES_DIR) + "/" + name + ".png";
  const char* update = std::getenv("OVN_UPDATE_IMAGES");
  if (update != nullptr && std::string(update) == "1") {
    if (!platform::window::writePng(stored, actual, false)) {
      return ::testing::AssertionFailure() << "cannot write " << stored;
    }
    return ::testing::AssertionSuccess() << "rewrote " << stored;
  }
  platform::window::Picture expected;
  const std::string actualPath = scratchPath(name, "actual");
  if (!platform::window::readPng(stored, &expected)) {
    // The result of this write is ignored: the assertion fails either way, and the message names
    // the path even if nothing could be written there.
    platform::window::writePng(actualPath, actual, false);
    return ::testing::AssertionFailure() << "no expected image " << stored << " (picture: " << actualPath
                                         << "; OVN_UPDATE_IMAGES=1 writes it)";
  }
  if (expected.width != actual.width || expected.height != actual.height) {
    platform::window::writePng(actualPath, actual, false);
    return ::testing::AssertionFailure() << name << ": " << actual.width << " x " << actual.height << ", expected "
                                         << expected.width << " x " << expected.height << " (picture: " << actualPath
                                         << ")";
  }
  // Starting from a copy gives the difference image its size; the loop then overwrites each
  // channel.
  platform::window::Picture diff = actual;
  std::size_t differing = 0;
  int worst = 0;
  for (std::size_t i = 0; i < actual.rgba.size(); i += 4) {
    int pixelWorst = 0;
    for (int c = 0; c < 4; ++c) {
      const int d = std::abs(static_cast<int>(actual.rgba[i + c]) - static_cast<int>(expected.rgba[i + c]));
      pixelWorst = std::max(pixelWorst, d);
      // A difference of 1 shows as 8, and 32 or more saturates at 255. Alpha is fixed at 255 to
      // keep the image opaque, so a pixel that differs in alpha alone counts as differing yet
      // appears black here.
      diff.rgba[i + c] = c == 3 ? 255 : static_cast<std::uint8_t>(std::min(255, d * 8));
    }
    worst = std::max(worst, pixelWorst);
    if (pixelWorst > tolerance) ++differing;
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  const std::string diffPath = scratchPath(name, "diff");
  platform::window::writePng(actualPath, actual, false);
  platform::window::writePng(diffPath, diff, false);
  return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ by more than " << tolerance
                                       << " (at most " << worst << "); picture " << actualPath << ", difference "
                                       << diffPath;
}

double offBackgroundShare(const platform::window::Picture& picture) {
  std::map<std::uint32_t, std::size_t> counts;
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    // The key leaves alpha out, so pixels that differ only in alpha count as one colour. Red (255,
    // 0, 0) becomes 0x0000FF.
    ++counts[picture.rgba[i] | picture.rgba[i + 1] << 8 | picture.rgba[i + 2] << 16];
  }
  if (counts.empty()) return 0.0;
  std::uint32_t background = 0;
  std::size_t most = 0;
  for (const auto& [colour, count] : counts) {
    // The map runs in ascending key order and the test is strict, so on a tie the lowest key wins:
    // with two black and two white pixels the background is black and the share 0.5.
    if (count > most) {
      most = count;
      background = colour;
    }
  }
  std::size_t off = 0;
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(static_cast<int>(picture.rgba[i + c]) - static_cast<int>((background >> (8 * c)) & 0xFF)) > 4) {
        ++off;
        // One channel is enough; leaving the loop keeps a pixel from being counted up to three
        // times.
        break;
      }
    }
  }
  return static_cast<double>(off) / static_cast<double>(picture.rgba.size() / 4);
}

}  // namespace ovn::test
