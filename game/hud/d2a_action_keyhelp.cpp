/*
 * Runs two independent plate slots, each with its own small state machine. A show() creates the
 * layout and stores text and position, while execute() waits for the load, starts the plate and,
 * after a hide() has played out, destroys the layout one update later. draw() reads the same slot
 * state, so a plate appears only once execute() has started it. Event messages set one flag shared
 * by both slots, applied at once to existing layouts and again to a plate that starts later.
 */
#include "game/hud/d2a_action_keyhelp.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_message.h"
#include "engine/text/font.h"
#include "game/ui/d2a_tree.h"

namespace vask {

// The handler captures this; subscription_ is the last member, so slots_ and eventMode_ are
// initialised before a message can reach it.
D2aActionKeyhelp::D2aActionKeyhelp(ovn::TaskBase* parent)
    : InstanceTask(parent),
      subscription_(kCategory, [this](const message::messageData& message) { onMessage(message); }) {}

D2aActionKeyhelp::~D2aActionKeyhelp() {
  for (Slot& slot : slots_) {
    // The plate is built over the layout, so it is replaced by an empty one before that layout is
    // destroyed.
    slot.plate = D2aObjKeyhelpPlate();
    ovn::memory::destroyTagged(slot.d2anime);
  }
}

void D2aActionKeyhelp::show(const char16_t* text, const float position[2], std::int32_t index) {
  if (!valid(index)) return;
  Slot& slot = slots_[index];
  if (!slot.d2anime) {
    // Fractional frames (flag bit 0).
    slot.d2anime = ovn::memory::createTagged<ovn::D2aTask>(kLayoutTag, ovn::memory::getHeap(0), kLayoutFile, 1);
  }
  if (text) {
    slot.text.assignCStr(text);
  } else {
    slot.text = ovn::SimpleStringWide();
  }
  if (position) {
    slot.position[0] = position[0];
    slot.position[1] = position[1];
  }
  // Replaces whatever state the slot was in: a show() while closing, or just before release, keeps
  // the existing layout and cancels its destruction.
  slot.state = kRequested;
}

void D2aActionKeyhelp::hide(std::int32_t index) {
  if (!valid(index)) return;
  Slot& slot = slots_[index];
  // Slots that are idle, closing or about to be released stay as they are, so a second hide() does
  // not restart "out".
  if (slot.state != kRequested && slot.state != kShown) return;
  slot.plate.setState(D2aObjKeyhelpPlate::kOut, false, false);
  slot.state = kClosing;
}

void D2aActionKeyhelp::hideAll() {
  hide(0);
  hide(1);
}

void D2aActionKeyhelp::setPosition(const float position[2], std::int32_t index) {
  if (!valid(index) || !position) return;
  // Channel 0 is x and channel 1 is y. As slot.position is not written, the next start from
  // kRequested moves the plate back to where show() put it.
  if (ovn::D2aTask* layout = slots_[index].d2anime) {
    layout->setObjectPos("_root_", position[0], 0, 0);
    layout->setObjectPos("_root_", position[1], 1, 0);
  }
}

bool D2aActionKeyhelp::isShown(std::int32_t index) const {
  return valid(index) && (slots_[index].state == kRequested || slots_[index].state == kShown);
}

bool D2aActionKeyhelp::isPlaying(std::int32_t index) const { return valid(index) && slots_[index].plate.isPlaying(); }

void D2aActionKeyhelp::setDisplay(bool on) {
  for (Slot& slot : slots_) {
    if (slot.d2anime) setD2aTreeDisplay(slot.d2anime, on);
  }
}

// run marks the start of the pending visible span. For "A<b>C", "A" is appended at "<", run moves
// to "C" after ">", and the tail gives "AC". A ">" outside a tag is ordinary text.
void D2aActionKeyhelp::stripTags(const ovn::SimpleStringWide& text, ovn::SimpleStringWide& out) {
  // out is cleared before text is read, so the two must be different objects.
  out = ovn::SimpleStringWide();
  if (text.empty()) return;
  const char16_t* at = text.c_str();
  const char16_t* run = at;
  bool inTag = false;
  for (; *at; ++at) {
    if (!inTag && *at == u'<') {
      if (at > run) out.append(run, static_cast<std::uint64_t>(at - run));
      inTag = true;
    } else if (inTag && *at == u'>') {
      inTag = false;
      run = at + 1;
    }
  }
  // An unclosed "<" hides the rest, as a tag would.
  if (!inTag && at > run) out.append(run, static_cast<std::uint64_t>(at - run));
}

void D2aActionKeyhelp::applyText(Slot& slot, const ovn::SimpleStringWide& text) {
  ovn::D2aTask* layout = slot.d2anime;
  if (!layout) return;
  layout->setText(kTextObject, text.empty() ? u"" : text.c_str());
  const ovn::Font* font = ovn::Font::getInstance();
  // With empty text or no font the bar keeps the width it had.
  if (!font || text.empty()) return;
  float transform[5];
  layout->getObjectTransform(ovn::crc32String(kTextObject), transform);
  std::uint16_t fontId = 0;
  if (const auto* message = dynamic_cast<const ovn::D2aMessage*>(layout->data().findObject(kTextObject))) {
    fontId = message->font;
  }
  ovn::SimpleStringWide visible;
  // Tags take no room on screen, so the width is measured without them, while the layout receives
  // the full text.
  stripTags(text, visible);
  const float width = visible.empty() ? 0.0f : font->measureText(transform[2], visible.c_str(), true, fontId, 0.0f);
  // A measured width of 100 gives a bar of about 472.8; text made only of tags measures 0 and
  // gives 372.8.
  layout->setObjectPos(kBackgroundObject, backgroundWidth(width), 2, 0);
}

void D2aActionKeyhelp::execute(float dt) {
  for (Slot& slot : slots_) updateSlot(slot, dt);
}

void D2aActionKeyhelp::updateSlot(Slot& slot, float dt) {
  switch (slot.state) {
    case kRequested:
      // The slot stays requested until the layout has loaded, and the whole start below then
      // happens in one update.
      if (!slot.d2anime || !isD2aTreeLoaded(slot.d2anime)) return;
      slot.plate = D2aObjKeyhelpPlate(slot.d2anime);
      setD2aTreeDepth(slot.d2anime, kDepth);
      applyText(slot, ovn::SimpleStringWide());
      slot.plate.setState(D2aObjKeyhelpPlate::kIn, false, true);
      slot.state = kShown;
      // The plate still counts as shown and keeps updating while hidden, so the closing event
      // message only has to turn the display back on.
      if (eventMode_) setD2aTreeDisplay(slot.d2anime, false);
      applyText(slot, slot.text);
      setPosition(slot.position, static_cast<std::int32_t>(&slot - slots_));
      return;
    case kShown:
    case kClosing:
      if (slot.d2anime) slot.d2anime->update(dt);
      slot.plate.update(dt);
      // Destruction waits for the next update; draw() already skips the slot in kRelease.
      if (slot.state == kClosing && !slot.plate.isPlaying()) slot.state = kRelease;
      return;
    case kRelease:
      slot.plate = D2aObjKeyhelpPlate();
      ovn::memory::destroyTagged(slot.d2anime);
      slot.state = kIdle;
      return;
    default: return;
  }
}

void D2aActionKeyhelp::draw(float) {
  for (Slot& slot : slots_) {
    if ((slot.state == kShown || slot.state == kClosing) && slot.d2anime) slot.d2anime->draw();
  }
}

void D2aActionKeyhelp::onMessage(const message::messageData& message) {
  if (message.code != 100001 && message.code != 100005) return;
  eventMode_ = message.code == 100001;
  setDisplay(!eventMode_);
}

}  // namespace vask
