#pragma once
// What the event runtime's tests share: the message bus, the error list,
// the loader over memory files, the script host with the test commands,
// and the event manager with its invoker, run frame by frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/script/script_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "platform/file/file.h"
#include "tests/support/error_notice.h"
#include "tests/support/event/test_event_commands.h"
#include "tests/support/lua_chunk_writer.h"

namespace vask::test {

class EventRuntimeTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(nullptr);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
    ASSERT_NE(ovn::ScriptSystem::getInstance(), nullptr);
    registerTestEventCommands();
    testCommandRecords().clear();
    recorder_ = std::make_unique<message::MessageSubscription>(
        -1, [this](const message::messageData& m) { seen_.push_back(m); });
    manager_ = EventManager::createInstance(&root_);
    ASSERT_NE(manager_, nullptr);
    invoker_ = EventInvoker::getInstance();
    ASSERT_NE(invoker_, nullptr);
  }
  void TearDown() override {
    root_.destroyChildren();
    recorder_.reset();
    ovn::ScriptSystem::destroy();
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
    messages_->destroyNow();
    ovn::ErrorMessage::destroy();
  }

  static void addScript(const std::string& path, const std::string& source) {
    const std::string chunk = ovn::test::compileLuaChunk(source);
    ASSERT_FALSE(chunk.empty()) << source;
    platform::file::addMemoryFile(path.c_str(), chunk.data(), chunk.size());
  }
  // An event script "<id>.luac" whose event is seamless unless info says
  // otherwise, with body as its function.
  static void addEvent(const std::string& id, const std::string& body,
                       const std::string& info = "setCoroutineSeamlessFlag()") {
    addScript(id + ".luac", "function " + id + "_SetEventInfo() " + info + " end\nfunction " + id + "() " + body +
                                " end\n");
  }
  // Declares the events (with their ".luac") and loads them: the list load
  // result is 1 afterwards.
  void loadEvents(const std::vector<std::string>& ids) {
    ovn::SimpleVector<ovn::SimpleString> lists;
    ovn::SimpleVector<ovn::SimpleString> events;
    for (const std::string& id : ids) events.push(ovn::SimpleString((id + ".luac").c_str()));
    invoker_->setScriptList(lists, events);
    for (int i = 0; i < 20 && invoker_->listLoadResult() != 1; ++i) frame(0.0f);
    ASSERT_EQ(invoker_->listLoadResult(), 1);
  }
  // One frame: the loader's work, the messages posted, the manager's step.
  void frame(float dt) {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    messages_->dispatchImmediate(dt);
    messages_->dispatchMain(dt);
    manager_->execute(dt);
  }
  EventTask* task(const char* id) const { return invoker_->findTaskByHash(ovn::crc32String(id)); }
  std::vector<message::messageData> seen(std::int32_t code) const {
    std::vector<message::messageData> out;
    for (const message::messageData& m : seen_) {
      if (m.code == code) out.push_back(m);
    }
    return out;
  }
  static TestCommandRecord& record(std::size_t i) { return testCommandRecords().at(i); }

  message::MessageSystem* messages_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<message::messageData> seen_;
  EventManager* manager_ = nullptr;
  EventInvoker* invoker_ = nullptr;
};

}  // namespace vask::test
