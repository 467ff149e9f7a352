/*
 * Keeps named sets of effect files loaded by reference count, one container per name id, and finds
 * a held effect by its own name id. Adding a name already held only raises its count; the
 * container goes with the last release. All containers share one file vector, so they must be
 * destroyed before it is emptied. At start the effect table loads first, then the boot groups one
 * after another, a step each time updateLoading is called. The pool also answers sound lookups in
 * that table and serves the colour fade through three free functions.
 */
#include "game/resource/effect_pool.h"

#include <cstring>
#include <new>

#include "engine/app/color_fade_task.h"
#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/sound/sound_manager.h"

namespace vask {
namespace {

EffectPool* instance = nullptr;

// The object is built by placement new in engine memory, so it must end in destroyContainer, which
// runs the destructor and hands the block back; delete would not match. Null when the allocation
// fails.
EffectFileContainer* makeContainer(ovn::SimpleVector<EffectFile*>* files) {
  void* block = ovn::memory::allocate(sizeof(EffectFileContainer), "EFF_RESIDENT", 0);
  return block ? new (block) EffectFileContainer(files) : nullptr;
}

void destroyContainer(EffectFileContainer* container) {
  if (!container) return;
  container->~EffectFileContainer();
  ovn::memory::release(container);
}

// The colour fade's view of the pool.
bool isPoolReady() { return instance && instance->isBootDone(); }

bool isEffectResident(std::uint32_t effectId) {
  EffectPool::Found found;
  return instance && instance->find(effectId, found);
}

bool playResidentEffect(std::uint32_t effectId, const void* owner, std::int32_t id, const float position[4],
                        const float rotation[4], float scale) {
  EffectPool::Found found;
  if (!instance || !instance->find(effectId, found)) return false;
  // Flags of 0 mean no sound, so the two banks go unused, and a return of the instance id, where
  // -1 marks failure. The test is not "below 0" because a generated id can be negative: serial
  // 0xFFFF shifted left by 16 is -65536.
  return found.container->playWithOffset(static_cast<std::uint32_t>(found.index), owner, nullptr, position, rotation,
                                         scale, id, 0, 1.0f, 0, 0) != -1;
}

const ovn::ColorFadeTask::EffectSource kFadeSource{&isPoolReady, &isEffectResident, &playResidentEffect};

}  // namespace

void EffectPool::createInstance() {
  if (instance) return;
  void* block = ovn::memory::allocate(sizeof(EffectPool), "EffectPool", 0);
  // The constructor stores itself in instance, so the result of new is not kept; if the allocation
  // fails, instance stays null.
  if (block) new (block) EffectPool();
}

void EffectPool::destroyInstance() {
  if (!instance) return;
  EffectPool* pool = instance;
  pool->releaseBootGroups();
  pool->~EffectPool();
  ovn::memory::release(pool);
}

EffectPool* EffectPool::getInstance() { return instance; }

EffectPool::EffectPool() {
  instance = this;
  table_.load(kTablePath);
  ovn::ColorFadeTask::setEffectSource(&kFadeSource);
}

EffectPool::~EffectPool() {
  ovn::ColorFadeTask::setEffectSource(nullptr);
  // Containers go first because each lets go of its entries' files through files_, destroying and
  // unlisting those without users. Only files still listed after that are forced out below; the
  // other way round, entries would release files already destroyed.
  for (Resident& resident : residents_) destroyContainer(resident.container);
  residents_.clear();
  for (EffectFile* file : files_) {
    file->release(true);
    file->~EffectFile();
    ovn::memory::release(file);
  }
  files_.clear();
  table_.release(false);
  if (instance == this) instance = nullptr;
}

EffectPool::Resident* EffectPool::findResident(std::uint32_t id) {
  for (Resident& resident : residents_) {
    if (resident.nameId == id) return &resident;
  }
  return nullptr;
}

std::uint32_t EffectPool::addResident(const char* name, bool boot) { return add(name, boot, Fill::kTable, nullptr); }

std::uint32_t EffectPool::addResidentFromList(const char* name, const EffectFileList& list) {
  return add(name, false, Fill::kList, &list);
}

std::uint32_t EffectPool::addResidentFromJson(const char* path) { return add(path, false, Fill::kJson, nullptr); }

// Returns the name's id even when nothing was added, and isLoading answers false for such an id,
// so a caller waiting on it does not hang. For a name already held, the fill, list and boot flag
// of the new call are ignored. With Fill::kJson the name is the file's path, so the path's id is
// the one to release.
std::uint32_t EffectPool::add(const char* name, bool boot, Fill fill, const EffectFileList* list) {
  const std::uint32_t id = ovn::crc32String(name);
  if (!name) return id;
  if (Resident* resident = findResident(id)) {
    ++resident->refCount;
    return id;
  }
  Resident resident;
  if (!EffectFileContainer::copyNameChecked(resident.name, sizeof(resident.name), name, std::strlen(name))) return id;
  EffectFileContainer* container = makeContainer(&files_);
  if (!container) return id;
  resident.container = container;
  resident.nameId = id;
  resident.refCount = 1;
  resident.boot = boot ? 1 : 0;
  residents_.push(resident);
  switch (fill) {
    case Fill::kTable:
      container->loadFromTable(name);
      break;
    case Fill::kList:
      container->loadFromList(*list);
      break;
    case Fill::kJson:
      container->requestList(name);
      break;
  }
  return id;
}

// Asking also drives the load: each call runs one update step of the container, and a JSON list
// turns into entries only in such a step. Call it until it answers false.
bool EffectPool::isLoading(std::uint32_t id) {
  Resident* resident = findResident(id);
  return resident && resident->container->update();
}

void EffectPool::releaseResident(std::uint32_t id) {
  for (std::uint32_t i = 0; i < residents_.count(); ++i) {
    Resident& resident = residents_[i];
    if (resident.nameId != id) continue;
    // Two adds need two releases: the count goes 2, 1, 0 and the container is destroyed at 0.
    // After eraseAt the reference no longer names this resident, hence the return straight away.
    if (--resident.refCount <= 0) {
      destroyContainer(resident.container);
      residents_.eraseAt(i);
    }
    return;
  }
}

// When several residents hold the effect, the first in the list wins. The container in out is
// borrowed and valid only while its resident is held; a miss resets out, so no earlier result
// lingers.
bool EffectPool::find(std::uint32_t effectId, Found& out) const {
  for (const Resident& resident : residents_) {
    const std::int32_t index = resident.container->findIndex(effectId);
    if (index >= 0) {
      out.container = resident.container;
      out.index = index;
      return true;
    }
  }
  out = Found{};
  return false;
}

bool EffectPool::findByName(const char* name, Found& out) const { return find(ovn::crc32String(name), out); }

// Takes one step per call and answers true while work remains. With two groups the index goes 0,
// 1, 2, so at the end it equals kBootGroupCount, and releaseBootGroups, which stops below the
// index, covers them all.
bool EffectPool::updateLoading() {
  switch (loading_) {
    case kLoadingTable:
      if (table_.isLoading()) return true;
      bootGroupIndex_ = 0;
      loading_ = kLoadingAddGroup;
      return true;
    case kLoadingAddGroup:
      bootGroupIds_[bootGroupIndex_] = addResident(kBootGroups[bootGroupIndex_], true);
      loading_ = kLoadingWaitGroup;
      return true;
    case kLoadingWaitGroup: {
      Resident* group = findResident(bootGroupIds_[bootGroupIndex_]);
      // A group that could not be added has no resident and counts as finished, so it does not
      // hold up the start.
      if (group && group->container->update()) return true;
      if (++bootGroupIndex_ < kBootGroupCount) {
        loading_ = kLoadingAddGroup;
        return true;
      }
      loading_ = kLoadingDone;
      bootDone_ = 1;
      return false;
    }
    case kLoadingDone:
      return false;
    default:
      return true;
  }
}

void EffectPool::releaseBootGroups() {
  for (std::int32_t i = 0; i < bootGroupIndex_ && i < kBootGroupCount; ++i) {
    // A cleared id (0) was released before; no boot group has the empty
    // name that 0 stands for.
    if (bootGroupIds_[i] != 0) releaseResident(bootGroupIds_[i]);
    bootGroupIds_[i] = 0;
  }
}

// The effect table's columns.
std::int32_t EffectPool::column(const std::uint8_t* table, const char* name) const {
  return table_.findColumn(table, ovn::crc32String(name));
}

const std::uint8_t* EffectPool::findTable(const char* name) const {
  return name ? table_.findTable(ovn::crc32String(name)) : nullptr;
}

std::int32_t EffectPool::getRowCount(const std::uint8_t* table) const { return table_.getRowCount(table); }

const char* EffectPool::getEffectName(const std::uint8_t* table, std::int32_t row) const {
  return table_.getString(table, column(table, "effect"), row);
}

std::int32_t EffectPool::findEffectRow(const std::uint8_t* table, std::uint32_t effectId) const {
  const std::int32_t effect = column(table, "effect");
  const std::int32_t rows = getRowCount(table);
  // Without an "effect" column the loop does not run and the answer is -1. Unset cells are skipped
  // before their id is compared, and the first of several matching rows wins.
  for (std::int32_t row = 0; effect >= 0 && row < rows; ++row) {
    if (table_.getString(table, effect, row) && table_.getStringId(table, effect, row) == effectId) return row;
  }
  return -1;
}

const char* EffectPool::getSoundName(const std::uint8_t* table, std::int32_t row) const {
  return table_.getString(table, column(table, "sound"), row);
}

std::int32_t EffectPool::getSoundBank(const std::uint8_t* table, std::int32_t row, bool& noPosition) const {
  noPosition = false;
  const char* text = table_.getString(table, column(table, "bank"), row);
  // The container's sound queueing takes a bank of -1 as its bank A, so a row without a bank cell
  // plays from the caller's bank.
  if (!text) return -1;
  const char* slash = std::strchr(text, '/');
  if (!slash) return SoundManager::sheetIndexByName(text);
  noPosition = true;
  // Every bank name is short: a longer one is unknown.
  char bank[64];
  const std::uint64_t length = static_cast<std::uint64_t>(slash - text);
  // One byte is kept for the terminator, so 63 characters still fit and 64 give -1. For "abc/x"
  // the length is 3 and "abc" is looked up; the text after the slash is not used.
  if (length >= sizeof(bank)) return -1;
  std::memcpy(bank, text, length);
  bank[length] = '\0';
  return SoundManager::sheetIndexByName(bank);
}

float EffectPool::getSoundDelay(const std::uint8_t* table, std::int32_t row) const {
  return table_.getFloat(table, column(table, "delay"), row);
}

// -1 stands for an unknown effect as well as a row without a bank; the slash mark of the bank cell
// is not passed on.
std::int32_t EffectPool::getSoundBankByName(const char* tableName, const char* effectName) const {
  const std::uint8_t* table = findTable(tableName);
  const std::int32_t row = effectName ? findEffectRow(table, ovn::crc32String(effectName)) : -1;
  bool noPosition = false;
  return row >= 0 ? getSoundBank(table, row, noPosition) : -1;
}

const char* EffectPool::getSoundNameByName(const char* tableName, const char* effectName) const {
  const std::uint8_t* table = findTable(tableName);
  const std::int32_t row = effectName ? findEffectRow(table, ovn::crc32String(effectName)) : -1;
  return row >= 0 ? getSoundName(table, row) : nullptr;
}

void EffectPool::noteNoSoundQueue(const char* cueName) {
  // exchange sets the flag and returns its old value in one step, so even with plays on several
  // threads only the first call gets past it.
  if (!noSoundQueueNoted_.exchange(true) && ovn::ErrorMessage::instance_) {
    ovn::ErrorMessage::instance_->addFormat("[EffectFileContainer]sound %s not queued: no effect sequencer", cueName);
  }
}

}  // namespace vask
