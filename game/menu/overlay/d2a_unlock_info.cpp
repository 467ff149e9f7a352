/*
 * Turns unlock messages into banner notices, shown one at a time. The subscription feeds
 * onMessage, which builds the text and hands it to showNotice; that either starts the animation
 * or, while showing_ is set, appends to queue_. The update step counts the loop time down, starts
 * the closing animation and, once that has ended, takes the next text from the queue. Nothing
 * advances until query has found the loaded layout's part and set setUp_.
 */
#include "game/menu/overlay/d2a_unlock_info.h"

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/stage/pause_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

D2AUnlockInfo* unlockInfoInstance = nullptr;

constexpr const char* kInfoReference = "com_p_unlock_00";
constexpr const char* kNoticeObject = "m_unlock_00";
constexpr const char16_t* kItemPlaceholder = u"[unlock_item]";
// The pauses the banner keeps running under: the pause menu, and the pause
// menu with a 2D event over it.
constexpr std::uint32_t kUnlockInfoPauseMenuBits = 32;
constexpr std::uint32_t kUnlockInfoPauseMenuEventBits = 288;

// 288 is 256 + 32, so both accepted states contain bit 32; a state with some further bit matches
// neither comparison.
bool runsUnderPause(const PauseTask* pause) {
  return pause->isPausedExactly(kUnlockInfoPauseMenuBits) || pause->isPausedExactly(kUnlockInfoPauseMenuEventBits);
}

}  // namespace

D2AUnlockInfo* D2AUnlockInfo::createInstance(ovn::TaskBase* parent) {
  if (!unlockInfoInstance && parent) unlockInfoInstance = new ("D2AUnlockInfo") D2AUnlockInfo(parent);
  return unlockInfoInstance;
}

D2AUnlockInfo* D2AUnlockInfo::getInstance() { return unlockInfoInstance; }

D2AUnlockInfo::D2AUnlockInfo(ovn::TaskBase* parent)
    : D2AManualBaseTask(parent, "D2AUnlockInfo", 0, 0),
      subscription_(kCategory, [this](const message::messageData& message) { onMessage(message); }) {
  // The task is built in a raw block, so the destructor has to run ~D2aTask itself before it
  // releases the memory. If the allocation fails, d2anime_ keeps its earlier value and the loop
  // flag is not touched.
  if (void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), "D2AUnlockInfo::d2anime_", 0)) {
    d2anime_ = new (block) ovn::D2aTask(kLayoutFile, 1);
    d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
  }
}

D2AUnlockInfo::~D2AUnlockInfo() {
  // infoPart_ refers to a child of d2anime_, so it is emptied before the tree it points into is
  // destroyed.
  infoPart_ = D2aObjSimpleInLoopOut2();
  if (d2anime_) {
    d2anime_->~D2aTask();
    ovn::memory::release(d2anime_);
    d2anime_ = nullptr;
  }
  if (unlockInfoInstance == this) unlockInfoInstance = nullptr;
}

bool D2AUnlockInfo::query() {
  if (setUp_) return true;
  if (!isD2aTreeLoaded(d2anime_)) return false;
  setUp_ = true;
  ovn::D2aTask* part = nullptr;
  if (d2anime_) {
    // The part is found in two steps: the reference object by name hash in the layout data, then
    // the child task made for that object. If either is missing, infoPart_ is built on null, which
    // is why later code tests infoPart_.task().
    if (const ovn::D2aCommon* reference = d2anime_->data().findObjectByHash(ovn::crc32String(kInfoReference))) {
      part = d2anime_->findChildByObject(reference);
    }
  }
  infoPart_ = D2aObjSimpleInLoopOut2(part);
  infoPart_.setDisplay(false);
  showing_ = false;
  setD2aTreeLayerAndDepth(d2anime_, kLayer, kDepth);
  return true;
}

void D2AUnlockInfo::onMessage(const message::messageData& message) {
  if (message.code != kCodeNotice) return;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  const std::uint32_t n = message.data.intsA.size();
  ovn::SimpleStringWide notice;
  texts->getString(message::intToId(message.data.intsA.at(0)), notice, false);
  if (n >= 2 && message.data.intsA.at(1) != 0) {
    ovn::SimpleStringWide item;
    texts->getString(message::intToId(message.data.intsA.at(1)), item, false);
    ovn::SimpleStringWide replaced;
    // An item with no text still removes the placeholder: "Got [unlock_item]!" becomes "Got !".
    // The result goes to a separate string because notice is the source being read.
    ovn::replaceTextOnce(notice, kItemPlaceholder, item.empty() ? u"" : item.c_str(), replaced);
    notice = replaced;
  }
  showNotice(notice);
}

void D2AUnlockInfo::showNotice(const ovn::SimpleStringWide& text) {
  if (showing_) {
    queue_.push_back(text);
    return;
  }
  ovn::D2aTask* part = infoPart_.task();
  if (part) part->setText(kNoticeObject, text.empty() ? u"" : text.c_str());
  infoPart_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  displayTimer_ = kLoopSeconds;
  showing_ = true;
  infoPart_.setDisplay(true);
}

ovn::SimpleStringWide D2AUnlockInfo::shownText() const {
  ovn::SimpleStringWide out;
  ovn::D2aTask* part = infoPart_.task();
  if (!part) return out;
  const ovn::D2aCommon* object = part->data().findObjectByHash(ovn::crc32String(kNoticeObject));
  // The type is tested before the cast, since only a message object has the varString read below.
  if (!object || object->type != ovn::D2aCommon::kTypeMessage) return out;
  const auto* key = static_cast<const ovn::D2aMessage*>(object)->varString.channels[0].keyAt(0);
  if (key) out = key->value;
  return out;
}

void D2AUnlockInfo::execute(float dt) {
  const PauseTask* pause = PauseTask::getInstance();
  if (pause && pause->isPaused() && !runsUnderPause(pause)) return;
  update(dt);
}

void D2AUnlockInfo::executePaused(float dt) {
  const PauseTask* pause = PauseTask::getInstance();
  if (pause && runsUnderPause(pause)) update(dt);
}

void D2AUnlockInfo::update(float dt) {
  if (!setUp_) return;
  if (d2anime_) d2anime_->update(dt);
  infoPart_.update(dt);
  if (!showing_) return;
  if (infoPart_.isState(D2aObjSimpleInLoopOut2::kLoop)) {
    // With steps of 0.5 s the timer goes 1.5, 1.0, 0.5, 0.0, -0.5: exactly zero still counts as
    // looping, and the fourth step starts "out".
    displayTimer_ -= dt;
    if (displayTimer_ < 0.0f) infoPart_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  }
  if (infoPart_.ended_) {
    // This has to be cleared before showNotice below, which would otherwise put the text back into
    // the queue.
    showing_ = false;
    infoPart_.setDisplay(false);
    if (!queue_.empty()) {
      // A copy, because erasing the front element would leave a reference to it invalid.
      const ovn::SimpleStringWide next = queue_.front();
      queue_.erase(queue_.begin());
      showNotice(next);
    }
  }
}

void D2AUnlockInfo::draw(float) {
  if (showing_ && d2anime_) d2anime_->draw();
}

}  // namespace vask
