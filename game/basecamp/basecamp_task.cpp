/*
 * Runs the walkable base: loading, the walk-in, free walking, talks, menus and the return from
 * them. stepLoad prepares events and characters over several calls, onStartReady sets the starting
 * pose, and updateStage then hands each frame to the handler of state_. Messages reach
 * onCampMessage, which moves some states on and fills the shared fields (near rooms, player pose,
 * talk target) that the frame handlers read. Selections live in the working copy basecampData_,
 * filled by readUserRecord and written back by writeUserRecord. A closed menu goes through
 * afterMenuClosed and then updateReturn, which remakes outdated actors before the player is
 * released.
 */
#include "game/basecamp/basecamp_task.h"

#include <cmath>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/render/device/graphics_context.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_npc.h"
#include "game/actor/actor_pad_master.h"
#include "game/actor/send_state_manager.h"
#include "game/basecamp/basecamp_view_helpers.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/difficulty_db.h"
#include "game/database/stage_set.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/kind/command_list.h"
#include "game/database/basecamp.h"
#include "game/database/gallery.h"
#include "game/database/kizuna_level_db.h"
#include "game/database/myroom.h"
#include "game/database/side_mission_db.h"
#include "game/database/stage_list.h"
#include "game/database/tutorial.h"
#include "game/event/event2d/event2d_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/now_loading_task.h"
#include "game/hud/d2a_action_keyhelp.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/pause/pause_menu_task.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "game/flow/sequence_param.h"
#include "game/flow/sequence_vask_data.h"
#include "game/save/user_slot_data.h"
#include "game/stage/game_task.h"
#include "game/rules/mission/side_mission_work.h"
#include "game/sound/bgm.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/scene_effect_area.h"

namespace vask {
namespace {

// Set by createInstance alone and cleared by the destructor. It does not own the task.
BasecampTask* taskInstance = nullptr;

constexpr std::int32_t kCategoryEventTutorial = 32;
constexpr std::int32_t kCategoryActor = 4;  // the category mask of 40076
constexpr std::int32_t kMarkerCategory = 5;
constexpr std::int32_t kCategoryStage = 512;
// The menu's fade-out, the fade-in after it and the input check in updateFreeWalkInput must use
// the same channel, or keys would be tested against a fade that is not the menu's.
constexpr std::int32_t kFadeChannel = 1;
constexpr float kMenuFadeSeconds = 0.4f;
// The interface sound of a menu that opens ("SYS_SELECT_MENU").
constexpr std::int32_t kSoundOpenMenu = 4;
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr std::int32_t kTaskCategorySystem = 1;
constexpr std::int32_t kCategoryMenu = 2;
constexpr std::int32_t kCategoryUnlock = 2048;
// Messages to the characters of the scene and their receivers.
constexpr std::int32_t kCodeMenusShown = 180017;   // bools [from the return]
constexpr std::int32_t kCodeInputPaused = 180021;  // bools [paused]
constexpr std::int32_t kCodeLookTarget = 180051;   // intsA [name hash, 0 none]
constexpr std::int32_t kCodeViewSwitch = 180052;   // none: switch; intsB [mode]
constexpr std::int32_t kCodePlaced = 180016;       // intsA [name hash], vectors
constexpr std::int32_t kCodePlayStart = 180018;
constexpr std::int32_t kCodeStartReady = 180058;   // intsA [1]: input allowed
constexpr std::int32_t kCodeMenuClosed = 20018;    // bools [0]
constexpr std::int32_t kCodeRoomEntry = 40080;     // intsB [zone], intsA [player, partner]
constexpr std::int32_t kCodeUnlockNotice = 220117; // intsA [text id], floats [0]
constexpr std::int32_t kCodeTalkUnlocked = 94;     // intsB [chara, line, set], as the sequence controller reads it
// The talk's look: scene-effect strengths, colour whiteness and luminance,
// and the closing fade's seconds.
constexpr float kTalkEffect[5] = {1.0f, 0.8f, 3.0f, 0.5f, 0.3f};
// Measured on the ground plane and compared with a strict less-than: a character exactly 3.5 away
// is out of reach.
constexpr float kTalkRange = 3.5f;
// Half the cones: the character in front of the player, the player in
// front of the character.
constexpr float kPlayerConeCos = 0.0f;           // 90 degrees
// Compared by >= with a cosine, so the character may be turned up to 165 degrees away from the
// player. Just the 30 degree wedge straight behind its back is refused.
constexpr float kCharaConeCos = -0.96592583f;    // 165 degrees
constexpr float kKeyhelpY = 750.0f;
constexpr float kKeyhelpFirstPersonY = 820.0f;
// Counted down by one for each call of updateReturn's step 1: five calls do nothing but count, and
// the sixth goes on to make the actors again.
constexpr std::int32_t kRespawnDelayFrames = 5;
// The upper limit of the wait for the player's placement. The counter is lowered before it is
// tested, so the tenth call moves on, unless onActorPlaced has ended the wait earlier.
constexpr std::int32_t kReturnFrames = 10;
constexpr float kReturnFadeSeconds = 1.5f;
constexpr float kReturnWalkSeconds = 0.75f;
constexpr float kReturnFadeDelay = 0.25f;
// The player camera unit's field of view after the menus, as the master's
// activation sets it.
constexpr std::int32_t kPlayerCameraFovMode = 2;
// The walk-in's view: the player's rotation turned by these (pitch, yaw).
constexpr float kReturnCameraPitch = -15.0f * ovn::math::kDegreesToRadians;
constexpr float kReturnCameraYaw = 7.5f * ovn::math::kDegreesToRadians;
constexpr std::int32_t kLoadingKindBasecamp = 4;
constexpr std::int32_t kMasterMale = 301;
constexpr std::int32_t kMasterFemale = 302;
constexpr const char* kTalkKeyhelp = "SYS_MENU_basecamp_talk_keyhelp_00";
constexpr const char* kZoneKeyhelps[] = {"SYS_MENU_basecamp_room_keyhelp_00", "SYS_MENU_basecamp_room_keyhelp_01",
                                         "SYS_MENU_basecamp_room_keyhelp_02"};
constexpr const char* kTalkUnlockText = "SYS_UNLOCK_022";
constexpr std::int32_t kNpcActorCategory = 7;

// text is both source and output, so the caller's string is edited in place. An empty replacement
// goes in as an empty literal, which gives the call a valid pointer whatever c_str() returns for
// an empty string.
void replaceFirst(ovn::SimpleStringWide& text, const char16_t* pattern, const ovn::SimpleStringWide& replacement) {
  ovn::replaceTextOnce(text, pattern, replacement.empty() ? u"" : replacement.c_str(), text);
}

// Leaves out untouched when there is no text database. Both callers pass a fresh string, so the
// name placeholder is then replaced by empty text.
void heroShortName(std::int32_t charaId, ovn::SimpleStringWide& out) {
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getCharaNameShort(charaId, out);
}
// Heroes the gallery does not list sort after every listed one.
constexpr std::int32_t kUnlistedOrder = 99999;

// The player's controller, when the player actor exists with a handle.
ControllerBase* playerController() {
  // Null is an ordinary answer, for instance between the removal of the player in afterMenuClosed
  // and its respawn in updateReturn. Callers must test the result and fetch it again rather than
  // keep it.
  ActorManager* actors = ActorManager::getInstance();
  ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!player || !player->getSelfHandle().isAlive()) return nullptr;
  return player->getController();
}

// The first marker (category 5) of the name id: a gadget by its label, any
// other actor by its name.
const ActorBase* findMarker(std::uint32_t nameId) {
  const ActorManager* actors = ActorManager::getInstance();
  if (!actors) return nullptr;
  const std::int32_t count = actors->getActorCount(kMarkerCategory);
  for (std::int32_t i = 0; i < count; ++i) {
    const ActorBase* actor = actors->getActor(kMarkerCategory, i, true);
    if (!actor) continue;
    // static_cast checks nothing at run time, so the class bit has to be tested before the actor
    // is read as a gadget. A gadget whose label differs is passed over without trying its name.
    if (actor->getClassBits() & ActorBase::kClassGadget) {
      if (static_cast<const GadgetBase*>(actor)->labelId_ == nameId) return actor;
    } else if (actor->getNameHash() == nameId) {
      return actor;
    }
  }
  return nullptr;
}

// The parameter type admits arrays of exactly kPresentSlots entries. An empty slot holding -1
// would match an id of -1, so the calls below ask with ids of 0 or more.
bool inSlots(const std::int32_t (&slots)[BasecampTask::kPresentSlots], std::int32_t id) {
  for (std::int32_t slot : slots) {
    if (slot == id) return true;
  }
  return false;
}

// The hero's place in the gallery's hero list.
std::int32_t galleryOrderOf(const Gallery& gallery, std::int32_t charaId) {
  for (std::uint32_t i = 0; i < gallery.profiles.count(); ++i) {
    if (gallery.profiles[i].charaId == charaId) return static_cast<std::int32_t>(i);
  }
  return kUnlistedOrder;
}

bool isOwned(const MenuUserData& data, std::int32_t charaId) {
  // findHero returns a reference and so cannot report a missing hero by null. Comparing the id is
  // how a record that really belongs to charaId is told from one that does not.
  const MenuHeroRecord& hero = data.findHero(charaId);
  return hero.id == charaId && hero.unlocked.isUnlocked();
}

}  // namespace

// While a task exists, a further call returns it and ignores both arguments. With no task and no
// parent nothing is made and the result is null, so callers must be ready for that.
BasecampTask* BasecampTask::createInstance(ovn::TaskBase* parent, const BasecampSequenceParam& param) {
  if (taskInstance) return taskInstance;
  if (!parent) return nullptr;
  taskInstance = new ("BasecampTask") BasecampTask(parent, param);
  return taskInstance;
}

BasecampTask* BasecampTask::getInstance() { return taskInstance; }

BasecampTask::BasecampTask(ovn::TaskBase* parent, const BasecampSequenceParam& param)
    : StageSequenceBase(parent, "BasecampTask", param),
      subscription_(std::make_unique<message::MessageSubscription>(
          kSubscriptionMask, [this](const message::messageData& m) { onCampMessage(m); })),
      battleSetName_(param.thirdName) {
  Event2DManager::createInstance(this);
  // Only a chain from the main menu or the stage select returns there from
  // the briefing, and only for a stage of the story.
  if (getStageRecord() && !stageHasNoIndex()) {
    // The text id has to be settled before the two tasks below are created, since both receive it
    // as a constructor argument. With any other origin it keeps its initial value.
    if (param.origin == 2) briefingReturnTextId_ = returnButtonTextId(2);
    if (param.origin == 1) briefingReturnTextId_ = returnButtonTextId(3);
  }
  BasecampMenuTask::createInstance(this, briefingReturnTextId_, MenuTaskBase::kNoPage);
  PauseMenuTask::createInstance(this, PauseMenuTask::kKindBasecamp, briefingReturnTextId_, stageHasNoIndex());
  if (MinimapHud* minimap = MinimapHud::createInstance(this, stageHasNoIndex())) {
    minimap->setBasecampMode(true);
    MinimapHud::requestRefresh();
  }
  actionKeyhelp_ = D2aActionKeyhelp::create(this);
  // The weights are set through the class, not on an object of this task, so they would stay in
  // force after it. The destructor puts the defaults back.
  SceneEffectArea::setScreenFilterWeights(kFilterWeightA, kFilterWeightB);
}

BasecampTask::~BasecampTask() {
  // A task that ends during a talk or with a menu open has the stick override and the camera lock
  // still set; both are lifted here so that they do not outlast it.
  lockPlayer(false);
  SceneEffectArea::setScreenFilterWeights(SceneEffectArea::kDefaultFilterWeightA,
                                          SceneEffectArea::kDefaultFilterWeightB);
  // The callback captures this. Ending the subscription here stops messages from reaching members
  // that are about to be destroyed.
  subscription_.reset();
  if (taskInstance == this) taskInstance = nullptr;
}

bool BasecampTask::isPlayerNearRoom(std::int32_t room) const {
  return room >= 0 && room < kRoomCount && roomNear_[room] != 0;
}

// When several doors are near at once the lowest room number wins. updateFreeWalk and onDecide
// search in the same order, so the prompt on show, the page opened and this answer agree.
std::int32_t BasecampTask::playerAreaPage() const {
  for (std::int32_t room = 0; room < kRoomCount; ++room) {
    if (roomNear_[room]) return kRoomPages[room];
  }
  return -1;
}

// Stores a wish and opens nothing: the page is opened when kCodePauseClosed arrives. A value that
// is not in kRoomPages is ignored and leaves an earlier wish standing.
void BasecampTask::goToArea(std::int32_t areaPage) {
  for (std::int32_t page : kRoomPages) {
    if (page == areaPage) pendingAreaPage_ = areaPage;
  }
}

std::int32_t BasecampTask::getSubscriptionMask() const { return subscription_ ? subscription_->category() : 0; }

// Does one step per call and returns false until the last one. A waiting step returns without
// moving setupStep_, so it is tried again on the next call. The final case puts the step back to
// 0, so that another load would begin from the start.
bool BasecampTask::stepLoad() {
  switch (setupStep_) {
    case 0:
      // The base's events are its set's list scripts, as a stage's are: the
      // preparation also makes the event sub-tasks through which the talk
      // sequencer shows the talks' lines (without the theater scene a talk
      // ends unseen).
      if (EventManager* events = EventManager::getInstance()) {
        events->prepareStageOfSet(getSetRecord());
      }
      setupStep_ = 1;
      return false;
    case 1:
      // A manager that does not exist counts as ready, here and in the waits that follow, so that
      // set-up does not hang on it.
      if (EventManager* events = EventManager::getInstance(); events && !events->isStageReady()) return false;
      // The talk databases the base's characters read finish loading first.
      if (Basecamp* talks = Basecamp::getInstance(); talks && talks->updateLoading()) return false;
      if (Myroom* rooms = Myroom::getInstance(); rooms && rooms->updateLoading()) return false;
      // Reads the talk lines and room talks whose loading was awaited above, and fills npcs_, from
      // which updateSpawn makes the actors. It therefore has to stand between the two.
      computeNpcPlacement();
      spawnStep_ = 0;
      setupStep_ = 2;
      return false;
    case 2: {
      // Takes several calls itself. The partner's name hash sent below is filled in by it, so the
      // message cannot go out before it has returned true.
      if (!updateSpawn()) return false;
      // The marker's gadget places the character it names (label, actor,
      // any group).
      message::appendData place;
      place.pushId(ovn::crc32String(kFollowerStartMarker));
      place.pushInt(static_cast<std::int32_t>(partnerRequested_.actorNameHash));
      place.pushInt(0);
      message::sendMessage({kCategoryActor, kCodePartnerStart, 0}, 1, false, place);
      setupStep_ = 3;
      return false;
    }
    case 3:
      // The minimap is one of the scene's children: set-up waits for it.
      if (const MinimapHud* minimap = MinimapHud::getInstance(); minimap && !minimap->isActive()) return false;
      setupStep_ = 4;
      return false;
    case 4:
      showMinimap(true);
      setupStep_ = 5;
      return false;
    default:
      setupStep_ = 0;
      return true;
  }
}

void BasecampTask::onStartReady() {
  // The walk-in heads the way the start marker faces until the player
  // reports its own.
  ovn::SimpleVector<StartPosition> starts;
  collectStartPositions(starts);
  playerPosition_ = starts[0].position;
  playerRotation_ = starts[0].direction;
  // A snapshot of the team on arrival. addBonusToPresent consults it when it has to push a hero
  // out for the bonus hero, sparing those who were on the team.
  for (std::int32_t i = 0; i < kPresentSlots; ++i) teamAtStart_[i] = basecampData_.team[i];
  // Marks one offer as the bonus by comparing with bonusHero_, which computeNpcPlacement chooses
  // during loading, so the placement has to be done by now.
  chooseHeroesAndOffers();
  fadeStarted_ = 0;
  stateTimer_ = 0.0f;
  lockPlayer(true);
  bonusMissionAccepted_ = 0;
  if (basecampData_.flag7) {
    message::postMessageFloatBool({kCategoryStage, kCodeBonusMarker, 0}, 1, false, bonusHero_, 1);
  }
  // A fade of zero seconds makes the screen black at once. startIntroFade brings the picture back
  // during the walk-in.
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) fades->startFade(1, false, kBlack, 0.0f, false);
  playBgm(kBgm, 1, 1, true, 1.0f, 1.0f, 1.0f, false);
}

// The base class updates first, then at most one handler runs. A handler may change state_; the
// handler of the new state gets its turn on the next call. The minimap's icons are updated in
// whatever state the task is.
void BasecampTask::updateStage(float dt) {
  StageSequenceBase::updateStage(dt);
  switch (state_) {
    case STATE_BASECAMP_INTRO:
      updateIntro(dt);
      break;
    case STATE_BASECAMP_RESET_NOTICE:
      updateResetNotice();
      break;
    case STATE_BASECAMP_FREE_WALK:
      updateFreeWalk();
      break;
    case STATE_BASECAMP_MENU_OPENING:
      updateMenuOpening();
      break;
    case STATE_BASECAMP_MENU:
      updateMenuState();
      break;
    case STATE_BASECAMP_RETURN:
      updateReturn(dt);
      break;
    case STATE_BASECAMP_TALK:
      updateTalkEnd();
      break;
    case STATE_BASECAMP_BONUS_DIALOG:
      updateBonusDialog();
      break;
    default:  // the intro's tutorial and the pause request wait for messages
      break;
  }
  updateMinimap(dt);
}

// Reads the keys but leaves the prompts as they are, as it calls updateFreeWalkInput and not
// updateFreeWalk. The decide key has no effect here while isPaused() holds, because onDecide
// returns at once.
void BasecampTask::executePaused(float dt) {
  if (state_ != STATE_BASECAMP_FREE_WALK) return;
  updateFreeWalkInput();
  updateMinimap(dt);
}

void BasecampTask::draw(float dt) {
  if (MinimapHud* minimap = MinimapHud::getInstance()) minimap->drawPass(dt);
}

void BasecampTask::showMinimap(bool show) const {
  MinimapHud* minimap = MinimapHud::getInstance();
  if (!minimap) return;
  minimap->applyVisible(show);
  if (show) {
    minimap->show();
  } else {
    minimap->hide();
  }
}

void BasecampTask::updateMinimap(float dt) const {
  if (MinimapHud* minimap = MinimapHud::getInstance(); minimap && minimap->isActive()) minimap->updateIcons(dt);
}

// Entered when the intro's tutorial ends. The first pass opens the dialog if readUserRecord had to
// correct a selection, and later passes wait for it to close; resetNoticeOpen_ tells the two
// phases apart. With nothing to report it goes straight on to the free walk.
void BasecampTask::updateResetNotice() {
  if (resetNoticeOpen_) {
    if (isAnyDialogOpen()) return;
    showResetNotice_ = 0;
    resetNoticeOpen_ = 0;
    state_ = STATE_BASECAMP_FREE_WALK;
    restoreHelpBar();
    lockPlayer(false);
    return;
  }
  if (!showResetNotice_) {
    state_ = STATE_BASECAMP_FREE_WALK;
    return;
  }
  closeHelpBar();
  lockPlayer(true);
  resetNoticeOpen_ = 1;
  openDecisionDialog(ovn::crc32String(kResetNoticeText), false, 0, false, 0);
}

// The tests stand in order of priority: an open dialog or a fade-out swallows the keys, then
// pause, decide and view switch are tried. At most one of them is answered per call, so two keys
// pressed together cannot open two things.
void BasecampTask::updateFreeWalkInput() {
  pauseOpenedThisFrame_ = 0;
  if (isAnyDialogOpen()) return;
  if (const ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance(); fades && fades->isFadeOut(kFadeChannel)) {
    return;
  }
  const PauseMenuTask* pause = PauseMenuTask::getInstance();
  if (pause && !pauseBlocked_ && isMenuKeyTriggered(kMenuKeyPause) && !pause->isOpen()) {
    openPauseMenu();
    pauseOpenedThisFrame_ = 1;
    return;
  }
  if (isMenuKeyTriggered(kMenuKeyDecide)) {
    onDecide();
  } else if (isMenuKeyTriggered(kMenuKeyViewSwitch)) {
    message::sendMessageData({kCategoryStage, kCodeViewSwitch, 0}, 1, false);
    // talkKeyhelpY() gives the height for the view the master reports now, so the other height is
    // taken: 750 becomes 820, and 820 or 0 becomes 750. The exact float comparison works because
    // the function returns the constant itself. The prompt keeps its x.
    if (actionKeyhelp_ && actionKeyhelp_->isShown(0)) {
      // The view the master switches to.
      const float y = talkKeyhelpY() == kKeyhelpY ? kKeyhelpFirstPersonY : kKeyhelpY;
      const float at[2] = {actionKeyhelp_->slot(0).position[0], y};
      actionKeyhelp_->setPosition(at, 0);
    }
  }
}

void BasecampTask::updateFreeWalk() {
  updateFreeWalkInput();
  // The key handling above may have started a talk or opened a menu. Going on would bring back
  // prompts that onDecide has just hidden.
  if (state_ != STATE_BASECAMP_FREE_WALK) return;
  // A near room comes before a talk target, for the prompt here as for the key press in onDecide.
  // The talk prompt is therefore taken down as long as a door is near.
  for (std::int32_t zone = 0; zone < kRoomCount; ++zone) {
    if (!roomNear_[zone]) continue;
    showZoneKeyhelp(true, zone);
    showTalkKeyhelp(false);
    return;
  }
  showZoneKeyhelp(false, -1);
  showTalkKeyhelp(talkTarget_ >= 0);
}

namespace {

// The x of the screen's centre, for example 960 at a render width of 1920, or 0 when there is no
// graphics context.
float halfScreenWidth() {
  const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance();
  return graphics ? static_cast<float>(graphics->renderWidth_.load(std::memory_order_relaxed)) * 0.5f : 0.0f;
}

// A text that cannot be found, or is empty, is passed on as null and not as an empty string. Slot
// 0 holds the talk prompt and slot 1 the room prompt, so the two can be shown and hidden apart.
void showKeyhelpText(D2aActionKeyhelp& keyhelp, const char* key, float y, std::int32_t slot) {
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(key), text, false);
  }
  const float at[2] = {halfScreenWidth(), y};
  keyhelp.show(text.empty() ? nullptr : text.c_str(), at, slot);
}

}  // namespace

// Returns 0 when the player actor is missing or is no ActorMaster, and also in a view that is
// neither third nor first person.
float BasecampTask::talkKeyhelpY() {
  ActorManager* actors = ActorManager::getInstance();
  const auto* master = actors ? dynamic_cast<const ActorMaster*>(actors->getPlayerActor(false)) : nullptr;
  if (!master) return 0.0f;
  if (master->getViewMode() == ActorMaster::kViewThirdPerson) return kKeyhelpY;
  return master->getViewMode() == ActorMaster::kViewFirstPerson ? kKeyhelpFirstPersonY : 0.0f;
}

// Called on each free-walk frame, so it acts on a change alone: the isShown test spares the text
// lookup and the show call while the prompt is already up.
void BasecampTask::showTalkKeyhelp(bool show) {
  if (!actionKeyhelp_) return;
  if (!show) {
    if (actionKeyhelp_->isShown(0)) actionKeyhelp_->hide(0);
    return;
  }
  if (!actionKeyhelp_->isShown(0)) showKeyhelpText(*actionKeyhelp_, kTalkKeyhelp, talkKeyhelpY(), 0);
}

// A zone outside the table is treated like a request to hide. That is what keeps the index into
// kZoneKeyhelps between 0 and kRoomCount - 1, and lets updateFreeWalk pass -1.
void BasecampTask::showZoneKeyhelp(bool show, std::int32_t zone) {
  if (!actionKeyhelp_) return;
  if (!show || zone < 0 || zone >= kRoomCount) {
    if (actionKeyhelp_->isShown(1)) actionKeyhelp_->hide(1);
    return;
  }
  if (!actionKeyhelp_->isShown(1)) showKeyhelpText(*actionKeyhelp_, kZoneKeyhelps[zone], kKeyhelpY, 1);
}

// Input already gathered is cleared when locking, so that the press which opened a menu is not
// acted on by the player as well; the message goes out for lock and unlock alike. This is separate
// from lockPlayer, which holds the stick and the camera, and a talk needs both undone at its end.
void BasecampTask::setPlayerInputLocked(bool lock) {
  if (ControllerBase* control = playerController(); control && lock) control->clearInput();
  message::sendMessageWithBool({kCategoryStage, kCodeInputPaused, 0}, 1, false, lock);
}

// Puts the player in its wait state before a menu or a talk takes over, so that the action it was
// in does not run on behind it.
void BasecampTask::resetPlayerAction() {
  ActorManager* actors = ActorManager::getInstance();
  ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!player) return;
  player->resetActionFlags();
  player->changeState(Actor_Master::kStateWait, false, 0);
}

// Tied to flag7, the same condition under which computeNpcPlacement goes on to choose a bonus
// hero. Without it there is no marker to show or hide.
void BasecampTask::postBonusMarker(bool shown) const {
  if (!basecampData_.flag7) return;
  message::postMessageFloatBool({kCategoryStage, kCodeBonusMarker, 0}, 1, false, bonusHero_, shown ? 1 : 0);
}

void BasecampTask::onDecide() {
  if (isPaused()) return;
  // Determined afresh at each press: the number of the near room, or -1 for none. updateReturn
  // later reads this field, after onMenuClosed has set it to the zone it was given.
  openedZone_ = -1;
  for (std::int32_t room = 0; room < kRoomCount; ++room) {
    if (roomNear_[room]) {
      openedZone_ = room;
      break;
    }
  }
  if (openedZone_ >= 0) {
    openMenuPage(kRoomPages[openedZone_], true);
    setPlayerInputLocked(true);
    resetPlayerAction();
    postBonusMarker(false);
    return;
  }
  // Reached when no door is near. Without a target nothing has been locked yet, so the press can
  // simply be dropped.
  if (talkTarget_ < 0) return;
  setPlayerInputLocked(true);
  resetPlayerAction();
  postBonusMarker(false);
  lockPlayer(true);
  showMinimap(false);
  // The request goes out in the same call that sets STATE_BASECAMP_TALK. updateTalkEnd takes
  // isTalking() being false for the end of the talk, so the state must not be entered without a
  // talk requested.
  startTalk();
  closeHelpBar();
  if (actionKeyhelp_) actionKeyhelp_->hideAll();
  state_ = STATE_BASECAMP_TALK;
}

// Ends in one of three ways. It refuses with false when the menu is missing, not at its top level,
// or occupied; with a page open it makes that page close and hand over to pageId; from the walk it
// opens the page directly and moves on to STATE_BASECAMP_MENU_OPENING. The pause is no page of its
// own here but a request to the menu task.
bool BasecampTask::openMenuPage(std::int32_t pageId, bool withFade) {
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  if (!menu || !BasecampMenuTask::isAtTopLevel(menu->currentPageId())) return false;
  if (menu->currentPageId() == kPagePause && pageId == kPagePause) return false;
  if (MenuPageBase* page = menu->currentPage()) {
    // An open page can be left when it is active and not busy. A pause already requested lifts the
    // first condition, but not the second.
    if ((page->state() != MenuPageBase::kStateActive && !menu->isPauseRequested()) || page->isBusy()) return false;
    if (pageId == kPagePause) {
      menu->requestPause();
      state_ = STATE_BASECAMP_PAUSE;
      talkTarget_ = -1;
      return true;
    }
    if (!menu->hasPage(pageId)) return false;
    // The page performs the change itself when it closes, so its successor and the fade have to be
    // set before it is told to close. A page already closed is not set back to closing.
    page->setNextPageId(pageId);
    page->setFadeOnClose(withFade);
    if (page->state() != MenuPageBase::kStateClosed) page->setState(MenuPageBase::kStateClosing);
    return true;
  }
  if (pageId != kPagePause && !menu->hasPage(pageId)) return false;
  // Noted when the menus are entered from the walk, not on a change from page to page.
  // afterMenuClosed compares with these values, and overwriting them midway would hide a change
  // made on an earlier page.
  keepMenuOpenState();
  closeHelpBar();
  if (pageId == kPagePause) {
    menu->requestPause();
    state_ = STATE_BASECAMP_PAUSE;
  } else {
    menu->openPage(pageId);
    playBgm(kBgm, -1, 0, false, 1.0f, 1.0f, 1.0f, false);
    if (withFade) {
      if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
        fades->startFadeRange(kFadeChannel, 0.0f, 1.0f, kBlack, kMenuFadeSeconds);
      }
    }
    lockPlayer(true);
    state_ = STATE_BASECAMP_MENU_OPENING;
  }
  // Drops the character being aimed at, so that no old target is waiting after the menu. The
  // actors' next reports choose one again.
  talkTarget_ = -1;
  return true;
}

// Applies the refusals of openMenuPage, but is meant for the key press: over an open page it also
// answers with a sound. It returns nothing, so a refused press passes without effect.
void BasecampTask::openPauseMenu() {
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  if (!menu || !BasecampMenuTask::isAtTopLevel(menu->currentPageId())) return;
  if (const MenuPageBase* page = menu->currentPage();
      page && ((page->state() != MenuPageBase::kStateActive && !menu->isPauseRequested()) || page->isBusy())) {
    return;
  }
  if (menu->currentPageId() == kPagePause) return;
  if (!menu->currentPage()) {
    keepMenuOpenState();
    closeHelpBar();
  } else {
    // The page closes before the pause menu opens: the press is answered
    // now.
    playUiSound(kSoundOpenMenu);
  }
  // This is a request and the state now waits for a message. kCodePauseOpened leads to
  // STATE_BASECAMP_MENU_OPENING; kCodePauseRefused withdraws the request and goes back to the menu
  // or, with no page open, to the walk.
  menu->requestPause();
  state_ = STATE_BASECAMP_PAUSE;
  talkTarget_ = -1;
}

// Lasts a single frame and clears the walk's display and gadget activity before the menu state
// begins. The pages and the pause menu both pass through it. updateReturn's last step switches the
// gadgets on again, so a new way out of the menus must do so too.
void BasecampTask::updateMenuOpening() {
  showMinimap(false);
  if (NowLoadingTask* loading = NowLoadingTask::getInstance()) loading->requestClose();
  if (actionKeyhelp_) actionKeyhelp_->hideAll();
  message::sendMessageWithBool({kCategoryActor, kCodeGadgetActivity, 0}, 1, false, false);
  state_ = STATE_BASECAMP_MENU;
}

// Listens for the pause key and nothing else. The state is left through the pause request or
// through onMenuClosed, not by a test made here.
void BasecampTask::updateMenuState() {
  if (isAnyDialogOpen()) return;
  const PauseMenuTask* pause = PauseMenuTask::getInstance();
  if (pause && !pauseBlocked_ && isMenuKeyTriggered(kMenuKeyPause) && !pause->isOpen()) openPauseMenu();
}

// Does nothing while the pause menu is open, because the gender or partner may already have been
// changed by then and the values to compare with would be lost.
void BasecampTask::keepMenuOpenState() {
  const PauseMenuTask* pause = PauseMenuTask::getInstance();
  if (!pause || pause->isOpen()) return;
  const GameTask* game = GameTask::getInstance();
  genderAtMenuOpen_ = game ? game->getGender() : 0;
  partnerAtMenuOpen_ = basecampData_.menuData.partner;
}

// The game task's character kind comes first, as afterMenuClosed has just set it for the new
// gender. The sequence's own id serves when there is no game task.
void BasecampTask::respawnPlayerActor() {
  const GameTask* game = GameTask::getInstance();
  respawnPlayer(game ? game->getPlayerCharaKind() : getPlayerCharaId());
}

// returnWalkIn_ and openedZone_ may be set after afterMenuClosed because that call does no more
// than prepare the return; updateReturn reads them from its next run on.
void BasecampTask::onMenuClosed(bool walkIn, std::int32_t zone) {
  message::sendMessageWithBool({kCategoryStage, kCodeInputPaused, 0}, 1, false, false);
  afterMenuClosed();
  message::sendMessageWithBool({kCategoryStage, kCodeInputPaused, 0}, 1, false, false);
  message::sendMessageWithBool({kCategoryMenu, kCodeMenuClosed, 0}, 1, false, false);
  returnWalkIn_ = walkIn ? 1 : 0;
  openedZone_ = zone;
}

// Compares what the menus left in the working copy with what stands in the scene, removes the
// actors that no longer fit and starts the return. New actors are not made here but by
// updateSpawn, after the delay. Without a menu task nothing but the pause block is reset.
void BasecampTask::afterMenuClosed() {
  pauseBlocked_ = 0;
  if (!BasecampMenuTask::getInstance()) return;
  // Brings the partner chosen in the menus into partnerRequested_, which is compared with
  // partnerCurrent_ below. It has to run first, or the change would go unnoticed.
  ensurePartner();
  ActorManager* actors = ActorManager::getInstance();
  bool removed = false;
  // An actor of the base goes; its record is made again once the delay has
  // passed.
  auto removeNpc = [&](std::uint32_t hash) {
    ActorBase* actor = actors && hash ? actors->findActorByNameHash(kNpcActorCategory, hash) : nullptr;
    if (!actor) return;
    actors->removeActor(actor);
    respawnDelay_ = kRespawnDelayFrames;
    removed = true;
  };
  if (partnerRequested_.charaId >= 0 && (partnerRequested_.charaId != partnerCurrent_.charaId ||
                                         partnerRequested_.costume != partnerCurrent_.costume)) {
    bool placed = false;
    // The former partner may also be one of the characters placed in the base. Its actor then
    // stays, and updateSpawn takes the partner's role from it; otherwise nobody would use the
    // actor and it is removed.
    for (const BasecampNpcRecord& npc : npcs_) placed = placed || npc.actorNameHash == partnerCurrent_.actorNameHash;
    if (!placed) removeNpc(partnerCurrent_.actorNameHash);
    // Hash 0 means that no actor is known, so updateSpawn looks for the new partner among the
    // placed characters or makes one.
    partnerRequested_.actorNameHash = 0;
    partnerCurrent_ = partnerRequested_;
  }
  for (BasecampNpcRecord& npc : npcs_) {
    // Makes the first talk after a menu use the character's own lines. That talk clears the flag
    // again, and the pair talk gets its turn after it.
    npc.alternateTalk = 1;
    const std::int32_t costume = basecampData_.menuData.findHero(npc.charaId).costume;
    if (costume == npc.costume) continue;
    // Must run before the hash is cleared, since the hash is how the actor is found. With 0 in its
    // place, updateSpawn makes the character again in the new costume.
    removeNpc(npc.actorNameHash);
    npc.costume = costume;
    npc.actorNameHash = 0;
  }
  GameTask* game = GameTask::getInstance();
  // A changed gender needs another player actor. The camera's eye and the player's pose are noted
  // before the actor goes, so that its successor can be put in the same place. The character kind
  // set here, 302 for gender 1 and 301 otherwise, is what respawnPlayerActor asks for.
  if (game && game->getGender() != genderAtMenuOpen_) {
    respawnPlayer_ = 1;
    if (const CameraController* camera = CameraController::getInstance()) savedCameraEye_ = camera->getViewEye(0);
    if (ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr) {
      savedPlayerPosition_ = player->getPosition();
      savedPlayerRotation_ = player->getRotation();
      actors->removeActor(player);
    }
    game->setPlayerCharaKind(game->getGender() == 1 ? kMasterFemale : kMasterMale);
  }
  partnerChanged_ = partnerAtMenuOpen_ != basecampData_.menuData.partner ? 1 : 0;
  // The loading screen covers the time in which actors are missing. If nothing was changed it is
  // not shown, though updateReturn still goes through all its steps.
  if (removed || respawnPlayer_ || partnerChanged_) {
    if (NowLoadingTask* loading = NowLoadingTask::getInstance()) loading->show(kLoadingKindBasecamp, 0, false);
  }
  showMinimap(true);
  returnStep_ = 0;
  state_ = STATE_BASECAMP_RETURN;
}

// The walk-in's view: the player's rotation turned a little.
void BasecampTask::aimReturnCamera(const ActorBase& player) const {
  setCameraUnitAngles(player.getCameraUnit(), playerRotation_.x + kReturnCameraPitch,
                      playerRotation_.y + kReturnCameraYaw);
}

// Advances at most one step per call: ask for the view, let the removal delay pass, make and place
// the actors, wait for the player's placement, set up camera and music, then walk in and fade, and
// finally hand over control. The player is looked up anew on each call, because it may have been
// removed or remade since the last one.
void BasecampTask::updateReturn(float dt) {
  ActorManager* actors = ActorManager::getInstance();
  ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  switch (returnStep_) {
    case 0:
      pauseBlocked_ = 0;
      if (returnWalkIn_) message::postMessageFloat({kCategoryStage, kCodeViewSwitch, 0}, 1, false, 0);
      returnStep_ = 1;
      return;
    case 1:
      if (respawnDelay_ > 0) {
        --respawnDelay_;
        return;
      }
      // The player removed as the menu closed is made again.
      if (respawnPlayer_) respawnPlayerActor();
      // Makes updateSpawn run through from its first step even if no actor was removed: those that
      // were kept are reset to their pose and sent to their spots again.
      spawnStep_ = 0;
      returnStep_ = 2;
      return;
    case 2: {
      if (!updateSpawn()) return;
      // A respawned player comes without the lock set earlier, so the lock is applied once the
      // actors exist.
      lockPlayer(true);
      // A zone of 0 or more means that the menu was left through a room, which calls for a camera
      // reset and the room entry message below. Closing the pause menu passes -1 and skips both.
      if (openedZone_ >= 0) {
        message::sendMessageWithBool({kCategoryStage, kCodeMenusShown, 0}, 1, false, true);
        resetStageCamera();
        if (player) {
          resetCameraUnitUpAndFov(player->getCameraUnit(), kPlayerCameraFovMode);
          setCameraUnitMode(player->getCameraUnit(), 0);
        }
      }
      // The new player takes over the pose saved in afterMenuClosed. The placement is sent first,
      // then the start of play, and last the permission to take input.
      if (respawnPlayer_) {
        playerPosition_ = savedPlayerPosition_;
        playerRotation_ = savedPlayerRotation_;
        message::appendData place;
        place.intsA.push(player ? static_cast<std::int32_t>(player->getNameHash()) : 0);
        place.vectors.push(playerPosition_);
        place.vectors.push(playerRotation_);
        message::sendMessage({kCategoryStage, kCodePlaced, 0}, 1, false, place);
        message::sendMessageData({kCategoryStage, kCodePlayStart, 0}, 1, false);
        // The play starts again: the new player takes input (as at the
        // scene's start).
        message::sendMessageWithInt({kCategoryStage, kCodeStartReady, 0}, 1, false, 1);
      }
      if (openedZone_ >= 0) {
        message::appendData entry;
        entry.intsB.push(openedZone_);
        entry.intsA.push(player ? static_cast<std::int32_t>(player->getNameHash()) : 0);
        entry.intsA.push(static_cast<std::int32_t>(partnerCurrent_.actorNameHash));
        message::sendMessage({kCategoryActor, kCodeRoomEntry, 0}, 1, false, entry);
      }
      // Step 3 is a wait with a limit: a placement message for the player ends it at once through
      // onActorPlaced, and the countdown ends it if none comes.
      returnCountdown_ = kReturnFrames;
      returnStep_ = 3;
      return;
    }
    case 3:
      if (--returnCountdown_ > 0) return;
      returnStep_ = 4;
      return;
    case 4:
      // With a walk-in the timer starts at 0: the fade-in may begin after 0.25 seconds and the
      // stick is driven until 0.75. Without one it starts at 0.75, so the walk is skipped and the
      // fade delay has already passed.
      stateTimer_ = returnWalkIn_ ? 0.0f : kReturnWalkSeconds;
      returnFadeStarted_ = 0;
      if (returnWalkIn_) {
        if (CameraController* camera = CameraController::getInstance()) camera->setPlayerControl(true);
        if (player) {
          activateCameraUnit(player->getCameraUnit(), true, 0.0f);
          aimReturnCamera(*player);
        }
      }
      if (NowLoadingTask* loading = NowLoadingTask::getInstance()) loading->requestClose();
      playBgm(kBgm, 1, 1, true, 1.0f, 1.0f, 1.0f, false);
      returnStep_ = 5;
      return;
    case 5: {
      stateTimer_ += dt;
      // The screen comes back once the door's fade has ended.
      if (!returnFadeStarted_ && stateTimer_ > kReturnFadeDelay && !ovn::ColorFadeTask::isAnyFading()) {
        CameraController* camera = CameraController::getInstance();
        // For a respawned player the eye saved before the removal is put back just before the
        // picture returns. The target remains the one the camera has now.
        if (respawnPlayer_ && camera) camera->setViewEyeAndTarget(savedCameraEye_, camera->getViewTarget(0), 0);
        if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
          fades->startFade(kFadeChannel, true, kBlack, kReturnFadeSeconds, false);
        }
        returnFadeStarted_ = 1;
      }
      ControllerBase* control = playerController();
      const bool walking = control && stateTimer_ < kReturnWalkSeconds;
      if (walking) {
        control->setStickOverride(kIntroStickAmount, playerRotation_);
        if (player) aimReturnCamera(*player);
      }
      // Waits for the walk to end and for the fade-in to have begun, not for it to finish, so the
      // player regains control while the picture is still brightening. Without a fade task the
      // walk alone decides.
      if (walking || (!returnFadeStarted_ && ovn::ColorFadeTask::getInstance())) return;
      returnStep_ = 6;
      return;
    }
    default:
      // Gives back what was taken for the menu: camera mode, bonus marker, stick, gadget activity
      // and help bar. respawnPlayer_ has to be cleared as well, or the next return would make the
      // player once more.
      if (player) setCameraUnitMode(player->getCameraUnit(), 1);
      postBonusMarkerState();
      lockPlayer(false);
      message::sendMessageWithBool({kCategoryActor, kCodeGadgetActivity, 0}, 1, false, true);
      restoreHelpBar();
      respawnPlayer_ = 0;
      partnerChanged_ = 0;
      state_ = STATE_BASECAMP_FREE_WALK;
      returnStep_ = 0;
      return;
  }
}

// ---- Talking ----

void BasecampTask::selectTalkTarget(std::uint32_t nameHash, const ovn::math::Vector4& position,
                                    const ovn::math::Vector4& rotation) {
  // Handles the report of one character. The best choice so far is carried from call to call in
  // talkTarget_ and talkTargetDistance_, so the target comes about over several reports. A name
  // hash that belongs to no placed character changes nothing.
  if (nameHash == 0) return;
  for (std::uint32_t i = 0; i < npcs_.count(); ++i) {
    const BasecampNpcRecord& npc = npcs_[i];
    if (npc.actorNameHash != nameHash) continue;
    // The partner may be among the placed characters, but it follows the player and cannot be
    // talked to.
    if (npc.actorNameHash == partnerRequested_.actorNameHash) return;
    const float dx = position.x - playerPosition_.x;
    const float dz = position.z - playerPosition_.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    bool inCones = false;
    // At distance 0 there is no direction, and dividing by d would give no usable cosine. inCones
    // stays false, so such a character is not chosen.
    if (d > 0.0f) {
      const ovn::math::Vector4 playerFacing = rotationMatrixInOrder(playerRotation_, 3).row[2];
      const ovn::math::Vector4 charaFacing = rotationMatrixInOrder(rotation, 3).row[2];
      // Dividing by the distance turns the products into cosines for level facings. With the
      // character 2 units ahead along z and the two face to face, both are 1. If the character
      // looks the other way, towardsPlayer is -1, below -0.966, and it is refused.
      const float towardsChara = (dx * playerFacing.x + dz * playerFacing.z) / d;
      const float towardsPlayer = (-dx * charaFacing.x - dz * charaFacing.z) / d;
      inCones = towardsChara >= kPlayerConeCos && towardsPlayer >= kCharaConeCos;
    }
    const bool inReach = d < kTalkRange && inCones;
    const std::int32_t index = static_cast<std::int32_t>(i);
    // The current target is kept as long as it is in reach and has its distance refreshed. Once it
    // is lost the distance becomes -1, which lets the next character in reach take over however
    // far away it is.
    if (index == talkTarget_) {
      if (inReach) {
        talkTargetDistance_ = d;
      } else {
        talkTarget_ = -1;
        talkTargetDistance_ = -1.0f;
      }
    } else if (inReach && (talkTargetDistance_ < 0.0f || d < talkTargetDistance_)) {
      // Another character has to be strictly nearer than the target's last known distance: with
      // the target at 2.0, one at 1.5 takes over and one at 2.5 or 2.0 does not.
      talkTarget_ = index;
      talkTargetDistance_ = d;
    }
    // Sent after each report that gets this far, changed or not. The range check guards against an
    // index beyond npcs_, and 0 tells the receiver to look at nobody.
    const std::int32_t target = talkTarget_ >= 0 && talkTarget_ < static_cast<std::int32_t>(npcs_.count())
                                    ? static_cast<std::int32_t>(npcs_[static_cast<std::uint32_t>(talkTarget_)].actorNameHash)
                                    : 0;
    message::sendMessageWithInt({kCategoryStage, kCodeLookTarget, 0}, 1, false, target);
    return;
  }
}

// Chooses the lines and sends them as one message, their text ids in speaking order. The bonus
// talk comes first, then a talk written for this character and the partner, then the character's
// own lines.
void BasecampTask::startTalk() {
  if (talkTarget_ < 0 || talkTarget_ >= static_cast<std::int32_t>(npcs_.count())) return;
  BasecampNpcRecord& npc = npcs_[static_cast<std::uint32_t>(talkTarget_)];
  if (EventManager* events = EventManager::getInstance()) events->setBacklogSuspended(true);
  // Cleared at the start of a talk, so that an unlock noted by an earlier one cannot be announced
  // again. markTalkLineHeard fills these fields if this talk unlocks something.
  unlockNoticeKind_ = 0;
  unlockNoticeChara_ = -1;
  unlockNoticeLine_ = 1;
  unlockNoticeSet_ = -1;
  unlockNoticePending_ = 0;
  message::appendData talk;
  talk.intsB.push(0);
  // Until the mission is accepted, each talk with this hero is the bonus talk and ends in the
  // dialog. After that the hero talks like the others.
  if (npc.charaId == bonusHero_ && basecampData_.flag7 && !bonusMissionAccepted_) {
    for (std::uint64_t i = 0; i < bonusTalkCount_; ++i) talk.intsA.push(static_cast<std::int32_t>(bonusTalkLines_[i]));
    bonusTalkPlayed_ = 1;
  } else {
    const Basecamp* talks = Basecamp::getInstance();
    // A pointer spares a copy of the list and can also stand for no pair talk at all, which is the
    // case when the character's own lines are due.
    const ovn::SimpleVector<NamedText>* pair =
        talks && !npc.alternateTalk ? &talks->findPairTalkKeys(npc.charaId, partnerRequested_.charaId) : nullptr;
    if (pair && pair->count() > 0) {
      for (const NamedText& key : *pair) talk.intsA.push(static_cast<std::int32_t>(key.nameId));
      // Together with the 0 set in the other branch this makes the talks take turns: flag 0 plays
      // the pair talk and sets 1, the next talk plays the own lines and sets 0. If there is no
      // pair talk, the own lines come each time.
      npc.alternateTalk = 1;
    } else {
      for (std::uint64_t i = 0; i < npc.lineCount; ++i) talk.intsA.push(static_cast<std::int32_t>(npc.lines[i]));
      if (npc.lineCount > 0) markTalkLineHeard(npc.charaId, npc.lines[0]);
      npc.alternateTalk = 0;
    }
    bonusTalkPlayed_ = 0;
  }
  talk.pushBool(true);
  for (float value : kTalkEffect) talk.floats.push(value);
  message::sendMessage({kCategoryEventTutorial, Event2DManager::kCodeTalk, 0}, 1, false, talk);
}

// Marks a room talk as heard, looked up by the text id of its first line. A line that is no room
// talk, or whose rank or index lies outside the table, is passed over. Ranks count from 1 and the
// table from 0, so rank 1 with index 0 is talkLineHeard[0][0].
void BasecampTask::markTalkLineHeard(std::int32_t charaId, std::uint32_t textId) {
  const Myroom* rooms = Myroom::getInstance();
  std::int32_t rank = 0;
  std::int32_t index = 0;
  if (!rooms || !rooms->findRoomTalkByKey(textId, rank, index)) return;
  if (rank < 1 || rank > MenuHeroRecord::kTalkRanks || index < 0 || index >= MenuHeroRecord::kTalkLines) return;
  MenuHeroRecord& hero = basecampData_.menuData.findHero(charaId);
  // A record with another id belongs to someone else and must not be written. A talk heard before
  // gives no second notice.
  if (hero.id != charaId || hero.talkLineHeard[rank - 1][index]) return;
  hero.talkLineHeard[rank - 1][index] = true;
  unlockNoticeKind_ = 2;
  unlockNoticeChara_ = charaId;
  unlockNoticeLine_ = rank - 1;
  unlockNoticeSet_ = index;
  unlockNoticePending_ = 1;
}

// Waits until no talk is running, then undoes what onDecide and startTalk set up: minimap,
// backlog, input, stick and help bar.
void BasecampTask::updateTalkEnd() {
  if (Event2DManager::isTalking()) return;
  showMinimap(true);
  if (EventManager* events = EventManager::getInstance()) events->setBacklogSuspended(false);
  // Leaves with the input still locked, because the dialog follows at once. updateBonusDialog
  // releases the player when it is done.
  if (bonusTalkPlayed_) {
    showBonusMissionDialog();
    state_ = STATE_BASECAMP_BONUS_DIALOG;
    return;
  }
  // Two messages go out for one unlock: the text to show on the screen, and the character, rank
  // and index for the system. The fields are cleared afterwards so that both are sent once.
  if (unlockNoticePending_) {
    message::appendData notice;
    notice.pushId(ovn::crc32String(kTalkUnlockText));
    notice.floats.push(0.0f);
    message::sendMessage({kCategoryUnlock, kCodeUnlockNotice, 0}, 1, false, notice);
    message::appendData unlocked;
    unlocked.intsB.push(unlockNoticeChara_);
    unlocked.intsB.push(unlockNoticeLine_);
    unlocked.intsB.push(unlockNoticeSet_);
    message::sendMessage({kTaskCategorySystem, kCodeTalkUnlocked, 0}, 1, false, unlocked);
    unlockNoticeKind_ = 0;
    unlockNoticeChara_ = -1;
    unlockNoticeLine_ = 1;
    unlockNoticeSet_ = -1;
    unlockNoticePending_ = 0;
  }
  message::sendMessageWithBool({kCategoryStage, kCodeInputPaused, 0}, 1, false, false);
  lockPlayer(false);
  restoreHelpBar();
  postBonusMarkerState();
  state_ = STATE_BASECAMP_FREE_WALK;
}

void BasecampTask::showBonusMissionDialog() {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  closeHelpBar();
  lockPlayer(true);
  ovn::SimpleStringWide message;
  texts->getString(ovn::crc32String("SYS_MENU_basecamp_bonus_sidemission_msg"), message, false);
  ovn::SimpleStringWide name;
  heroShortName(bonusHero_, name);
  // The placeholders are replaced one after the other in the same string: first the name, then the
  // text of the mission that chooseHeroesAndOffers drew for this hero.
  replaceFirst(message, u"[chara_name]", name);
  ovn::SimpleStringWide mission;
  getSideMissionText(mission, sideMissionOf(bonusHero_), ovn::crc32String(battleSetName_.c_str()));
  replaceFirst(message, u"[mission_text]", mission);
  // Dialog slot 0 is closed and reset before it is filled, so that no earlier answer remains in
  // it. updateBonusDialog reads the player's choice from the same slot.
  closeAllDialogs();
  resetDialog(0);
  openDialogMessage(message.c_str(), 0);
  ovn::SimpleStringWide accept;
  ovn::SimpleStringWide back;
  texts->getString(ovn::crc32String("SYS_MENU_basecamp_bonus_sidemission_1"), accept, false);
  texts->getString(ovn::crc32String("SYS_MENU_DIALOG_BUTTON_RETURN"), back, false);
  setDialogButtons(accept.c_str(), back.c_str(), 0);
  openDialog(true, 0, false, 0, true);
  bonusDialogStep_ = 1;
}

// Does its work once no dialog is open, that is, after an answer. Step 1 with result 1 accepts the
// mission and opens a confirmation, which is step 2; when that closes, the walk goes on. Any other
// answer in step 1 returns to the walk with bonusMissionAccepted_ unchanged, so the hero will ask
// again.
void BasecampTask::updateBonusDialog() {
  if (isAnyDialogOpen()) return;
  // bonusDialogStep_ changes below, so the value on entry is kept. The marker is then refreshed
  // once, after the first dialog's answer, and not again when the confirmation closes.
  const std::int32_t stepAtStart = bonusDialogStep_;
  const auto backToWalking = [this] {
    bonusDialogStep_ = 0;
    bonusTalkPlayed_ = 0;
    restoreHelpBar();
    lockPlayer(false);
    state_ = STATE_BASECAMP_FREE_WALK;
    message::sendMessageWithBool({kCategoryStage, kCodeInputPaused, 0}, 1, false, false);
  };
  if (bonusDialogStep_ == 2) {
    backToWalking();
  } else if (bonusDialogStep_ == 1 && getDialogResult(0) == 1) {
    addBonusToPresent();
    ovn::SimpleStringWide accepted;
    if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
      texts->getString(ovn::crc32String("SYS_MENU_basecamp_bonus_sidemission_msg_1"), accepted, false);
    }
    ovn::SimpleStringWide name;
    heroShortName(bonusHero_, name);
    replaceFirst(accepted, u"[chara_name]", name);
    openDecisionDialogText(accepted.c_str(), false, 0, false, 0);
    bonusDialogStep_ = 2;
    bonusMissionAccepted_ = 1;
  } else {
    backToWalking();
  }
  if (stepAtStart == 1) postBonusMarkerState();
}

void BasecampTask::restoreHelpBar() {
  D2AScrollInfo* help = D2AScrollInfo::getInstance();
  if (!help) return;
  help->clearMessage();
  help->setKeyHelpByName(kFieldKeyHelp);
  help->open(false);
}

void BasecampTask::closeHelpBar() {
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->close();
}

// updateIntro calls this on many frames, and fadeStarted_ lets just the first call start a fade.
// onStartReady clears the flag.
void BasecampTask::startIntroFade() {
  if (fadeStarted_) return;
  fadeIn(kIntroFadeSeconds);
  fadeStarted_ = 1;
}

// Walks the player in by driving the stick. playerRotation_ is read anew on each frame, so the
// walk follows the rotation the player reports.
void BasecampTask::updateIntro(float dt) {
  stateTimer_ += dt;
  if (stateTimer_ > kIntroFadeDelay) startIntroFade();
  ControllerBase* control = playerController();
  if (control && stateTimer_ < kIntroWalkSeconds) {
    control->setStickOverride(kIntroStickAmount, playerRotation_);
    return;
  }
  // Without a controller the walk is skipped and this point is reached before the fade delay has
  // passed. Calling the fade here again makes sure that the picture appears in that case too.
  startIntroFade();
  lockPlayer(false);
  restoreHelpBar();
  message::postMessageFloatBool({kCategoryEventTutorial, GameSequenceBase::kCodeTutorialRequest, 0}, 1, false,
                                kIntroTutorial, 1);
  state_ = STATE_BASECAMP_INTRO_TUTORIAL;
}

// Adds exactly one entry, even when the marker is missing; position and direction then keep their
// initial values. onStartReady relies on this when it reads starts[0].
void BasecampTask::collectStartPositions(ovn::SimpleVector<StartPosition>& list) const {
  StartPosition start;
  start.actorId = getPlayerActorId();
  if (const ActorBase* marker = findMarker(ovn::crc32String(kPlayerStartMarker))) {
    start.position = marker->getPosition();
    start.direction = marker->getRotation();
  }
  list.push(start);
}

void BasecampTask::onCampMessage(const message::messageData& message) {
  if (message.code == GameSequenceBase::kCodeTutorialEnded) {
    // The message counts during the intro's tutorial alone. A tutorial that ends in another state
    // must not send the player back to the reset notice.
    if (state_ == STATE_BASECAMP_INTRO_TUTORIAL) state_ = STATE_BASECAMP_RESET_NOTICE;
    return;
  }
  if (message.code == kCodeTutorialUnlocked) {
    if (message.data.intsB.size() < 1) return;
    const std::int32_t id = message.data.intsB.at(0);
    if (!isTutorialUnlocked(id)) unlockedTutorials_.push(id);
    return;
  }
  if (message.code == kCodePauseRefused) {
    BasecampMenuTask* menu = BasecampMenuTask::getInstance();
    // A refusal has a meaning only while a pause is being waited for. With a page open the menu
    // state continues, otherwise the walk does.
    if (state_ != STATE_BASECAMP_PAUSE) return;
    state_ = menu && menu->currentPage() ? STATE_BASECAMP_MENU : STATE_BASECAMP_FREE_WALK;
    if (menu) menu->cancelPause();
    return;
  }
  if (message.code == kCodePauseOpened) {
    if (basecampData_.flag7) {
      message::postMessageFloatBool({kCategoryStage, kCodeBonusMarker, 0}, 1, false, bonusHero_, 0);
    }
    lockPlayer(true);
    talkTarget_ = -1;
    // The pause takes the same way as a page, so that updateMenuOpening clears the minimap, the
    // prompts and the gadgets for it as well.
    state_ = STATE_BASECAMP_MENU_OPENING;
    return;
  }
  if (message.code == kCodePauseClosed) {
    BasecampMenuTask* menu = BasecampMenuTask::getInstance();
    // The wish left by goToArea is taken and cleared before the first return, so it cannot take
    // effect at some later closing of the pause menu.
    const std::int32_t area = pendingAreaPage_;
    pendingAreaPage_ = -1;
    if (!menu || !menu->isPauseRequested()) return;
    menu->cancelPause();
    // A chosen area is opened directly, without returning to the walk. If there is none or it is
    // refused, the return starts, provided that no page lies under the pause; with such a page the
    // menus simply stay open.
    if (area != -1 && openMenuPage(area, true)) return;
    if (!menu->currentPage()) onMenuClosed(false, -1);
    return;
  }
  if (message.code == sendStateManager::kMessageCode) {
    onActorStates(message.data.intsB.at(0), message.data.intsB.at(1));
    return;
  }
  if (message.code == kCodePlaced) {
    onActorPlaced(static_cast<std::uint32_t>(message.data.intsA.at(0)));
    return;
  }
  if (message.code != kCodeDoorNear) return;
  // A door of no room (-1) or a room out of the table changes nothing.
  const std::int32_t room = message.data.intsB.at(0);
  if (room < 0 || room >= kRoomCount) return;
  roomNear_[room] = message.data.bools.at(0) != 0 ? 1 : 0;
}

// The records of the announced batch: the reader answers only for the
// batch's own rows, whatever count the message claims.
void BasecampTask::onActorStates(std::int32_t buffer, std::int32_t count) {
  const ActorManager* actors = ActorManager::getInstance();
  if (!actors) return;
  ActorStateRecord record;
  for (std::int32_t i = 0; i < count && actors->getStateRecord(buffer, i, record); ++i) {
    // The player's pose is stored as soon as its record is read. Characters later in the batch are
    // measured against the new pose, earlier ones against the previous pose.
    if (record.playerFlag) {
      playerPosition_ = record.position;
      playerRotation_ = record.rotation;
    } else {
      selectTalkTarget(record.nameHash, record.position, record.rotation);
    }
  }
}

void BasecampTask::onActorPlaced(std::uint32_t nameHash) {
  if (state_ != STATE_BASECAMP_RETURN) return;
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!player) {
    returnStep_ = 4;
    return;
  }
  setCameraUnitMode(player->getCameraUnit(), 0);
  // Cuts short the wait of step 3 and no other step: the player's placement arriving earlier must
  // not skip the making of the actors.
  if (nameHash == player->getNameHash() && returnStep_ == 3) returnStep_ = 4;
}

// The switch can be changed only where freeSelectionFlag_ allows it. The selections are checked in
// either case, since isHeroAvailable depends on the switch; false leaves the list of present
// heroes alone.
void BasecampTask::applyFreeHeroSelection(bool on) {
  if (freeSelectionFlag_) freeHeroSelection_ = on ? 1 : 0;
  validateSelections(false);
}

// ---- The user record ----

void BasecampTask::readUserRecord(UserSlotData& record) {
  basecampData_.loadFromUserSlot(record, getStageNameId());
  freeHeroSelection_ = record.progressSwitch() != 0 ? 1 : 0;
  freeSelectionFlag_ = record.flagAt(kFreeSelectionFlag) != 0 ? 1 : 0;
  // A switch left on in the record has no effect unless its flag is set too. This must come before
  // the validation, which uses the result.
  if (!freeSelectionFlag_) freeHeroSelection_ = 0;
  // Selections are corrected, and the notice prepared, on the reading that takes place in the
  // intro. A later reading takes the record as it is.
  if (state_ == STATE_BASECAMP_INTRO) {
    showResetNotice_ = validateSelections(true) ? 1 : 0;
    ensurePartner();
  }
  unlockedTutorials_.clear();
  if (const Tutorial* tutorials = Tutorial::getInstance()) {
    const std::int32_t count = static_cast<std::int32_t>(tutorials->entryCount());
    // i is a position in the tutorial table and also in the record's states, so it is held within
    // both. The list itself stores the tutorials' ids, which need not equal their positions.
    for (std::int32_t i = 0; i < count && i < UserSlotData::kTutorialStateCount; ++i) {
      const TutorialEntry* entry = tutorials->findByIndex(i);
      if (entry && record.tutorialState(i) != 0 && !isTutorialUnlocked(entry->id)) unlockedTutorials_.push(entry->id);
    }
  }
}

void BasecampTask::writeUserRecord(UserSlotData& record) {
  // A page still open holds edits the working copy has not seen yet.
  if (BasecampMenuTask* menu = BasecampMenuTask::getInstance()) menu->saveCurrentPageData();
  basecampData_.saveToUserSlot(record);
  // The difficulty the briefing chose is the record's, which the stage's
  // battle plays at.
  if (const PauseMenuTask* pause = PauseMenuTask::getInstance(); pause && pause->stageDifficulty() >= 0) {
    // A negative stageDifficulty() stands for no choice and leaves the record's difficulty as it
    // was. saveToUserSlot has run by now, so the briefing's choice has the last word.
    record.setDifficulty(pause->stageDifficulty());
  }
}

// Writes one entry for each present hero that has an offer, in slot order; empty slots and heroes
// without an offer are left out.
void BasecampTask::storeSequenceData(SequenceVaskData& data) {
  data.entries.clear();
  for (std::int32_t hero : presentHeroes_) {
    if (hero < 0) continue;
    for (const SideMissionOffer& offer : sideMissionOffers_) {
      if (offer.charaId != hero) continue;
      SequenceVaskData::Entry entry;
      entry.first = hero;
      entry.second = offer.sideMissionId;
      entry.flag = offer.isBonus != 0;
      data.entries.push(entry);
      break;
    }
  }
  if (!BasecampMenuTask::getInstance()) return;
  for (std::int32_t i = 0; i < BasecampData::kSupportCount; ++i) {
    const std::int32_t support = basecampData_.supports[i];
    // Availability is tested again, so a support who no longer qualifies is handed on as -1, the
    // same as an empty place.
    data.setValue(i, support >= 0 && isHeroAvailable(support) ? support : -1);
  }
}

// ---- Who is in the base ----

void BasecampTask::setPresentHero(std::int32_t value, std::int32_t index) {
  if (index >= 0 && index < kPresentSlots) presentHeroes_[index] = value;
}

// An index out of range reads as -1, like an empty slot, and the setter ignores it.
std::int32_t BasecampTask::getPresentHero(std::int32_t index) const {
  return index >= 0 && index < kPresentSlots ? presentHeroes_[index] : -1;
}

void BasecampTask::setTeamAtStart(std::int32_t value, std::int32_t index) {
  if (index >= 0 && index < kPresentSlots) teamAtStart_[index] = value;
}

std::int32_t BasecampTask::getTeamAtStart(std::int32_t index) const {
  return index >= 0 && index < kPresentSlots ? teamAtStart_[index] : -1;
}

// Counts the heroes to whom the stage gives the value 0. Where the stage sets no limits, because
// it is missing, has no index or the free selection is on, the answer is 0.
std::int32_t BasecampTask::countPresentNotAllowed() const {
  const StageRecord* stage = getStageRecord();
  if (!stage || stage->hasNoIndex() || freeHeroSelection_) return 0;
  std::int32_t count = 0;
  for (std::int32_t hero : presentHeroes_) {
    if (hero >= 0 && stage->valueOf(hero) == 0) ++count;
  }
  return count;
}

void BasecampTask::filterPresentByStage() {
  const StageRecord* stage = getStageRecord();
  if (stage && !stage->hasNoIndex()) {
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < kPresentSlots; ++i) {
      const std::int32_t hero = presentHeroes_[i];
      // Closes the gaps within the same array: slots beginning 5, 7, 9 with 7 refused become 5, 9,
      // and -1 follows the last hero kept. kept never runs ahead of i, so no slot is overwritten
      // before it has been read.
      if (hero >= 0 && stage->valueOf(hero) == 1) presentHeroes_[kept++] = hero;
    }
    while (kept < kPresentSlots) presentHeroes_[kept++] = -1;
  }
  if (!basecampData_.flag9) {
    for (std::int32_t& hero : presentHeroes_) hero = -1;
  }
}

bool BasecampTask::isTutorialUnlocked(std::int32_t id) const {
  for (std::int32_t unlocked : unlockedTutorials_) {
    if (unlocked == id) return true;
  }
  return false;
}

// Without a stage everyone is available, and on a stage without an index ownership decides. On an
// indexed stage a hero must be fixed by the stage, owned or not, or be owned while the free
// selection is on.
bool BasecampTask::isHeroAvailable(std::int32_t charaId) const {
  const bool owned = isOwned(basecampData_.menuData, charaId);
  const StageRecord* stage = getStageRecord();
  if (!stage) return true;
  if (stage->hasNoIndex()) return owned;
  return (owned && freeHeroSelection_) || stage->fixedValueOf(charaId) == 1;
}

std::int32_t BasecampTask::sideMissionOf(std::int32_t charaId) const {
  for (const SideMissionOffer& offer : sideMissionOffers_) {
    if (offer.charaId == charaId) return offer.sideMissionId;
  }
  return 0;
}

// Settles the partner in steps: the saved one if available, else kFallbackPartner if the stage has
// it fixed, else the stage's first fixed hero, and kFallbackPartner again if that gives -1. The
// result goes to partnerRequested_ and to the working copy, which must agree.
void BasecampTask::ensurePartner() {
  MenuUserData& data = basecampData_.menuData;
  std::int32_t partner = data.partner;
  const StageRecord* stage = getStageRecord();
  if (stage && !isHeroAvailable(partner)) {
    partner = stage->fixedValueOf(kFallbackPartner) != 0 ? kFallbackPartner : stage->firstFixedHero();
  }
  if (partner == -1) partner = kFallbackPartner;
  setPartner(partner, data.findHero(partner).costume);
  data.partner = partner;
}

// A new character starts without an actor, so its hash is cleared. A change of costume alone keeps
// the hash, and afterMenuClosed deals with the old actor. Repeating the requested character and
// costume copies partnerCurrent_ over the request, hash included.
void BasecampTask::setPartner(std::int32_t charaId, std::int32_t costume) {
  if (partnerRequested_.charaId != charaId) {
    partnerRequested_.charaId = charaId;
    partnerRequested_.costume = costume;
    partnerRequested_.actorNameHash = 0;
    partnerRequested_.lineCount = 0;
  } else if (partnerRequested_.costume != costume) {
    partnerRequested_.costume = costume;
  } else {
    partnerRequested_ = partnerCurrent_;
  }
}

// Returns true when a selection was changed, which readUserRecord turns into the reset notice. The
// partner is settled before the supports, because a support equal to the new partner has to give
// way.
bool BasecampTask::validateSelections(bool checkPresent) {
  bool changed = false;
  MenuUserData& data = basecampData_.menuData;
  const StageRecord* stage = getStageRecord();
  if (!isHeroAvailable(data.partner)) {
    std::int32_t partner = kFallbackPartner;
    if (stage) partner = stage->fixedValueOf(kFallbackPartner) != 0 ? kFallbackPartner : stage->firstFixedHero();
    data.partner = partner;
    changed = true;
  }
  for (std::int32_t& support : basecampData_.supports) {
    if (support >= 0 && (!isHeroAvailable(support) || support == data.partner)) {
      support = -1;
      changed = true;
    } else if (support == -1 && data.partner == -1) {
      changed = true;
    }
  }
  if (checkPresent && stage && !stage->hasNoIndex() && !freeHeroSelection_ && countPresentNotAllowed() > 0) {
    filterPresentByStage();
    changed = true;
  }
  return changed;
}

// Works in stages: collect the side missions to draw from, list the heroes that come into
// question, give each of them an offer, and then fill the present slots from these offers.
void BasecampTask::chooseHeroesAndOffers() {
  const StageRecord* stage = getStageRecord();
  const bool indexed = stage && !stage->hasNoIndex();
  // The pool may end up empty. The offers then carry side mission 0, which is also what
  // sideMissionOf answers for a hero without an offer.
  ovn::SimpleVector<std::int32_t> pool;
  if (SideMissionDatabaseImple::getInstance()) {
    const std::uint32_t stageId = getStageNameId();
    for (std::int32_t i = 0; i < SideMissionDatabaseImple::count(); ++i) {
      const SideMissionRow* row = SideMissionDatabaseImple::at(i);
      if (row && row->listFlag() && !SideMissionDatabaseImple::appliesToStage(*row, stageId)) pool.push(row->id());
    }
  }
  sideMissionOffers_.clear();
  // Without a stage the offers are left empty, while presentHeroes_ keeps what it held.
  if (!stage) return;

  struct Candidate {
    std::int32_t id;
    // True for a hero listed for being on the saved team alone, neither owned nor admitted by the
    // stage.
    bool teamOnly;
  };
  const MenuUserData& data = basecampData_.menuData;
  ovn::SimpleVector<Candidate> candidates;
  for (std::int32_t i = 0; i < CommandList::count(); ++i) {
    const std::int32_t id = CommandList::idAt(i);
    if (id < 0 || data.findHero(id).id != id) continue;
    const bool qualifies = isOwned(data, id) || (indexed && stage->valueOf(id) == 1);
    if (qualifies || inSlots(basecampData_.team, id)) candidates.push({id, !qualifies});
  }
  // Stable: a later candidate moves ahead only of a candidate listed later.
  if (const Gallery* gallery = Gallery::getInstance()) {
    // Each pass of this bubble sort settles one more place at the end, so the inner loop gets
    // shorter by one each time. Without a gallery the order of the command list stands.
    for (std::uint32_t pass = 1; pass < candidates.count(); ++pass) {
      for (std::uint32_t j = 0; j + pass < candidates.count(); ++j) {
        if (galleryOrderOf(*gallery, candidates[j + 1].id) < galleryOrderOf(*gallery, candidates[j].id)) {
          const Candidate swap = candidates[j];
          candidates[j] = candidates[j + 1];
          candidates[j + 1] = swap;
        }
      }
    }
  }

  ovn::SimpleVector<std::uint8_t> presentable;
  std::int32_t presentableCount = 0;
  for (const Candidate& candidate : candidates) {
    SideMissionOffer offer;
    offer.charaId = candidate.id;
    // A mission stays in the pool after it is drawn, so two heroes may be offered the same one.
    offer.sideMissionId = pool.count() == 0 ? 0 : pool[static_cast<std::uint32_t>(
                                                 ovn::randomRange(0, static_cast<std::int32_t>(pool.count()) - 1))];
    offer.isBonus = candidate.id == bonusHero_ ? 1 : 0;
    bool shown = false;
    if (candidate.teamOnly) {
      offer.available = 0;
      shown = !indexed;
    } else {
      // available follows the stage, shown also the free selection. An owned hero with a value
      // other than 1 on an indexed stage has available 0 and is counted as shown only with the
      // free selection on.
      offer.available = !indexed || stage->valueOf(candidate.id) == 1 ? 1 : 0;
      shown = offer.available || freeHeroSelection_;
    }
    presentableCount += shown ? 1 : 0;
    sideMissionOffers_.push(offer);
  }

  for (std::int32_t& hero : presentHeroes_) hero = -1;
  if (!basecampData_.flag9) return;
  const bool takeAll = freeHeroSelection_ || !indexed;
  std::int32_t filled = 0;
  // With up to five presentable heroes there is nothing to draw lots for, and they are taken in
  // list order as far as the slots reach.
  if (presentableCount < 6) {
    for (const SideMissionOffer& offer : sideMissionOffers_) {
      if (filled == kPresentSlots) break;
      if (offer.available || takeAll) presentHeroes_[filled++] = offer.charaId;
    }
  } else {
    const bool anyFree = freeHeroSelection_ != 0;
    ovn::SimpleVector<std::int32_t> others;
    for (const SideMissionOffer& offer : sideMissionOffers_) {
      if (!offer.available && !anyFree) continue;
      // The saved team goes in first. A team member who finds the slots full is dropped here and
      // does not join the draw below.
      if (inSlots(basecampData_.team, offer.charaId) && filled < kPresentSlots) {
        presentHeroes_[filled++] = offer.charaId;
      } else if (!inSlots(basecampData_.team, offer.charaId)) {
        others.push(offer.charaId);
      }
    }
    // A Fisher-Yates shuffle from the back: j is drawn from 0 to i inclusive, so a hero can also
    // stay in place. The slots the team left free are then filled from the front of the shuffled
    // list.
    for (std::int32_t i = static_cast<std::int32_t>(others.count()) - 1; i > 0; --i) {
      const std::int32_t j = ovn::randomRange(0, i);
      const std::int32_t swap = others[static_cast<std::uint32_t>(i)];
      others[static_cast<std::uint32_t>(i)] = others[static_cast<std::uint32_t>(j)];
      others[static_cast<std::uint32_t>(j)] = swap;
    }
    for (std::int32_t other : others) {
      if (filled == kPresentSlots) break;
      presentHeroes_[filled++] = other;
    }
  }
  // Listed heroes move ahead of later listed ones, unlisted heroes and empty
  // slots; those never move ahead of anything.
  if (const Gallery* gallery = Gallery::getInstance()) {
    auto orderOf = [gallery](std::int32_t hero) { return hero < 0 ? kUnlistedOrder : galleryOrderOf(*gallery, hero); };
    for (std::int32_t pass = 0; pass < kPresentSlots; ++pass) {
      // Going from the back, one pass carries the hero listed earliest to the front, so as many
      // passes as there are slots are enough to settle the order.
      for (std::int32_t j = kPresentSlots - 1; j > 0; --j) {
        const std::int32_t order = orderOf(presentHeroes_[j]);
        if (order < kUnlistedOrder && order < orderOf(presentHeroes_[j - 1])) {
          const std::int32_t swap = presentHeroes_[j];
          presentHeroes_[j] = presentHeroes_[j - 1];
          presentHeroes_[j - 1] = swap;
        }
      }
    }
  }
}

// Holds the player still by overriding the stick with amount 0, and takes the camera from the
// player too. The override goes to the controller the player has at this moment, so it must be set
// again after the player has been replaced.
void BasecampTask::lockPlayer(bool lock) {
  if (ControllerBase* control = playerController()) {
    if (lock) {
      control->setStickOverride(0.0f, ovn::math::Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    } else {
      control->clearStickOverride();
    }
  }
  if (CameraController* camera = CameraController::getInstance()) camera->setPlayerControl(!lock);
}

// ---- The characters at the talk spots ----

namespace {

// Caps the weighted list. Eighteen heroes of level 1 would need 522 entries at 29 each; the last
// of them would get 19 and so a smaller chance.
constexpr std::uint32_t kWeightedLimit = 512;
constexpr std::int32_t kMaxHeroLevel = 30;
constexpr std::int32_t kNpcCategory = 7;

// The order of the arguments counts: a listed pair (b, a) does not answer for (a, b). The calls
// pass the character in question first, and the placed one or the partner second.
bool isExclusivePair(std::int32_t a, std::int32_t b) {
  for (std::int32_t i = 0; i < getHeroPairCount(); ++i) {
    const auto pair = getHeroPair(i);
    if (pair.first == a && pair.second == b) return true;
  }
  return false;
}

// Heroes 1 to 30 and 290 to 299, the shadow heroes (290 to 299) left out.
bool isPlaceableHeroId(std::int32_t id) { return id >= 1 && id <= 30; }

bool inCommandList(std::int32_t id) {
  for (std::int32_t i = 0; i < CommandList::count(); ++i) {
    if (CommandList::idAt(i) == id) return true;
  }
  return false;
}

// Moves the later elements down by one, so the order is kept and earlier indexes stay valid. index
// must lie below count(), which also rules out an empty list.
template <typename T>
void removeAt(ovn::SimpleVector<T>& list, std::uint32_t index) {
  for (std::uint32_t i = index; i + 1 < list.count(); ++i) list[i] = list[i + 1];
  list.resize(list.count() - 1);
}

// One complete talk a character can be given. Only the first count entries of lines are filled.
struct TalkSet {
  std::uint32_t lines[BasecampNpcRecord::kMaxLines] = {};
  std::uint64_t count = 0;
};

// A character the set fields on the other side (slots 10-29 and 60-69)
// must not stand in the base as well.
bool isOpponentInSet(const StageData& set, std::int32_t id) {
  for (std::uint32_t i = 0; i < set.charaCount(); ++i) {
    const CharaData* chara = set.charaAt(i);
    if (!chara || chara->charaId_ != id) continue;
    const std::int32_t slot = chara->charaListIndex_;
    if ((slot >= 10 && slot <= 29) || (slot >= 60 && slot <= 69)) return true;
  }
  return false;
}

// The chara's talks the base may give it: each of its "common" lines alone,
// then each room talk of the rank its bond level reached, whole.
ovn::SimpleVector<TalkSet> collectTalkSets(const ovn::SimpleVector<BasecampTalkLine>& common, std::int32_t chara,
                                           std::int32_t bondLevel) {
  ovn::SimpleVector<TalkSet> sets;
  for (const BasecampTalkLine& line : common) {
    if (Basecamp::getTextSpeaker(line.keyId) != chara) continue;
    TalkSet one;
    one.lines[one.count++] = line.keyId;
    sets.push(one);
  }
  const Myroom* myroom = Myroom::getInstance();
  if (!myroom) return sets;
  // The bond level is held between 1 and 30 before the lookup, so 0 is read as 1 and 45 as 30. The
  // result serves as the rank whose two room talks are tried below.
  const std::int32_t rank = getKizunaTalkCount(bondLevel < 1 ? 1 : bondLevel > 30 ? 30 : bondLevel);
  for (std::int32_t index = 0; index < 2; ++index) {
    if (!myroom->isRoomTalkAvailableFirst(chara, rank, index)) continue;
    const ovn::SimpleVector<NamedText>& keys = myroom->findRoomTalkKeys(chara, rank, index);
    if (keys.count() == 0) continue;
    TalkSet talk;
    // Lines beyond kMaxLines are left out, as the record they will be copied to has that many
    // places.
    for (const NamedText& key : keys) {
      if (talk.count < BasecampNpcRecord::kMaxLines) talk.lines[talk.count++] = key.nameId;
    }
    sets.push(talk);
  }
  return sets;
}

}  // namespace

bool BasecampTask::pairsWithPlaced(std::int32_t charaId) const {
  for (const BasecampNpcRecord& npc : npcs_) {
    if (isExclusivePair(charaId, npc.charaId)) return true;
  }
  return false;
}

// Decides who stands where, without making any actor. First come the characters with lines written
// for this set, then, on a stage without an index, random owned heroes at free spots, and last the
// bonus hero is drawn from those placed. An early return leaves the base with no characters of its
// own.
void BasecampTask::computeNpcPlacement() {
  npcs_.clear();
  bonusTalkCount_ = 0;
  const Basecamp* talks = Basecamp::getInstance();
  if (!talks || !BasecampMenuTask::getInstance()) return;
  MenuUserData& data = basecampData_.menuData;
  const std::uint32_t setId = getStageNameId();
  const StageRecord* stage = getStageRecord();
  for (const BasecampTalkLine& line : talks->findTalkLines(setId)) {
    const std::int32_t speaker = Basecamp::getTextSpeaker(line.keyId);
    BasecampNpcRecord* record = nullptr;
    for (BasecampNpcRecord& npc : npcs_) {
      if (npc.charaId == speaker) record = &npc;
    }
    if (!record) {
      // When the base is full a new speaker is skipped, but the loop goes on: later lines may
      // belong to a character already placed. The first line of a speaker fixes the spot and the
      // pose, and the following ones add text alone.
      if (npcs_.count() >= kMaxNpcs) continue;
      BasecampNpcRecord placed;
      placed.charaId = speaker;
      placed.costume = data.findHero(speaker).costume;
      placed.spotId = line.textId;
      placed.idlePose = line.value;
      npcs_.push(placed);
      // Taken after the push, since adding an element may move the others in memory. The pointer
      // is used in this round and looked up again in the next.
      record = &npcs_[npcs_.count() - 1];
    }
    record->addLine(line.keyId);
  }

  if (stage && stage->hasNoIndex()) {
    // Random owned heroes at the free spots, each with one of its talks.
    ovn::SimpleVector<std::int32_t> candidates;
    // If the set cannot be found no candidate is collected, because the opponents to leave out
    // would be unknown.
    const StageData* set = Set::getInstance() ? Set::getInstance()->findStageData(stage->basecampSetName) : nullptr;
    for (std::int32_t row = 0; set && row < charaIdCount(); ++row) {
      const std::int32_t id = charaIdAt(row);
      if (!isPlaceableHeroId(id) || !inCommandList(id) || !isOwned(data, id) || isOpponentInSet(*set, id) ||
          pairsWithPlaced(id)) {
        continue;
      }
      bool placed = false;
      for (const BasecampNpcRecord& npc : npcs_) placed = placed || npc.charaId == id;
      if (!placed) candidates.push(id);
    }
    ovn::SimpleVector<std::uint32_t> spots;
    for (std::uint32_t spot : talks->positions()) {
      bool used = false;
      for (const BasecampNpcRecord& npc : npcs_) used = used || npc.spotId == spot;
      if (!used) spots.push(spot);
    }
    const ovn::SimpleVector<BasecampTalkLine>& common = talks->findTalkLines(ovn::crc32String("common"));
    // Each round removes a candidate, placed or not, so the loop is sure to end.
    while (npcs_.count() < kRandomNpcLimit && candidates.count() > 0 && spots.count() > 0) {
      const std::uint32_t pick =
          static_cast<std::uint32_t>(ovn::randomRange(0, static_cast<std::int32_t>(candidates.count()) - 1));
      const std::uint32_t spot =
          static_cast<std::uint32_t>(ovn::randomRange(0, static_cast<std::int32_t>(spots.count()) - 1));
      const std::int32_t chara = candidates[pick];
      const ovn::SimpleVector<TalkSet> sets = collectTalkSets(common, chara, data.findHero(chara).bondLevel);
      // The pairs were tested when the candidates were collected, but heroes placed by this loop
      // have been added since, so the test is repeated. A hero without any talk is not placed.
      if (sets.count() > 0 && !pairsWithPlaced(chara)) {
        BasecampNpcRecord placed;
        placed.charaId = chara;
        placed.costume = data.findHero(chara).costume;
        placed.spotId = spots[spot];
        const TalkSet& talk =
            sets[static_cast<std::uint32_t>(ovn::randomRange(0, static_cast<std::int32_t>(sets.count()) - 1))];
        for (std::uint64_t i = 0; i < talk.count; ++i) placed.addLine(talk.lines[i]);
        npcs_.push(placed);
        // The spot is used up only when someone has been put there; after a rejected candidate it
        // remains free for the next.
        removeAt(spots, spot);
      }
      removeAt(candidates, pick);
    }
  }

  if (!basecampData_.flag7) return;
  // The bonus hero: low levels weigh more; the last visit's weighs nothing.
  ovn::SimpleVector<std::int32_t> candidates;
  ovn::SimpleVector<std::int32_t> weighted;
  for (const BasecampNpcRecord& npc : npcs_) {
    // The partner walks with the player and cannot be addressed, so it is no choice for the bonus
    // talk.
    if (npc.charaId == partnerRequested_.charaId || !isOwned(data, npc.charaId)) continue;
    candidates.push(npc.charaId);
    if (npc.charaId == basecampData_.carriedValue) continue;
    const std::int32_t level = getLevelFromExp(data.findHero(npc.charaId).experience);
    // Adds one entry for each level missing to 30: level 1 gives 29, level 29 gives 1 and level 30
    // none.
    for (std::int32_t w = level; w < kMaxHeroLevel && weighted.count() < kWeightedLimit; ++w) {
      weighted.push(npc.charaId);
    }
  }
  if (candidates.count() == 0) return;
  // The weighted list is empty when the last visit's hero is the sole candidate or the others are
  // all at level 30. The draw is then an even one among all candidates, so a repeat is possible.
  const ovn::SimpleVector<std::int32_t>& from = weighted.count() > 0 ? weighted : candidates;
  bonusHero_ = from[static_cast<std::uint32_t>(ovn::randomRange(0, static_cast<std::int32_t>(from.count()) - 1))];
  // Kept in the working copy, and so passed on to the record, for the next visit to recognise this
  // hero.
  basecampData_.carriedValue = bonusHero_;
  for (const BasecampTalkLine& line : talks->findSidemissionTalkLines()) {
    if (bonusTalkCount_ >= BasecampNpcRecord::kMaxLines) break;
    if (Basecamp::getTextSpeaker(line.keyId) == bonusHero_) bonusTalkLines_[bonusTalkCount_++] = line.keyId;
  }
}

// Brings the scene in line with npcs_ and partnerRequested_ over several calls: make or reset the
// actors, wait until they are loaded, show and place them, then report true. Loading and the
// return from a menu both use it; both set spawnStep_ to 0 first and call it until it is true.
bool BasecampTask::updateSpawn() {
  ActorManager* actors = ActorManager::getInstance();
  switch (spawnStep_) {
    case 0: {
      bool partnerPlaced = false;
      for (BasecampNpcRecord& npc : npcs_) {
        const bool partner = npc.charaId == partnerRequested_.charaId;
        ActorBase* actor = actors && npc.actorNameHash ? actors->findActorByNameHash(kNpcCategory, npc.actorNameHash)
                                                        : nullptr;
        // An actor is made when none is known for the record or when the known one has been
        // removed. Its name hash is the link by which later steps and messages find it.
        if (!actor && actors) {
          actor = actors->createNpc(npc.charaId, npc.costume, false, partner ? 1 : 0);
          npc.actorNameHash = actor ? actor->getNameHash() : 0;
          if (auto* made = dynamic_cast<ActorNpc*>(actor)) {
            made->setPartner(partner ? 1 : 0);
            made->setIdleSet(npc.idlePose);
          }
        } else if (auto* kept = dynamic_cast<ActorNpc*>(actor)) {
          // A character kept from before the menu starts over in its pose.
          kept->setPartner(partner ? 1 : 0);
          if (!partner) kept->requestIdleReset(true);
          kept->setIdleSet(npc.idlePose);
          kept->resetModel();
          kept->resetState();
        }
        if (partner) {
          // The partner is already one of the placed characters, so its actor takes the role and
          // no second one is made below.
          partnerRequested_.actorNameHash = npc.actorNameHash;
          partnerPlaced = true;
        }
      }
      if (!partnerPlaced && actors) {
        ActorBase* partner = partnerRequested_.actorNameHash
                                 ? actors->findActorByNameHash(kNpcCategory, partnerRequested_.actorNameHash)
                                 : nullptr;
        if (!partner) partner = actors->createNpc(partnerRequested_.charaId, partnerRequested_.costume, false, 1);
        partnerRequested_.actorNameHash = partner ? partner->getNameHash() : 0;
      }
      spawnStep_ = 1;
      return false;
    }
    case 1: {
      // The actors answer their set-up (become active) once loaded.
      auto loading = [actors](std::uint32_t hash) {
        // No hash or no actor counts as finished. An actor that could not be made must not hold up
        // the loading for good.
        if (!actors || hash == 0) return false;
        const ActorBase* actor = actors->findActorByNameHash(kNpcCategory, hash);
        return actor && !actor->isActive();
      };
      if (loading(partnerRequested_.actorNameHash)) return false;
      for (const BasecampNpcRecord& npc : npcs_) {
        if (loading(npc.actorNameHash)) return false;
      }
      spawnStep_ = 2;
      return false;
    }
    case 2: {
      for (std::uint32_t i = 0; i < npcs_.count(); ++i) {
        const BasecampNpcRecord& npc = npcs_[i];
        auto* actor = actors ? dynamic_cast<ActorNpc*>(actors->findActorByNameHash(kNpcCategory, npc.actorNameHash))
                             : nullptr;
        const bool partner = npc.charaId == partnerRequested_.charaId;
        // A character that is an exclusive pair with the partner is hidden and suspended, not
        // removed. It keeps its record and actor, and appears again in a later run with another
        // partner.
        const bool hidden = !partner && isExclusivePair(npc.charaId, partnerRequested_.charaId);
        if (actor) {
          actor->resume();
          actor->setHidden(hidden);
          if (!partner) {
            actor->setModelPhysics(true);
            actor->setPartner(0);
            actor->startRandomIdle();
          }
          if (hidden) actor->suspend();
        }
        // The partner gets no place at a talk spot; its start is sent separately in stepLoad, and
        // a return through a room names it in the entry message.
        if (partner) continue;
        std::int32_t index = 0;
        std::int32_t count = 0;
        for (std::uint32_t j = 0; j < npcs_.count(); ++j) {
          // Numbers the characters that share a spot, leaving out the partner. If records 0, 2 and
          // 5 have the same spot and 2 is the partner, record 5 is sent index 1 of count 2. Hidden
          // characters are counted too.
          if (npcs_[j].spotId != npc.spotId || npcs_[j].charaId == partnerRequested_.charaId) continue;
          if (j < i) ++index;
          ++count;
        }
        message::appendData place;
        place.pushId(npc.spotId);
        place.pushInt(static_cast<std::int32_t>(npc.actorNameHash));
        place.intsB.push(index);
        place.intsB.push(count);
        message::sendMessage({kCategoryActor, kCodeSpotPlace, 0}, 1, false, place);
      }
      // The partner follows the player: its swinging parts stay still.
      if (auto* partner = actors && partnerRequested_.actorNameHash
                              ? dynamic_cast<ActorNpc*>(
                                    actors->findActorByNameHash(kNpcCategory, partnerRequested_.actorNameHash))
                              : nullptr) {
        partner->resume();
        partner->setHidden(false);
        partner->setModelPhysics(false);
        partner->setPartner(1);
        partner->startRandomIdle();
      }
      spawnStep_ = 3;
      return false;
    }
    default:
      // From here on the requested partner is the one in the scene. afterMenuClosed compares the
      // next choice with this copy.
      partnerCurrent_ = partnerRequested_;
      spawnStep_ = 0;
      return true;
  }
}

// Finds a slot for the bonus hero with the least disturbance: nothing if already present, else the
// first empty slot, else the last slot whose hero was not on the team at arrival. If the team
// fills all the slots, the last one gives way.
void BasecampTask::addBonusToPresent() {
  if (bonusHero_ < 0) return;
  for (std::int32_t hero : presentHeroes_) {
    if (hero == bonusHero_) return;
  }
  for (std::int32_t& hero : presentHeroes_) {
    if (hero < 0) {
      hero = bonusHero_;
      return;
    }
  }
  for (std::int32_t slot = kPresentSlots - 1; slot >= 0; --slot) {
    if (!inSlots(teamAtStart_, presentHeroes_[slot])) {
      presentHeroes_[slot] = bonusHero_;
      return;
    }
  }
  presentHeroes_[kPresentSlots - 1] = bonusHero_;
}

}  // namespace vask
