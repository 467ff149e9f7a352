#pragma once
// The room pages' helpers over the session's eight member slots: where a
// member is drawn, which positions are taken or free, who is ready, and the
// computer-controlled hero put into an empty slot. Positions are those of
// the session manager's member records and of the matching session's member
// table (0 to 7); another position is never taken, ready or free.
//
// Drawn slots: even slots on one side, odd ones on the other; the local
// member is always drawn on the even side, so with the local member at an
// odd index every member's slot swaps with its neighbour (0 <-> 1, 2 <-> 3).
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

// The slot member is drawn at for localMember (the mapping is its own
// inverse); -1 for a member outside 0 to 7.
std::int32_t drawnSlotOfMember(std::int32_t member, std::int32_t localMember);
// The position whose member index is memberIndex; 0 when none has it.
std::int32_t positionOfMemberIndex(std::int32_t memberIndex);
// The hero index of the record at memberIndex's position; -1 without a
// session.
std::int32_t heroOfMemberIndex(std::int32_t memberIndex);
// A player holds the position: its record says so or the session reports
// the member present.
bool isSlotOccupied(std::int32_t position);
// Some position below count has no player, is not taken and has no
// computer hero.
bool isSomeSlotEmpty(std::int32_t count);
// The position's record becomes a fresh one around the hero index of
// charaId (-1 when the hero order table lacks it), and the member's
// character starts loading in the multiplayer cache.
void applyAiHero(std::int32_t position, std::int32_t charaId);
// Every position is free or its record has the ready bit.
bool allMembersReady();
// The records of positions 0 to count - 1 all have the ready bit.
bool firstMembersReady(std::int32_t count);
// Present members (below the session's member count) whose record has the
// ready bit.
std::int32_t readyMemberCount();
// Some position has no player and is not taken.
bool hasFreeSlot();

}  // namespace vask
