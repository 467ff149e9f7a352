/*
 * Runs the enemy side of a stage behind one shared instance: units, spawns, culling, targeting and
 * the data files they need. The constructor requests the files, and query answers false until they
 * are loaded and then binds the tables to them. execute advances spawn requests, timers,
 * separation, tower AIs and targeting; postExecute adds the player's late update, the culling and
 * the bounds check. Other code comes in through territoryLink and actorSide, whose functions look
 * the managers up when called, so they can be held while a manager comes and goes.
 */
#include "game/enemy/manager/enemy_manager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/app/boot_pools.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"

#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/net/net_task.h"
#include "game/rules/territory_enemy_link.h"
#include "game/stage/game_task.h"

namespace vask {

// Goes up once in each postExecute and wraps to 0 after 4294967295.
std::uint32_t frameCounter = 0;

namespace {

EnemyManager* instance = nullptr;
// This and the listener below are held outside the manager, so they can be set before it is
// created and stay set when it is destroyed.
EnemyManager::TowerAiMaker towerAiMaker = nullptr;
EnemyManager::EventStopListener eventStopListener = nullptr;

// Has no state of its own: its calls ask for the current managers, and without one they do nothing
// or give a fixed answer.
class EnemyTerritoryLink final : public TerritoryEnemyLink {
public:
  bool isAreaDataReady() override {
    EnemyAreaManager* areas = EnemyAreaManager::getInstance();
    // No area manager counts as ready, so a wait on this does not hang where there are no areas.
    return !areas || areas->isReady();
  }
  // The sector units of the area are brought back to their sectors'
  // member targets.
  void refreshArea(std::uint32_t areaId) override {
    if (EnemyManager* manager = EnemyManager::getInstance()) manager->refillBattleUnits(static_cast<std::int32_t>(areaId));
  }
  // An area that changed owner lets its waiting spawn requests place their
  // members.
  void setAreaUnitFlag(std::uint32_t areaId, std::int32_t mask, std::int32_t value) override {
    if (EnemyManager* manager = EnemyManager::getInstance()) {
      manager->allowSpawnRequests(static_cast<std::int32_t>(areaId), mask, value != 0);
    }
  }
  // The enemy manager's area notifications and the dismissal of an entered
  // area's units (EnemyManager::removeUnit) need its unit list, which comes
  // with enemy management.
  void onPlayerEnteredArea(std::uint32_t) override {}
  void removeEnteredAreaUnits(std::uint32_t) override {}
  const MinionSectorTable* unitTable() override {
    const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
    // Handed out only once the table is ready; null stands for a missing manager and for a table
    // that is not ready yet, so a caller cannot tell them apart.
    return areas && areas->sectorTable().state() == kParamReady ? &areas->sectorTable() : nullptr;
  }
  std::int32_t unitTableValue(std::int32_t row) override {
    const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
    return areas ? areas->rowDifficultyValue(row) : -1;
  }
  void takeAreaData(const ovn::JsonElement* data, std::uint32_t areaId) override {
    if (EnemyAreaManager* areas = EnemyAreaManager::getInstance()) areas->takeAreaData(data, areaId);
  }
};

}  // namespace

EnemyManager* EnemyManager::create(ovn::TaskBase* parent) {
  // A second call keeps the first manager and ignores the new parent. Without a parent nothing is
  // made, but an existing instance is still returned.
  if (!instance && parent) instance = new ("EnemyManager") EnemyManager(parent);
  return instance;
}

void EnemyManager::destroy() {
  if (!instance) return;
  instance->kill();
  // Cleared here so that create can make a new manager at once; the destructor copes with an
  // instance that is already null or already a newer one.
  instance = nullptr;
}

EnemyManager* EnemyManager::getInstance() { return instance; }

ovn::math::Vector4 EnemyManager::probeGroundHeight(std::int32_t collisionId, const ovn::math::Vector4& position,
                                                   bool flag) const {
  constexpr float kSpan = 100.0f;
  ovn::math::Vector4 out = position;
  float height = 0.0f;
  // An area's height source answers wherever the point is: a ground out of
  // the span is no ground for a placement.
  if (vask::probeGroundHeight(collisionId, position, kSpan, -kSpan, height, flag) &&
      height <= position.y + kSpan && height >= position.y - kSpan) {
    out.y = height + 0.1f;
  }
  return out;
}

// Keeps at most one entry per area. The new mask replaces the old one and is not merged with it,
// and 0 removes the entry, so no empty mask is stored.
void EnemyManager::setSubAreaEngaged(std::int32_t area, std::uint32_t mask) {
  for (std::size_t i = 0; i < engaged_.size(); ++i) {
    if (engaged_[i].area != area) continue;
    if (mask) {
      engaged_[i].mask = mask;
    } else {
      engaged_.erase(engaged_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return;
  }
  if (mask) engaged_.push_back({area, mask});
}

bool EnemyManager::isSubAreaEngaged(std::int32_t area, std::uint32_t mask) const {
  for (const EngagedArea& entry : engaged_) {
    // One shared bit is enough: an engaged mask of 6 matches a query of 2 but not of 8, and a
    // query of 0 matches nothing.
    if (entry.area == area && (entry.mask & mask) != 0) return true;
  }
  return false;
}

bool EnemyManager::findWarpPoint(std::int32_t, const ovn::math::Vector4& anchor, const ActorBase*,
                                 ovn::math::Vector4& out) const {
  out = anchor;
  return true;
}

bool EnemyManager::isPointFree(const ovn::math::Vector4& position, bool exclusiveOnly) const {
  const float reserveRadiusSq = unitParam_.pointReserveRadiusSq();
  for (const ReservedPoint& point : reservedPoints_) {
    if (exclusiveOnly && !point.exclusive) continue;
    const float dx = point.position.x - position.x;
    const float dz = point.position.z - position.z;
    // Measured in x and z only, so a reserved point blocks at whatever height it lies. A distance
    // equal to the radius counts as taken.
    if (dx * dx + dz * dz <= reserveRadiusSq) return false;
  }
  return true;
}

void EnemyManager::reservePoint(std::int32_t owner, const ovn::math::Vector4& position, bool exclusive) {
  // There is no test for repeats: an owner may hold several points, and releasePoints drops them
  // together.
  reservedPoints_.push_back(ReservedPoint{owner, position, exclusive});
}

void EnemyManager::releasePoints(std::int32_t owner) {
  std::erase_if(reservedPoints_, [owner](const ReservedPoint& point) { return point.owner == owner; });
}

void EnemyManager::setEventStopListener(EventStopListener listener) { eventStopListener = listener; }

void EnemyManager::setEventStop(bool stopped) {
  eventStop_ = stopped ? 1 : 0;
  // Told on each call, also when the value stays the same, so a listener must bear repeats.
  if (eventStopListener) eventStopListener(stopped);
}

namespace {

// The session task's first online flag: the budgets and M_LIMITS row of
// online play.
bool isOnlineSession() {
  const NetTask* net = NetTask::getInstance();
  return net && net->onlineFlag();
}

}  // namespace

// The position here is the index into minionFiles_, which bindTables and minionModelFile address
// by constants such as kParameterFile; the order of the paths must match those constants.
const char* const EnemyManager::kMinionFilePaths[kMinionFileCount] = {
    "resource/common/database/minion/minion_model.bin",          "resource/common/database/minion/minion_parameter.bin",
    "resource/common/database/minion/minion_sector.bin",         "resource/common/database/minion/minion_attack_commands.bin",
    "resource/common/database/minion/minion_eqs.bin",            "resource/common/database/minion/minion_config.bin"};

EnemyManager::EnemyManager(ovn::TaskBase* parent) : ovn::TaskBase(parent, "EnemyManager", kOptionTimeChannel, 0) {
  // Comes first because the depth of the quad tree below is read from these values.
  unitParam_.setDefaults(isOnlineSession());
  ActorAddEffect::setPulseSource(&pulseOfTuning);
  ActorMajor::setTuningSource(&majorActorTuning);
  // Reserved so that a stage does not grow them in play.
  battleUnits_.reserve(256);
  unitRecords_.setGrowth(2.0f);
  unitRecords_.reserve(512);
  unitHolders_.setGrowth(2.0f);
  delayedSpawns_.setGrowth(2.0f);
  // nothrow leaves the tree null when memory runs out, which is why it is tested before use.
  quadTree_.reset(new (std::nothrow) EnemyQuadTree);
  if (quadTree_) quadTree_->setDepth(static_cast<std::uint32_t>(unitParam_.quadTreeDepth()));
  targetingSystems_[1].setCamp(1);
  requestDatabases();
  unitParamJson_.load(kUnitParamPath);
}

void EnemyManager::requestDatabases() {
  // The views point into the old files' bytes, which the new loads may free:
  // they let go now, and the ready test binds them to the new files.
  minionParamTable_.bind(nullptr);
  attackCommandTable_.bind(nullptr);
  minionEqsTable_.bind(nullptr);
  limitsTable_.bind(nullptr);
  // Makes query bind the tables again once the new files are loaded.
  tablesBound_ = false;
  for (std::int32_t i = 0; i < kMinionFileCount; ++i) minionFiles_[i].load(kMinionFilePaths[i], 1);
}

bool EnemyManager::releaseParamData() {
  // The data stays while a battle unit is listed. Otherwise the tables let go first, as they point
  // into the bytes of the files released below; requestDatabases loads everything again.
  if (!battleUnits_.empty()) return false;
  minionParamTable_.bind(nullptr);
  attackCommandTable_.bind(nullptr);
  minionEqsTable_.bind(nullptr);
  limitsTable_.bind(nullptr);
  for (ovn::DbBinaryFile& file : minionFiles_) file.release(false);
  return true;
}

bool EnemyManager::isDatabaseLoading() const {
  for (const ovn::DbBinaryFile& file : minionFiles_) {
    if (file.handle().isLoading()) return true;
  }
  return false;
}

bool EnemyManager::query() {
  if (isDatabaseLoading() || unitParamJson_.isLoading()) return false;
  // Binding is done once per request of the databases and not at each poll, and it also waits for
  // the parameter JSON.
  if (!tablesBound_) {
    bindTables();
    tablesBound_ = true;
  }
  return true;
}

void EnemyManager::bindTables() {
  minionParamTable_.bind(&minionFiles_[kParameterFile]);
  attackCommandTable_.bind(&minionFiles_[kAttackCommandFile]);
  minionEqsTable_.bind(&minionFiles_[kEqsFile]);
  limitsTable_.bind(&minionFiles_[kConfigFile]);
  // The limits table has a row for each mode, 3 online and 2 offline; the session is asked here
  // again, not only in the constructor.
  const std::int32_t row = isOnlineSession() ? 3 : 2;
  for (std::int32_t column = 0; column < 3; ++column) unitParam_.setInt(31 + column, limitsTable_.getInt(column, row));
  // Column 3 feeds two values, 13 and 14.
  unitParam_.setInt(13, limitsTable_.getInt(3, row));
  unitParam_.setInt(14, limitsTable_.getInt(3, row));
  for (std::int32_t tier = 0; tier < kCullingTierCount; ++tier) {
    // For tier 1, column 5 goes to value 150 and column 8 to value 153. Both are read back into
    // cullingTiers_[1], so the tiers and the parameters agree.
    unitParam_.setInt(149 + tier, limitsTable_.getInt(4 + tier, row));
    unitParam_.setFloat(152 + tier, limitsTable_.getFloat(7 + tier, row));
    cullingTiers_[tier] = {unitParam_.getFloat(152 + tier), unitParam_.getInt(149 + tier)};
  }
}

const char* EnemyManager::minionModelFile(const char* table, const char* column, std::int32_t row) const {
  const ovn::DbBinaryFile& file = minionFiles_[kModelFile];
  const std::uint8_t* found = file.findTable(ovn::crc32String(table));
  // Row 0 is refused like a negative one, so in a table of 5 rows only 1 to 4 name a file. A
  // missing table or column gives null as well.
  if (!found || row <= 0 || row >= file.getRowCount(found)) return nullptr;
  const std::int32_t index = file.findColumn(found, ovn::crc32String(column));
  return index < 0 ? nullptr : file.getString(found, index, row);
}

const char* EnemyManager::getMinionChrFile(std::int32_t row) const {
  return minionModelFile("MINION_CHR", "chr_file", row);
}

const char* EnemyManager::getMinionMotionCmdFile(std::int32_t row) const {
  return minionModelFile("MINION_MOTION_CMD", "motion_cmd_file", row);
}

const char* EnemyManager::getMinionDamageCollisionFile(std::int32_t row) const {
  return minionModelFile("MINION_DAMAGE_COLLISION", "damage_collision_file", row);
}

const char* EnemyManager::getMinionMoveCollisionFile(std::int32_t row) const {
  return minionModelFile("MINION_MOVE_COLLISION", "move_collision_file", row);
}

const char* EnemyManager::getChrFileOfKind(std::int32_t kind, std::int32_t level) const {
  // Two lookups: kind and level find the parameter row, and the model row kept there finds the
  // file name. A pair without a row gives null.
  const std::int32_t row = minionParamTable_.findRow(minionEquipmentKind(kind), level);
  return row < 0 ? nullptr : getMinionChrFile(getMinionParams().modelRow(row));
}

EqsParam& EnemyManager::getEqsParam(EqsParam& out, std::int32_t row) const {
  // With a row of 0, a negative one or one past the end these defaults are the answer, and the
  // scaling and corrections below are skipped.
  out.setDefaults();
  if (row <= 0 || row >= minionEqsTable_.rowCount()) return out;
  // Value 6 is column 7 and value 7 column 6; 4 and 11 are integers.
  static constexpr std::int32_t kColumnOfValue[17] = {0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (std::int32_t value = 0; value < 17; ++value) {
    const std::int32_t column = kColumnOfValue[value];
    if (value == 4 || value == 11) {
      out.setInt(value, minionEqsTable_.getInt(column, row));
    } else {
      out.setFloat(value, minionEqsTable_.getFloat(column, row));
    }
  }
  // These cells hold a hundred times the value, so 250 becomes 2.5. The scaling comes before the
  // checks below, so a cell of 0 for value 3 ends as 1.0 and not as 0.01.
  for (std::int32_t value : {3, 5, 7, 8, 9, 10, 14}) out.setFloat(value, out.getFloat(value) / 100.0f);
  if (out.getInt(11) == 0) out.setInt(11, 1);
  if (out.getFloat(3) <= 0.0f) out.setFloat(3, 1.0f);
  if (out.getInt(4) <= 0) out.setInt(4, 100);
  if (out.getFloat(15) < 0.0f) out.setFloat(15, 0.0f);
  if (out.getFloat(16) < 0.0f) out.setFloat(16, 0.0f);
  return out;
}

EnemyManager::~EnemyManager() {
  // The units go before the motion command and collision data is cleared further down.
  releaseAllBattleUnits();
  // The hero units' actors go with the manager that made them. A listed
  // actor may already be gone (one that does not leave the list as it is
  // destroyed), so only those the actor manager still lists are touched:
  // the pointers are compared, never followed.
  const std::vector<ActorBase*> heroes = std::move(heroActors_);
  heroActors_.clear();
  heroPool_.clear();
  if (ActorManager* actors = ActorManager::getInstance()) {
    // Walked from the end, so that an actor leaving the list does not shift those still to be
    // visited.
    for (std::int32_t i = actors->getActorCount(ActorBase::kCategoryHero); i-- > 0;) {
      ActorBase* actor = actors->getActor(ActorBase::kCategoryHero, i, true);
      if (actor && std::find(heroes.begin(), heroes.end(), actor) != heroes.end()) actors->removeActor(actor);
    }
  }
  clearMotionCommandSets();
  clearCollisionData();
  // The sources read the instance: a manager destroyed first leaves them
  // answering nothing, and a newer manager keeps its own installed.
  if (instance != this && instance) return;
  ActorAddEffect::setPulseSource(nullptr);
  ActorMajor::setTuningSource(nullptr);
  instance = nullptr;
}

bool EnemyManager::pulseOfTuning(ActorAddEffect::PulseSettings& out) {
  // On false the caller's settings are left untouched.
  if (!instance) return false;
  const EnemyUnitParam& param = instance->unitParam_;
  out = {param.getFloat(68), param.getFloat(69), param.getFloat(70)};
  return true;
}

MajorActorTuning EnemyManager::majorActorTuning() {
  // Without a manager the default values of the struct are the answer.
  if (!instance) return {};
  const EnemyUnitParam& param = instance->unitParam_;
  MajorActorTuning tuning;
  tuning.knockBackDeceleration = param.getFloat(39);
  tuning.spinDuration = param.getFloat(93);
  tuning.spinRange = param.getFloat(94);
  tuning.spinSpeed = param.getFloat(95);
  tuning.spinDeceleration = param.getFloat(96);
  return tuning;
}

namespace {

// Sets kept in the shared motion-command pool are the ".bin" files; every
// other extension is a JSON command file.
bool hasBinExtension(const char* path) {
  // Only the part after the last dot counts, and its case matters: "a.bin" passes, while
  // "a.bin.json", "a.BIN" and a name without a dot do not.
  const char* dot = std::strrchr(path, '.');
  return dot && std::strcmp(dot + 1, "bin") == 0;
}

}  // namespace

void EnemyManager::requestMotionCommandSet(const char* fileName) {
  if (!fileName || !*fileName) return;
  const std::uint32_t id = ovn::crc32String(fileName);
  // A file already listed under this id is not loaded a second time.
  if (findMotionCommandEntry(id)) return;
  // Held by pointer so that the entry stays in place when the list grows, because
  // findMotionCommandSet hands out the address of its handle.
  auto file = std::make_unique<McomData>();
  file->id = id;
  file->pooled = hasBinExtension(fileName);
  if (file->pooled) {
    ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
    if (!pool) return;  // nothing loaded: asked again once the pool exists
    // The pool's own id replaces the computed one, since the pool is later asked to release the
    // set by it.
    file->id = pool->load(fileName);
  } else {
    file->handle.load(fileName);
  }
  motionCommandSets_.push_back(std::move(file));
}

void EnemyManager::clearMotionCommandSets() {
  if (ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance()) {
    for (const auto& file : motionCommandSets_) {
      // Gives back the one load made for this entry; the JSON files need no such step and go with
      // their entries when the list is cleared.
      if (file->pooled) pool->release(file->id);
    }
  }
  motionCommandSets_.clear();
}

void EnemyManager::requestCollisionData(const char* path) {
  if (!path || !*path) return;
  const std::uint32_t id = ovn::crc32String(path);
  if (findCollisionEntry(id)) return;
  auto entry = std::make_unique<CollisionData>();
  entry->id = id;
  entry->handle.load(path);
  collisionData_.push_back(std::move(entry));
}

const EnemyManager::CollisionData* EnemyManager::findCollisionEntry(std::uint32_t id) const {
  for (const auto& entry : collisionData_) {
    if (entry->id == id) return entry.get();
  }
  return nullptr;
}

bool EnemyManager::isCollisionDataLoading(std::uint32_t id) const {
  const CollisionData* entry = findCollisionEntry(id);
  // An id that was not requested counts as loading, the opposite of isMotionCommandSetLoading. A
  // caller who waits on this must have requested the file first, or the wait does not end.
  return !entry || entry->handle.isLoading();
}

const ovn::LH_Json* EnemyManager::findCollisionData(std::uint32_t id) const {
  const CollisionData* entry = findCollisionEntry(id);
  // The handle is returned even while the file is loading, so isCollisionDataLoading has to be
  // asked first. clearCollisionData makes the pointer invalid.
  return entry ? &entry->handle : nullptr;
}

void EnemyManager::clearCollisionData() { collisionData_.clear(); }

const EnemyManager::McomData* EnemyManager::findMotionCommandEntry(std::uint32_t id) const {
  for (const auto& file : motionCommandSets_) {
    if (file->id == id) return file.get();
  }
  return nullptr;
}

std::uint8_t EnemyManager::isMotionCommandSetPooled(std::uint32_t id) const {
  const McomData* file = findMotionCommandEntry(id);
  // 1 is a pooled set, 0 a JSON file and 255 an id that is not listed, so the result must not be
  // read as a plain yes or no.
  return file ? (file->pooled ? 1 : 0) : 255;
}

bool EnemyManager::isMotionCommandSetLoading(std::uint32_t id) const {
  const McomData* file = findMotionCommandEntry(id);
  if (!file) return false;
  if (!file->pooled) return file->handle.isLoading();
  const ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  // Without a pool the set counts as not loading, as there is nothing left to wait for.
  return pool && pool->isLoading(id);
}

const LH_MotionCommand* EnemyManager::findMotionCommandSet(std::uint32_t id) const {
  const McomData* file = findMotionCommandEntry(id);
  // A pooled set gives null just like an unknown id, because its data lies in the pool and not in
  // this entry; isMotionCommandSetPooled tells the two apart.
  return file && !file->pooled ? &file->handle : nullptr;
}

void EnemyManager::playMotionCommandOnUnits(const char* fileName, const char* listName) {
  const ActorManager* actors = ActorManager::getInstance();
  if (!actors || !fileName || !listName) return;
  const std::uint32_t id = ovn::crc32String(fileName);
  for (std::int32_t i = 0; i < actors->getActorCount(ActorBase::kCategoryEnemy); ++i) {
    auto* enemy = dynamic_cast<Actor_EnemyBase*>(actors->getActor(ActorBase::kCategoryEnemy, i, true));
    MotionCommandRuntime* runtime = enemy ? enemy->getMotionCommand() : nullptr;
    // The file id is compared as well as the runtime, so enemies that use another command file are
    // passed over even if that file has a list of the same name.
    if (runtime && enemy->getMotionCommandFileId() == id) runtime->playByName(listName, 1, true, false);
  }
}


TerritoryEnemyLink& EnemyManager::territoryLink() {
  static EnemyTerritoryLink link;
  return link;
}

const EnemySide& EnemyManager::actorSide() {
  // The entries fill the fields of EnemySide by position, so their order must follow that struct.
  // They capture nothing and ask for the manager when called, so the table stays valid after the
  // manager is destroyed.
  static const EnemySide side{
      [] { return getInstance() != nullptr; },
      [] {
        const EnemyManager* manager = getInstance();
        return manager ? manager->getHeroActorCount() : 0;
      },
      [](std::int32_t index) -> ActorBase* {
        const EnemyManager* manager = getInstance();
        return manager ? manager->getHeroActor(index) : nullptr;
      },
      [] { return getInstance() && getInstance()->isHpMarkerHidden(); },
      [] { return EnemyAreaManager::getInstance() != nullptr; },
      [](std::int32_t areaId, std::int32_t pointId, ovn::math::Vector4& position, std::int32_t& areaBit) {
        const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
        return areas && areas->findHeroAppearPoint(areaId, static_cast<std::uint32_t>(pointId), position, areaBit);
      },
      [](std::int32_t areaId, ovn::math::Vector4& position) {
        const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
        return areas && areas->findSubAreaStart(areaId, position);
      },
      [](std::uint32_t nameHash) {
        if (EnemyManager* manager = getInstance()) manager->removeHeroFromPlay(nameHash);
      },
      [](std::uint32_t nameHash) -> ActorBase* {
        EnemyManager* manager = getInstance();
        return manager ? manager->spawnUnitHero(nameHash) : nullptr;
      },
      [](std::int32_t areaId, std::int32_t kind) {
        const EnemyManager* manager = getInstance();
        // Another kind answers false before the manager is asked.
        return kind == kPlantLeaderKind && manager && manager->hasLivePlantLeader(areaId);
      },
      [](std::int32_t areaId, const ovn::WeakHandle& actor) {
        // giveToPlantLeader gets a copy, so the caller's handle stays as it was whatever happens
        // to the one passed on; the copy is released by hand.
        ovn::WeakHandle copy = actor;
        if (EnemyManager* manager = getInstance()) manager->giveToPlantLeader(copy, areaId);
        copy.release();
      },
      [](std::int32_t charaId, std::uint32_t nameHash, std::int32_t areaId) {
        if (EnemyManager* manager = getInstance()) manager->moveHeroToArea(areaId, manager->findHeroRecord(charaId, nameHash));
      },
      [](std::uint32_t nameHash, std::int32_t kind, bool on) {
        const EnemyManager* manager = getInstance();
        return manager && manager->setUnitMarker(nameHash, kind, on);
      },
      [](std::int32_t areaId, void (*visit)(ActorBase*, void*), void* context) {
        if (const EnemyManager* manager = getInstance()) manager->forEachLockOnMember(areaId, visit, context);
      },
      [](bool on) {
        if (EnemyManager* manager = getInstance()) manager->setSpecialSkill(on);
      },
      [](ActorBase* enemy, std::uint32_t reasonId, std::int32_t value) {
        // The cast gives null for a null pointer and for an actor that is no enemy, and both are
        // ignored.
        if (auto* base = dynamic_cast<Actor_EnemyBase*>(enemy)) base->completeDeath(reasonId, value);
      },
      [](std::int32_t kind, const ovn::math::Vector4& position, ActorBase* actor) {
        if (EnemyManager* manager = getInstance()) manager->playEnemyEffect(kind, position, actor, false, {});
      },
      [](std::int32_t kind, std::int32_t level) -> const char* {
        const EnemyManager* manager = getInstance();
        return manager ? manager->getChrFileOfKind(kind, level) : nullptr;
      },
      [](std::int32_t areaId, const ovn::math::Vector4& centre,
         bool (*push)(const ovn::math::Vector4& centre, ovn::math::Vector4& p)) {
        if (const EnemyManager* manager = getInstance()) manager->clearWarpSpot(areaId, centre, push);
      },
      [](const ovn::math::Vector4& centre, float radius) {
        if (const EnemyAreaManager* areas = EnemyAreaManager::getInstance()) {
          areas->disableSpawnPointsNear(centre, radius);
        }
      },
      [] { return getInstance() && getInstance()->isFrozen(); },
      [] { return getInstance() && getInstance()->isEventStop(); },
      [](const ActorBase* hero) {
        EnemyManager* manager = getInstance();
        return manager && manager->removeHeroActor(hero);
      },
      [](ActorBase* hero) {
        EnemyManager* manager = getInstance();
        return manager && manager->poolHero(hero);
      },
      [](std::int32_t index) {
        const EnemyManager* manager = getInstance();
        return manager ? manager->getUnitParam().getFloat(index) : 0.0f;
      },
      [] {
        if (EnemyManager* manager = getInstance()) manager->holdCulling();
      },
      [] {
        if (EnemyManager* manager = getInstance()) manager->releaseCulling();
      },
      [](bool on) {
        if (EnemyManager* manager = getInstance()) manager->setEnemiesHold(on);
      },
      [](std::vector<ActorBase*>& out) {
        if (const EnemyManager* manager = getInstance()) manager->collectUnitMembers(out);
      },
      [](std::vector<ActorBase*>& out, bool includeOwnTeam) {
        if (const EnemyManager* manager = getInstance()) manager->collectOpponents(out, includeOwnTeam);
      },
      [](std::int32_t areaId, float& low, float& high) {
        const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
        // Without an area manager low and high are still written, with the values of a default
        // range.
        const EnemyAreaManager::HeightRange range = areas ? areas->getAreaHeightRange(areaId) : EnemyAreaManager::HeightRange{};
        low = range.low;
        high = range.high;
      },
      [](std::int32_t areaId, const ovn::math::Vector4& position) -> const ovn::math::Vector4* {
        const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
        return areas ? areas->nearestAnchor(areaId, position) : nullptr;
      },
      [](const ActorBase* actor) {
        const auto* enemy = dynamic_cast<const Actor_EnemyBase*>(actor);
        return enemy && enemy->hidesRuntimeEffects();
      },
      [](const ActorBase* actor, std::int32_t& variant) {
        const auto* enemy = dynamic_cast<const Actor_EnemyBase*>(actor);
        // For an actor that is no enemy, variant keeps the caller's value.
        if (!enemy) return false;
        variant = enemy->getVariant();
        return true;
      },
  };
  return side;
}

void EnemyManager::clearWarpSpot(std::int32_t areaId, const ovn::math::Vector4& centre,
                                 bool (*push)(const ovn::math::Vector4& centre, ovn::math::Vector4& p)) const {
  for (Actor_EnemyBase* enemy : enemies_) {
    if (!enemy || enemy->getAreaId() != areaId) continue;
    ovn::math::Vector4 p = enemy->getPosition();
    // push works on the copy p, and its true result is what makes the new place count; on false
    // the enemy is not moved.
    if (!push(centre, p)) continue;
    enemy->warpTo(p);
    // The spawn position moves along, or it would still lie in the spot being cleared. Heroes
    // below only get the warp, and a unit's own position is shifted apart from those of its
    // members.
    enemy->setSpawnPosition(p);
  }
  for (ActorBase* actor : heroActors_) {
    if (!actor || actor->getAreaId() != areaId) continue;
    ovn::math::Vector4 p = actor->getPosition();
    if (push(centre, p)) actor->warpTo(p);
  }
  for (EnemyUnitBase* unit : battleUnits_) {
    if (!unit || unit->getAreaId() != areaId) continue;
    ovn::math::Vector4 p = unit->getPosition();
    if (push(centre, p)) unit->movePosition(p);
  }
}

// ---- Side commanders ----

void EnemyManager::setTowerAiMaker(TowerAiMaker maker) { towerAiMaker = maker; }

void EnemyManager::createTowerAis() {
  const NetTask* net = NetTask::getInstance();
  // A filled list ends the call too, so a repeat does not make a second pair of commanders.
  if (!net || !net->getSessionFlag() || !towerAiMaker || !towerAis_.empty()) return;
  constexpr float kInterval = 1.5f;
  constexpr float kFirstTimer[2] = {0.1f, 0.2f};
  for (std::int32_t camp = 0; camp < 2; ++camp) {
    // Camp 0 gets a first timer of 0.1 s and camp 1 one of 0.2 s, with the same interval of 1.5 s.
    // A camp for which the maker returns null has no entry, so the index of getTowerAi is a place
    // in the list and not always the camp.
    if (TowerAiControl* tower = towerAiMaker(camp, kInterval, kFirstTimer[camp])) {
      // They stay disabled until setTowerAisEnabled is called.
      tower->setEnabled(false);
      towerAis_.emplace_back(tower);
    }
  }
}

void EnemyManager::setTowerAisEnabled(bool enabled) {
  for (const auto& tower : towerAis_) tower->setEnabled(enabled);
}

TowerAiControl* EnemyManager::getTowerAi(std::int32_t index) const {
  return index >= 0 && index < getTowerAiCount() ? towerAis_[static_cast<std::size_t>(index)].get() : nullptr;
}

// ---- The frame ----

void EnemyManager::execute(float dt) {
  // Comes before the test for a freeze, so the effect lists go on running during one.
  updateEffectLists(dt);
  setupMsThisFrame_ = 0;
  if (frozen_) {
    // No separation runs meanwhile: pushes left from before would go on
    // moving the enemies.
    for (Actor_EnemyBase* enemy : enemies_) {
      if (!enemy) continue;
      enemy->setPushCount(0);
      enemy->setSpacingPush(ovn::math::Vector4{});
      enemy->setOverlapPush(ovn::math::Vector4{});
    }
    // In a freeze only the enemies flagged kSpawnDelayWhileFrozen count down, and they do so even
    // during an event stop; the others keep their remaining time.
    runDelayedSpawns(dt, true);
    return;
  }
  if (!spawnRequests_.empty()) processSpawnRequests(true);
  runEngageTimers(dt);
  // An event stop holds back only the delayed spawns here; the spawn requests above and the timers
  // go on.
  if (!eventStop_) runDelayedSpawns(dt, false);
  if (campMark_.mode != 0) {
    campMark_.seconds -= dt;
    // The whole mark is reset and not just its time, which also clears the mode that this block
    // tests.
    if (campMark_.seconds <= 0.0f) campMark_ = CampMark{};
  }
  elapsedTime_ += dt;
  timeSinceWarp_ += dt;
  updateHeroPursuit(dt);
  separateEnemies(dt);
  for (const auto& tower : towerAis_) tower->update(dt);
  for (TargetingSystem& targeting : targetingSystems_) targeting.update(dt);
  if (kindSwitchPending_) runModelVariantSwitch();
}

void EnemyManager::runDelayedSpawns(float dt, bool frozenOnly) {
  // Runs from the end because entries are erased on the way and prepareSpawn may add new ones:
  // those land behind the index and wait for the next pass. With an empty list the loop does not
  // start.
  for (std::uint32_t i = delayedSpawns_.count(); i-- > 0;) {
    auto* enemy =
        delayedSpawns_[i].isAlive() ? dynamic_cast<Actor_EnemyBase*>(delayedSpawns_[i].get<ActorBase>()) : nullptr;
    if (!enemy) {
      // Gone meanwhile: its entry goes, or the list would grow over a stage.
      delayedSpawns_[i].release();
      delayedSpawns_.eraseAt(i);
      continue;
    }
    if (frozenOnly && !(enemy->getFlags5() & kSpawnDelayWhileFrozen)) continue;
    enemy->setRespawnDelay(enemy->getRespawnDelay() - dt);
    // A delay of exactly 0 is due. With 0.05 s left and 0.016 s a frame the rest is 0.034, 0.018,
    // 0.002 and then -0.014, so the enemy appears in the fourth frame.
    if (enemy->getRespawnDelay() > 0.0f) continue;
    // The entry goes first: the preparation may park the enemy again.
    delayedSpawns_[i].release();
    delayedSpawns_.eraseAt(i);
    enemy->prepareSpawn(true, false);
  }
}

void EnemyManager::runEngageTimers(float dt) {
  for (std::size_t i = 0; i < engageTimers_.size(); ++i) {
    EngageTimer& timer = engageTimers_[i];
    // A timer at 0 or below is at rest, so an engage interval of 0 would keep new timers from ever
    // firing.
    if (timer.seconds <= 0.0f) continue;
    timer.seconds -= dt;
    if (timer.seconds > 0.0f) continue;
    // An index without a sub-area bit cannot name a sub-area: shifting by it
    // would pick an arbitrary one.
    if (timer.subAreaIndex < 0 || timer.subAreaIndex > 31) {
      if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
        list->addFormat("[EnemyManager] engage timer of area %d dropped: sub-area index %d has no bit",
                        static_cast<int>(timer.area), static_cast<int>(timer.subAreaIndex));
      }
      // i steps back so that the entry moving into this place is not skipped; at 0 it wraps around
      // and the loop's increment brings it back to 0. The reference timer is no longer valid after
      // the erase.
      engageTimers_.erase(engageTimers_.begin() + static_cast<std::ptrdiff_t>(i--));
      continue;
    }
    // The timer is started again and its area and bit are copied before the reset, so nothing is
    // read through the reference afterwards, should the reset change the list. Index 3 gives the
    // bit 0x8.
    timer.seconds = unitParam_.engageInterval();
    const std::int32_t area = timer.area;
    const std::uint32_t bit = 1u << timer.subAreaIndex;
    resetBattleUnit(area, bit);
  }
}

void EnemyManager::postExecute(float dt) {
  const ActorManager* actors = ActorManager::getInstance();
  ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (player && (player->getClassBits() & ActorBase::kClassHero) && player->isLateUpdateReady() &&
      player->wantsLateUpdate()) {
    player->lateUpdate(dt);
  }
  ++frameCounter;
  // While culling is stopped its timer stands still. Once due it is set to 0 and not reduced by
  // the interval: with an interval of 0.5 s reached at 0.51 s, the extra 0.01 s is dropped.
  if (!cullingStopped_) {
    cullingTimer_ += dt;
    if (cullingTimer_ >= unitParam_.cullingInterval()) {
      cullingTimer_ = 0.0f;
      culling();
    }
  }
  // Like the culling pass, the bounds check warps actors and changes their
  // states, so it runs here on the tree's thread rather than in the draw
  // phase; it runs whether or not culling is held.
  recoverOutOfBounds(dt);
}

void EnemyManager::addEngageTimer(std::int32_t area, std::int32_t subAreaIndex) {
  for (const EngageTimer& timer : engageTimers_) {
    // A pair that is already listed keeps its running time and is not started over.
    if (timer.area == area && timer.subAreaIndex == subAreaIndex) return;
  }
  engageTimers_.push_back({area, subAreaIndex, unitParam_.engageInterval()});
}

bool EnemyManager::hasEngageTimer(std::int32_t area, std::uint32_t mask) const {
  for (const EngageTimer& timer : engageTimers_) {
    // Indices outside 0 to 31 are passed over before the shift, which would be undefined for them;
    // runEngageTimers drops such entries when they come due.
    if (timer.area != area || timer.subAreaIndex < 0 || timer.subAreaIndex > 31) continue;
    if (mask & (1u << timer.subAreaIndex)) return true;
  }
  return false;
}

const EnemyManager::EngageTimer* EnemyManager::getEngageTimer(std::int32_t index) const {
  // The pointer leads into the vector and is good only until a timer is added or erased.
  return index >= 0 && index < getEngageTimerCount() ? &engageTimers_[static_cast<std::size_t>(index)] : nullptr;
}

void EnemyManager::addDelayedSpawn(ovn::WeakHandle& handle) {
  // The list takes its own entry and the caller's handle is released, so the caller must not use
  // it afterwards. The time to wait is not stored here but read from the enemy's respawn delay.
  delayedSpawns_.push(handle);
  handle.release();
}

void EnemyManager::addHeroActor(ActorBase* hero) {
  if (hero) heroActors_.push_back(hero);
}

bool EnemyManager::removeHeroActor(const ActorBase* hero) {
  // The hero leaves the pool as well, but the result speaks only of the active list: a hero found
  // in the pool alone gives false. The pointer is compared and not followed.
  std::erase(heroPool_, hero);
  const auto it = std::find(heroActors_.begin(), heroActors_.end(), hero);
  if (it == heroActors_.end()) return false;
  heroActors_.erase(it);
  return true;
}

ActorBase* EnemyManager::getHeroActor(std::int32_t index) const {
  return index >= 0 && index < getHeroActorCount() ? heroActors_[static_cast<std::size_t>(index)] : nullptr;
}

bool EnemyManager::poolHero(ActorBase* hero) {
  constexpr std::int32_t kHeroPoolValue = 12;
  constexpr std::uint32_t kSetUp = 0x20;  // flags2
  // A hero without this flag is turned away, whatever room the pool has.
  if (!hero || !(hero->getFlags2() & kSetUp)) return false;
  // With a limit of 4, a pool that holds 4 heroes takes no more.
  if (static_cast<std::int32_t>(heroPool_.size()) >= unitParam_.getInt(kHeroPoolValue)) return false;
  for (const ActorBase* pooled : heroPool_) {
    if (pooled == hero) return true;
  }
  heroPool_.push_back(hero);
  return true;
}

void EnemyManager::forEachLockOnMember(std::int32_t areaId, void (*visit)(ActorBase*, void*), void* context) const {
  for (const auto& unit : battleUnits_) {
    // Either of the two lock-on options is enough, but the unit must also be active. visit is
    // called while the lists are being walked, so it must not add or remove units or members.
    if (unit->getAreaId() != areaId || !(unit->getStatusBits() & EnemyUnitBase::kStatusActive) ||
        !(unit->getOptionBits() & (EnemyUnitBase::kOptionLockOnA | EnemyUnitBase::kOptionLockOnB))) {
      continue;
    }
    for (std::int32_t i = 0; i < unit->getMemberCount(); ++i) {
      if (ActorBase* member = unit->getMember(i)) visit(member, context);
    }
  }
}

namespace {

// The local player's character, null without one.
const ActorBase* managerPlayerActor() {
  const GameTask* game = GameTask::getInstance();
  return game ? static_cast<const ActorBase*>(game->getPlayer()) : nullptr;
}

}  // namespace

void EnemyManager::collectOpponents(std::vector<ActorBase*>& out, bool includeOwnTeam) const {
  const ActorBase* player = managerPlayerActor();
  if (!player) return;
  // One filter for heroes and enemies alike: active, in the player's area, open to targeting and,
  // unless includeOwnTeam is set, of another team.
  const auto consider = [&](ActorBase* actor) {
    if (!actor || !actor->isActorActive() || actor->getAreaId() != player->getAreaId()) return;
    if (actor->isExcludedFromTargeting(0)) return;
    if (!includeOwnTeam && actor->getTeam() == player->getTeam()) return;
    out.push_back(actor);
  };
  if (const ActorManager* actors = ActorManager::getInstance()) {
    // Heroes come first in the result, then the enemies. The list is only added to, so the caller
    // empties it beforehand if it is used again.
    const std::int32_t count = actors->getActorCount(ActorBase::kCategoryHero);
    for (std::int32_t i = 0; i < count; ++i) consider(actors->getActor(ActorBase::kCategoryHero, i, true));
  }
  for (Actor_EnemyBase* enemy : enemies_) consider(enemy);
}

void EnemyManager::collectUnitMembers(std::vector<ActorBase*>& out) const {
  const ActorBase* player = managerPlayerActor();
  if (!player) return;
  for (const auto& unit : battleUnits_) {
    const std::int32_t kind = unit->getUnitKind();
    // Unlike forEachLockOnMember this does not ask whether the unit is active, and it leaves out
    // kinds 1 and 12. Without a player there is no area to compare, so nothing is added.
    if (unit->getAreaId() != player->getAreaId() || kind == 1 || kind == 12 ||
        !(unit->getOptionBits() & (EnemyUnitBase::kOptionLockOnA | EnemyUnitBase::kOptionLockOnB))) {
      continue;
    }
    for (std::int32_t i = 0; i < unit->getMemberCount(); ++i) {
      if (ActorBase* member = unit->getMember(i)) out.push_back(member);
    }
  }
}

}  // namespace vask
