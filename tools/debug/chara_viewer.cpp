/*
 * Runs a viewer that puts a player, enemy units, enemy heroes and extra characters into the stage
 * and lets panels play motions on them. requestState accepts a request while the viewer is idle,
 * and execute moves it forward through runState; the work is spread over frames because a new
 * actor has to report its ready flag before it is set up. The panels' widgets write straight into
 * the viewer's members, and their callbacks come back through the small free functions. Lists that
 * share an index, such as the mobs and their cue slots, must change together.
 */
#include "tools/debug/chara_viewer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "engine/app/boot_pools.h"
#include "engine/app/motion_command_container.h"
#include "engine/core/name_id.h"
#include "engine/diag/chara_viewer_state.h"
#include "engine/diag/imgui_manager.h"
#include "engine/input/controller.h"
#include "engine/input/keyboard.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/draw/draw_helper.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/spawn_description.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/kind/costume_manager.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/hero_ai_param.h"
#include "game/database/stage_data.h"
#include "game/flow/stage_sequence_base.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/database/minion_param.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/area/enemy_area_records.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/resource/animated_model.h"
#include "game/sound/sound_manager.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/game_task.h"
#include "game/stage/scene_effect_area.h"
#include "game/stage/pause_task.h"
#include "tools/debug/viewer/view_ui.h"

namespace ovn {
namespace {

// The one viewer: create sets it, and the destructor clears it if it still names the object that
// goes.
CharaViewer* charaViewerInstance = nullptr;

using vask::ActorBase;
using vask::EnemyManager;
using vask::EnemyUnitBase;

// The minion parameter columns the spawn reads.
constexpr std::int32_t kColumnVariation = 1;
// Zero in this column lets a unit of kind 1 take an endless member count; with another value
// spawnEnemyUnit cuts the request to one member.
constexpr std::int32_t kColumnEndlessBlock = 27;
constexpr std::int32_t kColumnUnitValueA = 29;
constexpr std::int32_t kColumnUnitValueB = 30;
constexpr std::int32_t kColumnUnitType = 60;

constexpr std::int32_t kMobModelFlags = 2049;
// Measured from the camera's eye along the view, not from the point the camera looks at.
constexpr float kSpawnDistance = 18.0f;
// The height a player gets when the camera's target lies below zero, just above the plane y = 0.
constexpr float kPlayerLift = 0.01f;
constexpr std::uint32_t kEnemyFirstSpawn = 0x80000;  // flags3: not aligned to its unit again

// The mob table's characters, in block order.
constexpr std::int32_t kMobCharacters[28] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12,  13, 14,
                                             15, 16, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 301, 302};

// Two blocks of 28 rows, the event set first and the gallery set after it, so a character's second
// row lies 28 after its first. Row 28 is block 1, entry 0: id 1 with ch001_m01_00.chr and
// mc_gallery_ch001.bin, while row 0 pairs the same model with mc_event_ch001.bin. The row array
// needs room for these 56 entries.
struct MobTable {
  CharaViewer::MobRow rows[CharaViewer::kMobRowCount];
  MobTable() {
    for (std::int32_t block = 0; block < 2; ++block) {
      for (std::int32_t i = 0; i < 28; ++i) {
        CharaViewer::MobRow& row = rows[block * 28 + i];
        const std::int32_t id = kMobCharacters[i];
        row.charaId = id;
        std::snprintf(row.name, sizeof row.name, "%s%s", vask::charaIdName(id), block == 0 ? "_EVENT" : "_GALLERY");
        std::snprintf(row.characterFile, sizeof row.characterFile, "resource/common/character/ch%03d_m01_00.chr",
                      static_cast<int>(id));
        std::snprintf(row.motionFile, sizeof row.motionFile, block == 0 ? "mc_event_ch%03d.bin" : "mc_gallery_ch%03d.bin",
                      static_cast<int>(id));
        row.kind = 1;
      }
    }
  }
};

// Built at the first call and kept, so the row pointers mobRow hands out stay good and charaIdName
// is not called during static initialisation.
const MobTable& mobTable() {
  static const MobTable table;
  return table;
}

// Null once the actor has gone. The handles do not keep an actor alive, so callers ask again each
// time instead of storing the pointer.
ActorBase* actorOf(const WeakHandle& handle) { return handle.isAlive() ? handle.get<ActorBase>() : nullptr; }

// Goes through the game task, so it stops finding the player as soon as the task's own pointer is
// cleared. Null also when the player object is not an ActorBase.
ActorBase* playerActor() {
  const vask::GameTask* game = vask::GameTask::getInstance();
  return game && game->getPlayer() ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr;
}

// The bit of a sub area in an area mask: none for an index outside 0 to 31
// (a shift by that much is undefined).
std::uint32_t subAreaBit(std::int32_t subArea) {
  return subArea >= 0 && subArea < 32 ? (1u << static_cast<std::uint32_t>(subArea)) : 0u;
}

std::int32_t areaAt(const math::Vector4& point) {
  const vask::AreaLoader* loader = vask::AreaLoader::instance();
  return loader ? static_cast<std::int32_t>(loader->findResourceIdAt(point, 1.0f, false)) : -1;
}

std::int32_t subAreaAt(const math::Vector4& point) {
  const vask::EnemyAreaManager* areas = vask::EnemyAreaManager::getInstance();
  return areas ? areas->findSubAreaIndexAt(point) : -1;
}

// Without the panel the camera counts as following the player.
std::int32_t charaCameraMode() {
  const ViewUI* ui = ViewUI::getInstance();
  return ui ? ui->charaCameraMode() : CharaViewer::kCameraFollow;
}

bool isGamePaused() {
  const vask::PauseTask* pause = vask::PauseTask::getInstance();
  return pause && pause->isPaused();
}

void setGroundSnap(ActorBase& actor, bool on) {
  if (vask::CharaMoveCollision* move = actor.getMoveCollision()) move->setSnapOn(on);
}

void drawAxisCross(const math::Vector4& at, float length) {
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return;
  const math::Vector4 ends[3] = {{length, 0.0f, 0.0f, 0.0f}, {0.0f, length, 0.0f, 0.0f}, {0.0f, 0.0f, length, 0.0f}};
  const std::uint32_t colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  for (int i = 0; i < 3; ++i) {
    const math::Vector4 end{at.x + ends[i].x, at.y + ends[i].y, at.z + ends[i].z, 1.0f};
    helper->drawLine3D(math::Vector4{at.x, at.y, at.z, 1.0f}, end, 1.0f, colours[i]);
  }
}

// The widgets are given the viewer as their user pointer, and these functions turn it back. The
// argument -1 means that the widget has already written its choice into the member, so the method
// uses that instead of a new index.
CharaViewer* viewerOf(void* user) { return static_cast<CharaViewer*>(user); }
void onPlayerMotion(void* user) { viewerOf(user)->choosePlayerMotion(-1); }
void onFace(void* user) { viewerOf(user)->chooseFace(-1); }
void onEnemyMotion(void* user) { viewerOf(user)->chooseEnemyMotion(-1); }
void onMobMotion(void* user) { viewerOf(user)->chooseMobMotion(-1); }
void onMoveToTarget(void* user) { viewerOf(user)->movePlayerToTarget(); }
void onResetOnGround(void* user) { viewerOf(user)->resetPlayerPosition(false); }
void onResetInAir(void* user) { viewerOf(user)->resetPlayerPosition(true); }
void onSpecialMove(void* user) { viewerOf(user)->startSpecialMove(); }
void onStopEvents(void* user) { viewerOf(user)->stopEvents(); }
void onDeleteAllEnemies(void* user) { viewerOf(user)->deleteAllEnemies(); }
void onHeightPosition(void* user) { viewerOf(user)->dropEnemiesFromHeight(); }
void onCampColour(void* user) { viewerOf(user)->chooseCampColour(-1); }

// Looks for the mark anywhere in the name, not just at its start. The name must not be null;
// collectMotionNames lets no null or empty name into its lists.
bool isAttackMotion(const char* name) { return std::strstr(name, "ATTACK_") || std::strstr(name, "ATK_"); }

}  // namespace

// The position in this table is what enemyIndex_, enemyDetailKind_ and variation_ refer to, and
// the ids are not in rising order (602 stands before 601). A kind added here also needs a case in
// spawnEnemyUnit's switch, or its unit is made with no spawn request for its members.
const CharaViewer::EnemyKind CharaViewer::kEnemyKinds[kEnemyKindCount] = {
    {501, "ENEMY_A1"}, {502, "ENEMY_A2"}, {503, "ENEMY_A3"},         {602, "ENEMY_B1"},
    {601, "ENEMY_B2"}, {606, "ENEMY_B3"}, {505, "ENEMY_C1"},         {603, "ENEMY_D1"},
    {504, "ENEMY_F1"}, {604, "ENEMY_SOUL_SWORD"}, {605, "ENEMY_QUEEN_DRONE"}, {701, "BOSS_ROBO"}};
// Paired by position with the labels below: radio button 3 reads "Hard" and passes 300 to the
// hero's record.
const std::int32_t CharaViewer::kAiPatternValues[6] = {0, 100, 200, 300, 400, 1000};
const char* const CharaViewer::kAiPatternLabels[6] = {"Dbg", "Easy", "Norm", "Hard", "SHrd", "Frnd"};
const char* const CharaViewer::kFaces[4] = {"FACE_NORMAL", "FACE_SERIOUS", "FACE_DAMAGE", "FACE_NORMAL2"};

const CharaViewer::MobRow* CharaViewer::mobRow(std::int32_t row) {
  return row >= 0 && row < kMobRowCount ? &mobTable().rows[row] : nullptr;
}

// A second call returns the viewer that exists, whatever parent it names. Without a parent nothing
// is made, and the result is null if there is no viewer yet.
CharaViewer* CharaViewer::create(TaskBase* parent) {
  if (!parent || charaViewerInstance) return charaViewerInstance;
  charaViewerInstance = new ("CharaViewer") CharaViewer(parent);
  return charaViewerInstance;
}

CharaViewer* CharaViewer::getInstance() { return charaViewerInstance; }

CharaViewer::CharaViewer(TaskBase* parent) : TaskBase(parent, "CharaViewer", 0, 0) {
  setCharaViewerOpen(true);
  // The stage's music and ambience would play under every view.
  if (vask::SoundManager* sound = vask::SoundManager::getInstance()) sound->stopAllStreams();
  // Each mob owns two cue slots, so that list gets twice the room.
  mobs_.reserve(kMobReserve);
  mobCueSlots_.reserve(kMobReserve * 2);
  // The viewer camera's first switch-on keeps its view: it starts behind
  // the stage's start, over the stage's ground wherever the stage lies in
  // the world.
  const vask::StageSequenceBase* sequence = vask::StageSequenceBase::getInstance();
  const vask::StageData* stage = sequence ? sequence->getSetRecord() : nullptr;
  vask::CameraController* camera = vask::CameraController::getInstance();
  vask::CameraParams params;
  if (stage && camera && camera->getDefaultUnitRecord(params)) {
    // The eye stands 4 behind the start along z and half a unit above the target: a start at (10,
    // 0, 20) gives the target (10, 1, 20) and the eye (10, 1.5, 16).
    const float* at = stage->initPos;
    params.target = math::Vector4{at[0], at[1] + 1.0f, at[2], 1.0f};
    params.eye = math::Vector4{at[0], at[1] + 1.5f, at[2] - 4.0f, 1.0f};
    camera->setDefaultUnitRecord(params);
  }
  // The stage's own player gives way to the one the viewer places.
  if (vask::ActorManager* actors = vask::ActorManager::getInstance()) {
    // The pointer is fetched before clearPlayer because playerActor finds it through the game
    // task. The task then lets go first, so that it does not go on naming an actor the manager has
    // removed.
    if (ActorBase* player = playerActor()) {
      if (vask::GameTask* game = vask::GameTask::getInstance()) game->clearPlayer(game->getPlayer());
      actors->removeActor(player);
    }
  }
  // The debug stage's look: the current area's scene effect.
  if (vask::SceneEffectArea* look = vask::SceneEffectArea::getInstance()) look->applyArea();
  fillCharacterData();
}

CharaViewer::~CharaViewer() {
  if (vask::GameTask* game = vask::GameTask::getInstance()) game->resume();
  if (vask::CameraController* camera = vask::CameraController::getInstance()) camera->deactivateDefaultUnit();
  if (vask::SoundManager* sound = vask::SoundManager::getInstance()) sound->releaseCharacterSheets();
  // releaseMob empties an entry but leaves it in the list, so the indices stay valid for the whole
  // loop.
  for (std::int32_t n = 0; n < mobListSize(); ++n) releaseMob(n);
  // A mob that was still loading has not reached mobs_ yet. It and its two cue slots are held by
  // the currentMob members and have to be let go on their own.
  if (ActorBase* mob = actorOf(currentMob_)) {
    if (vask::ActorManager* actors = vask::ActorManager::getInstance()) actors->removeActor(mob);
  }
  currentMob_.release();
  releaseCueSlot(currentMobCues_[0]);
  releaseCueSlot(currentMobCues_[1]);
  releaseHandles();
  if (charaViewerInstance == this) charaViewerInstance = nullptr;
  setCharaViewerOpen(false);
}

// -1 stands for an empty slot. Writing it back makes a second release of the same slot harmless,
// which the mob paths rely on.
void CharaViewer::releaseCueSlot(std::int32_t& slot) {
  if (slot >= 0) {
    if (vask::SoundManager* sound = vask::SoundManager::getInstance()) sound->releaseCueSheet(slot);
  }
  slot = -1;
}

void CharaViewer::releaseHandles() {
  for (ImguiNode** slot : {&headingSlot_, &enemyMotionSlot_, &allEnemySlot_, &spareSlots_[0], &spareSlots_[1]}) {
    ImguiManager::releaseHandle(slot);
  }
  for (ImguiNode*& slot : aiPatternSlots_) ImguiManager::releaseHandle(&slot);
  for (ImguiNode*& slot : rampageSlots_) ImguiManager::releaseHandle(&slot);
}

// Fills the lists that share the hero row as index: ids, costume counts, costume lists and the
// chosen costume. They are emptied first, so calling it again starts from the databases and sets
// the choices back to 0.
void CharaViewer::fillCharacterData() {
  const vask::HeroDB* heroes = vask::HeroDB::getInstance();
  const vask::CostumeManager* costumes = vask::CostumeManager::getInstance();
  characterCount_ = heroes ? heroes->getHeroCount() : 0;
  characterIds_.clear();
  costumeCounts_.clear();
  // One list per hero from the start, so a hero without costumes, who is skipped in the loop,
  // still has an empty list at his row.
  costumeLists_.assign(static_cast<std::size_t>(characterCount_), {});
  costumeChoice_.clear();
  for (std::int32_t i = 0; i < characterCount_; ++i) {
    const std::int32_t id = heroes->heroIdAt(i);
    characterIds_.push(id);
    const std::int32_t count = costumes ? costumes->countCostumes(id) : 0;
    costumeCounts_.push(count);
    costumeChoice_.push(0);
    if (count == 0 || !costumes) continue;
    SimpleVector<vask::CostumeManager::CostumeItem> items;
    costumes->listCostumes(id, items, true);
    for (const auto& item : items) {
      // The costume's id sits in the low 32 bits and its flags in the high ones: id 5 with flags 2
      // becomes 0x200000005. Readers cast to 32 bits to get the id back.
      costumeLists_[static_cast<std::size_t>(i)].push_back(std::uint64_t{item.id} | (std::uint64_t{item.flags} << 32));
    }
  }
}

// Called repeatedly until it returns true. The first call asks for the sheets and returns false
// even without a sound manager; later calls return false while the sheets load, and after that the
// answer stays true.
bool CharaViewer::query() {
  vask::SoundManager* sound = vask::SoundManager::getInstance();
  switch (loadStep_) {
    case 0:
      // Every character's sheets: any of them may be placed.
      if (sound) {
        sound->requestAllCharacterSheets();
        sound->loadCharacterCueSheets();
      }
      loadStep_ = 1;
      return false;
    case 1:
      if (sound && sound->areCharacterSheetsLoading()) return false;
      loadStep_ = 2;
      return true;
    default:
      return true;
  }
}

// Until this has been called execute does nothing, while draw can already show the axis cross.
void CharaViewer::activate() { active_ = 1; }

// Refused while another request is running, so a caller must look at the result. The frame counter
// starts again because the waiting states count with it.
bool CharaViewer::requestState(std::int32_t state) {
  if (state_ != kIdle) return false;
  state_ = state;
  frameCounter_ = 0;
  return true;
}

// costume is a position in the row's costume list, not a costume id. It is not checked against
// that list here; the spawning states check it before they use it.
void CharaViewer::setCostumeChoice(std::int32_t row, std::int32_t costume) {
  if (row >= 0 && row < static_cast<std::int32_t>(costumeChoice_.count())) {
    costumeChoice_[static_cast<std::uint32_t>(row)] = costume;
  }
}

std::int32_t CharaViewer::variationOf(std::int32_t index) const {
  return index >= 0 && index < kVariationSlots ? variation_[index] : 0;
}

// -1 for a row outside the list, which the spawning states take as a sign to make nobody.
std::int32_t CharaViewer::characterIdAt(std::int32_t row) const {
  return row >= 0 && row < static_cast<std::int32_t>(characterIds_.count()) ? characterIds_[static_cast<std::uint32_t>(row)]
                                                                            : -1;
}

// ---- Lists ----

const SimpleStringVector& CharaViewer::heroNames() {
  // Filled anew at each call into a member, so the reference shows the new names after the next
  // call and should not be kept as a snapshot.
  heroNames_.clear();
  for (std::uint32_t i = 0; i < characterIds_.count(); ++i) heroNames_.push(vask::charaIdName(characterIds_[i]));
  return heroNames_;
}

const SimpleStringVector& CharaViewer::costumeNames(std::int32_t row) {
  // This member also carries the result of enemyVariations, so a call to one replaces what the
  // other returned.
  costumeNames_.clear();
  const vask::CostumeManager* costumes = vask::CostumeManager::getInstance();
  if (!costumes || row < 0 || row >= static_cast<std::int32_t>(costumeLists_.size())) return costumeNames_;
  for (const std::uint64_t item : costumeLists_[static_cast<std::size_t>(row)]) {
    const char* name = costumes->getCostumeName(static_cast<std::uint32_t>(item));
    // A costume without a name still gets an empty entry; left out, it would shift the later names
    // away from their positions in costumeLists_.
    costumeNames_.push(name ? name : "");
  }
  return costumeNames_;
}

const SimpleStringVector& CharaViewer::enemyNames() {
  enemyNames_.clear();
  for (const EnemyKind& kind : kEnemyKinds) enemyNames_.push(vask::charaIdName(kind.kindId));
  return enemyNames_;
}

const SimpleStringVector& CharaViewer::mobNames() {
  mobNames_.clear();
  for (const MobRow& row : mobTable().rows) mobNames_.push(row.name);
  return mobNames_;
}

// Lists the variation numbers the parameter table has for a kind, in table order. On the way it
// writes each number into variation_[index], so after the call that entry holds the number of the
// last row listed. An index past the kinds but below kVariationSlots is looked up with kind id 0.
const SimpleStringVector& CharaViewer::enemyVariations(std::int32_t index) {
  costumeNames_.clear();
  if (index < 0 || index >= kVariationSlots) return costumeNames_;
  const std::int32_t kindId = index < kEnemyKindCount ? kEnemyKinds[index].kindId : 0;
  const std::int32_t kind = vask::minionEquipmentKind(kindId);
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies) return costumeNames_;
  const vask::ParamTable& table = enemies->getMinionParamTable();
  variationCount_[index] = table.countRows(kind);
  for (std::int32_t n = 0; n < variationCount_[index]; ++n) {
    const std::int32_t row = table.findNthRow(kind, n);
    if (row < 0) break;
    variation_[index] = table.getInt(kColumnVariation, row);
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(variation_[index]));
    costumeNames_.push(text);
  }
  return costumeNames_;
}

// n counts the table rows of the kind, and what gets stored is the row's variation number, not n:
// with the rows 0, 2 and 5, n = 2 stores 5. When there is no such row the old number stays.
void CharaViewer::setEnemyVariation(std::int32_t index, std::int32_t n) {
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies || index < 0 || index >= kEnemyKindCount) return;
  const vask::ParamTable& table = enemies->getMinionParamTable();
  const std::int32_t row = table.findNthRow(vask::minionEquipmentKind(kEnemyKinds[index].kindId), n);
  if (row >= 0 && enemyIndex_ >= 0 && enemyIndex_ < kVariationSlots) {
    variation_[enemyIndex_] = table.getInt(kColumnVariation, row);
  }
}

// ---- Camera ----

math::Vector4 CharaViewer::cameraEye() const {
  const vask::CameraController* camera = vask::CameraController::getInstance();
  return camera ? camera->getViewEye(0) : math::Vector4{};
}

math::Vector4 CharaViewer::cameraTarget() const {
  const vask::CameraController* camera = vask::CameraController::getInstance();
  return camera ? camera->getViewTarget(0) : math::Vector4{};
}

// A point kSpawnDistance along the view: with the eye at (0, 2, 0) and the target at (0, 2, 10) it
// is (0, 2, 18). Height follows the view too, so a camera looking down can give a point below the
// ground; the callers correct y themselves.
math::Vector4 CharaViewer::spawnPoint() const {
  const math::Vector4 eye = cameraEye();
  const math::Vector4 target = cameraTarget();
  math::Vector4 direction{target.x - eye.x, target.y - eye.y, target.z - eye.z, 0.0f};
  const float lengthSq = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
  // Eye and target fall together when there is no camera, as both are then zero. The fixed
  // direction along z avoids a division by zero and gives (0, 0, 18).
  if (lengthSq <= 1.1920929e-7f) {
    direction = {0.0f, 0.0f, 1.0f, 0.0f};
  } else {
    const float inverse = 1.0f / std::sqrt(lengthSq);
    direction = {direction.x * inverse, direction.y * inverse, direction.z * inverse, 0.0f};
  }
  return {eye.x + direction.x * kSpawnDistance, eye.y + direction.y * kSpawnDistance,
          eye.z + direction.z * kSpawnDistance, 1.0f};
}

void CharaViewer::applyCameraMode() { applyCameraMode(charaCameraMode()); }

// Runs in every active frame, so it has to be harmless when the mode has not changed. Following
// needs a player; without one the mode falls through to the free camera. A mode that is none of
// the three changes nothing.
void CharaViewer::applyCameraMode(std::int32_t mode) {
  vask::CameraController* camera = vask::CameraController::getInstance();
  if (!camera) return;
  ActorBase* player = playerActor();
  if (mode == kCameraFollow && player) {
    const vask::CameraUnitPtr& unit = player->getCameraUnit();
    if (!unit) return;
    camera->deactivateDefaultUnit();
    // Only a unit that is not active yet takes over the current view, copied before it is switched
    // on so that it starts from what the screen shows. Doing this every frame would keep
    // overwriting the follow camera.
    if (!vask::isCameraUnitActive(unit)) {
      camera->copyViewToUnit(unit);
      vask::activateCameraUnit(unit, true, 0.2f);
    }
    // Takes back the hold that the pause mode puts on the units.
    vask::setCameraUnitHeld(unit, false);
    return;
  }
  if (mode == kCameraFollow || mode == kCameraFree) {
    // The argument is false the first time and true from then on, which is how the first switch-on
    // keeps the view set in the constructor.
    camera->activateDefaultUnit(cameraSwitchedBefore_ != 0);
    cameraSwitchedBefore_ = 1;
    if (player && player->getCameraUnit() && vask::isCameraUnitActive(player->getCameraUnit())) {
      vask::activateCameraUnit(player->getCameraUnit(), false, 0.0f);
    }
    return;
  }
  // Holds the units that are there, whichever camera is in use, so the view stays where it was
  // when the mode was chosen.
  if (mode == kCameraPause) camera->setUnitsHeld(0xFFFFFFFFu, true);
}

// ---- The frame ----

void CharaViewer::execute(float dt) {
  const ViewUI* ui = ViewUI::getInstance();
  if (!active_ || !ui || ui->viewerMode() != ViewUI::kModeChara) return;
  // The state runs first, so a player placed in this frame already gets the camera and the hold
  // flag below.
  runState(dt);
  applyEnemySwitches();
  applyCameraMode();
  if (ActorBase* player = playerActor()) {
    // The hold flag is decided again each frame from the bridge's mode and the lock box. A change
    // made elsewhere, such as the removal in placePlayer, lasts only until this point.
    const ImguiManager* bridge = ImguiManager::instance_;
    if ((bridge && bridge->getMode() == 2) || characterLock_) {
      player->addActorFlags(kHoldFlag);
    } else {
      player->removeActorFlags(kHoldFlag);
    }
  }
}

void CharaViewer::draw(float) {
  const ViewUI* ui = ViewUI::getInstance();
  if (!ui || ui->viewerMode() != ViewUI::kModeChara) return;
  if (ui->drawAxis()) drawAxisCross(cameraTarget(), 0.5f);
}

// Called from the idle state alone, which is why it may write state_ without asking requestState.
// The keys are tested as held, so a drop repeats in each idle frame while its chord is down.
void CharaViewer::runChords() {
  const Keyboard* keyboard = Keyboard::getInstance();
  if (keyboard && keyboard->isDown(Keyboard::kHeld, 0xF1D)) {
    // The drop is tested first and wins when both chords are down.
    if (keyboard->isDown(Keyboard::kHeld, 0xF21)) {
      dropEnemiesFromHeight();
    } else if (keyboard->isDown(Keyboard::kHeld, 0xF38) && keyboard->isDown(Keyboard::kHeld, 0xF2C)) {
      state_ = kReset;
      resetStep_ = 0;
    }
  }
  const Controller* pad = Controller::getInstance();
  if (!pad) return;
  // Four buttons at once for the reset. It returns at once, so the drop chord below, which shares
  // PAD_L, is not run in the same frame.
  if (pad->isHeld(PAD_L) && pad->isHeld(PAD_R) && pad->isHeld(PAD_L3) && pad->isHeld(PAD_R3)) {
    state_ = kReset;
    resetStep_ = 0;
    return;
  }
  if (pad->isHeld(PAD_L) && pad->isHeld(PAD_TRIANGLE) && pad->isHeld(PAD_CIRCLE)) dropEnemiesFromHeight();
}

void CharaViewer::runState(float) {
  // execute has already checked that the ViewUI exists, so the states use it without a test; the
  // other managers may be null and are tested where they are needed.
  ViewUI* ui = ViewUI::getInstance();
  vask::ActorManager* actors = vask::ActorManager::getInstance();
  EnemyManager* enemies = EnemyManager::getInstance();
  vask::GameTask* game = vask::GameTask::getInstance();
  switch (state_) {
    case kIdle:
      if (isGamePaused()) return;
      ui->hideLoading();
      // buildEnemyDetail and buildMobDetail set these marks only once they have filled their
      // panel. Until then the panel is asked for again in each idle frame, which covers actors
      // whose motions arrive late.
      if (!enemyDetailFilled_) ui->showEnemyDetail();
      if (!mobDetailFilled_) ui->showMobDetail();
      runChords();
      return;
    case kPlayerHero:
    case kPlayerDirect:
    case kPlayerRemoval:
    case kEnemyHeroRemoval:
      // These requests just clear the counter and step to the next number, which has to be their
      // waiting case (2, 13, 16 or 18). Renumbering a state means keeping each such pair side by
      // side.
      frameCounter_ = 0;
      ++state_;
      return;
    case 2: {
      // Lets the counter reach 2 before the old player is removed, so the removal comes in the
      // second frame of this state.
      if (++frameCounter_ < 2) return;
      ui->showLoading();
      if (actors) actors->removePlayerActor();
      const std::int32_t id = characterIdAt(heroRow_);
      if (game) game->setPlayerCharaKind(id);
      const math::Vector4 origin{0.0f, 1.0f, 0.0f, 1.0f};
      // Stops the timers of the area around (0, 1, 0); state 3 starts them again for the area the
      // new player reports.
      if (enemies) enemies->stopEngageTimers(areaAt(origin), subAreaBit(subAreaAt(origin)));
      // Nothing else makes the player of that id here: the viewer does, as
      // the direct road does.
      if (actors && id != -1) actors->spawnPlayerActor(id, 0, 0, vask::SpawnDescription{}, true, false);
      state_ = 3;
      return;
    }
    // Both ways of making a player meet here and wait for the ready flag: 3 for the hero request,
    // 14 for the direct one. The direct one goes back to idle at once and leaves out the timers
    // and the character panel.
    case 3:
    case 14: {
      ActorBase* player = playerActor();
      if (!player || (player->getFlags2() & kReadyFlag) == 0) return;
      const bool direct = state_ == 14;
      placePlayer(direct);
      if (!direct && enemies) {
        enemies->startEngageTimers(player->getAreaId(), player->getAreaMask(), player, false);
      }
      state_ = direct ? kIdle : 4;
      if (!direct) ui->showCharaDetail(-1);
      return;
    }
    // One more frame before new requests are accepted.
    case 4:
      state_ = kIdle;
      return;
    case kEnemyUnit: {
      ui->showLoading();
      if (enemyIndex_ >= 0 && enemyIndex_ < kEnemyKindCount) {
        spawnEnemyUnit(kEnemyKinds[enemyIndex_].kindId, variationOf(enemyIndex_), spawnPoint());
      }
      // Goes on to the waiting state whether or not the unit was made; with nothing new, the check
      // there passes as soon as the enemies already present are ready.
      state_ = 6;
      return;
    }
    case 6: {
      if (!enemies) {
        state_ = kIdle;
        return;
      }
      // Looks at every enemy of the manager, not just the new ones. The loop goes on past one that
      // is not ready, so the others can be placed meanwhile, and the state ends in the first frame
      // in which none is missing.
      bool settled = true;
      for (std::int32_t i = 0; i < enemies->getEnemyCount(); ++i) {
        vask::Actor_EnemyBase* enemy = enemies->getEnemy(i);
        if (!enemy) continue;
        const bool ready = (enemy->getFlags2() & kReadyFlag) != 0 && enemy->getUnit();
        if (!ready) {
          settled = false;
          continue;
        }
        if ((enemy->getFlags3() & kEnemyFirstSpawn) == 0) enemy->placeAtSpawnPoint();
      }
      if (!settled) return;
      state_ = kIdle;
      ui->showEnemyDetail();
      return;
    }
    case kEnemyHero: {
      // Room is made first: spawnEnemyHero refuses a character whose record still exists under the
      // same name.
      removeEveryEnemyHero();
      ui->showLoading();
      math::Vector4 point = spawnPoint();
      // Takes the place from the view but not its height.
      point.y = 1.0f;
      const std::int32_t id = characterIdAt(heroRow_);
      // 0 stands for no chosen costume, and spawnEnemyHero then leaves the dress unset. Otherwise
      // it is the CRC-32 of the costume's name, unlike the direct player, who gets the costume's
      // id.
      std::uint32_t costumeHash = 0;
      if (const vask::CostumeManager* costumes = vask::CostumeManager::getInstance()) {
        // A negative row turns into a huge unsigned number here, so the size test below rejects it
        // as well.
        const std::size_t row = static_cast<std::size_t>(heroRow_);
        const std::int32_t choice = heroRow_ >= 0 && heroRow_ < static_cast<std::int32_t>(costumeChoice_.count())
                                        ? costumeChoice_[static_cast<std::uint32_t>(heroRow_)]
                                        : -1;
        if (row < costumeLists_.size() && choice >= 0 &&
            static_cast<std::size_t>(choice) < costumeLists_[row].size()) {
          const char* name = costumes->getCostumeName(static_cast<std::uint32_t>(costumeLists_[row][choice]));
          if (name) costumeHash = crc32String(name);
        }
      }
      // The hero AI parameters load again for the new hero.
      if (vask::HeroAiParam* ai = vask::HeroAiParam::getInstance()) ai->requestFiles();
      const std::int32_t pattern = aiPattern_ >= 0 && aiPattern_ < 6 ? kAiPatternValues[aiPattern_] : 0;
      if (id != -1) spawnEnemyHero(id, point, pattern, aiRank_, boss_ != 0, rampageLevel_, costumeHash);
      state_ = 8;
      return;
    }
    case 8:
      // The heroes are started only after their AI parameters have arrived. startEnemyHeroes is
      // then called once a frame until it finds all of them ready.
      if (vask::HeroAiParam* ai = vask::HeroAiParam::getInstance()) {
        if (ai->updateLoading()) return;
      }
      if (startEnemyHeroes()) state_ = kIdle;
      return;
    case kReset:
      runReset();
      return;
    case kMob: {
      ui->showLoading();
      // The entry past the last live one is let go before a new mob takes
      // its place: only while the count names an entry of the list.
      if (mobCount_ >= 0 && mobCount_ < mobListSize() && actorOf(mobs_[static_cast<std::uint32_t>(mobCount_)])) {
        releaseMob(mobCount_);
        mobs_.eraseAt(static_cast<std::uint32_t>(mobCount_));
        // A mob's slots lie at twice its index and the place after it, 4 and 5 for mob 2. The
        // higher one is erased first, because erasing the lower one would move it.
        mobCueSlots_.eraseAt(static_cast<std::uint32_t>(mobCount_) * 2 + 1);
        mobCueSlots_.eraseAt(static_cast<std::uint32_t>(mobCount_) * 2);
        mobCount_ = mobCount_ > 0 ? mobCount_ - 1 : 0;
      }
      const MobRow* row = mobRow(mobRow_);
      currentMob_.release();
      if (row && actors) actors->createMob(currentMob_, kMobName, row->characterFile, row->motionFile, row->charaId, kMobModelFlags);
      // The character's voice sheets come with the mob.
      vask::SoundManager* sound = vask::SoundManager::getInstance();
      const vask::HeroData* data = row ? vask::findHeroData(row->charaId) : nullptr;
      // The sheets are loaded only for a mob that was really made. They stay in currentMobCues_
      // until state 11 hands them to the list or lets them go.
      if (sound && data && actorOf(currentMob_)) {
        if (data->firstCueSheet[0]) currentMobCues_[0] = sound->loadCueSheetByName(data->firstCueSheet);
        if (data->secondCueSheet[0]) currentMobCues_[1] = sound->loadCueSheetByName(data->secondCueSheet);
      }
      state_ = 11;
      return;
    }
    case 11: {
      ActorBase* mob = actorOf(currentMob_);
      if (!mob) {
        // Nothing was made (or it went): the request ends.
        currentMob_.release();
        releaseCueSlot(currentMobCues_[0]);
        releaseCueSlot(currentMobCues_[1]);
        state_ = kIdle;
        return;
      }
      if ((mob->getFlags2() & kReadyFlag) == 0) return;
      mob->setActive(true);
      math::Vector4 rotation = mob->getRotation();
      rotation.x = 0.0f;
      // 180 degrees in radians, so the mob is turned half a circle about the y axis.
      rotation.y = 2.0f * std::numbers::pi_v<float> / 360.0f * 180.0f;
      mob->setRotation(rotation);
      // Stands where the camera looks, brought down to y = 0.
      math::Vector4 at = cameraTarget();
      at.y = 0.0f;
      mob->setPosition(at);
      if (const MobRow* row = mobRow(mobRow_)) mob->setName(row->name);
      mob->setModelPhysicsPaused(false, -1);
      // The handle and its two cue slots are added together, in this order, because releaseMob
      // finds the slots by the mob's index.
      mobs_.push(currentMob_);
      mobCueSlots_.push(currentMobCues_[0]);
      mobCueSlots_.push(currentMobCues_[1]);
      // The list owns the sheets from here on. Without the reset to -1 the destructor or the next
      // failed mob would release them a second time.
      currentMobCues_[0] = currentMobCues_[1] = -1;
      mobCount_ = mobListSize();
      currentMob_.release();
      state_ = kIdle;
      ui->showMobDetail();
      return;
    }
    case 13:
      // One frame longer than the hero request: the player is exchanged when the counter reaches
      // 3.
      if (++frameCounter_ < 3) return;
      {
        ui->showLoading();
        if (actors) actors->removePlayerActor();
        const std::int32_t id = characterIdAt(heroRow_);
        if (game) game->setPlayerCharaKind(id);
        std::int32_t costume = 0;
        // As an unsigned number a negative row fails the size test, so it is not used as an index
        // in the choice list.
        const std::size_t row = static_cast<std::size_t>(heroRow_);
        if (row < costumeLists_.size() && heroRow_ < static_cast<std::int32_t>(costumeChoice_.count())) {
          const std::int32_t choice = costumeChoice_[static_cast<std::uint32_t>(heroRow_)];
          if (choice >= 0 && static_cast<std::size_t>(choice) < costumeLists_[row].size()) {
            // The inner cast drops the flags kept in the high half and leaves the costume's id.
            // Without a valid choice the costume stays 0.
            costume = static_cast<std::int32_t>(static_cast<std::uint32_t>(costumeLists_[row][choice]));
          }
        }
        if (actors && id != -1) actors->spawnPlayerActor(id, costume, 0, vask::SpawnDescription{}, true, false);
        state_ = 14;
      }
      return;
    case 16:
      // The removal comes in the eleventh frame of this state.
      if (++frameCounter_ < 11) return;
      if (playerActor() && actors) {
        actors->removePlayerActor();
        // With the player goes the unit the follow mode uses, so the free camera takes over right
        // away.
        applyCameraMode(kCameraFree);
      }
      state_ = kIdle;
      return;
    case 18:
      if (++frameCounter_ < 11) return;
      removeEveryEnemyHero();
      state_ = kIdle;
      return;
    default:
      state_ = kIdle;
      return;
  }
}

// Sets up a player that has reported ready: first moved to where the camera looks, then resumed,
// made active and given collision and ground snap, so these start at the new place. Used by states
// 3 and 14, which differ only in the last step.
void CharaViewer::placePlayer(bool direct) {
  ActorBase* player = playerActor();
  if (!player) return;
  math::Vector4 at = cameraTarget();
  if (at.y < 0.0f) at.y = kPlayerLift;
  player->warpTo(at);
  player->removeActorFlags(kHoldFlag);
  if (player->getCameraUnit()) vask::resetCameraUnitUpAndFov(player->getCameraUnit(), 1);
  const std::int32_t mode = charaCameraMode();
  if (mode == kCameraFollow || mode == kCameraFree) applyCameraMode(mode);
  player->resume();
  player->setModelPhysicsPaused(false, -1);
  player->setActive(true);
  player->setCollisionEnabled(true);
  setGroundSnap(*player, true);
  // The direct player enters state 2, the hero goes through the idle reset.
  if (direct) {
    player->removeActorFlags(kHoldFlag);
    player->changeState(2, false, 0);
  } else {
    player->resetToIdle(false);
  }
}

// False as long as one hero is not ready. Heroes earlier in the list have been started by then and
// go through the same calls again in the next frame, so what is added here must bear being
// repeated. Without a manager the answer is true, which lets the request end.
bool CharaViewer::startEnemyHeroes() {
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies) return true;
  for (std::int32_t i = 0; i < enemies->getHeroActorCount(); ++i) {
    ActorBase* hero = enemies->getHeroActor(i);
    if (!hero) continue;
    if ((hero->getFlags2() & kReadyFlag) == 0) return false;
    hero->resume();
    hero->setModelPhysicsPaused(false, -1);
    // Present (flag 0x100) before the activation, which leaves an active
    // hero's flags alone.
    hero->setPresent(true);
    hero->setActive(true);
    setGroundSnap(*hero, true);
    hero->setCollisionEnabled(true);
    hero->removeActorFlags(0x4u | 0x8u | 0x1000000u);
    hero->changeController(2);
  }
  return true;
}

// Takes the first hero until the list is empty.
void CharaViewer::removeEveryEnemyHero() {
  EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies) return;
  while (enemies->getHeroActorCount() > 0) {
    ActorBase* hero = enemies->getHeroActor(0);
    const std::int32_t before = enemies->getHeroActorCount();
    enemies->removeHero(hero, false);
    // If the full removal did not shorten the list, the hero is taken out of it directly; without
    // this the loop would meet the same hero for ever.
    if (enemies->getHeroActorCount() >= before) enemies->removeHeroActor(hero);
  }
  // The records go too, since a leftover one would block the next spawn of that character.
  enemies->clearHeroRecords();
}

void CharaViewer::resetAllUnits() {
  EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies) return;
  // The panel can give a unit many respawns, or -1, so the count is set to 0 before the refresh.
  for (std::int32_t i = 0; i < enemies->getBattleUnitCount(); ++i) {
    if (EnemyUnitBase* unit = enemies->getBattleUnit(i)) unit->setRespawnsLeft(0);
  }
  // With no respawn left every unit, engaged or not, goes for good.
  enemies->refreshUnits(0, false);
  enemies->refreshUnits(0, true);
}

void CharaViewer::applyEnemySwitches() {
  EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies) return;
  // Copied when a box changes, so the chords' stop attack is not undone.
  if (stopAttack_ != appliedStopAttack_) enemies->setAttackStop(stopAttack_ != 0);
  if (stopEnemyController_ != appliedStopController_) enemies->setControllerStop(stopEnemyController_ != 0);
  appliedStopAttack_ = stopAttack_;
  appliedStopController_ = stopEnemyController_;
}

// Takes at least five frames, one for each step. It ends by setting the step back to 0, so a reset
// asked for through requestState, which does not touch the step, also starts at the beginning.
void CharaViewer::runReset() {
  EnemyManager* enemies = EnemyManager::getInstance();
  switch (resetStep_) {
    case 0:
      resetAllUnits();
      resetStep_ = 1;
      return;
    case 1:
      if (enemies) {
        for (std::int32_t i = 0; i < enemies->getBattleUnitCount(); ++i) {
          const EnemyUnitBase* unit = enemies->getBattleUnit(i);
          // Waits while a unit is still bringing in its members, so the motion data is not looked
          // at in the middle of a spawn.
          if (unit && unit->isSpawningMembers()) return;
        }
      }
      resetStep_ = 2;
      return;
    case 2:
      resetStep_ = 3;
      return;
    case 3:
      // The motion data goes only once no unit is left to use it.
      if (enemies && enemies->getBattleUnitCount() == 0) enemies->clearMotionCommandSets();
      resetStep_ = 4;
      return;
    default:
      resetStep_ = 0;
      state_ = kIdle;
      return;
  }
}

// ---- Spawns ----

bool CharaViewer::spawnEnemyUnit(std::int32_t kindId, std::int32_t variation, const math::Vector4& at) {
  // Makes one battle unit of the given kind, sets it up from the parameter table and the panel's
  // values, and queues the request that brings in its members. False means that the kind, the
  // table row or the unit was not there; up to that point nothing has been counted or queued.
  EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies) return false;
  math::Vector4 point = at;
  // Area and sub area are looked up at the point as the camera gave it, before its height is
  // raised to 0.
  const std::int32_t area = areaAt(point);
  const std::int32_t subArea = subAreaAt(point);
  vask::EnemyAreaManager* areas = vask::EnemyAreaManager::getInstance();
  vask::EnemyArea* areaRecord = areas ? areas->findSubArea(area) : nullptr;
  if (point.y < 0.0f) point.y = 0.0f;

  const std::int32_t kind = vask::minionEquipmentKind(kindId);
  if (kind == 0) return false;
  const vask::ParamTable& table = enemies->getMinionParamTable();
  const std::int32_t row = table.findRow(kind, variation);
  if (row < 0) return false;
  EnemyUnitBase* unit = enemies->createBattleUnit(area, kind, variation);
  if (!unit) return false;

  // The area's own counter gives units of one area different ids. Without an area record the id is
  // 0.
  unit->setUnitId(areaRecord ? areaRecord->nextUnitNumber++ : 0);
  unit->setUnitKind(kindId);
  unit->setVariant(variation);
  // The name comes from the list's selection and falls back to the kind passed in. It matters
  // beyond the display: removeNamedEnemies finds the units by it.
  const char* name = enemyIndex_ >= 0 && enemyIndex_ < kEnemyKindCount ? vask::charaIdName(kEnemyKinds[enemyIndex_].kindId)
                                                                         : vask::charaIdName(kindId);
  unit->setName(name);  // cut to the unit's 63 characters, its name id the CRC-32 of that
  unit->applyStageSettings();
  unit->addStateFlags(64 | 32);
  // The square of 25, so that distances can be compared without a root.
  unit->setRadiusSq(625.0f);
  unit->setUnitType(table.getInt(kColumnUnitType, row));
  unit->setSpawnPoint(point, math::Vector4{});
  unit->setAnchor(point, 0.0f);
  unit->setPosition(point);
  unit->setDirection(math::Vector4{});
  unit->setRespawnsLeft(respawnCount_);

  // 0 counts as one member. -1 asks for endless members and is granted to kind 1 with a 0 in
  // column 27; otherwise it becomes 1. A plain 5 stays 5.
  std::int32_t members = enemyNumber_ == 0 ? 1 : enemyNumber_;
  if (members < 0 && !(kind == 1 && table.getInt(kColumnEndlessBlock, row) == 0)) members = 1;
  if (members < 0) {
    // Flag 512 as the sector table's endless units have it, and the
    // endless mark: the unit's members come one by one from the pool.
    unit->addStateFlags(0x200);
    unit->addStatusBits(EnemyUnitBase::kStatusSingleRespawn);
    unit->setRespawnsLeft(0);
    unit->startEndlessSupply();
  }
  unit->setMemberCountWanted(members);
  unit->setSpawnCount(members);

  unit->setActive(true);
  // Adds the sub area's bit to those the unit already has; outside the 32 bits nothing is added.
  unit->setSubAreaMask(unit->getSubAreaMask() | subAreaBit(subArea));
  // Comes after the endless block on purpose of order: a supply unit ends with -1 respawns, even
  // where that block has just written 0.
  if (supplyUnit_) {
    unit->setOptionBit(4);
    unit->setOptionBit(0);
    unit->setRespawnsLeft(-1);
  }
  // These two kinds face along the line from the camera to the unit, and their unit type is 1
  // whatever the table says, which works because this runs after the table's type was set.
  if (kind == 2 || kind == 9) {
    unit->setOptionBit(2);
    unit->setUnitType(1);
    const math::Vector4 eye = cameraEye();
    math::Vector4 facing{point.x - eye.x, point.y - eye.y, point.z - eye.z, 0.0f};
    math::directionToAngles(facing);
    unit->setDirection(facing);
  }
  if (kind == 12) unit->setOptionBit(15);

  unit->sectorRow().paramInt29 = table.getInt(kColumnUnitValueA, row);
  unit->sectorRow().paramInt30 = table.getInt(kColumnUnitValueB, row);
  // Endless members come out of a pool, so one has to exist for this kind and variation. It is
  // prepared once and found again by later units.
  if (members < 0 && !enemies->hasPoolBucket(kindId, variation)) {
    enemies->preparePool(kindId, variation, kEndlessPoolSize);
  }

  // Tests the panel's number, not members: an entry of 0 gives one member but does not count as
  // placed.
  const bool placed = enemyNumber_ > 0 && !supplyUnit_;
  // The first group asks for the wanted number of members. 604, 605 and 701 are requested singly,
  // whatever number was set in the panel.
  switch (kindId) {
    case 501: case 502: case 503: case 504: case 505: case 601: case 602: case 603: case 606:
      enemies->queueSpawnRequest(area, unit->getSubAreaMask(), unit->getUnitId(), kindId, members, variation, -1, 1,
                                 placed);
      break;
    case 604: case 605: case 701:
      enemies->queueSpawnRequest(area, unit->getSubAreaMask(), unit->getUnitId(), kindId, 1, variation, -1, 1, false);
      break;
    default:
      break;
  }
  // Follows the queueing, so that the request just added is among those armed.
  enemies->armSpawnRequests(area, -1, true);
  lastUnit_ = unit->getSelfHandle();
  ++spawnedUnits_;
  return true;
}

vask::EnemyUnitBase* CharaViewer::lastSpawnedUnit() const {
  return lastUnit_.isAlive() ? lastUnit_.get<EnemyUnitBase>() : nullptr;
}

bool CharaViewer::spawnEnemyHero(std::int32_t charaId, const math::Vector4& point, std::int32_t aiValue,
                                 std::int32_t aiRank, bool boss, std::int32_t rampage, std::uint32_t costumeHash) {
  // Registers a hero record and makes the actor for it. False means no manager or a record already
  // there for this character and name. True means the record was accepted, even when no actor
  // could be made, so the caller must not take it as proof of a hero.
  EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies) return false;
  const std::uint32_t nameId = crc32String(kEnemyHeroName);
  if (enemies->findHeroRecord(charaId, nameId) >= 0) return false;
  EnemyManager::HeroUnitRecord record;
  record.areaId = areaAt(point);
  record.subAreaIndex = subAreaAt(point);
  std::snprintf(record.unitName, sizeof record.unitName, "%s", kEnemyHeroName);
  record.nameId = nameId;
  record.charaId = charaId;
  record.position = point;
  record.aiLevel = aiValue;
  record.commandIndex = aiRank;
  // Kept between 0 and 2, matching the panel's three buttons: 5 becomes 2 and -1 becomes 0.
  record.rampageLevel = rampage < 0 ? 0 : (rampage > 2 ? 2 : rampage);
  record.isBoss = boss;
  record.dressId = costumeHash;
  // A hash of 0 is read as no dress, so the two fields agree.
  record.hasDress = costumeHash != 0;
  record.spawnNow = true;
  record.createFlags = 0x1000001;
  const std::int32_t spawnIndex = enemies->registerHeroRecord(record);
  // The spawn faces no turn at all (scale 1).
  if (vask::EnemyAreaManager* areas = vask::EnemyAreaManager::getInstance()) {
    areas->setSpawnTransform(spawnIndex, math::matrixIdentity());
  }

  vask::ActorManager* actors = vask::ActorManager::getInstance();
  ActorBase* hero = actors ? actors->createHero(charaId, 1, 1, 0, static_cast<std::int32_t>(costumeHash), -1,
                                                vask::SpawnDescription{})
                           : nullptr;
  if (!hero) return true;
  hero->setName(kEnemyHeroName);
  hero->warpTo(point);
  // Reads the rotation from the manager's stored record, after the spawn transform was set,
  // instead of from the local one.
  if (const EnemyManager::HeroUnitRecord* placed = enemies->getHeroRecord(spawnIndex)) {
    hero->setRotation(placed->rotation);
  }
  if (boss) hero->addFlags2(vask::ActorMajor::kBoss);
  // From here startEnemyHeroes can find the hero; an actor left out of this list would not be
  // started or removed by the viewer.
  enemies->addHeroActor(hero);
  return true;
}

// ---- Removals ----

void CharaViewer::removeNamedEnemies(const char* name) {
  EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies || !name) return;
  enemies->removeUnitsByName(name);
  // Motion data is shared by the units, so it goes only when the last one has left.
  if (enemies->getBattleUnitCount() == 0) enemies->clearMotionCommandSets();
}

vask::ActorBase* CharaViewer::mobAt(std::int32_t n) const {
  return n >= 0 && n < mobListSize() ? actorOf(mobs_[static_cast<std::uint32_t>(n)]) : nullptr;
}

// Frees what an entry holds, its sheets and its actor, but keeps the entry. That lets the
// destructor walk the list by index; whoever wants the entry gone erases it afterwards, as
// removeMob does.
bool CharaViewer::releaseMob(std::int32_t n) {
  if (n < 0 || n >= mobListSize()) return false;
  const std::uint32_t index = static_cast<std::uint32_t>(n);
  for (std::uint32_t slot = index * 2; slot < index * 2 + 2 && slot < mobCueSlots_.count(); ++slot) {
    releaseCueSlot(mobCueSlots_[slot]);
  }
  if (ActorBase* mob = actorOf(mobs_[index])) {
    // Switched off before it is handed over for removal.
    mob->setActive(false);
    if (vask::ActorManager* actors = vask::ActorManager::getInstance()) actors->removeActor(mob);
  }
  mobs_[index].release();
  return true;
}

bool CharaViewer::removeMob(std::int32_t n) {
  if (!releaseMob(n)) return false;
  const std::uint32_t index = static_cast<std::uint32_t>(n);
  mobs_.eraseAt(index);
  // The higher slot goes first, so the lower index still fits.
  if (index * 2 + 1 < mobCueSlots_.count()) {
    mobCueSlots_.eraseAt(index * 2 + 1);
    mobCueSlots_.eraseAt(index * 2);
  }
  if (mobCount_ > mobListSize()) mobCount_ = mobListSize();
  // Keeps the shown mob inside the list: with three mobs and the last one shown, removing one
  // leaves two and the index drops from 2 to 1. An empty list gives 0, which mobAt answers with
  // null.
  if (mobDetail_ >= mobListSize()) mobDetail_ = mobListSize() > 0 ? mobListSize() - 1 : 0;
  // Makes the next idle frame ask for the panel again, since its list may belong to the mob that
  // went.
  mobDetailFilled_ = 0;
  return true;
}

void CharaViewer::removeBaseCampNpc() {
  // What goes here is the player actor. The free camera is chosen even when there was none.
  if (playerActor()) {
    if (vask::ActorManager* actors = vask::ActorManager::getInstance()) actors->removePlayerActor();
  }
  applyCameraMode(kCameraFree);
}

// ---- Panels ----

void CharaViewer::buildPlayerDetail(const char* heading) {
  ImguiManager* bridge = ImguiManager::instance_;
  if (!bridge || !playerActor()) return;
  // The three detail panels share this slot, so building one lets go of the heading of the panel
  // built before it.
  ImguiManager::releaseHandle(&headingSlot_);
  ImguiManager::storeHandle(&headingSlot_, bridge->addHeader(heading ? heading : ""));
  bridge->addCheckbox("キャラ固定", &characterLock_, nullptr, nullptr);
  bridge->addButton("ターゲットの位置に移動", 0.0f, 0.0f, &onMoveToTarget, this, nullptr);
  bridge->addButton("位置リセット（地上）", 0.0f, 0.0f, &onResetOnGround, this, nullptr);
  bridge->addButton("位置リセット（空中）", 0.0f, 0.0f, &onResetInAir, this, nullptr);
  // The moon moves, the entrance and the victory have no action.
  bridge->addButton("ムーンクランチ / ムーンドライブ", 0.0f, 0.0f, nullptr, this, nullptr);
  bridge->addButton("宝具", 0.0f, 0.0f, &onSpecialMove, this, nullptr);
  for (const char* label : {"登場", "勝利"}) bridge->addButton(label, 0.0f, 0.0f, nullptr, this, nullptr);
  bridge->addButton("停止", 0.0f, 0.0f, &onStopEvents, this, nullptr);
  // The player's names have a list of their own, because the widget is given a pointer into it and
  // the enemy and mob panels refill the other list. With no names the selection is left out.
  if (collectMotionNames(*playerActor(), playerMotionNames_, kPlayerMotionLimit) > 0) {
    bridge->addText("モーション選択");
    bridge->addListSelect("##player motion command", &playerMotion_, playerMotionNames_.data(),
                          static_cast<std::int32_t>(playerMotionNames_.count()), 8, &onPlayerMotion, this);
  }
  bridge->addText("表情選択");
  bridge->addListSelect("##face", &face_, kFaces, 4, 8, &onFace, this);
}

void CharaViewer::buildEnemyHeroSettings() {
  ImguiManager* bridge = ImguiManager::instance_;
  if (!bridge) return;
  bridge->addCheckbox("IsBoss?", &boss_, nullptr, nullptr);
  bridge->addSliderInt("AIランク", &aiRank_, 10, 0, "%.0f", nullptr, nullptr);
  bridge->addText("AIパターン");
  for (std::int32_t i = 0; i < 6; ++i) {
    // The interface library shows the text before ## and uses the whole string as the widget's id.
    // "2##Rampage2" therefore reads "2" and still cannot clash with another button of that
    // caption.
    std::snprintf(aiPatternLabels_[i], sizeof aiPatternLabels_[i], "%s##AI%d", kAiPatternLabels[i], static_cast<int>(i));
    ImguiManager::releaseHandle(&aiPatternSlots_[i]);
    ImguiManager::storeHandle(&aiPatternSlots_[i], bridge->addRadioButton(aiPatternLabels_[i], &aiPattern_, i, nullptr, nullptr));
  }
  bridge->addText("暴走レベル:");
  for (std::int32_t i = 0; i < 3; ++i) {
    std::snprintf(rampageLabels_[i], sizeof rampageLabels_[i], "%d##Rampage%d", static_cast<int>(i), static_cast<int>(i));
    ImguiManager::releaseHandle(&rampageSlots_[i]);
    ImguiManager::storeHandle(&rampageSlots_[i], bridge->addRadioButton(rampageLabels_[i], &rampageLevel_, i, nullptr, nullptr));
  }
}

void CharaViewer::buildEnemySettings() {
  ImguiManager* bridge = ImguiManager::instance_;
  if (!bridge) return;
  bridge->addText("エネミー数");
  // -1 is let through as the request for endless members; spawnEnemyUnit decides whether the kind
  // may have them.
  bridge->addDragInt("##enemy number", &enemyNumber_, 30, -1, 1, nullptr, nullptr);
  bridge->addText("リスポーン回数（-1で無限）");
  bridge->addDragInt("##respawn count", &respawnCount_, 99, -1, 1, nullptr, nullptr);
  bridge->addText("Is Supply Unit?");
  bridge->addCheckbox("##is_supply", &supplyUnit_, nullptr, nullptr);
}

void CharaViewer::buildEnemyDetail() {
  // Cleared first and set at the very end, so each early return leaves the panel marked as
  // unfilled and the idle state tries again. That is the normal course while the unit has no
  // members or their motions are not there yet.
  enemyDetailFilled_ = 0;
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies || enemyDetailKind_ < 0 || enemyDetailKind_ >= kEnemyKindCount) return;
  const ActorBase* member = enemyDetailMember();
  if (!member || !member->getMotionCommand()) return;
  if (collectMotionNames(*member, motionNames_, kMotionLimit) == 0) return;
  ImguiManager* bridge = ImguiManager::instance_;
  if (!bridge) return;
  ImguiManager::releaseHandle(&headingSlot_);
  ImguiManager::storeHandle(&headingSlot_, bridge->addHeader(kEnemyKinds[enemyDetailKind_].name));
  bridge->addText("モーション選択");
  ImguiManager::releaseHandle(&enemyMotionSlot_);
  ImguiManager::storeHandle(&enemyMotionSlot_,
                            bridge->addListSelect("##enemy motion command", &enemyMotion_, motionNames_.data(),
                                                  static_cast<std::int32_t>(motionNames_.count()), 8, &onEnemyMotion,
                                                  this));
  ImguiManager::releaseHandle(&allEnemySlot_);
  ImguiManager::storeHandle(&allEnemySlot_, bridge->addHeader("\nALL ENEMY"));
  bridge->addButton("enemy all delete", 0.0f, 0.0f, &onDeleteAllEnemies, this, nullptr);
  for (const char* label : {"reload enemy param", "reload unit param"}) {
    bridge->addButton(label, 0.0f, 0.0f, nullptr, this, nullptr);
  }
  bridge->addCheckbox("stop attack", &stopAttack_, nullptr, nullptr);
  bridge->addCheckbox("stop enemy controller", &stopEnemyController_, nullptr, nullptr);
  bridge->addSliderFloat("height position", &heightPosition_, 50.0f, 0.0f, "%.2f", &onHeightPosition, this);
  bridge->addText("camp color");
  const char* camps[4] = {"CORVIA  ", "KIYURA", "BRANNOC", "OTHER"};
  // The button's number is passed on as the team, so the order of the labels has to follow the
  // team numbers.
  for (std::int32_t i = 0; i < 4; ++i) bridge->addRadioButton(camps[i], &campColour_, i, &onCampColour, this);
  enemyDetailFilled_ = 1;
}

void CharaViewer::buildMobDetail() {
  mobDetailFilled_ = 0;
  // The detail index names an entry of the list, or nothing.
  ActorBase* mob = mobAt(mobDetail_);
  ImguiManager* bridge = ImguiManager::instance_;
  if (!mob || !bridge || collectMotionNames(*mob, motionNames_, kMotionLimit) == 0) return;
  ImguiManager::releaseHandle(&headingSlot_);
  ImguiManager::storeHandle(&headingSlot_, bridge->addHeader(mob->getName()[0] ? mob->getName() : "EMPTY"));
  bridge->addText("モーション選択");
  bridge->addListSelect("##mob motion command", &mobMotion_, motionNames_.data(),
                        static_cast<std::int32_t>(motionNames_.count()), 8, &onMobMotion, this);
  mobDetailFilled_ = 1;
}

// ---- Motions, faces and the panels' actions ----

std::int32_t CharaViewer::collectMotionNames(const ActorBase& actor, SimpleVector<const char*>& out,
                                             std::uint32_t limit) {
  // Gathers pointers to the names kept by the motion data, without copying them. They are good
  // only while that data lives, so the choose methods gather them again before use. Names past the
  // limit are dropped without notice.
  out.clear();
  const vask::MotionCommandRuntime* runtime = actor.getMotionCommand();
  if (!runtime) return 0;
  const auto add = [&](const char* name) {
    if (name && name[0] && out.count() < limit) out.push(name);
  };
  // A player's runtime names one container in the pool, which may be missing and then gives no
  // names. The other kind lists its motions itself.
  if (runtime->runtimeKind() == vask::MotionCommandRuntime::kPlayerRuntime) {
    const MotionCommandPool* pool = MotionCommandPool::getInstance();
    const MotionCommandContainer* file = pool ? pool->find(runtime->containerId()) : nullptr;
    for (std::int32_t i = 0; file && i < file->getEntryCount(); ++i) add(file->getEntryName(i));
  } else {
    // The enemy runtime's rows of list sources (two), each list by name.
    for (std::int32_t row = 0; row < 2; ++row) {
      for (std::int32_t source = 0; source < runtime->sourceCount(row); ++source) {
        for (std::int32_t i = 0; i < runtime->listCount(row, source); ++i) add(runtime->listName(row, source, i));
      }
    }
  }
  return static_cast<std::int32_t>(out.count());
}

// Stops layers 0 to 3 before the new motion starts, so nothing played earlier goes on above it. An
// actor without a model skips this and is still asked to play the motion.
bool CharaViewer::playMotion(ActorBase& actor, const char* name) {
  vask::MotionCommandRuntime* runtime = actor.getMotionCommand();
  if (!runtime || !name) return false;
  if (vask::AnimatedModel* model = actor.getModel(-1)) {
    for (std::int32_t layer = 0; layer < 4; ++layer) model->stopMotion(layer);
  }
  return runtime->playByName(name, 1, true, false);
}

namespace {
// The chosen index (n, or the list's selection for a negative n) when it
// names an entry of names; -1 otherwise.
std::int32_t pick(std::int32_t n, std::int32_t& selection, const SimpleVector<const char*>& names) {
  // An index from the caller is stored even when it is out of range. With two names and a
  // selection of 3 the answer is -1, and 3 stays selected.
  if (n >= 0) selection = n;
  return selection >= 0 && selection < static_cast<std::int32_t>(names.count()) ? selection : -1;
}
}  // namespace

bool CharaViewer::choosePlayerMotion(std::int32_t n) {
  ActorBase* player = playerActor();
  if (!player) return false;
  collectMotionNames(*player, playerMotionNames_, kPlayerMotionLimit);
  const std::int32_t index = pick(n, playerMotion_, playerMotionNames_);
  if (index < 0) return false;
  const char* name = playerMotionNames_[static_cast<std::uint32_t>(index)];
  // Heroes get action mode 10 before an attack motion starts; for other characters and motions the
  // mode is left as it is.
  if (vask::isHeroCharaId(player->getCharaId()) && isAttackMotion(name)) player->setActionMode(10);
  return playMotion(*player, name);
}

bool CharaViewer::chooseFace(std::int32_t n) {
  if (n >= 0) face_ = n;
  // Only this type of actor has expressions. The cast gives null for other types and for a missing
  // player, so one test covers both.
  auto* player = dynamic_cast<vask::ActorSimpleModel*>(playerActor());
  if (!player || face_ < 0 || face_ > 3) return false;
  player->setExpression(face_, 1.0f);
  return true;
}

void CharaViewer::movePlayerToTarget() {
  if (ActorBase* player = playerActor()) player->warpTo(cameraTarget());
}

void CharaViewer::resetPlayerPosition(bool inAir) {
  ActorBase* player = playerActor();
  if (!player) return;
  // Set before the move: with the snap still on, a player put at height 5 would be drawn to the
  // ground.
  setGroundSnap(*player, !inAir);
  player->setRotation(math::Vector4{});
  player->warpTo(math::Vector4{0.0f, inAir ? 5.0f : 0.0f, 0.0f, 1.0f});
  // Holds for this moment; the next active frame applies the mode chosen in the panel again.
  applyCameraMode(kCameraFollow);
}

void CharaViewer::startSpecialMove() {
  ActorBase* player = playerActor();
  if (player && vask::isHeroCharaId(player->getCharaId())) player->changeState(16, false, 0);
}

void CharaViewer::stopEvents() {
  if (vask::Event3dManager* events = vask::Event3dManager::getInstance()) events->stopAll(false);
}

const ActorBase* CharaViewer::enemyDetailMember() const {
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies || enemyDetailKind_ < 0 || enemyDetailKind_ >= kEnemyKindCount) return nullptr;
  // Searches from the end, so the unit added last speaks for its kind. Its first member may be
  // missing, and then the result is null even if an older unit of the kind has members.
  for (std::int32_t i = enemies->getBattleUnitCount() - 1; i >= 0; --i) {
    const EnemyUnitBase* unit = enemies->getBattleUnit(i);
    if (unit && unit->getUnitKind() == kEnemyKinds[enemyDetailKind_].kindId) return unit->getMember(0);
  }
  return nullptr;
}

bool CharaViewer::chooseEnemyMotion(std::int32_t n) {
  EnemyManager* enemies = EnemyManager::getInstance();
  // The names of the kind's units as they are now (the ones listed may
  // have gone with their units).
  const ActorBase* listed = enemyDetailMember();
  // A member found also proves that enemyDetailKind_ is inside the table, which the loop below
  // relies on.
  if (!enemies || !listed) return false;
  collectMotionNames(*listed, motionNames_, kMotionLimit);
  const std::int32_t index = pick(n, enemyMotion_, motionNames_);
  if (index < 0) return false;
  const char* name = motionNames_[static_cast<std::uint32_t>(index)];
  bool played = false;
  for (std::int32_t i = 0; i < enemies->getBattleUnitCount(); ++i) {
    const EnemyUnitBase* unit = enemies->getBattleUnit(i);
    if (!unit || unit->getUnitKind() != kEnemyKinds[enemyDetailKind_].kindId) continue;
    for (std::int32_t m = 0; m < unit->getMemberCount(); ++m) {
      // playMotion stands on the left so that it runs for each member; the other way round, the
      // first success would keep the rest from playing.
      if (ActorBase* member = unit->getMember(m)) played = playMotion(*member, name) || played;
    }
  }
  return played;
}

void CharaViewer::deleteAllEnemies() {
  resetAllUnits();
  // The buttons name units that are now going, so they are taken away too.
  if (ViewUI* ui = ViewUI::getInstance()) ui->removeNamedEnemyButtons();
}

void CharaViewer::dropEnemiesFromHeight() {
  EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies) return;
  enemies->dropEnemiesToHeight(heightPosition_);
  enemies->setAttackStop(true);
  // Both copies are set, so the box shows the stop and applyEnemySwitches sees no change. Clearing
  // the box later is a change and lets the enemies attack again.
  stopAttack_ = appliedStopAttack_ = 1;
}

// Gives the team to the members that exist now; units spawned later keep their own until a colour
// is chosen again.
void CharaViewer::chooseCampColour(std::int32_t n) {
  if (n >= 0) campColour_ = n;
  EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies || campColour_ < 0 || campColour_ > 3) return;
  for (std::int32_t i = 0; i < enemies->getBattleUnitCount(); ++i) {
    const EnemyUnitBase* unit = enemies->getBattleUnit(i);
    for (std::int32_t m = 0; unit && m < unit->getMemberCount(); ++m) {
      if (ActorBase* member = unit->getMember(m)) member->setTeam(campColour_);
    }
  }
}

bool CharaViewer::chooseMobMotion(std::int32_t n) {
  ActorBase* mob = mobAt(mobDetail_);
  if (!mob) return false;
  // The enemy panel fills the same list, so the mob's names are gathered again before the index is
  // looked up.
  collectMotionNames(*mob, motionNames_, kMotionLimit);
  const std::int32_t index = pick(n, mobMotion_, motionNames_);
  return index >= 0 && playMotion(*mob, motionNames_[static_cast<std::uint32_t>(index)]);
}

}  // namespace ovn
