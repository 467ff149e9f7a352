/*
 * Turns the look numbers of the choice controller into animations of one choice button. query
 * binds the state objects and effects to the loaded layout, setLook starts the parts that a row of
 * kLooks names, and execute steps them until the button or the highlight reports finished. empty_
 * gates stepping and visible_ gates drawing, independently of each other. The choice's strings are
 * only stored by setChoice; showText must follow to bring them into the layout.
 */
#include "game/event/view/d2a_message_selection.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/event/event2d/event2d_selection.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

const std::uint32_t kD2aMessageSelectionRootId = ovn::crc32String("_root_");
const std::uint32_t kHighlightId = ovn::crc32String(D2aMessageSelection::kHighlightChild);
constexpr std::int32_t kEffectCount = 2;
constexpr std::int32_t kDepthChannel = 4;
// Keep: a look that leaves a part as it is.
constexpr std::int32_t kKeep = -2;

// One row per look: what setLook changes on each part of the button.
struct Look {
  std::int32_t look;
  float depth;  // kKeep as float: kept
  std::int32_t button;
  std::int32_t highlight;
  std::int32_t effects;
};
// Marks the depth column only; button and highlight use kKeep, which is -2. Zero could not serve,
// since looks 1 and 5 really set depth 0.
constexpr float kKeepDepth = -1.0f;
// Look 2 has no row: setLook(2) would change look_ and the finished flags but start no animation.
constexpr Look kLooks[] = {
    {0, D2aMessageSelection::kActiveDepth, D2aObjSimpleInOut::kIn, 1, D2aObjABButton::kActionEnter},
    {1, 0.0f, D2aObjSimpleInOut::kIn, 3, D2aObjABButton::kActionLeave},
    {3, kKeepDepth, D2aObjSimpleInOut::kOut, kKeep, D2aObjABButton::kActionNone},
    {4, D2aMessageSelection::kActiveDepth, kKeep, 0, D2aObjABButton::kActionEnter},
    {5, 0.0f, kKeep, 2, D2aObjABButton::kActionLeave},
    {6, kKeepDepth, kKeep, 1, D2aObjABButton::kActionEnter},
    {7, kKeepDepth, kKeep, 3, D2aObjABButton::kActionLeave},
    {8, kKeepDepth, kKeep, 4, D2aObjABButton::kActionPress},
};

}  // namespace

D2aMessageSelection::D2aMessageSelection(ovn::TaskBase* parent)
    : D2AManualBaseTask(parent, "D2aMessageSelection", 0, 0) {
  effects_.setGrowth(2.0f);
  d2aTask_ = ovn::memory::createTagged<ovn::D2aTask>("D2aTask_Select", ovn::memory::getHeap(0), nullptr, 1);
  if (d2aTask_) d2aTask_->load(kFile);
}

D2aMessageSelection::~D2aMessageSelection() {
  // The controller drops its pointer first, while this view is still whole.
  if (D2AMessageSelection* controller = D2AMessageSelection::getInstance()) controller->forgetView(this);
  // The effects are bound to children of the layout, so they go before it.
  effects_.clear();
  ovn::memory::destroyTagged(d2aTask_);
}

bool D2aMessageSelection::query() {
  // Binding happens once; a second pass would push two more effects and leave four.
  if (bound_) return true;
  if (d2aTask_ && !isD2aTreeLoaded(d2aTask_)) return false;
  bound_ = true;
  // Without a layout the view still becomes ready, with its states unbound and no effects.
  if (!d2aTask_) return true;
  buttonState_ = D2aObjSimpleInOut(d2aTask_);
  highlightState_ = D2aObjActivePassiveButton(d2aTask_->findChild(kHighlightChild, 0));
  for (std::int32_t i = 0; i < kEffectCount; ++i) {
    effects_.push(D2aObjABButton(findD2aChild(d2aTask_, kEffectChild, i), 1, 0, 1, 0));
  }
  d2aTask_->applyCurrentFrame();
  setD2aTreeLayerAndDepth(d2aTask_, kLayer, 0.0f);
  d2aTask_->flags_ |= ovn::D2aTask::kFlagDisplay;
  look_ = kLookNone;
  buttonState_.stop();
  setEffects(D2aObjABButton::kActionNone);
  return true;
}

void D2aMessageSelection::setEffects(std::int32_t action) {
  for (D2aObjABButton& effect : effects_) effect.setAction(action);
}

void D2aMessageSelection::execute(float dt) {
  if (empty_ || !bound_) return;
  if (d2aTask_) d2aTask_->update(dt);
  buttonState_.update(dt);
  highlightState_.update(dt);
  for (D2aObjABButton& effect : effects_) effect.update(dt);
  // Whichever animation ends first ends the look: look 3 starts only the button, look 8 only the
  // highlight. Just look_ is cleared here; unlike setLook(kLookNone), the button is not stopped
  // and the effects keep their action.
  if (buttonState_.finished_ || highlightState_.finished_) look_ = kLookNone;
}

void D2aMessageSelection::draw(float) {
  if (visible_ && d2aTask_) d2aTask_->draw();
}

// Null strings are stored as empty ones. Clearing empty_ is what lets execute run again; the look
// and the visibility stay as they were.
void D2aMessageSelection::setChoice(std::int32_t value, const char* textKey, const char16_t* text,
                                    const char* resultName) {
  value_ = value;
  textKey_.assignCStr(textKey ? textKey : "");
  text_.assignCStr(text ? text : u"");
  resultName_.assignCStr(resultName ? resultName : "");
  empty_ = false;
}

// The highlight is not stopped itself, but it halts because execute returns early while empty_ is
// set. The layout's text and visible_ are left alone, so hiding the button takes
// setVisible(false).
void D2aMessageSelection::clear() {
  value_ = -1;
  textKey_.assignCStr("");
  text_.assignCStr(u"");
  resultName_.assignCStr("");
  empty_ = true;
  look_ = kLookNone;
  buttonState_.stop();
  setEffects(D2aObjABButton::kActionNone);
}

void D2aMessageSelection::setLook(std::int32_t look) {
  look_ = look;
  // A look lasts from here until one of its animations has played out.
  buttonState_.finished_ = false;
  highlightState_.finished_ = false;
  if (look == kLookNone) {
    setEffects(D2aObjABButton::kActionNone);
    buttonState_.stop();
    return;
  }
  // Look 4, for example, sets the highlight's depth to 5000, skips the button because its entry is
  // kKeep, puts the highlight in state 0 and lets the effects enter.
  for (const Look& entry : kLooks) {
    if (entry.look != look) continue;
    // The depth is written only if the layout has position data for the highlight; the animations
    // start either way.
    if (entry.depth != kKeepDepth && d2aTask_ && d2aTask_->findObjectVarPos(kHighlightId)) {
      d2aTask_->setObjectPosByHash(kHighlightId, entry.depth, kDepthChannel, 0);
    }
    if (entry.button != kKeep) buttonState_.setState(entry.button, false, true);
    if (entry.highlight != kKeep) highlightState_.setState(entry.highlight, false, true);
    setEffects(entry.effects);
    return;
  }
}

void D2aMessageSelection::setPosition(float x, float y) {
  position_[0] = x;
  position_[1] = y;
  // Without a layout or its root the position is only remembered. query does not apply it later,
  // so it has to be set again once the view is ready.
  if (!d2aTask_ || !d2aTask_->findObjectVarPos(kD2aMessageSelectionRootId)) return;
  d2aTask_->setObjectPosByHash(kD2aMessageSelectionRootId, x, 0, 0);
  d2aTask_->setObjectPosByHash(kD2aMessageSelectionRootId, y, 1, 0);
}

void D2aMessageSelection::showText() {
  if (d2aTask_) d2aTask_->setText(kTextObject, text_.empty() ? u"" : text_.c_str());
}

void D2aMessageSelection::debugLabel(char* out, std::uint32_t size) const {
  if (!out || size == 0) return;
  if (empty_) {
    std::snprintf(out, size, "EMPTY");
  } else {
    // snprintf cuts and terminates within size: "yes" with value 2 gives "yes:2", and "yes" when
    // size is 4. The null test matters because %s needs a valid pointer.
    std::snprintf(out, size, "%s:%d", resultName_.c_str() ? resultName_.c_str() : "", static_cast<int>(value_));
  }
}

}  // namespace vask
