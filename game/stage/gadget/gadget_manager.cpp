/*
 * Keeps the scene's gadget groups and answers questions about the gadgets in them, while messages
 * steer shared switches, resets and a timed warp fade. Groups come from addGroup, which sets the
 * busy state; execute polls isLoading first, and the fade and cooldown advance once that reports
 * false. Kind queries go through an index rebuilt when change counters differ,
 * collectGadgetsByLabel through a scan of the actor manager's gadget category, and both return
 * weak handles. The const kind queries write mutable caches without a lock, so they belong on the
 * task tree's thread.
 */
#include "game/stage/gadget/gadget_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/environment_query.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"
#include "game/actor/actor_manager.h"
#include "game/actor/gadget_side.h"
#include "game/rules/rules_gadget_link.h"
#include "game/stage/gadget/accessories_model.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gimmick_item_folder.h"
#include "game/stage/gadget/gimmick_support_barrage.h"

namespace vask {

namespace {

// Set by createInstance and cleared by the destructor. It does not own the manager, which lives as
// a child of the task it was created under.
GadgetManager* instance_ = nullptr;

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// kGadgetFolder + fileName into out; false when it does not fit.
bool gadgetPath(char (&out)[256], const char* fileName) {
  // snprintf returns the full length without the terminator, so a result of 255 fits and 256 does
  // not. The folder takes 23 characters, which leaves 232 for fileName. A null fileName gives the
  // folder alone and still counts as a success.
  const int written = std::snprintf(out, sizeof out, "%s%s", GadgetManager::kGadgetFolder, fileName ? fileName : "");
  return written >= 0 && static_cast<std::size_t>(written) < sizeof out;
}

}  // namespace

GadgetManager* GadgetManager::createInstance(ovn::TaskBase* parent) {
  // Once an instance exists, parent is ignored and the manager stays under its first parent.
  if (!instance_ && parent) instance_ = new ("GadgetManager") GadgetManager(parent);
  return instance_;
}

GadgetManager* GadgetManager::getInstance() { return instance_; }

// The system group's id is hashed here from the same constant that query later passes to addGroup,
// so the id is known before the group exists. The message handler captures this, so the
// subscription must not outlive the manager.
GadgetManager::GadgetManager(ovn::TaskBase* parent)
    : TaskBase(parent, "GadgetManager", 0, 0),
      systemGroupId_(ovn::crc32String(kSystemGroupName)),
      subscription_(std::make_unique<message::MessageSubscription>(
          kMessageCategory, [this](const message::messageData& m) { onMessage(m); })) {}

GadgetManager::~GadgetManager() {
  if (instance_ == this) instance_ = nullptr;
  gadgetStates_.clear();
  gadgetStateIndex_.clear();
  subscription_.reset();
  // The groups are child tasks: the task base destroys them.
  groups_.clear();
}

bool GadgetManager::query() {
  // addGroup returns the existing group when there is one, so a repeated query makes no second
  // system group.
  addGroup(systemGroupName_);
  return true;
}

void GadgetManager::execute(float dt) {
  // isLoading moves the load state on as well as reporting it, so this call is needed every frame.
  // While it returns true, the fade timer and the shared cooldown stand still.
  if (isLoading()) return;
  if (fadeBusy_) updateWarpFade(dt);
  // The cooldown stops at exactly 0 instead of going negative: 0.01 left with a dt of 0.016 gives
  // 0.
  sharedCooldown_ = sharedCooldown_ - dt > 0.0f ? sharedCooldown_ - dt : 0.0f;
}

// ---- Groups -------------------------------------------------------------------------------

GadgetGroup* GadgetManager::addGroup(const char* name) {
  // A group is identified by the hash of its name alone, and a null name is looked up as the empty
  // text. A hit leaves the load state and the change counter as they were.
  if (GadgetGroup* group = findGroup(ovn::crc32String(name ? name : ""))) return group;
  auto* group = new ("GadgetManager") GadgetGroup(this, name);
  groups_.push(group);
  // Makes the kind index out of date, since its runs hold group pointers and follow the order of
  // groups_. Any code that edits groups_ must count the change too.
  ++groupChanges_;
  // Starts the wait again even from state 2, so a group added in the last busy step is waited for
  // as well.
  loadState_ = 1;
  return group;
}

std::int32_t GadgetManager::findGroupIndex(std::uint32_t id) const {
  for (std::uint32_t i = 0; i < groups_.count(); ++i) {
    if (groups_[i]->id() == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

GadgetGroup* GadgetManager::findGroup(std::uint32_t id) const {
  const std::int32_t index = findGroupIndex(id);
  return index < 0 ? nullptr : groups_[static_cast<std::uint32_t>(index)];
}

GadgetBase* GadgetManager::findGadgetById(std::uint32_t labelId) const {
  for (const GadgetGroup* group : groups_) {
    if (GadgetBase* gadget = group->findGadgetById(labelId)) return gadget;
  }
  return nullptr;
}

void GadgetManager::removeGroup(std::uint32_t id) {
  // The index moves on only past groups that stay: after eraseAt, place i holds a group not yet
  // looked at.
  for (std::uint32_t i = 0; i < groups_.count();) {
    GadgetGroup* group = groups_[i];
    if (group->id() != id) {
      ++i;
      continue;
    }
    group->clear();
    group->kill();
    groups_.eraseAt(i);
    ++groupChanges_;
  }
}

// The other groups are only taken off the list, neither cleared nor killed here. With [A, SYSTEM,
// B], A goes first, SYSTEM is stepped over at index 0, B goes at index 1, and removeGroup then
// clears and kills SYSTEM.
void GadgetManager::clearGroups() {
  for (std::uint32_t i = 0; i < groups_.count();) {
    if (groups_[i]->id() == systemGroupId_) {
      ++i;
    } else {
      groups_.eraseAt(i);
      ++groupChanges_;
    }
  }
  removeGroup(systemGroupId_);
}

// ---- Placement files ----------------------------------------------------------------------

std::uint32_t GadgetManager::loadGadgetFile(const char* groupName, const char* fileName) {
  // The group is found or created before the path is checked, so a name that is too long returns 0
  // but can still leave a new, empty group and a busy manager.
  GadgetGroup* group = addGroup(groupName);
  char path[256];
  return gadgetPath(path, fileName) ? group->addDataFile(path) : 0;
}

std::uint32_t GadgetManager::getDataId(const char* fileName) const {
  char path[256];
  return gadgetPath(path, fileName) ? ovn::crc32String(path) : 0;
}

bool GadgetManager::isLoading() {
  // Each call takes at most one step. When the last group becomes ready, that call moves 1 to 2
  // and still returns true; the next moves 2 to 0 and returns false. Calls from outside execute
  // advance the state too.
  switch (loadState_) {
    case 1:
      // A single group that is not ready keeps state 1. An empty group list passes the loop and
      // counts as ready.
      for (const GadgetGroup* group : groups_) {
        if (group->loadState() != GadgetGroup::kReady) return true;
      }
      loadState_ = 2;
      return true;
    case 2:
      loadState_ = 0;
      return false;
    default:
      return false;
  }
}

// ---- Queries ------------------------------------------------------------------------------

template <class Keep>
void GadgetManager::gatherByGroup(HandleList& out, bool readyOnly, Keep keep) const {
  // One scan of the gadget category for all the groups (each group's own
  // query scans it whole): the kept live gadgets with their group ids, in
  // actor-list order, then handed out group by group.
  const ActorManager* actors = ActorManager::getInstance();
  if (!actors || groups_.count() == 0) return;
  struct Kept {
    std::uint32_t groupId;
    const GadgetBase* gadget;
  };
  std::vector<Kept> kept;
  const std::int32_t count = actors->getActorCount(ActorBase::kCategoryGadget);
  for (std::int32_t i = 0; i < count; ++i) {
    const GadgetBase* gadget = asGadget(actors->getActor(ActorBase::kCategoryGadget, i, true));
    // The test of the gadget's own fields first: most gadgets fail it, and
    // their handles' blocks are then never read.
    if (gadget && keep(*gadget) && gadget->getSelfHandle().isAlive()) kept.push_back(Kept{gadget->groupId_, gadget});
  }
  // Walking the groups outside and the kept gadgets inside gives the promised order: with groups
  // A, B and kept gadgets b1, a1, b2 the result is a1, b1, b2. A gadget whose group is not listed
  // matches no pass and is dropped.
  for (const GadgetGroup* group : groups_) {
    if (readyOnly && group->loadState() != GadgetGroup::kReady) continue;
    for (const Kept& entry : kept) {
      if (entry.groupId == group->id()) out.push(entry.gadget->getSelfHandle());
    }
  }
}

// Uses the actor manager without a null test, so callers must have checked it, as findKind does.
// The three vectors are refilled from nothing, which invalidates every KindSpan pointer handed out
// before.
void GadgetManager::rebuildKindIndex() const {
  kindGadgets_.clear();
  kindRuns_.clear();
  kindSpans_.clear();
  const ActorManager* actors = ActorManager::getInstance();
  // Each gadget of a listed group with its kind and its group's place, in
  // actor-list order; a stable sort by (kind, place) keeps that order
  // within each group's run. Group ids are unique in groups_ (addGroup).
  struct Entry {
    std::int32_t kind;
    std::uint32_t place;
    const GadgetBase* gadget;
  };
  std::vector<Entry> entries;
  const std::int32_t count = actors->getActorCount(ActorBase::kCategoryGadget);
  entries.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
  std::uint32_t lastId = 0;
  std::int32_t lastPlace = -1;
  for (std::int32_t i = 0; i < count; ++i) {
    const GadgetBase* gadget = asGadget(actors->getActor(ActorBase::kCategoryGadget, i, true));
    if (!gadget) continue;
    // A group's gadgets mostly stand together in the list.
    if (lastPlace < 0 || gadget->groupId_ != lastId) {
      // Looks the place up again when the group id changes or the last lookup failed. The -1 start
      // value forces a lookup for the first gadget, whatever its group id.
      lastId = gadget->groupId_;
      lastPlace = findGroupIndex(lastId);
    }
    // Dead gadgets that are still listed go into the index too; eachOfKind tests for life at query
    // time, so a death alone needs no rebuild.
    if (lastPlace >= 0) entries.push_back(Entry{gadget->getDataKind(), static_cast<std::uint32_t>(lastPlace), gadget});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.kind != b.kind ? a.kind < b.kind : a.place < b.place;
  });
  // Cuts the sorted entries into nested ranges. Say g1 and g2 have kind 5 in group A, g3 has kind
  // 5 in group C and g4 has kind 9 in A. The runs are then A [0,2), C [2,3), A [3,4), and the
  // spans are kind 5 with runs [0,2) and 3 gadgets, kind 9 with runs [2,3) and 1 gadget.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    // A new span starts empty, with begin and end both at the next run's index; the steps below
    // grow end and the gadget total.
    if (i == 0 || entry.kind != entries[i - 1].kind) {
      const auto runs = static_cast<std::uint32_t>(kindRuns_.size());
      kindSpans_.push_back(KindSpan{entry.kind, runs, runs, 0});
    }
    // The kind has to be compared as well as the place: when one kind ends and the next begins in
    // the same group, the place does not change, yet the new span needs a run of its own.
    if (i == 0 || entry.kind != entries[i - 1].kind || entry.place != entries[i - 1].place) {
      const auto at = static_cast<std::uint32_t>(kindGadgets_.size());
      kindRuns_.push_back(KindRun{groups_[entry.place], at, at});
      ++kindSpans_.back().end;
    }
    kindGadgets_.push_back(entry.gadget);
    ++kindRuns_.back().end;
    ++kindSpans_.back().gadgets;
  }
  // Keys are kinds cast to unsigned, the same cast findKind uses, so a negative kind such as -1 is
  // found again. If the reset fails, findKind walks kindSpans_ instead.
  if (kindIndex_.reset(static_cast<std::uint32_t>(kindSpans_.size()), "GadgetManager")) {
    for (std::size_t i = 0; i < kindSpans_.size(); ++i) {
      kindIndex_.add(static_cast<std::uint32_t>(kindSpans_[i].kind), static_cast<std::int32_t>(i));
    }
  }
}

// The returned pointer leads into kindSpans_ and holds until the next rebuild, so use it before
// anything that may change the actor lists, gadget records or groups and then query again.
const GadgetManager::KindSpan* GadgetManager::findKind(std::int32_t kind) const {
  if (!ActorManager::getInstance() || groups_.count() == 0) return nullptr;
  const std::uint64_t lists = ActorManager::listChanges();
  const std::uint64_t records = GadgetBase::recordChanges();
  // kindIndexBuilt_ covers the first query, when the counters could still equal their stored start
  // values of 0. After that, a difference in any of the three counters triggers a rebuild.
  if (!kindIndexBuilt_ || kindIndexLists_ != lists || kindIndexRecords_ != records ||
      kindIndexGroups_ != groupChanges_) {
    rebuildKindIndex();
    kindIndexBuilt_ = true;
    kindIndexLists_ = lists;
    kindIndexRecords_ = records;
    kindIndexGroups_ = groupChanges_;
  }
  if (kindIndex_.ready()) {
    const std::int32_t at = kindIndex_.find(static_cast<std::uint32_t>(kind));
    return at < 0 ? nullptr : &kindSpans_[static_cast<std::size_t>(at)];
  }
  for (const KindSpan& span : kindSpans_) {
    if (span.kind == kind) return &span;
  }
  return nullptr;
}

// emit must not cause a rebuild, because span and run refer into the index's own vectors. The
// gadget pointers walked here are raw and rely on findKind having just compared the change
// counters.
template <class Emit>
void GadgetManager::eachOfKind(const KindSpan& span, bool readyOnly, Emit emit) const {
  for (std::uint32_t r = span.begin; r < span.end; ++r) {
    const KindRun& run = kindRuns_[r];
    // Readiness is tested here and not when the index is built, because a group's load state is
    // not among the counters that trigger a rebuild.
    if (readyOnly && run.group->loadState() != GadgetGroup::kReady) continue;
    for (std::uint32_t g = run.begin; g < run.end; ++g) {
      const ovn::WeakHandle& handle = kindGadgets_[g]->getSelfHandle();
      if (handle.isAlive()) emit(handle);
    }
  }
}

GadgetManager::HandleList GadgetManager::collectGadgetsOfKind(std::int32_t kind) const {
  HandleList out;
  const KindSpan* span = findKind(kind);
  if (!span) return out;
  // Sized once and written in place (no growth test a handle); the slots
  // of gadgets found dead stay empty past the count.
  out.resize(span->gadgets);
  ovn::WeakHandle* slot = out.data();
  // span->gadgets also counts dead gadgets and those of groups that are not ready, so it is an
  // upper limit and slot cannot run past the end. With 5 gadgets, 1 dead and 2 in a loading group,
  // 2 handles are written and the list is cut to 2.
  eachOfKind(*span, true, [&slot](const ovn::WeakHandle& handle) { *slot++ = handle; });
  out.truncate(static_cast<std::uint32_t>(slot - out.data()));
  return out;
}

void GadgetManager::appendGadgetsOfKind(HandleList& list, std::int32_t kind) const {
  const KindSpan* span = findKind(kind);
  if (!span) return;
  // Room for the largest possible addition on top of what the caller's list already holds; the
  // existing handles stay in front.
  list.reserve(list.count() + span->gadgets);
  eachOfKind(*span, false, [&list](const ovn::WeakHandle& handle) { list.push(handle); });
}

GadgetManager::HandleList GadgetManager::collectGadgetsByLabel(std::uint32_t labelId) const {
  HandleList out;
  // Labels have no index, so each call scans the whole gadget category.
  gatherByGroup(out, true, [labelId](const GadgetBase& gadget) { return gadget.labelId_ == labelId; });
  return out;
}

bool GadgetManager::hasOtherTypedGadget(std::int32_t value, const char* labelText) const {
  for (const GadgetGroup* group : groups_) {
    if (group->hasOtherTypedGadget(value, labelText)) return true;
  }
  return false;
}

GadgetBase* GadgetManager::findMarker(std::uint32_t groupId, std::uint32_t labelId) const {
  const GadgetGroup* group = findGroup(groupId);
  if (!group) return nullptr;
  for (GadgetBase* gadget : group->getGadgets()) {
    if (gadget->getDataType() == GadgetGroup::kTypeParmanent && gadget->getDataKind() == GadgetGroup::kKindMarker &&
        gadget->labelId_ == labelId) {
      return gadget;
    }
  }
  return nullptr;
}

GadgetBase* GadgetManager::findEventGadget(std::uint32_t groupId) const {
  return findMarker(groupId, ovn::crc32String("event_0"));
}

// ---- State registry -------------------------------------------------------------------------

GadgetStateRecord* GadgetManager::findGadgetState(std::uint32_t actorId) {
  // With the index ready, a miss is final and no scan follows, so every record pushed must also be
  // appended to the index. The returned pointer leads into gadgetStates_ and may not survive the
  // next push.
  if (gadgetStateIndex_.ready()) {
    const std::int32_t at = gadgetStateIndex_.find(actorId);
    return at < 0 ? nullptr : &gadgetStates_[static_cast<std::uint32_t>(at)];
  }
  for (GadgetStateRecord& record : gadgetStates_) {
    if (record.actorId == actorId) return &record;
  }
  return nullptr;
}

// Writes the fields that change during play and is shared by registration and update. Kind, group,
// label and ids are set once in addGadgetState, and sectorId is not touched. exportGadgetState has
// the 16 bytes of extra to fill.
void GadgetManager::fillGadgetState(GadgetStateRecord& record, const GadgetBase& gadget, std::uint8_t flag) {
  record.position = gadget.getPosition();
  record.scale = gadget.scale_;
  record.yaw = gadget.getRotation().y;
  record.flag = flag;
  record.state = gadget.getGadgetState();
  record.team = gadget.getTeam();
  record.progress = gadget.getGadgetProgress();
  gadget.exportGadgetState(record.extra);
}

bool GadgetManager::addGadgetState(const GadgetBase& gadget, std::uint8_t flag) {
  if (findGadgetState(gadget.getNameHash())) return false;
  GadgetStateRecord record;
  record.kind = gadget.getDataKind();
  record.groupId = static_cast<std::int32_t>(gadget.groupId_);
  record.actorId = gadget.getNameHash();
  record.label = gadget.label_;
  record.labelId = static_cast<std::int32_t>(gadget.labelId_);
  record.messageValue = static_cast<std::int32_t>(record.actorId);
  fillGadgetState(record, gadget, flag);
  gadgetStates_.push(record);
  // Must follow the push, since the stored position is count() - 1: the third record gets 2.
  // Positions stay valid because records are not removed while the manager lives.
  gadgetStateIndex_.append(record.actorId, static_cast<std::int32_t>(gadgetStates_.count() - 1), "GadgetStateIndex");
  return true;
}

bool GadgetManager::updateGadgetState(const GadgetBase& gadget, std::uint8_t flag) {
  GadgetStateRecord* record = findGadgetState(gadget.getNameHash());
  // Returns true on this path as well: the lookup has just missed, so addGadgetState cannot meet a
  // duplicate.
  if (!record) return addGadgetState(gadget, flag);
  fillGadgetState(*record, gadget, flag);
  return true;
}

// ---- Stage set-up -------------------------------------------------------------------------

void GadgetManager::addSupportBarrage(const StageData* setRecord) {
  stageSet_ = setRecord;
  // createSupportBarrage only looks the group up and returns null without it, so the system group
  // is made sure of first, even if query has not run yet.
  addGroup(systemGroupName_);
  createSupportBarrage(SupportBarrageRecord{}, Gimmick_SupportBarrage::kName, systemGroupId_, 0);
}

namespace {

// A gadget of Kind made from a record the stage set-up holds, into group
// (none: null), which then gathers the placement file's effects again.
template <class Kind, class Record>
GadgetBase* createInGroup(GadgetGroup* group, const Record& record, const char* name, std::uint32_t dataId) {
  if (!group) return nullptr;
  auto* gadget = new ("Gadget") Kind(group, name, ActorBase::kCategoryGadget, group->id(), record, dataId);
  // The effects held under dataId are released first, then the group is set back to the step after
  // gadget creation, from where it gathers effects again. Until it is ready once more,
  // collectGadgetsOfKind passes over its gadgets, while appendGadgetsOfKind still lists them.
  group->releaseDataEffects(dataId);
  group->setLoadState(GadgetGroup::kGadgetsCreated);
  return gadget;
}

}  // namespace

GadgetBase* GadgetManager::createSupportBarrage(const SupportBarrageRecord& record, const char* name,
                                                std::uint32_t groupId, std::uint32_t dataId) {
  return createInGroup<Gimmick_SupportBarrage>(findGroup(groupId ? groupId : systemGroupId_), record, name, dataId);
}

GadgetBase* GadgetManager::createModelAccessory(const std::uint8_t* record, const char* name, std::uint32_t groupId,
                                                std::uint32_t dataId) {
  return createInGroup<Accessories_Model>(findGroup(groupId ? groupId : systemGroupId_), record, name, dataId);
}

GadgetBase* GadgetManager::spawnModelGadget(const GadgetSpawnRecord& spawn, const char* name, std::uint32_t groupId,
                                            std::uint32_t preloadId) {
  // The model record's head (actor code, position, scale; no turn, no
  // shapes) and its label, the texts as the relocated records hold them.
  std::uint8_t record[Accessories_Model::kRecordSize] = {};
  // A null text is replaced before its address is stored, so the record's text fields do not carry
  // null pointers.
  const char* const actorCode = spawn.actorCode ? spawn.actorCode : "";
  const char* const label = spawn.recordName ? spawn.recordName : "";
  const char* const none = "";
  std::memcpy(record, &actorCode, sizeof actorCode);
  std::memcpy(record + GadgetBase::kHeadPosition, &spawn.position, sizeof spawn.position);
  std::memcpy(record + GadgetBase::kHeadSize, &spawn.scale, sizeof spawn.scale);
  std::memcpy(record + 96, &label, sizeof label);
  // The buffer starts as zeros, which would read as null pointers in these three text fields. Each
  // takes 8 bytes, and the last ends at byte 144.
  for (const std::uint32_t text : {120u, 128u, 136u}) std::memcpy(record + text, &none, sizeof none);
  return createInGroup<Accessories_Model>(findGroup(groupId ? groupId : systemGroupId_), record, name, preloadId);
}

// ---- Messages -----------------------------------------------------------------------------

void GadgetManager::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case 3:
    case 20002:
    case 20004:
    case 100006:
    case 100016:
      haltGadgets_ = 0;
      break;
    case 20001:
    case 20003:
    case 100015:
      haltGadgets_ = 1;
      break;
    case 20010:
      // Has an effect only together with eventMode_, as isEventBlocked shows. Code 100005 leaves
      // this switch as it is, so it counts again when event mode next begins.
      switchD_ = 1;
      break;
    case 20011:
      switchD_ = 0;
      break;
    case 40005:
      switchLostMatrix(static_cast<std::uint32_t>(data.intsB.at(0)), data.bools.at(0));
      break;
    case 40007:
    case 40009:
      // The reset comes before the answer, whose code is the request's plus one: 40007 gives 40008
      // and 40009 gives 40010. The host, or an offline game, answers itself locally; other
      // machines send the answer to the host.
      resetItemFolders(message.code == 40007, data.intsA.at(0), data.intsB.at(0));
      message::sendMessageData({4, message.code + 1, 0}, message::isHostOrOffline() ? message::ROUTE_LOCAL
                                                                                  : message::ROUTE_HOST,
                               false);
      break;
    case 40079:
      warpPoint_ = data.vectors.at(0);
      warpFlag_ = data.bools.at(0);
      warpValue_ = data.intsA.at(0);
      break;
    case 40084:
      startWarpFade(data.intsA.at(0), data.intsA.at(1), 0);
      break;
    case 40085:
      // The arguments change places compared with 40084. For intsA {7, 2}, 40084 asks for (7, 2,
      // 0), while 40085 asks for (hash of "event_0", 2, 7).
      startWarpFade(static_cast<std::int32_t>(ovn::crc32String("event_0")), data.intsA.at(1), data.intsA.at(0));
      break;
    case 40086:
      uncoverEarly();
      break;
    case 100001:
      message::sendMessageData({0x20, 100004, 0}, message::ROUTE_LOCAL, false);
      eventMode_ = 1;
      break;
    case 100005:
      eventMode_ = 0;
      break;
    case 180008:
      switchA_ = 1;
      break;
    case 180010:
      switchA_ = 0;
      break;
    default:
      break;
  }
}

// labelId counts only when byLabel is true; the team must match in both cases. Folders in groups
// that are still loading are left alone.
void GadgetManager::resetItemFolders(bool byLabel, std::int32_t labelId, std::int32_t team) const {
  for (const GadgetGroup* group : groups_) {
    if (group->loadState() != GadgetGroup::kReady) continue;
    for (const ovn::WeakHandle& handle : group->getKindGadgetHandles(GadgetGroup::kKindItemFolder)) {
      auto* folder = dynamic_cast<Gimmick_ItemFolder*>(handle.get<ActorBase>());
      // The dynamic_cast gives null for a handle without an actor as well as for another gadget
      // class, so one test covers both.
      if (!folder || folder->getTeam() != team) continue;
      if (byLabel) {
        if (folder->labelId_ != static_cast<std::uint32_t>(labelId)) continue;
      } else {
        // The reset by team covers the boxes of the two refill items only.
        const std::int32_t item = ovn::parseInt(folder->itemIdText());
        if (item != 10 && item != 11) continue;
      }
      folder->resetBox(true);
    }
  }
}

void GadgetManager::switchLostMatrix(std::uint32_t groupId, std::uint8_t enabled) const {
  GadgetGroup* group = findGroup(groupId);
  if (!group) return;
  for (const ovn::WeakHandle& handle : group->getTypeGadgetHandles(GadgetGroup::kTypeGimmick)) {
    auto* gadget = static_cast<GadgetBase*>(handle.get<ActorBase>());
    if (gadget->getDataKind() == GadgetGroup::kKindLostMatrix) gadget->enabled_ = enabled;
  }
  // Sent even when the group has no gadget of that kind; an unknown group gets no answer at all.
  // Receivers read the group id from intsB 0 and the group's value_ from intsB 1.
  message::appendData answer;
  answer.intsB.push(static_cast<std::int32_t>(group->id()));
  answer.intsB.push(group->value_);
  message::sendMessage({4, 40002, 0}, message::ROUTE_LOCAL, false, answer);
}

// ---- Warp fade ----------------------------------------------------------------------------

void GadgetManager::startWarpFade(std::int32_t a, std::int32_t b, std::int32_t c) {
  // A request during a running warp is dropped before the arguments are stored, so the pending
  // arrival keeps its own.
  if (fadeBusy_) return;
  fadeArgA_ = a;
  fadeArgB_ = b;
  fadeArgC_ = c;
  ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  if (!fade) {
    // Nothing would ever cover the screen, and the warp would never happen:
    // the arrival goes out at once.
    postWarpArrival();
    return;
  }
  if (!fadeCovered_) {
    fade->startFade(kWarpFadeChannel, false, kWhite, kWarpFadeSeconds, false);
    fadeCovered_ = 1;
  }
  fadeBusy_ = 1;
  // Zero marks the arrival as not yet posted; updateWarpFade tests for it once the cover fade has
  // ended.
  fadeTimer_ = 0.0f;
}

void GadgetManager::updateWarpFade(float dt) {
  ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  // The timer does not move while a fade runs, so kWarpCoverSeconds counts from the end of the
  // cover fade. The whole sequence takes about 1.5 + 5 + 1.5 = 8 seconds.
  if (fade && fade->isFading(kWarpFadeChannel)) return;
  // Reached with the cover flag down once the uncover fade has finished; only then can a new warp
  // start.
  if (!fadeCovered_) {
    fadeBusy_ = 0;
    return;
  }
  if (ovn::isNearlyZero(fadeTimer_)) postWarpArrival();
  // The timer must exceed the limit, not just reach it. With a dt of 0.5, the arrival is posted at
  // 0, the update at 5.0 still waits and the one at 5.5 starts uncovering.
  if (fadeTimer_ > kWarpCoverSeconds) {
    // Without the fade task (gone since the start) the screen counts as
    // uncovered, so the sequence still ends.
    if (fade) fade->startFade(kWarpFadeChannel, true, kWhite, kWarpFadeSeconds, false);
    fadeCovered_ = 0;
  }
  fadeTimer_ += dt;
}

void GadgetManager::uncoverEarly() {
  ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  if (!fade || !fadeCovered_) return;
  fade->startFade(kWarpFadeChannel, true, kWhite, kWarpFadeSeconds, false);
  // fadeBusy_ stays set here; updateWarpFade clears it when the uncover fade is over.
  fadeCovered_ = 0;
}

// The three stored arguments go out as intsA 0 to 2 in the order a, b, c, and the message stays on
// this machine.
void GadgetManager::postWarpArrival() const {
  message::appendData data;
  data.intsA.push(fadeArgA_);
  data.intsA.push(fadeArgB_);
  data.intsA.push(fadeArgC_);
  data.bools.push(1);
  message::sendMessage({4, 40076, 0}, message::ROUTE_LOCAL, false, data);
}

// The link reads the actor manager directly, so it can answer even when the scene has no
// GadgetManager. It is a static object, so the reference stays valid from one scene to the next.
const RulesGadgetLink& GadgetManager::rulesLink() {
  // A gadget that has died but is still listed gives way to a living one
  // with the same id; it is the answer only when no living one has the id.
  // Id 0 is no label's, so it finds nothing.
  static const RulesGadgetLink link{[](std::uint32_t gadgetId, RulesGadget& out) {
    const ActorManager* actors = ActorManager::getInstance();
    const std::int32_t count = actors && gadgetId ? actors->getActorCount(ActorBase::kCategoryGadget) : 0;
    const GadgetBase* found = nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
      const auto* gadget = dynamic_cast<const GadgetBase*>(actors->getActor(ActorBase::kCategoryGadget, i, true));
      if (!gadget || gadget->labelId_ != gadgetId) continue;
      if (!found) found = gadget;
      if (gadget->getSelfHandle().isAlive()) {
        found = gadget;
        break;
      }
    }
    // On a miss, out is left untouched, so callers must test the result before reading it.
    if (!found) return false;
    out.kind = found->getDataKind();
    out.group = static_cast<std::int32_t>(found->groupId_);
    out.state = found->getGadgetState();
    out.alive = found->getSelfHandle().isAlive();
    return true;
  }};
  return link;
}

const GadgetSide& GadgetManager::actorSide() {
  // Both entries fetch the instance at each call instead of storing it, since this table can
  // outlive a scene's manager. Without a manager, the fade reads as not busy and no marker is
  // found.
  static const GadgetSide side{
      [] { return getInstance() && getInstance()->isFadeBusy(); },
      [](std::uint32_t groupId, std::int32_t& dataKind) -> const ActorBase* {
        const GadgetManager* manager = getInstance();
        const GadgetBase* gadget = manager ? manager->findEventGadget(groupId) : nullptr;
        // dataKind is written only when a marker is found; otherwise the caller's value stays.
        if (gadget) dataKind = gadget->getDataKind();
        return gadget;
      },
  };
  return side;
}

}  // namespace vask
