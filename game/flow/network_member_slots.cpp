/*
 * Answers questions about the room's member positions by combining two sources: the game's member
 * records and the matching session's presence table. A position counts as occupied when either
 * source says so, which most of the queries here build on. Without the managers the lookups report
 * nobody there and nobody ready.
 */
#include "game/flow/network_member_slots.h"

#include "engine/online/matching.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/flow/flow_services.h"

namespace vask {
namespace {

constexpr std::int32_t kPositions = NetMatching::kPlayerSlots;

const MemberRecord* recordAt(std::int32_t position) {
  const NetMatching* match = NetMatching::getInstance();
  return match ? match->memberRecord(position) : nullptr;
}

bool recordHasPlayer(std::int32_t position) {
  const MemberRecord* record = recordAt(position);
  return record && (record->flags & MemberRecord::kFlagMember) != 0;
}

bool isTaken(std::int32_t position) {
  const ovn::Matching* session = ovn::Matching::getInstance();
  return session && position >= 0 && position < kPositions && session->isMemberPresent(position);
}

bool isReady(std::int32_t position) {
  const MemberRecord* record = recordAt(position);
  return record && record->isReady();
}

}  // namespace

// With the local member at 3, member 3 is drawn at 2, member 2 at 3 and member 0 at 1. With the
// local member at an even index nothing moves.
std::int32_t drawnSlotOfMember(std::int32_t member, std::int32_t localMember) {
  if (member < 0 || member >= kPositions) return -1;
  if (localMember % 2 == 0) return member;
  return member % 2 == 0 ? member + 1 : member - 1;
}

std::int32_t positionOfMemberIndex(std::int32_t memberIndex) {
  ovn::Matching* session = ovn::Matching::getInstance();
  if (!session) return 0;
  for (std::int32_t i = 0; i < kPositions; ++i) {
    const ovn::MemberSlot* slot = session->getMember(i);
    if (slot && slot->info.memberIndex == memberIndex) return i;
  }
  return 0;
}

std::int32_t heroOfMemberIndex(std::int32_t memberIndex) {
  if (!ovn::Matching::getInstance()) return -1;
  const MemberRecord* record = recordAt(positionOfMemberIndex(memberIndex));
  return record ? record->heroIndex : -1;
}

bool isSlotOccupied(std::int32_t position) { return recordHasPlayer(position) || isTaken(position); }

bool isSomeSlotEmpty(std::int32_t count) {
  for (std::int32_t i = 0; i < count && i < kPositions; ++i) {
    const MemberRecord* record = recordAt(i);
    // A computer hero has no player behind it but does have a hero index of 0 or more, which is
    // what keeps its position from counting as empty.
    if (!recordHasPlayer(i) && !isTaken(i) && (!record || record->heroIndex < 0)) return true;
  }
  return false;
}

void applyAiHero(std::int32_t position, std::int32_t charaId) {
  NetMatching* match = NetMatching::getInstance();
  if (!match || position < 0 || position >= kPositions) return;
  // Starts from a default record, so flags and names of whoever held the position before are
  // dropped, not merged.
  MemberRecord record;
  record.heroIndex = NetTask::heroIndexOf(charaId);
  match->storeRecord(position, record);
  if (flowServices().prepareMemberHero) flowServices().prepareMemberHero(position, charaId, 0);
}

// Free positions do not block the result, so a room with nobody in it counts as ready.
bool allMembersReady() {
  for (std::int32_t i = 0; i < kPositions; ++i) {
    const bool free = !recordHasPlayer(i) && !isTaken(i);
    if (!free && !isReady(i)) return false;
  }
  return true;
}

// Stricter than allMembersReady: an empty position fails. A count of 0 gives true, and a count of
// 9 gives false because position 8 does not exist.
bool firstMembersReady(std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (i >= kPositions || !isReady(i)) return false;
  }
  return true;
}

std::int32_t readyMemberCount() {
  const ovn::Matching* session = ovn::Matching::getInstance();
  if (!session) return 0;
  std::int32_t ready = 0;
  for (std::int32_t i = 0; i < kPositions && i < session->getMaxMembers(); ++i) ready += isTaken(i) && isReady(i) ? 1 : 0;
  return ready;
}

bool hasFreeSlot() {
  for (std::int32_t i = 0; i < kPositions; ++i) {
    if (!recordHasPlayer(i) && !isTaken(i)) return true;
  }
  return false;
}

}  // namespace vask
