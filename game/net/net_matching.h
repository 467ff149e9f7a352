#pragma once
// vask::NetMatching: the online session's game side: the room flow, the
// network players (one per member slot 0 to 7) and the network enemies, and
// the network index that names them in packets: 0 to 7 a member slot's
// player, 16 + n network enemy n, -1 (255 in a byte) none.
//
// Built so far: the instance and the actors of the network players and
// enemies, which give actors their network index. The room flow, the
// network objects themselves and their lookup by index come with the
// session's own code.
//
// Threads: the main task thread.

#include <cstdint>
#include <vector>

#include "engine/core/shared_block.h"

namespace vask {

class ActorBase;

class NetMatching {
public:
  static constexpr std::int32_t kPlayerSlots = 8;
  static constexpr std::int32_t kFirstEnemyIndex = 16;
  // Enemy n's index 16 + n must fit a byte below 255 (none).
  static constexpr std::int32_t kMaxEnemies = 255 - kFirstEnemyIndex;

  // Creates the instance when none exists; returns it.
  static NetMatching* createInstance();
  static void destroyInstance();
  static NetMatching* getInstance();

  // The actor of the network player of slot 0 to 7, or of network enemy
  // index (0 to kMaxEnemies - 1); other slots and indices are ignored. An
  // empty handle detaches.
  void attachPlayerActor(const ovn::WeakHandle& actor, std::int32_t slot);
  void attachEnemyActor(const ovn::WeakHandle& actor, std::int32_t index);

  // The slot of the network player whose live actor is actor; else 16 + n
  // for the first network enemy whose live actor it is; else -1 (also for a
  // null actor or without an instance).
  static std::int32_t netIndexOf(const ActorBase* actor);

  // The network-synchronised record of a special character: its sync
  // number (16 upward), the member that registered it and that member's
  // host flag. The synchronisation that reads them comes with the session.
  struct NetEnemy {
    std::int32_t member = -1;
    std::int32_t syncNumber = 0;
    bool host = false;
  };
  void addNetEnemy(std::int32_t member, std::int32_t syncNumber, bool host) {
    netEnemies_.push_back(NetEnemy{member, syncNumber, host});
  }
  const std::vector<NetEnemy>& netEnemies() const { return netEnemies_; }

  // ---- The match's members ----
  // A member's record as the room flow filled it; names are UTF-8 texts of
  // at most 63 bytes (the room flow cuts longer ones).
  struct MemberRecord {
    bool used = false;
    std::int32_t team = 0;
    std::int32_t charaIndex = 0;  // 0 to 26, see NetTask::charaIdOfIndex
    std::int32_t costume = 0;
    std::int32_t title = 0;
    char name[64] = {};
  };
  // The record of member 0 to 7 (null for another index).
  const MemberRecord* memberRecord(std::int32_t member) const;
  // Stores a record for member 0 to 7 (others are ignored); the name is cut
  // to 63 bytes.
  void setMemberRecord(std::int32_t member, std::int32_t team, std::int32_t charaIndex, std::int32_t costume,
                       const char* name);
  // The member's name, "" when the record is unused.
  const char* memberName(std::int32_t member) const;

private:
  NetMatching() = default;

  ovn::WeakHandle players_[kPlayerSlots];
  std::vector<ovn::WeakHandle> enemies_;
  std::vector<NetEnemy> netEnemies_;
  MemberRecord members_[kPlayerSlots];
};

}  // namespace vask
