#pragma once
// ActorEnemyRecords: the records the enemy actor shares with its states,
// kinds and the enemy manager (values, copied freely; the shot a held-shot
// operation takes is the caller's), and the service tables the layers above
// the enemies (the shots, the item drops) install at start-up.
// Actor_EnemyBase derives from it, so each is named Actor_EnemyBase::Name.
// No state of its own, no threads.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;

struct ActorEnemyRecords {
  // The motion-driven move of the move states.
  struct MotionMove {
    float elapsed = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
    float startFrame = 0.0f;
    float value = 0.0f;
    ovn::math::Vector4 startPosition;
    float duration = 0.0f;
    std::int16_t kind = 0;
    std::uint8_t fromCurrentFrame = 0;
    float speed = 1.0f;
    // The direction given, else the facing when the move began: a move of
    // kind 1 keeps it.
    ovn::math::Vector4 direction;
  };

  // What probeFreeDirection found: whether any ray hit, and the unit
  // direction of the last ray that hit nothing (of the nearest hit when all
  // did).
  struct FreeDirectionProbe {
    bool anyHit = false;
    ovn::math::Vector4 direction;
  };

  // Two attacks clashed: where, the clash's own value (the impact sound
  // row), the first attacker's hit flags and the first defender's flags
  // (bit 0x1000000: the player's, whose sounds the spark plays).
  struct AttackClash {
    ovn::math::Vector4 point;
    std::uint16_t value = 0;
    std::uint32_t attackerFlags = 0;
    std::uint32_t defenderFlags = 0;
  };

  // Where the down states push the player away from a lying enemy: an
  // offset, its range and the motion frame from which it counts. The minion
  // data have none; a kind adds its own.
  struct DownPosition {
    ovn::math::Vector4 offset;
    float range = 0.0f;
    std::int32_t startFrame = 0;
  };

  struct SpawnPointEntry {
    ovn::math::Vector4 position;
    bool enabled = true;
  };

  // What a spawn by message hands the enemy (the enemy manager's
  // spawnMembersAt): where it appears and faces, the message's value, its
  // no-delay flag and its int value.
  struct MessageSpawn {
    ovn::math::Vector4 position;
    ovn::math::Vector4 direction;
    float value = 0.0f;
    bool noDelay = false;
    std::int32_t intValue = 0;
  };

  // How a held shot is ended and read: the shots sit above the enemies and
  // install these at start-up (null: a held shot is carried but never
  // ended, and reads -1).
  struct HeldShotOperations {
    void (*end)(ActorBase& shot, bool silent, std::int32_t endKind) = nullptr;
    std::int32_t (*kind)(const ActorBase& shot) = nullptr;
    // Where the shot was launched from.
    ovn::math::Vector4 (*origin)(const ActorBase& shot) = nullptr;
  };

  // The random drop and the fixed drops of a defeated enemy go to the item
  // drops, which sit above the enemies: the game installs them at start-up
  // (null: nothing drops). dropRandomItem answers the item dropped (23 asks
  // for one retry); dropItemKind drops a fixed kind (40, 50) or a table.
  struct ItemDrops {
    std::int32_t (*dropRandomItem)(std::int32_t kind, const ovn::math::Vector4& position, std::int32_t area,
                                   std::uint32_t mask, bool flag, bool retry) = nullptr;
    void (*dropItemKind)(const ovn::math::Vector4& position, std::int32_t area, std::uint32_t mask,
                         std::int32_t kindOrTable, std::int32_t value) = nullptr;
  };
};

}  // namespace vask
