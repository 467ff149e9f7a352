/*
 * Turns the duel messages into calls on the parts of one layout and steps that layout and its
 * parts each frame. onMessage() picks a method by code, and that method passes the event on to the
 * main, message and cursor parts, the cyber parts and, where it applies, the gauge. Both
 * onMessage() and update() try bindParts() first, because a part can play nothing until it has its
 * layout child. phase_ matters only to a showdown: update() watches it to engage the rush once the
 * intros are over.
 */
#include "game/hud/panels/rush_hud.h"

#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

constexpr std::int32_t kCodeSwitchOff = 5;
constexpr std::int32_t kCodeOver = 49;
constexpr std::int32_t kCodeRushStarted = 220121;
constexpr std::int32_t kCodeRushEngaged = 220122;
constexpr std::int32_t kCodePress = 220123;
constexpr std::int32_t kCodeRushDecided = 220124;
constexpr std::int32_t kCodeShowdownStarted = 220125;
constexpr std::int32_t kCodeShowdownCounts = 220126;
constexpr std::int32_t kCodeShowdownResult = 220127;

// An unbound part is passed over and keeps its state, since reset() would set that to -1 even
// without a task.
void resetPart(RushHudPart& part) {
  if (part.task()) part.reset();
}

}  // namespace

// The element owns the layout from here to its destructor. The parts merely point at children
// inside it, so they must not be used once it is destroyed.
RushHud::RushHud(ovn::TaskBase* parent)
    : HudInstance(parent, "RushHud", kKind),
      subscription_(kCategoryMask, [this](const message::messageData& m) { onMessage(m); }) {
  // Fractional frames (flag bit 0); loading starts at once.
  layout_ = ovn::memory::createTagged<ovn::D2aTask>("RushHud", ovn::memory::getHeap(0), kLayoutFile, 1);
}

RushHud::~RushHud() { ovn::memory::destroyTagged(layout_); }

bool RushHud::query() { return !layout_ || layout_->checkLoaded(); }

bool RushHud::isReady() {
  if (!layout_) return true;
  applyVisible(true);
  bindParts();
  return true;
}

void RushHud::bindParts() {
  // The manager may ask for readiness before the layout tree has loaded
  // (and not again): the parts are then bound by the first update or
  // message that finds it loaded.
  if (bound_ || !isD2aTreeLoaded(layout_)) return;
  // Makes every later call return at once. A second pass would run the setups again, which
  // restarts the flashes and stops cyber parts in mid-burst.
  bound_ = 1;
  setD2aTreeLayerAndDepth(layout_, kLayer, kDepth);
  main_.bind(findD2aChild(layout_, kMainChild, 0));
  main_.setup();
  message_.bind(findD2aChild(layout_, kMessageChild, 0));
  message_.setup();
  cursor_.bind(findD2aChild(layout_, kCursorChild, 0));
  cursor_.setup();
  cyberCount_ = 0;
  // Two names with three indices each fill six of the eight slots: 0 to 2 come from the first
  // name, 3 to 5 from the second.
  for (const char* child : kCyberChildren) {
    for (std::int32_t i = 0; i < 3; ++i) appendCyber(findD2aChild(layout_, child, i));
  }
  gauge_.bind(findD2aChild(layout_, kGaugeChild, 0));
  gauge_.setup();
}

void RushHud::appendCyber(ovn::D2aTask* task) {
  if (cyberCount_ >= kCyberCapacity) return;
  RushCyberPart& part = cyber_[cyberCount_++];
  part.bind(task);
  part.setup();
}

void RushHud::update(float dt) {
  if (!isVisible() || !layout_) return;
  bindParts();
  // The layout steps before the parts, so their end-of-animation checks read its state after this
  // frame's step.
  layout_->update(dt);
  main_.update(dt);
  message_.update(dt);
  cursor_.update(dt);
  eachCyber([dt](RushCyberPart& part) { part.update(dt); });
  gauge_.update(dt);
  if (phase_ != kShowdownIntro) return;
  const ovn::D2aTask* mainTask = main_.task();
  // Ready means past state 0, without a task, or with "in" ended or replaced. Usually
  // main_.update() above has already moved the part to standby in the frame its intro ended.
  const bool mainReady = main_.state() != 0 || !mainTask || !mainTask->isPlayingLabel("in") || mainTask->isAnimeEnd();
  const ovn::D2aTask* cursorTask = cursor_.task();
  if (cursor_.state() == 0 && cursorTask && cursorTask->isPlayingLabel("in") && !cursorTask->isAnimeEnd()) return;
  if (!mainReady) return;
  // The gauge is left out because its own update() goes from intro to tug-of-war. Setting phase_
  // afterwards makes this happen once per showdown instead of restarting the labels every frame.
  eachRushPart([](RushHudPart& part) { part.startRush(); });
  eachCyber([](RushCyberPart& part) { part.startRush(); });
  phase_ = kRunning;
}

void RushHud::hudParallelUpdate(float dt) { update(dt); }

void RushHud::hudParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  if (pause && pause->isMenuOpen()) update(dt);
}

void RushHud::hudParallelPostUpdate(float) {
  if (!isAllowedByEvent() || !isDrawEnabled() || !layout_ || !isVisible()) return;
  ++drawnFrames_;
  layout_->draw();
}

void RushHud::hideGauge() {
  if (ovn::D2aTask* task = gauge_.task()) task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
}

// phase_ stays untouched: a plain rush is engaged by its own message, not by update(). Its gauge
// is hidden, as only a showdown uses it.
void RushHud::startRush() {
  if (!layout_) return;
  applyVisible(true);
  eachRushPart([](RushHudPart& part) { part.start(); });
  hideGauge();
  eachCyber([](RushCyberPart& part) { part.start(); });
}

void RushHud::engageRush() {
  if (!layout_) return;
  eachRushPart([](RushHudPart& part) { part.startRush(); });
  hideGauge();
  eachCyber([](RushCyberPart& part) { part.startRush(); });
}

void RushHud::hitRush() {
  if (!layout_) return;
  eachRushPart([](RushHudPart& part) { part.hit(); });
  gauge_.hit();
  eachCyber([](RushCyberPart& part) { part.hit(); });
}

void RushHud::finishRush() {
  if (!layout_) return;
  eachRushPart([](RushHudPart& part) { part.finish(); });
  hideGauge();
  eachCyber([](RushCyberPart& part) { part.finish(); });
}

void RushHud::startShowdown() {
  if (!layout_) return;
  eachRushPart([](RushHudPart& part) { part.start(); });
  gauge_.start();
  eachCyber([](RushCyberPart& part) { part.start(); });
  phase_ = kShowdownIntro;
}

void RushHud::setShowdownCounts(std::int32_t player, std::int32_t opponent) {
  if (!layout_) return;
  gauge_.setCounts(player, opponent);
}

void RushHud::finishShowdown(std::int32_t player, std::int32_t opponent) {
  if (!layout_) return;
  // The final counts go in before finish(), because the gauge's end position and flash colour
  // depend on who won.
  gauge_.setCounts(player, opponent);
  eachRushPart([](RushHudPart& part) { part.finish(); });
  gauge_.finish();
  eachCyber([](RushCyberPart& part) { part.finish(); });
}

void RushHud::resetAll() {
  if (!layout_) return;
  eachRushPart(resetPart);
  resetPart(gauge_);
  eachCyber([](RushCyberPart& part) { resetPart(part); });
  // Leaving kShowdownIntro keeps a duel that ended during its intro from being engaged by the next
  // update().
  phase_ = kIdle;
}

void RushHud::onMessage(const message::messageData& message) {
  // Lets a message that comes before the first update() reach bound parts. While the tree is still
  // loading, play() on a part records the state but starts no label.
  if (layout_) bindParts();
  const message::appendData& data = message.data;
  const auto value = [&data](std::uint32_t i) { return i < data.intsA.size() ? data.intsA.at(i) : 0; };
  switch (message.code) {
    case kCodeSwitchOff: disable(); break;
    case kCodeOver: resetAll(); break;
    case kCodeRushStarted: startRush(); break;
    case kCodeRushEngaged: engageRush(); break;
    case kCodePress: hitRush(); break;
    case kCodeRushDecided: finishRush(); break;
    case kCodeShowdownStarted: startShowdown(); break;
    case kCodeShowdownCounts: setShowdownCounts(value(0), value(1)); break;
    case kCodeShowdownResult: finishShowdown(value(0), value(1)); break;
    default: break;
  }
}

}  // namespace vask
