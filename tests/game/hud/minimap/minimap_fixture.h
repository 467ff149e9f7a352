#pragma once
// The minimap's parts over the real loader: memory files at their paths, no
// loader thread (the fixture runs the loader's passes between frames) and
// the error list.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "platform/file/file.h"
#include "tests/support/dds_writer.h"

namespace vask::test {

class MinimapLoaderFixture {
public:
  MinimapLoaderFixture() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
  ~MinimapLoaderFixture() {
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
  }
  void addTexture(const std::string& path) { addFile(path, ovn::test::makeDds2D(4, 4, 1, 28).bytes()); }
  void settle() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  // Polls once a frame, the loader working in between, until the poll
  // reports false; the frames it took, or -1 when it never did.
  int pollUntilLoaded(const std::function<bool()>& loading) {
    for (int frame = 0; frame < 100; ++frame) {
      if (!loading()) return frame;
      settle();
    }
    return -1;
  }
};

}  // namespace vask::test
