// The steps of mission-script controls: their payload, the post under the
// control's phases with the step's scope key and the delay a creator sets;
// the request and listening forms and the payload check of the listening
// triggers.
#include "game/rules/control_command_template.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/name_id.h"
#include "tests/game/rules/rules_fixture.h"

namespace vask::test {
namespace control_command_template_test {

using ControlDoor = ControlCommandTemplate<4, 40081, -1, const char*, bool>;
using SetActiveGimmick = ControlCommandTemplate<4, 40022, -1, const char*, bool>;

// The bus runs before the command here, so a message posted by one step is seen in the next step
// at the earliest.
class ControlCommandTemplateTest : public RulesTest {
protected:
  void step(ControlCommandBase& command) {
    frame();
    command.update(kFrame);
  }
};

TEST_F(ControlCommandTemplateTest, ArgumentsFillTheirListsInOrder) {
  ControlCommandTemplate<1024, 200013, -1, const char*, unsigned int, int, float, bool, const char*> step(
      5, "a", 7u, -3, 1.5f, true, nullptr);
  const message::appendData& p = step.payload;
  // The argument's type picks the list and the call order picks the place in it. "a", 7u and the
  // null string land in intsA at 0, 1 and 2, although -3, 1.5f and true stand between them in the
  // call.
  ASSERT_EQ(p.intsA.size(), 3u);
  EXPECT_EQ(message::intToId(p.intsA.at(0)), ovn::crc32String("a"));
  EXPECT_EQ(message::intToId(p.intsA.at(1)), 7u);
  // A null string still takes its place, as the hash of null, so later arguments would not move
  // up.
  EXPECT_EQ(message::intToId(p.intsA.at(2)), ovn::crc32String(nullptr));
  // Signed ints have a list of their own, apart from the hashes and unsigned values.
  EXPECT_EQ(p.intsB.size(), 1u);
  EXPECT_EQ(p.intsB.at(0), -3);
  EXPECT_EQ(p.floats.size(), 1u);
  EXPECT_FLOAT_EQ(p.floats.at(0), 1.5f);
  EXPECT_EQ(p.bools.size(), 1u);
  EXPECT_EQ(p.bools.at(0), 1);
  // The third template argument is the answer code; -1 means the step has nothing to wait for.
  EXPECT_FALSE(step.waitsForAnswer());
}

TEST_F(ControlCommandTemplateTest, APostingStepPostsWithItsScopeKeyAndHoldsNoPhase) {
  ProbeCommand command(4, -1);
  // The scope key 3 does not go into the payload. It travels as the message's tag, which is
  // checked below.
  command.addTriggerInNewPhase(new ("ControlCommandSimple") ControlDoor(3, "wall_a", true));
  // A posting step whose delay has not run out when its phase ends never
  // posts: nothing holds the phase for it.
  auto* wake = new ("ControlCommandSimple") SetActiveGimmick(0, "gate_a", false);
  wake->delay = 0.1f;
  command.addTriggerInNewPhase(wake);
  command.start(messageData());
  // More steps than the two phases need, so a late post from the delayed step would have had time
  // to show up.
  for (int i = 0; i < 8; ++i) step(command);
  const std::vector<messageData> walls = seen(40081);
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(message::intToId(walls[0].data.intsA.at(0)), ovn::crc32String("wall_a"));
  EXPECT_EQ(walls[0].data.bools.at(0), 1);
  EXPECT_EQ(walls[0].data.tag, 3);
  EXPECT_TRUE(seen(40022).empty());
  EXPECT_FALSE(command.isRunning());
}

TEST_F(ControlCommandTemplateTest, APostingStepStartedTwicePostsTwoEqualCopies) {
  // The step is driven by hand without a command, which shows that starting it is enough to post.
  SetActiveGimmick step(9, "gate_b", true);
  for (int i = 0; i < 2; ++i) {
    step.start();
    // With no answer code the query is complete as soon as it has been sent.
    EXPECT_TRUE(step.query().isComplete());
    frame();
  }
  const std::vector<messageData> posts = seen(40022);
  ASSERT_EQ(posts.size(), 2u);
  for (const messageData& post : posts) {
    EXPECT_EQ(post.category, 4);
    EXPECT_EQ(post.data.routing, message::ROUTE_LOCAL);
    EXPECT_EQ(post.data.tag, 9);
    EXPECT_EQ(post.data.sender, 0);
    // The post carries tag 9 while the step's payload keeps tag 0, so equals compares the values
    // and not the tag.
    EXPECT_TRUE(post.data.equals(step.payload));
  }
  // Posting sends a copy. If the payload were moved out or filled again, the size would no longer
  // be 1 and the second post would differ from the first.
  EXPECT_EQ(step.payload.intsA.size(), 1u);  // its own payload stays
  EXPECT_EQ(step.payload.routing, message::ROUTE_LOCAL);
  EXPECT_EQ(step.payload.tag, 0);
}

using KenkyoEnd = ControlCommandTemplate<512, -1, 180027, const char*, const char*, unsigned int, bool>;
using HitEventCollision = ControlCommandTemplate<4, -1, 40089, const char*, bool>::ControlCommandSimpleTrigger;
using FloatCheck = ControlCommandTemplate<512, -1, 180101, float>::ControlCommandSimpleTrigger;
using ReachTimeLimit = ControlCommandTemplate<2048, -1, 220077>;
using GitaiUnmasked = ControlCommandTemplate<1024, 200072, 200073, const char*, unsigned int>;

TEST_F(ControlCommandTemplateTest, ACheckingTriggerTakesOnlyItsOwnPayloadUnderItsScopeKey) {
  // Packs values the way a step packs its own arguments, so both sides of the comparison are built
  // by the same rules.
  const auto payload = [](auto... values) {
    appendData data;
    message::appendPacked(data, values...);
    return data;
  };
  struct Case {
    std::int32_t tag;
    appendData data;
    bool fires;
  };
  // The last row is the exact match. The others are each wrong in one way: the bool, the name, an
  // extra unsigned, an extra float, a missing bool, or the scope key. Extra values count as a
  // mismatch just like missing ones.
  const Case cases[] = {
      {0, payload("A", false), false}, {0, payload("B", true), false},  {0, payload("A", true, 1u), false},
      {0, payload("A", true, 0.0f), false}, {0, payload("A"), false}, {4, payload("A", true), false},
      {0, payload("A", true), true},
  };
  for (const Case& c : cases) {
    // The trigger is built anew for each row, because one that has completed would hide the result
    // of the next.
    HitEventCollision step(0, "A", true);
    EXPECT_TRUE(step.waitsForAnswer());
    step.start();
    post(4, 40089, c.tag, c.data);
    // Posted in every row with the matching payload and tag, so the code alone has to keep it out.
    post(4, 40088, 0, payload("A", true));  // another code
    frame();
    step.update(kFrame);
    EXPECT_EQ(step.isComplete(), c.fires) << c.data.intsA.size() << " " << c.tag;
    EXPECT_EQ(step.result(), c.fires ? MessageControlTrigger::kResultAnswered : MessageControlTrigger::kResultNone);
  }
  // The count equals the test's own posts, one for each row.
  EXPECT_EQ(seen(40089).size(), std::size(cases));  // it posts nothing itself

  // A stored NaN never matches; 0.0 matches -0.0.
  FloatCheck nanStep(0, std::numeric_limits<float>::quiet_NaN());
  FloatCheck zeroStep(0, 0.0f);
  nanStep.start();
  zeroStep.start();
  // Both messages reach both triggers, since code and tag are the same. The first trigger refuses
  // NaN and then -0.0; the second passes over NaN and takes -0.0. This is plain float equality:
  // NaN equals nothing, not even itself, and the two zeros are equal. A bitwise comparison would
  // give the opposite result in both cases.
  post(512, 180101, 0, payload(std::numeric_limits<float>::quiet_NaN()));
  post(512, 180101, 0, payload(-0.0f));
  frame();
  nanStep.update(kFrame);
  zeroStep.update(kFrame);
  EXPECT_FALSE(nanStep.isComplete());
  EXPECT_TRUE(zeroStep.isComplete());

  // The kenkyo end trigger of the script interface: two names, 1 and true.
  KenkyoEnd::ControlCommandSimpleTrigger kenkyo(0, "a", "b", 1u, true);
  // The two names are hashed into places 0 and 1 of the same list, so the number 1 is at place 2.
  EXPECT_EQ(message::intToId(kenkyo.payload.intsA.at(2)), 1u);
  kenkyo.start();
  post(512, 180027, 0, payload("a", "b", 1u, true));
  frame();
  kenkyo.update(kFrame);
  EXPECT_TRUE(kenkyo.isComplete());
}

TEST_F(ControlCommandTemplateTest, ARequestAsksThenTakesAnyAnswerUnderItsScopeKey) {
  // With both codes set, the step posts 200072 and then waits for 200073.
  GitaiUnmasked step(12, "mask_a", 3u);
  EXPECT_TRUE(step.waitsForAnswer());
  step.start();
  frame();
  const std::vector<messageData> asked = seen(200072);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].data.tag, 12);
  EXPECT_TRUE(asked[0].data.equals(step.payload));
  appendData other;
  other.pushFloat(9.0f);
  // The payload is the same as in the later answer, so only the tag 13 instead of 12 can be what
  // keeps the step waiting.
  post(1024, 200073, 13, other);  // another scope key
  frame();
  step.update(kFrame);
  EXPECT_FALSE(step.isComplete());
  // A lone 9.0 has nothing in common with the name and number that were asked with; a request does
  // not check what its answer holds.
  post(1024, 200073, 12, other);  // any payload
  frame();
  step.update(kFrame);
  EXPECT_TRUE(step.isComplete());
  EXPECT_EQ(step.result(), MessageControlTrigger::kResultAnswered);

  // The listening trigger without arguments fires on its first message.
  ReachTimeLimit limit(0);
  limit.start();
  // No request code, so starting it posts nothing and only begins to listen.
  EXPECT_EQ(limit.query().requestCode(), -1);
  // A frame without a message must not complete it, even though it has no arguments left to
  // compare.
  frame();
  limit.update(kFrame);
  EXPECT_FALSE(limit.isComplete());
  // The message carries a float the trigger never declared. An empty argument list therefore means
  // no check, not "an empty payload only".
  post(2048, 220077, 0, other);
  frame();
  limit.update(kFrame);
  EXPECT_TRUE(limit.isComplete());
  EXPECT_TRUE(seen(220076).empty());
}

}  // namespace control_command_template_test
}  // namespace vask::test
