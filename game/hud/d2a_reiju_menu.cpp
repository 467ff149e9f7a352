/*
 * Runs a menu of three commands and spends strokes on the chosen one. query waits for loading, and
 * prepare binds state objects to parts of the layout; the base task's phases then call the
 * opening, update and closing methods. step_ is shared: onPhaseIn handles 1 to 5, or just 6 after
 * openInstant, while onUpdate handles 7 to 11 for a use, so starting a use replaces any opening
 * step. markSet_.count_ holds the strokes left and decides which marks look used and which one is
 * spent next.
 */
#include "game/hud/d2a_reiju_menu.h"

#include <cstdio>

#include "engine/app/message/message_send.h"
#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/effect/effect_manager.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/hud/d2a_reiju.h"
#include "game/sound/sound_manager.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

constexpr std::int32_t kD2aReijuMenuLayer = 30;
constexpr float kD2aReijuMenuDepth = 30.0f;
// Has to match a key in the mark layout, since setAlphaKey changes nothing at a frame without one.
constexpr float kUsedAlphaFrame = 230.0f;
constexpr std::uint32_t kCategoryTutorial = 32;
constexpr std::int32_t kCodeTutorialRequest = 100013;
constexpr const char* kOpenSound = "EVENT_CURSE_OPEN";
constexpr const char* kUseSound = "EVENT_CURSE_START";

// The cursor commands of the buttons.
constexpr std::int32_t kCursorShow = D2aObjInOutActiveDisable::kShowActive;
constexpr std::int32_t kCursorClose = D2aObjInOutActiveDisable::kClose;

std::uint32_t nameId(const char* name) { return ovn::crc32String(name); }

// Returns null for a null task, so the helpers below can pass on a missing layout without testing
// it first. Index 0 takes the first object with that name.
ovn::D2aCommon* findObject(ovn::D2aTask* task, const char* name) {
  return task ? task->data().findObjectByHashNth(nameId(name), 0) : nullptr;
}

// The alpha key standing at frame of the object's colour (nothing without
// such a key).
void setAlphaKey(ovn::D2aTask* task, const char* name, float frame, float alpha) {
  if (ovn::D2aCommon* object = findObject(task, name)) {
    // Channel 0 is the alpha here, in the range 0 to 255; getObjectColor instead returns alpha
    // last, as 0 to 1.
    object->varColor.channels[0].setValue(static_cast<std::int32_t>(frame), alpha);
  }
}

void setPosKey(ovn::D2aTask* task, const char* name, std::int32_t channel, float value) {
  // Channels 0 and 1 are x and y, 2 and 3 the scale. A missing object is skipped.
  if (task && findObject(task, name)) task->setObjectPosByHash(nameId(name), value, channel, 0);
}

void d2aReijuMenuTextOf(const char* key, ovn::SimpleStringWide& out) {
  // Callers reuse one string for several keys, so it is emptied first; otherwise the previous
  // key's text would remain when there is no database.
  out.assignCStr(u"");
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(nameId(key), out, false);
  }
}

void d2aReijuMenuSetText(ovn::D2aTask* task, const char* name, const ovn::SimpleStringWide& text) {
  if (task) task->setTextByHash(nameId(name), text.empty() ? u"" : text.c_str());
}

// The width of text at size in the message object's own font; 0 without
// the object, a message there or the font manager.
float d2aReijuMenuMeasure(ovn::D2aTask* task, const char* name, const char16_t* text, float size) {
  const ovn::D2aCommon* object = findObject(task, name);
  const ovn::Font* fonts = ovn::Font::getInstance();
  // The type test must come before the cast below, because other kinds of object have no font.
  if (!object || !fonts || !text || object->type != ovn::D2aCommon::kTypeMessage) return 0.0f;
  const auto* message = static_cast<const ovn::D2aMessage*>(object);
  return fonts->measureText(size, text, true, message->font, 0.0f);
}

// Fills out with the text and returns its number of lines, which setButtonTexts turns into
// positions and heights. Without a database both are empty: no text and 0 lines.
std::int32_t linesOf(const char* key, ovn::SimpleStringWide& out) {
  out.assignCStr(u"");
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return 0;
  texts->getString(nameId(key), out, false);
  ovn::TextRecord record;
  texts->fetchTextRecord(record, nameId(key));
  return record.countLines();
}

// The buffer is taken as a reference to an array, so sizeof gives 64; a plain pointer would give
// the pointer's size.
void formatKey(char (&buffer)[64], const char* format, std::int32_t index) {
  std::snprintf(buffer, sizeof(buffer), format, static_cast<int>(index));
}

void playActionSound(const char* cue) {
  if (SoundManager* sound = SoundManager::getInstance()) sound->playActionSe(cue);
}

}  // namespace

// ---- D2aObjReijuMark ----

void D2aObjReijuMark::onFinished(std::int32_t state) {
  D2aObjStateTable::onFinished(state);
  // Records that the used look has played to its end; isSettled reads this for spent marks.
  if (state == kAfterUse) ended_ = true;
}

// ---- D2aObjReijuMarkSet ----

D2aObjReijuMarkSet::D2aObjReijuMarkSet(ovn::D2aTask* task) : D2aObjBase(task) {
  // The third stroke is drawn by two instances of the same child, told apart by the last argument.
  // They change state together in showCount and useHighest.
  thirdStroke_.push(D2aObjReijuMark(findD2aChild(task, "hud_p_reiju_large_00", 0)));
  thirdStroke_.push(D2aObjReijuMark(findD2aChild(task, "hud_p_reiju_large_00", 1)));
  secondStroke_ = D2aObjReijuMark(findD2aChild(task, "hud_p_reiju_large_01", 0));
  firstStroke_ = D2aObjReijuMark(findD2aChild(task, "hud_p_reiju_large_02", 0));
}

void D2aObjReijuMarkSet::setDisplay(bool display) {
  D2aObjBase::setDisplay(display);
  forEachMark([display](D2aObjReijuMark& mark) { mark.setDisplay(display); });
}

// Gives the marks their opening states from count_. With 2 left, the first and second play kIn,
// while both parts of the third go to kAfterUse with their alpha key at 0.
void D2aObjReijuMarkSet::showCount() {
  // Makes update copy the first stroke's brightness until no mark is in kIn.
  busy_ = true;
  const auto show = [](D2aObjReijuMark& mark, std::int32_t state) {
    mark.setDisplay(true);
    mark.play(state);
  };
  if (count_ <= 0) {
    // No mark enters kIn here, so the next update syncs once and then clears busy_.
    forEachMark([&show](D2aObjReijuMark& mark) { show(mark, D2aObjReijuMark::kAfterUse); });
  } else {
    show(firstStroke_, D2aObjReijuMark::kIn);
    show(secondStroke_, count_ >= 2 ? D2aObjReijuMark::kIn : D2aObjReijuMark::kAfterUse);
    for (D2aObjReijuMark& mark : thirdStroke_) show(mark, count_ >= 3 ? D2aObjReijuMark::kIn : D2aObjReijuMark::kAfterUse);
  }
  if (count_ < 3) {
    // Used strokes begin invisible; syncUsedAlpha then brings them up together with the first
    // stroke, so they do not pop in at full brightness.
    for (D2aObjReijuMark& mark : thirdStroke_) setAlphaKey(mark.task(), "t_reiju_after_00_anim", kUsedAlphaFrame, 0.0f);
  }
  if (count_ < 2) setAlphaKey(secondStroke_.task(), "t_reiju_after_00_anim", kUsedAlphaFrame, 0.0f);
}

void D2aObjReijuMarkSet::update(float dt) {
  D2aObjBase::update(dt);
  forEachMark([dt](D2aObjReijuMark& mark) { mark.update(dt); });
  if (!busy_) return;
  // Synced before the test, so the used strokes also get the brightness of the frame on which the
  // last kIn ends.
  syncUsedAlpha();
  if (!isAnyAppearing()) busy_ = false;
}

// The used strokes fade to the current brightness of the first stroke.
void D2aObjReijuMarkSet::syncUsedAlpha() {
  if (!task()) return;
  float alpha = 0.0f;
  if (ovn::D2aTask* first = firstStroke_.task()) {
    // Full brightness if the first stroke lacks the object to read from; without its layout alpha
    // stays 0.
    alpha = 1.0f;
    if (findObject(first, "t_reiju_before_00_anim")) {
      float color[4] = {};
      first->getObjectColor(nameId("t_reiju_before_00_anim"), color);
      alpha = color[3];  // already 0 to 1: the object's state scales its bytes
    }
  }
  // The key wants 0 to 255, so a brightness of 0.5 is written as 127.5.
  const float x = alpha * 255.0f;
  if (count_ <= 2) {
    for (D2aObjReijuMark& mark : thirdStroke_) setAlphaKey(mark.task(), "t_reiju_after_00_anim", kUsedAlphaFrame, x);
  }
  if (count_ <= 1) setAlphaKey(secondStroke_.task(), "t_reiju_after_00_anim", kUsedAlphaFrame, x);
}

bool D2aObjReijuMarkSet::isAnyAppearing() const {
  return anyMark([](const D2aObjReijuMark& mark) { return mark.isState(D2aObjReijuMark::kIn); });
}

bool D2aObjReijuMarkSet::isAnyUsing() const {
  return anyMark([](const D2aObjReijuMark& mark) { return mark.isState(D2aObjReijuMark::kUse); });
}

bool D2aObjReijuMarkSet::isSettled() const {
  // A spent mark passes by ended_, an untouched one by its loop state. A mark still appearing or
  // being used, and not ended, keeps step 10 of the menu waiting.
  return !anyMark([](const D2aObjReijuMark& mark) {
    // A mark without a layout does nothing: it never holds the menu.
    return mark.task() && !(mark.ended_ || mark.isState(D2aObjReijuMark::kLoopPassive) ||
                            mark.isState(D2aObjReijuMark::kLoopActive));
  });
}

void D2aObjReijuMarkSet::useHighest() {
  // Strokes go from the third down to the first. count_ is only read here; consumeStroke lowers it
  // afterwards. At 0 nothing plays.
  switch (count_) {
    case 1: firstStroke_.play(D2aObjReijuMark::kUse); break;
    case 2: secondStroke_.play(D2aObjReijuMark::kUse); break;
    case 3:
      for (D2aObjReijuMark& mark : thirdStroke_) mark.play(D2aObjReijuMark::kUse);
      break;
    default: break;
  }
}

// ---- D2aObjReijuButton ----

D2aObjReijuButton::D2aObjReijuButton(ovn::D2aTask* task)
    : D2aObjActivePassiveDisableButton(task),
      cursor_(nameId("com_p_cursor_00"), findD2aChild(task, "com_g_cursor_00", 0)) {}

void D2aObjReijuButton::update(float dt) {
  D2aObjActivePassiveDisableButton::update(dt);
  // The cursor is a state object of its own and would stand still without this call.
  cursor_.update(dt);
}

// ---- D2aReijuMenu ----

D2aReijuMenu::D2aReijuMenu(ovn::TaskBase* parent, std::int32_t cursor)
    : D2ABaseTask(parent, "D2aSidemission", 0, 0), cursor_(cursor) {
  d2anime_ = ovn::memory::createTagged<ovn::D2aTask>(kLayoutTag, ovn::memory::getHeap(0), kLayoutFile, 1);
  if (d2anime_) d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
  useEffect_.load(kEffectFile);
}

D2aReijuMenu::~D2aReijuMenu() {
  // The effect plays with this menu as its owner, so it is stopped before the menu and the package
  // go away.
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, 0, false);
  // The state objects point into the layout: they are dropped with it.
  frame_ = D2aObjReijuFrame();
  filter_ = D2aObjSimpleInLoopOut2();
  markSet_ = D2aObjReijuMarkSet();
  buttons_.clear();
  details_.clear();
  ovn::memory::destroyTagged(d2anime_);
  useEffect_.release();
}

bool D2aReijuMenu::query() {
  if (effectLoading_) effectLoading_ = useEffect_.isLoading();
  // The order matters: prepare looks up children of the layout, so it may run only after the tree
  // and the effect have finished loading. prepare returns true on each path, so a failed layout
  // does not block the menu.
  if (!isD2aTreeLoaded(d2anime_) || effectLoading_ || !prepare()) return false;
  if (!prepared_) {
    prepared_ = true;
    // An opening asked for before the state objects existed starts again
    // on them.
    if (isPhase(kPhaseIn)) {
      // openInstant leaves this flag set and enterPhaseIn clears it, so the repeated opening is of
      // the same kind as the one asked for.
      if (instantOpen_) {
        openInstant();
      } else {
        changePhase(kPhaseIn);
      }
    }
  }
  return true;
}

bool D2aReijuMenu::prepare() {
  // A layout that failed to load is no layout: its state objects stay
  // without a task.
  if (prepared_ || !d2anime_ || d2anime_->state() != ovn::D2aTask::kStateReady) return true;
  D2ABaseTask::prepare();
  setD2aTreeLayerAndDepth(d2anime_, kD2aReijuMenuLayer, kD2aReijuMenuDepth);
  frame_ = D2aObjReijuFrame(d2anime_);
  if (frame_.task()) {
    filter_ = D2aObjSimpleInLoopOut2(findD2aChild(d2anime_, "com_p_filter_00", 0));
    markSet_ = D2aObjReijuMarkSet(findD2aChild(d2anime_, "hud_g_reiju_large_set_00", 0));
    buttons_.clear();
    details_.clear();
    for (std::int32_t i = 0; i < kCommands; ++i) {
      // The children share one name and differ by instance number, so button i, detail i and
      // commandEnabled_[i] belong to the same command.
      buttons_.push(D2aObjReijuButton(findD2aChild(d2anime_, "hud_g_btn_reiju_00", i)));
      details_.push(D2aObjSimpleLoop2(findD2aChild(d2anime_, "hud_p_reiju_detail_00", i)));
    }
    // The assignment above replaced the whole mark set, including its count, so the count is set
    // after it.
    markSet_.count_ = 3;
  }
  // The filter's key at frame 0 gets about half of the full alpha of 255.
  setAlphaKey(filter_.task(), "t_bg_00", 0.0f, 128.0f);
  setHeaderTexts();
  setButtonTexts();
  return true;
}

const D2aObjReijuButton* D2aReijuMenu::button(std::int32_t index) const {
  return index >= 0 && static_cast<std::uint32_t>(index) < buttons_.count() ? &buttons_[static_cast<std::uint32_t>(index)]
                                                                             : nullptr;
}

void D2aReijuMenu::setCommandEnabled(std::int32_t command, bool enabled) {
  // Stores the flag only. The buttons take it up the next time showButtons, moveCursor or decide
  // runs.
  if (command >= 0 && command < kCommands) commandEnabled_[command] = enabled;
}

void D2aReijuMenu::setHeaderTexts() {
  if (!d2anime_) return;
  ovn::SimpleStringWide text;
  d2aReijuMenuTextOf("SYS_MENU_3-8_declaration_mes", text);
  d2aReijuMenuSetText(d2anime_, "m_msg_reiju_00_anim", text);
  d2aReijuMenuTextOf("SYS_MENU_3-8_remaining_mes_1", text);
  d2aReijuMenuSetText(d2anime_, "m_count_left_00", text);
  // Measured now because the same string is refilled with the right-hand text below.
  const float a = d2aReijuMenuMeasure(d2anime_, "m_count_left_00", text.empty() ? u"" : text.c_str(), 36.0f);
  // The header is measured and laid out with the digit 3; enterPhaseIn and openInstant write the
  // real count later without a new layout.
  d2anime_->setTextNumberByHash(nameId("m_count_number_00"), 3, 0);
  const float b = d2aReijuMenuMeasure(d2anime_, "m_count_number_00", u"3", 40.0f);
  d2aReijuMenuTextOf("SYS_MENU_3-8_remaining_mes_2", text);
  d2aReijuMenuSetText(d2anime_, "m_count_right_00", text);
  const float c = d2aReijuMenuMeasure(d2anime_, "m_count_right_00", text.empty() ? u"" : text.c_str(), 36.0f);
  layoutHeader(a, b, c);
}

// Centres the header from the three text widths: a left, b number, c right. The constant 93 adds
// room for the gaps and icons. With widths 200, 20 and 87 the sum is 400, so w is 200 and the two
// icons stand at -200 and 200.
void D2aReijuMenu::layoutHeader(float a, float b, float c) {
  const float w = (a + b + c + 93.0f) * 0.5f;
  setPosKey(d2anime_, "t_icon_square_left_00", 0, -w);
  setPosKey(d2anime_, "t_icon_square_right_00", 0, w);
  // This language puts the right-hand text before the colon and number. With the widths 200, 20
  // and 87 the left text is at 24, the right text at 30, the colon at 129 and the number at 141.
  if (ovn::getLanguageIndex() == 1) {
    const float left = -w + a + 24.0f;
    setPosKey(d2anime_, "m_count_left_00", 0, left);
    setPosKey(d2anime_, "m_count_right_00", 0, left + 6.0f);
    setPosKey(d2anime_, "m_count_colon_00", 0, left + 6.0f + c + 12.0f);
    setPosKey(d2anime_, "m_count_number_00", 0, left + 6.0f + c + 24.0f);
  } else {
    // The left text's x includes its own width, and the rest follows from there. With the same
    // widths it is at 30, the colon at 42, the number at 58 and the right text at 86.
    const float left = -w + a + 30.0f;
    setPosKey(d2anime_, "m_count_left_00", 0, left);
    setPosKey(d2anime_, "m_count_colon_00", 0, left + 12.0f);
    setPosKey(d2anime_, "m_count_number_00", 0, left + 28.0f);
    setPosKey(d2anime_, "m_count_right_00", 0, left + 28.0f + b + 8.0f);
  }
}

void D2aReijuMenu::setButtonTexts() {
  char key[64];
  ovn::SimpleStringWide text;
  for (std::uint32_t i = 0; i < buttons_.count(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    if (ovn::D2aTask* layout = buttons_[i].task()) {
      formatKey(key, "SYS_MENU_3-8_button_command_%d", index);
      d2aReijuMenuTextOf(key, text);
      d2aReijuMenuSetText(layout, "m_reiju_command_00_anim", text);
      formatKey(key, "SYS_MENU_3-8_button_consume_%d", index);
      d2aReijuMenuTextOf(key, text);
      d2aReijuMenuSetText(layout, "m_reiju_consume_00_anim", text);
    }
    // The details are a separate array, so their count is tested before indexing.
    ovn::D2aTask* detail = i < details_.count() ? details_[i].task() : nullptr;
    if (!detail) continue;
    formatKey(key, "SYS_MENU_3-8_button_detail_%d", index);
    const std::int32_t d = linesOf(key, text);
    d2aReijuMenuSetText(detail, "m_detail_00", text);
    formatKey(key, "SYS_MENU_3-8_button_subdetail_%d", index);
    const std::int32_t s = linesOf(key, text);
    d2aReijuMenuSetText(detail, "m_detail_01", text);
    // The sub-detail moves by 28 for each line of the detail above it: 2 lines give y -30, 3 lines
    // give -2.
    setPosKey(detail, "m_detail_01", 1, static_cast<float>(d - 2) * 28.0f - 30.0f);
    // The background grows with both texts: 3 detail lines and 2 sub-detail lines give 5 * 28 + 40
    // = 180.
    setPosKey(detail, "t_bg_00", 3, static_cast<float>(d + s) * 28.0f + 40.0f);
    if (ovn::getLanguageIndex() == 1) {
      ovn::D2aCommon* object = findObject(detail, "m_detail_01");
      // Only a message object has the text window written below, so the type is tested before the
      // cast.
      if (object && object->type == ovn::D2aCommon::kTypeMessage) {
        auto* message = static_cast<ovn::D2aMessage*>(object);
        message->wnd_x = 410.0f;
        message->wnd_y = 84.0f;
      }
    }
  }
}

// The sub-details of indices 3 to 5.
void D2aReijuMenu::setDetailTexts() {
  char key[64];
  ovn::SimpleStringWide text;
  for (std::uint32_t i = 0; i < details_.count(); ++i) {
    if (ovn::D2aTask* detail = details_[i].task()) {
      // Detail 0 takes sub-detail text 3, detail 2 takes text 5. Only the text changes; position
      // and background keep what setButtonTexts worked out. Before prepare there are no details,
      // and query repeats openInstant once they exist.
      formatKey(key, "SYS_MENU_3-8_button_subdetail_%d", static_cast<std::int32_t>(i) + 3);
      d2aReijuMenuTextOf(key, text);
      d2aReijuMenuSetText(detail, "m_detail_01", text);
    }
  }
}

void D2aReijuMenu::enterPhaseIn() {
  // An ordinary opening ends the instant mode, which also turns off the extra time limits in steps
  // 8 and 10 of onUpdate.
  instantOpen_ = false;
  setActive(true);
  // The marks stay hidden while the caption comes in; step 2 of onPhaseIn shows them.
  markSet_.setDisplay(false);
  if (d2anime_) d2anime_->setTextNumberByHash(nameId("m_count_number_00"), markSet_.count_, 0);
  frame_.setState(D2aObjReijuFrame::kInCaption, false, true);
  filter_.setState(0, false, true);
  step_ = 1;
  D2ABaseTask::enterPhaseIn();
}

// Skips the caption and shows marks and buttons at once, so only step 6 remains, waiting for the
// frame.
void D2aReijuMenu::openInstant() {
  instantOpen_ = true;
  setDetailTexts();
  setActive(true);
  markSet_.setDisplay(false);
  if (d2anime_) d2anime_->setTextNumberByHash(nameId("m_count_number_00"), markSet_.count_, 0);
  filter_.setState(0, false, true);
  step_ = 6;
  // The phase is set directly and only the base's enterPhaseIn is called. This class's own version
  // would clear instantOpen_ and restart at step 1.
  phase_ = kPhaseIn;
  D2ABaseTask::enterPhaseIn();
  markSet_.setDisplay(true);
  markSet_.showCount();
  playActionSound(kOpenSound);
  frame_.setState(D2aObjReijuFrame::kInButtons, false, true);
  showButtons(true);
}

// Puts the buttons into their resting looks around cursor_. With closeOthers false, the cursors of
// enabled buttons other than the current one are left as they are; a disabled button gets its
// cursor command either way.
void D2aReijuMenu::showButtons(bool closeOthers) {
  for (std::uint32_t i = 0; i < buttons_.count(); ++i) {
    D2aObjReijuButton& b = buttons_[i];
    const bool current = static_cast<std::int32_t>(i) == cursor_;
    if (commandEnabled_[i]) {
      b.play(current ? D2aObjReijuButton::kLoopActive : D2aObjReijuButton::kLoopPassive);
      if (current) {
        b.cursor_.setState(kCursorShow, false, true);
      } else if (closeOthers) {
        b.cursor_.setState(kCursorClose, false, true);
      }
    } else {
      b.play(D2aObjReijuButton::kLoopDisable);
      // A disabled command can still hold the cursor, so the cursor is shown on it although the
      // button looks disabled.
      b.cursor_.setState(current ? kCursorShow : kCursorClose, false, true);
    }
    if (i < details_.count()) details_[i].setState(0, false, true);
  }
}

void D2aReijuMenu::onPhaseIn(float dt) {
  // Steps 1 to 5 are the caption, the marks, the wait for them, the buttons and the wait for the
  // frame. The state objects themselves are advanced by onUpdate, which these waits rely on.
  switch (step_) {
    case 1:
      if (frameFinished()) {
        step_ = 2;
        openTimer_ = 0.0f;
      }
      break;
    case 2:
      // Steps 2 and 4 last a single call: they start something and hand over to the step that
      // waits for it.
      markSet_.setDisplay(true);
      markSet_.showCount();
      step_ = 3;
      playActionSound(kOpenSound);
      openTimer_ += dt;
      break;
    case 3:
      if (!markSet_.isAnyAppearing()) {
        step_ = 4;
        openTimer_ = 0.0f;
      }
      break;
    case 4:
      frame_.setState(D2aObjReijuFrame::kInButtons, false, true);
      showButtons(false);
      step_ = 5;
      openTimer_ += dt;
      break;
    case 5:
      if (frameFinished()) {
        changePhase(kPhaseLoop);
        message::appendData request;
        // Whether command 2 is enabled decides which tutorial is asked for. The request is sent
        // only at the end of the ordinary opening; step 6 ends without it.
        request.intsB.push(commandEnabled_[2] ? kTutorialRecover : kTutorialPlain);
        request.pushBool(false);
        message::sendMessage({kCategoryTutorial, kCodeTutorialRequest, 0}, message::ROUTE_LOCAL, false, request);
      }
      break;
    case 6:
      if (frameFinished()) changePhase(kPhaseLoop);
      break;
    default: break;
  }
}

void D2aReijuMenu::moveCursor(std::int32_t index) {
  // An index outside 0 to 2 leaves the cursor where it was.
  if (index < 0 || index > 2) return;
  for (std::uint32_t i = 0; i < buttons_.count(); ++i) {
    D2aObjReijuButton& b = buttons_[i];
    const auto n = static_cast<std::int32_t>(i);
    if (commandEnabled_[i]) {
      // Tested before the old position, so moving to the current index replays kToActive instead
      // of turning that button off. Going from 0 to 2 with all enabled, button 2 becomes active, 0
      // passive and 1 stays in its passive loop.
      if (n == index) {
        b.play(D2aObjReijuButton::kToActive);
        b.cursor_.setState(kCursorShow, false, true);
      } else if (n == cursor_) {
        b.play(D2aObjReijuButton::kToPassive);
        b.cursor_.setState(kCursorClose, false, true);
      } else {
        b.play(D2aObjReijuButton::kLoopPassive);
      }
    } else if (n == index) {
      // Disabled buttons keep their look; only their cursor follows the move.
      b.cursor_.setState(kCursorShow, false, true);
    } else if (n == cursor_) {
      b.cursor_.setState(kCursorClose, false, true);
    }
  }
  // Written last, because the loop still needs the old position to find the button to leave.
  cursor_ = index;
}

void D2aReijuMenu::decide(std::int32_t index) {
  if (index < 0 || index > 2) return;
  for (std::uint32_t i = 0; i < buttons_.count(); ++i) {
    // Disabled buttons are left alone. This method changes looks only; spending strokes begins
    // with startUse or startUseAfterWarp.
    if (!commandEnabled_[i]) continue;
    buttons_[i].play(static_cast<std::int32_t>(i) == index ? D2aObjReijuButton::kPressDown
                                                           : D2aObjReijuButton::kToDisable);
  }
}

// strokes must be at least 1: step 8 spends one before step 9 first compares the two counters, and
// it compares for equality.
void D2aReijuMenu::startUse(std::int32_t strokes) {
  step_ = 7;
  targetStrokes_ = strokes;
  usedStrokes_ = 0;
}

void D2aReijuMenu::startUseAfterWarp(std::int32_t strokes) {
  // The frame jumps to the end of "out_btn": its finish rule runs at once.
  if (frame_.task()) {
    frame_.setState(D2aObjReijuFrame::kOutButtons, false, true);
    frame_.setFrame(frame_.task()->getLabelEnd("out_btn"));
    // Step 8 waits for the frame to leave kOutButtons. Running the finish rule by hand ends that
    // wait without playing the label, which is why this path starts at step 8 and skips 7.
    frame_.onFinished(D2aObjReijuFrame::kOutButtons);
  }
  targetStrokes_ = strokes;
  step_ = 8;
  usedStrokes_ = 0;
}

void D2aReijuMenu::consumeStroke() {
  useTimer_ = 0.0f;
  // Must come before the count is lowered, since useHighest picks the mark by count_. Starting
  // from 3 with two strokes to spend, the third mark plays, then the second, and the count ends at
  // 1.
  markSet_.useHighest();
  playUseEffect();
  ++usedStrokes_;
  --markSet_.count_;
}

void D2aReijuMenu::playUseEffect() {
  // Without effect data the sound is dropped too, but consumeStroke still spends the stroke.
  if (effectLoading_ || !useEffect_.data()) return;
  playReijuUseEffect(useEffect_, this);
  playActionSound(kUseSound);
}

void D2aReijuMenu::onUpdate(float dt) {
  // Steps 1 to 6 have no case here, so during the opening this method only updates the state
  // objects.
  switch (step_) {
    case 7:
      frame_.setState(D2aObjReijuFrame::kOutButtons, false, true);
      step_ = 8;
      useTimer_ = 0.0f;
      break;
    case 8:
      useTimer_ += dt;
      // The time limit applies only after an instant opening; otherwise the use waits for the
      // buttons to leave.
      if (!frame_.isState(D2aObjReijuFrame::kOutButtons) || (instantOpen_ && useTimer_ > kUseWait)) {
        consumeStroke();
        step_ = 9;
      }
      break;
    case 9:
      useTimer_ += dt;
      // Here the limit applies in both modes, so a long mark animation cannot hold back the next
      // stroke. consumeStroke resets the timer, giving the next stroke its own full wait.
      if (!markSet_.isAnyUsing() || useTimer_ > kUseWait) {
        if (usedStrokes_ == targetStrokes_) {
          step_ = 10;
        } else {
          consumeStroke();
        }
      }
      break;
    case 10:
      useTimer_ += dt;
      // Waits until spent marks have ended and the others are looping, so the frame does not leave
      // in the middle of a mark's animation.
      if (markSet_.isSettled() || (instantOpen_ && useTimer_ > kUseWait)) {
        useTimer_ = 0.0f;
        frame_.setState(D2aObjReijuFrame::kOut, false, true);
        step_ = 11;
      }
      break;
    case 11:
      if (frameEnded()) changePhase(kPhaseClosed);
      break;
    default: break;
  }
  // Updated after the switch, so a state set in this call already advances by dt in the same call.
  frame_.update(dt);
  filter_.update(dt);
  markSet_.update(dt);
  for (D2aObjReijuButton& b : buttons_) b.update(dt);
  for (D2aObjSimpleLoop2& detail : details_) detail.update(dt);
}

void D2aReijuMenu::enterPhaseOut() {
  D2ABaseTask::enterPhaseOut();
  // Closing without a use runs in two parts: the buttons leave first, and onPhaseOut then sends
  // the frame out.
  frame_.setState(D2aObjReijuFrame::kOutButtons, false, true);
}

void D2aReijuMenu::onPhaseOut(float) {
  // The final end is tested first, so that it closes the menu instead of starting kOut again.
  if (frameEnded()) {
    changePhase(kPhaseClosed);
  } else if (frame_.finished_) {
    frame_.setState(D2aObjReijuFrame::kOut, false, true);
  }
}

}  // namespace vask
