/*
 * Runs the stage select as a state machine. loadStep builds the two views, the pages, the globe
 * and the effects over several calls; updateScene then does one state's work per call: the small
 * map in states 1 to 4, the hand-over in 5 and the large view in 6 and 8. The cursor is page_ and
 * position_, and findSelectionRecord turns it into selection_ and selectionId_, which the views,
 * the ball and the save data read. Progress is kept in a copy of the user data until
 * onWriteUserData. At the end decided_ and startMode_ tell selectNext which sequences follow.
 */
#include "game/flow/stage_select_task.h"

#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/animation/animation_controller.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/database/stage_list.h"
#include "game/database/stage_select.h"
#include "game/flow/area_name_table.h"
#include "game/flow/flow_services.h"
#include "game/flow/sequence_param.h"
#include "game/flow/sequence_vask_data.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/stage_select/d2a_stage_select.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_file_list.h"
#include "game/resource/effect_pool.h"
#include "game/save/user_options.h"
#include "game/sound/bgm.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/pause_task.h"
#include "game/stage/scene_effect_area.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

StageSelectTask* stageSelectTaskInstance = nullptr;

constexpr std::int32_t kCategoryEventTutorial = 32;
constexpr std::int32_t kStageSelectTaskCodeTutorialRequest = 100013;
constexpr std::int32_t kTutorialStageSelect = 69;
constexpr float kStageSelectTaskBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kReturnFadeSeconds = 1.0f;
constexpr float kDecideFadeSeconds = 0.1f;
constexpr std::int32_t kStageSelectTaskSoundCursor = 3;
constexpr std::int32_t kStageSelectTaskSoundSelect = 6;
constexpr std::int32_t kStageSelectTaskSoundCancel = 7;
constexpr std::int32_t kStageSelectTaskSoundWarn = 8;
// The start-point dialog's buttons; 0 is its cancel.
constexpr std::int32_t kStartButtonFirst = 1;
constexpr std::int32_t kStartButtonBasecamp = 2;
constexpr std::int32_t kStartButtonAfterBattle = 3;
constexpr std::int32_t kStageSelectTaskDialogYes = 1;

// The pair whose result opens the late stages.
constexpr std::uint32_t kUnlockStages[] = {ovn::crc32Constant("st025"), ovn::crc32Constant("st026")};

// A chain for one of these returns to the main menu, not to the stage select.
constexpr std::uint32_t kFinalStages[] = {ovn::crc32Constant("st025"), ovn::crc32Constant("st026"),
                                          ovn::crc32Constant("st027")};

// The stages the small map offers only once "st025" or "st026" has a result.
constexpr std::uint32_t kLateStages[] = {ovn::crc32Constant("st005"), ovn::crc32Constant("st010"),
                                         ovn::crc32Constant("st014"), ovn::crc32Constant("st015"),
                                         ovn::crc32Constant("st019"), ovn::crc32Constant("st023"),
                                         ovn::crc32Constant("st024"), ovn::crc32Constant("st027")};

constexpr std::uint32_t kFirstStage = ovn::crc32Constant("st000");

constexpr std::uint32_t kReplayQuestion = ovn::crc32Constant("SYS_MENU_1-3-1_dialog_mes_1");
constexpr std::uint32_t kReturnQuestion = ovn::crc32Constant("SYS_COMMON_return_mainmenu_dialog");

template <std::size_t N>
bool isOneOf(const std::uint32_t (&ids)[N], std::uint32_t id) {
  for (std::uint32_t candidate : ids) {
    if (candidate == id) return true;
  }
  return false;
}

bool validPage(std::int32_t page) { return page >= 0 && page < StageSelectTask::kPageCount; }

const StageRecord* stageRecord(std::uint32_t id) {
  const StageList* list = StageList::getInstance();
  return list ? list->findById(id) : nullptr;
}

// An empty set name means the stage has no base camp step; updateReductionInput then starts at the
// battle instead.
bool hasBasecampStep(std::uint32_t id) {
  const StageRecord* record = stageRecord(id);
  return record && record->basecampSetName[0] != '\0';
}

bool isDialogShown() { return isAnyDialogOpen(); }

// Each screen mode's effect played once, and the one attached to the ball.
constexpr const char* kSmallMapOnce = "xu_stageselect_001_00";
constexpr const char* kLargeViewOnce = "xu_stageselect_000_00";
constexpr const char* kSmallMapAttached = "xu_stageselect_001_01";
constexpr const char* kLargeViewAttached = "xu_stageselect_000_01";
constexpr std::uint32_t kOnceEffectFlags = 8;
// Every effect of an owner.
constexpr std::int32_t kAllEffects = -2;

// The screen's camera unit's priority; it is switched on at once, without a
// blend.
constexpr std::int32_t kCameraPriority = 4;

// Reaches the effects played under the given owner, such as the once-played mode effect; those
// attached to the ball are stopped through ball_.
void stopOwnedEffects(const void* owner) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(owner, kAllEffects, false);
}

}  // namespace

StageSelectTask* StageSelectTask::createInstance(ovn::TaskBase* parent, const StageSelectSequenceParam& param) {
  // Without a parent nothing is created and the present instance pointer stays as it is.
  if (!parent) return nullptr;
  stageSelectTaskInstance = new ("StageSelectTask") StageSelectTask(parent, param);
  return stageSelectTaskInstance;
}

StageSelectTask* StageSelectTask::getInstance() { return stageSelectTaskInstance; }

StageSelectTask::StageSelectTask(ovn::TaskBase* parent, const StageSelectSequenceParam& param)
    : GameSequenceBase(parent, "StageSelectTask"),
      flag_(param.flag),
      subscription_(kCategoryEventTutorial, [](const messageData&) {}) {
  for (auto& page : pages_) page.setGrowth(2.0f);
  // The ball keeps just the address of this member and does not own it.
  ball_.setEffects(&ballEffects_);
  PauseTask::createInstance(this);
  // Where neither the service nor a gadget manager exists, spawnSkyBall lets loading go on and the
  // screen runs without a globe.
  if (const FlowServices& services = flowServices(); services.createGadgetManager) {
    services.createGadgetManager(this, nullptr);
  }
  D2AScrollInfo::createInstance(this);
  setupCamera();
}

void StageSelectTask::setupCamera() {
  CameraController* cameras = CameraController::getInstance();
  // A missing controller or a refused unit is not an error: the screen goes on without a camera of
  // its own.
  if (!cameras || !cameras->createUnit(cameraUnit_, kCameraName, kCamera2D, kCameraPriority, 0, 0)) return;
  // Placed at the origin; the unit's own update puts its eye 3 units in
  // front of it, looking back at it.
  setCameraUnitFocus(cameraUnit_, ovn::math::Vector4{0.0f, 0.0f, 0.0f, 0.0f});
  activateCameraUnit(cameraUnit_, true, 0.0f);
}

StageSelectTask::~StageSelectTask() {
  // Ended and killed, not deleted here: this destructor runs inside the
  // delete pass that walks the pause task's siblings.
  if (PauseTask* pause = PauseTask::getInstance()) pause->end();
  // Has to come before the handle is released, because the stop finds the gadget through skyBall_.
  ball_.stopBallEffects();
  // The owner is compared first, so a registration that someone else has made in the meantime is
  // not cleared.
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance();
      effects && ballEffectOwner_ && effects->ownDrawsOwner() == ballEffectOwner_) {
    effects->setOwnDrawsOwner(nullptr);
  }
  skyBall_.release();
  stopOwnedEffects(this);
  // Puts the look back at once, without a blend, and leaves the scene alone when that look is
  // already the active one.
  if (SceneEffectArea* area = SceneEffectArea::getInstance(); area && area->activeBaseIndex_ != kLookAfter) {
    area->activeBaseIndex_ = kLookAfter;
    area->applyArea();
  }
  // An id of 0 means registerEffects added no list, so there is nothing to give back.
  if (EffectPool* pool = EffectPool::getInstance(); pool && effectListId_ != 0) pool->releaseResident(effectListId_);
  if (D2AScrollInfo* info = D2AScrollInfo::getInstance()) info->hideAll();
  releaseCameraUnit(cameraUnit_);
  // Cleared only while it still names this task: a newer instance may have taken the pointer
  // already.
  if (stageSelectTaskInstance == this) stageSelectTaskInstance = nullptr;
}

// ---- Loading -------------------------------------------------------------------------

bool StageSelectTask::loadStep() {
  // Each call handles one state, and the caller repeats it until it returns true, on the fifth
  // call at the earliest. The order matters: the gadget must be spawned before its joints can be
  // read, and the effect list must be registered before state 3 can wait for it. States 1, 2 and 3
  // repeat while the gadget manager, the ball or the effect pool is still busy.
  switch (loadState_) {
    case 0:
      reductionView_ = new ("D2aStageSelectReduction") D2aStageSelectReduction(this);
      expansionView_ = new ("D2aStageSelectExpansion") D2aStageSelectExpansion(this);
      reductionView_->userData = &userData_;
      expansionView_->userData = &userData_;
      buildPages();
      loadState_ = 1;
      return false;
    case 1:
      if (!spawnSkyBall()) return false;
      loadState_ = 2;
      return false;
    case 2:
      if (!setUpSkyBall()) return false;
      registerEffects();
      loadState_ = 3;
      return false;
    case 3:
      if (EffectPool* pool = EffectPool::getInstance(); pool && effectListId_ != 0 && pool->isLoading(effectListId_)) {
        return false;
      }
      loadState_ = 4;
      return false;
    default:
      return true;
  }
}

// True means that loading may go on, not that a ball exists: a missing manager and a failed spawn
// return true as well. Only a manager that is still loading makes the caller try again.
bool StageSelectTask::spawnSkyBall() {
  GadgetManager* gadgets = GadgetManager::getInstance();
  if (!gadgets) return true;
  if (gadgets->isLoading()) return false;
  GadgetSpawnRecord spawn;
  spawn.actorCode = kSkyBallName;
  spawn.recordName = kSkyBallRecordName;
  if (GadgetBase* ball = gadgets->spawnModelGadget(spawn, kSkyBallName, 0, 0)) {
    skyBall_ = ball->getSelfHandle();
    // The locators are the joints of the model's animation controller.
    ball->keepSkeleton_ = 1;
    // However many particles the ball's effects show, the scenes after the
    // stage select draw the randoms they would have drawn without them.
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
      // Kept so that the destructor can tell whether the registration is still this ball's.
      ballEffectOwner_ = ball->effectOwner();
      effects->setOwnDrawsOwner(ballEffectOwner_);
    }
  }
  return true;
}

// Resolves the handle at each use instead of keeping a pointer, so a gadget that has gone gives
// null. Callers have to check the result.
GadgetBase* StageSelectTask::skyBallGadget() const {
  return skyBall_.isAlive() ? asGadget(skyBall_.get<ActorBase>()) : nullptr;
}

void StageSelectTask::SkyBallEffects::attach(const char* name, std::int32_t kind) {
  if (GadgetBase* ball = task_.skyBallGadget()) ball->playEffectFollow(name, kind, 1.0f);
}

void StageSelectTask::SkyBallEffects::stop(std::int32_t kind) {
  if (GadgetBase* ball = task_.skyBallGadget()) ball->stopEffects(kind, false);
}

bool StageSelectTask::setUpSkyBall() {
  GadgetBase* ball = skyBallGadget();
  // As in spawnSkyBall, true also covers the cases without a result. The ball then has no
  // locators, and setTurnTarget falls back to the zero vector.
  if (!ball) return true;
  if (ball->isSettingUp()) return false;
  // Never out of play for lying outside a stage area: the screen has none.
  ball->areaCulling_ = 0;
  ball->outOfArea_ = 0;
  ball->rotationOrder_ = 1;
  const AnimatedModel* model = ball->getModel();
  jux::animation::AnimationController* joints = model ? model->controller() : nullptr;
  if (!joints) return true;
  const std::int32_t count = joints->getJointCount();
  if (count <= 0) return true;
  // Each named joint's place in the model, from its bind pose.
  std::vector<ovn::math::Matrix4> bind(static_cast<std::size_t>(count));
  // The bind pose gives places in the model's own space, free of the ball's current turn;
  // setTurnTarget needs them that way to work out its angles.
  joints->skeleton().buildBindPose(bind.data());
  for (std::int32_t j = 0; j < count; ++j) {
    const jux::animation::JointRecord* joint = joints->getJointInfo(j);
    // Joints without a name are skipped, since no area could refer to them.
    if (!joint || joint->name[0] == '\0') continue;
    const ovn::math::Vector4& at = bind[static_cast<std::size_t>(j)].row[3];
    // The hash of the joint name is the id that setTurnTarget and findLocator are later asked for,
    // so an area's map point and its joint must have the same name.
    ball_.addLocator(ovn::crc32String(joint->name), ovn::math::Vector4{at.x, at.y, at.z, 0.0f});
  }
  return true;
}

void StageSelectTask::poseSkyBall() {
  GadgetBase* ball = skyBallGadget();
  // Until the gadget has finished setting up, the pose stays in ball_ alone; the first call after
  // that brings it over.
  if (!ball || ball->isSettingUp()) return;
  ball->setPosition(ball_.position());
  ball->setRotation(ball_.angles());
  const ovn::math::Vector4& offset = ball_.modelRotationOffset();
  const ovn::math::Vector4& current = ball->rotationOffset_;
  // The offset is written straight into the gadget's field, so the dirty flag has to be set along
  // with it. Comparing first leaves the flag alone on calls where nothing changed.
  if (offset.x != current.x || offset.y != current.y || offset.z != current.z) {
    ball->rotationOffset_ = offset;
    ball->transformDirty_ = 1;
  }
}

ovn::math::Vector4 StageSelectTask::selectionScreenAnchor() const {
  const GadgetBase* ball = skyBallGadget();
  // The joint's matrix is used only once the turn is done. Before that the joint is still moving,
  // while the computed anchor already lies where the target angles will bring the area, so what is
  // placed by it does not swing along. A missing ball, model or joint leads to the same fallback.
  AnimatedModel* model = ball && ball_.isTurnDone() ? ball->getModel() : nullptr;
  jux::animation::AnimationController* joints = model ? model->controller() : nullptr;
  const std::int32_t joint = joints ? joints->findJointByHash(selectionAreaId()) : -1;
  const ovn::math::Matrix4* world = joint >= 0 ? joints->getJointMatrix(joint) : nullptr;
  if (!world) return ball_.selectionScreenAnchor(selectionAreaId());
  return ovn::math::Vector4{world->row[3].x, world->row[3].y, world->row[3].z, 0.0f};
}

void StageSelectTask::buildPages() {
  // Cleared first, so a second call rebuilds the pages instead of adding each stage twice. Within
  // a page the stages keep the order of the stage list, and that order is what position_ counts.
  for (auto& page : pages_) page.clear();
  const StageList* list = StageList::getInstance();
  if (!list) return;
  for (std::uint32_t i = 0; i < list->count(); ++i) {
    const StageRecord* record = list->recordAt(i);
    if (!record || record->id == 0) continue;
    // The first stage goes to page 0 whatever index its record has; for the others the index is
    // the page, and one outside the pages drops the stage.
    const std::int32_t page = record->id == kFirstStage ? 0 : record->index;
    if (!validPage(page)) continue;
    pages_[page].push(record->id);
  }
}

// ---- Save data -----------------------------------------------------------------------

void StageSelectTask::onApplyUserData(UserOptions& options, UserSlotData& record) {
  // The screen works on this copy, so marks shown and stages seen during the visit reach the real
  // record only through onWriteUserData.
  userData_ = record;
  startDialogOption_ = options.startPointDialog != 0;
}

void StageSelectTask::onWriteUserData(UserSlotData& record) {
  // Goes through the table's stages and copies just what this screen changes, instead of assigning
  // the whole copy back; the rest of the record keeps what it holds now.
  if (const StageSelect* table = StageSelect::getInstance()) {
    for (std::uint32_t i = 0; i < table->count(); ++i) {
      const StageSelectRecord* row = table->recordAt(i);
      if (!row) continue;
      const std::uint32_t id = row->key.nameId;
      // The seen mark travels one way: a stage seen here is marked in the record, but one that the
      // record already has as seen does not become new again.
      if (!userData_.isStageNew(id) && record.isStageNew(id)) record.markStageSeen(id);
      record.setStageValue(id, userData_.stageValue(id));
    }
  }
  // In state 0 the focus request has not been looked at yet, so it is kept for the next visit.
  if (state_ != 0) record.setFocusStageId(0);
  // In states 1 to 5 the write below replaces this one, so a decided stage stands as the small
  // map's last stage from state 6 on.
  if (decided_) record.setLastSmallMapStage(selectionId_);
  if (state_ >= 1 && state_ <= 5) {
    record.setLastViewWasSmallMap(1);
    record.setLastSmallMapStage(lastSmallMapStage_);
  } else if (state_ == 6 || state_ == 8) {
    record.setLastViewWasSmallMap(0);
    record.setLastLargeViewStage(selectionId_);
  }
}

// ---- The hand-over -------------------------------------------------------------------

void StageSelectTask::selectNext(NextSequenceInfo& info) {
  // Leaving through the return dialog never sets decided_, which is how that path ends in the main
  // menu.
  if (!decided_) {
    info.setNextCode(kSequenceMainMenu);
    return;
  }
  const std::uint32_t stage = selectionId_;
  StageSelectSequenceParam again;
  again.flag = false;
  info.setSingle(again, SequenceVaskData(), true);
  info.buildStageChain(stage, true);
  // What follows the stage's own steps: the main menu after a final stage, otherwise this screen
  // again with its flag off.
  if (isOneOf(kFinalStages, stage)) {
    info.add(MainMenuSequenceParam());
  } else {
    info.add(again);
  }
  // -1 leaves the current entry where building the chain put it; kStartFirst relies on that.
  std::int32_t index = -1;
  switch (startMode_) {
    case kStartBasecamp: index = info.indexOfKind(kSequenceBasecamp); break;
    case kStartBattle: index = info.indexOfKind(kSequenceActionPart); break;
    case kStartAfterBattle: {
      const std::int32_t battle = info.indexOfKind(kSequenceActionPart);
      // The entry right behind the battle: a battle at index 3 gives 4. Without a battle the index
      // stays -1, and the range check below refuses it.
      index = battle < 0 ? -1 : battle + 1;
      break;
    }
    default: break;
  }
  if (index >= 0 && index < info.count()) info.setCurrent(index);
}

// ---- Pages ---------------------------------------------------------------------------

std::int32_t StageSelectTask::pageCount(std::int32_t page) const {
  return validPage(page) ? static_cast<std::int32_t>(pages_[page].count()) : 0;
}

std::uint32_t StageSelectTask::stageAt(std::int32_t page, std::int32_t position) const {
  // An invalid page has a count of 0, so this one test covers both a bad page and a bad position.
  // The 0 it returns is safe as "no stage" because buildPages skips records with id 0.
  if (position < 0 || position >= pageCount(page)) return 0;
  return pages_[page][static_cast<std::uint32_t>(position)];
}

bool StageSelectTask::isFinalCleared() const {
  return userData_.hasStageRecord(kUnlockStages[0]) || userData_.hasStageRecord(kUnlockStages[1]);
}

// Tests a place and, if it qualifies, makes it the selection; on failure the previous selection
// stays untouched, so callers can probe place after place. It does not move page_ or position_,
// which the caller has to set to match. What qualifies depends on state_: the large view takes
// unlocked stages only, the small map in state 4 holds back the late stages, and the other states
// accept each stage that has a record.
bool StageSelectTask::findSelectionRecord(std::int32_t page, std::int32_t position) {
  const std::uint32_t id = stageAt(page, position);
  const StageSelect* table = StageSelect::getInstance();
  if (id == 0 || !table) return false;
  const StageSelectRecord& record = table->findByKeyId(id);
  // The lookup returns a reference, so a missing key cannot show as null; comparing the id is what
  // detects it.
  if (record.key.nameId != id) return false;
  if (state_ == 8 && !userData_.stageFlag(id)) return false;
  if (state_ == 4 && isOneOf(kLateStages, id) && !isFinalCleared()) return false;
  // Points into the table's own record, not to a copy, so the selection is valid only as long as
  // the table.
  selection_ = &record;
  selectionId_ = id;
  return true;
}

// Looks at the page list and, if asked, at the unlocked flag. The further rules of
// findSelectionRecord come in when settleSelection picks the stage.
bool StageSelectTask::pageHasStage(std::int32_t page, bool requireUnlocked) const {
  for (std::int32_t i = 0; i < pageCount(page); ++i) {
    if (!requireUnlocked || userData_.stageFlag(stageAt(page, i))) return true;
  }
  return false;
}

// A page with nothing that qualifies anywhere leaves the page where it was
// after a full round rather than searching for ever.
void StageSelectTask::stepPage(std::int32_t step, bool requireUnlocked) {
  std::int32_t page = page_;
  for (std::int32_t tried = 0; tried < kPageCount; ++tried) {
    // Adding the count before the second remainder keeps a backward step in range: from page 0
    // with step -1 the first remainder is -1, and the result is kPageCount - 1.
    page = ((page + step) % kPageCount + kPageCount) % kPageCount;
    if (pageHasStage(page, requireUnlocked)) break;
  }
  page_ = page;
}

void StageSelectTask::nextPage(std::int32_t step, bool requireUnlocked) { stepPage(step, requireUnlocked); }
void StageSelectTask::previousPage(std::int32_t step, bool requireUnlocked) { stepPage(-step, requireUnlocked); }

void StageSelectTask::stepInPage(std::int32_t step) {
  const std::int32_t count = pageCount(page_);
  if (count <= 0) return;
  const std::int32_t start = position_;
  std::int32_t position = ((position_ + step) % count + count) % count;
  // The given step is taken once; after that, refused places are skipped one at a time in the same
  // direction. On a page of 4 at position 0, a step of -1 lands on 3, and if 3 does not qualify it
  // goes on to 2.
  const std::int32_t unit = step < 0 ? -1 : 1;
  for (std::int32_t tried = 0; tried < count; ++tried) {
    // findSelectionRecord stands first because it also sets the selection. Coming back to the
    // start ends the search with the cursor where it was.
    if (findSelectionRecord(page_, position) || position == start) break;
    position = ((position + unit) % count + count) % count;
  }
  position_ = position;
}

void StageSelectTask::nextInPage(std::int32_t step) { stepInPage(step); }
void StageSelectTask::previousInPage(std::int32_t step) { stepInPage(-step); }

// Bounded by the page's count: a page where nothing qualifies keeps its
// position instead of turning for ever.
void StageSelectTask::settleSelection() {
  const std::int32_t count = pageCount(page_);
  if (count <= 0) return;
  // After a page change the old position may lie beyond the new page's count, so it begins again
  // at 0. With 3 stages and position 1, the places tried are 1, 2 and 0, and the position is back
  // at 1 if none qualifies.
  if (position_ < 0 || position_ >= count) position_ = 0;
  for (std::int32_t tried = 0; tried < count; ++tried) {
    if (findSelectionRecord(page_, position_)) return;
    position_ = (position_ + 1) % count;
  }
}

void StageSelectTask::focusStage(std::uint32_t stageId) {
  for (std::int32_t page = 0; page < kPageCount; ++page) {
    for (std::int32_t position = 0; position < pageCount(page); ++position) {
      if (stageAt(page, position) != stageId) continue;
      // A match that does not qualify does not end the search, since the same id may stand in
      // another place too.
      if (findSelectionRecord(page, position)) {
        page_ = page;
        position_ = position;
        return;
      }
    }
  }
  // An id that is not found, 0 included, falls back to the first stage of page 0. If that one has
  // no record either, the selection is emptied, so selectionAreaId gives 0 and the decide key is
  // refused.
  page_ = 0;
  position_ = 0;
  if (!findSelectionRecord(0, 0)) {
    selection_ = nullptr;
    selectionId_ = 0;
  }
}

void StageSelectTask::selectUnlockedOnPage() {
  // The page is put right first, because settling looks only within page_.
  if (!pageHasStage(page_, true)) previousPage(1, true);
  settleSelection();
  // Outside state 8 settling also accepts locked stages, hence this second test; it steps back
  // from the locked stage to the one before it.
  if (!userData_.stageFlag(selectionId_)) {
    previousInPage(1);
    settleSelection();
  }
}

void StageSelectTask::markSeen(std::uint32_t stageId) { userData_.markStageSeen(stageId); }

// ---- States --------------------------------------------------------------------------

std::uint32_t StageSelectTask::selectionAreaId() const { return selection_ ? selection_->mapPoint.nameId : 0; }

const char* StageSelectTask::selectionAreaKey() const { return selection_ ? selection_->mapPoint.text.c_str() : ""; }

void StageSelectTask::updateScene(float dt) {
  // The state's work comes first, the pose and the views after it, so a selection or a turn
  // changed in this call reaches the gadget and both views in the same call.
  switch (state_) {
    case 0:
      enterSelect();
      break;
    case 1:
      setInfoCaption(0, false);
      // enterSelect has already entered this mode in state 0. The repeat stops and restarts the
      // mode's effects, but the look is the active one by then, so no second blend begins.
      enterReductionMode();
      decided_ = false;
      ball_.setSmallMapMode(true);
      // Goes through state 2 only when there is a mark to show; otherwise the focus request comes
      // next.
      state_ = findNewlyCleared() != 0 || findNewlyUnlocked() != 0 ? 2 : 3;
      break;
    case 2:
      ball_.updateSmallMapBall(dt);
      showPendingMarks();
      break;
    case 3:
      ball_.updateSmallMapBall(dt);
      focusPendingStage();
      break;
    case 4:
      ball_.updateSmallMapBall(dt);
      updateReductionInput();
      break;
    case 5:
      // The ball is still in small map mode here, so it spins at 4 pi a second, two full turns,
      // while its position eases towards the side.
      ball_.updateBallTurn(dt, selectionAreaKey());
      ball_.updateBallPosition(dt);
      waitReductionClosed();
      break;
    case 6:
      setInfoCaption(1, false);
      // Clears the decision that led out of the small map; left set, updateExpansion would take it
      // for its own and wait for the view to close.
      decided_ = false;
      ball_.setSmallMapMode(true);
      enterExpansionMode();
      state_ = 8;
      break;
    case 8:
      updateExpansion(dt);
      break;
    default:
      break;
  }
  poseSkyBall();
  // The chosen stage and its day (the page's chapter).
  if (reductionView_) {
    reductionView_->selectedStage = selectionId_;
    reductionView_->day = page_;
  }
  if (expansionView_) {
    expansionView_->selectedStage = selectionId_;
    expansionView_->day = page_;
  }
}

void StageSelectTask::enterSelect() {
  ending_ = false;
  // Everything below reads the selection, so it is chosen first.
  focusStage(userData_.lastSmallMapStage());
  ball_.setTurnTarget(selectionAreaId());
  // Takes the stage actually selected, which differs from the saved one when focusStage had to
  // fall back.
  lastSmallMapStage_ = selectionId_;
  ball_.snap();
  setInfoCaption(0, true);
  state_ = 1;
  const bool difficultyFlag = userData_.flagAt(3) != 0;
  if (reductionView_) {
    reductionView_->difficultyFlag = difficultyFlag;
    reductionView_->extraRouteShown = isFinalCleared();
    reductionView_->day = page_;
    reductionView_->selectedStage = lastSmallMapStage_;
    reductionView_->setMasterPicture(userData_.masterGender() != 0);
    // The master stands on the stage the record chose last.
    reductionView_->setMasterIndexForStage(userData_.lastSmallMapStage());
    reductionView_->open();
  }
  if (expansionView_) expansionView_->difficultyFlag = difficultyFlag;
  enterReductionMode();
  playBgm("BGM_EVENT_STRATEGY", 7, 0, 1, 1.0f, 1.0f, 1.0f, 0);
}

void StageSelectTask::registerEffects() {
  EffectPool* pool = EffectPool::getInstance();
  // A list already registered is kept: adding a second one would lose the id of the first, and the
  // destructor could release only one.
  if (!pool || effectListId_ != 0) return;
  EffectFileList files;
  for (const char* name : kAreaEffects) files.add(name, true, false);
  for (const char* name : {kSmallMapOnce, kLargeViewOnce, kSmallMapAttached, kLargeViewAttached}) {
    files.add(name, true, false);
  }
  effectListId_ = pool->addResidentFromList(kEffectListName, files);
}

void StageSelectTask::enterScreenMode(std::int32_t look, std::int32_t otherLook, const char* onceEffect,
                                      const char* ballEffect) {
  // The previous mode's effects go first, both those owned by this task and the one on the ball.
  // Since the ball's stop also clears its area effect state, updateBallTurn attaches the area
  // effect anew after the turn.
  stopOwnedEffects(this);
  ball_.stopBallEffects(StageSelectSkyBall::kModeEffectKind);
  if (SceneEffectArea* area = SceneEffectArea::getInstance(); area && area->activeBaseIndex_ != look) {
    // Only a change between the two screen modes blends. From the look of another scene the new
    // one is set at once, so that scene does not show through.
    const bool blend = area->activeBaseIndex_ == otherLook;
    area->activeBaseIndex_ = look;
    if (blend) {
      area->blendTo(area->baseSets_[look], kLookBlendSeconds);
    } else {
      area->applyArea();
    }
  }
  ball_.playModeEffect(ballEffect);
  EffectPool::Found found;
  // An effect that the pool does not have is left out without a sound or a message; the mode
  // change itself is already complete at this point.
  if (EffectPool* pool = EffectPool::getInstance(); pool && pool->findByName(onceEffect, found)) {
    constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    constexpr float kNoRotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    found.container->playWithOffset(static_cast<std::uint32_t>(found.index), this, nullptr, kOrigin, kNoRotation,
                                    1.0f, 0, kOnceEffectFlags, 1.0f, -1, -1);
  }
}

void StageSelectTask::enterReductionMode() {
  enterScreenMode(kLookSmallMap, kLookLargeView, kSmallMapOnce, kSmallMapAttached);
}

void StageSelectTask::enterExpansionMode() {
  enterScreenMode(kLookLargeView, kLookSmallMap, kLargeViewOnce, kLargeViewAttached);
}

void StageSelectTask::setInfoCaption(std::int32_t mode, bool open) {
  D2AScrollInfo* info = D2AScrollInfo::getInstance();
  if (!info) return;
  static constexpr MenuPath kStageSelectPath = {1, 3, 1, -1};
  // Mode 0 sets the small map's caption, key help and message, while mode 1 hides one part of the
  // bar; another value would leave the contents alone. The bar is opened by enterSelect, and the
  // later calls restart its scrolling.
  if (mode == 0) {
    info->setCaption(kStageSelectPath);
    info->setKeyHelp(kStageSelectPath);
    info->showMessageById(kHelpBarText);
  } else if (mode == 1) {
    info->hidePart(1);
  }
  if (open) {
    info->open(true);
  } else {
    info->restartScroll();
  }
}

std::uint32_t StageSelectTask::findNewlyCleared() const {
  const StageList* list = StageList::getInstance();
  if (!list) return 0;
  for (std::uint32_t i = 0; i < list->count(); ++i) {
    const StageRecord* record = list->recordAt(i);
    // The stage value records what has been shown: 2 stands for the clear, so a result with a
    // lower value is still waiting. The first such stage in list order is returned, and 0 when
    // there is none.
    if (record && record->id != 0 && userData_.hasStageRecord(record->id) && userData_.stageValue(record->id) != 2) {
      return record->id;
    }
  }
  return 0;
}

std::uint32_t StageSelectTask::findNewlyUnlocked() const {
  const StageList* list = StageList::getInstance();
  if (!list) return 0;
  for (std::uint32_t i = 0; i < list->count(); ++i) {
    const StageRecord* record = list->recordAt(i);
    // Value 0 means that neither a reveal nor a clear has been shown for the stage;
    // showPendingMarks raises it to 1 after a reveal.
    if (record && record->id != 0 && userData_.stageFlag(record->id) && userData_.stageValue(record->id) == 0) {
      return record->id;
    }
  }
  return 0;
}

void StageSelectTask::showPendingMarks() {
  D2aStageSelectReduction* map = reductionView_;
  // Waits until the map is shown and idle, so the marks play one after another and not all at
  // once. Without a map it moves on and leaves the marks pending.
  if (!map || map->viewState() != D2aStageSelectReduction::kShown || !map->isIdle()) {
    if (!map) state_ = 3;
    return;
  }
  if (const std::uint32_t cleared = findNewlyCleared()) {
    map->playCompletion(cleared);
    // Set as soon as the mark starts, or the same stage would be found again at the next idle
    // moment. Clears come first: a stage that is both cleared and unlocked at value 0 goes
    // straight to 2, and findNewlyUnlocked then passes over it.
    userData_.setStageValue(cleared, 2);
  } else if (const std::uint32_t unlocked = findNewlyUnlocked()) {
    map->revealStage(unlocked);
    userData_.setStageValue(unlocked, 1);
  } else {
    state_ = 3;
  }
}

void StageSelectTask::focusPendingStage() {
  D2aStageSelectReduction* map = reductionView_;
  const bool idle = !map || map->viewState() == D2aStageSelectReduction::kShown;
  // The request moves the cursor as soon as the map is shown, and is then set to 0 so that it
  // counts once. The cursor itself appears later, when the map has become idle.
  if (idle && userData_.focusStageId() != 0) {
    focusStage(userData_.focusStageId());
    if (map) map->selectedStage = selectionId_;
    lastSmallMapStage_ = selectionId_;
    userData_.setFocusStageId(0);
  }
  if (map && (!idle || !map->isIdle())) return;
  if (map) map->showCursor();
  state_ = 4;
  echoOpenStages();
  message::postMessageFloatBool({kCategoryEventTutorial, kCodeTutorialRequest, 0}, 1, false, kTutorialStageSelect, 1);
}

// The name of a stage of the stage list ("?" for an id it lacks).
const char* StageSelectTask::stageName(std::uint32_t stageId) {
  const StageList* list = StageList::getInstance();
  const StageRecord* record = list ? list->findById(stageId) : nullptr;
  return record && record->name[0] != '\0' ? record->name : "?";
}

// The output shows, once a visit, each open stage of the pages as the small
// map marks it: cleared (a result at any difficulty) or open.
void StageSelectTask::echoOpenStages() {
  if (openStagesEchoed_) return;
  openStagesEchoed_ = true;
  for (const auto& page : pages_) {
    for (const std::uint32_t id : page) {
      if (!userData_.stageFlag(id)) continue;
      echoStep("stage select: %s %s", stageName(id), userData_.hasStageRecord(id) ? "cleared" : "open");
    }
  }
}

void StageSelectTask::fadeOut(float seconds) {
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance())
    fades->startFade(1, false, kStageSelectTaskBlack, seconds, false);
}

void StageSelectTask::updateReductionInput() {
  D2aStageSelectReduction* map = reductionView_;
  const bool idle = !map || map->viewState() == D2aStageSelectReduction::kShown;
  // Three stages in order of precedence: an open return dialog, then a decision already made, then
  // the keys. While one of the first two is pending no key reaches the map, so a second choice
  // cannot start beneath the dialog.
  if (returnDialogOpen_) {
    if (!returning_ && idle && !isDialogShown()) {
      // A dialog that could not open (no window for it) counts as a yes:
      // else the player could never leave.
      const std::int32_t result = isDialogOpenedOnce_ ? getDialogResult(0) : kStageSelectTaskDialogYes;
      if (result == kStageSelectTaskDialogYes) {
        fadeOut(kReturnFadeSeconds);
        stopBgm(0.3f, 0);
        if (map) map->close();
        // Splits the leave into two steps: the map begins to close now, and the sequence ends in a
        // later call once it is hidden.
        returning_ = true;
      } else {
        returnDialogOpen_ = false;
      }
    }
    // ending_ lets the end be requested once, although this test is met again on the calls that
    // follow.
    if (returning_ && !ending_ && (!map || map->viewState() == D2aStageSelectReduction::kHidden)) {
      ending_ = true;
      requestSequenceEnd();
    }
    return;
  }
  if (decided_) {
    if (startDialogOpen_) {
      if (isDialogShown()) return;
      // A start dialog that could not open counts as its first button, so the decision goes
      // through instead of waiting for an answer.
      const std::int32_t result = isDialogOpenedOnce_ ? getDialogResult(0) : kStartButtonFirst;
      startDialogOpen_ = false;
      if (result == kStartButtonFirst) {
        startMode_ = kStartFirst;
      } else if (result == kStartButtonBasecamp) {
        startMode_ = hasBasecampStep(selectionId_) ? kStartBasecamp : kStartBattle;
      } else if (result == kStartButtonAfterBattle) {
        startMode_ = kStartAfterBattle;
      } else {
        // The cancel takes the decision back, and the next call reads the map's keys again.
        decided_ = false;
        return;
      }
      usedStartDialog_ = true;
    }
    leaveReduction();
    return;
  }
  if (!isDialogShown() && idle) readReductionKeys();
}

void StageSelectTask::leaveReduction() {
  // Makes sure that the stage is unlocked before the ball is aimed, as the target comes from the
  // selection.
  selectUnlockedOnPage();
  ball_.setTurnTarget(selectionAreaId());
  // Follows setTurnTarget because it resets the turn's clock for the new target. The mode stays on
  // the small map, so the ball spins quickly until the large view gives it the real turn.
  ball_.beginTransition(StageSelectSkyBall::kTransitionSeconds, 0.0f, true);
  if (reductionView_) reductionView_->close();
  state_ = 5;
  // With a start dialog the select sound was already heard when the dialog opened.
  if (!usedStartDialog_) playUiSound(kStageSelectTaskSoundSelect);
  if (expansionView_) expansionView_->day = page_;
}

void StageSelectTask::readReductionKeys() {
  refuseUntakenPress();
  if (isMenuKeyTriggered(kMenuKeyDecide)) {
    const std::uint32_t id = selectionId_;
    // Pressing a locked stage still counts as having seen it.
    markSeen(id);
    // An empty selection or a locked stage cannot be decided: the warning sounds and the map stays
    // in control.
    decided_ = id != 0 && userData_.stageFlag(id);
    if (reductionView_) reductionView_->pressSelected(false);
    if (!decided_) {
      playUiSound(kStageSelectTaskSoundWarn);
      return;
    }
    echoStep("stage select: %s chosen", stageName(id));
    usedStartDialog_ = false;
    // The question where to start comes only for a stage that already has a result, and only when
    // the player's options ask for it. Otherwise the chain begins at its first entry.
    if (userData_.hasStageRecord(id) && startDialogOption_) {
      playUiSound(kStageSelectTaskSoundSelect);
      closeAllDialogs();
      // Reset before the message and buttons are set, so the dialog carries nothing over from an
      // earlier question.
      resetDialog(0);
      setDialogMessageId(kReplayQuestion, 0);
      if (CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0)) {
        dialog->addRow(CommonFrexibleDialog::kRowButtons, 3);
      }
      openDialog(true, 0, false, 0, true);
      // Remembers whether the dialog really opened; updateReductionInput reads a result only in
      // that case and otherwise uses its default.
      isDialogOpenedOnce_ = isDialogOpen(0);
      startDialogOpen_ = true;
    } else {
      startMode_ = kStartFirst;
    }
    return;
  }
  if (isMenuKeyTriggered(kMenuKeyCancel)) {
    closeAllDialogs();
    resetDialog(0);
    setDialogMessageId(kReturnQuestion, 0);
    setDialogButtonsDecisionCancel(0);
    openDialog(true, 0, false, 0, true);
    isDialogOpenedOnce_ = isDialogOpen(0);
    returnDialogOpen_ = true;
    returning_ = false;
    playUiSound(kStageSelectTaskSoundCancel);
    return;
  }
  // One direction is taken per call, in the order up, down, right, left. The stage being left is
  // marked as seen before the cursor moves, as selectionId_ changes with it.
  if (isMenuUp(kMenuRepeat)) {
    markSeen(selectionId_);
    previousInPage(1);
  } else if (isMenuDown(kMenuRepeat)) {
    markSeen(selectionId_);
    nextInPage(1);
  } else if (isMenuRight(kMenuRepeat)) {
    changePageKeepingSlot(true);
  } else if (isMenuLeft(kMenuRepeat)) {
    changePageKeepingSlot(false);
  } else {
    return;
  }
  if (reductionView_) reductionView_->selectedStage = selectionId_;
  playUiSound(kStageSelectTaskSoundCursor);
  echoAnswer("stage select: page %d, %s", static_cast<int>(page_), selectionId_ != 0 ? stageName(selectionId_) : "no stage");
}

// The cursor keeps its lane of the stage tree when it can: it looks for the
// stage in the same lane of the new page, then tries the neighbouring lanes
// -1, +2, -3, ... and gives up when a round would need a third offset.
void StageSelectTask::changePageKeepingSlot(bool forward) {
  markSeen(selectionId_);
  // Has to be read before the page changes, since settleSelection replaces the selection.
  std::int32_t slot = D2aStageSelectReduction::laneOf(selectionId_);
  if (forward) {
    nextPage(1, false);
  } else {
    previousPage(1, false);
  }
  settleSelection();
  const std::int32_t start = position_;
  std::int32_t offset = 1;
  // A cap on the whole search: the loop ends even if the walk never comes back to its start or
  // never meets a matching lane.
  const std::int32_t limit = 4 * kPageCount * kPageCount;
  for (std::int32_t guard = 0; guard < limit; ++guard) {
    const std::int32_t here = D2aStageSelectReduction::laneOf(selectionId_);
    if (here == slot) return;
    previousInPage(1);
    settleSelection();
    // Back at the start means that the whole page was tried for this lane, so the next lane is
    // due.
    if (position_ != start) continue;
    std::int32_t used = 0;
    do {
      if (++used > 2) return;
      // The alternating, growing offsets fan out from the first lane: from lane 2 they give 1, 3,
      // 0 and 4. Lanes outside the range are passed over, at the cost of one of the two offsets a
      // round may use.
      slot += (offset % 2 != 0) ? -offset : offset;
      ++offset;
    } while (slot < 0 || slot >= kPageCount);
  }
}

void StageSelectTask::waitReductionClosed() {
  // The large view opens only after the small map is hidden, so the two panels do not overlap.
  // Without a small map the change happens at once.
  if (reductionView_ && reductionView_->viewState() != D2aStageSelectReduction::kHidden) return;
  ball_.leaveSmallMap();
  if (expansionView_) expansionView_->open();
  state_ = 6;
}

void StageSelectTask::updateExpansion(float dt) {
  D2aStageSelectExpansion* view = expansionView_;
  ball_.updateBallTurn(dt, selectionAreaKey());
  ball_.updateBallPosition(dt);
  if (decided_) {
    // The fade runs alongside the closing view, and the sequence ends only when the view reports
    // that it has closed after the decision.
    if (view && view->viewState() == D2aStageSelectExpansion::kClosing) fadeOut(kReturnFadeSeconds);
    if ((!view || view->closedAfterDecision()) && !ending_) {
      ending_ = true;
      requestSequenceEnd();
    }
    return;
  }
  if (ending_ || !view) return;
  // Held back until the turn is done, as the turn interpolates its angles without a wobble.
  if (ball_.isTurnDone()) ball_.updateIdleWobble(dt);
  const std::int32_t viewState = view->viewState();
  // The view has run its course without a key, so the stage is decided here; the calls after this
  // one take the branch above.
  if (viewState == D2aStageSelectExpansion::kHidden || viewState == D2aStageSelectExpansion::kShown) {
    decided_ = true;
    view->pressSelected(true);
    return;
  }
  // While the view holds, a clear the small map has not shown yet shows on
  // its panel, one per visit.
  if (viewState == D2aStageSelectExpansion::kHolding && view->effectKind() == 0) {
    if (const std::uint32_t cleared = findNewlyCleared()) {
      view->playCompletion(cleared);
      userData_.setStageValue(cleared, 2);
    }
  }
  // The small map mode serves as a one-time latch: beginTransition switches it off below, so the
  // turn starts once although the view stays in this state for several calls.
  if (viewState == D2aStageSelectExpansion::kLocatorIn && ball_.isSmallMapMode()) {
    // In state 8 the selection accepts unlocked stages only, so it is checked again before the
    // ball turns to it.
    selectUnlockedOnPage();
    ball_.setTurnTarget(selectionAreaId());
    // The ball now turns to the stage's area.
    ball_.beginTransition(0.0f, view->moveTime(), false);
  }
  if (isDialogShown()) return;
  // The large view holds before it starts the stage itself: the decide key
  // starts it at once, any other key is refused.
  refuseUntakenPress();
  if (isMenuKeyTriggered(kMenuKeyDecide)) {
    playUiSound(kStageSelectTaskSoundSelect);
    fadeOut(kDecideFadeSeconds);
    ball_.setSmallMapMode(false);
    // The key ends the sequence directly, without waiting for the view to close. decided_ makes
    // selectNext build the stage's chain, and ending_ keeps the next call from requesting the end
    // again.
    decided_ = true;
    ending_ = true;
    requestSequenceEnd();
  }
}

// ---- Area groups ----

namespace {

// A region's place in this list is its group number, so the order is part of the result: "roma" is
// 0 and "teito" is 4.
constexpr const char* kStageSelectTaskAreaRegions[StageSelectTask::kAreaGroupCount] = {"roma", "heian", "mirsel",
                                                                                       "kodai", "teito"};
constexpr auto kAreaGroups = makeAreaNameTable(kStageSelectTaskAreaRegions);
// Checks the table while compiling: entry 29 must be "mirsel_10" in region 2. Moving that region
// from third place stops the build instead of shifting the groups unnoticed.
static_assert(kAreaGroups[29].nameId == ovn::crc32Constant("mirsel_10") && kAreaGroups[29].region == 2);

}  // namespace

std::int32_t StageSelectTask::areaGroupOf(const char* areaName) { return findAreaRegion(kAreaGroups, areaName); }

}  // namespace vask
