#pragma once
// A started graphics device with the loader over memory files, the error
// list and window settings (no settings file), for the light data and the
// model lighting. Loader passes run on the test's thread.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/config/render_config.h"
#include "platform/file/file.h"
#include "tests/engine/render/device/render_device_fixture.h"

namespace vask::test {

class LightDataTest : public ovn::RenderDeviceTest {
protected:
  void SetUp() override {
    ovn::RenderDeviceTest::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
    ASSERT_NE(loader_, nullptr);
    settings_ = std::make_unique<ovn::WindowSettings>("light_data_test_no_such.ini");
    ovn::RenderConfig::create();
  }
  void TearDown() override {
    ovn::RenderConfig::destroy();
    settings_.reset();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    ovn::RenderDeviceTest::TearDown();
  }

  static void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
  }
  void settle() {
    for (int pass = 0; pass < 10000 && loader_->activeCount() > 0; ++pass) loader_->update();
  }
  static bool hasNoticeStartingWith(const std::string& text) {
    ovn::ErrorMessage* list = ovn::ErrorMessage::instance_;
    for (std::uint64_t i = 0; list && i < list->count(); ++i) {
      if (std::string(list->entry(i)->text).rfind(text, 0) == 0) return true;
    }
    return false;
  }
  void setLowQualityModel(bool on) { settings_->setLowQualityModel(on); }

  ovn::Loader* loader_ = nullptr;
  std::unique_ptr<ovn::WindowSettings> settings_;
};

}  // namespace vask::test
