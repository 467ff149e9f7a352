#pragma once
// A fixture for widget tests over small layouts held as memory files: the
// error list and the loader exist, a layout is loaded whole (with its
// child layouts) before the test uses it, and the sound manager records
// the menu sounds (played: how many since the last look, and the last).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/d2a_task.h"
#include "game/sound/sound_manager.h"
#include "platform/file/file.h"
#include "tests/support/d2b_writer.h"

namespace vask::test {

class D2aLayoutFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    sound_ = SoundManager::createInstance(root_);
  }
  void TearDown() override {
    for (ovn::D2aTask* task : tasks_) delete task;
    tasks_.clear();
    root_->destroyNow();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  static void addFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
  }
  // A layout of the sections referring to each file (with its own layout of
  // childSections), loaded; owned by the fixture.
  ovn::D2aTask* load(const std::string& name, const std::vector<ovn::test::D2bSection>& sections,
                     const std::vector<std::string>& children = {},
                     const std::vector<ovn::test::D2bSection>& childSections = {}) {
    for (const std::string& child : children) addFile(child + ".d2b", ovn::test::writeD2bLayout(childSections));
    addFile(name, children.empty() ? ovn::test::writeD2bLayout(sections)
                                   : ovn::test::writeD2bLayoutReferring(children, sections));
    return loadFile(name);
  }
  // A file added before, loaded.
  ovn::D2aTask* loadFile(const std::string& name) {
    auto* task = new ovn::D2aTask(name.c_str(), 1);
    tasks_.push_back(task);
    for (int pass = 0; pass < 100 && !task->checkLoaded(); ++pass) ovn::Loader::getInstance()->update();
    return task;
  }
  // The menu sounds played since the last look: their count and the last
  // one's cue name ("" for none).
  struct Played {
    std::uint32_t count;
    std::string last;
  };
  Played played() {
    const std::uint32_t count = sound_->requestCount();
    Played out{count - seenSounds_, count > seenSounds_ ? sound_->lastRequest().name : ""};
    seenSounds_ = count;
    return out;
  }

  ovn::TaskBase* root_ = nullptr;
  SoundManager* sound_ = nullptr;
  std::vector<ovn::D2aTask*> tasks_;
  std::uint32_t seenSounds_ = 0;
};

}  // namespace vask::test
