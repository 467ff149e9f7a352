/*
 * Keeps at most one message view per slot and works out where the cursor belongs after a given
 * number of characters. Each view adds its own cursor layout to the window handled by
 * D2aMessageBase. The first query() that finds everything loaded binds the animation states and
 * records the text object's placement. draw() writes that placement back each shown frame, while
 * computeCursorPos() repeats the text layout to find a position.
 */
#include "game/event/view/d2a_togaki_message.h"

#include <new>

#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_tag_helper.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

// Filled by createInstance and cleared by the destructor, so a slot can be created again after its
// view is gone.
D2aTogakiMessage* d2aTogakiMessageInstances[D2aTogakiMessage::kSlotCount] = {};

bool d2aTogakiMessageValidSlot(std::int32_t slot) { return slot >= 0 && slot < D2aTogakiMessage::kSlotCount; }

std::uint32_t textObjectId() {
  static const std::uint32_t id = ovn::crc32String(D2aTogakiMessage::kTextObject);
  return id;
}

// The scan stops at kMaxTags even when tagCount is larger, and null tag entries are passed over.
bool runCarries(const ovn::TextRun& run, const char16_t* name) {
  for (std::uint32_t i = 0; i < run.tagCount && i < ovn::TextRun::kMaxTags; ++i) {
    const ovn::TextTagBase* tag = run.tags[i].tag;
    if (tag && tag->name().equals(name)) return true;
  }
  return false;
}

}  // namespace

D2aTogakiMessage* D2aTogakiMessage::createInstance(ovn::TaskBase* parent, std::int32_t slot) {
  if (!d2aTogakiMessageValidSlot(slot)) return nullptr;
  // An occupied slot keeps its view and the parent is ignored; an empty slot with a null parent
  // yields null.
  if (!d2aTogakiMessageInstances[slot] && parent) {
    d2aTogakiMessageInstances[slot] = new ("D2aTogakiMessage::instance__", 0) D2aTogakiMessage(parent, slot);
  }
  return d2aTogakiMessageInstances[slot];
}

D2aTogakiMessage* D2aTogakiMessage::getInstance(std::int32_t slot) {
  return d2aTogakiMessageValidSlot(slot) ? d2aTogakiMessageInstances[slot] : nullptr;
}

const char* D2aTogakiMessage::debugSuffix(std::int32_t slot) {
  return d2aTogakiMessageValidSlot(slot) ? kSlotLayouts[slot].debugSuffix : "";
}

// The slot indexes kSlotLayouts before the body runs, so it must already be valid; createInstance
// checks it. If the allocation fails, the cursor layout stays null and the view works without it.
D2aTogakiMessage::D2aTogakiMessage(ovn::TaskBase* parent, std::int32_t slot)
    : D2aMessageBase(parent, "D2aTogakiMessage", kSlotLayouts[slot].windowFile), slot_(slot) {
  if (void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), "D2aTogakiMessage::d2aCursorAnime_", 0)) {
    d2aCursorAnime_ = new (block) ovn::D2aTask(kCursorFile, 1);
  }
}

D2aTogakiMessage::~D2aTogakiMessage() {
  // The state objects point into the layouts: unbound first.
  cursorState_ = D2aObjPlainInLoopOut();
  bubbleState_ = D2aObjSimpleLoop2();
  textNodeState_ = D2aObjSimpleInLoopOut2();
  textNode_ = nullptr;
  if (d2aCursorAnime_) {
    // The layout was built by placement new in a block from ovn::memory, so it is destroyed and
    // released in two steps rather than with delete.
    d2aCursorAnime_->~D2aTask();
    ovn::memory::release(d2aCursorAnime_);
    d2aCursorAnime_ = nullptr;
  }
  if (d2aTogakiMessageValidSlot(slot_) && d2aTogakiMessageInstances[slot_] == this)
    d2aTogakiMessageInstances[slot_] = nullptr;
}

std::uint32_t D2aTogakiMessage::getTextObjectId() const { return textObjectId(); }

// Null when the text object is missing or is not a message; callers then skip their text work.
ovn::D2aMessage* D2aTogakiMessage::textMessage() const {
  ovn::D2aCommon* object = getTextObject();
  return object && object->type == ovn::D2aCommon::kTypeMessage ? static_cast<ovn::D2aMessage*>(object) : nullptr;
}

// ---- Readiness and frames ----------------------------------------------------------------------

bool D2aTogakiMessage::query() {
  // Until the cursor layout has loaded, the base is not even asked. A null cursor layout does not
  // hold up readiness.
  if (d2aCursorAnime_) {
    if (!d2aCursorAnime_->checkLoaded()) return false;
    d2aCursorAnime_->applyCurrentFrame();
  }
  if (!D2aMessageBase::query()) return false;
  if (!loaded_) onLoaded();
  loaded_ = true;
  return true;
}

void D2aTogakiMessage::onLoaded() {
  if (d2aCursorAnime_) {
    setD2aTreeLayer(d2aCursorAnime_, kLayer);
    setD2aTreeObjectsDepth(d2aCursorAnime_, getUiDepth(kUiDepthIndex) - kCursorDepthOffset);
  }
  cursorState_ = D2aObjPlainInLoopOut(d2aCursorAnime_);
  bubbleState_ = D2aObjSimpleLoop2(d2a_window_ ? d2a_window_->findChild(kBubblePart, 0) : nullptr);
  textNode_ = d2a_window_ ? d2a_window_->findChild(kSlotLayouts[slot_].textPart, 0) : nullptr;
  textNodeState_ = D2aObjSimpleInLoopOut2(textNode_);

  ovn::D2aMessage* message = textMessage();
  if (!message) return;
  // Frame 0 of the channels gives x, y and the two scales that draw() restores.
  if (const ovn::D2aVarPos* pos = textNode_->findObjectVarPos(textObjectId())) {
    textPos_[0] = pos->channels[0].evaluate(0.0f);
    textPos_[1] = pos->channels[1].evaluate(0.0f);
    textScale_[0] = pos->channels[2].evaluate(0.0f);
    textScale_[1] = pos->channels[3].evaluate(0.0f);
  }
  float base[5] = {};
  float text[5] = {};
  if (d2a_window_) d2a_window_->getObjectTransform(ovn::crc32String(kBaseObject), base);
  textNode_->getObjectTransform(textObjectId(), text);
  // Text position relative to the base object: with base y 100 and text y 130 the offset is 30,
  // and draw() puts vertically centred text at y -30.
  textOffset_[0] = text[0] - base[0];
  textOffset_[1] = text[1] - base[1];
  textBoxSize_[0] = message->wnd_x;
  textBoxSize_[1] = message->wnd_y;
  lineSpacing_ = message->linespace;
  const float transform[5] = {textPos_[0], textPos_[1], textScale_[0], textScale_[1], text[4]};
  textNode_->setObjectTransformByHash(textObjectId(), transform, 0);
  // Box and spacing were saved before the transform call and are written back after it, so the
  // loaded values hold whatever that call does.
  message->wnd_x = textBoxSize_[0];
  message->wnd_y = textBoxSize_[1];
  message->linespace = lineSpacing_;
  message->lineBreakMode = 1;
  // Kept so that setVCenter(false) can return to the layout's own alignment.
  layoutAlignV_ = message->alignV;
}

void D2aTogakiMessage::execute(float dt) {
  D2aMessageBase::execute(dt);
  if (d2aCursorAnime_) d2aCursorAnime_->update(dt);
  cursorState_.update(dt);
  bubbleState_.update(dt);
  textNodeState_.update(dt);
}

void D2aTogakiMessage::draw(float dt) {
  if (!shown_) return;
  // Placement is written before the base draws, so a change of vCenter_ shows at the next draw.
  // The centred branch sets only x and y.
  if (textNode_) {
    if (vCenter_) {
      textNode_->setObjectPosByHash(textObjectId(), textPos_[0], 0, 0);
      textNode_->setObjectPosByHash(textObjectId(), -textOffset_[1], 1, 0);
    } else {
      const float transform[5] = {textPos_[0], textPos_[1], textScale_[0], textScale_[1], 0.0f};
      textNode_->setObjectTransformByHash(textObjectId(), transform, 0);
    }
  }
  D2aMessageBase::draw(dt);
  if (d2aCursorAnime_) d2aCursorAnime_->draw();
}

void D2aTogakiMessage::open() {
  D2aMessageBase::open();
  bubbleState_.setState(0, false, true);
}

void D2aTogakiMessage::reset() {
  if (d2aCursorAnime_) {
    // Clears only the playing bit, leaving the other flags alone, then rewinds.
    d2aCursorAnime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
    d2aCursorAnime_->setFrame(0.0f);
  }
  D2aMessageBase::reset();
}

void D2aTogakiMessage::setVCenter(bool on) {
  vCenter_ = on;
  if (ovn::D2aMessage* message = textMessage()) message->alignV = on ? 1 : layoutAlignV_;
}

// ---- Cursor ------------------------------------------------------------------------------------

void D2aTogakiMessage::setCursorPos(float x, float y) {
  if (!d2aCursorAnime_) return;
  const float transform[5] = {x + kCursorOffset[0], y + kCursorOffset[1], 1.0f, 1.0f, 0.0f};
  d2aCursorAnime_->setObjectTransformByHash(ovn::crc32String(kCursorRoot), transform, 0);
}

// Walks the laid-out runs until their summed length reaches n, then measures the line up to the
// end of that run, not up to the exact character. With runs of 5 and 4 on one line, n = 7 stops
// after the second and measures all 9. Without a text message the result is just the language
// offset and 0.
void D2aTogakiMessage::computeCursorPos(std::int32_t n, const ovn::SimpleStringWide& text, float out[2]) {
  const float languageX = ovn::getLanguageIndex() == 1 ? kLanguageOffsetX : 0.0f;
  out[0] = languageX;
  out[1] = 0.0f;
  ovn::D2aMessage* message = textMessage();
  if (!message) return;
  // The sizes a drawing would use: the evaluated box and scale.
  float window[2] = {message->wnd_x, message->wnd_y};
  // A negative width or height counts as no box, and null is passed instead.
  const bool hasWindow = window[0] >= 0.0f && window[1] >= 0.0f;
  ovn::D2aObjectState state;
  message->getCurrentState(state, hasWindow ? window : nullptr);
  message->textScale[0] = state.transform.w;
  message->textScale[1] = state.transform.h;
  const ovn::TextBox box =
      (message->flags & ovn::D2aCommon::kFlagWindowFix) ? ovn::TextBox{} : ovn::TextBox{window[0], window[1]};
  ovn::TextRunList runs;
  ovn::layoutText(&textNode_->data(), runs, text, *message, box);
  float blockWidth = 0.0f;
  float blockHeight = 0.0f;
  ovn::measureLayout(&textNode_->data(), runs, *message, blockWidth, blockHeight);

  float x = 0.0f;
  float y = 0.0f;
  std::int32_t line = 0;
  std::int64_t count = 0;
  ovn::SimpleStringWide lineText;
  for (const ovn::TextRun& run : runs) {
    if (run.line != line) {
      y += (message->linespace + run.lineHeight) * static_cast<float>(run.line - line);
      line = run.line;
      lineText = ovn::SimpleStringWide();
    }
    lineText.appendCStr(run.text.c_str());
    count += run.text.length();
    if (count < n) continue;
    float width = 0.0f;
    float height = 0.0f;
    message->measureText(lineText, message->textScale[0], width, height);
    x = width;
    // A centred line starts at (box - width) / 2, so its end is (box + width) / 2: width 100 in a
    // box of 400 ends at 250.
    if (ovn::TextTagHelper::instance() && runCarries(run, u"center")) x = (x + window[0]) / 2.0f;
    // The centred block extends half its height above its anchor, so y moves up by that half.
    if (vCenter_) y -= blockHeight / 2.0f;
    break;
  }
  out[0] = state.transform.x + x + languageX;
  out[1] = state.transform.y + y;
}

}  // namespace vask
