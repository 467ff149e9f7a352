/*
 * Manages event motions loaded onto a model at run time, and the delayed destruction of a model.
 * EventEfModel hands out motion indices from the motion table's event range; an
 * EventMotionContainer loads a list of files through it and remembers the ids it added;
 * ActorMotionPool counts the users of each container under a path hash. When the last user
 * releases an entry, the container is deleted and its destructor unloads its motions. SimpleModel
 * stands apart: a task that destroys its model along with itself.
 */
#include "game/actor/model_slot_objects.h"

#include <cstring>

#include "engine/app/root_task.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "game/database/motion_table.h"
#include "game/resource/animated_model.h"

namespace vask {

namespace {

constexpr std::int32_t kEventIndexCapacity = 64;

}  // namespace

// ---- EventEfModel -------------------------------------------------------------------------------

void* EventEfModel::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "EventEfModel", nullptr);
}
void EventEfModel::operator delete(void* block) { ovn::memory::release(block); }

bool EventEfModel::registerMotion(const char* name, bool flag) {
  if (!model_) return false;
  const std::int32_t first = MotionTable::eventDummyStart();
  const std::int32_t size = MotionTable::eventDummyCount();
  // A negative start or count from the table leaves no slots, so registration fails instead of
  // using a bad index.
  const std::int32_t n = first < 0 || size < 0 ? 0 : size;
  for (std::int32_t i = 0; i < n && i < kEventIndexCapacity; ++i) {
    // One bit per index, 32 to a word: i = 37 is bit 5 of word 1.
    std::uint32_t& word = usedBits_[i >> 5];
    const std::uint32_t bit = 1u << (i & 31);
    if (word & bit) continue;
    model_->loadMotion(first + i, name, flag);
    word |= bit;
    return true;
  }
  return false;
}

void EventEfModel::unregister(std::int32_t index) {
  if (!model_) return;
  // Only an index handed out here: the model's own motions stay.
  const std::int32_t i = index - MotionTable::eventDummyStart();
  // The range test must come first, as it guards the array access. The -1 that findIndex gives for
  // a motion no longer on the model is turned away here too.
  if (i < 0 || i >= kEventIndexCapacity || !(usedBits_[i >> 5] & (1u << (i & 31)))) return;
  model_->unloadMotion(index);
  usedBits_[i >> 5] &= ~(1u << (i & 31));
}

// ---- EventMotionContainer -----------------------------------------------------------------------

void* EventMotionContainer::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "RESCONTAINER", nullptr);
}
void EventMotionContainer::operator delete(void* block) { ovn::memory::release(block); }

EventMotionContainer::~EventMotionContainer() { unregisterAll(); }

bool EventMotionContainer::isLoading() {
  AnimatedModel* model = eventEfModel_ ? eventEfModel_->model() : nullptr;
  return model && model->isMotionLoading();
}

std::int32_t EventMotionContainer::findIndex(std::uint32_t nameId) const {
  AnimatedModel* model = eventEfModel_ ? eventEfModel_->model() : nullptr;
  return model ? model->findMotionByPathId(nameId) : -1;
}

void EventMotionContainer::registerAll(const PoolMotionList& list) {
  eventEfModel_ = list.eventEfModel;
  if (!eventEfModel_ || !list.entries) return;
  for (std::int32_t i = 0; i < list.count; ++i) {
    const PoolMotionList::Entry& entry = list.entries[i];
    char name[ovn::Loader::kPathCapacity];
    // A name that cannot be placed (too long for its folder) names no file.
    if (!ovn::Loader::resolvePath(name, entry.name ? entry.name : "") || !name[0]) continue;
    const std::uint32_t id = ovn::crc32String(name);
    if (findIndex(id) != -1) continue;  // on the model already (maybe another file's)
    // Only motions loaded here go into ids_, so unregisterAll leaves alone those that were already
    // on the model.
    if (eventEfModel_->registerMotion(name, entry.flag != 0)) ids_.push(id);
  }
}

void EventMotionContainer::unregisterAll() {
  if (eventEfModel_) {
    for (std::uint32_t id : ids_) eventEfModel_->unregister(findIndex(id));
  }
  ids_.clear();
}

// ---- ActorMotionPool ----------------------------------------------------------------------------

void* ActorMotionPool::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "ActorMotionPool", nullptr);
}
void ActorMotionPool::operator delete(void* block) { ovn::memory::release(block); }

ActorMotionPool::~ActorMotionPool() {
  while (entries_.count() > 0) {
    EventMotionContainer* container = entries_[0].container;
    // Taken out of the pool before deletion, so entries_ holds no dangling pointer.
    entries_.eraseAt(0);
    delete container;
  }
  entries_.freeItems();
}

ActorMotionPool::Entry* ActorMotionPool::findEntry(std::uint32_t pathHash) {
  for (Entry& entry : entries_) {
    if (entry.pathHash == pathHash) return &entry;
  }
  return nullptr;
}

void ActorMotionPool::addEntry(EventMotionContainer* container, std::uint32_t pathHash, const char* path) {
  Entry entry;
  entry.container = container;
  entry.pathHash = pathHash;
  // The caller counts as the first user, to be matched by one releaseEntry.
  entry.uses = 1;
  // A longer path is cut here, which does not affect lookups because they compare pathHash.
  std::strncpy(entry.path, path ? path : "", kPathCapacity - 1);
  entries_.push(entry);
}

void ActorMotionPool::releaseEntry(std::uint32_t pathHash) {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    Entry& entry = entries_[i];
    if (entry.pathHash != pathHash) continue;
    if (--entry.uses > 0) return;
    // Copied out first, as entry refers into the array that eraseAt changes.
    EventMotionContainer* container = entry.container;
    entries_.eraseAt(i);
    delete container;
    return;
  }
}

EventMotionContainer* ActorMotionPool::findMotion(std::uint32_t nameId, std::int32_t& index) const {
  for (const Entry& entry : entries_) {
    // The lookup covers the container's whole model, not just its own ids_, so the container
    // returned may be one that shares the model with the one that loaded the motion.
    index = entry.container ? entry.container->findIndex(nameId) : -1;
    if (index >= 0) return entry.container;
  }
  index = -1;
  return nullptr;
}

// ---- SimpleModel --------------------------------------------------------------------------------

SimpleModel* SimpleModel::create(ovn::TaskBase* from, AnimatedModel* model) {
  ovn::TaskBase* parent = ovn::RootTask::getInstance();
  if (!parent) {
    // A tree without the root task (tools, tests): its own top.
    for (parent = from; parent && parent->parent(); parent = parent->parent()) {
    }
  }
  // No task takes the model in this case, so it stays with the caller.
  if (!parent) return nullptr;
  return new ("SimpleModel") SimpleModel(parent, model);
}

SimpleModel::SimpleModel(ovn::TaskBase* parent, AnimatedModel* model)
    : ovn::TaskBase(parent, "DelayDeleteTask", 0, 0), model_(model) {}

SimpleModel::~SimpleModel() { ovn::memory::destroyTagged(model_); }

// Ends the task on its first execute and not at creation, so the model outlives the create call.
void SimpleModel::execute(float) { kill(); }

}  // namespace vask
