/*
 * Puts text boxes, shoulder-button prompts and a looping name object on layouts that belong to the
 * caller. The input box turns a mode into a label state, a text shade and a playing or frozen
 * layout, and runs its background as a separate loop. The button prompt must be bound by init
 * first; after that each update looks its glyph up again before the label sequence advances.
 */
#include "game/ui/d2a_input_widgets.h"

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "game/ui/key_help_glyphs.h"

namespace vask {
namespace {

const std::uint32_t kWideBackgroundId = ovn::crc32String("com_p_input_bg_wide_00");
const std::uint32_t kNarrowBackgroundId = ovn::crc32String("com_p_input_bg_narrow_00");
const std::uint32_t kInputWidgetsMessageId = ovn::crc32String("m_msg_00");
constexpr const char* kGlyphObject = "t_keyhelp_lr_1";

ovn::D2aTask* inputWidgetsChildOf(ovn::D2aTask* task, std::uint32_t fileId) {
  return task ? task->findChildByHash(fileId, 0) : nullptr;
}

}  // namespace

// ---- D2aObjInputBox ----

D2aObjInputBox::D2aObjInputBox(ovn::D2aTask* task, bool wide)
    : D2aObjActivePassive(task),
      background_(inputWidgetsChildOf(task, wide ? kWideBackgroundId : kNarrowBackgroundId)) {
  background_.setState(0, false, true);
}

void D2aObjInputBox::setMode(std::int32_t mode, bool keepPlaying) {
  if (!task_) return;
  // A negative shade marks a mode that leaves the text colour alone.
  float shade = -1.0f;
  switch (mode) {
    case kModeActive:
      setState(0, false, true);
      shade = 255.0f;
      break;
    case kModeToPassive:
      // Modes and states are numbered differently: mode 1 plays state 2 and mode 2 plays state 3.
      setState(2, false, false);
      shade = 100.0f;
      break;
    case kModePassive:
      setState(3, false, false);
      shade = 100.0f;
      break;
    default:
      break;
  }
  if (shade >= 0.0f) task_->setObjectColorRGBByHash(kInputWidgetsMessageId, shade, shade, shade);
  // Comes after setState so that the new label is chosen before the layout freezes. It applies to
  // unknown modes as well.
  if (!keepPlaying) task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
}

void D2aObjInputBox::setText(const char16_t* text) {
  const char16_t* shown = text ? text : u"";
  if (shown[0] == 0) {
    text_ = ovn::SimpleStringWide();
  } else {
    text_.assignCStr(shown);
  }
  // The copy above is updated even without a layout, so getText still answers the last text.
  if (task_) task_->setTextByHash(kInputWidgetsMessageId, shown);
}

void D2aObjInputBox::playBackground() { background_.setState(0, false, true); }

void D2aObjInputBox::stopBackground() { background_.stop(); }

void D2aObjInputBox::setBackgroundDisplay(bool display) { background_.setDisplay(display); }

void D2aObjInputBox::update(float dt) {
  D2aObjActivePassive::update(dt);
  background_.update(dt);
}

// ---- D2aObjKeyHelpLR ----

void D2aObjKeyHelpLR::showGlyph() {
  // Reads layout_ without a check; init and update call it only once a layout is set.
  const ovn::ButtonIconRect rect = getInputGlyphRect(input_, 0);
  const float uv[4] = {rect.left, rect.top, rect.right, rect.bottom};
  layout_->setTextureUv(kGlyphObject, uv, 0);
}

void D2aObjKeyHelpLR::init(ovn::D2aTask* task, const ovn::Texture& texture, bool small) {
  if (!task) return;
  // layout_ and input_ must be set before showGlyph, which uses both. A null task returns earlier
  // and keeps a previous binding.
  layout_ = task;
  input_ = small ? kSmallInput : kLargeInput;
  layout_->setTextureObject(kGlyphObject, texture);
  showGlyph();
  rebindLabelSequence(task, false);
  setLabels({"loop"}, true, true);
}

void D2aObjKeyHelpLR::update(float dt) {
  if (layout_) showGlyph();
  D2aLabelSequence::update(dt);
}

void D2aObjKeyHelpLR::playLoop() { setLabels({"loop"}, true, true); }

// Only the last label loops: "input" plays once and "loop" then repeats.
void D2aObjKeyHelpLR::playInput() { setLabels({"input", "loop"}, true, true); }

void D2aObjKeyHelpLR::playSequence(const char* first, const char* second, bool loopLast, bool interrupt) {
  setLabels({first, second}, loopLast, interrupt);
}

void D2aObjKeyHelpLR::setDisplay(bool display) {
  if (!layout_) return;
  if (display) {
    layout_->flags_ |= ovn::D2aTask::kFlagDisplay;
  } else {
    layout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
}

// ---- D2aObjNameLoop ----

void D2aObjNameLoop::replayLoop() { setState(0, false, true); }

}  // namespace vask
