/*
 * Animates a menu button built from up to five layout tasks: main_, under it button_, cursor_ and
 * effect_, and badge_ under button_. setState starts the labels of a numbered state, and update
 * then steps the layout, refreshes the badge and lets advanceState move a finished transition to
 * its resting state: 3 to 4, 5 to 6, 7 through 8 to 6, and 9 to 10. Missing parts are tolerated: a
 * null part shows nothing and holds no transition up. The parts are enabled only during this
 * button's own update and draw.
 */
#include "game/ui/d2a_common_button.h"

#include <cstdio>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"

namespace vask {
namespace {

using ovn::D2aTask;
using ovn::crc32Constant;

constexpr std::uint32_t kButtonPart = crc32Constant("com_p_btn_menu_00");
constexpr std::uint32_t kMainMenuButtonPart = crc32Constant("mainmenu_p_btn_00");
constexpr std::uint32_t kCursorPart = crc32Constant("com_p_cursor_menu_00");
constexpr std::uint32_t kEffectPart = crc32Constant("com_p_eff_cyber_menu_00");
constexpr std::uint32_t kBadgePart = crc32Constant("com_p_icon_new_number_00");
constexpr std::uint32_t kIcon = crc32Constant("t_icon_00");
constexpr std::uint32_t kActiveBg = crc32Constant("t_bg_active_00");
constexpr std::uint32_t kBadgeNumber = crc32Constant("m_number_00");
constexpr std::uint32_t kNameFrame = crc32Constant("n_name");
constexpr std::uint32_t kNameShadow = crc32Constant("m_name_passive_shadow_00_anim");
constexpr std::uint32_t kNameDisable = crc32Constant("m_name_disable_00_anim");
constexpr std::uint32_t kNamePassive = crc32Constant("m_name_passive_00_anim");
constexpr std::uint32_t kNameActive = crc32Constant("m_name_active_00_anim");
// The language whose files end in "_us" takes wider names.
constexpr std::int32_t kWideNameLanguage = 1;
constexpr float kWideNameScale = 1.3f;

constexpr std::uint8_t kDisplay = D2aTask::kFlagDisplay;
constexpr std::uint8_t kPlaying = D2aTask::kFlagPlaying;

void show(D2aTask* task) {
  if (task) task->flags_ |= kDisplay;
}
// Stops a part on frame 0 but leaves its display flag as it was; hide builds on this and clears
// that flag too.
void rewind(D2aTask* task) {
  if (!task) return;
  task->flags_ &= static_cast<std::uint8_t>(~kPlaying);
  task->setFrame(0.0f);
}
void hide(D2aTask* task) {
  if (!task) return;
  rewind(task);
  task->flags_ &= static_cast<std::uint8_t>(~kDisplay);
}
// Starts the label without restarting a current one; it takes the loop
// setting in any case.
void play(D2aTask* task, const char* label, bool loop) {
  if (!task) return;
  task->flags_ |= kDisplay;
  task->playLabel(label, loop, false, 1.0f, false);
  task->flags_ |= kPlaying;
}
bool plays(const D2aTask* task, const char* label) { return task && task->isPlayingLabel(label); }
// Plays label and has not reached its end.
bool commonButtonUnfinished(const D2aTask* task, const char* label) {
  return plays(task, label) && !task->isAnimeEnd();
}

}  // namespace

D2aCommonButton::D2aCommonButton(D2aTask* main, std::int32_t id, const IconUv& iconUv, bool mainMenuStyle)
    : main_(main), id_(id) {
  if (!main_) return;
  rewind(main_);
  button_ = main_->findChildByHash(mainMenuStyle ? kMainMenuButtonPart : kButtonPart, 0);
  if (button_) {
    rewind(button_);
    badge_ = button_->findChildByHash(kBadgePart, 0);
    rewind(badge_);
    setIconUv(iconUv);
  }
  cursor_ = main_->findChildByHash(kCursorPart, 0);
  rewind(cursor_);
  effect_ = main_->findChildByHash(kEffectPart, 0);
  rewind(effect_);
  if (!mainMenuStyle && button_ && ovn::getLanguageIndex() == kWideNameLanguage) {
    button_->setObjectPosByHash(kNameFrame, kWideNameScale, 2, 0);
    button_->setObjectPosByHash(kNameFrame, kWideNameScale, 3, 0);
  }
  setPartsEnabled(false);
}

void D2aCommonButton::setSubText(const char16_t*) {}

// States 0 to 2 and 11 give an empty string; setState names the labels of 1, 2 and 11 directly.
const char* D2aCommonButton::stateLabelName(std::int32_t state) {
  switch (state) {
    case 3: return "to_passive";
    case 4: return "loop_passive";
    case 5: return "to_active";
    case 6: return "loop_active";
    case 7: return "exe_active_btndown";
    case 8: return "exe_active_btnup";
    case 9: return "to_disable";
    case 10: return "loop_disable";
    default: return "";
  }
}

void D2aCommonButton::setPartsEnabled(bool on) {
  // kFlagActive stays clear between calls; update and draw raise it just around their call on
  // main_. An early return between the two calls would leave the flag set.
  for (D2aTask* task : {main_, button_, cursor_, effect_, badge_}) {
    if (!task) continue;
    if (on) {
      task->flags_ |= D2aTask::kFlagActive;
    } else {
      task->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagActive);
    }
  }
}

void D2aCommonButton::update(float dt) {
  if (!main_) return;
  setPartsEnabled(true);
  main_->update(dt);
  setPartsEnabled(false);
  // The badge and state steps follow the layout's update so that they see this frame's label ends;
  // a label started here first advances on the next update.
  refreshBadge();
  advanceState();
}

void D2aCommonButton::draw() {
  if (!main_ || !(main_->flags_ & kDisplay)) return;
  setPartsEnabled(true);
  main_->draw();
  setPartsEnabled(false);
}

void D2aCommonButton::refreshBadge() {
  if (!badge_) return;
  // setNewCount only stores the number; the badge follows at the next update. Zero hides it
  // without touching its animation.
  if (newCount_ == 0) {
    badge_->flags_ &= static_cast<std::uint8_t>(~kDisplay);
    return;
  }
  badge_->flags_ |= kDisplay;
  char text[16];
  std::snprintf(text, sizeof(text), "%d", newCount_);
  badge_->setTextMbByHash(kBadgeNumber, text);
}

void D2aCommonButton::setNewCount(std::int32_t count) {
  newCount_ = count < 0 ? 0 : count > kMaxNewCount ? kMaxNewCount : count;
}

void D2aCommonButton::setText(const char16_t* text) {
  if (!text) return;
  if (text[0] == 0) {
    text_ = ovn::SimpleStringWide();
  } else {
    text_.assignCStr(text);
  }
  if (!button_) return;
  const char16_t* shown = text_.empty() ? u"" : text_.c_str();
  static constexpr char16_t kTagStart[] = u"<$";
  // Only the shadow layer gets its tags removed; the other three take the text as given. A text
  // without a tag opener skips the extra copy, and without the text database the tagged text goes
  // to the shadow unchanged.
  const bool tagged = !text_.empty() && text_.find(kTagStart, 0, 2) != ovn::SimpleStringWide::npos;
  if (tagged && ovn::TextDatabaseSystem::instance()) {
    ovn::SimpleStringWide plain(text_);
    ovn::TextDatabaseSystem::removeTags(plain);
    button_->setTextByHash(kNameShadow, plain.empty() ? u"" : plain.c_str());
  } else {
    button_->setTextByHash(kNameShadow, shown);
  }
  button_->setTextByHash(kNameDisable, shown);
  button_->setTextByHash(kNamePassive, shown);
  button_->setTextByHash(kNameActive, shown);
}

void D2aCommonButton::setIconUv(const IconUv& uv) {
  if (!button_) return;
  const float values[4] = {uv.u0, uv.v0, uv.u1, uv.v1};
  button_->setTextureUvByHash(kIcon, values, 0);
}

D2aTask* D2aCommonButton::setButtonDisplay(bool on) {
  if (!button_) return nullptr;
  if (on) {
    button_->flags_ |= kDisplay;
  } else {
    button_->flags_ &= static_cast<std::uint8_t>(~kDisplay);
  }
  return button_;
}

float D2aCommonButton::getActiveBgAlpha() const {
  if (!button_) return 0.0f;
  float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  button_->getObjectColor(kActiveBg, color);
  return color[3];
}

// An empty or null label hides the part. Otherwise it is displayed, and a label already playing is
// left alone, loop setting included, unless force is set. That lets advanceState call this every
// frame without restarting anything.
void D2aCommonButton::playPart(D2aTask* task, bool loop, bool force, const char* label) {
  if (!task) return;
  if (!label || !label[0]) {
    hide(task);
    return;
  }
  show(task);
  if (force || !task->isPlayingLabel(label)) play(task, label, loop);
}

// A part that has moved on to another label counts as done, as does a null part or an empty label,
// so a caller waiting on this cannot hang on them.
bool D2aCommonButton::isPartLabelDone(const D2aTask* task, const char* label) {
  if (!task || !label || !label[0] || !task->isPlayingLabel(label)) return true;
  return task->isAnimeEnd();
}

// False while label is still running; afterwards true, with next started if it is not playing yet.
// Having no task also gives true.
bool D2aCommonButton::playPartAfter(D2aTask* task, const char* label, const char* next, bool loop) {
  if (commonButtonUnfinished(task, label)) return false;
  if (task && next && next[0] && !task->isPlayingLabel(next)) playPart(task, loop, true, next);
  return true;
}

bool D2aCommonButton::isPlayingStateLabel(std::int32_t state) const {
  return plays(button_, stateLabelName(state));
}

void D2aCommonButton::setState(std::int32_t state, bool force) {
  // States 0 to 2 pose the parts and leave state_ as it was, so advanceState and isStateDone go on
  // from the earlier state.
  switch (state) {
    case 0:
      for (D2aTask* task : {main_, button_, cursor_, effect_, badge_}) rewind(task);
      break;
    case 1:
      for (D2aTask* task : {main_, button_, cursor_, effect_, badge_}) rewind(task);
      play(main_, "in", false);
      play(button_, "loop_passive", true);
      break;
    case 2:
      for (D2aTask* task : {main_, button_, cursor_, effect_, badge_}) rewind(task);
      playPart(main_, true, false, "loop");
      break;
    case 3:
      // Asking for passive when the button already rests there would replay the transition, so it
      // is skipped unless forced. States 5 and 9 do the same against their resting states 6 and
      // 10.
      if (state_ == 4 && !force) break;
      state_ = 3;
      play(button_, "to_passive", false);
      hide(cursor_);
      hide(effect_);
      break;
    case 4:
      state_ = 4;
      playPart(button_, true, false, "loop_passive");
      hide(cursor_);
      hide(effect_);
      break;
    case 5:
      if (state_ == 6 && !force) break;
      state_ = 5;
      play(button_, "to_active", false);
      play(cursor_, "in", false);
      play(effect_, "to_active", false);
      break;
    case 6:
      state_ = 6;
      playPart(button_, true, false, "loop_active");
      playPart(cursor_, true, false, "loop");
      hide(effect_);
      break;
    case 7:
    case 8: {
      state_ = state;
      const char* label = stateLabelName(state);
      play(main_, label, false);
      play(button_, label, false);
      playPart(cursor_, true, false, "loop");
      hide(effect_);
      break;
    }
    case 9:
      if (state_ == 10 && !force) break;
      state_ = 9;
      play(button_, "to_disable", false);
      hide(cursor_);
      hide(effect_);
      break;
    case 10:
      state_ = 10;
      play(button_, "loop_disable", true);
      hide(cursor_);
      hide(effect_);
      break;
    case 11:
      // advanceState has no step for 11, so the button stays in it until setState picks another
      // state from 3 up.
      state_ = 11;
      playPart(main_, false, false, "out");
      break;
    default:
      break;
  }
}

void D2aCommonButton::advanceState() {
  // The opening label runs on main_ whatever state_ is, so its change to the loop is handled
  // before the switch.
  if (main_ && main_->isPlayingLabel("in") && main_->isAnimeEnd()) {
    show(main_);
    if (!main_->isPlayingLabel("loop")) play(main_, "loop", true);
  }
  switch (state_) {
    case 3:
      playPart(main_, true, false, "loop");
      hide(effect_);
      if (commonButtonUnfinished(button_, "to_passive")) return;
      if (button_ && !button_->isPlayingLabel("loop_passive")) play(button_, "loop_passive", true);
      if (!commonButtonUnfinished(cursor_, "out")) state_ = 4;
      break;
    case 5:
      playPart(main_, true, false, "loop");
      // Parts finish one after another: the button loops as soon as its own label ends, while the
      // state stays 5 until the cursor and the effect are through as well.
      if (commonButtonUnfinished(button_, "to_active")) return;
      if (button_ && !button_->isPlayingLabel("loop_active")) play(button_, "loop_active", true);
      if (commonButtonUnfinished(cursor_, "in")) return;
      if (cursor_ && !cursor_->isPlayingLabel("loop")) play(cursor_, "loop", true);
      if (!commonButtonUnfinished(effect_, "to_active")) state_ = 6;
      break;
    case 7:
      playPart(cursor_, true, false, "loop");
      hide(effect_);
      // State 8 is entered without starting its label. Unless setState(8) starts it, the next
      // update finds nothing running, returns main_ and button_ to their loops and settles in 6.
      if (!commonButtonUnfinished(main_, "exe_active_btndown") &&
          !commonButtonUnfinished(button_, "exe_active_btndown"))
        state_ = 8;
      break;
    case 8:
      playPart(cursor_, true, false, "loop");
      hide(effect_);
      if (commonButtonUnfinished(main_, "exe_active_btnup")) return;
      if (main_ && !main_->isPlayingLabel("loop")) play(main_, "loop", true);
      if (commonButtonUnfinished(button_, "exe_active_btnup")) return;
      if (button_ && !button_->isPlayingLabel("loop_active")) play(button_, "loop_active", true);
      state_ = 6;
      break;
    case 9:
      playPart(main_, true, false, "loop");
      hide(effect_);
      if (commonButtonUnfinished(button_, "to_disable")) return;
      if (button_ && !button_->isPlayingLabel("loop_disable")) play(button_, "loop_disable", true);
      if (!commonButtonUnfinished(cursor_, "out")) state_ = 10;
      break;
    default:
      break;
  }
}

bool D2aCommonButton::isStateDone(std::int32_t state) const {
  // Any state but the current one counts as done: after setState(5), asking about 5 turns true
  // when the labels end and stays true once advanceState has moved on to 6. A state that was never
  // set also gives true.
  if (state != state_) return true;
  switch (state) {
    case 3:
      return !commonButtonUnfinished(button_, "to_passive") && !commonButtonUnfinished(cursor_, "out");
    case 5:
      return !commonButtonUnfinished(button_, "to_active") && !commonButtonUnfinished(cursor_, "in") &&
             !commonButtonUnfinished(effect_, "to_active");
    case 7:
      // main_ alone decides here, while advanceState also waits for button_, so this can turn true
      // before the state leaves 7.
      return !commonButtonUnfinished(main_, "exe_active_btndown");
    case 8:
      return !commonButtonUnfinished(main_, "exe_active_btnup");
    case 9:
      return !commonButtonUnfinished(button_, "to_disable") && !commonButtonUnfinished(cursor_, "out");
    default: return true;
  }
}

}  // namespace vask
