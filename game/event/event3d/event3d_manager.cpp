/*
 * Keeps one list of reference-counted scene loaders and runs the scenes they hold. A load either
 * adds a user to the listed loader with the same file-name hash or appends a new one; the loader's
 * task can still be null after that, so code that needs the scene tests getTask() first. Each
 * frame, update, draw and advanceClocks walk that list for the playback step, the late step and
 * the clocks. Loading and releasing go by the hash of the file name with extension, playing and
 * state queries by the base-name hash, and the two must not be mixed up. play and stopAll share a
 * flag with update that changes the order of the next playback pass.
 */
#include "game/event/event3d/event3d_manager.h"

#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/app/timer.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "game/event/event3d/event3d_task.h"
#include "game/event/service/event_config_file.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/view/d2a_ultimate_subtitle_text.h"
#include "game/sound/bgm_names.h"

namespace vask {
namespace {

Event3dManager* event3dManagerInstance = nullptr;

std::uint32_t event3dManagerNameIdOf(const char* name) { return ovn::crc32String(name ? name : ""); }

bool isPlayingOrWaiting(const Event3dTask* task) { return task && (task->isPlaying() || task->isWaiting()); }

// Lets play hand an unset cut or marker to the scene as null. The result points into text, so it
// holds only while that string stays alive and unchanged.
const char* noneIfEmpty(const ovn::SimpleString& text) { return text.empty() ? nullptr : text.c_str(); }

// Copies the bytes because a table field may stand at any alignment; reading it through a cast
// pointer would be undefined. The value is taken in the machine's own byte order.
std::uint32_t readU32(const std::uint8_t* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

Event3dManager* Event3dManager::createInstance(ovn::TaskBase* parent) {
  if (!event3dManagerInstance && parent) event3dManagerInstance = new ("Event3dManager") Event3dManager(parent);
  return event3dManagerInstance;
}

Event3dManager* Event3dManager::getInstance() { return event3dManagerInstance; }

Event3dManager::Event3dManager(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "Event3dManager", kOptionTimeChannel, 0),
      messageSubscription_(kCategory, [this](const message::messageData& m) { onMessage(m); }) {
  // Both reads are only started in this constructor; readEventConfig polls them to their end.
  configList_ = new ("Event3dConfigList") Event3dConfigList();
  if (configList_) configList_->requestLoad();
  subtitleView_ = D2aUltimateSubtitleText::create(this);
  eventExFile_.load(kEventExFile);
}

Event3dManager::~Event3dManager() {
  delete configList_;
  configList_ = nullptr;
  if (event3dManagerInstance == this) event3dManagerInstance = nullptr;
  bgmOverrides_.clear();
  subtitleExcludedIds_.clear();
  eventExFile_.release(false);
  // The scenes go with their loaders: a manager torn down with the tree
  // leaves no scene behind.
  for (Event3dLoaderRefCounter* loader : loaders_) delete loader;
  loaders_.clear();
}

void Event3dManager::showSubtitle(const char16_t* text) {
  if (!subtitleView_) return;
  subtitleView_->setText(text);
  subtitleView_->show();
}

void Event3dManager::hideSubtitle() {
  if (subtitleView_) subtitleView_->hide();
}

// ---- Task steps ----

bool Event3dManager::readEventConfig() {
  if (configList_ && configList_->poll()) return false;
  // Keeps a repeated call from looking into the released file and from pushing the excluded ids a
  // second time.
  if (eventExRead_) return true;
  if (eventExFile_.isLoading()) return false;
  readEventExTable();
  eventExFile_.release(false);
  eventExRead_ = true;
  return true;
}

void Event3dManager::readEventExTable() {
  const std::uint8_t* table = eventExFile_.findTable(ovn::crc32String(kEventExTable));
  if (!table) return;
  // The records are read in the relocated record layout only: below it the
  // name fields are no addresses.
  if (eventExFile_.getVersion() < ovn::kDbRecordLayoutVersion) return;
  const std::uint8_t* data = eventExFile_.handle().getData();
  const std::uint64_t size = eventExFile_.handle().getSize();
  // The table pointer has to lie inside the loaded bytes before its offset is subtracted from the
  // size below; otherwise the unsigned result would wrap to a huge length.
  if (!data || table < data || table >= data + size) return;
  const std::uint64_t available = size - static_cast<std::uint64_t>(table - data);
  constexpr std::uint64_t kHeaderSize = 16;
  constexpr std::uint64_t kDescriptorSize = 8;
  if (available < kHeaderSize) return;
  // The header holds the column count at byte 8 and the row count at byte 12. One 8-byte
  // descriptor per column follows it, then the records: with 2 columns they start at 16 + 2 * 8 =
  // 32.
  const std::uint32_t columns = readU32(table + 8);
  const std::uint32_t rows = readU32(table + 12);
  // Counts with the top bit set are refused. What remains fits 31 bits, so the 64-bit products
  // below cannot overflow.
  if (static_cast<std::int32_t>(columns) < 0 || static_cast<std::int32_t>(rows) < 0) return;
  const std::uint64_t first = kHeaderSize + std::uint64_t{columns} * kDescriptorSize;
  // The first test protects the subtraction in the second from wrapping. With records starting at
  // 32, 10 rows take 160 bytes, so at least 192 must be available.
  if (first > available || std::uint64_t{rows} * kEventExRecordSize > available - first) return;
  // Every name must point at a text inside the file (the loaded bytes end
  // with a zero byte), or nothing is taken.
  const std::uint8_t* records = table + first;
  const auto nameOf = [&](std::uint32_t row) -> const char* {
    std::uintptr_t address;
    std::memcpy(&address, records + std::uint64_t{row} * kEventExRecordSize, sizeof address);
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // The address is compared as an integer and turned into a pointer only once it is known to lie
    // in the file.
    if (address < begin || address >= begin + size) return nullptr;
    return reinterpret_cast<const char*>(address);
  };
  // A full pass over the names comes before the first push, so one bad name leaves the exclusion
  // list untouched instead of half filled.
  for (std::uint32_t row = 0; row < rows; ++row) {
    if (!nameOf(row)) return;
  }
  for (std::uint32_t row = 0; row < rows; ++row) {
    // The flag is the byte right behind the 8-byte name reference. Only records with a zero flag
    // go into the exclusion list.
    const std::uint8_t flag = records[std::uint64_t{row} * kEventExRecordSize + 8];
    if (flag != 0) continue;
    subtitleExcludedIds_.push(ovn::crc32String(nameOf(row)));
  }
}

void Event3dManager::update(float dt) {
  // Set when a scene was asked to stop without the immediate flag. In that one update the stopping
  // scenes go first, so a scene started in their place takes its step after theirs even if it
  // stands earlier in the list.
  if (stopPending_) {
    for (Event3dLoaderRefCounter* loader : loaders_) {
      Event3dTask* task = loader->getTask();
      if (task && task->getState() == Event3dTask::kStateStopping) task->execute(dt);
    }
    // A scene may have stopped in the pass above: it is not run twice.
    for (Event3dLoaderRefCounter* loader : loaders_) {
      Event3dTask* task = loader->getTask();
      if (task && task->getState() != Event3dTask::kStateStopping) task->execute(dt);
    }
    stopPending_ = false;
  } else {
    // The count is read again on each turn, so a loader appended during a scene's step is still
    // reached in this pass.
    for (std::uint32_t i = 0; i < loaders_.count(); ++i) {
      if (Event3dTask* task = loaders_[i]->getTask()) task->execute(dt);
    }
  }
  // The music clock moves only while a cue name is set. It follows timer channel 1 and falls back
  // to dt when there is no timer.
  if (!eventBgmCueName.empty()) {
    const ovn::Timer* timer = ovn::Timer::getInstance();
    eventBgmElapsed += timer ? timer->channelDelta(1) : dt;
  }
}

void Event3dManager::draw(float dt) {
  for (Event3dLoaderRefCounter* loader : loaders_) {
    if (Event3dTask* task = loader->getTask()) task->lateUpdate(dt);
  }
}

void Event3dManager::advanceClocks(float dt) {
  for (Event3dLoaderRefCounter* loader : loaders_) {
    if (Event3dTask* task = loader->getTask()) task->update(dt);
  }
}

// ---- Loading ----

Event3dLoaderRefCounter* Event3dManager::loadEvent(const char* name, std::int32_t kind, std::int32_t mainActorId) {
  return acquireLoader(name, kind, kind == 1 || kind == 3 ? 0 : 1, mainActorId);
}

Event3dLoaderRefCounter* Event3dManager::loadEventForced(const char* name, std::int32_t kind,
                                                          std::int32_t mainActorId) {
  return acquireLoader(name, kind, 1, mainActorId);
}

Event3dLoaderRefCounter* Event3dManager::acquireLoader(const char* name, std::int32_t kind,
                                                        std::int32_t prepareAtOnce, std::int32_t mainActorId) {
  // An empty name names no file: it would only fail its load.
  if (!name || name[0] == '\0') return nullptr;
  const std::uint32_t id = ovn::crc32String(name);
  for (Event3dLoaderRefCounter* loader : loaders_) {
    if (loader->fileNameId() == id) {
      // Every successful call adds one user and needs its own releaseLoader: after two loads and
      // one release the loader is still listed with a count of 1.
      ++loader->refCount;
      return loader;
    }
  }
  auto* loader = new ("Event3dLoaderRefCounter") Event3dLoaderRefCounter();
  if (!loader) return nullptr;
  loader->loadEvent(name, kind, prepareAtOnce, mainActorId);
  loader->refCount = 1;
  loaders_.push(loader);
  return loader;
}

void Event3dManager::releaseLoader(const char* name) {
  if (!name) return;
  const std::uint32_t id = ovn::crc32String(name);
  // The index moves on only when the loader stays, because after eraseAt the slot i holds an
  // element that has not been looked at yet.
  for (std::uint32_t i = 0; i < loaders_.count();) {
    Event3dLoaderRefCounter* loader = loaders_[i];
    // The decrement stands behind the name test, so loaders of other files keep their count. The
    // entry leaves the list before the delete, so nothing run by the destructor can find the dying
    // loader there.
    if (loader->fileNameId() == id && --loader->refCount <= 0) {
      loaders_.eraseAt(i);
      delete loader;
      continue;
    }
    ++i;
  }
}

void Event3dManager::releaseAllLoaders() {
  // Counts are not consulted, so a loader pointer that a user still holds dangles after this call.
  for (Event3dLoaderRefCounter* loader : loaders_) delete loader;
  loaders_.clear();
  bgmOverrides_.clear();
}

const Event3dLoaderRefCounter* Event3dManager::findLoader(const char* name) const {
  if (!name) return nullptr;
  const std::uint32_t id = ovn::crc32String(name);
  for (const Event3dLoaderRefCounter* loader : loaders_) {
    if (loader->fileNameId() == id) return loader;
  }
  return nullptr;
}

bool Event3dManager::isLoading(const char* name) const {
  if (!name) {
    for (const Event3dLoaderRefCounter* loader : loaders_) {
      if (loader->isBusy()) return true;
    }
    return false;
  }
  const std::uint32_t id = ovn::crc32String(name);
  // Walks from the end so that the latest of several loaders with one base name answers. The test
  // happens before the decrement, so the body sees count - 1 down to 0 and an empty list is
  // skipped. An unknown name counts as not loading.
  for (std::uint32_t i = loaders_.count(); i-- > 0;) {
    if (loaders_[i]->baseNameId() == id) return loaders_[i]->isBusy();
  }
  return false;
}

// Meant to be called repeatedly until it answers true: one call starts the load, later ones find
// the loader, wait for its task, ask it to prepare and then report its progress.
bool Event3dManager::prepare(const char* name, std::int32_t mainActorId) {
  // No name, no document: nothing to wait for.
  if (!name || name[0] == '\0') return true;
  const std::uint32_t id = ovn::crc32String(name);
  Event3dLoaderRefCounter* found = nullptr;
  for (Event3dLoaderRefCounter* loader : loaders_) {
    if (loader->baseNameId() == id) {
      found = loader;
      break;
    }
  }
  if (!found) {
    ovn::SimpleString fileName(name);
    fileName.appendCStr(".event");
    // For the name "intro" this loads "intro.event" and takes one user, which stays until
    // releaseLoader is called with that full file name. Later calls find the loader by its base
    // name and add no further user.
    found = acquireLoader(fileName.c_str(), Event3dTask::kKindAbsolute, 0, mainActorId);
  }
  if (!found || found->hasFailed()) return true;
  Event3dTask* task = found->getTask();
  if (!task) return false;
  // The request is made only in the idle state, so a scene that has left it is not asked again by
  // a caller that keeps polling.
  if (task->getState() == Event3dTask::kStateIdle) task->requestPrepare(mainActorId);
  return task->isPrepared();
}

// ---- Playing ----

bool Event3dManager::play(const Event3dPlayParam& p) {
  const std::uint32_t id = event3dManagerNameIdOf(p.name.c_str());
  Event3dTask* task = findEventById(id);
  if (!task) {
    // A listed loader that has not failed can still deliver its task, so the caller just gets
    // false and may try again. The message goes out only when no such loader exists and waiting
    // would never end.
    bool held = false;
    for (const Event3dLoaderRefCounter* loader : loaders_) {
      held = held || (loader->baseNameId() == id && !loader->hasFailed());
    }
    if (!held) message::sendMessageData({kCategory, kCodeWaitMarker, 0}, message::ROUTE_LOCAL, false);
    return false;
  }
  const bool started = task->play(p.position, p.rotation, 0, p.arg, noneIfEmpty(p.startCut), noneIfEmpty(p.endCut),
                                  noneIfEmpty(p.startMarker), p.markerType);
  // The new scene is started before the others are stopped, so a refused start leaves the running
  // scenes alone.
  if (!started) return false;
  for (Event3dLoaderRefCounter* loader : loaders_) {
    Event3dTask* other = loader->getTask();
    if (other == task || !isPlayingOrWaiting(other)) continue;
    other->stop(false);
    stopPending_ = true;
  }
  return true;
}

bool Event3dManager::continueAnyEvent(const char* name) {
  Event3dTask* task = name ? findEventById(ovn::crc32String(name)) : firstWaitingEvent();
  // A named event can be in any state, so the wait state is tested here for both ways of finding
  // the task.
  return task && task->isWaiting() && task->continueFromWait();
}

void Event3dManager::stopAll(bool immediate) {
  for (Event3dLoaderRefCounter* loader : loaders_) {
    Event3dTask* task = loader->getTask();
    if (!isPlayingOrWaiting(task)) continue;
    task->stop(immediate);
    // An immediate stop leaves the flag as it was, so an ordered pass already requested by play
    // still takes place.
    if (!immediate) stopPending_ = true;
  }
}

void Event3dManager::setCharaSwitch(std::int32_t charaId, bool flag, std::int32_t value) {
  for (Event3dLoaderRefCounter* loader : loaders_) {
    Event3dTask* task = loader->getTask();
    // Nothing is stored in the manager: a scene that starts playing after this call does not
    // receive the value from here.
    if (isPlayingOrWaiting(task)) task->setCharaSwitch(charaId, flag, value);
  }
}

void Event3dManager::resetCharaSwitches() {
  for (Event3dLoaderRefCounter* loader : loaders_) {
    Event3dTask* task = loader->getTask();
    if (isPlayingOrWaiting(task)) task->resetCharaSwitches();
  }
}

// ---- Queries ----

Event3dTask* Event3dManager::findEventById(std::uint32_t id) const {
  for (const Event3dLoaderRefCounter* loader : loaders_) {
    // A loader without a task does not end the search, so another file with the same base name can
    // still supply the scene.
    if (loader->baseNameId() != id) continue;
    if (Event3dTask* task = loader->getTask()) return task;
  }
  return nullptr;
}

Event3dTask* Event3dManager::firstPlayingEvent() const {
  for (const Event3dLoaderRefCounter* loader : loaders_) {
    Event3dTask* task = loader->getTask();
    if (task && task->isPlaying()) return task;
  }
  return nullptr;
}

Event3dTask* Event3dManager::firstWaitingEvent() const {
  for (const Event3dLoaderRefCounter* loader : loaders_) {
    Event3dTask* task = loader->getTask();
    if (task && task->isWaiting()) return task;
  }
  return nullptr;
}

bool Event3dManager::isPlayingById(std::uint32_t id) const {
  const Event3dTask* task = findEventById(id);
  return task && task->isPlaying();
}

bool Event3dManager::isPlayingByName(const char* name) const { return name && isPlayingById(ovn::crc32String(name)); }

bool Event3dManager::isWaitingById(std::uint32_t id) const {
  const Event3dTask* task = findEventById(id);
  return task && task->isWaiting();
}

bool Event3dManager::isStartingByName(const char* name) const {
  if (!name) return false;
  const Event3dTask* task = findEventById(ovn::crc32String(name));
  return task && task->isStarting();
}

bool Event3dManager::hasMarkerFired(std::uint32_t id, std::int32_t markerId) const {
  const Event3dTask* task = findEventById(id);
  return isPlayingOrWaiting(task) && task->hasMarkerFired(static_cast<std::uint32_t>(markerId));
}

const char* Event3dManager::getEventName(std::uint32_t fileNameId) const {
  for (const Event3dLoaderRefCounter* loader : loaders_) {
    if (loader->fileNameId() != fileNameId) continue;
    if (const Event3dTask* task = loader->getTask()) return task->getName();
  }
  return nullptr;
}

// ---- Resources ----

void Event3dManager::makeResourceName(std::int32_t kind, ovn::SimpleString& out, const ovn::SimpleString& in) {
  if (in.empty()) {
    out = ovn::SimpleString();
    return;
  }
  const char* suffix = ".xxx";
  switch (kind) {
    case 0: suffix = ".mtb"; break;
    case 1: suffix = ".amtb"; break;
    case 2:
    case 4: suffix = ""; break;
    case 3: suffix = ".mdl"; break;
    case 5: suffix = ".sa"; break;
    case 6: suffix = ".map"; break;
    default: break;
  }
  // The result is built in a local string, so the input is still whole while it is read even if
  // both parameters are one object. "box.dat" becomes "box.mdl" for kind 3 and "box" for kind 2.
  ovn::SimpleString result = ovn::removeExtension(in);
  result.appendCStr(suffix);
  out = result;
}

// ---- BGM overrides and subtitles ----

void Event3dManager::setEventBgm(std::int32_t eventId, std::int32_t characterKind) {
  Event3dBgmOverride entry;
  entry.eventId = eventId;
  entry.cueName.assignCStr(bossBgmName(characterKind));
  // Entries for the same event are not merged. findBgmOverride returns the first match, so the
  // earlier cue wins until the table is cleared.
  bgmOverrides_.push(entry);
}

const char* Event3dManager::findBgmOverride(std::int32_t eventId) const {
  for (const Event3dBgmOverride& entry : bgmOverrides_) {
    // The pointer leads into the table entry and must not be kept past a clear of the overrides.
    if (entry.eventId == eventId) return entry.cueName.c_str();
  }
  return nullptr;
}

void Event3dManager::onMessage(const message::messageData& msg) {
  if (msg.code != kCodeSceneStart) return;
  const std::int32_t eventId = msg.data.intsA.at(0);
  for (const Event3dBgmOverride& entry : bgmOverrides_) {
    // Zero is the default id of an entry and does not count as a match here.
    if (entry.eventId != 0 && entry.eventId == eventId) {
      // All overrides go, not just the matching one. The return has to follow at once, since
      // clearing ends the validity of the loop over the table.
      bgmOverrides_.clear();
      return;
    }
  }
}

bool Event3dManager::isSubtitleTarget(std::uint32_t fileNameId) const {
  if (ovn::getLanguageIndex() == 0 || !subtitleOptionEnabled_) return false;
  // The list is filled by readEventExTable, so before that has run no event is excluded.
  for (std::uint32_t id : subtitleExcludedIds_) {
    if (id == fileNameId) return false;
  }
  return true;
}

}  // namespace vask
