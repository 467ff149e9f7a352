// The mission script's triggers and conditions: what each posts or waits
// for, with which key, and which messages fire it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/rules/message_control_script_work.h"
#include "tests/game/rules/script_host_fixture.h"

namespace vask::test {
namespace mission_trigger_test {

// id and key compute the same value. The two names tell apart ids inside a payload from the tags
// under which messages are posted and answered.
std::int32_t id(const char* text) { return message::idToInt(ovn::crc32String(text)); }
std::int32_t key(const char* text) { return message::idToInt(ovn::crc32String(text)); }

std::vector<std::int32_t> list(const message::InlineList<std::int32_t>& values) {
  std::vector<std::int32_t> out;
  for (std::uint32_t i = 0; i < values.size(); ++i) out.push_back(values.at(i));
  return out;
}
// Bools are stored as bytes. Widening them to ints lets expectations use the same vector type as
// the int lists, and prints them as numbers when a test fails.
std::vector<std::int32_t> list(const message::InlineList<std::uint8_t>& values) {
  std::vector<std::int32_t> out;
  for (std::uint32_t i = 0; i < values.size(); ++i) out.push_back(values.at(i));
  return out;
}

class MissionTriggerTest : public ScriptHostTest {
protected:
  // The active host of a script that makes mission "M" with the controls
  // "a" and "b" (kind 1) and then runs body, starting "M".
  Host* stage(const std::string& body) {
    // The body goes between the creation of the controls and the start of the mission, so its
    // lines can name 'a' and 'b' and may create further controls before anything runs.
    return run(
        "  CreateNewMission('M')\n"
        "  CreateNewControl('M', 'a', '', 0, 0, 1)\n"
        "  CreateNewControl('M', 'b', '', 0, 0, 1)\n" +
        body + "  SetStartingMissionName('M')\n");
  }
  // The mission's n-th watch.
  static MessageControlTrigger* watch(Host* host, std::int32_t n) {
    // Triggers belong to the mission's own command and are indexed from 0 in script order, while
    // their message keys count from 1. A control's conditions are held by the control's command
    // instead.
    return host->findMission("M")->command().trigger(n);
  }
  // Whether the control "M/<control>" was started.
  bool started(const char* control) const {
    // Code 20 is the message that starts a control, the same one the tests post by hand. Its tag
    // is the id of the full path, such as "M/a". The search covers every start kept so far, not
    // just the last frame's.
    for (const messageData& m : seen(20)) {
      if (m.data.tag == key((std::string("M/") + control).c_str())) return true;
    }
    return false;
  }
  // u fills the payload's ints and b its bools, the two lists the triggers below compare.
  static appendData payload(std::vector<std::int32_t> u, std::vector<std::uint8_t> b) {
    appendData data;
    for (std::int32_t v : u) data.pushInt(v);
    for (std::uint8_t v : b) data.bools.push(v);
    return data;
  }
};

TEST_F(MissionTriggerTest, ListeningTriggersFireOnlyOnTheirStoredPayload) {
  // The mission's watches run one after another.
  Host* host = stage(
      "  AddKenkyoEndTrigger('M', 'a', 'k', 'ch', 1)\n"
      "  AddTriggerFillDriveGauge('M', 'b')\n"
      "  CreateNewControl('M', 'c', '', 0, 0, 1)\n"
      "  AddTriggerReachTimeLimit('M', 'c')\n");
  ASSERT_NE(host, nullptr);
  frames(3);
  MessageControlTrigger* kenkyo = watch(host, 0);
  MessageControlTrigger* gauge = watch(host, 1);
  MessageControlTrigger* limit = watch(host, 2);
  // The trigger must be listening before the wrong payloads are posted, or their lack of effect
  // would prove nothing.
  ASSERT_TRUE(kenkyo->isRunning());
  const std::int32_t k = id("k");
  const std::int32_t ch = id("ch");
  // One value more or less, or another value, never fires.
  for (const appendData& wrong : {payload({k, ch}, {1}), payload({k, ch, 1}, {}), payload({k, ch, 1, 0}, {1}),
                                  payload({k, ch, 0}, {1}), payload({k, ch, 1}, {1, 1})}) {
    // The five cases are an int too few, no bool, an int too many, a last int of 0 instead of 1,
    // and a second bool. The trigger thus compares whole lists, not just the leading values.
    post(512, 180027, 0, wrong);
    frames(2);
  }
  EXPECT_TRUE(kenkyo->isRunning());
  EXPECT_FALSE(started("a"));
  // The exact payload ends this watch and starts its control. The extra frames also let the next
  // watch, the drive gauge's, begin to listen.
  post(512, 180027, 0, payload({k, ch, 1}, {1}));
  frames(3);
  EXPECT_FALSE(kenkyo->isRunning());
  EXPECT_TRUE(started("a"));

  // The status's empty 180101 leaves the drive-gauge trigger waiting; the
  // hero's B [1] fires it.
  ASSERT_TRUE(gauge->isRunning());
  post(512, 180101);
  frames(2);
  EXPECT_TRUE(gauge->isRunning());
  post(512, 180101, 0, payload({}, {1}));
  frames(3);
  EXPECT_FALSE(gauge->isRunning());
  EXPECT_TRUE(started("b"));

  // Any payload ends the time-limit trigger; without B [1] it has not
  // fired and listens again.
  ASSERT_TRUE(limit->isRunning());
  post(2048, 220077);
  frames(2);
  EXPECT_TRUE(limit->query().answers().count() == 0 && limit->isRunning());
  EXPECT_FALSE(started("c"));
  // The additional int 5 does no harm here: this trigger looks for the bool, unlike the first one,
  // which needs its ints to match as well.
  post(2048, 220077, 0, payload({5}, {1}));
  frames(3);
  EXPECT_FALSE(limit->isRunning());
  EXPECT_TRUE(started("c"));
}

TEST_F(MissionTriggerTest, RequestsCarryTheirValuesUnderTheMissionsNextTriggerKey) {
  // The triggers are spread over the controls 'a' and 'b' but are numbered through the mission:
  // the third, made for 'b', is "M/trigger/3".
  Host* host = stage(
      "  AddGetAreaTriggerByCount('M', 'a', 5)\n"
      "  AddLoseAreaTrigger('M', 'a', 'area')\n"
      "  AddGetAreaTriggerWithSectorRank('M', 'b', 'area', 3, 'by')\n"
      "  AddDefeatReachKOCount('M', 'a', 7, 99)\n"
      "  AddTriggerCharaMeetExtended('M', 'b', 'x', 'y', 'area', 1, 2)\n"
      "  AddTriggerAccessTimeForChara('M', 'b', {'x', 'y'}, 2.5)\n"
      "  AddAreaLeaveTimeTriggerForStealthTimeBomb('M', 'b', 'bomb', 'area', 1.5)\n");
  ASSERT_NE(host, nullptr);
  frames(3);
  // This id fills the places for which the script gives no area or no side. In the same way -1
  // marks an absent rank or count in the second int list.
  const std::int32_t every = id("EVERYVALUE");
  // In the 200148 rows the first int of i is 1 for getting an area and 2 for losing one, followed
  // by rank and count. Getting by count 5 thus gives {1, -1, 5}, and getting with rank 3 gives {1,
  // 3, -1}. Of the KO trigger's 7 and 99, just the 7 is in the int lists.
  const struct {
    std::int32_t code;
    std::int32_t category;
    std::vector<std::int32_t> u;
    std::vector<std::int32_t> i;
  } posts[] = {
      {200148, 1024, {every, every}, {1, -1, 5}},
      {200148, 1024, {id("area"), every}, {2, -1, -1}},
      {200148, 1024, {id("area"), id("by")}, {1, 3, -1}},
      {160025, 256, {7}, {}},
      {200130, 1024, {id("x"), id("y"), id("area")}, {1, 2}},
      {200090, 1024, {id("x"), id("y")}, {}},
      {200092, 1024, {id("bomb"), id("area")}, {}},
  };
  // Each request is answered in turn, so that the next watch asks.
  std::vector<messageData> got;
  for (const auto& wanted : posts) {
    const std::vector<messageData> asked = seen(wanted.code);
    ASSERT_FALSE(asked.empty()) << wanted.code;
    // Three triggers ask with 200148 and seen() keeps the older requests, so the last one is the
    // request of the watch now running. The tag check further down would show a stale one.
    got.push_back(asked.back());
    // An answer has the request's code plus one and the same tag, as 200149 for 200148. Its bool 1
    // fires the trigger, and the mission moves on to its next watch.
    post(wanted.category, wanted.code + 1, asked.back().data.tag, payload({}, {1}));
    frames(3);
  }
  EXPECT_TRUE(seen(200120).empty());
  for (std::size_t n = 0; n < got.size(); ++n) {
    EXPECT_EQ(got[n].code, posts[n].code) << n;
    EXPECT_EQ(got[n].category, posts[n].category) << n;
    // Keys count from 1, so the request at index 0 must carry "M/trigger/1".
    EXPECT_EQ(got[n].data.tag, key(("M/trigger/" + std::to_string(n + 1)).c_str())) << n;
    EXPECT_EQ(list(got[n].data.intsA), posts[n].u) << n;
    EXPECT_EQ(list(got[n].data.intsB), posts[n].i) << n;
  }
  // The table has no columns for floats and bools, so these are checked by index: 5 is the
  // access-time request with its 2.5 and 6 the time-bomb one. They differ in their bool, 1 against
  // 0.
  EXPECT_FLOAT_EQ(got[5].data.floats.at(0), 2.5f);
  EXPECT_EQ(list(got[5].data.bools), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(list(got[6].data.bools), (std::vector<std::int32_t>{0}));
}

TEST_F(MissionTriggerTest, ConditionsTakeTheControlsNumberedKey) {
  // Conditions are numbered from 1 within their control, not through the mission, so 'a' has
  // "M/a/1" and "M/a/2" while 'b' starts over with "M/b/1".
  Host* host = stage(
      "  AddConditionMagicBaseStopping('M', 'a', 'base', false)\n"
      "  AddConditionAreaSide('M', 'a', 'area', 2)\n"
      "  AddConditionPlayerCharaId('M', 'b', 12)\n"
      "  AddConditionCharaDefeated('M', 'nothing', 'x', 1)\n"
      "  AddCharaExistsAreaTrigger('nobody', 'a', 'x', 'area')\n");
  ASSERT_NE(host, nullptr);
  // A condition or trigger of a control or mission that does not exist is
  // not made.
  EXPECT_EQ(ovn::test::countErrorNotices("MissionError: no control M/nothing"), 1);
  EXPECT_EQ(ovn::test::countErrorNotices("MissionError: no mission nobody for a"), 1);
  const ControlCommand& a = host->findMission("M")->findControl("a")->command();
  // Checked before anything runs, because the keys answered below rest on 'a' having exactly two
  // conditions in script order.
  ASSERT_EQ(a.triggerCount(), 2);
  ASSERT_EQ(host->findMission("M")->findControl("b")->command().triggerCount(), 1);
  // The conditions ask when their control runs; the controls take turns.
  post(1, 20, key("M/a"));
  post(1, 20, key("M/b"));
  frames(4);
  // Both conditions of 'a' are answered under their own keys. That lets 'a' finish, so that 'b',
  // already asked to start, gets its turn and posts its request.
  post(256, 160004, key("M/a/1"), payload({}, {1}));
  post(1024, 200115, key("M/a/2"), payload({}, {1}));
  frames(4);
  const std::vector<messageData> base = seen(160003);
  ASSERT_EQ(base.size(), 1u);
  EXPECT_EQ(base[0].data.tag, key("M/a/1"));
  EXPECT_EQ(list(base[0].data.intsA), (std::vector<std::int32_t>{id("base")}));
  // The script's false arrives as one bool of 0, not as an empty list.
  EXPECT_EQ(list(base[0].data.bools), (std::vector<std::int32_t>{0}));
  ASSERT_EQ(seen(200114).size(), 1u);
  EXPECT_EQ(seen(200114)[0].data.tag, key("M/a/2"));
  ASSERT_EQ(seen(160027).size(), 1u);
  EXPECT_EQ(seen(160027)[0].data.tag, key("M/b/1"));
  // The character id 12 travels in the second int list, whereas the base name of the first
  // condition went into the first.
  EXPECT_EQ(list(seen(160027)[0].data.intsB), (std::vector<std::int32_t>{12}));
}

TEST_F(MissionTriggerTest, ATimeWaitFiresOnceItsTimeIsPassed) {
  Host* host = stage("  AddTriggerTimeWait('M', 'a', 2.0)\n");
  ASSERT_NE(host, nullptr);
  MessageControlTrigger* wait = watch(host, 0);
  EXPECT_FLOAT_EQ(wait->timeLimit(), 2.0f);
  int n = 0;
  // The limit of 200 frames ends the loop if the wait never fires; the last check of the test then
  // reports it.
  while (!started("a") && n < 200) {
    frame();
    ++n;
  }
  // The wait fires when its time is exceeded, not when it is reached. Frames are whole steps, so
  // up to two of them are allowed beyond the 2 seconds.
  EXPECT_GT(wait->elapsed(), 2.0f);
  EXPECT_LE(wait->elapsed(), 2.0f + 2 * kFrame);
  EXPECT_TRUE(started("a"));
}

}  // namespace mission_trigger_test
}  // namespace vask::test
