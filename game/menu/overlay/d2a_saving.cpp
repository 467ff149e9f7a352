/*
 * Plays the saving indicator's layout through three labelled stretches, driven by messages and by
 * the frame updates. query waits for the layout to load and then prepares it once: texts, dot
 * positions, depth, hidden state. Messages merely change flags or start the animation; execute
 * advances it and decides when one stretch gives way to the next. The playing and display flags of
 * the layout itself say whether there is anything to update or draw.
 */
#include "game/menu/overlay/d2a_saving.h"

#include <cstdio>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

D2ASaving* savingInstance = nullptr;

constexpr const char* kLabels[3] = {"in", "loop", "out"};
constexpr const char* kCircleReference = "com_p_circle_cyber_00";
constexpr const char* kWordObject = "m_saving_00";
constexpr const char* kDotsGroup = "n_saving";
constexpr const char* kWordText = "SYS_MENU_0-9_preview_mes_1";
constexpr const char* kDotText = "SYS_COMMON_word_period_1";
constexpr std::int32_t kGlowLevel = 6;
constexpr std::int32_t kSaveSound = 51;  // "SYS_SAVE"

void text(const char* key, ovn::SimpleStringWide& out) {
  // Without a text database out keeps what it had, so callers pass an empty string and cope with
  // getting it back empty.
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(key), out, false);
  }
}

bool isPlaying(const ovn::D2aTask* layout) { return layout && (layout->flags_ & ovn::D2aTask::kFlagPlaying) != 0; }

}  // namespace

D2ASaving* D2ASaving::createInstance(ovn::TaskBase* parent) {
  if (!savingInstance && parent) savingInstance = new ("D2ASaving::instance_") D2ASaving(parent);
  return savingInstance;
}

D2ASaving* D2ASaving::getInstance() { return savingInstance; }

D2ASaving::D2ASaving(ovn::TaskBase* parent)
    : TaskBase(parent, "D2ASaving", 0, 0),
      subscription_(kCategory, [this](const message::messageData& message) { onMessage(message); }) {
  // The layout is built in a block from the engine's allocator, so the destructor has to run
  // ~D2aTask and release the block by hand. If the allocation fails layout_ stays null, which the
  // other methods check for.
  if (void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), "D2ASaving::d2anime_", 0)) {
    layout_ = new (block) ovn::D2aTask(kLayoutFile, 1);
  }
}

D2ASaving::~D2ASaving() {
  // circle_ was made from a child of the layout, so it is replaced by an empty one before the
  // layout is destroyed.
  circle_ = D2aObjSimpleLoop2();
  if (layout_) {
    layout_->~D2aTask();
    ovn::memory::release(layout_);
    layout_ = nullptr;
  }
  if (savingInstance == this) savingInstance = nullptr;
}

bool D2ASaving::query() {
  if (setUp_) return true;
  if (!isD2aTreeLoaded(layout_)) return false;
  setUp();
  return true;
}

void D2ASaving::setUp() {
  // Set before the null test, so that setup is not repeated when there is no layout.
  setUp_ = true;
  if (!layout_) return;
  layout_->applyCurrentFrame();
  layout_->flags_ &= static_cast<std::uint8_t>(~(ovn::D2aTask::kFlagPlaying | ovn::D2aTask::kFlagLoop |
                                                   ovn::D2aTask::kFlagDisplay));
  layout_->setFrame(0.0f);
  ovn::D2aTask* circle = nullptr;
  if (const ovn::D2aCommon* reference = layout_->data().findObjectByHash(ovn::crc32String(kCircleReference))) {
    circle = layout_->findChildByObject(reference);
  }
  circle_ = D2aObjSimpleLoop2(circle);
  setD2aTreeLayerAndDepth(layout_, kLayer, kDepth);

  ovn::SimpleStringWide word;
  text(kWordText, word);
  // The dots follow the word: a word wider or narrower than the authored
  // one moves them by the difference.
  const float width = measureD2aTextWidth(layout_, ovn::crc32String(kWordObject), word.empty() ? u"" : word.c_str());
  if (ovn::D2aCommon* dots = layout_->data().findObjectByHash(ovn::crc32String(kDotsGroup))) {
    // A word 150 wide gives 120 - 150 = -30, so the dots' first key grows by 30; a word 100 wide
    // lowers it by 20.
    if (auto* key = dots->varPos.channels[0].keyAt(0)) key->value -= kAuthoredWordWidth - width;
  }
  makeGlowText(word, kGlowLevel);
  layout_->setText(kWordObject, word.c_str());
  ovn::SimpleStringWide dot;
  text(kDotText, dot);
  for (std::int32_t i = 0; i < 3; ++i) {
    ovn::SimpleStringWide dots;
    // Object 00 gets one dot, 01 two and 02 three.
    for (std::int32_t n = 0; n <= i; ++n) dots.appendCStr(dot.empty() ? u"" : dot.c_str());
    makeGlowText(dots, kGlowLevel);
    char name[32];
    std::snprintf(name, sizeof(name), "m_dot_saving_%02d", static_cast<int>(i));
    layout_->setText(name, dots.c_str());
  }
  layout_->applyCurrentFrame();
}

void D2ASaving::onMessage(const message::messageData& message) {
  switch (message.code) {
    case kCodeSaveStarted:
      // An end left over from an earlier save would otherwise let the new loop go as soon as its
      // minimum has passed.
      saveEnded_ = false;
      start();
      break;
    case kCodeSaveEnded:
      saveEnded_ = true;
      if (soundRequested_ && message.data.bools.size() > 0 && message.data.bools.at(0) != 0) {
        playUiSound(kSaveSound);
      }
      // The request is used up by this end whether or not the save succeeded, so a later save
      // nobody asked for stays silent.
      soundRequested_ = false;
      break;
    case kCodeSaveRequested:
      soundRequested_ = true;
      break;
    default:
      break;
  }
}

void D2ASaving::start() {
  // loopCount_ is kept here, so a loop already past its minimum can leave as soon as the new save
  // ends.
  if (state_ == kLoop && isShowing()) return;
  enterState(kIn);
  circle_.setState(0, false, true);
}

void D2ASaving::enterState(std::int32_t state) {
  state_ = state;
  if (!layout_) return;
  layout_->flags_ |= ovn::D2aTask::kFlagDisplay;
  // state indexes kLabels directly and must be one of the three State values.
  playD2aFromLabelStart(layout_, kLabels[state]);
}

bool D2ASaving::isShowing() const { return layout_ && (layout_->flags_ & ovn::D2aTask::kFlagDisplay) != 0; }

void D2ASaving::execute(float dt) {
  // The end of "out" clears the playing flag, so nothing runs here until the next start.
  if (!setUp_ || !isPlaying(layout_)) return;
  layout_->update(dt);
  circle_.update(dt);
  switch (state_) {
    case kIn:
      if (isD2aLabelEndReached(layout_, kLabels[kIn])) {
        enterState(kLoop);
        // Reset on entry from "in" and not in enterState, which also replays the loop and would
        // otherwise restart the minimum each time round.
        loopCount_ = 0;
      }
      break;
    case kLoop:
      // The first loop update sees 0 and the 41st sees 40, which is not enough; the 42nd sees 41
      // and may leave.
      if (saveEnded_ && loopCount_ > kMinLoopUpdates) {
        enterState(kOut);
        ++loopCount_;
        saveEnded_ = false;
      } else {
        if (isD2aLabelEndReached(layout_, kLabels[kLoop])) enterState(kLoop);
        ++loopCount_;
      }
      break;
    case kOut:
      if (isD2aLabelEndReached(layout_, kLabels[kOut])) {
        layout_->flags_ &= static_cast<std::uint8_t>(~(ovn::D2aTask::kFlagPlaying | ovn::D2aTask::kFlagDisplay));
        circle_.stop();
      }
      break;
    default:
      break;
  }
}

void D2ASaving::draw(float) {
  if (isShowing()) layout_->draw();
}

}  // namespace vask
