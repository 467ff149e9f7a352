#pragma once
// BasecampTask: the home-base scene, a stage scene started from a
// BasecampSequenceParam. One instance at a time.
//
// The base loads like a small stage (the scene base prepares the area, the
// set and the player), then its own set-up steps wait for the talk
// databases (Basecamp, Myroom) and send the partner to the follower marker;
// its start covers fade channel 1 and plays the base's
// music, and the intro walks the player in from the "PLAYER_START_POSITION"
// marker before the screen fades in and the base's tutorial (51) is asked
// for. While the scene lives the scene look's two screen-filter weights are
// 0.8 and 0; they go back to 0.3 and 0.6 when it ends. It keeps what it
// reads of its parameter (the stage scene's part, the set of the battle
// that follows the visit, the return button of the briefing by the chain's
// origin) and which room's door the player stands before, as the doors
// report it (100050 {intsB: room; bools: near}). Its child, the talk
// sequencer (Event2DManager), plays the talks the home base's screens post.
//
// The scene keeps the working copy of the user record (BasecampData) that
// every home-base screen reads and edits: read when the record is applied
// (with the free hero selection, which only counts while its unlock flag 6
// is set, the check of the partner, the supports and the present heroes
// against the stage, and the list of unlocked tutorials), written back when
// the record is written. At its start it chooses the heroes present in the
// base (at most five) and the side mission each candidate offers; leaving,
// it hands the next stage the offers of the present heroes and the two
// supports (-1 for one the stage does not let in).
//
// While the player is locked (the intro, the reset notice) its stick is held
// at zero, which the walk-ins drive over, and the camera does not follow the
// pad.
//
// Its children besides the talk sequencer: the base's menu task, the pause
// menu (kind 1), the minimap in its home-base mode (shown once set-up has
// waited for it; the scene updates and draws it) and the action key help.
//
// States: 0 the intro (to 1 after 1.85 s), 1 the intro's tutorial (its end,
// 100014, to 2), 2 the reset notice (a decision dialog while the record's
// selections were changed, then 3), 3 free walking (the pause key asks the
// pause menu: 4; decide at a door whose page the menu task holds: 5; decide
// before a talk target: 8), 4 the pause asked for (38 opened: 5; 37 refused:
// 6 over a menu page, else 3), 5 a menu opening (one frame: the minimap and
// the key help hidden, the gadgets told {4, 40014} 0; then 6), 6 a menu
// open (the pause key again; the pause pages' close to the field, 39, or a
// top page's close: 7), 7 the return to the field (the minimap shown, the
// gadgets told 1, the player unlocked: 3), 8 a talk (until the talk
// sequencer ends it: 3; the bonus talk: 9), 9 the bonus side-mission dialog
// (once no dialog is open: 3).
//
// Threads: the task tree's thread.

#include <cstdint>
#include <memory>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/flow/stage_sequence_base.h"

namespace vask {

class ActorBase;
class BasecampSequenceParam;
class D2aActionKeyhelp;

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

// A character the base places: a partner or a character at a talk spot
// (the spot's name id) with its talk lines (text ids, at most kMaxLines).
struct BasecampNpcRecord {
  static constexpr std::uint64_t kMaxLines = 8;

  std::int32_t charaId = 24;
  std::int32_t costume = 0;
  std::uint32_t spotId = 0;
  std::uint32_t actorNameHash = 0;  // 0 none
  std::int32_t idlePose = 0;
  std::uint64_t lineCount = 0;
  std::uint32_t lines[kMaxLines] = {};
  std::uint8_t alternateTalk = 1;

  // Kept while fewer than kMaxLines are held.
  void addLine(std::uint32_t textId) {
    if (lineCount < kMaxLines) lines[lineCount++] = textId;
  }
};

// A hero the base could show and the side mission it offers.
struct SideMissionOffer {
  std::int32_t charaId = -1;
  std::int32_t sideMissionId = 0;  // 0 none
  std::uint8_t available = 0;      // the stage lets the hero in
  std::uint8_t isBonus = 0;        // the hero offers the bonus side mission
};

class BasecampTask final : public StageSequenceBase {
public:
  enum State : std::int32_t {
    STATE_BASECAMP_INTRO = 0,
    STATE_BASECAMP_INTRO_TUTORIAL = 1,
    STATE_BASECAMP_RESET_NOTICE = 2,
    STATE_BASECAMP_FREE_WALK = 3,
    STATE_BASECAMP_PAUSE = 4,
    STATE_BASECAMP_MENU_OPENING = 5,
    STATE_BASECAMP_MENU = 6,
    STATE_BASECAMP_RETURN = 7,
    STATE_BASECAMP_TALK = 8,
    STATE_BASECAMP_BONUS_DIALOG = 9,
  };

  // Allocates the scene (tag "BasecampTask") under parent unless one
  // exists; null without a parent. Returns the instance.
  static BasecampTask* createInstance(ovn::TaskBase* parent, const BasecampSequenceParam& param);
  static BasecampTask* getInstance();
  ~BasecampTask() override;

  // Categories 1, 32, 512 and 2048.
  static constexpr std::uint32_t kSubscriptionMask = 2593;
  static constexpr std::int32_t kCodeDoorNear = 100050;
  // {4, 40076} intsB [name id of the follower marker, partner's name hash].
  static constexpr std::int32_t kCodePartnerStart = 40076;
  static constexpr std::int32_t kRoomCount = 3;
  static constexpr std::int32_t kIntroTutorial = 51;
  // The intro: the walk-in ends, the fade starts and how long it takes.
  static constexpr float kIntroWalkSeconds = 1.85f;
  static constexpr float kIntroFadeDelay = 0.5f;
  static constexpr float kIntroFadeSeconds = 1.75f;
  static constexpr float kIntroStickAmount = 0.8f;
  // The scene look's screen-filter weights while the base runs.
  static constexpr float kFilterWeightA = 0.8f;
  static constexpr float kFilterWeightB = 0.0f;
  static constexpr const char* kPlayerStartMarker = "PLAYER_START_POSITION";
  static constexpr const char* kFollowerStartMarker = "FOLLOWER_START_POSITION";
  static constexpr const char* kBgm = "BGM_BASECAMP";
  static constexpr std::int32_t kPresentSlots = BasecampData::kTeamSize;
  // {512, 180039} intsB [hero], bools [shown]: the bonus hero's mark.
  static constexpr std::int32_t kCodeBonusMarker = 180039;
  static constexpr std::int32_t kCodeTutorialUnlocked = GameSequenceBase::kCodeTutorialClosed;
  // The unlock flag that lets the free hero selection count.
  static constexpr std::int32_t kFreeSelectionFlag = 6;
  static constexpr std::int32_t kFallbackPartner = MenuUserData::kDefaultPartner;
  // The pause menu's answers ({1, 37} refused, {1, 38} opened) and its
  // pages' close to the field ({1, 39}).
  static constexpr std::int32_t kCodePauseRefused = 37;
  static constexpr std::int32_t kCodePauseOpened = 38;
  static constexpr std::int32_t kCodePauseClosed = 39;
  // {4, 40014} bools [1 on, 0 off]: the gadgets' home-base activity.
  static constexpr std::int32_t kCodeGadgetActivity = 40014;
  static constexpr std::int32_t kPagePause = 55;
  // The pages the doors of rooms 0 to 2 open.
  static constexpr std::int32_t kRoomPages[kRoomCount] = {21, 31, 35};
  static constexpr std::int32_t kMenuKeyDecide = 1;
  static constexpr std::int32_t kMenuKeyPause = 12;
  static constexpr const char* kResetNoticeText = "SYS_MENU_2-9_dialog_mes";
  static constexpr const char* kFieldKeyHelp = "SYS_MENU_basecamp_keyhelp_00";

  const ovn::SimpleString& getBattleSetName() const { return battleSetName_; }
  // The last report of the door of room (0 to 2): the player stands before
  // it. False for any other room.
  bool isPlayerNearRoom(std::int32_t room) const;
  // The menu page of the room whose door the player stands before (21, 31
  // or 35); -1 before none.
  std::int32_t playerAreaPage() const;
  // The player goes to the area of page 21, 31 or 35 once the pause menu
  // has closed: the base's menu opens that room's page as its door does.
  // Another page is ignored.
  void goToArea(std::int32_t areaPage);
  std::int32_t pendingAreaPage() const { return pendingAreaPage_; }
  std::int32_t getState() const { return state_; }
  float getStateTimer() const { return stateTimer_; }
  // The text of the briefing page's return button: the main menu's for a
  // chain started there (origin 2), the stage select's (origin 1); 0
  // otherwise and for a stage without an index.
  std::uint32_t getBriefingReturnTextId() const { return briefingReturnTextId_; }
  const BasecampNpcRecord& getPartner() const { return partnerRequested_; }
  std::int32_t getSetupStep() const { return setupStep_; }
  // The categories the scene's handler hears.
  std::int32_t getSubscriptionMask() const;

  // ---- The working copy and who is in the base ----
  BasecampData& getBasecampData() { return basecampData_; }
  const BasecampData& getBasecampData() const { return basecampData_; }
  // Slots 0 to 4; another index is ignored / reads -1.
  void setPresentHero(std::int32_t value, std::int32_t index);
  std::int32_t getPresentHero(std::int32_t index) const;
  void setTeamAtStart(std::int32_t value, std::int32_t index);
  std::int32_t getTeamAtStart(std::int32_t index) const;
  // Present heroes the stage does not let in (stage value 0); 0 for a stage
  // without an index or with the free selection.
  std::int32_t countPresentNotAllowed() const;
  // For a stage with an index only the present heroes it lets in stay,
  // packed to the front; none stays while the heroes are not shown.
  void filterPresentByStage();
  bool isTutorialUnlocked(std::int32_t id) const;
  const ovn::SimpleVector<std::int32_t>& getUnlockedTutorials() const { return unlockedTutorials_; }
  // The hero may be chosen here: owned for a stage without an index; else
  // owned with the free selection, without a stage record, or selectable by
  // the stage record.
  bool isHeroAvailable(std::int32_t charaId) const;
  // The side mission of the hero's offer; 0 without one.
  std::int32_t sideMissionOf(std::int32_t charaId) const;
  const ovn::SimpleVector<SideMissionOffer>& getSideMissionOffers() const { return sideMissionOffers_; }
  std::int32_t getBonusHero() const { return bonusHero_; }
  bool isFreeHeroSelection() const { return freeHeroSelection_ != 0; }
  bool isFreeSelectionAllowed() const { return freeSelectionFlag_ != 0; }
  // The options' game item 8 turned (after its question): while the unlock
  // flag allows it the free selection follows it; either way the partner
  // and the supports are made to fit the stage again.
  void applyFreeHeroSelection(bool on);
  // Present heroes, partner or supports were changed when the record was
  // read: the base shows a notice once the intro's tutorial has ended.
  bool hasResetNotice() const { return showResetNotice_ != 0; }
  bool isBonusMissionAccepted() const { return bonusMissionAccepted_ != 0; }

  // The partner must be a hero available here: else 24 when the stage
  // record selects it, else the record's first selectable hero, else 24.
  void ensurePartner();
  // The partner to follow the master: a new hero clears its actor and
  // lines; the same hero takes the costume; the same hero and costume is
  // the partner as last placed.
  void setPartner(std::int32_t charaId, std::int32_t costume);
  // The partner, the supports (not available, or the partner) and, with
  // checkPresent, the present heroes are made to fit the stage; true when
  // anything changed.
  bool validateSelections(bool checkPresent);
  // The offers of the heroes the base may show (by the gallery's hero
  // order) with a side mission each drawn from those not tied to this
  // stage, then the five present heroes.
  void chooseHeroesAndOffers();
  // Locking holds the player's stick at zero and keeps the camera from the
  // pad; unlocking gives both back. Nothing for the player without one.
  void lockPlayer(bool lock);

  // ---- The characters at the talk spots ----
  static constexpr std::uint32_t kMaxNpcs = 32;
  // The home base itself (a stage without an index) fills up to this many
  // records with random characters.
  static constexpr std::uint32_t kRandomNpcLimit = 6;
  static constexpr std::int32_t kCodeSpotPlace = 40077;
  // The speakers of the base's set at their spots with their lines; in the
  // home base itself random owned heroes at the free spots with one of
  // their talks, never one of the exclusive pairs (3 and 17) beside the
  // other; then, while the bonus side mission is offered, the bonus hero
  // among the placed owned heroes (not the partner), weighted by 30 minus
  // its level unless it was the last visit's, and its bonus lines. Nothing
  // without the Basecamp database or the menu task.
  void computeNpcPlacement();
  // One step of making the placed characters and the partner: 0 creates
  // the actors that are missing, 1 waits for them, 2 shows them (a
  // character that forms an exclusive pair with the partner stays hidden)
  // and sends each non-partner to its spot (40077: the spot, its index and
  // count among the records of that spot, its actor), 3 ends. True when
  // done.
  bool updateSpawn();
  std::int32_t getSpawnStep() const { return spawnStep_; }
  const ovn::SimpleVector<BasecampNpcRecord>& getNpcs() const { return npcs_; }
  // The placed character of that index; null past the list.
  BasecampNpcRecord* npcAt(std::uint32_t index) { return index < npcs_.count() ? &npcs_[index] : nullptr; }
  const BasecampNpcRecord& getCurrentPartner() const { return partnerCurrent_; }
  std::uint64_t getBonusTalkCount() const { return bonusTalkCount_; }
  std::uint32_t getBonusTalkLine(std::uint64_t index) const {
    return index < bonusTalkCount_ ? bonusTalkLines_[index] : 0;
  }
  // The bonus hero joins the present heroes: the first empty slot, else the
  // last slot whose hero was not in the team at the start, else slot 4.
  void addBonusToPresent();
  // A character forms an exclusive pair with one of the placed.
  bool pairsWithPlaced(std::int32_t charaId) const;

  // ---- Walking and the menus ----
  // A frame of free walking: the input, then the key help: before a door
  // the door's (slot 1) and no talk's, else the talk's (slot 0) while a
  // talk target exists.
  void updateFreeWalk();
  // The pause key and decide while walking freely, and the view switch
  // (menu key 11: {512, 180052}, the talk key help follows the view); nothing
  // while a dialog is open or fade channel 1 covers the screen.
  void updateFreeWalkInput();
  // Decide: the door the player stands before opens its page (with the
  // fade); else a talk target starts its talk (state 8).
  void onDecide();
  // Opens the menu page (55 the pause menu) from the field or over a top
  // page; false when nothing opened (no menu task, a page the menu task
  // does not hold, a page that is not idle).
  bool openMenuPage(std::int32_t pageId, bool withFade);
  // The pause menu is asked for (from the field or an idle top page).
  void openPauseMenu();
  // A menu closed to the field (from the door of zone, -1 none): {512,
  // 180021} 0 around afterMenuClosed, {2, 20018} 0, then the return to
  // walking (state 7).
  void onMenuClosed(bool walkIn, std::int32_t zone);
  // What the menus changed comes back into the field: the partner and the
  // characters whose costume changed are made again, a player whose gender
  // changed is made again where it stood (as 301 or 302), the loading view
  // shows (kind 4) while any of them is made; then the return starts.
  void afterMenuClosed();
  // The return to walking, one step a frame: 0 the view back (a walk-in),
  // 1 the removed actors' delay and the player made again, 2 once the
  // characters are placed: the player held, the menus' end told
  // ({512, 180017} 1), the respawned player put back (180016, 180018), the
  // door told to place player and partner ({4, 40080} [zone], [player's,
  // partner's name hash]); 3 ten frames or the player's placement; 4 the
  // loading view closed and the base's music; 5 the fade in (1.5 s) and
  // the walk-in; 6 the gadgets told ({4, 40014} 1), the player free.
  void updateReturn(float dt);
  void aimReturnCamera(const ActorBase& player) const;
  std::int32_t getReturnStep() const { return returnStep_; }

  // ---- Talking ----
  // A character's state report: the first placed character of the hash
  // (not the partner) within 3.5 horizontally, in front of the player
  // (90 degrees either side of its facing) and facing the player (165
  // degrees either side of its own), becomes or stays the target, the
  // closest winning; one that fails is dropped. {512, 180051} names the
  // target's hash (0 none).
  void selectTalkTarget(std::uint32_t nameHash, const ovn::math::Vector4& position,
                        const ovn::math::Vector4& rotation);
  // The talk of the target ({32, 100012}: intsB [0], intsA the text ids,
  // bools [1], floats [1.0, 0.8, 3.0, 0.5, 0.3]): the bonus hero's bonus
  // lines while its side mission is offered and not accepted; else the
  // pair talk with the partner and the character's own lines in turn (the
  // first of its own lines marked heard).
  void startTalk();
  // A room talk line the player hears for the first time: its hero's
  // heard flag of that rank and index is set and the unlock notice is
  // prepared. Nothing for a line that is no room talk or was heard.
  void markTalkLineHeard(std::int32_t charaId, std::uint32_t textId);
  bool isUnlockNoticePending() const { return unlockNoticePending_ != 0; }
  // Locks the player's input (clears it) and tells the player's master
  // ({512, 180021} [lock]).
  void setPlayerInputLocked(bool lock);
  // The player's character leaves what it was doing (its action flags
  // reset) and goes back to waiting (state 2), so that a menu or a talk
  // never starts over a walk or a jump. Nothing without a player.
  void resetPlayerAction();
  float getTalkTargetDistance() const { return talkTargetDistance_; }
  // The help bar of the field: the message cleared, the field's key help,
  // opened; closeHelpBar closes it. Nothing without the help bar.
  static void restoreHelpBar();
  static void closeHelpBar();
  D2aActionKeyhelp* getActionKeyhelp() const { return actionKeyhelp_; }
  // The pause key is ignored while blocked (the briefing sets it).
  void setPauseBlocked(bool blocked) { pauseBlocked_ = blocked ? 1 : 0; }
  bool isPauseBlocked() const { return pauseBlocked_ != 0; }
  std::int32_t getTalkTarget() const { return talkTarget_; }
  std::int32_t getOpenedZone() const { return openedZone_; }

  // ---- Scene hooks ----
  // The base fades the screen in itself, in its intro.
  bool skipsFadeIn() const override { return true; }
  bool wantsAutoSave() const override { return true; }
  // The stage record's name id (the home base's current stage); 0 without
  // a record. The side-mission screen lists the base's offers only when it
  // is not 0.
  std::int32_t getStageValue() const override { return static_cast<std::int32_t>(getStageId()); }
  // The copy of the record for the stage's name, the free selection, and
  // while the intro has not begun the check of the selections; then the
  // unlocked tutorials (those the record marks, in the tutorial list's
  // order).
  void readUserRecord(UserSlotData& record) override;
  // The working copy, and the difficulty the briefing chose (none: the
  // record's stays).
  void writeUserRecord(UserSlotData& record) override;
  // The offers of the present heroes (hero, side mission, bonus flag) and,
  // while the base's menu task exists, the supports (-1 for one not
  // available in the stage).
  void storeSequenceData(SequenceVaskData& data) override;
  void beginLoad() override { setupStep_ = 0; }
  bool stepLoad() override;
  void onStartReady() override;
  void updateStage(float dt) override;
  // The scene frozen by the pause state: while walking freely the walking
  // input and the minimap still run.
  void executePaused(float dt) override;
  // The minimap.
  void draw(float dt) override;
  // The player at the "PLAYER_START_POSITION" marker (category 5: a gadget
  // by its label, another actor by its name), zero vectors without one.
  void collectStartPositions(ovn::SimpleVector<StartPosition>& list) const override;

private:
  BasecampTask(ovn::TaskBase* parent, const BasecampSequenceParam& param);
  // The handler of the scene's own subscription (a name of its own: the
  // scene base's every-category onMessage stays the base's).
  void onCampMessage(const message::messageData& message);
  void updateIntro(float dt);
  void startIntroFade();
  void updateResetNotice();
  void updateMenuOpening();
  void updateMenuState();
  void updateTalkEnd();
  void showBonusMissionDialog();
  void updateBonusDialog();
  void showTalkKeyhelp(bool show);
  void showZoneKeyhelp(bool show, std::int32_t zone);
  // {512, 180039} [bonus hero], [shown] while the bonus side mission is
  // offered; the state form shows it until accepted.
  void postBonusMarker(bool shown) const;
  void postBonusMarkerState() const { postBonusMarker(bonusMissionAccepted_ == 0); }
  void onActorStates(std::int32_t buffer, std::int32_t count);
  void onActorPlaced(std::uint32_t nameHash);
  // The key help's height by the player's view: 750 third person, 820
  // first person, 0 otherwise.
  static float talkKeyhelpY();
  // The player's gender and the partner as a menu or the pause opens from
  // the field (not while the pause menu is open).
  void keepMenuOpenState();
  // The player made again as the game task's player character, where it
  // stood before the menu.
  void respawnPlayerActor();
  void showMinimap(bool show) const;
  void updateMinimap(float dt) const;

  std::unique_ptr<message::MessageSubscription> subscription_;
  BasecampNpcRecord partnerRequested_;
  BasecampNpcRecord partnerCurrent_;
  std::uint8_t fadeStarted_ = 0;
  std::int32_t state_ = STATE_BASECAMP_INTRO;
  std::int32_t setupStep_ = 0;
  ovn::math::Vector4 playerPosition_{0.0f, 0.0f, 0.0f, 0.0f};
  ovn::math::Vector4 playerRotation_{0.0f, 0.0f, 0.0f, 0.0f};
  float stateTimer_ = 0.0f;
  ovn::SimpleString battleSetName_;
  std::uint32_t briefingReturnTextId_ = 0;
  std::uint8_t showResetNotice_ = 0;
  std::uint8_t freeHeroSelection_ = 0;
  std::uint8_t freeSelectionFlag_ = 0;
  std::int32_t presentHeroes_[kPresentSlots] = {-1, -1, -1, -1, -1};
  ovn::SimpleVector<SideMissionOffer> sideMissionOffers_;
  std::int32_t teamAtStart_[kPresentSlots] = {-1, -1, -1, -1, -1};
  std::int32_t bonusHero_ = -1;
  BasecampData basecampData_;
  ovn::SimpleVector<std::int32_t> unlockedTutorials_;
  std::int32_t pendingAreaPage_ = -1;
  std::uint8_t bonusMissionAccepted_ = 0;
  D2aActionKeyhelp* actionKeyhelp_ = nullptr;
  std::int32_t talkTarget_ = -1;
  float talkTargetDistance_ = -1.0f;
  std::int32_t openedZone_ = -1;
  std::int32_t returnStep_ = 0;
  std::int32_t returnCountdown_ = 0;
  std::uint8_t returnFadeStarted_ = 0;
  std::int32_t respawnDelay_ = 0;
  std::uint8_t respawnPlayer_ = 0;
  std::uint8_t partnerChanged_ = 0;
  std::int32_t genderAtMenuOpen_ = 0;
  std::int32_t partnerAtMenuOpen_ = -1;
  ovn::math::Vector4 savedPlayerPosition_{0.0f, 0.0f, 0.0f, 0.0f};
  ovn::math::Vector4 savedPlayerRotation_{0.0f, 0.0f, 0.0f, 0.0f};
  ovn::math::Vector4 savedCameraEye_{0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t unlockNoticeKind_ = 0;
  std::int32_t unlockNoticeChara_ = -1;
  std::int32_t unlockNoticeLine_ = 1;
  std::int32_t unlockNoticeSet_ = -1;
  std::uint8_t unlockNoticePending_ = 0;
  std::int32_t bonusDialogStep_ = 0;
  std::uint8_t resetNoticeOpen_ = 0;
  std::uint8_t returnWalkIn_ = 0;
  std::uint8_t pauseBlocked_ = 0;
  std::uint8_t pauseOpenedThisFrame_ = 0;
  std::uint8_t bonusTalkPlayed_ = 0;
  std::uint8_t roomNear_[kRoomCount] = {};
  ovn::SimpleVector<BasecampNpcRecord> npcs_;
  std::int32_t spawnStep_ = 0;
  std::uint64_t bonusTalkCount_ = 0;
  std::uint32_t bonusTalkLines_[BasecampNpcRecord::kMaxLines] = {};
};

}  // namespace vask
