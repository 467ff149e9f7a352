/*
 * Keeps one entry per area in a single instance and serves model actors through a callback.
 * createInstance() installs the callback and destroyInstance() removes it, so both must be used in
 * pairs.
 */
#include "game/rules/battle_unit_list.h"

#include "engine/core/memory.h"
#include "game/actor/actor_simple_model.h"

namespace vask {

namespace {

BattleUnitList* instance = nullptr;

// Without a list or a matching entry, out is left untouched.
bool lookup(std::int32_t areaId, ActorSimpleModel::BattleUnitEntryView& out) {
  const BattleUnitList::Entry* entry = instance ? instance->findEntry(areaId) : nullptr;
  if (!entry) return false;
  out.kind = entry->kind;
  out.flag = entry->flag;
  return true;
}

}  // namespace

void* BattleUnitList::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "BattleUnitList", nullptr);
}

void BattleUnitList::operator delete(void* block) { ovn::memory::release(block); }

BattleUnitList* BattleUnitList::createInstance() {
  if (!instance) {
    instance = new BattleUnitList();
    ActorSimpleModel::setBattleUnitLookup(&lookup);
  }
  return instance;
}

void BattleUnitList::destroyInstance() {
  if (!instance) return;
  // The callback goes first, so that it is never installed without a list behind it.
  ActorSimpleModel::setBattleUnitLookup(nullptr);
  delete instance;
  instance = nullptr;
}

BattleUnitList* BattleUnitList::getInstance() { return instance; }

void BattleUnitList::setEntry(const Entry& entry) {
  for (Entry& e : entries_) {
    if (e.areaId == entry.areaId) {
      e = entry;
      return;
    }
  }
  entries_.push(entry);
}

const BattleUnitList::Entry* BattleUnitList::findEntry(std::int32_t areaId) const {
  for (const Entry& e : entries_) {
    // Points into the list itself: a later setEntry() for this area changes what the caller sees.
    if (e.areaId == areaId) return &e;
  }
  return nullptr;
}

}  // namespace vask
