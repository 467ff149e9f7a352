/*
 * Drives the parts of a circuit screen: slots, connecting lines, key marks, captions, boost
 * numbers and the slot icon that combines several of them. Each part wraps a layout task or one of
 * its children, and the setters write colours, texture cells, texts and positions into that task,
 * doing nothing when it is missing. Group colours go through one range-checked table lookup. The
 * slot icon owns its parts and passes update and stop on to them by hand, so its owner calls only
 * the icon, once per frame.
 */
#include "game/ui/d2a_obj_circuit.h"

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/key_help_glyphs.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

// Alpha goes into the top byte and blue into the lowest: rgba(224, 144, 0, 255) gives 0xFFE09000.
// Each argument must be within 0 to 255, or it spills into its neighbour.
constexpr std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return a << 24 | r << 16 | g << 8 | b;
}

// By table, then group 0 to 3.
constexpr std::uint32_t kGroupColours[4][4] = {
    {rgba(224, 144, 0, 255), rgba(255, 30, 30, 255), rgba(0, 130, 255, 255), rgba(218, 218, 218, 255)},
    {rgba(224, 144, 0, 255), rgba(255, 30, 30, 255), rgba(0, 130, 220, 255), rgba(218, 218, 218, 255)},
    {rgba(246, 246, 142, 255), rgba(254, 196, 196, 255), rgba(194, 246, 248, 255), rgba(235, 245, 255, 255)},
    {rgba(255, 192, 92, 255), rgba(240, 100, 100, 255), rgba(92, 170, 250, 255), rgba(225, 245, 244, 255)},
};

// A null parent gives null, so the constructors below can look up their children without testing
// the layout first.
ovn::D2aTask* objCircuitChildOf(ovn::D2aTask* task, const char* file) {
  return task ? task->findChildByHash(ovn::crc32String(file), 0) : nullptr;
}

// A null text is written as an empty one, so the previous text does not stay on screen.
void setMessageText(ovn::D2aTask* task, const char* object, const char16_t* text) {
  if (task) task->setTextByHash(ovn::crc32String(object), text ? text : u"");
}

}  // namespace

// out is written only when the result is true; on false the caller's value is untouched.
bool getCircuitGroupColour(CircuitColour table, std::int32_t group, std::uint32_t& out) {
  const auto index = static_cast<std::int32_t>(table);
  // The enum is tested as well as the group, since a cast can give it a value outside the table.
  if (index < 0 || index > 3 || group < 0 || group > 3) return false;
  out = kGroupColours[index][group];
  return true;
}

// With a group outside 0 to 3 the object keeps the colour it had, so a reused object can still
// show its earlier group.
void setCircuitGroupColour(ovn::D2aTask* task, std::uint32_t objectId, CircuitColour table, std::int32_t group) {
  std::uint32_t colour = 0;
  if (task && getCircuitGroupColour(table, group, colour)) task->setObjectColorU32(objectId, colour);
}

// ---- The frame flash and the line ----

void D2aObjActiveToPassive::setGroupColour(std::int32_t group) {
  setCircuitGroupColour(task_, ovn::crc32String("t_active_flash_00"), CircuitColour::kLine, group);
}

void D2aObjActiveToPassive::setLineGroupColour(std::int32_t group) {
  setCircuitGroupColour(task_, ovn::crc32String("t_circuit_sub_flash_00"), CircuitColour::kLine, group);
  setCircuitGroupColour(task_, ovn::crc32String("t_circuit_connect_flash_00"), CircuitColour::kLine, group);
}

// The two objects take their colours from different tables, so the light and the base of one group
// need not match.
void D2aObjCircuitConnect::setGroupColour(std::int32_t group) {
  setCircuitGroupColour(task_, ovn::crc32String("t_connect_active_00"), CircuitColour::kActiveLight, group);
  setCircuitGroupColour(task_, ovn::crc32String("t_active_00"), CircuitColour::kActiveBase, group);
}

// ---- D2aObjCircuitSlot ----

D2aObjCircuitSlot::D2aObjCircuitSlot(ovn::D2aTask* task)
    : D2aObjStateTable(task), circle_(objCircuitChildOf(task, "basecamp_p_eff_circle_00")) {}

// The circle accompanies kLoopActive only, and a change to any other state cuts it off at once.
void D2aObjCircuitSlot::setState(std::int32_t state, bool reverse, bool force) {
  D2aObjStateTable::setState(state, reverse, force);
  if (circle_.isPlaying() && state != kLoopActive) circle_.stop();
}

void D2aObjCircuitSlot::onFinished(std::int32_t state) {
  if (state == kToActive) {
    // The circle started here survives the next line because setState spares it for kLoopActive.
    // The early return keeps the base class from handling the end of kToActive a second time.
    circle_.setState(0, false, true);
    setState(kLoopActive, false, true);
    return;
  }
  D2aObjStateTable::onFinished(state);
}

void D2aObjCircuitSlot::update(float dt) {
  D2aObjStateTable::update(dt);
  circle_.update(dt);
}

void D2aObjCircuitSlot::setDisplay(bool display) {
  D2aObjStateTable::setDisplay(display);
  circle_.setDisplay(display);
}

void D2aObjCircuitSlot::stop() {
  D2aObjStateTable::stop();
  circle_.stop();
}

void D2aObjCircuitSlot::setGroupColour(std::int32_t group) {
  setCircuitGroupColour(task_, ovn::crc32String("t_active_00"), CircuitColour::kActiveLight, group);
  // The circle is a child with its own task, so it has to be coloured separately from the slot.
  setEffectColour(group);
}

void D2aObjCircuitSlot::setEffectColour(std::int32_t group) {
  setCircuitGroupColour(circle_.task(), ovn::crc32String("t_eff_circle_00"), CircuitColour::kFlash, group);
}

// ---- D2aObjKeyMark ----

D2aObjKeyMark::D2aObjKeyMark(ovn::D2aTask* task) : D2aObjSimpleInLoopOut2(task) { showSheet(); }

// Nothing happens while the text database or its button sheet is missing. The constructor may run
// that early, which is why setKeyMark tries again.
void D2aObjKeyMark::showSheet() {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (task_ && texts && texts->buttonSheet()) task_->setTextureObject("t_key_mark_00", *texts->buttonSheet());
}

void D2aObjKeyMark::setKeyMark(std::int32_t keyCode) {
  // The code is stored before the task is tested, so that refresh repeats the latest one.
  keyCode_ = keyCode;
  showSheet();
  if (!task_) return;
  const ovn::ButtonIconRect rect = getKeyGlyphRect(static_cast<std::uint32_t>(keyCode), 1);
  const float uv[4] = {rect.left, rect.top, rect.right, rect.bottom};
  task_->setTextureUvByHash(ovn::crc32String("t_key_mark_00"), uv, 0);
}

// Looking up the stored code again picks up a button sheet or glyph rectangle that has changed
// since the last call.
void D2aObjKeyMark::refresh() { setKeyMark(keyCode_); }

void D2aObjKeyMark::setMessage(const char16_t* text) { setMessageText(task_, "m_msg_00", text); }

// ---- The captions ----

void D2aObjSlotDetail::setMessage(const char16_t* text) { setMessageText(task_, "m_msg_00", text); }

void D2aObjNameDetail::setName(const char16_t* text) { setMessageText(task_, "m_name_00", text); }

void D2aObjNameDetail::setDetail(const char16_t* text) { setMessageText(task_, "m_detail_00", text); }

// ---- D2aObjBoostNumber ----

namespace {
const std::uint32_t kDigitIds[3] = {ovn::crc32String("t_number_00"), ovn::crc32String("t_number_01"),
                                    ovn::crc32String("t_number_02")};
}  // namespace

// The position picks one of three digit objects and the cell one of the 16 in a 4 by 4 grid. A
// value out of range leaves the digit as it is.
void D2aObjBoostNumber::setDigitCell(std::int32_t position, std::int32_t cell) {
  if (!task_ || position < 0 || position > 2 || cell < 0 || cell > 15) return;
  float uv[4];
  getGridCellUv(uv, cell, 4, 4);
  task_->setTextureUvByHash(kDigitIds[position], uv, 0);
}

void D2aObjBoostNumber::setDigitVisible(std::int32_t position, bool visible) {
  if (task_ && position >= 0 && position <= 2) task_->setObjectVisibleByHash(kDigitIds[position], visible, 0);
}

// Splits the count into digits from the left and hides the objects left over. 7 shows one digit,
// 42 shows 4 and 2, and 128 shows 1, 2 and 8. A count from 1 to 999 keeps each digit within 0 to
// 9; below 1 the whole number is hidden.
void D2aObjBoostNumber::setBoost(std::int32_t n) {
  if (!task_) return;
  setDisplay(n >= 1);
  std::int32_t digits[3] = {n, 0, 0};
  std::int32_t count = 1;
  float up = 55.0f;
  // The larger bound is tested first, since a count of 100 or more would also pass the test for
  // 10.
  if (n >= 100) {
    digits[0] = n / 100;
    digits[1] = n % 100 / 10;
    digits[2] = n % 10;
    count = 3;
    up = 105.0f;
  } else if (n >= 10) {
    digits[0] = n / 10;
    digits[1] = n % 10;
    count = 2;
    up = 80.0f;
  }
  for (std::int32_t i = 0; i < 3; ++i) {
    setDigitVisible(i, i < count);
    if (i < count) setDigitCell(i, digits[i]);
  }
  // "n_up" moves along x to make room for the digits, 25 units for each further one: 55, 80, then
  // 105.
  task_->setObjectPosByHash(ovn::crc32String("n_up"), up, 0, 0);
}

// ---- D2aObjCircuitEffect ----

D2aObjCircuitEffect::D2aObjCircuitEffect(ovn::D2aTask* task)
    : outer_(task), inner_(objCircuitChildOf(task, "basecamp_p_eff_cyber_00")) {}

// Both layers start in the same call and are updated with the same dt, so they stay in step.
void D2aObjCircuitEffect::play() {
  outer_.setState(0, false, true);
  inner_.setState(0, false, true);
}

void D2aObjCircuitEffect::update(float dt) {
  outer_.update(dt);
  inner_.update(dt);
}

void D2aObjCircuitEffect::setDisplay(bool display) {
  outer_.setDisplay(display);
  inner_.setDisplay(display);
}

void D2aObjCircuitEffect::stop() {
  outer_.stop();
  inner_.stop();
}

// ---- D2aObjCircuitSlotIcon ----

namespace {

// States of the mark and the icon.
enum Mark : std::int32_t { kMarkOpen = 0, kMarkPassive = 1, kMarkActive = 2, kMarkDisable = 3 };
// The values are state indices of the icon and must follow the order of its state table. State 1
// is not set from here.
enum Icon : std::int32_t { kIconToActive = 0, kIconAddSlot = 2, kIconLoopActive = 3 };

ovn::D2aTask* cursorOf(ovn::D2aTask* task) { return objCircuitChildOf(task, "com_g_cursor_00"); }

}  // namespace

D2aObjCircuitSlotIcon::D2aObjCircuitSlotIcon(ovn::D2aTask* task)
    : D2aObjCircuitCatch(task),
      mark_(objCircuitChildOf(task, "basecamp_p_circuit_slot_00")),
      icon_(objCircuitChildOf(task, "com_p_icon_iskill_00")),
      key_(objCircuitChildOf(task, "basecamp_p_keyhelp_00")),
      boost_(objCircuitChildOf(task, "basecamp_p_boost_00")),
      detail_(objCircuitChildOf(task, "basecamp_p_detail_iskill_00")),
      cursor_(ovn::crc32String("com_p_cursor_00"), cursorOf(task)) {}

// The icon is switched on first because setEmpty, setLocked, playOpen and setDisabled hide it. Its
// state is left to the caller.
void D2aObjCircuitSlotIcon::showIconSkill(std::int32_t group, std::int32_t skillId) {
  icon_.setDisplay(true);
  icon_.setGroupColour(group);
  icon_.setSkillIcon(skillId);
}

void D2aObjCircuitSlotIcon::showSkill(std::int32_t group, std::int32_t skillId) {
  setState(kLoopActive, false, true);
  mark_.setState(kMarkActive, false, true);
  showIconSkill(group, skillId);
  icon_.setState(kIconLoopActive, false, true);
}

// The icon is only hidden here and keeps its state, whereas setDisabled also stops it.
void D2aObjCircuitSlotIcon::setEmpty() {
  setState(kLoopActive, false, true);
  mark_.setState(kMarkPassive, false, true);
  icon_.setDisplay(false);
}

void D2aObjCircuitSlotIcon::setLocked() {
  setState(kLoopDisable, false, true);
  mark_.setState(kMarkDisable, false, true);
  icon_.setDisplay(false);
}

// Only the mark and the icon change; the slot itself stays in the state it had.
void D2aObjCircuitSlotIcon::playOpen() {
  mark_.setState(kMarkOpen, false, true);
  icon_.setDisplay(false);
}

// Goes straight to the held catch state and sets the skill, while playCatch starts with kToCatch
// and relies on the icon already showing the right skill.
void D2aObjCircuitSlotIcon::setCatching(std::int32_t group, std::int32_t skillId) {
  setState(kLoopCatch, false, true);
  showIconSkill(group, skillId);
  icon_.setState(kIconLoopActive, false, true);
}

void D2aObjCircuitSlotIcon::playCatch() {
  setState(kToCatch, false, true);
  icon_.setState(kIconLoopActive, false, true);
}

void D2aObjCircuitSlotIcon::showSkillAdding(std::int32_t group, std::int32_t skillId) {
  setState(kAddSlot, false, true);
  icon_.setState(kIconAddSlot, false, true);
  showIconSkill(group, skillId);
}

// Unlike showSkill this leaves the mark alone, so a mark that is passive or disabled stays so.
void D2aObjCircuitSlotIcon::setActive(std::int32_t group, std::int32_t skillId) {
  setState(kLoopActive, false, true);
  icon_.setState(kIconLoopActive, false, true);
  showIconSkill(group, skillId);
}

void D2aObjCircuitSlotIcon::setDisabled() {
  setState(kLoopDisable, false, true);
  icon_.stop();
  icon_.setDisplay(false);
}

// No skill or colour is passed, so the icon appears with whatever was set on it last.
void D2aObjCircuitSlotIcon::playAddSlotEmpty() {
  setState(kAddSlot, false, true);
  icon_.setDisplay(true);
  icon_.setState(kIconToActive, false, true);
}

// The parts advance only through these calls, so a part added to the class needs a line here and
// one in stop.
void D2aObjCircuitSlotIcon::update(float dt) {
  D2aObjCircuitCatch::update(dt);
  mark_.update(dt);
  icon_.update(dt);
  key_.update(dt);
  boost_.update(dt);
  detail_.update(dt);
  cursor_.update(dt);
  // The key mark is looked up again every frame, so a new button sheet shows without another
  // showKey.
  key_.refresh();
}

void D2aObjCircuitSlotIcon::stop() {
  D2aObjCircuitCatch::stop();
  mark_.stop();
  icon_.stop();
  key_.stop();
  boost_.stop();
  detail_.stop();
  cursor_.stop();
}

void D2aObjCircuitSlotIcon::setSlotPos(std::uint32_t objectId, float value, std::int32_t channel) {
  if (task_) task_->setObjectPosByHash(objectId, value, channel, 0);
}

// setBoost also decides the visibility: with a count of 0 the state still starts, but the number
// is hidden.
void D2aObjCircuitSlotIcon::showBoost(std::int32_t count, bool appear) {
  boost_.setBoost(count);
  boost_.setState(appear ? D2aObjBoostNumber::kIn : D2aObjBoostNumber::kLoop, false, true);
}

void D2aObjCircuitSlotIcon::setBoostDisplay(bool display) { boost_.setDisplay(display); }

void D2aObjCircuitSlotIcon::hideBoost(bool animated) {
  // Without this test the forced kOut would start a closing animation for a number that is not
  // playing.
  if (!boost_.isPlaying()) return;
  if (animated) {
    boost_.setState(D2aObjBoostNumber::kOut, false, true);
  } else {
    boost_.stop();
  }
}

// The glyph and the text are set before kIn starts, so the animation does not open with the
// previous key.
void D2aObjCircuitSlotIcon::showKey(std::int32_t keyCode, const char16_t* text) {
  key_.setKeyMark(keyCode);
  key_.setMessage(text);
  key_.setState(D2aObjKeyMark::kIn, false, true);
}

void D2aObjCircuitSlotIcon::hideKey() {
  if (key_.isPlaying()) key_.setState(D2aObjKeyMark::kOut, false, true);
}

void D2aObjCircuitSlotIcon::showDetail(const char16_t* text, bool appear) {
  detail_.setMessage(text);
  // The text above is replaced in any case, but a caption already opening or open is not started
  // again, so repeated calls do not make it flicker. One that is closing is brought back.
  if (detail_.isState(D2aObjSlotDetail::kIn) || detail_.isState(D2aObjSlotDetail::kLoop)) return;
  detail_.setState(appear ? D2aObjSlotDetail::kIn : D2aObjSlotDetail::kLoop, false, true);
}

void D2aObjCircuitSlotIcon::hideDetail(bool animated) {
  if (!animated) {
    detail_.stop();
  } else if (detail_.isState(D2aObjSlotDetail::kIn) || detail_.isState(D2aObjSlotDetail::kLoop)) {
    detail_.setState(D2aObjSlotDetail::kOut, false, true);
  }
}

void D2aObjCircuitSlotIcon::showCursor() { cursor_.setState(D2aObjInOutActiveDisable::kShowActive, false, true); }

void D2aObjCircuitSlotIcon::hideCursor(bool immediate) {
  if (immediate) {
    cursor_.stop();
  } else {
    cursor_.setState(D2aObjInOutActiveDisable::kClose, false, true);
  }
}

void D2aObjCircuitSlotIcon::disableCursor() {
  // The state depends on whether the cursor plays at the moment of the call, so the order relative
  // to showCursor and hideCursor matters.
  cursor_.setState(cursor_.isPlaying() ? D2aObjInOutActiveDisable::kShowDisabled
                                       : D2aObjInOutActiveDisable::kGoDisabled,
                   false, true);
}

}  // namespace vask
