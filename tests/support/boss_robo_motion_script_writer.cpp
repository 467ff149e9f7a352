/*
 * Turns lists of steps into the flat byte scripts of the fuzz target. One fixed list is an
 * ordinary course of a fight and the other feeds extreme values; both are built once and then
 * written out behind each pair of form and state bytes. The steps therefore do not depend on the
 * state they are played in.
 */
#include "tests/support/boss_robo_motion_script_writer.h"

#include <cstring>
#include <limits>

namespace ovn::test {
namespace {

void putWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

// Takes the full event number and stores its distance from 700, so 711 becomes code 11. Numbers
// have to stay within 700 to 715, because the reader takes the code modulo 16.
BossRoboScriptStep event(std::int32_t code, std::int32_t i = 0, float f = 0.0f) {
  return {kBossScriptEvent, static_cast<std::uint8_t>(code - 700), i, f};
}
BossRoboScriptStep op(BossRoboScriptOp which, std::uint8_t code = 0, std::int32_t i = 0, float f = 0.0f) {
  return {which, code, i, f};
}
// A target at (x, z) in hundredths of a unit.
std::int32_t place(std::int16_t x, std::int16_t z) {
  // Each half goes through uint16 first, since a negative x would otherwise be sign-extended over
  // z. place(500, 1500) packs 0x01F4 and 0x05DC into 0x05DC01F4, which reads back as (5, 15);
  // place(-32768, 32767) gives 0x7FFF8000.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) |
                                   (static_cast<std::uint32_t>(static_cast<std::uint16_t>(z)) << 16));
}

std::vector<BossRoboScriptStep> ordinarySteps() {
  // The work block is filled and the target placed before the first update, so the events that
  // follow act on set values. An update of 1 is 1/30 s and one of 15 half a second; health 100
  // means 100/255, about 0.39.
  std::vector<BossRoboScriptStep> s = {
      op(kBossScriptFill, 1, place(500, 1500), 1.5f), op(kBossScriptTarget, 0, place(1000, 3000)),
      op(kBossScriptUpdate, 1),          event(708, 0),
      event(707, 0, 0.1f),               event(703, 0, 30.0f),
      event(704, 0, 45.0f),              event(702, 15),
      event(711, 0, 6.0f),               event(711, 0, 50.0f),
      event(711, 0, 40.0f),              event(700),
      event(712, 1),                     op(kBossScriptUpdate, 1),
      op(kBossScriptEndLabel),           op(kBossScriptUpdate, 1),
      event(705, 0),                     op(kBossScriptEndLabel),
      op(kBossScriptUpdate, 2),          op(kBossScriptEndLabel),
      op(kBossScriptUpdate, 3),          op(kBossScriptHealth, 100),
      op(kBossScriptTarget, 1),          op(kBossScriptUpdate, 15),
      op(kBossScriptReenter, 1),         op(kBossScriptUpdate, 15),
      event(712, 2),                     event(706),
      event(709),                        event(701),
      op(kBossScriptEndLabel),           op(kBossScriptUpdate, 15),
      op(kBossScriptReenter, 2),         op(kBossScriptEndLabel),
  };
  // Eight rounds of half a second, each closed by a label end, give whatever state the steps led
  // to another 4 s to run on.
  for (int i = 0; i < 8; ++i) {
    s.push_back(op(kBossScriptUpdate, 15));
    s.push_back(op(kBossScriptEndLabel));
  }
  return s;
}

std::vector<BossRoboScriptStep> hostileSteps() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float huge = std::numeric_limits<float>::max();
  const std::int32_t most = std::numeric_limits<std::int32_t>::max();
  const std::int32_t least = std::numeric_limits<std::int32_t>::min();
  // Event 711 gets the largest float, its negative and a NaN, then a plain 1, so a normal value
  // also arrives after the bad ones.
  std::vector<BossRoboScriptStep> s = {
      op(kBossScriptFill, 3, least, -huge), op(kBossScriptTarget, 0, place(-32768, 32767)),
      event(702, least),                    event(703, 0, huge),
      event(704, 0, nan),                   event(707, 0, huge),
      event(708, most),                     event(711, 0, huge),
      event(711, 0, -huge),                 event(711, 0, nan),
      event(711, 0, 1.0f),                  event(705, least),
      event(712, most),                     event(715, 1),
      event(710, least, nan),               event(702, most),
  };
  // Twelve half-second rounds keep updating on the extreme values for 6 s, while event 705
  // alternates between -1 in even rounds and 1 in odd ones.
  for (int i = 0; i < 12; ++i) {
    s.push_back(op(kBossScriptUpdate, 15));
    s.push_back(op(kBossScriptEndLabel));
    s.push_back(event(705, i % 2 ? 1 : -1));
  }
  return s;
}

}  // namespace

std::vector<std::uint8_t> writeBossRoboMotionScript(std::uint8_t form, std::uint8_t state,
                                                    const std::vector<BossRoboScriptStep>& steps) {
  std::vector<std::uint8_t> out{form, state};
  for (const BossRoboScriptStep& step : steps) {
    out.push_back(step.op);
    out.push_back(step.code);
    putWord(out, static_cast<std::uint32_t>(step.valueInt));
    // Copying the bits keeps a NaN or an extreme float exactly as given, where a numeric cast to
    // an integer would be undefined for them. A script of n steps takes 2 + 10n bytes.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &step.valueFloat, sizeof bits);
    putWord(out, bits);
  }
  return out;
}

std::vector<std::vector<std::uint8_t>> sampleBossRoboMotionScripts(std::uint8_t stateCount) {
  std::vector<std::vector<std::uint8_t>> out;
  const std::vector<BossRoboScriptStep> ordinary = ordinarySteps();
  const std::vector<BossRoboScriptStep> hostile = hostileSteps();
  // The ordinary script of a pair sits at 2 * (form * stateCount + state) and the hostile one
  // right after it: with five states, form 1 and state 2 are at 14 and 15. A stateCount of 0 gives
  // an empty list.
  for (std::uint8_t form = 0; form < 2; ++form) {
    for (std::uint8_t state = 0; state < stateCount; ++state) {
      out.push_back(writeBossRoboMotionScript(form, state, ordinary));
      out.push_back(writeBossRoboMotionScript(form, state, hostile));
    }
  }
  return out;
}

}  // namespace ovn::test
