#pragma once
// A set-up enemy of kind 501 with 100 hit points, active, with recording
// states of the given ids: the member the unit and manager tests hand to
// their battle units.
#include <cstdint>
#include <initializer_list>

#include "game/enemy/actor/actor_enemy_base.h"
#include "tests/game/actor/actor_fixture.h"

namespace vask::test {

class ReadyMemberEnemy : public Actor_EnemyBase {
public:
  ReadyMemberEnemy(ovn::TaskBase* parent, std::initializer_list<std::uint32_t> states)
      : Actor_EnemyBase(parent, "MEMBER") {
    charaId_ = 501;
    applyKindFlags();
    addFlags2(kSetupDone | 0x20);
    addActorFlags(kActorActive);
    setUpStatus(100.0f, 0);
    status_.setHp(100.0f, 0);
    for (std::uint32_t id : states) addState(new RecordingState(this, id, log));
  }
  Log log;
};

}  // namespace vask::test
