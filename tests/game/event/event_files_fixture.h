#pragma once
// A fixture for event tests that load layouts and textures from memory
// files: the renderer (for the textures' surfaces), the error list and the
// loader exist; the files are cleared after each test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"

namespace vask::test {

class EventFilesTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
  void TearDown() override {
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    DrawTest::TearDown();
  }
  static void addFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
  }
  // A pass budget of the loader's work.
  static void loaderPasses(int passes = 50) {
    for (int pass = 0; pass < passes; ++pass) ovn::Loader::getInstance()->update();
  }
};

}  // namespace vask::test
