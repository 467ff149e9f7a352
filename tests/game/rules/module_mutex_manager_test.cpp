// Presentation channels: arbitration by priority, order and group, time
// limits, the enabled second pass, and requests without a manager.
#include "game/rules/module_mutex_manager.h"

#include <gtest/gtest.h>

#include "tests/support/task_frames.h"

namespace vask {
namespace {

// Length in seconds of the step given to arbitrate and postExecute where a test has no need of a
// particular duration.
constexpr float kFrame = 1.0f / 30.0f;

class ModuleMutexTest : public ::testing::Test {
protected:
  // The manager lives as a child of root_ and is reached through getInstance() from then on.
  // Nothing here deletes it directly.
  void SetUp() override { ASSERT_NE(ModuleMutexManager::create(&root_), nullptr); }
  // Ending root_'s children must also clear the instance pointer: the test without a manager
  // asserts that there is none, in whatever order the tests run.
  void TearDown() override {
    root_.destroyChildren();
    EXPECT_EQ(ModuleMutexManager::getInstance(), nullptr);
  }
  ModuleMutexManager& manager() { return *ModuleMutexManager::getInstance(); }
  // Reads the stored state by index, in filing order. Unlike a request's state(), it is no query,
  // so it does not start the clock of a time limit.
  std::int32_t stateOf(std::int32_t channel, std::uint32_t entry) { return manager().entries(channel)[entry].state; }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

// ------------------------------------------------------------ invalid input

TEST(ModuleMutexAbsent, RequestsFailAndReleasesDoNothing) {
  ASSERT_EQ(ModuleMutexManager::getInstance(), nullptr);
  EXPECT_EQ(ModuleMutexManager::create(nullptr), nullptr);
  // The arguments are channel, priority, order, time limit in seconds and group. A limit of 0
  // waits without end, and group 0 belongs to no group.
  ModuleMutexRequest request(2, 0, 0, 0.0f, 0);
  EXPECT_EQ(request.request(0), ModuleMutexManager::kAnswerFailed);
  EXPECT_EQ(request.state(0), ModuleMutexManager::kAnswerFailed);
  // Neither call returns anything; the check is that both may be made without a manager.
  request.release(0);
  ModuleMutexManager::setEnabled(2, true);
  EXPECT_EQ(ModuleMutexManager::query(2, &request, 0), ModuleMutexManager::kAnswerFailed);
}

TEST_F(ModuleMutexTest, ChannelsOutside0To16AndUnknownEntriesReportFailed) {
  // -1 and 17 are the first values outside the range on either side.
  for (std::int32_t channel : {-1, 17, 1000}) {
    ModuleMutexRequest request(channel, 0, 0, 0.0f, 0);
    EXPECT_EQ(request.request(0), ModuleMutexManager::kAnswerFailed) << channel;
    ModuleMutexManager::add(channel, &request, 0, 0, 0, 0.0f, 0);
    ModuleMutexManager::setEnabled(channel, true);
    EXPECT_FALSE(manager().isEnabled(channel));
    request.release(0);
  }
  // Asking for the state of a request that was never filed must not file it.
  ModuleMutexRequest never(4, 0, 0, 0.0f, 0);
  EXPECT_EQ(never.state(0), ModuleMutexManager::kAnswerFailed);  // nothing filed
  EXPECT_EQ(manager().entries(4).count(), 0u);
}

// ------------------------------------------------------------ arbitration

TEST_F(ModuleMutexTest, HigherPriorityThenHigherOrderThenTheFirstIsGranted) {
  struct Case {
    std::int32_t priorityA, orderA, priorityB, orderB;
    std::uint32_t granted;  // entry index
  };
  // Case by case: equal priority 2, so order 1 beats 0 and b wins; priority 3 beats 2 even against
  // order 9; priority 2 beats 1 even against order 5; and a full tie goes to a, which was filed
  // first.
  const Case cases[] = {{2, 0, 2, 1, 1}, {3, 0, 2, 9, 0}, {1, 5, 2, 0, 1}, {2, 4, 2, 4, 0}};
  for (const Case& c : cases) {
    // Both requests live for one pass of the loop. Their destructors empty the channel, so the
    // indexes 0 and 1 mean a and b again in the next case.
    ModuleMutexRequest a(1, c.priorityA, c.orderA, 0.0f, 0);
    ModuleMutexRequest b(1, c.priorityB, c.orderB, 0.0f, 0);
    // Filing alone grants nothing, even on a free channel; arbitrate() decides.
    EXPECT_EQ(a.request(0), ModuleMutexManager::kAnswerWaiting);
    b.request(0);
    manager().arbitrate(1, kFrame);
    EXPECT_EQ(stateOf(1, c.granted), ModuleMutexManager::kGranted) << c.priorityA << " " << c.orderA;
    EXPECT_EQ(stateOf(1, 1 - c.granted), ModuleMutexManager::kWaiting);
  }
  EXPECT_EQ(manager().entries(1).count(), 0u);  // the requests' ends took their entries
}

TEST_F(ModuleMutexTest, AHolderOfAGroupRejectsWaitersOfItsGroupOnly) {
  // The holder has priority 0 and both later requests have 9. A higher priority does not take the
  // channel from a holder; it counts among those waiting.
  ModuleMutexRequest holder(5, 0, 0, 0.0f, 5);
  ModuleMutexRequest sameGroup(5, 9, 0, 0.0f, 5);
  ModuleMutexRequest noGroup(5, 9, 0, 0.0f, 0);
  holder.request(0);
  manager().arbitrate(5, kFrame);
  ASSERT_EQ(holder.state(0), ModuleMutexManager::kAnswerGranted);
  sameGroup.request(0);
  noGroup.request(0);
  manager().arbitrate(5, kFrame);
  // Entry 1 is sameGroup, filed after the holder. The stored state is kRejected, which a query
  // reports as kAnswerFailed, while noGroup just goes on waiting.
  EXPECT_EQ(stateOf(5, 1), ModuleMutexManager::kRejected);
  EXPECT_EQ(sameGroup.state(0), ModuleMutexManager::kAnswerFailed);
  EXPECT_EQ(noGroup.state(0), ModuleMutexManager::kAnswerWaiting);
  holder.release(0);
  manager().arbitrate(5, kFrame);
  EXPECT_EQ(noGroup.state(0), ModuleMutexManager::kAnswerGranted);
}

TEST_F(ModuleMutexTest, TimeLimitsStartAtTheFirstQueryAndZeroWaitsForEver) {
  ModuleMutexRequest holder(0, 0, 0, 0.0f, 0);
  holder.request(0);
  manager().arbitrate(0, kFrame);
  ModuleMutexRequest limited(0, 0, 0, 0.25f, 0);
  ModuleMutexRequest unlimited(0, 0, 0, 0.0f, 0);
  // Filed directly instead of through request(), so that the entry exists without having been
  // queried.
  ModuleMutexManager::add(0, &limited, 0, 0, 0, 0.25f, 0);
  // This makes 0.5 s in all, twice the limit of 0.25 s, and still the entry must not run out.
  for (int i = 0; i < 4; ++i) manager().arbitrate(0, 0.125f);
  EXPECT_EQ(stateOf(0, 1), ModuleMutexManager::kFiled);  // not queried yet: no clock
  // This first query starts the clock. One step of 0.125 s later the request still waits, and the
  // second step reaches 0.25 s and fails it. Both values are exact in binary, so rounding cannot
  // shift the result.
  EXPECT_EQ(limited.state(0), ModuleMutexManager::kAnswerWaiting);
  unlimited.request(0);
  manager().arbitrate(0, 0.125f);
  EXPECT_EQ(limited.state(0), ModuleMutexManager::kAnswerWaiting);
  manager().arbitrate(0, 0.125f);
  EXPECT_EQ(limited.state(0), ModuleMutexManager::kAnswerFailed);
  for (int i = 0; i < 100; ++i) manager().arbitrate(0, 1.0f);
  EXPECT_EQ(unlimited.state(0), ModuleMutexManager::kAnswerWaiting);
}

TEST_F(ModuleMutexTest, AnEnabledChannelGrantsTheSuccessorOfARemovedHolderInTheSameFrame) {
  // Both passes use channel 9. The requests end with each pass, so the second one starts with an
  // empty channel and differs only in the flag.
  for (const bool enabled : {false, true}) {
    SCOPED_TRACE(enabled);
    ModuleMutexManager::setEnabled(9, enabled);
    ModuleMutexRequest holder(9, 0, 0, 0.0f, 0);
    ModuleMutexRequest next(9, 0, 0, 0.0f, 0);
    holder.request(0);
    // The execute phase grants the holder its channel. The next request is filed after it, so that
    // this frame's first arbitration has not seen it.
    ovn::test::runExecuteFrame(&root_);
    next.request(0);
    holder.release(0);
    // The execute phase has run; the post-execute phase arbitrates again
    // only the enabled channels.
    manager().postExecute(kFrame);
    EXPECT_EQ(next.state(0), enabled ? ModuleMutexManager::kAnswerGranted : ModuleMutexManager::kAnswerWaiting);
    // The next frame's execute phase grants the waiting request in either case; enabling a channel
    // saves that one frame.
    ovn::test::runExecuteFrame(&root_);
    EXPECT_EQ(next.state(0), ModuleMutexManager::kAnswerGranted);
  }
}

// ------------------------------------------------------------ filing and releasing

TEST_F(ModuleMutexTest, ARequestFilesOncePerKeyAndItsEndTakesEveryEntry) {
  ModuleMutexRequest request(7, 0, 0, 0.0f, 0);
  request.request(0);
  request.request(0);  // asked again while waiting
  manager().arbitrate(7, kFrame);
  // Key 0 is still filed once after three requests. With key 1 that makes the two entries expected
  // below.
  request.request(0);  // and while holding
  request.request(1);
  EXPECT_EQ(manager().entries(7).count(), 2u);
  // Entries filed directly may repeat; a release takes all of its key.
  ModuleMutexManager::add(7, &request, 0, 0, 0, 0.0f, 0);
  // Three entries are filed by now, two of them with key 0. Both go, which leaves key 1.
  request.release(0);
  ASSERT_EQ(manager().entries(7).count(), 1u);
  EXPECT_EQ(manager().entries(7)[0].key, 1);
  {
    // Its entries, key 3 filed by request() and key 4 filed directly, bring the channel from one
    // to three. The destructor must take both, as an entry left behind would name an owner that no
    // longer exists.
    ModuleMutexRequest gone(7, 0, 0, 0.0f, 0);
    gone.request(3);
    ModuleMutexManager::add(7, &gone, 4, 0, 0, 0.0f, 0);
    EXPECT_EQ(manager().entries(7).count(), 3u);
  }
  EXPECT_EQ(manager().entries(7).count(), 1u);
  // The manager's own removals take the first match only.
  ModuleMutexManager::add(7, &request, 1, 0, 0, 0.0f, 0);
  // Key 1 was in the channel twice, from request() and from the direct filing above, so one entry
  // stays.
  ModuleMutexManager::remove(7, &request, 1);
  EXPECT_EQ(manager().entries(7).count(), 1u);
  // Removal by owner needs no key, and takes the entry that is left.
  ModuleMutexManager::removeOwner(7, &request);
  EXPECT_EQ(manager().entries(7).count(), 0u);
}

}  // namespace
}  // namespace vask
