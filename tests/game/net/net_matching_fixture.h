#pragma once
// Match contents for tests: a filled member record (the hero index, the
// online costume and the online id, cut to its field) stored for member 0
// to 7, and network enemies registered up to a network index.

#include <cstdio>

#include "game/net/net_matching.h"

namespace vask::test {

inline MemberRecord filledMemberRecord(std::int32_t heroIndex, std::int32_t costume, const char* onlineId) {
  MemberRecord record;
  record.version = MemberRecord::kVersion;
  record.heroIndex = heroIndex;
  record.onlineCostume = costume;
  std::snprintf(record.onlineId, sizeof record.onlineId, "%s", onlineId ? onlineId : "");
  return record;
}

inline void storeMemberRecord(NetMatching& match, std::int32_t member, std::int32_t heroIndex, std::int32_t costume,
                              const char* onlineId) {
  match.storeRecord(member, filledMemberRecord(heroIndex, costume, onlineId));
}

// Registers receiving network enemies until one has netIndex (16 + n).
inline void registerNetEnemiesUpTo(NetMatching& match, std::int32_t netIndex) {
  while (match.enemyCount() <= netIndex - NetMatching::kFirstEnemyIndex) {
    if (!match.addNetEnemy(match.enemyCount(), match.enemyCount() % (NetEnemy::kMaxId + 1), false)) return;
  }
}

}  // namespace vask::test
