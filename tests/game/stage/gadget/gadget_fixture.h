#pragma once
// The gadget manager's world for tests: the loader over memory files, the
// error list, a root task with the message system, the actor manager and
// the gadget manager, frames as the task tree runs them (messages first,
// the loader working after), a recorder of the messages of categories 4 and
// 0x20, and gadgets made directly under a group with a data record of the
// test's choosing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/database/gadget_db.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "platform/file/file.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/task_frames.h"

namespace vask::test {

inline constexpr float kFrame = 1.0f / 30.0f;

// A gadget data record of the type and kind.
inline GadgetData gadgetRecord(std::int32_t type, std::int32_t kind) {
  GadgetData data;
  data.type = type;
  data.kind = kind;
  return data;
}

class GadgetFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    messages_ = message::MessageSystem::create(root_);
    ASSERT_NE(messages_, nullptr);
    messages_->subscribe(4 | 0x20, [this](const message::messageData& m) { posted_.push_back(m); });
    ASSERT_NE(ActorManager::createInstance(root_), nullptr);
    manager_ = GadgetManager::createInstance(root_);
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    root_->destroyNow();
    EXPECT_EQ(GadgetManager::getInstance(), nullptr);
    loader_->collect(true);
    loader_->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }

  static void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
  }
  // A bundle without entries at kGadgetFolder + name.
  static void addEmptyBundle(const std::string& name) {
    addFile(std::string(GadgetManager::kGadgetFolder) + name, ovn::test::writeBundle({}));
  }
  void settle() {
    for (int pass = 0; pass < 10000 && loader_->activeCount() > 0; ++pass) loader_->update();
  }
  // Messages, the tree's frame, then the loader.
  void frame(float dt = kFrame) {
    messages_->dispatchMain(dt);
    ovn::test::runExecuteFrame(root_, dt);
    settle();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  void post(std::int32_t code, const message::appendData& data = {}) {
    messages_->post(1 << (code / 20000), code, &data, 0, -1);
  }
  // The recorded messages of a code.
  std::vector<message::messageData> postedOf(std::int32_t code) const {
    std::vector<message::messageData> out;
    for (const message::messageData& m : posted_) {
      if (m.code == code) out.push_back(m);
    }
    return out;
  }

  // A gadget of the group and data id; record and label as given (the
  // label's id is its name id, 0 when empty).
  GadgetBase* addGadget(GadgetGroup* group, std::uint32_t dataId, const GadgetData* record = nullptr,
                        const char* label = "") {
    const std::string name = "gadget" + std::to_string(gadgetCount_++);
    auto* gadget = new ("Gadget") GadgetBase(group, name.c_str(), ActorBase::kCategoryGadget, group->id(), dataId);
    gadget->gadgetData_ = record;
    gadget->label_.assignCStr(label);
    gadget->labelId_ = label[0] ? ovn::crc32String(label) : 0;
    return gadget;
  }

  ovn::Loader* loader_ = nullptr;
  ovn::TaskBase* root_ = nullptr;
  message::MessageSystem* messages_ = nullptr;
  GadgetManager* manager_ = nullptr;
  std::vector<message::messageData> posted_;
  int gadgetCount_ = 0;
};

}  // namespace vask::test
