/*
 * Builds side missions out of a condition object and a set of parameters, and passes the battle's
 * calls on to that condition. Each create function fills a SideMissionParams and picks a kind
 * number; the handle's constructor then makes the matching condition. The calls must come in the
 * order create, setup, start, then update each tick: setup hands over the target that configure
 * knows, and start does nothing before it. A handle may have no condition, and its getters then
 * give zero or an empty text.
 */
#include "game/rules/mission/side_mission_handle.h"

#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/database/side_mission_db.h"

namespace vask {
namespace {

// Whole seconds of a row's f32 limit; a value no i32 holds gives none.
std::int32_t wholeSeconds(float seconds) {
  // The cast truncates, so 90.7 becomes 90. Converting a float outside the integer's range is
  // undefined in C++, hence the bounds; a NaN fails both comparisons and gives 0. A limit of 0
  // means no time limit to the condition's update.
  return seconds > -2.0e9f && seconds < 2.0e9f ? static_cast<std::int32_t>(seconds) : 0;
}

ovn::SimpleStringWide textOf(std::uint32_t textId) {
  ovn::SimpleStringWide text;
  // Without a text database the result is an empty string, and the mission still works.
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(textId, text, false);
  return text;
}

// Shared base of the challenge missions: one success completes them, so the target is 1. A textId
// of 0 skips the lookup and leaves the text as it is by default.
SideMissionParams challengeParams(std::int32_t key, std::int32_t timeLimit, float hpBorder, std::int32_t tracked,
                                  std::uint32_t textId) {
  SideMissionParams params;
  params.key = key;
  params.target = 1;
  params.timeLimit = timeLimit;
  params.hpBorder = hpBorder;
  params.trackedChara = tracked;
  if (textId != 0) params.text = textOf(textId);
  return params;
}

// getText returns a reference, so the empty case needs an object that outlives the call.
const ovn::SimpleStringWide kSideHandleEmptyText;

// For conditions that need nothing beyond their parameters; configure stays the base version,
// which does nothing.
class PlainHandle final : public SideMissionHandle {
public:
  PlainHandle(std::int32_t sideMissionId, std::int32_t charaId, std::int32_t doubleFlag, std::int32_t kind,
              const SideMissionParams& params)
      : SideMissionHandle(sideMissionId, charaId, doubleFlag, false) {
    makeWork(kind, params);
  }
};

// The condition's named target, a name's id.
class SideMissionDefeatHeroHandle final : public SideMissionHandle {
public:
  SideMissionDefeatHeroHandle(const char* charaName, std::int32_t kind, const SideMissionParams& params)
      : SideMissionHandle(0, -1, 0, true), charaName(charaName ? charaName : "") {
    // Only creates the condition. The name is kept in the handle and reaches the condition when
    // setup calls configure.
    makeWork(kind, params);
  }
  void configure(SideMissionWork& work) override {
    // Defeat messages name a character by a number, so the name is hashed once here and compared
    // as an integer afterwards.
    work.targetValue = static_cast<std::int32_t>(ovn::crc32String(charaName.c_str()));
  }
  ovn::SimpleString charaName;
};

// Not active from setup: a mission state reported before start does not count.
class SideMissionClearMissionHandle final : public SideMissionHandle {
public:
  SideMissionClearMissionHandle(std::int32_t missionKey, const SideMissionParams& params)
      : SideMissionHandle(0, -1, 0, false), missionKey(missionKey) {
    makeWork(16, params);
  }
  void configure(SideMissionWork& work) override { work.targetValue = missionKey; }
  std::int32_t missionKey;
};

// Active from setup, and activation already sends the request that carries targetValue. configure
// therefore has to run first, as it does in setup.
class SideMissionRushDefeatHeroHandle final : public SideMissionHandle {
public:
  SideMissionRushDefeatHeroHandle(std::int32_t charaKey, std::int32_t kind, const SideMissionParams& params)
      : SideMissionHandle(0, -1, 0, true), charaKey(charaKey) {
    makeWork(kind, params);
  }
  void configure(SideMissionWork& work) override { work.targetValue = charaKey; }
  std::int32_t charaKey;
};

class SideMissionDefeatHeroesAtOnceHandle final : public SideMissionHandle {
public:
  SideMissionDefeatHeroesAtOnceHandle(const ovn::SimpleVector<std::int32_t>& ids, const SideMissionParams& params)
      : SideMissionHandle(0, -1, 0, true), ids(ids) {
    // The kind must stay 12: configure casts the condition to the class that the factory makes for
    // this number, and the cast is not checked at run time.
    makeWork(12, params);
  }
  void configure(SideMissionWork& work) override {
    auto& atOnce = static_cast<SideMissionDefeatHeroesAtOnce&>(work);
    // Appends without clearing, so a second setup would list each id twice in the request.
    for (std::int32_t id : ids) atOnce.ids.push(id);
  }
  ovn::SimpleVector<std::int32_t> ids;
};

}  // namespace

SideMissionHandle* SideMissionHandle::create(std::int32_t key, std::uint32_t, std::uint32_t stageKey,
                                             std::int32_t sideMissionId, std::int32_t charaId,
                                             std::int32_t doubleFlag) {
  const SideMissionRow* row = SideMissionDatabaseImple::find(sideMissionId);
  // Kind 0 has no condition in the factory. Without a row the handle is still made and keeps its
  // ids, but it never starts or decides.
  std::int32_t kind = 0;
  SideMissionParams params;
  if (row) {
    kind = sideMissionConditionType(row->conditionName());
    params.key = key;
    // The target is settled first because the text shows it; the row may give a plain number or a
    // result name that depends on the stage.
    params.target = sideMissionTargetCount(row->conditionName(), stageKey, row->target());
    params.timeLimit = row->value();
    params.hpBorder = row->rate();
    // Character 0 selects the general health reports (180048) instead of one character's events.
    params.trackedChara = 0;
    if (row->name()) {
      params.text = formatSideMissionText(textOf(ovn::crc32String(row->name())), params.target, params.hpBorder,
                                          params.timeLimit);
    }
  }
  return createMissionObject<PlainHandle>("SideMissionHandle", sideMissionId, charaId, doubleFlag,
                                                kind, params);
}

SideMissionHandle* SideMissionHandle::createDefeatHeroHandle(std::int32_t key, const char* charaName, float timeLimit,
                                                             const char16_t* replacement, std::uint32_t textId) {
  // The border of 0.0 turns the health check on but cannot fail a ratio of 0 or more, since the
  // condition fails only below the border.
  SideMissionParams params = challengeParams(key, wholeSeconds(timeLimit), 0.0f, 0, textId);
  // A null replacement removes the placeholder from the text.
  params.text = replaceTextAll(params.text, u"[chara_name]", replacement ? replacement : u"");
  return createMissionObject<SideMissionDefeatHeroHandle>("SideMissionDefeatHeroHandle", charaName, 11,
                                                                params);
}

SideMissionHandle* SideMissionHandle::createClearMissionHandle(std::int32_t key, const char* missionName,
                                                               std::int32_t escortId, float hpRate,
                                                               std::uint32_t textId) {
  // Here the border matters: with hpRate 0.5 the mission fails once the escort's ratio is reported
  // as 0.49, while 0.5 itself still passes. No time limit applies.
  const SideMissionParams params = challengeParams(key, 0, hpRate, escortId, textId);
  const auto missionKey = static_cast<std::int32_t>(ovn::crc32String(missionName ? missionName : ""));
  return createMissionObject<SideMissionClearMissionHandle>("SideMissionClearMissionHandle", missionKey,
                                                                  params);
}

SideMissionHandle* SideMissionHandle::createRushDefeatHeroHandle(std::int32_t key, const char* charaName,
                                                                 std::uint32_t textId, bool vask) {
  const SideMissionParams params = challengeParams(key, 0, 0.0f, 0, textId);
  const auto charaKey = static_cast<std::int32_t>(ovn::crc32String(charaName ? charaName : ""));
  // The kind carries the variant: the condition gets kind - 12, so 13 gives 1 and 15 gives 3,
  // which sets both flags of its request.
  return createMissionObject<SideMissionRushDefeatHeroHandle>("SideMissionRushDefeatHeroHandle",
                                                                    charaKey, vask ? 15 : 13, params);
}

SideMissionHandle* SideMissionHandle::createDefeatHeroesAtOnceHandle(std::int32_t key,
                                                                     const ovn::SimpleVector<std::int32_t>& ids,
                                                                     std::uint32_t textId) {
  const SideMissionParams params = challengeParams(key, 0, 0.0f, 0, textId);
  return createMissionObject<SideMissionDefeatHeroesAtOnceHandle>("SideMissionDefeatHeroesAtOnceHandle", ids, params);
}

SideMissionHandle* SideMissionHandle::createTimeLimitHandle(std::int32_t key, float seconds) {
  // The target of 1 is never reached because this kind counts nothing, so the clock decides it.
  // Seconds that truncate to 0 leave it without an end.
  const SideMissionParams params = challengeParams(key, wholeSeconds(seconds), 0.0f, 0, 0);
  return createMissionObject<PlainHandle>("SideMissionDefeatHeroesAtOnceHandle", 0, -1, 0,
                                                SideMissionWork::kKindTimeLimit, params);
}

void SideMissionHandle::destroy(SideMissionHandle*& handle) { destroyMissionObject(handle); }

// The condition belongs to the handle alone; pointers taken from work() end here.
SideMissionHandle::~SideMissionHandle() { destroySideMissionWork(work_); }

void SideMissionHandle::setup() {
  // Comes before activate, whose onStart may send the target or the id list at once.
  if (work_) configure(*work_);
  ready_ = true;
  if (activateOnSetup_ && work_) work_->activate();
}

void SideMissionHandle::start() {
  if (!work_ || !ready_) return;
  // Activating resets count, clock and result, so a condition active since setup is left alone and
  // keeps what it has counted.
  if (!work_->isActive()) work_->activate();
  message::appendData data;
  data.intsA.push(work_->getKey());
  data.intsA.push(work_->getTarget());
  message::sendMessage({SideMissionWork::kCategory, SideMissionWork::kCodeStarted, 0}, message::ROUTE_LOCAL, false,
                       data);
  // Armed before the health request goes out, because a health report that comes back while the
  // check is unarmed would be ignored.
  work_->arm();
  if (work_->getHpBorder() >= 0.0f) {
    message::sendMessageData({512, SideMissionWork::kCodeHealthRequest, 0}, message::ROUTE_LOCAL, false);
  }
  started_ = true;
}

void SideMissionHandle::update(float dt) {
  // Can be called from the beginning; the condition's clock stands still until it is active and
  // armed.
  if (work_) work_->update(dt);
}

std::int32_t SideMissionHandle::getCount() const { return work_ ? work_->getCount() : 0; }
std::int32_t SideMissionHandle::getTarget() const { return work_ ? work_->getTarget() : 0; }
float SideMissionHandle::getElapsed() const { return work_ ? work_->getElapsed() : 0.0f; }
float SideMissionHandle::getTimeLimit() const { return work_ ? static_cast<float>(work_->getTimeLimit()) : 0.0f; }
std::int32_t SideMissionHandle::getKind() const { return work_ ? work_->getKind() : 0; }
// A condition active from setup can be decided before start. The result is held back as 0 until
// then, and isDecided relies on this.
std::int32_t SideMissionHandle::getResult() const { return work_ && started_ ? work_->getResult() : 0; }
const ovn::SimpleStringWide& SideMissionHandle::getText() const {
  return work_ ? work_->getText() : kSideHandleEmptyText;
}

}  // namespace vask
