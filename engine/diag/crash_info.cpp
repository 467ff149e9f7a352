/*
 * Copies names into fixed arrays inside the record, so its text lies in the record itself rather
 * than behind pointers.
 */
#include "engine/diag/crash_info.h"

#include "engine/core/text_util.h"

namespace ovn {

std::atomic<COREDUMPED_INFO*> COREDUMPED_INFO::current{nullptr};

void RecentNameRing::push(const char* name) {
  copyTruncated(names[writeIndex], kNameSize, name);
  writeIndex = advance(writeIndex);
}

// After slot 9 comes slot 0, so the eleventh push overwrites the first name.
std::int32_t RecentNameRing::advance(std::int32_t index) { return index + 1 >= kCount ? 0 : index + 1; }

COREDUMPED_INFO::COREDUMPED_INFO() : tag("COREDUMPED_INFO"), playerCharacter(-1), stageName() {}

void COREDUMPED_INFO::setStageName(const char* name) { copyTruncated(stageName, sizeof(stageName), name); }

void COREDUMPED_INFO::addRecentName(const char* name) {
  // One load serves both the test and the push.
  COREDUMPED_INFO* info = current.load(std::memory_order_acquire);
  if (info) info->recentNames.push(name);
}

}  // namespace ovn
