// The UI bridge: inert widgets and null handles, the handle slots, the
// current parent, the 64-line log ring fed from any thread, the command
// queue and the node commands.
#include "engine/diag/imgui_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace ovn::test::imgui_manager_test {
namespace {

class Bridge : public ::testing::Test {
protected:
  void SetUp() override {
    ImguiManager::createInstance();
    ASSERT_NE(ImguiManager::instance_, nullptr);
    bridge_ = ImguiManager::instance_;
  }
  void TearDown() override { ImguiManager::destroyInstance(); }
  ImguiManager* bridge_ = nullptr;
};

// A node of a UI behind the bridge, recording what the commands ask of it.
struct Node : ImguiNode {
  std::vector<ImguiNode*> children;
  int destroyed = 0;
  int customs = 0;
  void destroy() override { ++destroyed; }
  void custom(ImguiAddCommand&) override { ++customs; }
  void addChild(ImguiNode* child) override { children.push_back(child); }
  void removeChild(ImguiNode* child) override {
    for (auto it = children.begin(); it != children.end(); ++it) {
      if (*it == child) {
        children.erase(it);
        return;
      }
    }
  }
};

TEST_F(Bridge, WidgetsAreInertAndTheirNullHandlesLeaveSlotsEmpty) {
  std::int32_t choice = 0;
  std::uint8_t box = 1;
  float value = 2.0f;
  const char* items[] = {"a", "b"};
  ImguiNode* slot = nullptr;
  ImguiManager::storeHandle(&slot, bridge_->addWindow("config", 400, 1000, 1520.0f, 0.0f, 0x800, 0, -1.0f));
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(bridge_->trackedSlotCount(), 0u);
  EXPECT_EQ(bridge_->addButton("play###eff play", 0.0f, 0.0f, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(bridge_->addCheckbox("pause##chara pause", &box, nullptr, nullptr), nullptr);
  EXPECT_EQ(bridge_->addCombo("##chara bone", &choice, items, 2, 8, nullptr, nullptr), nullptr);
  EXPECT_EQ(bridge_->addSliderFloat("##chara speed", &value, 5.0f, 0.0f, "%4.2f", nullptr, nullptr), nullptr);
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(box, 1);
  EXPECT_EQ(value, 2.0f);
  ImguiManager::releaseHandle(&slot);
  EXPECT_EQ(slot, nullptr);

  // The node queries answer nothing, even right after showing the node.
  Node node;
  slot = &node;
  ImguiManager::setNodeVisible(&slot, 1);
  EXPECT_FALSE(ImguiManager::isNodeVisible(&slot));
  ImguiManager::Size size{3.0f, 4.0f};
  EXPECT_EQ(ImguiManager::getNodeSize(&slot, &size), &size);
  EXPECT_EQ(size.width, 0.0f);
  EXPECT_EQ(size.height, 0.0f);
  float width = -1.0f;
  float height = -1.0f;
  ImguiManager::getDisplaySize(width, height);
  EXPECT_EQ(width, 0.0f);
  EXPECT_EQ(height, 0.0f);
  EXPECT_EQ(bridge_->getMode(), 1);
}

TEST_F(Bridge, SlotsTrackLiveNodesUntilReleased) {
  Node first;
  Node second;
  ImguiNode* a = nullptr;
  ImguiNode* b = nullptr;
  EXPECT_EQ(ImguiManager::storeHandle(&a, &first), &a);
  ImguiManager::storeHandle(&b, &second);
  EXPECT_EQ(bridge_->trackedSlotCount(), 2u);
  // A slot holding a node keeps it and is not tracked again.
  ImguiManager::storeHandleIfEmpty(&a, &second);
  EXPECT_EQ(a, &first);
  EXPECT_EQ(bridge_->trackedSlotCount(), 2u);
  ImguiManager::releaseHandle(&a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(bridge_->trackedSlotCount(), 1u);
  ImguiManager::storeHandleIfEmpty(&a, &second);
  EXPECT_EQ(a, &second);

  // Without the instance nothing is tracked and a release keeps the node.
  ImguiManager::destroyInstance();
  ImguiNode* c = nullptr;
  ImguiManager::storeHandle(&c, &first);
  EXPECT_EQ(c, &first);
  ImguiManager::releaseHandle(&c);
  EXPECT_EQ(c, &first);
  ImguiManager::createInstance();
  bridge_ = ImguiManager::instance_;
  EXPECT_EQ(bridge_->trackedSlotCount(), 0u);
}

TEST_F(Bridge, OnlyASlotHoldingANodeChangesTheCurrentParent) {
  Node parent;
  ImguiNode* slot = &parent;
  bridge_->setCurrentParent(&slot);
  EXPECT_EQ(bridge_->getCurrentParent(), &parent);
  ImguiNode* empty = nullptr;
  bridge_->setCurrentParent(&empty);
  bridge_->setCurrentParent(nullptr);
  EXPECT_EQ(bridge_->getCurrentParent(), &parent);
}

TEST_F(Bridge, TheLogKeepsTheLast64LinesCutTo254Characters) {
  const std::string longLine(300, 'x');
  bridge_->addLogLine(longLine.c_str(), 7, 42);
  ImguiManager::LogLine line{};
  ASSERT_TRUE(bridge_->getLogLine(0, line));
  EXPECT_EQ(std::string(line.text), std::string(254, 'x'));
  EXPECT_EQ(line.value, 42);
  EXPECT_FALSE(bridge_->getLogLine(1, line));

  // 70 lines in all: the ring keeps the last 64, oldest first, and the
  // count keeps counting.
  for (int i = 1; i < 70; ++i) bridge_->addLogLine(("line " + std::to_string(i)).c_str(), 0, i);
  EXPECT_EQ(bridge_->logCount(), 70u);
  ASSERT_TRUE(bridge_->getLogLine(0, line));
  EXPECT_STREQ(line.text, "line 6");
  ASSERT_TRUE(bridge_->getLogLine(63, line));
  EXPECT_STREQ(line.text, "line 69");
  EXPECT_FALSE(bridge_->getLogLine(64, line));

  // A pending clear empties the log when the next line comes.
  bridge_->requestLogClear();
  bridge_->addLogLine(nullptr, 0, 5);
  EXPECT_EQ(bridge_->logCount(), 1u);
  ASSERT_TRUE(bridge_->getLogLine(0, line));
  EXPECT_STREQ(line.text, "");
}

TEST_F(Bridge, LogLinesFromFourThreadsAreEachKeptWhole) {
  constexpr int kThreads = 4;
  constexpr int kLines = 500;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([this, t] {
      char text[64];
      for (int i = 0; i < kLines; ++i) {
        std::snprintf(text, sizeof text, "thread %d line %d", t, i);
        bridge_->addLogLine(text, 0, t);
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(bridge_->logCount(), static_cast<std::uint64_t>(kThreads * kLines));
  // Every kept line is one writer's whole line with that writer's value, and
  // each writer's lines stay in its own order.
  int last[kThreads] = {-1, -1, -1, -1};
  for (std::uint64_t i = 0; i < ImguiManager::kLogLines; ++i) {
    ImguiManager::LogLine line{};
    ASSERT_TRUE(bridge_->getLogLine(i, line));
    int t = -1;
    int n = -1;
    ASSERT_EQ(std::sscanf(line.text, "thread %d line %d", &t, &n), 2) << line.text;
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(line.value, t);
    EXPECT_GT(n, last[t]);
    last[t] = n;
  }
}

TEST_F(Bridge, CommandsQueueUnderTheCurrentParent) {
  Node window;
  Node button;
  EXPECT_EQ(bridge_->addCommandAndEnter(&window), &window);
  EXPECT_EQ(bridge_->getCurrentParent(), &window);
  EXPECT_EQ(bridge_->addCommand(&button), &button);
  EXPECT_EQ(bridge_->queuedCommandCount(), 2u);
  EXPECT_EQ(bridge_->getCurrentParent(), &window);
}

TEST_F(Bridge, NodeCommandsMoveExchangeAndDeleteNodes) {
  Node parent;
  Node a;
  Node b;
  Node n;
  ImguiAddCommand add{&n, ImguiAddCommand::kAdd, &parent};
  bridge_->executeCommand(add);
  EXPECT_EQ(n.parent, &parent);
  ASSERT_EQ(parent.children.size(), 1u);

  // After a: out of the parent, linked behind a under a's parent.
  a.parent = &parent;
  a.next = &b;
  b.previous = &a;
  ImguiAddCommand after{&n, ImguiAddCommand::kAfter, &a};
  bridge_->executeCommand(after);
  EXPECT_TRUE(parent.children.empty());
  EXPECT_EQ(a.next, &n);
  EXPECT_EQ(n.previous, &a);
  EXPECT_EQ(n.next, &b);
  EXPECT_EQ(n.parent, &parent);

  // Before a: taken out between a and b first (b's previous goes back to a).
  ImguiAddCommand before{&n, ImguiAddCommand::kBefore, &a};
  bridge_->executeCommand(before);
  EXPECT_EQ(b.previous, &a);
  EXPECT_EQ(a.previous, &n);
  EXPECT_EQ(n.next, &a);

  a.block[0] = 1;
  b.block[1] = 2;
  ImguiAddCommand exchange{&a, ImguiAddCommand::kExchange, &b};
  bridge_->executeCommand(exchange);
  EXPECT_EQ(a.block[1], 2u);
  EXPECT_EQ(b.block[0], 1u);

  ImguiAddCommand custom{&a, ImguiAddCommand::kCustom, nullptr};
  bridge_->executeCommand(custom);
  EXPECT_EQ(a.customs, 1);
  ImguiAddCommand remove{&b, ImguiAddCommand::kDelete, nullptr};
  bridge_->executeCommand(remove);
  EXPECT_EQ(b.destroyed, 1);
  EXPECT_EQ(remove.node, nullptr);
  // No root: an add without a target goes nowhere; unknown kinds do nothing.
  ImguiAddCommand orphan{&b, ImguiAddCommand::kAdd, nullptr};
  bridge_->executeCommand(orphan);
  ImguiAddCommand unknown{&b, 9, &a};
  bridge_->executeCommand(unknown);
  ImguiAddCommand empty{nullptr, ImguiAddCommand::kInto, &a};
  bridge_->executeCommand(empty);
}

}  // namespace
}  // namespace ovn::test::imgui_manager_test
