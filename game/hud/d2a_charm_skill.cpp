/*
 * Shows a menu of charm skill slots that holds the game paused while it is open. execute() watches
 * for the opening key chord and requests the pause; executePaused() then fills the panel, plays
 * "in", "loop" and "out", and reads the input. Using a skill only sends a message with the slot
 * number, and finish() closes the menu and requests the resume. A separate arrow layout shares
 * menuState_ but makes no pause request. query() must have completed its one-time set-up first.
 */
#include "game/hud/d2a_charm_skill.h"

#include <cstdio>

#include "engine/app/config.h"
#include "engine/app/message/message_send.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/core/value_packing.h"
#include "engine/input/controller.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/stage/pause_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

// The single instance, set by createInstance() and cleared by the destructor.
D2ACharmSkill* charmSkill = nullptr;

// The dimming rectangle and the base panel use layer 30 and the slot tags layer 31, which keeps
// the two apart.
constexpr std::int32_t kTopLayer = 31;
constexpr std::int32_t kPanelLayer = 30;
constexpr float kRootTransform[5] = {0.0f, 0.0f, 2.0f, 1.9852941f, 1.0f};
constexpr float kDimAlpha = 0.775f;
constexpr std::int32_t kCostValue = 40;

// A layout that is absent has nothing to play: its labels count as played
// out, so the menu still closes and resumes the game.
bool labelEnded(const ovn::D2aTask* task, const char* label) { return !task || isD2aLabelEndReached(task, label); }

// May return null. The loop flag is cleared so that a label can reach its end, which the menu's
// state changes wait for; repeating is done by hand in executePaused().
ovn::D2aTask* newLayout(const char* file) {
  ovn::D2aTask* task = ovn::memory::createTagged<ovn::D2aTask>(D2ACharmSkill::kTag, ovn::memory::getHeap(0), file, 1);
  if (task) {
    task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
    setD2aTreeLayer(task, kTopLayer);
  }
  return task;
}

}  // namespace

const char* D2ACharmSkill::tagLabel(std::int32_t state) {
  // Indexed by tag state, so the order must match the kTag constants, with kTagActiveSet last. Any
  // state outside that range falls back to "none".
  static const char* const labels[] = {"in",          "loop",       "out",     "none",      "not_passive",
                                       "not_active",  "passive",    "active",  "active_set"};
  return state >= 0 && state <= kTagActiveSet ? labels[state] : "none";
}

D2ACharmSkill* D2ACharmSkill::createInstance(ovn::TaskBase* parent) {
  if (!charmSkill && parent) charmSkill = new (kTag) D2ACharmSkill(parent);
  return charmSkill;
}

D2ACharmSkill* D2ACharmSkill::getInstance() { return charmSkill; }

D2ACharmSkill::D2ACharmSkill(ovn::TaskBase* parent) : D2AManualBaseTask(parent, kTag, 0, 0) {
  baseLayout_ = newLayout(kBaseFile);
  arrowLayout_ = newLayout(kArrowFile);
  for (std::int32_t n = 0; n < kSlots; ++n) digitTextures_[n].load(kDigitFiles[n]);
}

D2ACharmSkill::~D2ACharmSkill() {
  // A menu killed while it holds the game must not leave it frozen.
  if (menuState_ != kClosed) {
    if (PauseTask* pause = PauseTask::getInstance()) pause->requestResume(kPauseBit);
  }
  if (charmSkill == this) charmSkill = nullptr;
  ovn::memory::destroyTagged(baseLayout_);
  ovn::memory::destroyTagged(arrowLayout_);
}

Hero* D2ACharmSkill::playerHero() {
  const ActorManager* actors = ActorManager::getInstance();
  auto* hero = dynamic_cast<Hero*>(actors ? actors->getPlayerActor(false) : nullptr);
  // The result is non-null only for a Hero that is the player's and has a work record; a missing
  // actor manager or another actor type gives null through the cast.
  return hero && hero->isPlayerHero() && hero->getPlayerWork() ? hero : nullptr;
}

bool D2ACharmSkill::holds(const Hero& hero, std::int32_t slot) const {
  const PlayerWork* work = hero.getPlayerWork();
  // An id of zero or less marks an empty slot.
  return work && work->charmSkillId(slot) > 0;
}

bool D2ACharmSkill::usable(const Hero& hero, std::int32_t slot) const { return hero.charmSkillState(slot) == 1; }

ovn::D2aTask* D2ACharmSkill::tagLayout(std::int32_t n) const {
  return n >= 0 && n < kSlots ? findD2aChild(baseLayout_, kTagLayout, n) : nullptr;
}

bool D2ACharmSkill::query() {
  if (!isD2aTreeLoaded(baseLayout_) || !isD2aTreeLoaded(arrowLayout_)) return false;
  bool digitsLoading = false;
  // The call stands left of the "||" so that every texture is updated on each poll; the other way
  // round, the first one still loading would stop the rest from being updated.
  for (ovn::Texture& digit : digitTextures_) digitsLoading = digit.updateWhenLoaded() || digitsLoading;
  if (digitsLoading) return false;
  // The set-up runs once, so a further query() does not reset the selection.
  if (!prepared_) {
    prepared_ = true;
    bool tags = baseLayout_ != nullptr;
    // Once tags is false, tagLayout() is no longer called, so an absent base layout is never
    // searched.
    for (std::int32_t n = 0; n < kSlots; ++n) tags = tags && tagLayout(n);
    // A base layout without its three tags (one that failed to load) has
    // no menu to show: the overlay stays off rather than holding up the
    // battle scene's start.
    if (Hero* hero = playerHero(); hero && tags) refreshPanel(*hero);
    setD2aTreeLoop(arrowLayout_, false);
    setActive(tags);
  }
  return true;
}

// Runs at set-up and again at each opening, so the panel follows changes in the held skills. The
// selection goes back to the first held slot every time.
bool D2ACharmSkill::refreshPanel(Hero& hero) {
  if (baseLayout_) {
    char key[40];
    // A cost of 40 gives "SYS_menu_charmskill_00040", which fits the 40-byte buffer.
    std::snprintf(key, sizeof key, "SYS_menu_charmskill_%05d", kCostValue);
    ovn::SimpleStringWide cost;
    getText(key, cost);
    baseLayout_->setTextByHash(ovn::crc32String("m_shouhi"), cost.empty() ? u"" : cost.c_str());
    setD2aTreeLayer(baseLayout_, kPanelLayer);
  }
  for (std::int32_t n = 0; n < kSlots; ++n) {
    if (ovn::D2aTask* tag = tagLayout(n)) {
      // The tags are held still here and start playing when the base has finished "in".
      stopD2aTree(tag);
      setD2aTreeLayer(tag, kTopLayer);
      tag->setTextureObject("t_suuji", digitTextures_[n]);
    }
  }
  // The first held slot becomes the active one and later held slots passive. With slot 0 empty and
  // 1 and 2 held and usable, the tags read "none", "active", "passive".
  hasChoice_ = false;
  for (std::int32_t n = 0; n < kSlots; ++n) {
    if (!holds(hero, n)) {
      setTagState(n, kTagNone);
    } else if (!hasChoice_) {
      hasChoice_ = true;
      selected_ = n;
      setTagState(n, usable(hero, n) ? kTagActive : kTagNotActive);
    } else {
      setTagState(n, usable(hero, n) ? kTagPassive : kTagNotPassive);
    }
  }
  // With no skill held there is nothing to describe, so the info line is emptied.
  if (!hasChoice_ && baseLayout_) baseLayout_->setTextByHash(ovn::crc32String("m_info_message"), u"");
  return true;
}

void D2ACharmSkill::setTagState(std::int32_t n, std::int32_t state) {
  // Kept so that executePaused() knows which label to restart when the tag reaches its end.
  tagStates_[n] = state;
  setD2aFrameToLabelStart(tagLayout(n), tagLabel(state));
}

void D2ACharmSkill::select(Hero& hero, std::int32_t n) {
  if (!holds(hero, n)) return;
  // The old slot is made passive before the new one is made active; when both are the same slot,
  // it therefore ends up active.
  setTagState(selected_, usable(hero, selected_) ? kTagPassive : kTagNotPassive);
  setTagState(n, usable(hero, n) ? kTagActive : kTagNotActive);
  selected_ = n;
}

void D2ACharmSkill::openArrow() {
  // The arrow opens only from the closed state, so it cannot replace an open menu.
  if (menuState_ != kClosed) return;
  menuState_ = kArrow;
  setD2aTreeFrame(arrowLayout_, 0.0f);
  playD2aTree(arrowLayout_);
  arrowSpeed_ = 1.0f;
}

void D2ACharmSkill::closeArrow() {
  if (menuState_ != kArrow) return;
  menuState_ = kArrowOut;
  setD2aFrameToLabelStart(arrowLayout_, "out");
}

void D2ACharmSkill::execute(float) {
  if (!enabled_) return;
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!player) {
    // The menu cannot go on without a player, so it is closed here, which also gives up its pause
    // request.
    if (menuState_ >= kOpening && menuState_ != kArrow && menuState_ != kArrowOut) finish();
    return;
  }
  // From here on an open menu belongs to executePaused(). The arrow states pass, so the chord can
  // open the menu while the arrow shows.
  if (menuState_ >= kOpening && menuState_ != kArrow && menuState_ != kArrowOut) return;
  if (player->getControllerKind() == 0) return;
  const ovn::Controller* controller = ovn::Controller::getInstance();
  if (!controller) return;
  const std::uint64_t held = controller->slot(static_cast<std::int32_t>(controller->getCurrentPad())).held;
  // Tests held keys, not fresh presses, so the two parts of the chord may go down in either order.
  if ((held & kChordKey) == 0 || (held & kChordWith) == 0) return;
  // Only marks the menu as opening; the panel is filled on the first paused update, and draw()
  // shows nothing of it until then.
  menuState_ = kOpening;
  playD2aTree(baseLayout_);
  if (PauseTask* pause = PauseTask::getInstance()) pause->requestPause(kPauseBit);
}

void D2ACharmSkill::executePaused(float dt) {
  if (!enabled_) return;
  Hero* hero = playerHero();
  if (!hero) {
    // The player (or its work record) went while the menu held the game.
    if (menuState_ >= kOpening && menuState_ != kArrow && menuState_ != kArrowOut) finish();
    return;
  }
  if (menuState_ == kOpening) {
    refreshPanel(*hero);
    // Falls through, so "in" already advances in this same update.
    menuState_ = kIn;
  }
  if (menuState_ < kIn) return;
  if (baseLayout_) {
    baseLayout_->setObjectTransformByHash(ovn::crc32String("_root_"), kRootTransform, 0);
    baseLayout_->update(dt);
  }
  switch (menuState_) {
    case kIn:
      // "in" has to finish before the menu accepts a use or a cancel, both of which require kLoop.
      if (labelEnded(baseLayout_, "in")) {
        menuState_ = kLoop;
        for (std::int32_t n = 0; n < kSlots; ++n) playD2aTree(tagLayout(n));
      }
      break;
    case kLoop:
      // The layout's own looping is off, so the label is restarted by hand.
      if (labelEnded(baseLayout_, "loop")) setD2aFrameToLabelStart(baseLayout_, "loop");
      break;
    case kOut:
      if (labelEnded(baseLayout_, "out")) {
        finish();
        // The menu is closed now, so the tags and the input are skipped.
        return;
      }
      break;
    default: break;
  }
  // Each tag repeats the label of its own state, during "out" as well, so a tag set to
  // "active_set" keeps playing while the panel leaves.
  if (menuState_ == kLoop || menuState_ == kOut) {
    for (std::int32_t n = 0; n < kSlots; ++n) {
      ovn::D2aTask* tag = tagLayout(n);
      if (tag && isD2aLabelEndReached(tag, tagLabel(tagStates_[n]))) setD2aFrameToLabelStart(tag, tagLabel(tagStates_[n]));
    }
  }
  readInput(*hero);
}

void D2ACharmSkill::readInput(Hero& hero) {
  const ovn::Controller* controller = ovn::Controller::getInstance();
  // Keys count only while this controller's reader is also its focus owner.
  if (!controller || controller->focusOwner_ != controller->reader_) return;
  const std::uint64_t pressed = controller->slot(static_cast<std::int32_t>(controller->getCurrentPad())).pressed;
  // Pressing use on a slot that is held but not usable sends nothing and leaves the menu open.
  if (menuState_ == kLoop && (pressed & kUseKey) && holds(hero, selected_) && usable(hero, selected_)) {
    message::appendData data;
    // The message carries the slot number, not the skill id; the hero is identified by its net
    // index.
    data.intsB.push(selected_);
    message::sendMessage({kCategory, kCodeUse, hero.getNetIndex()}, message::ROUTE_LOCAL, false, data);
    close();
    setTagState(selected_, kTagActiveSet);
  } else if (menuState_ == kLoop && (pressed & kCancelKey)) {
    close();
  } else if ((pressed & kDownKeys) && hasChoice_) {
    // Looks one and two slots ahead with wrap-around, then at the current one: from slot 2 it
    // tries 0, 1 and 2. Empty slots are passed over, and a lone held slot selects itself again.
    // The steps assume three slots.
    for (std::int32_t step : {1, 2, 0}) {
      const std::int32_t n = (selected_ + step) % kSlots;
      if (holds(hero, n)) {
        select(hero, n);
        break;
      }
    }
  } else if ((pressed & kUpKeys) && hasChoice_) {
    // Two steps forward among three slots are one step back, which avoids a negative remainder:
    // from slot 0 it tries 2, 1 and 0.
    for (std::int32_t step : {2, 1, 0}) {
      const std::int32_t n = (selected_ + step) % kSlots;
      if (holds(hero, n)) {
        select(hero, n);
        break;
      }
    }
  }
}

void D2ACharmSkill::close() {
  // Only a menu in its loop can close, so "out" starts once and is not restarted by another call.
  if (menuState_ != kLoop) return;
  menuState_ = kOut;
  setD2aFrameToLabelStart(baseLayout_, "out");
}

void D2ACharmSkill::finish() {
  // Marked closed before the resume request, so the destructor does not request it a second time.
  // The request uses the same pause bit as execute().
  menuState_ = kClosed;
  resetD2aTree(baseLayout_);
  if (PauseTask* pause = PauseTask::getInstance()) pause->requestResume(kPauseBit);
}

void D2ACharmSkill::draw(float) {
  // Turning the UI switch off hides the menu only; its states, its input and the pause carry on.
  if (!enabled_ || !ovn::Config::isSwitchOn(ovn::Config::kDrawUI)) return;
  if (menuState_ == kArrow || menuState_ == kArrowOut) {
    if (arrowLayout_) {
      arrowLayout_->applyCurrentFrame();
      arrowLayout_->draw();
    }
    // The arrow is drawn alone, without the dimming rectangle or the panel.
    return;
  }
  if (menuState_ < kIn) return;
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    const ovn::RenderManager* render = ovn::RenderManager::getInstance();
    const ovn::LayerManager* layers = render ? render->getLayerManager() : nullptr;
    // The helper is shared, so its previous layer is kept and put back after the rectangle.
    // Without a render manager the layer passed is null.
    ovn::LayerListElement* saved = helper->setLayer(layers ? layers->getLayer(kPanelLayer) : nullptr);
    const float rgba[4] = {0.0f, 0.0f, 0.0f, kDimAlpha};
    const std::uint32_t color = ovn::math::colorToArgb8(rgba);
    const float depth = 1.0f;
    // Drawn before the panel: black at 0.775 opacity over the whole screen, which leaves the
    // paused scene faintly visible.
    helper->drawScreenRect(&depth, &color, ovn::Draw2DOptions{}, nullptr);
    helper->setLayer(saved);
  }
  if (baseLayout_) {
    baseLayout_->applyCurrentFrame();
    baseLayout_->draw();
  }
}

}  // namespace vask
