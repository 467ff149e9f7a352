/*
 * Holds a fixed number of lobby member records and the index of the local one. Lookups treat an
 * index out of range as an empty place, which the count and the local slot rely on.
 */
#include "game/net/lobby_member_table.h"

#include <cstring>

namespace vask {
namespace {

// The longest prefix of text that fits in capacity - 1 bytes without
// splitting a UTF-8 sequence.
std::size_t fittingLength(const char* text, std::size_t capacity) {
  std::size_t length = 0;
  while (length < capacity - 1 && text[length] != '\0') ++length;
  // A text that ends exactly at the limit is whole and needs no cut.
  if (text[length] == '\0') return length;
  // Cut back to the start of the sequence the limit falls into.
  std::size_t cut = length;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // With a capacity of 4, a text of two ASCII letters and a two-byte character stops at length 3,
  // inside that character, and is cut back to 2.
  return cut;
}

}  // namespace

const LobbyMemberTable::Member* LobbyMemberTable::member(std::int32_t index) const {
  return index >= 0 && index < kMembers ? &members_[index] : nullptr;
}

bool LobbyMemberTable::isEmpty(std::int32_t index) const {
  const Member* record = member(index);
  return !record || record->flag < 0;
}

void LobbyMemberTable::setMember(std::int32_t index, const Member& record, const char* name) {
  if (index < 0 || index >= kMembers) return;
  Member& entry = members_[index];
  // Copies the record's own name too; the name argument then replaces it, and a null one leaves it
  // empty.
  entry = record;
  const char* text = name ? name : "";
  const std::size_t length = fittingLength(text, kNameCapacity);
  std::memcpy(entry.name, text, length);
  // The length is at most kNameCapacity - 1, so at least one zero byte ends the name, and no bytes
  // of a longer earlier name remain.
  std::memset(entry.name + length, 0, kNameCapacity - length);
}

void LobbyMemberTable::clearMember(std::int32_t index) {
  if (index >= 0 && index < kMembers) members_[index] = Member{};
}

void LobbyMemberTable::clear() {
  for (Member& entry : members_) entry = Member{};
  localMember_ = -1;
}

std::int32_t LobbyMemberTable::memberCount() const {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < kMembers; ++i) count += isEmpty(i) ? 0 : 1;
  return count;
}

// A localMember_ of -1 counts as empty, so the array is not read with it.
std::int32_t LobbyMemberTable::localSlot() const { return isEmpty(localMember_) ? -1 : members_[localMember_].slot; }

}  // namespace vask
