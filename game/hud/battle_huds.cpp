/*
 * Keeps two singleton HUD tasks: one drives the game-over screen, the other builds the battle HUD
 * elements and fans calls out to them. Both publish themselves in a file-level pointer from their
 * constructor and withdraw it in their destructor, so the create calls return that pointer instead
 * of the new expression's result. The manager fills its element list once, during construction,
 * and from then on walks it in creation order. Its flag hudShown_ gates just the two post-update
 * passes; hiding through it leaves the elements' own show state alone.
 */
#include "game/hud/battle_huds.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "game/enemy/kind/d2a_boss_robo_hud.h"
#include "game/event/runtime/event_manager.h"
#include "game/hud/d2a_ultimate_alert_hud.h"
#include "game/hud/cinematic_message_hud.h"
#include "game/hud/contact_window_hud.h"
#include "game/hud/hud_challenge_mission.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/panels/rush_hud.h"
#include "game/hud/panels/sector_info_hud.h"
#include "game/hud/panels/chain_combo_hud.h"
#include "game/hud/panels/charm_skill_hud.h"
#include "game/hud/panels/hud_sector_jump.h"
#include "game/hud/panels/d2a_game_over.h"
#include "game/hud/panels/mission_summary_hud.h"
#include "game/hud/player_info_hud.h"
#include "game/hud/profit_info_hud.h"
#include "game/hud/panels/principal_info_hud.h"
#include "game/hud/panels/sector_rank_info_hud.h"
#include "game/hud/panels/sp_side_mission_summary_hud.h"
#include "game/hud/panels/support_cut_in_hud.h"
#include "game/hud/panels/tactical_info_hud.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"

namespace vask {

// ---- D2APlayerInfoHUD -----------------------------------------------------------

namespace {
D2APlayerInfoHUD* playerInfoHud = nullptr;
}  // namespace

D2APlayerInfoHUD* D2APlayerInfoHUD::createInstance(ovn::TaskBase* parent) {
  // The constructor stores the new object in playerInfoHud, so the result of new needs no variable
  // here. A second call ignores its parent and returns the existing owner.
  if (!playerInfoHud && parent) new ("D2APlayerInfoHUD") D2APlayerInfoHUD(parent);
  return playerInfoHud;
}

D2APlayerInfoHUD* D2APlayerInfoHUD::getInstance() { return playerInfoHud; }

D2APlayerInfoHUD::D2APlayerInfoHUD(ovn::TaskBase* parent)
    : D2AManualBaseTask(parent, "D2APlayerInfoHUD", 0, 0),
      subscription_(kCategoryMask, [this](const message::messageData& m) { onMessage(m); }) {
  playerInfoHud = this;
  screens_.setGrowth(2.0f);
  screens_.reserve(8);
  // The screen gets the owner's parent, not the owner, and is thus a sibling that the tree may
  // delete first. That is why each later use compares the stored pointer with
  // D2AGameOver::getInstance() before following it.
  if (D2AGameOver* screen = D2AGameOver::createInstance(parent)) screens_.push(screen);
}

D2APlayerInfoHUD::~D2APlayerInfoHUD() {
  if (playerInfoHud == this) playerInfoHud = nullptr;
  // The screen is a task of its own: the tree deletes it.
  screens_.clear();
}

void D2APlayerInfoHUD::execute(float dt) {
  for (D2AGameOver* screen : screens_) {
    // Compares addresses without dereferencing: a stored pointer whose screen is gone no longer
    // equals the instance and is skipped.
    if (screen == D2AGameOver::getInstance()) screen->execute(dt);
  }
}

void D2APlayerInfoHUD::onMessage(const message::messageData& message) {
  if (message.code != kCodeDefeated) return;
  for (D2AGameOver* screen : screens_) {
    if (screen == D2AGameOver::getInstance()) screen->start(message.data.tag);
  }
}

void D2APlayerInfoHUD::setMode(std::int32_t mode) {
  D2AGameOver* screen = screens_.count() > 0 ? screens_[0] : nullptr;
  if (screen != D2AGameOver::getInstance()) screen = nullptr;
  // Tests the old mode, so mode_ must be written last. From the initial -1, setMode(0) just starts
  // the screen and a following setMode(1) cancels it; setMode(0) while already in mode 0 cancels
  // and then starts it again.
  if (screen && mode_ == 0) screen->cancel();
  if (screen && mode == 0) screen->start();
  mode_ = mode;
}

bool D2APlayerInfoHUD::isGameOverActive() const {
  const D2AGameOver* screen = screens_.count() > 0 ? screens_[0] : nullptr;
  return screen && screen == D2AGameOver::getInstance() && screen->isScreenActive();
}

// ---- D2APlayerHUD ---------------------------------------------------------------

namespace {
D2APlayerHUD* playerHud = nullptr;

// An element the collision passes run: alive, active, not suspended.
bool isCollisionRunnable(const HudBase& hud) { return !hud.isDead() && hud.isActive() && !hud.isSuspended(); }
}  // namespace

D2APlayerHUD* D2APlayerHUD::createInstance(ovn::TaskBase* parent, const PlayerHudSetup& setup) {
  if (!playerHud && parent) new ("D2APlayerHUD") D2APlayerHUD(parent, setup);
  return playerHud;
}

D2APlayerHUD* D2APlayerHUD::getInstance() { return playerHud; }

D2APlayerHUD::D2APlayerHUD(ovn::TaskBase* parent, const PlayerHudSetup& setup)
    : D2AManualBaseTask(parent, "D2APlayerHUD", 0, 0),
      subscription_(kCategory, [](const message::messageData& message) { onMessage(message); }),
      setup_(setup) {
  // Set before the elements are made, so code running in their creation can already reach the
  // manager through getInstance().
  playerHud = this;
  huds_.setGrowth(2.0f);
  createElements();
}

void D2APlayerHUD::createElements() {
  auto add = [this](HudBase* hud) {
    // An element that could not be made is left out, which lets the loops over huds_ dereference
    // without a null check.
    if (hud) huds_.push(hud);
  };
  // The record's byte after the team is the battle's side swap, which the
  // minimap takes as its distinct-masters flag and the cinematic messages,
  // negated, as their variant-text flag.
  const std::uint8_t variantTexts = setup_.sideSwap ? 0 : 1;
  ActiveSkillConfig skills;
  skills.charaId = setup_.charaId;
  skills.actorId = static_cast<std::int32_t>(setup_.actorId);
  std::copy(std::begin(setup_.skills), std::end(setup_.skills), skills.skills);
  // The two blocks are copied back to back and must fill the equipment array exactly; a size
  // change in either record stops the build here instead of overrunning the array or leaving a
  // gap.
  static_assert(sizeof(setup_.blockA) + sizeof(setup_.blockB) == sizeof(skills.equipment));
  std::memcpy(skills.equipment, setup_.blockA, sizeof(setup_.blockA));
  // The cast to bytes makes the offset count bytes, whatever the array's element type is.
  std::memcpy(reinterpret_cast<std::uint8_t*>(skills.equipment) + sizeof(setup_.blockA), setup_.blockB,
              sizeof(setup_.blockB));
  std::copy(std::begin(setup_.shared), std::end(setup_.shared), skills.sharedEquipment);

  // The order of these calls fixes the order in which the passes, the show and hide calls and the
  // ready steps reach the elements.
  add(MissionSummaryHud::createInstance(this));
  add(CharmSkillHud::createInstance(this));
  add(PlayerInfoHud::seTask(this));
  add(ActiveSkillHud::setTask(this, skills));
  add(PrincipalInfoHud::createInstance(this));
  add(TacticalInfoHud::createInstance(this));
  add(SpSideMissionSummaryHud::createInstance(this));
  add(SectorRankInfoHud::createInstance(this));
  add(CinematicMessageHud::createInstance(this, &variantTexts));
  add(SectorInfoHud::createInstance(this));
  add(MinimapHud::createInstance(this, setup_.sideSwap));
  add(ContactWindowHud::createInstance(this));
  add(ChainComboHud::createInstance(this));
  add(SupportCutInHud::setTask(this));
  add(D2aBossRoboHud::createInstance(this));
  add(HudSectorJump::createInstance(this));
  if (NetTask::isOnlineActive()) {
    add(D2aUltimateAlertHud::createInstance(this, setup_.team, false));
  } else {
    add(RushHud::createInstance(this));
    add(ProfitInfoHud::seTask(this));
    add(HudChallengeMission::seTask(this));
  }
}

D2APlayerHUD::~D2APlayerHUD() {
  if (playerHud == this) playerHud = nullptr;
  huds_.clear();
}

bool D2APlayerHUD::query() {
  // One inactive element holds back the whole HUD: nothing is made visible until the loop has
  // passed them all, so the elements appear together. An empty list passes at once.
  for (const HudBase* hud : huds_) {
    if (!hud->isActive()) return false;
  }
  setAllVisible(true);
  hudShown_ = 1;
  return true;
}

void D2APlayerHUD::execute(float) {
  const NetTask* net = NetTask::getInstance();
  // Offline the flag is left as the messages set it. With the online flag it is rewritten on each
  // call, so a value set by a message lasts only until the next one.
  if (!net || !net->hasOnlineFlag()) return;
  const EventManager* events = EventManager::getInstance();
  // Without an event manager no event counts as playing, and the HUD is shown.
  hudShown_ = events && events->isTriggerEventPlaying() ? 0 : 1;
}

void D2APlayerHUD::setAllShown(bool show) { setShownByKind(HudBase::kKindAll, show); }

void D2APlayerHUD::setShownByKind(std::uint32_t kindMask, bool show) {
  for (HudBase* hud : huds_) {
    // The element's kind must lie wholly inside the mask, a shared bit is not enough: kind 0x3
    // with mask 0x1 gives 0x1, which differs from 0x3, and is skipped, while kind 0x1 with mask
    // 0x3 matches.
    if ((hud->kind() & kindMask) != hud->kind()) continue;
    if (show) {
      hud->show();
    } else {
      hud->hide();
    }
  }
}

void D2APlayerHUD::setAllVisible(bool visible) {
  for (HudBase* hud : huds_) hud->applyVisible(visible);
}

bool D2APlayerHUD::isAllReady() {
  ++allReadyCalls_;
  for (HudBase* hud : huds_) {
    // Returns at the first element that is not ready, so the ones after it do not get their ready
    // step in this call. The counter above includes such failed calls.
    if (!hud->isReady()) return false;
  }
  return true;
}

void D2APlayerHUD::onMessage(const message::messageData& message) {
  D2APlayerHUD* hud = playerHud;
  if (!hud) return;
  switch (message.code) {
    case kCodeHide: {
      const GameTask* game = GameTask::getInstance();
      // In a special mode (index other than -1) the hide request is ignored; the stop code below
      // has no such exception.
      if (game && game->specialModeIndex() != -1) return;
      const auto& ints = message.data.intsA;
      // A message without integers hides, as does a first value of 0 or 2; a first value of 1, for
      // example, leaves the flag unchanged.
      if (ints.size() == 0 || ints.at(0) == 0 || ints.at(0) == 2) hud->hudShown_ = 0;
      return;
    }
    case kCodeStop:
      hud->hudShown_ = 0;
      return;
    case kCodeResume:
      hud->hudShown_ = 1;
      return;
    default:
      return;
  }
}

void D2APlayerHUD::collisionParallelUpdate(float dt) {
  // Checks the manager itself first: while it is dead, inactive or suspended, no element gets this
  // pass, whatever the element's own state.
  if (!isRunnable()) return;
  for (HudBase* hud : huds_) {
    if (isCollisionRunnable(*hud)) hud->collisionParallelUpdate(dt);
  }
}

void D2APlayerHUD::collisionParallelUpdatePaused(float dt) {
  if (!isRunnable()) return;
  for (HudBase* hud : huds_) {
    if (isCollisionRunnable(*hud)) hud->collisionParallelUpdatePaused(dt);
  }
}

void D2APlayerHUD::collisionParallelPostUpdate(float dt) {
  // Only the post-update looks at hudShown_; the updates above keep running, so elements go on
  // advancing while the HUD is hidden.
  if (!isRunnable() || hudShown_ == 0) return;
  for (HudBase* hud : huds_) {
    if (isCollisionRunnable(*hud)) hud->collisionParallelPostUpdate(dt);
  }
}

void D2APlayerHUD::hudParallelUpdate(float dt) {
  for (HudBase* hud : huds_) {
    // Unlike the collision passes, the HUD passes skip only dead elements and do not ask for the
    // manager's state, so inactive or suspended elements are still called.
    if (!hud->isDead()) hud->hudParallelUpdate(dt);
  }
}

void D2APlayerHUD::hudParallelUpdatePaused(float dt) {
  for (HudBase* hud : huds_) {
    if (!hud->isDead()) hud->hudParallelUpdatePaused(dt);
  }
}

void D2APlayerHUD::hudParallelPostUpdate(float dt) {
  if (hudShown_ == 0) return;
  for (HudBase* hud : huds_) {
    if (!hud->isDead()) hud->hudParallelPostUpdate(dt);
  }
}

}  // namespace vask
