#include "game/hud/multi_huds.h"

namespace vask {

void HudMultiIconLog::addEntry(std::int32_t kind, const char16_t* text) {
  if (count_ == kMaxEntries) {
    first_ = (first_ + 1) % kMaxEntries;
    --count_;
  }
  Entry& entry = entries_[(first_ + count_) % kMaxEntries];
  entry.kind = kind;
  entry.text = text ? text : u"";
  ++count_;
}

const HudMultiIconLog::Entry& HudMultiIconLog::entry(std::int32_t index) const {
  const std::int32_t at = index >= 0 && index < count_ ? index : 0;
  return entries_[(first_ + at) % kMaxEntries];
}

}  // namespace vask
