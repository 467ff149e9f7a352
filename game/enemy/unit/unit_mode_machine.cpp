/*
 * Runs a unit's modes from a table of entries, each with its callbacks and transitions. An event
 * given to fire is looked up in the current entry and, when found, handed to change, which start
 * bypasses for the first mode. The current mode is held both as a value and as a cached index into
 * the table, and the two are set together. Modes are best registered before start, because the
 * index is looked up only on start and on a change.
 */
#include "game/enemy/unit/unit_mode_machine.h"

#include <utility>

namespace vask {

std::int32_t UnitModeMachine::findMode(std::int32_t mode) const {
  for (std::uint32_t i = 0; i < modes_.count(); ++i) {
    if (modes_[i].id == mode) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t UnitModeMachine::findOrAddMode(std::int32_t mode) {
  const std::int32_t found = findMode(mode);
  if (found >= 0) return found;
  ModeEntry entry;
  entry.id = mode;
  modes_.push(entry);
  // Entries are only ever appended, so indexes handed out earlier, the cached current one
  // included, stay valid.
  return static_cast<std::int32_t>(modes_.count()) - 1;
}

void UnitModeMachine::registerMode(std::int32_t mode, Callback onEnter, UpdateCallback onUpdate, Callback onExit) {
  ModeEntry& entry = modes_[static_cast<std::uint32_t>(findOrAddMode(mode))];
  entry.onEnter = std::move(onEnter);
  entry.onUpdate = std::move(onUpdate);
  entry.onExit = std::move(onExit);
}

void UnitModeMachine::addTransition(std::int32_t from, std::int32_t event, std::int32_t next) {
  // The entry is found or added before the reference is taken, since adding one may move the
  // others.
  const std::int32_t index = findOrAddMode(from);
  ModeEntry& entry = modes_[static_cast<std::uint32_t>(index)];
  const std::int32_t found = findTransition(index, event);
  if (found >= 0) {
    entry.transitions[static_cast<std::uint32_t>(found)].next = next;
  } else {
    entry.transitions.push(ModeTransition{event, next});
  }
}

void UnitModeMachine::start(std::int32_t mode) {
  started_ = true;
  current_ = mode;
  currentIndex_ = findMode(mode);
  if (const ModeEntry* entry = getEntry(currentIndex_); entry && entry->onEnter) entry->onEnter();
}

bool UnitModeMachine::fire(std::int32_t event) {
  const std::int32_t found = findTransition(currentIndex_, event);
  if (found < 0) return false;
  // A transition was found, so currentIndex_ is in range and needs no second check.
  change(modes_[static_cast<std::uint32_t>(currentIndex_)].transitions[static_cast<std::uint32_t>(found)].next);
  return true;
}

void UnitModeMachine::change(std::int32_t next) {
  if (const ModeEntry* entry = getEntry(currentIndex_); entry && entry->onExit) entry->onExit();
  const std::int32_t nextIndex = findMode(next);
  const std::int32_t old = current_;
  // Value and index switch after the exit callback but before the other two. Going from mode 2 to
  // 10, the exit sees 2 as current, while the enter sees 10 and can fire events of mode 10's own
  // table.
  current_ = next;
  currentIndex_ = nextIndex;
  if (onChange_) onChange_(static_cast<MODE>(old), static_cast<MODE>(next));
  if (const ModeEntry* entry = getEntry(nextIndex); entry && entry->onEnter) entry->onEnter();
}

void UnitModeMachine::update(float dt) {
  // If this callback changes the mode, the new mode's update first runs on the next call.
  if (const ModeEntry* entry = getEntry(currentIndex_); entry && entry->onUpdate) entry->onUpdate(dt);
}

std::int32_t UnitModeMachine::findTransition(std::int32_t entryIndex, std::int32_t event) const {
  const ModeEntry* entry = getEntry(entryIndex);
  // Before start the current index is -1, so fire ends up here and returns false.
  if (!entry) return -1;
  for (std::uint32_t i = 0; i < entry->transitions.count(); ++i) {
    if (entry->transitions[i].event == event) return static_cast<std::int32_t>(i);
  }
  return -1;
}

const UnitModeMachine::ModeEntry* UnitModeMachine::getEntry(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= modes_.count()) return nullptr;
  return &modes_[static_cast<std::uint32_t>(index)];
}

}  // namespace vask
