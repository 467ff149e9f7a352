/*
 * Builds two lists of mission entries for a stage and runs the chosen one entry by entry. setup
 * fills both lists, first from the stage's rows, then from random draws over the side-mission
 * database. begin picks a list and announces its first entry; update then drives that entry's
 * handles and moves state_ from 2 (running) to 3 (result showing), and next takes it back to 2 for
 * a further entry or to 0 (idle) after the last. Incoming messages can start the current entry or
 * skip it. The verdict and the HUD getters are worked out from the handles on every call, so
 * nothing is cached.
 */
#include "game/rules/mission/challenge_mission_manager.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/database/side_mission_db.h"
#include "game/database/stage_data.h"
#include "game/rules/mission/side_mission_handle.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

// Limits closer to 0 than this count as "no time limit".
constexpr float kZeroLimit = 1.1920929e-7f;
// getText returns a reference, so its empty answer needs an object that outlives the call.
const ovn::SimpleStringWide kEmptyText;

bool isZeroLimit(float limit) { return limit > -kZeroLimit && limit < kZeroLimit; }

}  // namespace

ChallengeMissionManager* ChallengeMissionManager::create() {
  return createMissionObject<ChallengeMissionManager>("ChallengeMissionManager");
}

void ChallengeMissionManager::destroy(ChallengeMissionManager*& manager) { destroyMissionObject(manager); }

// The handler captures this, which stays valid because the class cannot be copied. subscription_
// is the last member, so it is constructed after the lists and timers that onMessage uses and
// destroyed before them.
ChallengeMissionManager::ChallengeMissionManager()
    : subscription_(kCategoryMask, [this](const message::messageData& m) { onMessage(m); }) {}

// Entry holds plain pointers and frees nothing itself, so the handles of both lists are released
// here.
ChallengeMissionManager::~ChallengeMissionManager() {
  for (ovn::SimpleVector<Entry>* list : {&challengeList_, &randomList_}) {
    for (Entry& entry : *list) {
      for (SideMissionHandle*& handle : entry.handles) SideMissionHandle::destroy(handle);
    }
  }
}

// ---- Set-up ----

void ChallengeMissionManager::setup(std::uint32_t stageId, const StageData* set) {
  // The order below matters: both builders read stageId_ and stageKey_, and the random list's
  // owner key uses the finished challenge list's count. The builders append without clearing, so
  // this is meant to run once per object.
  if (!set) return;
  stageId_ = stageId;
  stageKey_ = ovn::crc32String(set->name_);
  buildChallengeList(*set);
  buildRandomList();
}

// Sorts the eligible database rows into groups of one category each, so that draw can pick a
// category first and a mission second. The scan ends as soon as the 32nd group is opened; rows
// after that are not added even to groups that already exist.
ChallengeMissionManager::Groups ChallengeMissionManager::buildGroups() const {
  Groups groups;
  const std::int32_t rows = SideMissionDatabaseImple::count();
  for (std::int32_t i = 0; i < rows && static_cast<std::int32_t>(groups.count()) < kMaxGroups; ++i) {
    const SideMissionRow* row = SideMissionDatabaseImple::at(i);
    if (!row || row->listFlag() == 0 || SideMissionDatabaseImple::appliesToStage(*row, stageId_)) continue;
    const std::int32_t id = row->id();
    bool placed = false;
    for (ovn::SimpleVector<std::int32_t>& group : groups) {
      // A group is never empty, so its first id stands for the category of the whole group.
      if (!SideMissionDatabaseImple::sameCategory(group[0], id)) continue;
      // A group holds 32 ids; further ones of its category are left out.
      if (group.count() < kMaxGroupIds) group.push(id);
      placed = true;
      break;
    }
    if (!placed) {
      ovn::SimpleVector<std::int32_t> group;
      group.push(id);
      groups.push(group);
    }
  }
  return groups;
}

// Picks a random group, then a random id in it, and removes the group from working, so each
// category comes up once before any repeats. Only a refill can bring previous's category back:
// with groups A and B drawn as A, B, the refilled set may offer B again, which is rejected and
// used up, leaving A. groups must not be empty, or the index range would be 0 to -1; both callers
// check this.
std::int32_t ChallengeMissionManager::draw(const Groups& groups, Groups& working, std::int32_t previous) const {
  // The bound is what ends the loop when there is a single category: after the first draw every
  // refill offers that category again, so 32 attempts fail and 0 is returned.
  for (std::int32_t attempt = 0; attempt < kMaxDraws; ++attempt) {
    if (working.count() == 0) working = groups;
    const std::int32_t g = ovn::randomRange(0, static_cast<std::int32_t>(working.count()) - 1);
    const ovn::SimpleVector<std::int32_t>& group = working[static_cast<std::uint32_t>(g)];
    const std::int32_t id = group[static_cast<std::uint32_t>(ovn::randomRange(0, static_cast<std::int32_t>(group.count()) - 1))];
    working.eraseAt(static_cast<std::uint32_t>(g));
    if (previous == 0 || !SideMissionDatabaseImple::sameCategory(id, previous)) return id;
  }
  return 0;
}

// listSelector_ is still 0 while setup runs, so selected() is the challenge list here. The longest
// text is 17 characters, 11 for the number and the terminator, 29 in all, which fits the buffer.
std::int32_t ChallengeMissionManager::ownerKey() const {
  char text[40];
  std::snprintf(text, sizeof text, "ChallengeMission:%d", static_cast<std::int32_t>(selected().count()));
  return static_cast<std::int32_t>(ovn::crc32String(text));
}

// Takes a new handle into the entry, which owns it from then on. A null handle is dropped, so the
// loops over an entry's handles need no null check.
SideMissionHandle* ChallengeMissionManager::add(Entry& entry, SideMissionHandle* handle) {
  if (!handle) return nullptr;
  handle->setup();
  entry.handles.push(handle);
  return handle;
}

void ChallengeMissionManager::buildChallengeList(const StageData& set) {
  const Groups groups = buildGroups();
  Groups working;
  // working and previous live across the rows, so random rows spread over the categories even when
  // fixed rows stand between them.
  std::int32_t previous = 0;
  for (const ChallengeMission& row : set.challengeMissions) {
    const std::int32_t type = row.missionType_;
    if (type < 0 || type > 6) continue;
    if (type == 0 && groups.count() == 0) continue;
    // A random row that draws nothing makes no entry: an entry without handles
    // would count on the HUD and be judged failed.
    const std::int32_t drawn = type == 0 ? draw(groups, working, previous) : 0;
    if (type == 0 && drawn == 0) continue;
    challengeList_.push(Entry());
    Entry& entry = challengeList_[challengeList_.count() - 1];
    entry.type = type;
    // Must follow the push, because the key is made from the list's count. Skipped rows have
    // pushed nothing and so leave no gap in the numbering.
    const std::int32_t key = ownerKey();
    ovn::SimpleVector<const CharaData*> targets;
    for (std::int32_t index : row.targetCharIndices) targets.push(set.charaByListIndex(index));
    switch (type) {
      case 0:
        add(entry, SideMissionHandle::create(key, stageId_, stageKey_, drawn, -1, 0));
        previous = drawn;
        break;
      case 1:
      case 2:
        // One handle per target: allDone and judge need each of them decided, so all the named
        // heroes must fall. Type 3 instead puts all its targets into a single handle.
        for (const CharaData* chara : targets) {
          add(entry, SideMissionHandle::createDefeatHeroHandle(key, chara->charaName, row.timeLimit_, u"",
                                                               row.missionText_));
        }
        break;
      case 3: {
        ovn::SimpleVector<std::int32_t> ids;
        for (const CharaData* chara : targets) ids.push(static_cast<std::int32_t>(chara->charaNameId));
        add(entry, SideMissionHandle::createDefeatHeroesAtOnceHandle(key, ids, row.missionText_));
        break;
      }
      case 4:
      case 5:
        for (const CharaData* chara : targets) {
          add(entry, SideMissionHandle::createRushDefeatHeroHandle(key, chara->charaName, row.missionText_, type == 5));
        }
        break;
      default:
        if (row.escortCharIndices.count() > 0) {
          const CharaData* escort = set.charaByListIndex(row.escortCharIndices[0]);
          add(entry, SideMissionHandle::createClearMissionHandle(key, row.targetMission_,
                                                                 static_cast<std::int32_t>(escort->charaNameId),
                                                                 row.hpRate_, row.missionText_));
        }
        break;
    }
    // Types 1 and 2 have already passed the limit to their own handles. For the later types it
    // becomes a separate handle: a type 3 row with a limit of 90 ends up with two handles, the
    // condition and then the limit.
    if (type >= 3 && row.timeLimit_ > 0.0f) add(entry, SideMissionHandle::createTimeLimitHandle(key, row.timeLimit_));
  }
}

void ChallengeMissionManager::buildRandomList() {
  const Groups groups = buildGroups();
  Groups working;
  std::int32_t previous = 0;
  // Stops at 8 entries or when draw gives up. With a single category the list therefore has one
  // entry, since the second draw returns 0.
  while (groups.count() > 0 && static_cast<std::int32_t>(randomList_.count()) < kMaxRandomEntries) {
    const std::int32_t key = ownerKey();
    const std::int32_t id = draw(groups, working, previous);
    if (id == 0) break;
    randomList_.push(Entry());
    Entry& entry = randomList_[randomList_.count() - 1];
    entry.type = 0;
    add(entry, SideMissionHandle::create(key, stageId_, stageKey_, id, -1, 0));
    previous = id;
  }
}

// ---- Running ----

void ChallengeMissionManager::postValues(std::int32_t code, std::int32_t a, std::int32_t b, bool withValues) {
  message::appendData data;
  if (withValues) {
    data.intsB.push(a);
    data.intsB.push(b);
  }
  message::sendMessage({2048, code, 0}, message::ROUTE_LOCAL, false, data);
}

void ChallengeMissionManager::begin(std::int32_t selector) {
  // The count tested is that of the list selected before this call. The newly chosen list may
  // still be empty, and update then finds no entry and finishes the run.
  if (state_ != 0 || selected().count() == 0) return;
  current_ = 0;
  graceTimer_ = 0.0f;
  listSelector_ = selector == 0 || selector == 1 ? selector : 0;
  echoStep("challenge: %s list of %d", listSelector_ == 0 ? "stage" : "random", static_cast<int>(selected().count()));
  postValues(kCodeAnnounce, current_, static_cast<std::int32_t>(selected().count()), true);
  state_ = 2;
}

const ChallengeMissionManager::Entry* ChallengeMissionManager::currentEntry() const {
  const ovn::SimpleVector<Entry>& list = selected();
  return current_ >= 0 && current_ < static_cast<std::int32_t>(list.count()) ? &list[static_cast<std::uint32_t>(current_)]
                                                                             : nullptr;
}

// Tells whether the entry is over, not whether it was won; judge decides that. An entry without
// handles counts as over.
bool ChallengeMissionManager::allDone(const Entry& entry) const {
  // A run-out time limit ends the entry wherever it stands among the
  // handles: it comes after the conditions it limits.
  for (const SideMissionHandle* handle : entry.handles) {
    if (handle->getKind() == SideMissionWork::kKindTimeLimit && handle->isDecided()) return true;
  }
  for (const SideMissionHandle* handle : entry.handles) {
    if (handle->getKind() != SideMissionWork::kKindTimeLimit && !handle->isDecided()) return false;
  }
  return true;
}

void ChallengeMissionManager::update(float dt) {
  if (state_ == 0) return;
  const Entry* entry = currentEntry();
  if (!entry) {
    // The list chosen at begin was empty: nothing to show.
    postValues(kCodeAllShown, 0, 0, false);
    state_ = 0;
    return;
  }
  if (state_ == 2) {
    // Handles are updated during the grace time too, so a condition may be decided early, but the
    // entry is not judged until the grace has passed. The frame that completes it still returns:
    // with a dt of 1.0 the timer reaches 3.0 on the third frame and the verdict can come on the
    // fourth.
    for (SideMissionHandle* handle : entry->handles) handle->update(dt);
    if (graceTimer_ < kGraceSeconds) {
      graceTimer_ += dt;
      return;
    }
    if (allDone(*entry)) {
      resultTimer_ = 0.0f;
      const std::int32_t verdict = judge(current_);
      echoStep("challenge: %d %s", static_cast<int>(current_ + 1), verdict == 1 ? "cleared" : "failed");
      postValues(kCodeOver, current_, verdict, true);
      state_ = 3;
    }
    return;
  }
  if (state_ == 3) {
    resultTimer_ += dt;
    if (resultTimer_ > kResultSeconds) next();
  }
}

// Reached from the result timer or from a skip message; a skipped entry gets no kCodeOver message.
// After the last entry current_ equals the list's count, so currentEntry gives null until begin
// sets it back to 0.
void ChallengeMissionManager::next() {
  ++current_;
  resultTimer_ = 0.0f;
  graceTimer_ = 0.0f;
  if (current_ < static_cast<std::int32_t>(selected().count())) {
    postValues(kCodeAnnounce, current_, static_cast<std::int32_t>(selected().count()), true);
    state_ = 2;
  } else {
    postValues(kCodeAllShown, 0, 0, false);
    state_ = 0;
  }
}

void ChallengeMissionManager::onMessage(const message::messageData& message) {
  // Both act only on an entry of the selected list: a late or repeated
  // message after the last entry would otherwise count past the list.
  const Entry* entry = currentEntry();
  if (!entry) return;
  // The state is not checked, so a start arriving while a result is showing puts the same entry
  // back into state 2 with a fresh grace time.
  if (message.code == kCodeStart) {
    for (SideMissionHandle* handle : entry->handles) handle->start();
    graceTimer_ = 0.0f;
    state_ = 2;
  } else if (message.code == kCodeNext) {
    next();
  }
}

// A single result of 2 fails the entry, and so does an undecided condition. An undecided time
// limit is passed over: a condition decided with result 1 while its limit still runs gives 1, but
// a limit that ends with the condition open gives 2. Without a decided handle the answer is 2.
std::int32_t ChallengeMissionManager::judge(std::int32_t row) const {
  const ovn::SimpleVector<Entry>& list = selected();
  if (row < 0 || row >= static_cast<std::int32_t>(list.count())) return 2;
  bool success = false;
  for (const SideMissionHandle* handle : list[static_cast<std::uint32_t>(row)].handles) {
    if (handle->isDecided()) {
      if (handle->getResult() == 2) return 2;
      success = true;
    } else if (handle->getKind() != SideMissionWork::kKindTimeLimit) {
      return 2;
    }
  }
  return success ? 1 : 2;
}

std::int32_t ChallengeMissionManager::clearedCount() const {
  std::int32_t cleared = 0;
  for (std::int32_t row = 0; row < static_cast<std::int32_t>(selected().count()); ++row) {
    // Entries not yet played have undecided conditions and are judged 2, so they do not add to the
    // count during a run.
    if (judge(row) == 1) ++cleared;
  }
  return cleared;
}

// ---- HUD accessors ----

namespace {

// Only the upper end is checked; callers must deal with a negative col first.
const SideMissionHandle* handleAt(const ChallengeMissionManager::Entry& entry, std::int32_t col) {
  return col < static_cast<std::int32_t>(entry.handles.count()) ? entry.handles[static_cast<std::uint32_t>(col)]
                                                                 : nullptr;
}

// The handle with the smallest time limit that is not 0, or null.
const SideMissionHandle* shortestLimit(const ChallengeMissionManager::Entry& entry) {
  const SideMissionHandle* best = nullptr;
  for (const SideMissionHandle* handle : entry.handles) {
    const float limit = handle->getTimeLimit();
    if (isZeroLimit(limit)) continue;
    // With limits 0, 90 and 60 the handle with 60 is chosen; of equal limits the first one stays.
    if (!best || limit < best->getTimeLimit()) best = handle;
  }
  return best;
}

}  // namespace

std::int32_t ChallengeMissionManager::getSideMissionId(std::int32_t col) const {
  const Entry* entry = currentEntry();
  if (!entry || entry->handles.count() == 0) return 0;
  const SideMissionHandle* handle = handleAt(*entry, col < 0 ? 0 : col);
  return handle ? handle->getSideMissionId() : 0;
}

float ChallengeMissionManager::getTimeLimit(std::int32_t col) const {
  const Entry* entry = currentEntry();
  if (!entry || entry->handles.count() == 0) return 0.0f;
  const SideMissionHandle* handle = col < 0 ? shortestLimit(*entry) : handleAt(*entry, col);
  return handle ? handle->getTimeLimit() : 0.0f;
}

float ChallengeMissionManager::getElapsed(std::int32_t col) const {
  const Entry* entry = currentEntry();
  if (!entry || entry->handles.count() == 0) return 0.0f;
  // Uses the same choice as getTimeLimit, so for a negative col the limit and the elapsed time
  // belong to the same handle.
  const SideMissionHandle* handle = col < 0 ? shortestLimit(*entry) : handleAt(*entry, col);
  return handle ? handle->getElapsed() : 0.0f;
}

std::int32_t ChallengeMissionManager::countOf(std::int32_t col, std::int32_t (SideMissionHandle::*value)() const) const {
  const Entry* entry = currentEntry();
  if (!entry || entry->handles.count() == 0) return 0;
  if (col >= 0) {
    const SideMissionHandle* handle = handleAt(*entry, col);
    return handle ? (handle->*value)() : 0;
  }
  // Summed in 64 bits and capped, so two values of 2,000,000,000 give 2,147,483,647 and do not
  // wrap to a negative number.
  std::int64_t sum = 0;
  for (const SideMissionHandle* handle : entry->handles) {
    if (handle->getKind() != SideMissionWork::kKindTimeLimit) sum += (handle->*value)();
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ChallengeMissionManager::getTarget(std::int32_t col) const {
  return countOf(col, &SideMissionHandle::getTarget);
}

std::int32_t ChallengeMissionManager::getCount(std::int32_t col) const {
  return countOf(col, &SideMissionHandle::getCount);
}

const ovn::SimpleStringWide& ChallengeMissionManager::getText(std::int32_t index) const {
  const Entry* entry = currentEntry();
  if (!entry || entry->handles.count() == 0) return kEmptyText;
  const SideMissionHandle* handle = handleAt(*entry, index < 0 ? 0 : index);
  return handle ? handle->getText() : kEmptyText;
}

}  // namespace vask
