/*
 * Carries out script commands either by passing them on at once, as local messages, a service call
 * or a colour fade, or by changing state kept here. That state is the hide depth, which both
 * map-hide methods share, and two flag lists searched linearly, one by name hash and one by id.
 * Nothing here removes an entry from the lists, so an index from findNamedFlag stays good.
 */
#include "game/event/subtask/event_system.h"

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/event/subtask/event_sub_task_services.h"

namespace vask {

namespace {

constexpr std::int32_t kFadeChannelOfTarget[2] = {1, 0};

}  // namespace

EventSystem::EventSystem() {
  namedFlags_.setGrowth(2.0f);
  idFlags_.setGrowth(2.0f);
  idFlags_.reserve(128);
  static_cast<void>(reserved_);
  static_cast<void>(options_);
}

void EventSystem::setPlayerControl(bool enable, std::int32_t value) {
  // The lookup gives null without a table or an entry, and then nothing happens; the service's own
  // answer is dropped.
  if (auto control = eventSubTaskService(&EventSubTaskServices::setPlayerControl)) control(enable, value);
}

void EventSystem::setEnableEventSkip(std::uint8_t value) {
  message::appendData data;
  data.bools.push(value);
  message::sendMessage({0x20, kCodeSkipAllowed, -1}, message::ROUTE_LOCAL, false, data);
}

void EventSystem::startFade(std::int32_t target, std::int32_t direction, const float colour[4], float duration) {
  if (target < 0 || target > 1 || direction < 0 || direction > 1 || !colour) return;
  ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  if (!fade) return;
  const float opaque[4] = {colour[0], colour[1], colour[2], 1.0f};
  fade->startFade(kFadeChannelOfTarget[target], direction == 0, opaque, duration, false);
}

bool EventSystem::isFadeRunning() const {
  const ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  // Channel 1 is the one target 0 fades, so a running fade of target 1 does not count.
  return fade && fade->isFading(1);
}

void EventSystem::notifyStageClear() {
  message::appendData data;
  data.pushInt(0);
  message::sendMessage({0x1, kCodeStageClear, -1}, message::ROUTE_LOCAL, false, data);
}

void EventSystem::sendMapMessage(std::int32_t code, std::int32_t value, bool marked) const {
  message::appendData data;
  data.intsB.push(value);
  // Unmarked messages leave the byte list empty instead of carrying a 0.
  if (marked) data.bools.push(1);
  message::sendMessage({kMapCategory, code, -1}, message::ROUTE_LOCAL, false, data);
}

// The depth counts downward from 0. Two hides take it to -1 and -2 and only the first sends; two
// releases take it to -1 and 0 and only the second sends.
void EventSystem::changeMapHide(bool release, std::int32_t value) {
  if (release) {
    // Nothing hidden: a stray release would make the next hide send nothing.
    if (mapHideDepth_ == 0) return;
    if (++mapHideDepth_ == 0) sendMapMessage(kCodeMapShow, value, false);
    return;
  }
  if (mapHideDepth_ == 0) sendMapMessage(kCodeMapHide, value, false);
  --mapHideDepth_;
}

// Works on the same depth as changeMapHide, so in a mixed nesting the outermost hide and the last
// release each choose the form of their own message.
void EventSystem::changeMapHideMarked(bool release) {
  if (release) {
    if (mapHideDepth_ == 0) return;
    if (++mapHideDepth_ == 0) sendMapMessage(kCodeMapShow, -1, true);
    return;
  }
  if (mapHideDepth_ == 0) sendMapMessage(kCodeMapHide, -1, true);
  --mapHideDepth_;
}

std::int32_t EventSystem::findNamedFlag(std::uint32_t nameHash) const {
  for (std::uint32_t i = 0; i < namedFlags_.count(); ++i) {
    if (namedFlags_[i].nameHash == nameHash) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool EventSystem::setNamedFlag(const char* name, std::uint32_t bit, bool on) {
  const std::uint32_t hash = ovn::crc32String(name);
  const std::int32_t index = findNamedFlag(hash);
  if (index >= 0) {
    // Tested before the shifts below, because shifting a 32-bit value by 32 or more is undefined.
    if (!isValidFlagBit(bit)) return false;
    NamedFlags& set = namedFlags_[static_cast<std::uint32_t>(index)];
    if (on) {
      set.mask |= 1u << bit;
    } else {
      set.mask &= ~(1u << bit);
    }
    return true;
  }
  NamedFlags set;
  set.nameHash = hash;
  // Clearing a bit, or naming one of 32 or more, still adds an empty set for a new name, and
  // hasNamedFlag answers true from then on.
  set.mask = isValidFlagBit(bit) && on ? 1u << bit : 0u;
  namedFlags_.push(set);
  return isValidFlagBit(bit);
}

bool EventSystem::getNamedFlag(const char* name, std::uint32_t bit) const {
  bool found = false;
  return getNamedFlag(name, bit, found);
}

bool EventSystem::getNamedFlag(const char* name, std::uint32_t bit, bool& found) const {
  const std::uint32_t hash = ovn::crc32String(name);
  // Answered before the stored sets are searched. Here bit is a character id, so the limit of 32
  // does not apply.
  if (hash == ovn::crc32Constant(kCharaAliveName)) {
    found = true;
    auto alive = eventSubTaskService(&EventSubTaskServices::isSpecialCharaAlive);
    return alive && alive(static_cast<std::int32_t>(bit));
  }
  const std::int32_t index = findNamedFlag(hash);
  found = index >= 0;
  if (!found || !isValidFlagBit(bit)) return false;
  return (namedFlags_[static_cast<std::uint32_t>(index)].mask >> bit & 1u) != 0;
}

bool EventSystem::hasNamedFlag(const char* name) const {
  const std::uint32_t hash = ovn::crc32String(name);
  return hash == ovn::crc32Constant(kCharaAliveName) || findNamedFlag(hash) >= 0;
}

// Finds the word or appends a zero one. The callers use the reference at once, before another
// push.
EventSystem::IdFlags& EventSystem::idWord(std::uint32_t id) {
  for (IdFlags& word : idFlags_) {
    if (word.id == id) return word;
  }
  IdFlags word;
  word.id = id;
  idFlags_.push(word);
  return idFlags_[idFlags_.count() - 1];
}

const EventSystem::IdFlags* EventSystem::findIdWord(std::uint32_t id) const {
  for (const IdFlags& word : idFlags_) {
    if (word.id == id) return &word;
  }
  return nullptr;
}

void EventSystem::setIdBits(std::uint32_t id, std::uint16_t bits) { idWord(id).bits |= bits; }

// An unknown id gains a word of 0, which getIdBits reports just like a missing one.
void EventSystem::clearIdBits(std::uint32_t id, std::uint16_t bits) {
  IdFlags& word = idWord(id);
  word.bits = static_cast<std::uint16_t>(word.bits & ~bits);
}

// One shared bit is enough: a word of 0x4 tested with 0x6 answers true.
bool EventSystem::testIdBits(std::uint32_t id, std::uint16_t bits) const {
  const IdFlags* word = findIdWord(id);
  return word && (word->bits & bits) != 0;
}

std::uint16_t EventSystem::getIdBits(std::uint32_t id) const {
  const IdFlags* word = findIdWord(id);
  return word ? word->bits : 0;
}

}  // namespace vask
