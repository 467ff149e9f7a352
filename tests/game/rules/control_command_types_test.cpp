// The step types of the mission-script functions, all 212: their masks and
// codes keep the bands and the answer rule, the forms come in their counts,
// every type builds and holds its phase by its form, and the types that
// share a code with the same payload shape pack alike.
#include "game/rules/control_command_types.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/game/rules/rules_fixture.h"

namespace vask::test {
namespace {

using namespace mission_steps;

// Turns every type in ControlCommandTypes into a row of its constants and checks the rows against
// the code rules. describeAll expands the type list, and describe builds each step with sample
// arguments to ask whether it waits for an answer. The other tests build chosen steps by hand: one
// sends them an answer with a foreign payload, one compares the payload shapes of types that share
// a request code. A code of -1 in a row means the step has no such message.
struct StepRow {
  std::int32_t mask;
  std::int32_t request;
  std::int32_t answer;
  bool checks;  // a ControlCommandSimpleTrigger
  bool waits;   // waitsForAnswer of a built step
};

// Declared without a body on purpose of the specialisations below: a step with a parameter type
// that has none compiles but does not link.
template <class T>
T sample();
template <>
const char* sample<const char*>() {
  return "sample";
}
template <>
std::uint32_t sample<std::uint32_t>() {
  return 3u;
}
template <>
std::int32_t sample<std::int32_t>() {
  return -3;
}
template <>
float sample<float>() {
  return 0.5f;
}
template <>
bool sample<bool>() {
  return true;
}
template <>
Names sample<Names>() {
  Names names;
  names.push(ovn::SimpleString("one"));
  return names;
}

// A step built with sample arguments of the template it is (or derives
// from), found by deduction.
template <class Step, std::int32_t M, std::int32_t R, std::int32_t A, class... Args>
Step* build(const ControlCommandTemplate<M, R, A, Args...>*) {
  // The pointer serves only to deduce Args and is never read, so null will do. For Args of const
  // char* and std::uint32_t this becomes Step(0, "sample", 3u).
  return new ("ControlCommandSimple") Step(0, sample<Args>()...);
}

template <class Step>
StepRow describe() {
  StepRow row{Step::kCategoryMask, Step::kRequestCode, Step::kAnswerCode, Step::kChecksPayload, false};
  MessageControlTrigger* step = build<Step>(static_cast<const Step*>(nullptr));
  // Unlike the constants, this can only be asked of a built step, so the row starts with false and
  // is filled in here.
  row.waits = step->waitsForAnswer();
  delete step;
  return row;
}

template <class... Steps>
std::vector<StepRow> describeAll(ControlCommandTypeList<Steps...>) {
  // A braced list is evaluated from left to right, so the rows keep the order of the type list.
  // The expected code lists further down rely on that order.
  return {describe<Steps>()...};
}

class ControlCommandTypesTest : public RulesTest {};

TEST_F(ControlCommandTypesTest, CodesKeepTheirBandsAndTheFormsComeInTheirCounts) {
  const std::vector<StepRow> rows = describeAll(ControlCommandTypes());
  ASSERT_EQ(rows.size(), 212u);
  int posting = 0;
  int requests = 0;
  int listening = 0;
  int checking = 0;
  std::vector<std::int32_t> answerPlusTwo;
  std::vector<std::int32_t> unchecked;
  for (const StepRow& row : rows) {
    const std::int32_t code = row.request != -1 ? row.request : row.answer;
    // Each band of 20000 codes has one mask bit: 100029 / 20000 is 5, giving 32, and 220077 /
    // 20000 is 11, giving 2048.
    EXPECT_EQ(row.mask, 1 << (code / 20000)) << code;
    if (row.request == -1) {
      ++listening;
      EXPECT_TRUE(row.waits) << code;
      if (row.checks) {
        ++checking;
      } else {
        unchecked.push_back(row.answer);
      }
      continue;
    }
    if (row.answer == -1) {
      ++posting;
      EXPECT_FALSE(row.waits) << code;
      continue;
    }
    ++requests;
    EXPECT_TRUE(row.waits) << code;
    // A step has a single mask for both directions, so its request and answer must lie in the same
    // band.
    EXPECT_EQ(row.request / 20000, row.answer / 20000) << code;
    // The usual answer is the request plus 1. Those with plus 2, such as 100029 with 100031, are
    // collected and must match the list below exactly.
    if (row.answer == row.request + 2) {
      answerPlusTwo.push_back(row.request);
    } else {
      EXPECT_EQ(row.answer, row.request + 1) << code;
    }
  }
  // The three forms exclude each other and together cover the list: 138 + 59 + 15 = 212.
  EXPECT_EQ(posting, 138);
  EXPECT_EQ(requests, 59);
  EXPECT_EQ(listening, 15);
  EXPECT_EQ(checking, 14);
  EXPECT_EQ(unchecked, std::vector<std::int32_t>{220077});
  // A code appears once for each type that uses it, so 100035 and 220099 stand here three times.
  EXPECT_EQ(answerPlusTwo,
            (std::vector<std::int32_t>{100029, 100035, 100035, 100035, 220099, 220099, 220099}));
}

TEST_F(ControlCommandTypesTest, ACheckingTriggerWaitsOnAnotherPayloadTheTimeLimitDoesNot) {
  const auto started = [](auto& step) {
    step.start();
    message::appendData other;
    // The single word 1 matches none of the three checking triggers' payloads, while category and
    // code are right.
    other.pushInt(1);
    message::sendMessage({step.query().category(), step.query().answerCode(), 0}, message::ROUTE_LOCAL, false, other);
    return &step;
  };
  // One of each: a payload that differs keeps a checking trigger waiting.
  TriggerHitEventCollision hit(0, "gate", true);
  TriggerFireUltimate ultimate(0, true);
  KenkyoEndTrigger kenkyo(0, "a", "b", 1u, true);
  TriggerReachTimeLimit limit(0);
  MessageControlTrigger* steps[] = {started(hit), started(ultimate), started(kenkyo), started(limit)};
  // The answers are sent before this frame, and the steps look for them in the update after it.
  frame();
  for (MessageControlTrigger* step : steps) step->update(kFrame);
  EXPECT_FALSE(hit.isComplete());
  EXPECT_FALSE(ultimate.isComplete());
  EXPECT_FALSE(kenkyo.isComplete());
  EXPECT_TRUE(limit.isComplete());
  EXPECT_EQ(TriggerReachTimeLimit::kAnswerCode, 220077);
  // The two names and 1u take one word each in intsA; the bool is not among them.
  EXPECT_EQ(kenkyo.payload.intsA.size(), 3u);
}

TEST_F(ControlCommandTypesTest, TypesOfOneCodeWithOneShapePackAlike) {
  // Compares only how many values each list holds, not the values or their meaning.
  const auto shape = [](const message::appendData& p) {
    return std::vector<std::uint32_t>{p.intsA.size(), p.intsB.size(), p.floats.size(), p.vectors.size(),
                                      p.bools.size()};
  };
  // The arguments come in a different order, but both types take three names and one number, so
  // the counts agree.
  CommandAppearBoss100035 boss(0, "boss", 4, "area", "point");
  CommandShortSpAttackEvent attack(0, "event", "chara", "area", 4);
  EXPECT_EQ(shape(boss.payload), shape(attack.payload));
  EXPECT_EQ(CommandAppearBoss100035::kRequestCode, CommandShortSpAttackEvent::kRequestCode);

  CommandEscapeChara escape(0, "chara", 2u, 1.0f, 2.0f, 3.0f);
  // The sample Names holds one name, which matches the one number 2u of the other type. A longer
  // list could change the shape.
  CommandTranslateCharacter translate(0, "chara", sample<Names>(), 1.0f, 2.0f, 3.0f);
  EXPECT_EQ(shape(escape.payload), shape(translate.payload));
  EXPECT_EQ(CommandEscapeChara::kRequestCode, 200013);
  EXPECT_EQ(CommandTranslateCharacter::kRequestCode, 200013);

  // A number and a name can stand in for each other here: 2u fills the place that "point" has in
  // the next type.
  CommandAppearBoss200043 appear(0, "boss", "area", 2u);
  CommandAppearCharacterWithSpawnPoint spawned(0, "chara", "area", "point");
  EXPECT_EQ(shape(appear.payload), shape(spawned.payload));
  EXPECT_EQ(CommandAppearCharacterWithSpawnPoint::kRequestCode, 200043);

  CommandUpdateStageDefeatedById byId(0, 7u, 2, 1.5f);
  CommandUpdateStageDefeatedByName byName(0, "text", 2, 1.5f);
  EXPECT_EQ(shape(byId.payload), shape(byName.payload));
  EXPECT_EQ(CommandUpdateStageDefeatedByName::kAnswerCode, 220101);
}

}  // namespace
}  // namespace vask::test
