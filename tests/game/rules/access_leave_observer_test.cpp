// Access/leave watches: how long the player stays near (or away from)
// characters or a time bomb's area, answered with the request's tag.
#include "game/rules/access_leave_observer.h"

#include <vector>

#include "engine/core/error_message.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_post.h"
#include "tests/game/rules/territory_fixture.h"

namespace vask::test {
namespace {

// Each test drives the watches over the message bus with raw codes, so request handling, timing
// and answering are checked as one chain.
class AccessLeaveObserverTest : public TerritoryTest {
protected:
  // The payload order is fixed: the ints first, then one float for the seconds, then one flag
  // byte. The category is looked up from the code, so callers pass only the code and the tag. The
  // second delivery gives a message posted during the first a chance to arrive before the test
  // goes on.
  void send(std::int32_t code, std::int32_t tag, std::initializer_list<std::int32_t> ints, float seconds = 0.0f,
            std::uint8_t flag = 0) {
    appendData data;
    for (std::int32_t v : ints) data.pushInt(v);
    data.pushFloat(seconds);
    data.bools.push(flag);
    message::sendMessage({territory::categoryOf(code), code, tag}, message::ROUTE_LOCAL, false, std::move(data));
    deliver();
    deliver();
  }
  // Tests compare the whole list of tags, so a watch that answered twice fails as surely as one
  // that never answered.
  std::vector<std::int32_t> answered(std::int32_t code) const {
    std::vector<std::int32_t> tags;
    for (const messageData& m : seen(code)) tags.push_back(m.data.tag);
    return tags;
  }
  static std::int32_t id(const SpCharaInfo* chara) { return static_cast<std::int32_t>(chara->charaId); }
};

TEST_F(AccessLeaveObserverTest, LeaveWatchRestartsWhenACharacterComesTogether) {
  addArea("area_a", 2);
  addArea("area_b", 2);
  start();
  SpCharaInfo* chara = addChara(area(1), "enemy", 3, 2);
  send(200090, 7, {id(chara)}, 1.0f, AccessLeaveObserver::kLeave);
  // 8 steps of 0.1 make 0.8 s, short of the 1.0 s limit.
  steps(8, 0.1f);
  EXPECT_TRUE(answered(200091).empty());
  chara->raise(SpCharaInfo::kEventWithPlayer, nullptr);  // together: the watch starts again
  deliver();
  chara->raise(SpCharaInfo::kEventApartFromPlayer, nullptr);
  deliver();
  // Another 0.8 s. Had the first 0.8 s been kept, the sum of 1.6 s would have answered by now.
  steps(8, 0.1f);
  EXPECT_TRUE(answered(200091).empty());
  // This brings the time since the restart to 1.2 s, past the limit.
  steps(4, 0.1f);
  EXPECT_EQ(answered(200091), (std::vector<std::int32_t>{7}));
  const auto& list = TerritoryManager::instance()->observer()->characterList;
  // Answering frees the slot, so the watch cannot answer again.
  EXPECT_FALSE(list.work(0).active);
}

TEST_F(AccessLeaveObserverTest, BombWatchCountsOnlyWhileItsBombIsArmed) {
  addArea("area_a", 2);
  start();
  const auto areaId = static_cast<std::int32_t>(area(0)->id());
  // The first int is the bomb the watch belongs to, the second the area. The steps that follow
  // last 1.0 s, twice the limit, so only the missing bomb can keep it quiet.
  send(200092, 3, {55, areaId}, 0.5f, AccessLeaveObserver::kLeave);
  steps(10, 0.1f);
  EXPECT_TRUE(answered(200093).empty());
  // The third int names the armed bomb; 99 does not match the watched 55.
  send(200152, 0, {0, 0, 99});  // another bomb
  steps(10, 0.1f);
  EXPECT_TRUE(answered(200093).empty());
  send(200152, 0, {0, 0, 55});
  // Only 0.3 s of the 0.5 s pass before the bomb is taken out again.
  steps(3, 0.1f);
  send(200153, 0, {55});
  steps(10, 0.1f);
  EXPECT_TRUE(answered(200093).empty());
  send(200152, 0, {0, 0, 55});
  // 0.6 s is enough by itself, so the test does not settle whether the earlier 0.3 s still counts.
  steps(6, 0.1f);
  EXPECT_EQ(answered(200093), (std::vector<std::int32_t>{3}));
}

TEST_F(AccessLeaveObserverTest, ZeroTimeNeverCompletesANegativeOneAtOnceAndA33rdWatchIsReported) {
  ovn::ErrorMessage::create();
  addArea("area_a", 2);
  start();
  SpCharaInfo* chara = addChara(area(0), "enemy", 3, 2);
  // The limit of 100 s keeps a watch from finishing and freeing its slot during the loop. 32
  // requests fit, and the 33rd raises the one error counted below.
  for (std::int32_t tag = 1; tag <= 33; ++tag) send(200090, tag, {id(chara)}, 100.0f, AccessLeaveObserver::kLeave);
  EXPECT_EQ(ovn::ErrorMessage::instance_->count(), 1u);
  ovn::ErrorMessage::destroy();
  send(200092, 40, {0, static_cast<std::int32_t>(area(0)->id())}, 0.0f, AccessLeaveObserver::kLeave);
  step();
  EXPECT_TRUE(answered(200093).empty());  // nothing armed: never
  // A holding watch of 0 seconds never grows; a negative one is answered
  // in its first update though it does not hold.
  AccessLeaveObserver::WorkList list(false);
  ovn::SimpleVector<AccessLeaveObserver::Entry> entries;
  entries.push(AccessLeaveObserver::Entry{0, 1, 9});
  ASSERT_TRUE(list.add(200091, 41, AccessLeaveObserver::kLeave, entries, 0.0f, 0));
  ASSERT_TRUE(list.add(200091, 42, AccessLeaveObserver::kAccess, entries, -1.0f, 0));
  // 30 updates add up to 3 s, so an elapsed time still at exactly 0 shows that the first watch is
  // not counted at all.
  for (int n = 0; n < 30; ++n) list.update(0.1f, TerritoryManager::instance()->answers());
  EXPECT_TRUE(list.work(0).active);
  EXPECT_FLOAT_EQ(list.work(0).elapsed, 0.0f);
  EXPECT_FALSE(list.work(1).active);
}

}  // namespace
}  // namespace vask::test
