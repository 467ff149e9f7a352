#include "game/event/runtime/event_invoker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/app/script/script_manager.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"

namespace vask {
namespace {

constexpr const char* kWarning = "[warning][EventInvoker] getEventTask() must process with eventId [%s]\n";

class EventInvokerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    manager_ = EventManager::createInstance(&parent_);
    ASSERT_NE(manager_, nullptr);
    invoker_ = EventInvoker::getInstance();
    ASSERT_NE(invoker_, nullptr);
  }
  void TearDown() override {
    parent_.destroyChildren();
    ovn::ErrorMessage::destroy();
  }
  std::uint64_t notices() const { return ovn::ErrorMessage::instance_->count(); }

  ovn::TaskBase parent_{nullptr, "parent", 0, 0};
  EventManager* manager_ = nullptr;
  EventInvoker* invoker_ = nullptr;
};

TEST_F(EventInvokerTest, FindsTasksByEventIdWithTheOldAndExtensionRules) {
  const EventInvoker::TaskOptions options;
  EventTask* ev001 = invoker_->addEventTask("ev001.luac", 0, 0, nullptr, false, options);
  EventTask* ev004 = invoker_->addEventTask("ev004", 0, 0, nullptr, false, options);
  invoker_->addEventTask("old_ev004", 0, 0, nullptr, false, options);
  invoker_->addEventTask("ev006.luac", 0, 0, nullptr, false, options);
  invoker_->addEventTask("old_ev006.luac.luac", 0, 0, nullptr, false, options);  // event id "old_ev006.luac"
  EXPECT_EQ(invoker_->addEventTask("ev001", 0, 0, nullptr, false, options), ev001);  // same event id
  EXPECT_EQ(invoker_->addEventTask(nullptr, 0, 0, nullptr, false, options), nullptr);
  EXPECT_EQ(invoker_->taskCount(), 5u);

  struct Case {
    const char* name;
    EventTask* expected;
    bool warns;
  };
  const Case cases[] = {
      {"ev001", ev001, false},
      {"ev001.luac", ev001, true},
      {"ev004", ev004, false},         // the exact id wins over the "old_" rule
      {"ev004.luac", ev004, true},
      {"ev006.luac", nullptr, false},  // "old_ev006.luac" exists: null
      {"missing.luac", nullptr, false},
      {"", nullptr, false},
      {nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    const std::uint64_t before = notices();
    EXPECT_EQ(invoker_->findTask(c.name), c.expected);
    EXPECT_EQ(notices(), before + (c.warns ? 1 : 0));
    if (c.warns) {
      char expected[128];
      std::snprintf(expected, sizeof(expected), kWarning, c.name);
      EXPECT_STREQ(ovn::ErrorMessage::instance_->entry(before)->text, expected);
    }
  }
}

// The manager's mode query: the named task's coroutine mode, -1 while the
// script has set none, for an unknown name and for the executing task (none
// runs yet).
TEST_F(EventInvokerTest, TheEventModeOfANamedTask) {
  EventTask* task = invoker_->addEventTask("ev020", 0, 0, nullptr, false, EventInvoker::TaskOptions());
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(manager_->getEventMode("ev020"), -1);
  task->setCoroutineMode(EventTask::kModeSeamless);
  EXPECT_EQ(manager_->getEventMode("ev020"), EventTask::kModeSeamless);
  EXPECT_EQ(manager_->getEventMode("ev021"), -1);
  EXPECT_EQ(manager_->getEventMode(nullptr), -1);
}

TEST_F(EventInvokerTest, AnswersTheScriptManagersStateLookupWhileItExists) {
  EventTask* task = invoker_->addEventTask("ev010.luac", 0, 0, nullptr, false, EventInvoker::TaskOptions());
  task->setState(EventTask::kStateLoaded);
  ovn::ScriptManager::EventTaskLookup lookup = ovn::ScriptManager::eventTaskLookup();
  ASSERT_NE(lookup, nullptr);
  std::int32_t state = -1;
  EXPECT_TRUE(lookup("ev010", &state));
  EXPECT_EQ(state, ovn::ScriptManager::kEventTaskLoaded);
  EXPECT_FALSE(lookup("ev011", &state));

  manager_->destroyNow();  // the invoker goes with its manager
  EXPECT_EQ(EventInvoker::getInstance(), nullptr);
  EXPECT_EQ(EventManager::getInstance(), nullptr);
  EXPECT_EQ(ovn::ScriptManager::eventTaskLookup(), nullptr);
}

TEST_F(EventInvokerTest, ManagersAreSingletonsUnderTheirParent) {
  EXPECT_EQ(EventManager::createInstance(nullptr), manager_);
  EXPECT_EQ(Event3dManager::createInstance(nullptr), nullptr);
  Event3dManager* manager3d = Event3dManager::createInstance(&parent_);
  ASSERT_NE(manager3d, nullptr);
  EXPECT_EQ(Event3dManager::createInstance(&parent_), manager3d);
  EXPECT_EQ(manager3d->parent(), &parent_);
  EXPECT_EQ(manager3d->options(), ovn::TaskBase::kOptionTimeChannel);
}

TEST_F(EventInvokerTest, ReplacementCharactersAreKeptPerEventAndTarget) {
  EXPECT_EQ(manager_->eventReplaceText("win", "A"), nullptr);
  manager_->setEventReplaceText("win", "A", "x");
  manager_->setEventReplaceText("win", "B", "y");
  manager_->setEventReplaceText("lose", "A", "z");
  manager_->setEventReplaceText("win", "A", "w");  // replaces x
  manager_->setEventReplaceText(nullptr, "A", "v");
  EXPECT_STREQ(manager_->eventReplaceText("win", "A"), "w");
  EXPECT_STREQ(manager_->eventReplaceText("win", "B"), "y");
  EXPECT_STREQ(manager_->eventReplaceText("lose", "A"), "z");
  EXPECT_EQ(manager_->eventReplaceText("lose", "B"), nullptr);
}

// Event flags exist for 1 to 30 only; the hero kinds the events cast are
// their own list (17 to 20 are not among them).
TEST_F(EventInvokerTest, EventFlagsOutsideOneToThirtyAreIgnored) {
  manager_->setEventFlag(30, 5);
  manager_->setEventFlag(31, 5);
  manager_->setEventFlag(0, 5);
  EXPECT_EQ(manager_->getEventFlag(30), 5);
  EXPECT_EQ(manager_->getEventFlag(31), 0);
  EXPECT_EQ(manager_->getEventFlag(0), 0);
  for (std::int32_t id : {1, 16, 21, 30, 301, 302}) EXPECT_TRUE(EventManager::isHeroCharaId(id)) << id;
  for (std::int32_t id : {0, 17, 20, 31, 290, 303}) EXPECT_FALSE(EventManager::isHeroCharaId(id)) << id;
}

}  // namespace
}  // namespace vask
