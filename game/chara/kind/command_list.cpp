#include "game/chara/kind/command_list.h"

#include <new>

#include "engine/core/memory.h"
#include "game/chara/kind/hero_chara_id.h"

namespace vask {
namespace {

CommandList* instance = nullptr;

}  // namespace

CommandList* CommandList::createInstance() {
  if (instance) return instance;
  void* block = ovn::memory::allocate(sizeof(CommandList), "CommandList::instance_", 0);
  if (!block) return nullptr;
  instance = new (block) CommandList();
  instance->fill();
  return instance;
}

void CommandList::destroyInstance() {
  CommandList* list = instance;
  if (!list) return;
  instance = nullptr;
  list->~CommandList();
  ovn::memory::release(list);
}

CommandList* CommandList::getInstance() { return instance; }

void CommandList::fill() {
  heroes_.clear();
  for (std::int32_t row = 1; row <= kRosterCount; ++row) {
    const std::int32_t id = charaIdAt(row);
    if (id >= 1 && id <= 30) heroes_.push(id);
  }
}

std::int32_t CommandList::count() { return instance ? static_cast<std::int32_t>(instance->heroes_.count()) : 0; }

std::int32_t CommandList::idAt(std::int32_t index) {
  if (index < 0 || index >= count()) return -1;
  return instance->heroes_[static_cast<std::uint32_t>(index)];
}

bool CommandList::contains(std::int32_t id) {
  if (!instance) return true;
  for (std::int32_t hero : instance->heroes_) {
    if (hero == id) return true;
  }
  return false;
}

}  // namespace vask
