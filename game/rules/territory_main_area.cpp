/*
 * Holds the live state of one main area and reports its changes as messages and answers. A frame
 * first runs the fight that goes on without the player, then the characters, the remote attack and
 * the invasions, then measures strengths, runs the bomb and ends with the camp check. That check
 * feeds the invasions, whose result comes back in a later frame to change or confirm the owner.
 * Incoming messages partly act at once and partly leave requests for the next frame. Characters,
 * invasions and the loaded data belong to the area and die with it.
 */
#include "game/rules/territory_main_area.h"

#include <algorithm>
#include <cmath>

#include "engine/core/json.h"
#include "engine/core/random.h"
#include "game/database/stage_data.h"
#include "game/rules/territory_enemy_link.h"
#include "game/rules/territory_invasion.h"
#include "game/rules/territory_post.h"

namespace vask {

namespace {

using message::appendData;
using MainAreaInfo = TerritoryManager::MainAreaInfo;

constexpr std::int32_t kCodeStatus = 200094;
constexpr std::int32_t kCodeRank = 200104;
constexpr std::int32_t kCodeGauge = 200108;
constexpr std::int32_t kCodePlayerEntered = 200112;
constexpr std::int32_t kCodePlayerLeft = 200113;
constexpr std::int32_t kCodeBombEnded = 200153;
constexpr std::int32_t kCodeRemoteAttack = 200052;
constexpr std::int32_t kCodeExcluded = 20023;
constexpr std::int32_t kCodeSummonKind = 80025;
constexpr std::int32_t kAnswerPresence = 200121;
constexpr std::int32_t kAnswerInArea = 200123;
constexpr std::int32_t kAnswerMultiArea = 200117;
constexpr std::int32_t kAnswerOwnerChanged = 200149;
constexpr std::int32_t kAnswerProtected = 200151;
// Strength is an average health ratio from 0 to 1; a notice goes out when it falls from above one
// of these two values to it or below.
constexpr float kThresholdHigh = 0.75f;
constexpr float kThresholdLow = 0.45f;
constexpr float kHealSideOne = 0.9f;
// Lowest ratio that damageCamp leaves while the player is in the area, so its damage cannot finish
// a character there.
constexpr float kPlayerFloor = 0.01f;
// Divisor for the fight damage when the leader's own travelValue is not positive, which also rules
// out a division by zero.
constexpr float kDefaultTravel = 30.0f;

void refreshEnemies(std::uint32_t areaId) {
  if (TerritoryEnemyLink* link = TerritoryEnemyLink::installed()) link->refreshArea(areaId);
}

// The link list of the record: up to the first negative index, without the
// indexes that name no area.
void copyLinks(ovn::SimpleVector<std::int32_t>& out, const std::int32_t* links, std::uint32_t areaCount) {
  // With 8 areas the links 3, 9, -1, 2 give just 3: 9 names no area and is skipped, and -1 ends
  // the list before 2 is read.
  for (std::uint32_t i = 0; i < MainAreaInfo::kMaxLinks; ++i) {
    const std::int32_t link = links[i];
    if (link < 0) break;
    if (static_cast<std::uint32_t>(link) < areaCount) out.push(link);
  }
}

// A missing character still pushes two values, so the entries after it keep their positions in the
// message.
void pushStatusCharacter(appendData& data, const SpCharaInfo* chara) {
  data.intsB.push(chara ? chara->charaNumber : -1);
  data.intsB.push(chara ? chara->camp : -1);
}

}  // namespace

// ---- Remote attack, gauge ----

void MainAreaInfo::RemoteAttack::removeTarget(std::uint32_t id) {
  for (std::uint32_t i = 0; i < targets.count(); ++i) {
    if (targets[i] == id) {
      targets.eraseAt(i);
      // Returning right after the erase avoids walking on over shifted indexes; a second entry
      // with the same id would stay.
      return;
    }
  }
}

void MainAreaInfo::RemoteAttack::fire() {
  // fired is set by update when the interval runs out, so a repeated call within the same interval
  // posts nothing.
  if (!active || !fired) return;
  appendData data;
  for (std::uint32_t target : targets) data.pushInt(static_cast<std::int32_t>(target));
  data.intsB.push(kind);
  data.intsB.push(maxTargets);
  data.pushFloat(damage);
  territory::post(kCodeRemoteAttack, data, 0);
  // Clearing this restarts the countdown, which update holds while a shot is pending.
  fired = false;
}

// Ranks outside the range are tolerated: 5 gives 2 steps and -1 gives 0.
std::int32_t MainAreaInfo::CaptureGauge::stepsOfRank(std::int32_t rank) { return std::clamp(rank, 0, 2); }

// Changes the limit but keeps the points. With base 10, step1 5 and step2 7, the limit is 10, 15
// or 22 for 0, 1 or 2 steps.
void MainAreaInfo::CaptureGauge::resize(std::int32_t n) {
  steps = n;
  max = base + (steps >= 1 ? step1 : 0) + (steps >= 2 ? step2 : 0);
}

// Unlike resize this also empties the gauge, as needed when an area is set up.
void MainAreaInfo::CaptureGauge::setSteps(std::int32_t n) {
  resize(n);
  value = 0;
  full = false;
}

void MainAreaInfo::CaptureGauge::addPoints(std::int32_t points, bool authority) {
  // Without authority the points go to pendingValue, so they do not count towards full here.
  std::int32_t& sum = authority ? value : pendingValue;
  // The sum is formed in 64 bits so it cannot overflow before the clamp; 5 plus -8 ends at 0.
  sum = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(sum) + points, 0, MainAreaInfo::kGaugeCap));
}

void MainAreaInfo::CaptureGauge::update() {
  // A requested value replaces the points, including those added since the last frame, and takes
  // effect before the full test.
  if (setRequested) {
    value = setValue;
    setValue = 0;
    setRequested = false;
  }
  // full is only raised here, so losing points later does not clear it. With 0 steps the gauge
  // counts as full whatever its value.
  if (value >= max || steps == 0) full = true;
}

// ---- Construction ----

MainAreaInfo::MainAreaInfo(TerritoryManager& manager, const AreaData& record, std::int32_t index,
                           std::uint32_t areaCount)
    : manager_(manager), id_(record.resourceId), index_(index), owner_(record.areaSide_) {
  name_.assignCStr(record.resourceName_);
  // An area of side 1 starts at rank 0 whatever its record says, in line with changeOwner, which
  // drops a taken area to 0.
  rank_ = owner_ == 1 ? 0 : record.areaRank_;
  changeable_ = record.areaChangeableSideFlag_;
  copyLinks(neighbours_, record.neighbors, areaCount);
  copyLinks(connections_, record.connections, areaCount);
  // The list ends at the first zero or at kMaxSpawnPoints; the bound is tested first so the array
  // is not read past its end.
  for (std::uint32_t i = 0; i < kMaxSpawnPoints && record.svtSpawnPoints[i] != 0; ++i) {
    spawnPoints_.add(record.svtSpawnPoints[i]);
  }
  gauge_.areaId = id_;
}

MainAreaInfo::~MainAreaInfo() {
  for (TerritoryInvasion* invasion : invasions_) delete invasion;
  for (SpCharaInfo* chara : charas_) delete chara;
  delete data_;
}

// ---- Queries ----

std::int32_t MainAreaInfo::oppositeOwner() const {
  // Owner 3 is its own opposite, so measuring both camps of such an area measures the same camp
  // twice.
  switch (owner_) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
  }
}

std::int32_t MainAreaInfo::ownerTeamIndex() const {
  // Any owner other than 1, including 3, is reported with the other team's index.
  return owner_ == 1 ? manager_.ownTeamIndex() : manager_.otherTeamIndex();
}

bool MainAreaInfo::isPlayerInOrNextTo() const {
  if (playerInArea_) return true;
  for (std::int32_t neighbour : neighbours_) {
    // neighbours_ holds area indexes, not ids, so they are resolved through the manager; the
    // connections are not considered.
    const MainAreaInfo* area = manager_.areaAt(static_cast<std::uint32_t>(neighbour));
    if (area && area->playerInArea_) return true;
  }
  return false;
}

std::int32_t MainAreaInfo::neutralValue() const {
  if (owner_ != 3) return 0;
  std::int32_t sum = 0;
  for (const TerritoryInvasion* invasion : invasions_) sum += invasion->value();
  return sum;
}

// The first invasion with a prediction wins, so the order in which invasions were added matters;
// -1 means no change is foreseen.
std::int32_t MainAreaInfo::effectiveOwner() const {
  for (const TerritoryInvasion* invasion : invasions_) {
    const std::int32_t predicted = invasion->predictedOwner();
    if (predicted != -1) return predicted;
  }
  return -1;
}

// For an overwhelm invasion, busy means a result has arrived and has not yet been applied and
// reset.
bool MainAreaInfo::isInvasionBusy() const {
  for (const TerritoryInvasion* invasion : invasions_) {
    if (!invasion->isIdle()) return true;
  }
  return false;
}

float MainAreaInfo::strength(std::int32_t camp) const {
  float a = 0.0f;
  float unused = 0.0f;
  // Passing the same camp twice is allowed; both outputs then hold the same average and one is
  // dropped.
  strengths(camp, camp, a, unused);
  return a;
}

// Averages the health ratio of each camp's able characters, giving 0 for a camp with nobody to
// count. Absent characters with defeatArg set still count, at ratio 0: ratios 1.0 and 0.5 plus one
// such character give 1.5 / 3 = 0.5. Leaving them out would make the average rise when a weak
// member falls.
void MainAreaInfo::strengths(std::int32_t campA, std::int32_t campB, float& a, float& b) const {
  float sums[2] = {};
  std::int32_t counted[2] = {};
  for (const SpCharaInfo* chara : charas_) {
    if ((chara->camp != campA && chara->camp != campB) || !chara->isAble()) continue;
    if (!chara->isPresent() && !chara->defeatArg) continue;
    const float ratio = chara->isPresent() ? chara->hpRatio : 0.0f;
    // Both slots are tested separately so a character adds to both when campA equals campB.
    for (std::int32_t i = 0; i < 2; ++i) {
      if (chara->camp != (i == 0 ? campA : campB)) continue;
      sums[i] += ratio;
      ++counted[i];
    }
  }
  a = counted[0] > 0 ? sums[0] / static_cast<float>(counted[0]) : 0.0f;
  b = counted[1] > 0 ? sums[1] / static_cast<float>(counted[1]) : 0.0f;
}

std::int32_t MainAreaInfo::countCamp(std::int32_t camp, bool withHealth) const {
  std::int32_t count = 0;
  for (const SpCharaInfo* chara : charas_) {
    // Presence does not imply health: with withHealth set, characters still standing at ratio 0
    // are left out.
    if (chara->camp == camp && chara->isPresent() && (!withHealth || chara->hpRatio > 0.0f) &&
        chara->isControllable()) {
      ++count;
    }
  }
  return count;
}

// Gives the counts of countCamp without the health test, for two camps in one pass.
void MainAreaInfo::countCamps(std::int32_t campA, std::int32_t campB, std::int32_t& a, std::int32_t& b) const {
  a = 0;
  b = 0;
  for (const SpCharaInfo* chara : charas_) {
    if ((chara->camp != campA && chara->camp != campB) || !chara->isPresent() || !chara->isControllable()) continue;
    a += chara->camp == campA ? 1 : 0;
    b += chara->camp == campB ? 1 : 0;
  }
}

SpCharaInfo* MainAreaInfo::leader() const {
  SpCharaInfo* best = nullptr;
  for (SpCharaInfo* chara : charas_) {
    if (!chara->isPresent() || !chara->isAble()) continue;
    // The comparison is strict, so among equal modes the earliest in the list leads and the choice
    // stays stable between frames.
    if (!best || chara->behaviour.mode > best->behaviour.mode) best = chara;
  }
  return best;
}

SpCharaInfo* MainAreaInfo::pickCharacter(std::int32_t camp, bool absentAllowed, bool noMasters) const {
  auto eligible = [&](const SpCharaInfo* chara) {
    return chara->camp == camp && chara->isHeroLike() && !(noMasters && chara->isMaster()) &&
           (absentAllowed || chara->isPresent());
  };
  std::int32_t count = 0;
  for (const SpCharaInfo* chara : charas_) count += eligible(chara) ? 1 : 0;
  // Leaving here keeps the random range from becoming 0 to -1.
  if (count == 0) return nullptr;
  std::int32_t pick = ovn::randomRange(0, count - 1);
  for (SpCharaInfo* chara : charas_) {
    // pick is lowered only for eligible characters, as the right side of the && is skipped for
    // others. With pick 1, the first eligible one lowers it to 0 and the second is returned.
    if (eligible(chara) && pick-- == 0) return chara;
  }
  return nullptr;
}

SpCharaInfo* MainAreaInfo::findById(std::uint32_t charaId, bool presentOnly) const {
  for (SpCharaInfo* chara : charas_) {
    if (chara->charaId == charaId && (!presentOnly || chara->isPresent())) return chara;
  }
  return nullptr;
}

bool MainAreaInfo::hasPresentUncontrolled() const {
  for (const SpCharaInfo* chara : charas_) {
    if (chara->isPresent() && chara->uncontrolled) return true;
  }
  return false;
}

bool MainAreaInfo::gaugeFullForCharacters() const {
  // Offline, an area of side 1 counts as full without touching the gauge, so gauge_.full alone
  // does not tell the whole state.
  return (!manager_.isOnlineMode() && owner_ == 1) || gauge_.full;
}

std::int32_t MainAreaInfo::jammingMode() const {
  if (!jammingOn_) return 0;
  return jammingGroupActive_ ? 2 : 1;
}

// This poll also completes the load: the first call after the handle has finished parses the bytes
// and moves loadState_ from 1 to 2. Until it is called, dataRoot stays null. Missing bytes or a
// parse error end the load too, with data_ left null, so callers must test for that.
bool MainAreaInfo::isLoading() {
  if (loadState_ == 1 && !loadHandle_.isLoading()) {
    loadState_ = 2;
    // The file ends in the zero the loader stores after its bytes.
    if (const std::uint8_t* bytes = loadHandle_.getData()) {
      data_ = new ovn::JsonDocument();
      data_->parse(reinterpret_cast<const char*>(bytes));
      if (data_->error()) {
        delete data_;
        data_ = nullptr;
      }
    }
    loadHandle_.release(false);
  }
  return loadState_ == 1;
}

const ovn::JsonElement* MainAreaInfo::dataRoot() const { return data_ ? data_->root() : nullptr; }

// ---- Characters, set-up ----

void MainAreaInfo::addCharacter(SpCharaInfo* chara) {
  chara->area = this;
  charas_.push(chara);
}

// Only unlinks the character. The area no longer deletes it, so it is the caller's to keep or
// free, and its area pointer still names this area.
void MainAreaInfo::removeCharacter(SpCharaInfo* chara) {
  for (std::uint32_t i = 0; i < charas_.count(); ++i) {
    if (charas_[i] == chara) {
      charas_.eraseAt(i);
      return;
    }
  }
}

// Starts mode 2. Message 200061 with this group's id lowers it to 1, and 200060 switches it to 0.
void MainAreaInfo::setJammingGroup(std::uint32_t groupId) {
  jammingGroupId_ = groupId;
  jammingGroupActive_ = true;
  jammingOn_ = true;
  jammingChanged_ = true;
}

void MainAreaInfo::initialize() {
  sendStatus(area_status::kInitialised, nullptr, nullptr);
  if (manager_.isOnline()) {
    // Online the characters take the owner's camp; this must come before reviveUnits, which picks
    // by camp.
    for (SpCharaInfo* chara : charas_) chara->camp = owner_;
  }
  reviveUnits();
  for (SpCharaInfo* chara : charas_) chara->reset();
  // Uses the rank set by the constructor and empties the gauge at the same time.
  gauge_.setSteps(CaptureGauge::stepsOfRank(rank_));
}

void MainAreaInfo::addInvasion(TerritoryInvasion* invasion) {
  // step ignores a constructed invasion; the start state makes its next step call begin, which
  // takes the first counts.
  invasion->setState(TerritoryInvasion::kStateStart);
  invasions_.push(invasion);
}

void MainAreaInfo::addAscendancy() {
  addInvasion(new ("TerritoryInvasionAscendancy") TerritoryInvasionAscendancy(id_));
}

void MainAreaInfo::startLoad(const char* path) {
  loadHandle_.load(path);
  loadState_ = 1;
}

// ---- Health of the camps ----

namespace {

// Back at full health as a revival gives it.
void reappear(SpCharaInfo& chara, bool again) {
  // All marks of the earlier defeat are cleared before appear is called, so it finds a character
  // that is whole and present again.
  chara.aliveCount = chara.appearCount;
  chara.appeared = true;
  chara.defeated = false;
  chara.defeatArg = false;
  chara.withdrawn = false;
  chara.hpRatio = 1.0f;
  chara.previousRatio = 1.0f;
  // A character whose appearCount is 0 gets its state restored but does not appear.
  if (chara.aliveCount > 0) chara.appear(again, 0, 0);
}

}  // namespace

void MainAreaInfo::reviveUnits() {
  for (SpCharaInfo* chara : charas_) {
    if (chara->kind > 2 && chara->camp == owner_ && !chara->respawnPending && !chara->unitMark8) {
      reappear(*chara, true);
    }
  }
  // The area's units follow the characters, so they are refreshed here while the player is around
  // to meet them.
  if (playerInArea_) refreshEnemies(id_);
}

// max limits the matching characters looked at, not those revived: with max 2 and the first two
// present, nobody returns. A negative max sets no limit.
void MainAreaInfo::reviveKindThree(std::int32_t camp, std::int32_t max) {
  std::int32_t walked = 0;
  for (SpCharaInfo* chara : charas_) {
    if (max >= 0 && walked >= max) break;
    if (chara->kind != 3 || chara->camp != camp || chara->respawnPending || chara->unitMark8) continue;
    ++walked;
    // Present characters are left as they are, and one marked appearOnce does not come back after
    // its first appearance.
    if (!chara->isPresent() && !(chara->appearOnce && chara->appeared)) reappear(*chara, false);
  }
  if (playerInArea_) refreshEnemies(id_);
}

void MainAreaInfo::damageCamp(float amount, float floor, std::int32_t camp) {
  if (playerInArea_) floor = std::max(floor, kPlayerFloor);
  for (SpCharaInfo* chara : charas_) {
    if (chara->camp != camp || !chara->isPresent()) continue;
    // At ratio 0.3 an amount of 0.5 takes 0.3 with floor 0, or 0.29 with the player's floor of
    // 0.01. A character already below the floor gives a negative loss and is not healed by it.
    const float loss = std::min(amount, chara->hpRatio - floor);
    if (loss > 0.0f) chara->decay(loss);
    chara->postHpRatio();
  }
}

void MainAreaInfo::lowerSideTwoUnits(float amount) {
  for (SpCharaInfo* chara : charas_) {
    // There is no floor here, so a unit can drop to 0 even with the player present; the minimum
    // just keeps it from going below.
    if (chara->camp == 2 && chara->kind > 2 && chara->isPresent()) chara->decay(std::min(amount, chara->hpRatio));
  }
}

void MainAreaInfo::setCampRatio(std::int32_t camp, float ratio) {
  // Revival comes first so that the kind 3 characters it brings back at full health are then set
  // to the given ratio too.
  reviveKindThree(camp, -1);
  for (SpCharaInfo* chara : charas_) {
    if (chara->camp != camp) continue;
    chara->setHpRatio(ratio);
    chara->postHpRatio();
  }
}

void MainAreaInfo::healSideOne() {
  for (SpCharaInfo* chara : charas_) {
    // Only raises: a character at 0.5 goes to 0.9, one at 0.95 keeps its health.
    if (chara->camp != 1 || chara->hpRatio >= kHealSideOne) continue;
    chara->setHpRatio(kHealSideOne);
    chara->postHpRatio();
  }
}

void MainAreaInfo::reportSummonKind() {
  std::int32_t call = -1;
  for (const SpCharaInfo* chara : charas_) {
    // The last present character with a call value decides when several have one.
    if (chara->isPresent() && chara->callValue != -1) call = chara->callValue;
  }
  appendData data;
  data.pushInt(static_cast<std::int32_t>(id_));
  data.pushInt(call == 14 ? 1 : call == 29 ? 2 : 0);
  territory::post(kCodeSummonKind, data);
}

// ---- Rank, fight leader, owner ----

void MainAreaInfo::answerEmpty(std::int32_t code) { manager_.answers().answer(code, appendData()); }

void MainAreaInfo::setRank(std::int32_t rank, std::int32_t ownerBefore, std::int32_t ownerAfter,
                           std::uint32_t causeAreaId) {
  // Without a change nothing is posted or answered, so callers may pass an already clamped rank
  // freely.
  if (rank == rank_) return;
  appendData data;
  data.pushInt(static_cast<std::int32_t>(id_));
  data.pushInt(static_cast<std::int32_t>(causeAreaId));
  data.intsB.push(rank_);
  data.intsB.push(rank);
  data.intsB.push(ownerBefore);
  data.intsB.push(ownerAfter);
  data.pushBool(false);
  data.pushBool(playerInArea_);
  // Posted before rank_ is written, because the message carries the old rank beside the new one.
  territory::post(kCodeRank, data, static_cast<std::int32_t>(id_));
  rank_ = rank;
  // Resizing keeps the points collected so far; only the limit follows the new rank.
  gauge_.resize(CaptureGauge::stepsOfRank(rank_));
  answerEmpty(kAnswerPresence);
  answerEmpty(kAnswerInArea);
}

void MainAreaInfo::setFightLeader(std::uint32_t charaId) {
  // Only going from no leader to one, or back, counts as a change: 0 to 7 sends answers, 7 to 9
  // just stores the new id.
  const bool changed = (fightLeaderId_ == 0) != (charaId == 0);
  fightLeaderId_ = charaId;
  if (!changed) return;
  answerEmpty(kAnswerPresence);
  answerEmpty(kAnswerInArea);
}

void MainAreaInfo::stopBombReported() {
  appendData data;
  data.pushInt(static_cast<std::int32_t>(bomb_.id));
  data.pushBool(false);
  territory::post(kCodeBombEnded, data);
  // Cleared after the post, which still reads the id; the default bomb is not armed, so the end is
  // reported once.
  bomb_ = TimeBomb();
}

// Replaces a bomb already running, for which no end message is posted.
void MainAreaInfo::armBomb(std::uint32_t bombId, float seconds) {
  bomb_.id = bombId;
  bomb_.remaining = seconds;
  bomb_.armed = true;
}

void MainAreaInfo::stopBomb(std::uint32_t bombId) {
  // An order meant for an earlier bomb is ignored when another one has since been armed.
  if (bomb_.armed && bomb_.id == bombId) stopBombReported();
}

// Returns true only when side 1 or 2 takes the area from another owner. A change to 3 still sends
// the owner notices but leaves gauge, rank and remote attack alone, and an area that is not
// changeable does nothing.
bool MainAreaInfo::changeOwner(std::int32_t newOwner, bool byPlayer) {
  if (!changeable_) return false;
  const std::int32_t old = owner_;
  // Kept because rank_ is zeroed below, before the owner answers that report the rank held until
  // now.
  const std::int32_t oldRank = rank_;
  owner_ = newOwner;
  // owner_ is written first so the manager's survey of the areas can include the new owner, and
  // the statuses below carry the updated flag.
  manager_.sideOneHoldsAll_ = manager_.allAreasOwner() == 1;
  if (TerritoryEnemyLink* link = TerritoryEnemyLink::installed()) link->setAreaUnitFlag(id_, -1, 1);
  // Past defeats stop weighing on strengths, so the averages start afresh under the new owner.
  for (SpCharaInfo* chara : charas_) chara->defeatArg = false;

  const bool taken = (newOwner == 1 && old != 1) || (newOwner == 2 && old != 2);
  if (taken) {
    gauge_.value = 0;
    gauge_.full = false;
    if (manager_.isOnline()) {
      // Online the characters change sides with their area; reviveKindThree below looks for the
      // new camp and would miss them if this came later.
      for (SpCharaInfo* chara : charas_) chara->camp = newOwner;
    }
    reviveKindThree(newOwner, -1);
    // The drop to rank 0 is posted with the area as its own cause; an area already at 0 has no
    // drop to report.
    if (rank_ != 0) {
      appendData data;
      data.pushInt(static_cast<std::int32_t>(id_));
      data.pushInt(static_cast<std::int32_t>(id_));
      data.intsB.push(rank_);
      data.intsB.push(0);
      data.intsB.push(old);
      data.intsB.push(newOwner);
      data.pushBool(false);
      data.pushBool(playerInArea_);
      territory::post(kCodeRank, data, static_cast<std::int32_t>(id_));
    }
    rank_ = 0;
    // With 0 steps the next gauge update sets full again, so the clearing above lasts only until
    // then.
    gauge_.resize(0);
    answerEmpty(kAnswerPresence);
    answerEmpty(kAnswerInArea);
    if (newOwner == 1 && remoteAttack_.active) {
      remoteAttack_.active = false;
      sendStatusWith(area_status::kRemoteAttackStopped, nullptr, nullptr, byPlayer);
    }
  }
  if (newOwner != old) {
    // Neighbouring areas read this status in onMessage and shift their rank by the new owner, so
    // owner_ must already be changed.
    sendStatusWith(area_status::kOwnerChanged, pickCharacter(newOwner, false, true), nullptr, byPlayer);
    appendData data;
    data.pushInt(static_cast<std::int32_t>(id_));
    data.pushInt(byPlayer ? static_cast<std::int32_t>(TerritoryManager::playerCharaId()) : 0);
    data.intsB.push(newOwner);
    data.intsB.push(oldRank);
    manager_.answers().answer(kAnswerOwnerChanged, data);
    manager_.answers().answer(kAnswerMultiArea, data);
    // The characters hear of the change last, once rank, camps and revivals are settled.
    for (SpCharaInfo* chara : charas_) chara->ownerChanged(old, newOwner);
  }
  answerEmpty(kAnswerPresence);
  answerEmpty(kAnswerInArea);
  if (bomb_.armed) stopBombReported();
  return taken;
}

void MainAreaInfo::keepOwner() {
  // With the player away masters are passed over for the owner's side. The opposing pick may be
  // absent, since that camp has often just been wiped out.
  sendStatus(area_status::kOwnerKept, pickCharacter(owner_, false, !playerInArea_),
             pickCharacter(oppositeOwner(), true, true));
  appendData data;
  data.pushInt(static_cast<std::int32_t>(id_));
  data.intsB.push(owner_);
  manager_.answers().answer(kAnswerProtected, data);
  if (bomb_.armed) stopBombReported();
  for (SpCharaInfo* chara : charas_) {
    chara->onAreaSecured(owner_);
    // The defeated drop out of the strength averages once the area is secured.
    chara->defeatArg = false;
  }
}

void MainAreaInfo::regroup(bool reviveOpposite) {
  sendStatus(area_status::kRegrouped, pickCharacter(1, false, false), nullptr);
  if (reviveOpposite) reviveKindThree(oppositeOwner(), -1);
  for (SpCharaInfo* chara : charas_) {
    if (!chara->isPresent() || !chara->isAble()) continue;
    // Characters of the owner's camp hear two events, their own first; the others hear only the
    // second.
    if (chara->camp == owner_) chara->raise(SpCharaInfo::kEventOwnCamp, nullptr);
    chara->raise(SpCharaInfo::kEventUnderAttack, nullptr);
  }
}

void MainAreaInfo::applyNeighbourRank(std::int32_t changedIndex, std::int32_t changedOwner, std::uint32_t changedId) {
  if (owner_ == 1) return;
  bool neighbour = false;
  for (std::int32_t link : neighbours_) neighbour = neighbour || link == changedIndex;
  if (!neighbour) return;
  // A neighbour going to this area's owner raises the rank by one, any other owner lowers it,
  // within 0 to 2. For an area of side 2 at rank 1, a neighbour taken by side 1 gives 0 and one
  // taken by side 2 gives 2.
  const std::int32_t newRank = std::clamp(rank_ + (changedOwner == owner_ ? 1 : -1), 0, 2);
  setRank(newRank, owner_, owner_, changedId);
}

// ---- The player ----

void MainAreaInfo::enterPlayer() {
  // Set first, as the gauge status, events and reports below are meant to see the player as
  // present.
  playerInArea_ = true;
  if (owner_ == 2) {
    if (TerritoryEnemyLink* link = TerritoryEnemyLink::installed()) link->removeEnteredAreaUnits(id_);
  }
  for (TerritoryInvasion* invasion : invasions_) invasion->onPlayerEnter(*this);
  for (SpCharaInfo* chara : charas_) {
    if (!chara->isPresent()) continue;
    if (chara->isHeroLike() && !chara->sightingSuppressed) chara->seenByPlayer = true;
    chara->raise(SpCharaInfo::kEventWithPlayer, nullptr);
  }
  appendData data;
  data.pushInt(static_cast<std::int32_t>(id_));
  territory::post(kCodePlayerEntered, data);
  reportGauge();
  // Only the player's current area passes its jamming mode on, so entering must send it even when
  // it has not changed.
  manager_.setJammingMode(jammingMode());
  sendStatus(area_status::kPlayerEntered, nullptr, nullptr);
  answerEmpty(kAnswerPresence);
  answerEmpty(kAnswerInArea);
}

void MainAreaInfo::exitPlayer() {
  // Cleared before the status is sent, which carries this flag as its first byte.
  playerInArea_ = false;
  for (TerritoryInvasion* invasion : invasions_) invasion->onPlayerExit(*this);
  appendData data;
  data.pushInt(static_cast<std::int32_t>(id_));
  territory::post(kCodePlayerLeft, data);
  for (SpCharaInfo* chara : charas_) {
    if (chara->isPresent()) chara->raise(SpCharaInfo::kEventApartFromPlayer, nullptr);
  }
  sendStatus(area_status::kPlayerLeft, nullptr, nullptr);
}

void MainAreaInfo::passToCharacters(const messageData& message) {
  for (SpCharaInfo* chara : charas_) chara->onMessage(message);
}

void MainAreaInfo::meetOthers(SpCharaInfo* chara) {
  // Only hero-like characters react to a meeting; the others here are not told of the newcomer.
  if (!chara->isHeroLike()) return;
  for (const SpCharaInfo* other : charas_) {
    if (other != chara && other->isPresent()) chara->raise(SpCharaInfo::kEventMet, other);
  }
}

void MainAreaInfo::reactToIntruder(const SpCharaInfo&, bool takes) {
  // An intruder that may take the area puts its owner's camp to the test.
  if (takes) setRecheckCamp(owner_);
  markRecheck();
}

// ---- Messages ----

void MainAreaInfo::sendStatus(std::int32_t kind, const SpCharaInfo* a, const SpCharaInfo* b) {
  // The usual first byte is the player's presence; changeOwner calls the longer form to send who
  // caused the change instead.
  sendStatusWith(kind, a, b, playerInArea_);
}

void MainAreaInfo::sendStatusWith(std::int32_t kind, const SpCharaInfo* a, const SpCharaInfo* b, bool firstByte) {
  // Recorded before the post, so code that reacts to the message finds the matching last status.
  lastStatus_ = kind;
  appendData data;
  // The order is fixed because onMessage reads these back by position: kind, area id and index
  // from the first list, the owner from the start of the second.
  data.pushInt(kind);
  data.pushInt(static_cast<std::int32_t>(id_));
  data.pushInt(index_);
  data.pushInt(a ? static_cast<std::int32_t>(a->charaId) : 0);
  data.pushInt(b ? static_cast<std::int32_t>(b->charaId) : 0);
  data.intsB.push(owner_);
  pushStatusCharacter(data, a);
  pushStatusCharacter(data, b);
  data.intsB.push(-1);
  data.pushFloat(ownerStrength_);
  data.pushFloat(opponentStrength_);
  data.pushBool(firstByte);
  data.pushBool(isFightRunning());
  data.pushBool(false);
  data.pushBool(!manager_.isStarted());
  data.pushBool(a && a->uncontrolled);
  data.pushBool(manager_.sideOneHoldsAll());
  data.pushBool(markFlag_);
  territory::post(kCodeStatus, data);
}

void MainAreaInfo::reportGauge() {
  appendData data;
  data.pushInt(static_cast<std::int32_t>(id_));
  // Camp 2 is counted whoever owns the area, first with all controllable present characters, then
  // with those that still have health.
  data.intsB.push(countCamp(2, false));
  data.intsB.push(countCamp(2, true));
  data.intsB.push(gauge_.base);
  data.intsB.push(gauge_.step1);
  data.intsB.push(gauge_.step2);
  data.intsB.push(gauge_.value);
  data.intsB.push(gauge_.steps);
  data.pushBool(gauge_.full || (owner_ == 1 && !manager_.isOnlineMode()));
  territory::post(kCodeGauge, data);
}

// Comparing also stores the compared values, so a second call in the same frame returns false. The
// two groups are checked without an early exit, which keeps both snapshots current after one
// report.
bool MainAreaInfo::isGaugeReportDue() {
  bool due = false;
  if (gauge_.steps != gauge_.reportedSteps || gauge_.value != gauge_.reportedValue ||
      gauge_.full != gauge_.reportedFull) {
    gauge_.reportedSteps = gauge_.steps;
    gauge_.reportedValue = gauge_.value;
    gauge_.reportedFull = gauge_.full;
    due = true;
  }
  const std::int32_t enemies = countCamp(2, false);
  const std::int32_t healthy = countCamp(2, true);
  if (enemies != enemyCount_ || healthy != enemyHealthyCount_) {
    enemyCount_ = enemies;
    enemyHealthyCount_ = healthy;
    due = true;
  }
  return due;
}

void MainAreaInfo::onMessage(const messageData& message) {
  const appendData& data = message.data;
  switch (message.code) {
    case 200002:
      gauge_.addPoints(data.intsB.at(0), manager_.authority());
      break;
    case 200003:
      // While a result waits to be applied a new gauge value is refused. Otherwise it is held
      // until the gauge update, and a later request before then replaces it.
      if (!isInvasionBusy()) {
        gauge_.setValue = data.intsB.at(0);
        gauge_.setRequested = true;
      }
      break;
    case 200053:
      // Takes effect when the fight damage is next computed; a running fight keeps its damage
      // until the leader changes.
      damageScale_ = data.floats.at(0);
      break;
    case 200058: {
      sendStatus(area_status::kExcluded, nullptr, nullptr);
      excludedFromEvaluation_ = true;
      appendData out;
      out.pushInt(static_cast<std::int32_t>(id_));
      out.pushBool(false);
      territory::post(kCodeExcluded, out);
      break;
    }
    case 200059:
    case 200060:
      jammingOn_ = message.code == 200059;
      jammingChanged_ = true;
      break;
    case 200061:
      // Only the group that was set can end its part. jammingOn_ stays, so the mode falls from 2
      // to 1 and not to 0.
      if (static_cast<std::uint32_t>(data.intsA.at(0)) == jammingGroupId_) {
        jammingGroupActive_ = false;
        jammingChanged_ = true;
      }
      break;
    case 200066:
      remoteAttack_.addTarget(static_cast<std::uint32_t>(data.intsA.at(1)));
      break;
    case 200067: {
      // A timer that would never wait (fired every frame) starts nothing.
      const float interval = data.floats.at(1);
      if (!std::isfinite(interval) || interval <= 0.0f) break;
      remoteAttack_.maxTargets = data.intsA.at(1);
      remoteAttack_.damage = data.floats.at(0);
      remoteAttack_.interval = interval;
      // A new order restarts the countdown and drops a shot still pending, but keeps the targets
      // added earlier.
      remoteAttack_.remaining = interval;
      remoteAttack_.fired = false;
      remoteAttack_.active = true;
      break;
    }
    case 200094: {
      const std::int32_t kind = data.intsA.at(0);
      // An owner change of another area is of interest too; applyNeighbourRank sorts out whether
      // that area is a neighbour.
      if (kind == area_status::kOwnerChanged) {
        applyNeighbourRank(data.intsA.at(2), data.intsB.at(0), static_cast<std::uint32_t>(data.intsA.at(1)));
      } else if (kind == area_status::kExcluded && static_cast<std::uint32_t>(data.intsA.at(1)) == id_ &&
                 remoteAttack_.active) {
        remoteAttack_.active = false;
        sendStatus(area_status::kRemoteAttackStopped, nullptr, nullptr);
      }
      break;
    }
    case 200095:
      if (data.intsA.at(0) == 13 && static_cast<std::uint32_t>(data.intsA.at(1)) == id_) remoteAttack_.fire();
      break;
    case 200097: {
      const std::int32_t kind = data.intsA.at(0);
      if (SpCharaInfo::hearsOtherEvent(kind)) passToCharacters(message);
      // Targets are removed whether or not the characters listen to this event, so the two tests
      // stay separate.
      if (kind >= 9 && kind <= 11) remoteAttack_.removeTarget(static_cast<std::uint32_t>(data.intsA.at(3)));
      break;
    }
    case 200098:
      if (SpCharaInfo::hearsAttackEvent(data.intsA.at(0))) passToCharacters(message);
      break;
    case 200155:
      setCampRatio(data.intsB.at(0), data.floats.at(0));
      break;
    case 200157:
      markFlag_ = data.bools.at(0) != 0;
      break;
    default:
      break;
  }
}

// ---- The frame ----

void MainAreaInfo::strengthNotices(float before, float now, std::int32_t kindAt75, std::int32_t kindAt45) {
  if (before > kThresholdHigh && kThresholdHigh >= now) sendStatus(kindAt75, nullptr, nullptr);
  if (before > kThresholdLow && kThresholdLow >= now) sendStatus(kindAt45, nullptr, nullptr);
}

bool MainAreaInfo::fightStep(float sideOneDt, float sideTwoDt) {
  // The leader and, in the same pass, the health of the present
  // controllable characters by camp: the opponents are those of the camps
  // other than the leader's.
  SpCharaInfo* lead = nullptr;
  float sums[3] = {};  // camp 1, camp 2, all
  std::int32_t counts[3] = {};
  for (SpCharaInfo* chara : charas_) {
    if (!chara->isPresent()) continue;
    // The leader must be able but need not be controllable, so it is chosen before the
    // controllable test below.
    if (chara->isAble() && (!lead || chara->behaviour.mode > lead->behaviour.mode)) lead = chara;
    if (!chara->isControllable()) continue;
    // Camps other than 1 and 2 enter only the total, which lets the subtraction below count them
    // as opponents.
    const std::int32_t slot = chara->camp == 1 ? 0 : chara->camp == 2 ? 1 : -1;
    if (slot >= 0) {
      sums[slot] += chara->hpRatio;
      ++counts[slot];
    }
    sums[2] += chara->hpRatio;
    ++counts[2];
  }
  float sum = 0.0f;
  std::int32_t opponents = 0;
  if (lead && (lead->camp == 1 || lead->camp == 2)) {
    // With 2 controllable characters in camp 1, 3 in camp 2 and 6 in total, a leader of camp 1
    // faces 6 - 2 = 4.
    sum = sums[2] - sums[lead->camp - 1];
    opponents = counts[2] - counts[lead->camp - 1];
  } else if (lead) {
    for (const SpCharaInfo* chara : charas_) {
      if (chara->isPresent() && chara->camp != lead->camp && chara->isControllable()) {
        sum += chara->hpRatio;
        ++opponents;
      }
    }
  }
  const bool running = opponents > 0;
  // fightOwner_ at -1 stands for no fight; it and the camp are read before being overwritten, to
  // tell a start from a continuation.
  const bool wasRunning = fightOwner_ != -1;
  const std::int32_t campBefore = fightCamp_;
  if (running) {
    const std::int32_t camp = lead->camp;
    fightOwner_ = owner_;
    fightCamp_ = camp;
    // The damage is fixed when a leader takes over and kept while the opponents weaken; a value of
    // 0 forces a new computation.
    if (lead->charaId != fightLeaderId_ || fightDamage_ == 0.0f) {
      setFightLeader(lead->charaId);
      const float travel = lead->behaviour.travelValue > 0.0f ? lead->behaviour.travelValue : kDefaultTravel;
      // Opponents with a ratio sum of 3.0, a travel value of 30 and both factors at 1 give 0.1 per
      // hit.
      fightDamage_ = sum / travel * damageScale_ * lead->behaviour.factorA;
    }
    if (!playerInArea_) {
      // Time runs at the pace of the leading camp. With the player present the timer stands still
      // and no hits are dealt here.
      fightTimer_ -= camp == 1 ? sideOneDt : sideTwoDt;
      if (fightTimer_ < 0.0f) {
        // Adding a second instead of setting it keeps the overrun: 0.01 less 0.03 gives -0.02 and
        // then 0.98. A frame deals at most one hit, and a new fight starting from 0 hits at once.
        fightTimer_ += 1.0f;
        hitOpponent(camp);
      }
    }
  }
  // Reported when a fight begins and again when the lead passes to another camp.
  if (running && (!wasRunning || fightCamp_ != campBefore)) {
    sendStatus(fightCamp_ == 1 ? area_status::kFightSideOne : area_status::kFightSideTwo, nullptr, nullptr);
  }
  if (wasRunning && !running) {
    sendStatus(area_status::kFightEnded, nullptr, nullptr);
    for (SpCharaInfo* chara : charas_) {
      if (chara->isPresent()) chara->raise(SpCharaInfo::kEventFightEnded, nullptr);
    }
  }
  // Everything returns to its resting value so the next fight starts with a new leader, new damage
  // and an immediate hit.
  if (!running) {
    if (fightLeaderId_ != 0) setFightLeader(0);
    fightTimer_ = 0.0f;
    lastHitCharaId_ = 0;
    fightDamage_ = 0.0f;
    fightOwner_ = -1;
    fightCamp_ = -1;
  }
  return running;
}

void MainAreaInfo::hitOpponent(std::int32_t camp) {
  const std::uint32_t count = charas_.count();
  std::uint32_t start = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (charas_[i]->charaId == lastHitCharaId_) {
      // Starting after the last one hit spreads the hits round the list; an id that is no longer
      // here starts from the front.
      start = i + 1 < count ? i + 1 : 0;
      break;
    }
  }
  // Kinds tried in this order. A kind not listed can still be hit, but only by the near-defeat
  // rule below.
  static constexpr std::int32_t kPreferredKinds[] = {3, 4, 1, 0};
  for (const std::int32_t preferred : kPreferredKinds) {
    for (std::uint32_t n = 0; n < count; ++n) {
      SpCharaInfo* target = charas_[(start + n) % count];
      if (!target->isAble() || !target->isPresent() || target->camp == camp) continue;
      // A target the hit would use up is taken whatever its kind. With damage 0.1, ratio 0.3 and
      // decayTarget 0.25, the 0.05 left is below the damage, so it is chosen even in the first
      // pass.
      if (target->hpRatio - target->decayTarget <= fightDamage_ && target->kind != preferred) continue;
      // A target that has arrived takes no damage but still uses up the turn, so the next hit
      // moves on.
      if (!target->route.isArrived()) target->decay(fightDamage_ * target->behaviour.factorB);
      lastHitCharaId_ = target->charaId;
      return;
    }
  }
}

bool MainAreaInfo::invasionStep(float dt, std::int32_t flag) {
  bool handled = false;
  for (TerritoryInvasion* invasion : invasions_) {
    invasion->step(dt, *this, flag);
    // Only kind 0 that has reached its end is settled here; the others are stepped and left in
    // their state.
    if (invasion->kind() != 0 || invasion->state() != TerritoryInvasion::kStateDone) continue;
    // invasions_ holds base pointers, and the result and its cause exist only from the overwhelm
    // class on.
    const auto* decided = dynamic_cast<const TerritoryInvasionOverwhelm*>(invasion);
    if (!decided) continue;
    const std::int32_t side = decided->result();
    if (side == owner_) {
      keepOwner();
    } else {
      changeOwner(side, decided->byPlayer());
    }
    if (side == 1) healSideOne();
    // Reset after the result is applied: it clears that result, and the ascendancy kind recounts
    // its camps against the owner now in place.
    invasion->reset(*this);
    refreshEnemies(id_);
    handled = true;
  }
  return handled;
}

void MainAreaInfo::campCheck() {
  if (!recheck_ && recheckCamp_ == 0) return;
  // -1 names no camp, so the emptied notice is skipped and only the invasions are consulted.
  if (recheckCamp_ != -1 && countCamp(recheckCamp_, false) == 0) {
    for (SpCharaInfo* chara : charas_) {
      if (chara->camp == recheckCamp_) chara->onCampEmptied();
    }
  }
  // Comes after the emptied notice so that the counts include whatever the characters changed in
  // response.
  for (TerritoryInvasion* invasion : invasions_) invasion->onAreaChanged(*this);
  recheck_ = false;
  recheckCamp_ = -1;
}

void MainAreaInfo::update(float dt, float sideOneDt, float sideTwoDt, std::int32_t flag) {
  // Runs first because its outcome decides below which characters may update themselves.
  const bool fighting = fightStep(sideOneDt, sideTwoDt);

  for (SpCharaInfo* chara : charas_) {
    chara->reportVisibility();
    if (chara->isPresent()) chara->checkFloor();
    // With the player here only camp 1 is updated by this loop. During a fight, only characters
    // with a negative mode or held ones go on; the rest are left to the fight.
    if ((!playerInArea_ || chara->camp == 1) && (!fighting || chara->behaviour.mode < 0 || chara->held)) {
      chara->update(chara->camp == 2 ? sideTwoDt : sideOneDt);
    }
  }

  if (remoteAttack_.active && !remoteAttack_.fired) {
    remoteAttack_.remaining -= dt;
    if (remoteAttack_.remaining < 0.0f) {
      // The countdown stops until fire clears this flag, so an unanswered shot is announced once
      // and not every interval.
      remoteAttack_.fired = true;
      remoteAttack_.remaining = remoteAttack_.interval;
      sendStatus(area_status::kRemoteAttackDue, nullptr, nullptr);
    }
  }

  // Settled before the strengths are measured, so owner_ and its opposite below are those after a
  // change.
  const bool invasionDone = invasionStep(dt, flag);
  gauge_.update();

  // The opposite camp's strength counts while a fight or an invasion result
  // ran; both come from one pass.
  const bool measureOpposite = fighting || invasionDone;
  const std::int32_t opposite = oppositeOwner();
  float ownerNow = 0.0f;
  float opponentNow = 0.0f;
  // Without a measurement the owner's camp is passed twice and opponentNow goes unused.
  strengths(owner_, measureOpposite ? opposite : owner_, ownerNow, opponentNow);
  // Notices go out before ownerStrength_ is overwritten, since they need the earlier value to see
  // a crossing.
  if (ownerNow < ownerStrength_) {
    strengthNotices(ownerStrength_, ownerNow, area_status::kOwnerBelow75, area_status::kOwnerBelow45);
  }
  if (ownerNow != ownerStrength_) {
    ownerStrength_ = ownerNow;
    sendStatus(area_status::kOwnerStrength, nullptr, nullptr);
  }

  if (measureOpposite) {
    // After an owner change the opposite is another camp; comparing its strength with the old
    // camp's would report a fall that did not happen.
    if (opponentNow < opponentStrength_ && opposite == measuredCamp_) {
      strengthNotices(opponentStrength_, opponentNow, area_status::kOpponentBelow75, area_status::kOpponentBelow45);
    }
    if (opponentNow != opponentStrength_) {
      opponentStrength_ = opponentNow;
      sendStatus(area_status::kOpponentStrength, nullptr, nullptr);
    }
    measuredCamp_ = opposite;
  }

  if (playerInArea_) {
    if (isGaugeReportDue()) reportGauge();
    if (jammingChanged_) {
      manager_.setJammingMode(jammingMode());
      jammingChanged_ = false;
    }
  } else if (bomb_.armed) {
    // The time left is tested again after the subtraction, so 0.02 left with a step of 0.03 goes
    // off in this frame. The countdown pauses while the player is in the area.
    if (bomb_.remaining >= 0.0f) bomb_.remaining -= dt;
    if (bomb_.remaining < 0.0f) {
      // A full amount with floor 0 takes all remaining health from the present characters of the
      // owner's camp.
      damageCamp(1.0f, 0.0f, owner_);
      appendData data;
      data.pushInt(static_cast<std::int32_t>(bomb_.id));
      data.pushBool(true);
      territory::post(kCodeBombEnded, data);
      bomb_ = TimeBomb();
    }
  }

  // Last, so losses from this frame's fight and bomb are counted; a result requested here is acted
  // on by invasionStep in the next frame at the earliest.
  campCheck();
}

}  // namespace vask
