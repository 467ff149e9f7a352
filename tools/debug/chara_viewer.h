#pragma once
// CharaViewer: the character viewer, the task behind the resource viewer's
// mode 1. In the debug stage it places the player character, enemy battle
// units of twelve kinds, enemy heroes and mobs in front of the camera,
// removes them again, plays their motion commands and faces, drives the
// camera by the tool window's camera mode ("CharaCameraMode") and offers a
// few stress tests (dropping every enemy from a height, resetting every
// unit). The tool window asks for work by setting the viewer's state (while
// it is 0); the viewer carries it out over the following frames.
//
// One instance (CharaViewer::getInstance). While it exists it is marked open
// (engine/diag/chara_viewer_state.h): the battle scene, which sits below the
// debug tools, reads only that mark and makes no pause menu.
//
// Its per-frame work runs only once activated, while the tool window exists
// in mode 1.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_string_vector.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {
class ActorBase;
class EnemyUnitBase;
}  // namespace vask

namespace ovn {

class ImguiNode;

class CharaViewer final : public TaskBase {
public:
  static constexpr std::int32_t kEnemyKindCount = 12;
  static constexpr std::int32_t kVariationSlots = 20;
  static constexpr std::int32_t kMobRowCount = 56;
  static constexpr std::int32_t kEndlessPoolSize = 200;
  static constexpr std::int32_t kMobReserve = 50;
  // The actor flag that holds a character in place (its controller's input
  // is cleared every frame), and the model actor's set-up-done flag.
  static constexpr std::uint32_t kHoldFlag = 0x200000;
  static constexpr std::uint32_t kReadyFlag = 0x20;
  // Where the mob comes from, and what the enemy hero is called.
  static constexpr const char* kMobName = "VIEWER_MOB";
  static constexpr const char* kEnemyHeroName = "SV_ENEMY";

  enum State : std::int32_t {
    kIdle = 0,
    kPlayerHero = 1,       // 1 -> 2 -> 3 -> 4 -> 0
    kEnemyUnit = 5,        // 5 -> 6 -> 0
    kEnemyHero = 7,        // 7 -> 8 -> 0
    kReset = 9,            // 9 -> 0
    kMob = 10,             // 10 -> 11 -> 0
    kPlayerDirect = 12,    // 12 -> 13 -> 14 -> 0
    kPlayerRemoval = 15,   // 15 -> 16 -> 0
    kEnemyHeroRemoval = 17 // 17 -> 18 -> 0
  };
  enum CameraMode : std::int32_t { kCameraFollow = 0, kCameraFree = 1, kCameraPause = 2 };

  struct EnemyKind {
    std::int32_t kindId;
    const char* name;
  };
  static const EnemyKind kEnemyKinds[kEnemyKindCount];
  static const std::int32_t kAiPatternValues[6];
  static const char* const kAiPatternLabels[6];
  static const char* const kFaces[4];

  struct MobRow {
    std::int32_t charaId;
    char name[32];
    char characterFile[64];
    char motionFile[64];
    std::uint8_t kind;
  };
  // Row 0 to 55: the event rows, then the gallery rows; null outside.
  static const MobRow* mobRow(std::int32_t row);

  // With a null parent the instance (null when none); else the instance
  // when one exists, or a new one (tag "CharaViewer") under parent.
  static CharaViewer* create(TaskBase* parent);
  static CharaViewer* getInstance();
  ~CharaViewer() override;

  // The ready query: every character's cue sheets requested, then waited
  // for.
  bool query() override;
  // The state machine and the per-frame upkeep (camera, hold flag). The
  // active-skill HUD is a task of the battle's HUD that updates and draws
  // itself: the viewer does not step it a second time.
  void execute(float dt) override;
  // The axis cross at the camera target (with "DrawAxis").
  void draw(float dt) override;

  // Switches the per-frame work on.
  void activate();
  bool isViewerActive() const { return active_ != 0; }

  // ---- State ----
  std::int32_t state() const { return state_; }
  // The tool window's requests: taken only while the state is 0 (false
  // otherwise); the choices are set before.
  bool requestState(std::int32_t state);
  std::int32_t resetStep() const { return resetStep_; }

  // ---- Choices and settings the tool window binds ----
  std::int32_t heroRow() const { return heroRow_; }
  void setHeroRow(std::int32_t row) { heroRow_ = row; }
  // The costume choice of a hero row; rows outside the lists are ignored.
  void setCostumeChoice(std::int32_t row, std::int32_t costume);
  std::int32_t enemyIndex() const { return enemyIndex_; }
  void setEnemyIndex(std::int32_t index) { enemyIndex_ = index; }
  std::int32_t mobRowChoice() const { return mobRow_; }
  void setMobRow(std::int32_t row) { mobRow_ = row; }
  std::int32_t enemyNumber() const { return enemyNumber_; }
  void setEnemyNumber(std::int32_t n) { enemyNumber_ = n; }
  // The "stop attack" and "stop enemy controller" boxes (the tool's bytes);
  // the next frame copies a change into the enemy manager.
  void setStopAttack(bool on) { stopAttack_ = on ? 1 : 0; }
  void setStopEnemyController(bool on) { stopEnemyController_ = on ? 1 : 0; }
  std::int32_t respawnCount() const { return respawnCount_; }
  void setRespawnCount(std::int32_t n) { respawnCount_ = n; }
  bool supplyUnit() const { return supplyUnit_ != 0; }
  void setSupplyUnit(bool on) { supplyUnit_ = on ? 1 : 0; }
  bool characterLock() const { return characterLock_ != 0; }
  void setCharacterLock(bool on) { characterLock_ = on ? 1 : 0; }
  float heightPosition() const { return heightPosition_; }
  void setHeightPosition(float height) { heightPosition_ = height; }
  std::int32_t aiPattern() const { return aiPattern_; }
  void setAiPattern(std::int32_t index) { aiPattern_ = index; }
  std::int32_t aiRank() const { return aiRank_; }
  void setAiRank(std::int32_t rank) { aiRank_ = rank; }
  bool boss() const { return boss_ != 0; }
  void setBoss(bool on) { boss_ = on ? 1 : 0; }
  std::int32_t rampageLevel() const { return rampageLevel_; }
  void setRampageLevel(std::int32_t level) { rampageLevel_ = level; }
  std::int32_t enemyDetailKind() const { return enemyDetailKind_; }
  void setEnemyDetailKind(std::int32_t index) { enemyDetailKind_ = index; }
  std::int32_t mobDetail() const { return mobDetail_; }
  void setMobDetail(std::int32_t index) { mobDetail_ = index; }
  // The variation (minion parameter column 1) spawned for an enemy kind
  // index; 0 outside 0 to 19.
  std::int32_t variationOf(std::int32_t index) const;
  bool cameraSwitchedBefore() const { return cameraSwitchedBefore_ != 0; }

  // ---- Lists for the tool window ----
  std::int32_t characterCount() const { return characterCount_; }
  std::int32_t characterIdAt(std::int32_t row) const;
  const SimpleStringVector& heroNames();
  const SimpleStringVector& costumeNames(std::int32_t row);
  const SimpleStringVector& enemyNames();
  const SimpleStringVector& mobNames();
  // The variations of the enemy kind index: each row of its minion kind
  // in the minion parameter table lists its column 1 ("%d"); the last one
  // becomes the index's variation. Empty outside 0 to 19.
  const SimpleStringVector& enemyVariations(std::int32_t index);
  // The n-th row of the kind of index: its column 1 becomes the variation
  // of the enemy index (not of index) while that is 0 to 19.
  void setEnemyVariation(std::int32_t index, std::int32_t n);

  // ---- Camera ----
  math::Vector4 cameraEye() const;
  math::Vector4 cameraTarget() const;
  // By "CharaCameraMode": Follow (the player's own camera, the viewer
  // camera off), Free (the viewer camera on: its first switch-on keeps its
  // view, every later one starts from the current view) or Pause (every
  // camera unit held).
  void applyCameraMode();
  void applyCameraMode(std::int32_t mode);

  // ---- Spawns ----
  // A battle unit of kindId (its minion kind and the row of variation) at
  // point, lifted to y 0 when below; nothing for a kind without minion
  // kind, without parameter row, or when no unit can be made. Whether a
  // unit was made.
  bool spawnEnemyUnit(std::int32_t kindId, std::int32_t variation, const math::Vector4& point);
  // An enemy hero record ("SV_ENEMY") of charaId and its hero at point;
  // nothing when the enemy manager already holds one of that character.
  // Whether one was added.
  bool spawnEnemyHero(std::int32_t charaId, const math::Vector4& point, std::int32_t aiValue, std::int32_t aiRank,
                      bool boss, std::int32_t rampage, std::uint32_t costumeHash);
  // Units made by spawnEnemyUnit so far, and the last one while it lives
  // (null otherwise).
  std::int32_t spawnedUnitCount() const { return spawnedUnits_; }
  vask::EnemyUnitBase* lastSpawnedUnit() const;
  // 18 units from view 0's eye along its view direction.
  math::Vector4 spawnPoint() const;

  // ---- Removals ----
  bool removePlayer() { return requestState(kPlayerRemoval); }
  bool removeEnemyHeroes() { return requestState(kEnemyHeroRemoval); }
  // Every battle unit of that name; with no unit left the enemies' motion
  // data is let go too.
  void removeNamedEnemies(const char* name);
  // The n-th mob is released and its entry removed; an index outside the
  // list does nothing (false).
  bool removeMob(std::int32_t n);
  // Deactivates the n-th mob, releases its cue sheets and removes the
  // actor; the entry stays (empty). Nothing outside the list (false).
  bool releaseMob(std::int32_t n);
  void removeBaseCampNpc();
  std::int32_t mobCount() const { return mobCount_; }
  std::int32_t mobListSize() const { return static_cast<std::int32_t>(mobs_.count()); }
  // The mob of entry n while it lives; null otherwise (and outside the
  // list).
  vask::ActorBase* mobAt(std::int32_t n) const;

  // ---- Panels, built through the UI bridge into the current region ----
  void buildPlayerDetail(const char* heading);
  void buildEnemyHeroSettings();
  void buildEnemySettings();
  void buildEnemyDetail();
  void buildMobDetail();
  bool enemyDetailFilled() const { return enemyDetailFilled_ != 0; }
  bool mobDetailFilled() const { return mobDetailFilled_ != 0; }

  // ---- Motions and faces ----
  static constexpr std::uint32_t kPlayerMotionLimit = 1024;
  static constexpr std::uint32_t kMotionLimit = 512;
  // The motion names of an actor into out (emptied first, at most limit):
  // with a motion-command file (the player's runtime) the names of the
  // file's commands, otherwise every list name of every source of the
  // enemy runtime. The names belong to the files. Their number.
  static std::int32_t collectMotionNames(const vask::ActorBase& actor, SimpleVector<const char*>& out,
                                         std::uint32_t limit);
  // The actor's four motion layers stopped, then its runtime plays the
  // named command from its start. False without a runtime or the command.
  static bool playMotion(vask::ActorBase& actor, const char* name);
  // The lists the panels show: the player's motions (player detail) and
  // the enemy kind's or the mob's (the detail built last).
  const SimpleVector<const char*>& playerMotionNames() const { return playerMotionNames_; }
  const SimpleVector<const char*>& motionNames() const { return motionNames_; }

  // ---- Panel actions (what the panels' widgets call) ----
  // Player detail: the n-th player motion (a hero's attack motion, "ATTACK_"
  // or "ATK_", sets action mode 10 first); the n-th face (0 to 3); placed
  // at the camera target; back to the origin on the ground or 5 above it
  // in the air (ground snap off), unturned, the camera following; a hero's
  // special move (state 16).
  bool choosePlayerMotion(std::int32_t n);
  bool chooseFace(std::int32_t n);
  void movePlayerToTarget();
  void resetPlayerPosition(bool inAir);
  void startSpecialMove();
  // Every playing or waiting 3D event stops (not at once).
  void stopEvents();
  // Enemy detail: the n-th enemy motion on every member of every unit of
  // the detail kind; every unit reset and the enemy list's buttons gone;
  // every enemy dropped from the height position (attacks stopped); the
  // camp colour n (0 to 3) on every member of every unit.
  bool chooseEnemyMotion(std::int32_t n);
  void deleteAllEnemies();
  void dropEnemiesFromHeight();
  void chooseCampColour(std::int32_t n);
  std::int32_t campColour() const { return campColour_; }
  // Mob detail: the n-th motion on the mob of the detail index.
  bool chooseMobMotion(std::int32_t n);
  std::int32_t faceChoice() const { return face_; }

private:
  explicit CharaViewer(TaskBase* parent);
  void runState(float dt);
  void runChords();
  void runReset();
  bool startEnemyHeroes();
  void placePlayer(bool direct);
  void removeEveryEnemyHero();
  void resetAllUnits();
  // The "stop attack" / "stop enemy controller" boxes into the enemy
  // manager's switches of the same meaning.
  void applyEnemySwitches();
  // The first member of the last unit of the enemy detail's kind; null
  // when there is none.
  const vask::ActorBase* enemyDetailMember() const;
  void fillCharacterData();
  void releaseHandles();
  // Releases a cue-sheet slot of a mob when set; -1 afterwards.
  static void releaseCueSlot(std::int32_t& slot);

  std::int32_t state_ = kIdle;
  std::int32_t loadStep_ = 0;
  std::int32_t resetStep_ = 0;
  std::int32_t frameCounter_ = 0;
  std::uint8_t active_ = 0;
  std::uint8_t characterLock_ = 0;
  std::uint8_t cameraSwitchedBefore_ = 0;

  std::int32_t heroRow_ = 0;
  SimpleVector<std::int32_t> costumeChoice_;
  std::int32_t enemyIndex_ = 0;
  std::int32_t enemyDetailKind_ = 0;
  std::int32_t mobRow_ = 0;
  std::int32_t mobCount_ = 0;
  std::int32_t mobDetail_ = 0;
  std::int32_t variation_[kVariationSlots] = {};
  std::int32_t variationCount_[kVariationSlots] = {};

  std::int32_t enemyNumber_ = 1;
  std::int32_t respawnCount_ = -1;
  std::uint8_t supplyUnit_ = 0;
  std::int32_t aiPattern_ = 0;
  std::int32_t aiRank_ = 0;
  std::uint8_t boss_ = 0;
  std::int32_t rampageLevel_ = 0;
  float heightPosition_ = 1.0f;
  std::int32_t campColour_ = -1;
  std::uint8_t stopAttack_ = 0;
  std::uint8_t stopEnemyController_ = 0;
  std::uint8_t appliedStopAttack_ = 0;
  std::uint8_t appliedStopController_ = 0;
  std::int32_t playerMotion_ = 0;
  std::int32_t face_ = 0;
  std::int32_t enemyMotion_ = 0;
  std::int32_t mobMotion_ = 0;
  std::uint8_t enemyDetailFilled_ = 0;
  std::uint8_t mobDetailFilled_ = 0;

  std::int32_t characterCount_ = 0;
  SimpleVector<std::int32_t> characterIds_;
  SimpleVector<std::int32_t> costumeCounts_;
  std::vector<std::vector<std::uint64_t>> costumeLists_;

  SimpleStringVector heroNames_;
  SimpleStringVector costumeNames_;
  SimpleStringVector enemyNames_;
  SimpleStringVector mobNames_;

  SimpleVector<WeakHandle> mobs_;
  // The two cue-sheet slots of each mob entry (-1 none), beside mobs_.
  SimpleVector<std::int32_t> mobCueSlots_;
  WeakHandle currentMob_;
  WeakHandle lastUnit_;
  std::int32_t spawnedUnits_ = 0;
  std::int32_t currentMobCues_[2] = {-1, -1};

  ImguiNode* headingSlot_ = nullptr;
  ImguiNode* enemyMotionSlot_ = nullptr;
  ImguiNode* allEnemySlot_ = nullptr;
  ImguiNode* spareSlots_[2] = {};
  ImguiNode* aiPatternSlots_[6] = {};
  ImguiNode* rampageSlots_[3] = {};
  char aiPatternLabels_[6][16] = {};
  char rampageLabels_[3][16] = {};
  SimpleVector<const char*> playerMotionNames_;
  SimpleVector<const char*> motionNames_;
};

}  // namespace ovn
