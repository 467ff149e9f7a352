// The command-spell warp list over its layouts, the list window's and the
// real loader, with a minimap stand-in that answers each 220054 with the
// area's map position: the asks, the rows (at most one per destination),
// the own area disabled, the background's height and the locator that
// follows the cursor.

#include "game/hud/d2a_reiju_warp.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_task.h"
#include "game/database/stage_data.h"
#include "platform/file/file.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/reiju_layout_writer.h"

namespace vask {
namespace {

constexpr float kListFrame = 1.0f / 30.0f;

class D2aReijuWarpTest : public testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    messages_ = message::MessageSystem::create(root_);
    // The minimap: area a lies at (a x 10, a x 20); extra_ more answers
    // follow each ask, none without answer_.
    minimap_ = new message::MessageSubscription(2048, [this](const message::messageData& m) {
      if (m.code != D2aReijuWarp::kCodeAsk) return;
      asked_.push_back(m.data.intsA.at(0));
      if (!answer_) return;
      const auto a = static_cast<float>(m.data.intsA.at(0));
      // The bound is inclusive: extra_ 0 sends one answer, extra_ 1 sends two with the same
      // position.
      for (int i = 0; i <= extra_; ++i) {
        message::appendData answer;
        answer.pushVector(ovn::math::Vector4{a * 10.0f, a * 20.0f, 0.0f, 0.0f});
        message::sendMessage({2048, D2aReijuWarp::kCodeAnswer, -1}, message::ROUTE_LOCAL, false, answer);
      }
    });
    for (const auto& files : {ovn::test::writeReijuWarpLayouts(), ovn::test::listLayoutFiles()}) {
      for (const auto& [name, bytes] : files) platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
    }
  }
  void TearDown() override {
    // The handler writes to this fixture's members and is removed before the tree that the message
    // system was created under.
    delete minimap_;
    root_->destroyNow();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  D2aReijuWarp* make() {
    auto* list = new ("D2aReijuWarp") D2aReijuWarp(root_, 0);
    for (int pass = 0; pass < 300 && !list->query(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_EQ(list->layout()->state(), ovn::D2aTask::kStateReady);
    return list;
  }
  // Destinations with area ids 1 to count.
  static std::vector<AreaData> areas(int count) {
    std::vector<AreaData> rows(static_cast<std::size_t>(count));
    // Ids begin at 1, so row i has id i + 1: the third row is area 3 and lies at (30, 60).
    for (int i = 0; i < count; ++i) rows[static_cast<std::size_t>(i)].resourceId = static_cast<std::uint32_t>(i + 1);
    return rows;
  }
  // Delivers the asks, then the answers.
  void deliver() {
    // The answers are sent from inside the handler of the asks, so a single pass need not deliver
    // both; the third pass is a margin.
    for (int i = 0; i < 3; ++i) messages_->dispatchMain(0.0f);
  }
  bool openList(D2aReijuWarp& list) {
    list.open();
    for (int i = 0; i < 300 && !list.isOpened(); ++i) list.execute(kListFrame);
    return list.isOpened();
  }

  ovn::TaskBase* root_ = nullptr;
  message::MessageSystem* messages_ = nullptr;
  message::MessageSubscription* minimap_ = nullptr;
  std::vector<std::int32_t> asked_;
  int extra_ = 0;
  bool answer_ = true;
};

TEST_F(D2aReijuWarpTest, OneAskPerDestinationAndAtMostOneRowEach) {
  struct Case {
    int destinations;
    int extra;  // answers beyond one per ask
    bool answered;
    std::uint32_t rows;
    float secondX;  // the second row's x: the second answer's
  };
  // With one extra answer, six arrive for three asks, in the order of areas 1, 1, 2, 2, 3, 3. The
  // first three are kept, so the second row is area 1 again, with x 10 instead of 20. No answers
  // or no destinations leave the list empty, yet it must still open.
  for (const Case& c : {Case{3, 0, true, 3, 20.0f}, Case{3, 1, true, 3, 10.0f}, Case{3, 0, false, 0, 0.0f},
                        Case{0, 0, true, 0, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << c.destinations << " destinations, " << c.extra << " extra");
    asked_.clear();
    extra_ = c.extra;
    D2aReijuWarp* list = make();
    const std::vector<AreaData> rows = areas(c.destinations);
    answer_ = c.answered;
    list->setDestinations(rows.data(), c.destinations);
    deliver();
    EXPECT_EQ(asked_.size(), static_cast<std::size_t>(c.destinations));
    ASSERT_EQ(list->positions().count(), c.rows);
    if (c.rows > 1) {
      EXPECT_FLOAT_EQ(list->positions()[1].x, c.secondX);  // in order of arrival
    }
    ASSERT_TRUE(openList(*list));
    EXPECT_EQ(list->items().count(), c.rows);
    // Each pass ends without its list, so the answers of the next pass meet just the new one.
    list->destroyNow();
  }
}

TEST_F(D2aReijuWarpTest, TheHerosOwnAreaIsDisabledEvenWhenAllowedAndRowsPastThePermissionsAreEnabled) {
  D2aReijuWarp* list = make();
  const std::vector<AreaData> rows = areas(4);
  list->setCurrentArea(2);
  list->setDestinations(rows.data(), 4);
  // Area 2 is the second destination, hence index 1.
  EXPECT_EQ(list->currentIndex(), 1);
  ovn::SimpleVector<std::uint8_t> enabled;
  // Three flags for four rows. Row 0 is allowed and enabled, row 1 is allowed but is the hero's
  // own area, row 2 is refused, and row 3 has no flag and counts as enabled.
  for (std::uint8_t flag : {1, 1, 0}) enabled.push(flag);
  list->setEnabled(enabled);
  deliver();
  ASSERT_TRUE(openList(*list));
  const FlexibleListRecords& items = list->items();
  ASSERT_EQ(items.count(), 4u);
  const std::uint8_t expected[] = {1, 0, 0, 1};
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(items[i].isEnabled, expected[i]) << "row " << i;
  // The background grows with the rows.
  const ovn::D2aCommon* background = list->layout()->data().findObjectByHashNth(ovn::crc32String("t_bg_00"), 0);
  ASSERT_NE(background, nullptr);
  // 58 for each row plus a fixed 149: four rows give 381.
  EXPECT_FLOAT_EQ(background->varPos.channels[3].keyAt(0)->value, 4 * 58.0f + 149.0f);
}

TEST_F(D2aReijuWarpTest, ACursorMoveReplaysTheLocatorAtDoubleSpeedUntilItLoops) {
  D2aReijuWarp* list = make();
  const std::vector<AreaData> rows = areas(3);
  list->setDestinations(rows.data(), 3);
  deliver();
  ASSERT_TRUE(openList(*list));
  // Two seconds, enough for the locator to finish state 0 and settle in its loop, state 1, at
  // normal speed.
  for (int i = 0; i < 60; ++i) list->execute(kListFrame);
  EXPECT_EQ(list->locator().state(), 1);
  EXPECT_FLOAT_EQ(list->locator().getSpeed(), 1.0f);
  // The same object is read again after the cursor has moved, so the move has to rewrite the keys
  // of this loaded layout in place.
  const ovn::D2aCommon* root = list->pointerLayout()->data().findObjectByHashNth(ovn::crc32String("_root_"), 0);
  ASSERT_NE(root, nullptr);
  EXPECT_FLOAT_EQ(root->varPos.channels[0].keyAt(0)->value, 10.0f);  // area 1

  list->setCursor(2);
  // One frame after the move, the locator has restarted in state 0, both animations run at double
  // speed, and the root stands at area 3: 3 x 10 and 3 x 20.
  list->execute(kListFrame);
  EXPECT_EQ(list->cursor(), 2);
  EXPECT_EQ(list->locator().state(), 0);
  EXPECT_FLOAT_EQ(list->locator().getSpeed(), 2.0f);
  EXPECT_FLOAT_EQ(list->pointer().getSpeed(), 2.0f);
  EXPECT_FLOAT_EQ(root->varPos.channels[0].keyAt(0)->value, 30.0f);  // area 3
  EXPECT_FLOAT_EQ(root->varPos.channels[1].keyAt(0)->value, 60.0f);
  for (int i = 0; i < 30 && list->locator().state() != 1; ++i) list->execute(kListFrame);
  EXPECT_EQ(list->locator().state(), 1);
  // The speed is checked one frame after the loop state was first seen; by then it must be back to
  // 1.
  list->execute(kListFrame);
  EXPECT_FLOAT_EQ(list->locator().getSpeed(), 1.0f);

  list->close();
  for (int i = 0; i < 300 && list->isScreenActive(); ++i) list->execute(kListFrame);
  EXPECT_FALSE(list->isScreenActive());
}

}  // namespace
}  // namespace vask
