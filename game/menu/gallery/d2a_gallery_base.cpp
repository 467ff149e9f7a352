/*
 * Gives the gallery views a shared load and update cycle, and implements the percent badge with
 * its caption and number. startLoading begins the cycle, execute then calls loadStep once a frame
 * until it returns false, and from the next frame on updateView runs. The badge must be bound to a
 * layout task before its text can change; bind records the authored sizes that each later caption
 * is laid out from.
 */
#include "game/menu/gallery/d2a_gallery_base.h"

#include <cstdio>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"

namespace vask {

// ---- D2aGalleryBase ----

D2aGalleryBase::D2aGalleryBase(ovn::TaskBase* parent, const char* name) : ovn::TaskBase(parent, name, 0, 0) {}

void D2aGalleryBase::execute(float dt) {
  if (loadState_ == kLoading) {
    // loadStep returns true while work remains. The frame that finishes loading still returns
    // below, so updateView first runs one frame later.
    if (!loadStep()) loadState_ = kLoaded;
    return;
  }
  if (active_ || updateWhenInactive()) updateView(dt);
}

void D2aGalleryBase::draw(float) {
  if (active_ || drawWhenInactive()) drawView();
}

void D2aGalleryBase::startLoading() {
  // Only an idle view starts, so repeated calls neither restart a running load nor repeat a
  // finished one.
  if (loadState_ != kLoadIdle) return;
  loadState_ = kLoading;
  resetPhase();
}

// ---- D2aGalleryPercentBadge ----

namespace {

const std::uint32_t kBgId = ovn::crc32String("t_bg_00");
const std::uint32_t kReleaseId = ovn::crc32String("m_release_00");

// Reads an object's value on one channel at frame 0, its authored rest value; a missing task or
// object gives 0.
float keyAtFrame0(ovn::D2aTask* task, std::uint32_t id, std::int32_t channel, bool& found) {
  const ovn::D2aVarPos* pos = task ? task->findObjectVarPos(id) : nullptr;
  found = pos != nullptr;
  return pos ? pos->channels[channel].evaluate(0.0f) : 0.0f;
}

}  // namespace

void D2aGalleryPercentBadge::bind(ovn::D2aTask* task) {
  task_ = task;
  anim_ = D2aObjSimpleInLoopOut2(task);
  bool found = false;
  // Both base values must be read before setCaption, which writes to these same two channels.
  baseWidth_ = keyAtFrame0(task, kBgId, 2, found);
  baseX_ = keyAtFrame0(task, kReleaseId, 0, found);
  setCaption(0);
}

void D2aGalleryPercentBadge::setCaption(std::int32_t kind) {
  if (!task_) return;
  // The placeholder stays when there is no text database or when kind is neither 0 nor 1.
  ovn::SimpleStringWide text(kPlaceholder);
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance(); texts && (kind == 0 || kind == 1)) {
    texts->getString(ovn::crc32String(kind == 1 ? "SYS_MENU_8-1_preview_title" : "SYS_MENU_8-1_preview_title2"),
                     text, false);
  }
  task_->setTextByHash(kReleaseId, text.c_str() ? text.c_str() : u"");

  float width = 0.0f;
  const ovn::D2aCommon* object = task_->data().findObjectByHash(kReleaseId);
  if (object && object->type == ovn::D2aCommon::kTypeMessage) {
    const auto* caption = static_cast<const ovn::D2aMessage*>(object);
    const ovn::Font* font = ovn::Font::getInstance();
    const float measured =
        font && text.c_str() ? font->measureText(kCaptionTextSize, text.c_str(), true, caption->font, 0.0f) : 0.0f;
    const float characters = static_cast<float>(text.length());
    // The gap counts between characters, so five characters have four gaps. With a measured width
    // of 120, a gap of 2 and, say, an authored width of 100, the result is 120 + 8 - 100 = 28; a
    // shorter caption gives a negative value.
    width = measured + (characters - 1.0f) * caption->character_gap - kAuthoredWidth;
  }
  if (task_->findObjectVarPos(kBgId)) {
    // The background grows by the difference and the text moves left by the same amount. Both
    // start from the stored base values, so changing captions repeatedly does not add up.
    task_->setObjectPosByHash(kBgId, baseWidth_ + width, 2, 0);
    task_->setObjectPosByHash(kReleaseId, baseX_ - width, 0, 0);
  }
}

void D2aGalleryPercentBadge::setNumber(std::int32_t n) {
  number_ = n;
  if (!task_) return;
  char text[16];
  // Pads to three places, so 7 becomes two spaces and a 7. The longest 32-bit value takes 11
  // characters and fits the buffer.
  std::snprintf(text, sizeof text, "%3d", n);
  task_->setTextMb("m_number_00", text);
}

void D2aGalleryPercentBadge::playIn() { anim_.setState(D2aObjSimpleInLoopOut2::kIn, false, true); }

void D2aGalleryPercentBadge::playOut() { anim_.setState(D2aObjSimpleInLoopOut2::kOut, false, true); }

void D2aGalleryPercentBadge::update(float dt) { anim_.update(dt); }

// ---- layouts ----

ovn::D2aTask* createGalleryLayout(const char* tag, const char* file) {
  return ovn::memory::createTagged<ovn::D2aTask>(tag, ovn::memory::getHeap(0), file, 1);
}

void destroyGalleryLayout(ovn::D2aTask*& layout) { ovn::memory::destroyTagged(layout); }

}  // namespace vask
