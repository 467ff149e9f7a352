#include "engine/online/matching.h"

#include <atomic>
#include <new>

#include "engine/core/atomic_counter.h"
#include "engine/core/memory.h"

namespace ovn {

namespace {
Matching* activeSession = nullptr;
}  // namespace

Matching* Matching::getInstance() { return activeSession; }

void Matching::setInstance(Matching* session) { activeSession = session; }

Matching::Matching() = default;

Matching::~Matching() {
  freeMemberTable();
  if (activeSession == this) activeSession = nullptr;
}

bool Matching::isMemberPresent(std::int32_t index) const {
  if (index < 0 || index >= getMaxMembers() || index >= kMemberSlots || !memberTable_) return false;
  return memberTable_[index].memberIndex != -1;
}

std::int32_t Matching::memberCount() const {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < kMemberSlots; ++i) count += isMemberPresent(i) ? 1 : 0;
  return count;
}

std::uint32_t Matching::memberMask(std::int32_t index) const {
  if (index == kAllMembers) return memberMask_;
  if (index < 0 || index > 31) return 0;
  return 1u << index;
}

void Matching::lock() {
  atomicIncrement(&lockDepth_);
  mutex_.lock();
}

void Matching::unlock() {
  mutex_.unlock();
  atomicDecrement(&lockDepth_);
}

std::int32_t Matching::lockDepth() const {
  return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(lockDepth_)).load();
}

bool Matching::createMemberTable() {
  if (!memberTable_) {
    void* block = memory::allocate(sizeof(MemberSlot) * kMemberSlots, "memberTable_", 0);
    if (!block) return false;
    memberTable_ = static_cast<MemberSlot*>(block);
  }
  for (std::int32_t i = 0; i < kMemberSlots; ++i) new (memberTable_ + i) MemberSlot();
  return true;
}

void Matching::freeMemberTable() {
  memory::release(memberTable_);
  memberTable_ = nullptr;
}

MemberSlot* Matching::memberSlot(std::int32_t index) {
  if (!memberTable_ || index < 0 || index >= kMemberSlots) return nullptr;
  return memberTable_ + index;
}

}  // namespace ovn
