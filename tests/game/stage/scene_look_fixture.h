#pragma once
// The scene look's world for tests: the renderer with its DrawHelper (so
// textures become ready, layers and the light manager exist and 2D draws
// are recorded), the loader over memory files, the error list, the
// post-effect chain with its haze set up, and a RootTask to hang the
// scene-effect task under. makeArea creates the task and runs the query
// pass until it is active.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/root_task.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/postfx/post_effect.h"
#include "game/stage/scene_effect_area.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/scene_effect_writer.h"

namespace vask::test {

inline constexpr float kFrame = 1.0f / 30.0f;

// The start-up set files: the five special and five base sets.
inline const char* const kStartupSets[] = {"SP_SV99_COM.sa", "SP_SV06_COM.sa",      "SP_SV05_COM.sa",
                                           "SP_SV14_COM.sa", "SP_SV08_COM.sa",      "ui_2dscene.sa",
                                           "ui_loading.sa",  "ui_stageselect01.sa", "ui_stageselect02.sa",
                                           "viewer_01.sa"};

class SceneLookTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
    ASSERT_NE(loader_, nullptr);
    ovn::PostEffect* chain = ovn::PostEffect::create(-1);
    ASSERT_NE(chain, nullptr);
    chain->haze().init(helper_->getBlackTexture());
    root_ = ovn::RootTask::create();
    ASSERT_NE(root_, nullptr);
  }
  void TearDown() override {
    SceneEffectArea::setServices(nullptr);
    if (ovn::RootTask* root = ovn::RootTask::getInstance()) root->destroyNow();
    loader_->collect(true);
    loader_->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    ovn::PostEffect::destroy();
    DrawTest::TearDown();
  }

  static void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
  }
  void addText(const std::string& path, const std::string& text) {
    platform::file::addMemoryFile(path.c_str(), text.data(), text.size());
    added_.push_back(path);
  }
  void settle() {
    for (int pass = 0; pass < 10000 && loader_->activeCount() > 0; ++pass) loader_->update();
  }
  // Query passes (with the loader's work between them) until the task is
  // active; false when it is not after limit passes.
  bool queryUntilActive(ovn::TaskBase* task, int limit = 200) {
    for (int pass = 0; pass < limit; ++pass) {
      root_->controlQuery();
      if (task->isActive()) return true;
      settle();
    }
    return false;
  }
  // The start-up set files not yet given, each with an empty record, but
  // those named in missing.
  void addStartupSets(const std::vector<std::string>& missing = {}) {
    for (const char* name : kStartupSets) {
      if (std::find(missing.begin(), missing.end(), name) == missing.end() && std::find(added_.begin(), added_.end(), name) == added_.end()) {
        addText(name, ovn::test::sceneEffectFile("{}"));
      }
    }
  }
  SceneEffectArea* makeArea(const std::vector<std::string>& missing = {}) {
    addStartupSets(missing);
    SceneEffectArea* area = SceneEffectArea::createInstance(root_);
    EXPECT_NE(area, nullptr);
    if (area) {
      EXPECT_TRUE(queryUntilActive(area));
    }
    return area;
  }

  ovn::Loader* loader_ = nullptr;
  ovn::RootTask* root_ = nullptr;
  std::vector<std::string> added_;
};

}  // namespace vask::test
