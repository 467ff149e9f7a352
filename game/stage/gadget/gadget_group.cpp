/*
 * Loads a group's placement files, has them create their gadgets and requests the effects those
 * gadgets use, as a step machine from kDataLoading through kGadgetsCreated and kEffectsLoading to
 * kReady. addDataFile() starts it, and both execute() and query() advance it through loadStep().
 * The group keeps no gadget list: it scans the actor manager for gadgets with its id. A data id
 * links the gadgets, effect sets and file that belong together. Gadgets point into their file's
 * bundle, so unloading removes the gadgets before the file.
 */
#include "game/stage/gadget/gadget_group.h"

#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "game/actor/actor_manager.h"
#include "game/resource/effect_pool.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_binary_data.h"

namespace vask {

namespace {

constexpr std::int32_t kGadgetCategory = ActorBase::kCategoryGadget;

// The gadget of a handle that a group query returned.
GadgetBase* gadgetOf(const ovn::WeakHandle& handle) { return static_cast<GadgetBase*>(handle.get<ActorBase>()); }

template <class T>
void destroyAt(ovn::SimpleVector<T*>& list, std::uint32_t index) {
  // The entry leaves the list before the item is destroyed, so the list never holds a dead
  // pointer.
  T* item = list[index];
  list.eraseAt(index);
  ovn::memory::destroyTagged(item);
}

}  // namespace

// The id is the CRC of the name, with null taken as "". Scans match gadgets by this id alone, so
// group names must differ or groups would find each other's gadgets.
GadgetGroup::GadgetGroup(ovn::TaskBase* parent, const char* name)
    : TaskBase(parent, "GadgetGroup", 0, 0), name_(name), id_(ovn::crc32String(name ? name : "")) {}

GadgetGroup::~GadgetGroup() { clear(); }

// ---- Scans ------------------------------------------------------------------------------

template <class Op>
void GadgetGroup::forEachGadget(Op op) const {
  const ActorManager* actors = ActorManager::getInstance();
  if (!actors) return;
  // The count is read once and the loop indexes the manager's live list, so op must not add or
  // remove actors.
  const std::int32_t count = actors->getActorCount(kGadgetCategory);
  for (std::int32_t i = 0; i < count; ++i) {
    GadgetBase* gadget = asGadget(actors->getActor(kGadgetCategory, i, false));
    if (gadget && gadget->groupId_ == id_) op(gadget);
  }
}

// Unlike forEachGadget(), this scan takes in suspended gadgets. It returns weak handles collected
// before the caller acts, so the caller may suspend or remove actors while going through the list.
template <class Keep>
GadgetGroup::HandleList GadgetGroup::handlesWhere(Keep keep) const {
  HandleList out;
  const ActorManager* actors = ActorManager::getInstance();
  if (!actors) return out;
  const std::int32_t count = actors->getActorCount(kGadgetCategory);
  for (std::int32_t i = 0; i < count; ++i) {
    // Only a kept gadget's handle is copied.
    GadgetBase* gadget = asGadget(actors->getActor(kGadgetCategory, i, true));
    if (gadget && gadget->groupId_ == id_ && gadget->getSelfHandle().isAlive() && keep(*gadget)) {
      out.push(gadget->getSelfHandle());
    }
  }
  return out;
}

// The list holds raw pointers, good only until an actor is removed; getGadgetHandles() gives
// handles that can be tested later.
GadgetGroup::GadgetList GadgetGroup::getGadgets() const {
  GadgetList out;
  forEachGadget([&out](GadgetBase* gadget) { out.push(gadget); });
  return out;
}

GadgetGroup::GadgetList GadgetGroup::collectGadgetsOfType(std::int32_t type) const {
  GadgetList out;
  forEachGadget([&out, type](GadgetBase* gadget) {
    if (gadget->getDataType() == type) out.push(gadget);
  });
  return out;
}

GadgetBase* GadgetGroup::findGadgetById(std::uint32_t labelId) const {
  GadgetBase* found = nullptr;
  forEachGadget([&found, labelId](GadgetBase* gadget) {
    // The scan cannot stop early, so the !found test makes the first gadget win when several share
    // a label.
    if (!found && gadget->labelId_ == labelId) found = gadget;
  });
  return found;
}

GadgetBase* GadgetGroup::findGadgetByName(const char* text) const {
  return findGadgetById(ovn::crc32String(text));
}

GadgetBase* GadgetGroup::findGadgetByNumber(std::uint32_t number) const {
  char text[16];
  // The number is hashed as decimal text: 42 looks for the label "42". The longest value has ten
  // digits, which fits the buffer with its terminator.
  std::snprintf(text, sizeof text, "%u", number);
  return findGadgetById(ovn::crc32String(text));
}

GadgetGroup::HandleList GadgetGroup::getGadgetHandles() const {
  return handlesWhere([](const GadgetBase&) { return true; });
}

GadgetGroup::HandleList GadgetGroup::getDataGadgetHandles(std::uint32_t dataId) const {
  return handlesWhere([dataId](const GadgetBase& gadget) { return gadget.dataId_ == dataId; });
}

GadgetGroup::HandleList GadgetGroup::getTypeGadgetHandles(std::int32_t type) const {
  return handlesWhere([type](const GadgetBase& gadget) { return gadget.getDataType() == type; });
}

GadgetGroup::HandleList GadgetGroup::getKindGadgetHandles(std::int32_t kind) const {
  return handlesWhere([kind](const GadgetBase& gadget) { return gadget.getDataKind() == kind; });
}

GadgetGroup::HandleList GadgetGroup::getLabelGadgetHandles(std::uint32_t labelId) const {
  return handlesWhere([labelId](const GadgetBase& gadget) { return gadget.labelId_ == labelId; });
}

// Looks for a sound gadget with the same placement value but another label. For value 3 and text
// "a", a gadget (3, "a") does not count while (3, "b") makes the result true.
bool GadgetGroup::hasOtherTypedGadget(std::int32_t value, const char* text) const {
  const char* label = text ? text : "";
  return handlesWhere([value, label](const GadgetBase& gadget) {
           return gadget.getDataKind() == kKindSound && gadget.placementValue_ == value &&
                  std::strcmp(gadget.label_.c_str(), label) != 0;
         }).count() != 0;
}

// ---- Files ------------------------------------------------------------------------------

std::uint32_t GadgetGroup::addDataFile(const char* path) {
  char stripped[ovn::LoadCore::kPathCapacity];
  const std::size_t length = path ? std::strlen(path) : 0;
  // A length equal to the buffer size is refused as well, because the terminator needs a byte.
  if (length >= sizeof stripped) return 0;  // the loader could not take it either
  std::memcpy(stripped, path ? path : "", length + 1);
  stripGadgetPrefixes(stripped);
  const std::uint32_t dataId = ovn::crc32String(stripped);
  // Compared after stripping, so two names that differ only in a removed prefix share one file,
  // and its load is not started again.
  for (const GadgetBinaryData* file : dataFiles_) {
    if (file->getDataId() == dataId) return dataId;
  }
  auto* file = ovn::memory::createTagged<GadgetBinaryData>("GADGET_BINARY_DATA", ovn::memory::getHeap(0));
  if (!file) return dataId;
  file->load(stripped);
  dataFiles_.push(file);
  // Also sends a ready group back to the first step. Files whose gadgets exist are skipped there
  // by their gadgetsCreated flag.
  loadState_ = kDataLoading;
  return dataId;
}

bool GadgetGroup::isDataPending(std::uint32_t dataId) {
  const auto fileLoading = [this, dataId] {
    for (GadgetBinaryData* file : dataFiles_) {
      if (file->getDataId() == dataId && file->isLoading()) return true;
    }
    return false;
  };
  const auto settingUp = [this, dataId] {
    const HandleList handles = getDataGadgetHandles(dataId);
    for (const ovn::WeakHandle& handle : handles) {
      if (gadgetOf(handle)->isSettingUp()) return true;
    }
    return false;
  };
  const auto effectsLoading = [this, dataId] {
    EffectPool* pool = EffectPool::getInstance();
    if (!pool) return false;
    for (const GadgetEffectSet* set : effectSets_) {
      if (set->dataId == static_cast<std::int32_t>(dataId) &&
          pool->isLoading(static_cast<std::uint32_t>(set->residentId))) {
        return true;
      }
    }
    return false;
  };
  switch (loadState_) {
    case kDataLoading:
      if (!fileLoading()) return true;
      [[fallthrough]];
    case kGadgetsCreated:
      if (!settingUp()) return true;
      [[fallthrough]];
    case kEffectsLoading:
      return !effectsLoading();
    default:
      return false;
  }
}

bool GadgetGroup::hasDataGadgets(std::uint32_t dataId) const { return getDataGadgetHandles(dataId).count() > 0; }

void GadgetGroup::removeGadgets(const HandleList& handles) {
  ActorManager* actors = ActorManager::getInstance();
  for (const ovn::WeakHandle& handle : handles) {
    // The handles are weak, so each is tested again at the moment of use.
    if (!handle.isAlive()) continue;
    auto* gadget = handle.get<ActorBase>();
    gadget->suspend();
    if (actors) actors->removeActor(gadget);
  }
}

void GadgetGroup::unloadData(std::uint32_t dataId) {
  // Suspended gadgets go too: their records lie in the bundle released below.
  removeGadgets(getDataGadgetHandles(dataId));
  for (std::uint32_t i = 0; i < counters_.count(); ++i) {
    if (counters_[i].dataId == static_cast<std::int32_t>(dataId)) {
      counters_.eraseAt(i);
      break;
    }
  }
  releaseDataEffects(dataId);
  // Erasing moves the next file into slot i, so i advances only when nothing was removed.
  for (std::uint32_t i = 0; i < dataFiles_.count();) {
    if (dataFiles_[i]->getDataId() == dataId) {
      destroyAt(dataFiles_, i);
    } else {
      ++i;
    }
  }
}

// Goes through the whole list instead of stopping at a match, since loadStep() calls
// requestEffects() once per gadget and a data id can therefore have several sets.
bool GadgetGroup::releaseDataEffects(std::uint32_t dataId) {
  EffectPool* pool = EffectPool::getInstance();
  bool removed = false;
  for (std::uint32_t i = 0; i < effectSets_.count();) {
    GadgetEffectSet* set = effectSets_[i];
    if (set->dataId != static_cast<std::int32_t>(dataId)) {
      ++i;
      continue;
    }
    if (pool) pool->releaseResident(static_cast<std::uint32_t>(set->residentId));
    destroyAt(effectSets_, i);
    removed = true;
  }
  return removed;
}

void GadgetGroup::clear() {
  // Every gadget of the group, suspended ones too, before the bundles their
  // records lie in are released.
  removeGadgets(getGadgetHandles());
  EffectPool* pool = EffectPool::getInstance();
  while (effectSets_.count() > 0) {
    // The resident id is read from the set, so the pool has to be told before the set is
    // destroyed.
    if (pool) pool->releaseResident(static_cast<std::uint32_t>(effectSets_[0]->residentId));
    destroyAt(effectSets_, 0);
  }
  while (dataFiles_.count() > 0) destroyAt(dataFiles_, dataFiles_.count() - 1);
  counters_.clear();
}

void GadgetGroup::suspendDataGadgets(std::uint32_t dataId, bool suspend) {
  // The list includes suspended gadgets; without them resume would find nothing to wake.
  const HandleList handles = getDataGadgetHandles(dataId);
  for (const ovn::WeakHandle& handle : handles) {
    auto* gadget = handle.get<ActorBase>();
    if (suspend) {
      gadget->suspend();
    } else {
      gadget->resume();
    }
  }
}

void GadgetGroup::setDataEnabled(std::uint32_t dataId, std::uint8_t value) {
  const HandleList handles = getDataGadgetHandles(dataId);
  for (const ovn::WeakHandle& handle : handles) gadgetOf(handle)->enabled_ = value;
}

void GadgetGroup::applyTransform(std::uint32_t dataId) {
  const HandleList handles = getDataGadgetHandles(dataId);
  for (const ovn::WeakHandle& handle : handles) gadgetOf(handle)->parentTransform_ = transform_;
}

void GadgetGroup::setAreaActive(std::uint8_t value) {
  const HandleList handles = getGadgetHandles();
  for (const ovn::WeakHandle& handle : handles) gadgetOf(handle)->areaActive_ = value;
}

// Counts per pair of key and data id, starting at 0: three calls with the same pair return 0, 1
// and 2, and the same key with another data id starts again at 0.
std::int32_t GadgetGroup::nextCounter(std::int32_t key, std::int32_t dataId) {
  for (GadgetCounter& counter : counters_) {
    if (counter.key == key && counter.dataId == dataId) return ++counter.count;
  }
  counters_.push(GadgetCounter{key, dataId, 0});
  return 0;
}

// ---- Loading ----------------------------------------------------------------------------

bool GadgetGroup::query() { return loadState_ == kReady || !loadStep(); }

void GadgetGroup::execute(float) {
  if (loadState_ != kReady) loadStep();
}

// Does one step and returns true if the group was not yet ready on entry, even when this step
// makes it ready. query() therefore reports ready on the next call at the earliest.
bool GadgetGroup::loadStep() {
  switch (loadState_) {
    case kDataLoading: {
      bool loading = false;
      for (GadgetBinaryData* file : dataFiles_) {
        if (file->isLoading()) {
          loading = true;
        } else if (!file->gadgetsCreated()) {
          // A file's gadgets are created as soon as that file is done, while others may still be
          // loading. A failed file is marked as created too and does not hold the group up.
          file->createGadgets(this, id_, false);
        }
      }
      // Without any gadget there are no effects to ask for, so the two middle steps are skipped.
      if (!loading) loadState_ = getGadgetHandles().count() > 0 ? kGadgetsCreated : kReady;
      return true;
    }
    case kGadgetsCreated: {
      const HandleList handles = getGadgetHandles();
      for (const ovn::WeakHandle& handle : handles) {
        // No effects are requested until every gadget is set up, because requestEffects() reads
        // the gadgets' effect lists.
        if (gadgetOf(handle)->isSettingUp()) return true;
      }
      // If all gadgets have gone since the last step, this starts as true so that the group does
      // not stay in this state for good.
      bool requested = handles.count() == 0;
      for (const ovn::WeakHandle& handle : handles) {
        if (requestEffects(gadgetOf(handle)->dataId_)) requested = true;
      }
      if (requested) loadState_ = kEffectsLoading;
      return true;
    }
    case kEffectsLoading: {
      EffectPool* pool = EffectPool::getInstance();
      bool loading = false;
      for (const GadgetEffectSet* set : effectSets_) {
        // Without a pool nothing counts as loading and the group becomes ready.
        if (pool && pool->isLoading(static_cast<std::uint32_t>(set->residentId))) loading = true;
      }
      if (!loading) loadState_ = kReady;
      return true;
    }
    default:
      return false;
  }
}

// Returns false only when a gadget is still setting up, which asks for another try. Having no
// effects, no pool or no memory returns true, so the load goes on without a set.
bool GadgetGroup::requestEffects(std::uint32_t dataId) {
  const HandleList handles = getDataGadgetHandles(dataId);
  auto* set = ovn::memory::createTagged<GadgetEffectSet>("GadgetGroup", ovn::memory::getHeap(0));
  if (!set) return true;
  char setName[32];
  // For group id 12 and data id 34 the name is "12::34". Two ten-digit ids, the colons and the
  // terminator need 23 bytes.
  std::snprintf(setName, sizeof setName, "%u::%u", id_, dataId);
  for (const ovn::WeakHandle& handle : handles) {
    const GadgetBase* gadget = gadgetOf(handle);
    if (gadget->isSettingUp()) {
      // The set is not in effectSets_ yet, so each early exit has to destroy it here.
      ovn::memory::destroyTagged(set);
      return false;
    }
    for (const GadgetEffectEntry& effect : gadget->effects_) set->files.add(effect.name.c_str(), true, effect.attached != 0);
  }
  EffectPool* pool = EffectPool::getInstance();
  if (set->files.count() == 0 || !pool) {
    ovn::memory::destroyTagged(set);
    return true;
  }
  set->dataId = static_cast<std::int32_t>(dataId);
  // The resident id is kept because isLoading() and releaseResident() are asked by it, not by the
  // set's name.
  set->residentId = static_cast<std::int32_t>(pool->addResidentFromList(setName, set->files));
  set->setName.assignCStr(setName);
  effectSets_.push(set);
  return true;
}

}  // namespace vask
