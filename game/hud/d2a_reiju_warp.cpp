/*
 * Turns the minimap's position answers into a list of warp rows and ties the selected row to its
 * place on the map with a line and a pointer. setDestinations sends one question per area and
 * onMessage collects the positions; enterPhaseIn then builds the rows, so destinations,
 * permissions and answers have to be in before the opening. From the loop phase on, updateLocator
 * reads the list's current row in every update and moves the line and the pointer, while cursor_
 * remembers the last row so that a change can be noticed. The phases wait on frame_, which paces
 * both the opening and the closing.
 */
#include "game/hud/d2a_reiju_warp.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/app/message/message_send.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_task.h"
#include "game/database/stage_data.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

constexpr std::int32_t kD2aReijuWarpLayer = 30;
constexpr float kD2aReijuWarpDepth = 30.0f;
constexpr float kLocatorLeftX = 1235.0f;
constexpr float kLocatorOriginX = 1249.0f;
// With these origins the row at cursor offset 2 has its line start at y = 2 * 58 + 248 = 364.
constexpr float kRowOriginY = 248.0f;
constexpr float kListTop = 221.0f;
constexpr float kBackgroundBase = 149.0f;
constexpr float kLineScaleFrame = 45.0f;

std::uint32_t d2aReijuWarpNameId(const char* name) { return ovn::crc32String(name); }

FlexibleListMenuParams listParams() {
  FlexibleListMenuParams params;
  params.position[0] = 724.0f;
  params.position[1] = 150.0f;
  params.scale[0] = 0.5756097f;
  params.scale[1] = 1.0f;
  params.showTabKeyHelp = 0;
  return params;
}

ovn::D2aTask* makeLayout(const char* tag, const char* file) {
  return ovn::memory::createTagged<ovn::D2aTask>(tag, ovn::memory::getHeap(0), file, 1);
}

bool ready(const ovn::D2aTask* task) { return task && task->state() == ovn::D2aTask::kStateReady; }

// The speed rule of the locator's two parts: a new row replays "in" at
// double speed; the loop plays at normal speed.
void followCursor(D2aObjBase& part, bool moved) {
  if (moved) {
    part.setSpeed(2.0f);
    part.setState(0, false, true);
  }
  if (part.state() == 1) part.setSpeed(1.0f);
}

}  // namespace

// ---- D2aObjReijuLocator ----

void D2aObjReijuLocator::update(float dt) {
  // The mark is a state object of its own on a child layout, so the base update does not advance
  // it.
  D2aObjSimpleInLoopOut2::update(dt);
  mark_.update(dt);
}

// Needs the locator's layout loaded, because the child is looked up in its tree;
// D2aReijuWarp::prepare calls it after that check.
void D2aObjReijuLocator::prepare() {
  mark_ = D2aObjSimpleLoop2(findD2aChild(task(), "story_p_stage_locator_00", 0));
  mark_.setState(0, false, true);
}

// ---- D2aReijuWarp ----

D2aReijuWarp::D2aReijuWarp(ovn::TaskBase* parent, std::int32_t index)
    : D2ABaseTask(parent, "D2aSidemission", 0, 0),
      cursor_(index),
      cursorRow_(index),
      list_(listParams()),
      subscription_(kCategory, [this](const message::messageData& m) { onMessage(m); }) {
  d2anime_ = makeLayout(kLayoutTag, kLayoutFile);
  if (d2anime_) d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
  locatorLayout_ = makeLayout("reijuLocator", kLocatorFile);
  pointerLayout_ = makeLayout("mapPointer", kPointerFile);
}

D2aReijuWarp::~D2aReijuWarp() {
  // The state objects refer to tasks inside the three layouts, so they are emptied before those
  // layouts are destroyed; otherwise they would outlive what they point to.
  frame_ = D2aObjSimpleInLoopOut2();
  windowRef_ = D2aObjSimpleInLoopOut2();
  locator_ = D2aObjReijuLocator();
  pointer_ = D2aObjSimpleInLoopOut2();
  ovn::memory::destroyTagged(d2anime_);
  ovn::memory::destroyTagged(locatorLayout_);
  ovn::memory::destroyTagged(pointerLayout_);
}

// Polled until true. The tests run in order, so prepare touches the layouts once their trees have
// loaded and the list has stopped loading, and the title is set last.
bool D2aReijuWarp::query() {
  if (!isD2aTreeLoaded(d2anime_) || !isD2aTreeLoaded(locatorLayout_) || !isD2aTreeLoaded(pointerLayout_)) return false;
  if (list_.updateLoading() || !prepare()) return false;
  ovn::SimpleStringWide title;
  getText("SYS_MENU_3-8-1_list_title_1", title);
  list_.setTitle(title.empty() ? u"" : title.c_str());
  return true;
}

bool D2aReijuWarp::prepare() {
  if (!d2anime_) return false;
  // Later calls end here, so the state objects are bound to the layouts once and a running
  // animation is not replaced.
  if (prepared_) return true;
  D2ABaseTask::prepare();
  setD2aTreeLayerAndDepth(d2anime_, kD2aReijuWarpLayer, kD2aReijuWarpDepth);
  list_.setLayer(kD2aReijuWarpLayer);
  if (ready(locatorLayout_)) {
    setD2aTreeLoop(locatorLayout_, false);
    setD2aTreeLayerAndDepth(locatorLayout_, kD2aReijuWarpLayer, kD2aReijuWarpDepth);
    locator_ = D2aObjReijuLocator(locatorLayout_);
    locator_.prepare();
  }
  if (ready(pointerLayout_)) {
    setD2aTreeLoop(pointerLayout_, false);
    setD2aTreeLayerAndDepth(pointerLayout_, kD2aReijuWarpLayer, kD2aReijuWarpDepth);
    pointer_ = D2aObjSimpleInLoopOut2(pointerLayout_);
  }
  // A layout that failed to load is no layout: the frame stays without a
  // task.
  if (ready(d2anime_)) {
    frame_ = D2aObjSimpleInLoopOut2(d2anime_);
    windowRef_ = D2aObjSimpleInLoopOut2(findD2aChild(d2anime_, "list_g_window_00", 0));
    windowRef_.setDisplay(false);
  }
  prepared_ = true;
  return true;
}

void D2aReijuWarp::setDestinations(const AreaData* entries, std::int32_t count) {
  positions_.clear();
  answersExpected_ = 0;
  if (count <= 0 || !entries) return;
  currentIndex_ = -1;
  // Set before the first question goes out, since onMessage drops an answer while this is 0; even
  // an answer delivered during the send is then counted.
  answersExpected_ = count;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto area = static_cast<std::int32_t>(entries[i].resourceId);
    message::appendData ask;
    ask.intsA.push(area);
    message::sendMessage({kCategory, kCodeAsk, -1}, message::ROUTE_LOCAL, false, ask);
    // The index is remembered, not the area, because buildListItems works on row numbers. It stays
    // -1 if the hero's area is not among the destinations.
    if (area == currentArea_) currentIndex_ = i;
  }
}

void D2aReijuWarp::setEnabled(const ovn::SimpleVector<std::uint8_t>& enabled) {
  enabled_.clear();
  for (std::uint8_t flag : enabled) enabled_.push(flag);
}

// Answers beyond the destinations asked for are dropped: each row is then
// a destination and its position.
void D2aReijuWarp::onMessage(const message::messageData& m) {
  if (m.code != kCodeAnswer || answersExpected_ <= 0) return;
  --answersExpected_;
  // An answer without a vector still adds an entry, at the origin, so the rows after it keep their
  // numbers.
  positions_.push(m.data.vectors.size() > 0 ? m.data.vectors.at(0) : ovn::math::Vector4{0.0f, 0.0f, 0.0f, 0.0f});
}

void D2aReijuWarp::setCursor(std::int32_t row) { list_.selectById(row); }

void D2aReijuWarp::buildListItems() {
  items_.clear();
  char key[64];
  for (std::uint32_t i = 0; i < positions_.count(); ++i) {
    FlexibleListItemData item;
    // The text is chosen by row number and not by area id, so the order of the destinations has to
    // match the order of the texts in the database.
    std::snprintf(key, sizeof(key), "SYS_MENU_3-8-1_list_item_%d", static_cast<int>(i));
    getText(key, item.text);
    item.icon = 8;
    item.value1 = 0;
    item.value2 = -1;
    // A row beyond the end of enabled_ counts as enabled, and the hero's own area is disabled
    // whatever its flag says. With flags {1, 0}, three positions and currentIndex_ 0, rows 0 and 1
    // are disabled and row 2 is enabled.
    bool enabled = i < enabled_.count() ? enabled_[i] != 0 : true;
    if (static_cast<std::int32_t>(i) == currentIndex_) enabled = false;
    item.isEnabled = enabled ? 1 : 0;
    items_.push(item);
  }
}

void D2aReijuWarp::enterPhaseIn() {
  setActive(true);
  frame_.setState(0, false, true);
  // The rows are fixed here: an answer that comes later adds a position but no row until the next
  // opening.
  buildListItems();
  list_.setItems(items_, -1, true);
  const auto rows = static_cast<float>(items_.count());
  // Background and view range grow with the number of rows. Three rows take 3 * 58 = 174, which
  // gives 323 for the background and a view from 221 to 395.
  if (d2anime_) d2anime_->setObjectPosByHash(d2aReijuWarpNameId("t_bg_00"), rows * kRowHeight + kBackgroundBase, 3, 0);
  list_.setViewRange(kListTop, rows * kRowHeight + kListTop);
  // The list stays hidden while the frame plays its opening; onPhaseIn opens it once the frame has
  // finished.
  list_.setDisplay(false);
  D2ABaseTask::enterPhaseIn();
}

void D2aReijuWarp::onPhaseIn(float) {
  if (!frameFinished()) return;
  list_.open();
  changePhase(kPhaseLoop);
}

void D2aReijuWarp::enterPhaseLoop() {
  D2ABaseTask::enterPhaseLoop();
  // Places the line and the pointer before they are displayed, so they do not show up at an old
  // position first.
  updateLocator();
  locator_.setState(0, false, true);
  pointer_.setState(0, false, true);
  setD2aTreeDisplay(locatorLayout_, true);
  setD2aTreeDisplay(pointerLayout_, true);
}

// Draws the connection from the cursor's row to the destination's map position. Without positions,
// or with a current id outside them, everything keeps its last place and cursor_ is unchanged.
void D2aReijuWarp::updateLocator() {
  if (positions_.count() == 0) return;
  const std::int32_t a = list_.getCurrentId();
  if (a < 0 || static_cast<std::uint32_t>(a) >= positions_.count()) return;
  // The id selects the destination, while the offset gives the row's height on the screen; the two
  // are kept apart because the line has to start where the cursor is drawn.
  cursorRow_ = list_.getCursorOffset();
  const ovn::math::Vector4& p = positions_[static_cast<std::uint32_t>(a)];
  const float d = static_cast<float>(cursorRow_) * kRowHeight + kRowOriginY;
  const float dx = p.x - kLocatorOriginX;
  const float dy = p.y - d;
  // Length and angle both come from the same offsets. For a start at y 364 and a destination at
  // (1549, 764), dx is 300 and dy 400, so the line is 500 long and turned by about 53 degrees.
  const float length = std::sqrt(dx * dx + dy * dy);
  const bool moved = a != cursor_;
  if (locatorLayout_) {
    locatorLayout_->setObjectPosByHash(d2aReijuWarpNameId("n_locator_left"), kLocatorLeftX, 0, 0);
    locatorLayout_->setObjectPosByHash(d2aReijuWarpNameId("n_locator_left"), d, 1, 0);
    locatorLayout_->setObjectPosByHash(d2aReijuWarpNameId("n_locator_right_anim"), p.x, 0, 0);
    locatorLayout_->setObjectPosByHash(d2aReijuWarpNameId("n_locator_right_anim"), p.y, 1, 0);
    if (ovn::D2aCommon* line = locatorLayout_->data().findObjectByHashNth(d2aReijuWarpNameId("t_line_00_anim"), 0)) {
      line->varPos.channels[2].setValue(static_cast<std::int32_t>(kLineScaleFrame), length);
    }
    // atan2 returns radians and the factor 360 / (2 * pi) makes degrees of them; it also copes
    // with dx = 0, where a destination straight below gives 90.
    locatorLayout_->setObjectRotationByHash(d2aReijuWarpNameId("t_line_00_anim"),
                                            std::atan2(dy, dx) * 360.0f / (2.0f * std::numbers::pi_v<float>), 0);
    followCursor(locator_, moved);
  }
  if (pointerLayout_) {
    pointerLayout_->setObjectPosByHash(d2aReijuWarpNameId("_root_"), p.x, 0, 0);
    pointerLayout_->setObjectPosByHash(d2aReijuWarpNameId("_root_"), p.y, 1, 0);
    followCursor(pointer_, moved);
  }
  // Stored last, after both parts have used the comparison, so one change of row restarts each
  // animation once.
  cursor_ = a;
}

void D2aReijuWarp::onUpdate(float dt) {
  frame_.update(dt);
  // Runs before the parts are updated, so they advance from this update's position and speed. The
  // list is updated at the end, and what changes there reaches the line in the next update.
  updateLocator();
  locator_.update(dt);
  if (locatorLayout_) locatorLayout_->update(dt);
  pointer_.update(dt);
  if (pointerLayout_) pointerLayout_->update(dt);
  list_.update(dt);
}

void D2aReijuWarp::draw(float dt) {
  D2ABaseTask::draw(dt);
  // The list and the two extra layouts are drawn by hand here, so they need this check of their
  // own.
  if (!isScreenActive()) return;
  list_.draw();
  if (locatorLayout_) locatorLayout_->draw();
  if (pointerLayout_) pointerLayout_->draw();
}

void D2aReijuWarp::enterPhaseOut() {
  D2ABaseTask::enterPhaseOut();
  frame_.setState(2, false, true);
  locator_.setState(2, false, true);
  pointer_.setState(2, false, true);
  list_.close();
}

void D2aReijuWarp::onPhaseOut(float) {
  // The frame alone decides when the closing is over; the line and the pointer are hidden then
  // even if their own closing animation is still running.
  if (!frameEnded()) return;
  list_.setDisplay(false);
  setD2aTreeDisplay(locatorLayout_, false);
  setD2aTreeDisplay(pointerLayout_, false);
  changePhase(kPhaseClosed);
}

}  // namespace vask
