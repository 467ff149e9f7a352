/*
 * Keeps one animated layout behind the menu pages and moves its list frame and list length between
 * looping states. setKind picks the animations, execute binds the state objects once the layout is
 * ready and then steps them, and each onFinished moves a finished animation on to its resting
 * state. draw ends the cycle by clearing visible_ once the whole layout has stopped playing, and
 * the next setKind with a kind other than 0 sets it again.
 */
#include "game/flow/scroll_background.h"

#include <algorithm>

#include "game/ui/d2a_tree.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

D2aScrollBackground* scrollBackgroundInstance = nullptr;

// The values index the label table in labelName, and onFinished relies on their order: in and
// loop, the two lowest, lead to loop, the others to none.
enum FrameState : std::int32_t { kFrameIn = 0, kFrameLoop = 1, kFrameOut = 2, kFrameNone = 3 };
enum LengthState : std::int32_t { kLoopShort = 0, kToLong = 1, kLoopLong = 2, kToShort = 3 };

}  // namespace

const char* D2aScrollBackground::ListFrame::labelName(std::int32_t state) const {
  static constexpr const char* kLabels[] = {"in", "loop", "out", "none"};
  return state >= 0 && state <= 3 ? kLabels[state] : "";
}

void D2aScrollBackground::ListFrame::onFinished(std::int32_t state) {
  if (state >= 0 && state <= 3) setState(state <= kFrameLoop ? kFrameLoop : kFrameNone, false, true);
}

const char* D2aScrollBackground::ListLength::labelName(std::int32_t state) const {
  static constexpr const char* kLabels[] = {"loop_short", "to_long", "loop_long", "to_short"};
  return state >= 0 && state <= 3 ? kLabels[state] : "";
}

void D2aScrollBackground::ListLength::onFinished(std::int32_t state) {
  if (state >= 0 && state <= 3) setState(state == kToLong || state == kLoopLong ? kLoopLong : kLoopShort, false, true);
}

D2aScrollBackground::D2aScrollBackground(ovn::TaskBase* parent) : TaskBase(parent, "D2aScrollBackground", 0, 0) {
  layout_.load(kLayoutFile);
}

D2aScrollBackground* D2aScrollBackground::create(ovn::TaskBase* parent) {
  if (!scrollBackgroundInstance && parent)
    scrollBackgroundInstance = new ("D2aScrollBackground::instance__") D2aScrollBackground(parent);
  return scrollBackgroundInstance;
}

D2aScrollBackground* D2aScrollBackground::getInstance() { return scrollBackgroundInstance; }

D2aScrollBackground::~D2aScrollBackground() {
  if (scrollBackgroundInstance == this) scrollBackgroundInstance = nullptr;
}

void D2aScrollBackground::setKind(std::int32_t kind, float depth, std::int32_t layer) {
  if (kind == 0) return;
  visible_ = true;
  // Kept relative to UI depth 17 and limited to 11500 either way: a depth 20000 above it gives
  // 11500.
  depthOffset_ = std::clamp(depth - getUiDepth(17), -kDepthOffsetLimit, kDepthOffsetLimit);
  layer_ = layer;
  // A repeated kind still takes the new depth and layer but restarts no animation.
  if (kind == currentKind_) return;
  const bool frameNone = listFrame_.state() == kFrameNone;
  if (kind == 1) {
    if (frameNone) listFrame_.setState(kFrameIn, false, false);
    // The growing animation plays only from a resting short list; from another state, such as
    // to_short under way, the list jumps straight to loop_long.
    listLength_.setState(listLength_.state() == kLoopShort ? kToLong : kLoopLong, false, false);
  } else if (kind == 2) {
    if (frameNone) listFrame_.setState(kFrameIn, false, false);
    listLength_.setState(listLength_.state() == kLoopLong ? kToShort : kLoopShort, false, false);
  } else if (kind == 3) {
    if (!frameNone) listFrame_.setState(kFrameOut, false, false);
  }
  // The side lights start only with the whole layout, so a change of kind while it plays leaves
  // them running.
  if (!whole_.isPlaying()) {
    whole_.setState(0, false, false);
    sideLight1_.setState(0, false, false);
    sideLight2_.setState(0, false, false);
  }
  if (!listFrame_.isPlaying()) listFrame_.setState(kFrameIn, false, false);
  currentKind_ = kind;
}

void D2aScrollBackground::hide(bool immediate) {
  if (sideLight2_.isPlaying()) sideLight1_.setState(1, false, false);
  if (listFrame_.state() != kFrameNone) listFrame_.setState(kFrameOut, false, false);
  // A gradual hide ends here and leaves the out animation to finish through onFinished; the rest
  // jumps to the end states.
  if (!immediate) return;
  listFrame_.setState(kFrameNone, false, true);
  whole_.stop();
  sideLight2_.stop();
  listLength_.setState(kLoopShort, false, true);
  // With the kind cleared, the next setKind animates even for the kind shown before.
  currentKind_ = 0;
}

bool D2aScrollBackground::isClosing() const { return sideLight1_.isState(1) || listFrame_.isState(kFrameOut); }

bool D2aScrollBackground::isOpening() const { return sideLight1_.isState(0) || listFrame_.isState(kFrameIn); }

void D2aScrollBackground::execute(float dt) {
  // Updated even while hidden, so the layout can load and bind before a kind is set.
  layout_.update(dt);
  if (!bound_ && layout_.state() == ovn::D2aTask::kStateReady) {
    bound_ = true;
    whole_ = D2aObjBase(&layout_);
    sideLight1_ = D2aObjBase(findD2aChild(&layout_, "com_g_bg_sidelight_00", 0));
    sideLight2_ = D2aObjBase(findD2aChild(&layout_, "com_p_bg_sidelight_00", 0));
    listFrame_ = ListFrame(findD2aChild(&layout_, "com_g_bg_left_list_00", 0));
    listLength_ = ListLength(findD2aChild(&layout_, "com_p_bg_left_list_00", 0));
  }
  if (!visible_) return;
  whole_.update(dt);
  sideLight1_.update(dt);
  sideLight2_.update(dt);
  listFrame_.update(dt);
  listLength_.update(dt);
}

void D2aScrollBackground::draw(float) {
  if (!visible_) return;
  // Drawn before the check below, so the frame in which playing stops is still shown.
  layout_.draw();
  // Unbound objects never play: the background is then drawn only while a
  // kind is set.
  if (whole_.task() && !whole_.isPlaying()) visible_ = false;
}

}  // namespace vask
