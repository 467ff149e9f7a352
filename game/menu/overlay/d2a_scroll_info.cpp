#include "game/menu/overlay/d2a_scroll_info.h"

#include <cstdio>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/d2a_texture.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

D2AScrollInfo* instance = nullptr;

constexpr std::int32_t kPartLayers[D2AScrollInfo::kPartCount] = {27, 30};
constexpr float kUnderbarDepth = -140.0f;
constexpr float kMeasureSize = 32.0f;
constexpr const char* kKeyHelpReference = "com_p_keyhelp_underbar_00";

}  // namespace

D2AScrollInfo* D2AScrollInfo::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("D2AScrollInfo") D2AScrollInfo(parent);
  return instance;
}

D2AScrollInfo* D2AScrollInfo::getInstance() { return instance; }

D2AScrollInfo::D2AScrollInfo(ovn::TaskBase* parent) : D2AManualBaseTask(parent, "D2AScrollInfo", 0, 0) {
  for (std::int32_t i = 0; i < kPartCount; ++i) {
    if (void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), "D2AScrollInfo", 0)) {
      parts_[i] = new (block) ovn::D2aTask(kPartFiles[i], 1);
    }
  }
  setHelpBar(this);
}

D2AScrollInfo::~D2AScrollInfo() {
  for (ovn::D2aTask*& part : parts_) {
    if (!part) continue;
    part->~D2aTask();
    ovn::memory::release(part);
    part = nullptr;
  }
  if (instance == this) instance = nullptr;
}

bool D2AScrollInfo::query() {
  if (setUp_) return true;
  bool loaded = true;
  for (ovn::D2aTask* part : parts_) loaded = isD2aTreeLoaded(part) && loaded;
  if (!loaded) return false;
  setUp();
  return true;
}

void D2AScrollInfo::setUp() {
  setUp_ = true;
  for (std::int32_t i = 0; i < kPartCount; ++i) {
    setD2aTreeFrame(parts_[i], 0.0f);
    setD2aTreeLayer(parts_[i], kPartLayers[i]);
    stopD2aTree(parts_[i]);
    setD2aTreeLoop(parts_[i], false);
  }
  resetPartValues();
  setD2aTreeDepth(parts_[1], kUnderbarDepth);
  // Without the reference the bar is ready with no key-help text.
  keyHelpChild_ = findD2aChild(parts_[1], kKeyHelpReference, 0);
  refreshUnderbar();
}

void D2AScrollInfo::execute(float dt) {
  for (std::int32_t i = 0; i < kPartCount; ++i) {
    if (partVisible_[i] && parts_[i]) parts_[i]->update(dt);
  }
  if (partVisible_[1] && !message_.empty() && dt > 0.0f) scrollTime_ += dt;
  if (restoreCountdown_ > 0 && --restoreCountdown_ == 0) {
    restoreCountdown_ = -1;
    restore();
  }
}

void D2AScrollInfo::draw(float) {
  for (std::int32_t i = 0; i < kPartCount; ++i) {
    if (partVisible_[i] && parts_[i]) parts_[i]->draw();
  }
}

void D2AScrollInfo::setAllPartsVisible(bool visible) {
  for (bool& part : partVisible_) part = visible;
}

void D2AScrollInfo::show(bool caption, bool message) {
  if (caption) partVisible_[0] = true;
  if (message) partVisible_[1] = true;
}

void D2AScrollInfo::hide(bool caption, bool message) {
  if (caption) partVisible_[0] = false;
  if (message) partVisible_[1] = false;
}

void D2AScrollInfo::restartScroll() {
  if (!message_.empty()) scrollTime_ = 0.0f;
}

void D2AScrollInfo::refresh() {
  const MenuPath path = {captionPath_[0], captionPath_[1], captionPath_[2], captionPath_[3]};
  if (path[0] >= 0) setCaption(path);
  setKeyHelpById(keyHelpId_);
  const ovn::SimpleStringWide text = message_;
  setMessageText(text);
}

bool D2AScrollInfo::areAllPartsVisible() const { return partVisible_[0] && partVisible_[1]; }

void D2AScrollInfo::setMessageText(const ovn::SimpleStringWide& text) {
  message_ = text;
  messageWidth_ = 0.0f;
  scrollTime_ = 0.0f;
  const ovn::Font* font = ovn::Font::getInstance();
  const ovn::D2aCommon* object =
      keyHelpChild_ ? keyHelpChild_->data().findObjectByHash(ovn::crc32String("m_msg_00")) : nullptr;
  const std::int32_t fontIndex =
      object && object->type == ovn::D2aCommon::kTypeMessage ? static_cast<const ovn::D2aMessage*>(object)->font : 0;
  if (font && !message_.empty()) messageWidth_ = font->measureText(kMeasureSize, message_.c_str(), true, fontIndex, 0.0f);
  refreshUnderbar();
}

void D2AScrollInfo::clearMessage() {
  message_ = ovn::SimpleStringWide();
  messageWidth_ = 0.0f;
  scrollTime_ = 0.0f;
  refreshUnderbar();
}

void D2AScrollInfo::setKeyHelpByKind(std::int32_t kind) {
  saveState();
  std::uint32_t id = 0;
  if (kind >= 0 && kind < kKeyHelpKinds) {
    char key[64];
    std::snprintf(key, sizeof(key), "SYS_MENU_DIALOG_keyhelp_%02d", kind);
    id = ovn::crc32String(key);
  }
  setKeyHelpById(id);
}

std::uint32_t D2AScrollInfo::menuTextId(const MenuPath& path, MenuText kind) {
  static constexpr const char* kSuffixes[] = {"_HEADER", "_KEYHELP", "_INFO"};
  if (path[0] < 0 || kind < kHeader || kind > kInfo) return 0;
  char key[256] = "SYS_MENU_";
  std::size_t used = std::strlen(key);
  for (std::int32_t level = 0; level < 4 && path[level] >= 0; ++level) {
    const int n = std::snprintf(key + used, sizeof(key) - used, level == 0 ? "%d" : "-%d", path[level]);
    if (n < 0) return 0;
    used += static_cast<std::size_t>(n);
  }
  std::snprintf(key + used, sizeof(key) - used, "%s", kSuffixes[kind]);
  return ovn::crc32String(key);
}

void D2AScrollInfo::setCaptionPath(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  const MenuPath path = {a, b, c, d};
  setCaption(path);
}

void D2AScrollInfo::setCaption(const MenuPath& path) {
  for (std::int32_t level = 0; level < 4; ++level) captionPath_[level] = path[level];
  ovn::SimpleStringWide text;
  const std::uint32_t id = menuTextId(path, kHeader);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (id != 0 && texts && texts->hasText(id)) texts->getString(id, text, false);
  if (parts_[0]) parts_[0]->setText("m_caption_00", text.c_str());
}

void D2AScrollInfo::showMessageById(std::uint32_t textId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  if (textId == 0 || !texts->hasText(textId)) {
    clearMessage();
    return;
  }
  ovn::SimpleStringWide text;
  texts->getString(textId, text, false);
  setMessageText(text);
}

void D2AScrollInfo::setKeyHelpById(std::uint32_t keyHelpId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!parts_[1] || !texts) return;
  ovn::SimpleStringWide text;
  if (keyHelpId != 0 && texts->hasText(keyHelpId)) texts->getRawString(keyHelpId, text);
  keyHelpWidth_ = 0.0f;
  if (keyHelpChild_) {
    keyHelpChild_->setText("m_msg_00", text.c_str());
    const ovn::D2aCommon* object = keyHelpChild_->data().findObjectByHash(ovn::crc32String("m_msg_00"));
    if (object && object->type == ovn::D2aCommon::kTypeMessage) {
      keyHelpWidth_ = measureTaggedTextWidth(text, kMeasureSize, static_cast<const ovn::D2aMessage*>(object));
    }
  }
  keyHelpId_ = keyHelpId;
  refreshUnderbar();
}

void D2AScrollInfo::refreshUnderbar() {
  ovn::D2aTask* underbar = parts_[1];
  if (!underbar || !setUp_) return;
  const bool hasMessage = !message_.empty();
  underbar->setObjectVisible("t_underbar_00", hasMessage);
  underbar->setObjectVisible("t_underbar_01", !hasMessage);
  if (hasMessage) return;
  const ovn::D2aCommon* bar = underbar->data().findObjectByHash(ovn::crc32String("t_underbar_00"));
  const float border =
      bar && bar->type == ovn::D2aCommon::kTypeTexture ? static_cast<const ovn::D2aTexture*>(bar)->border_r : 0.0f;
  underbar->setObjectPos("t_underbar_01", border + 155.0f + keyHelpWidth_, 2, 0);
}

void D2AScrollInfo::setCaptionDepth(float depth) {
  if (parts_[0]) parts_[0]->setObjectPos("m_caption_00", depth, 4, 0);
}

void D2AScrollInfo::setIconDepth(float depth) {
  if (parts_[0]) parts_[0]->setObjectPos("n_icon_anim", depth, 4, 0);
}

void D2AScrollInfo::resetPartValues() {
  ovn::D2aTask* caption = parts_[0];
  if (!caption) return;
  caption->setObjectPos("n_line_back", 4990.0f, 4, 0);
  caption->setObjectPos("n_line_front", 4990.0f, 4, 0);
  caption->setObjectPos("m_caption_00", -9990.0f, 4, 0);
  caption->setObjectPos("n_icon_anim", -9990.0f, 4, 0);
}

void D2AScrollInfo::saveState() {
  if (restoreCountdown_ > 0) {
    restoreCountdown_ = -1;
    restore();
  }
  savedMessage_ = message_;
  savedKeyHelpId_ = keyHelpId_;
  for (std::int32_t level = 0; level < 4; ++level) savedCaptionPath_[level] = captionPath_[level];
}

void D2AScrollInfo::applyPending(std::uint32_t mask, bool immediate) {
  restoreMask_ = mask;
  if (immediate) {
    restoreCountdown_ = -1;
    restore();
  } else {
    restoreCountdown_ = 2;
  }
}

void D2AScrollInfo::restore() {
  if ((restoreMask_ & kRestoreMessage) != 0) {
    const ovn::SimpleStringWide saved = savedMessage_;
    setMessageText(saved);
  }
  if ((restoreMask_ & kRestoreKeyHelp) != 0) setKeyHelpById(savedKeyHelpId_);
  if ((restoreMask_ & kRestoreCaption) != 0) {
    const MenuPath saved = {savedCaptionPath_[0], savedCaptionPath_[1], savedCaptionPath_[2], savedCaptionPath_[3]};
    setCaption(saved);
  }
}

}  // namespace vask
