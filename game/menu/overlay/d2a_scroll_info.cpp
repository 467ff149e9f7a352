/*
 * Runs the menu frame's two layouts: part 0 with the caption, and part 1, the underbar, with the
 * key help and a help message that scrolls when it is too wide. Texts come from the text database,
 * by id or by a key built from a menu number path, and what is set is kept in current_, so that it
 * can be copied to saved_ and brought back later. Each update applies a due restore, advances the
 * visible parts, moves them from "in" to "loop" and then steps the scroll. The message is not part
 * of the layout: it is measured per character and drawn here, at positions read from the underbar.
 */
#include "game/menu/overlay/d2a_scroll_info.h"

#include <cstdio>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/d2a_texture.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/stage/pause_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

D2AScrollInfo* scrollInfoInstance = nullptr;

// Indexed like parts_: the caption's layer, then the underbar's, which drawMessage uses for the
// message too.
constexpr std::int32_t kPartLayers[D2AScrollInfo::kPartCount] = {27, 30};
constexpr float kUnderbarDepth = -140.0f;
// The message stands this much in front of its underbar, wherever a screen
// puts the underbar.
constexpr float kMessageAboveUnderbar = 10.0f;
constexpr float kKeyHelpMeasureSize = 32.0f;
// The virtual screen's width when no graphics context exists (tools, tests).
constexpr float kDefaultUiWidth = 1920.0f;
// The pauses under which the help bar keeps running: the pause menu, and
// the pause menu with a 2D event over it.
constexpr std::uint32_t kPauseMenuBits = 32;
// 288 is 256 + 32. The mask is compared exactly, so the pause menu's own value does not cover this
// combination.
constexpr std::uint32_t kPauseMenuEventBits = 288;
constexpr const char* kKeyHelpReference = "com_p_keyhelp_underbar_00";
constexpr const char* kKeyHelpKindKeys[D2AScrollInfo::kKeyHelpKinds] = {
    "SYS_MENU_DIALOG_keyhelp_00", "SYS_MENU_DIALOG_keyhelp_01", "SYS_MENU_DIALOG_keyhelp_02",
    "SYS_MENU_DIALOG_keyhelp_03"};

float uiWidth() {
  const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance();
  // A context whose width is still 0 also gets the default, so the layout arithmetic does not
  // start from a screen without width.
  return graphics && graphics->width2D_ > 0 ? static_cast<float>(graphics->width2D_) : kDefaultUiWidth;
}

void copyPath(std::int32_t (&to)[4], const std::int32_t (&from)[4]) {
  for (std::int32_t level = 0; level < 4; ++level) to[level] = from[level];
}

}  // namespace

D2AScrollInfo* D2AScrollInfo::createInstance(ovn::TaskBase* parent) {
  if (!scrollInfoInstance && parent) scrollInfoInstance = new ("D2AScrollInfo") D2AScrollInfo(parent);
  return scrollInfoInstance;
}

D2AScrollInfo* D2AScrollInfo::getInstance() { return scrollInfoInstance; }

D2AScrollInfo::D2AScrollInfo(ovn::TaskBase* parent) : D2AManualBaseTask(parent, "D2AScrollInfo", 0, 0) {
  for (std::int32_t i = 0; i < kPartCount; ++i) {
    if (void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), "D2AScrollInfo", 0)) {
      parts_[i] = new (block) ovn::D2aTask(kPartFiles[i], 1);
    }
  }
  setHelpBar(this);
}

D2AScrollInfo::~D2AScrollInfo() {
  // Both players were bound to the parts in setupParts and must let go of them before the parts
  // are destroyed.
  messagePlayer_.rebindLabelSequence(nullptr, false);
  captionPlayer_.rebindLabelSequence(nullptr, false);
  for (ovn::D2aTask*& part : parts_) {
    if (!part) continue;
    part->~D2aTask();
    ovn::memory::release(part);
    part = nullptr;
  }
  if (scrollInfoInstance == this) scrollInfoInstance = nullptr;
}

// ---- Readiness and setup ----

bool D2AScrollInfo::query() {
  if (setUp_) return true;
  bool loaded = true;
  // The call stands left of the &&, so each part is asked every time; with the operands swapped, a
  // part after an unloaded one would be left out.
  for (ovn::D2aTask* part : parts_) loaded = isD2aTreeLoaded(part) && loaded;
  if (!loaded) return false;
  setupParts();
  return true;
}

void D2AScrollInfo::setupParts() {
  // Set first because refreshUnderbar, called at the end, does nothing until setup is marked done.
  setUp_ = true;
  for (std::int32_t i = 0; i < kPartCount; ++i) {
    setD2aTreeFrame(parts_[i], 0.0f);
    setD2aTreeLayer(parts_[i], kPartLayers[i]);
    stopD2aTree(parts_[i]);
    setD2aTreeLoop(parts_[i], false);
  }
  resetPartValues();
  setD2aTreeDepth(parts_[1], kUnderbarDepth);
  // -140 - 10 = -150: a smaller depth lies further in front.
  messageDepth_ = kUnderbarDepth - kMessageAboveUnderbar;
  messagePlayer_.rebindLabelSequence(parts_[1], false);
  captionPlayer_.rebindLabelSequence(parts_[0], false);
  // A third of the screen: 1920 gives a window of 640 for the message.
  visibleWidth_ = uiWidth() / 3.0f;
  // Without the reference the bar is ready with no key-help text: the
  // message is then drawn in font 0 and the initial colour.
  keyHelpChild_ = parts_[1] ? parts_[1]->findChildByHash(ovn::crc32String(kKeyHelpReference), 0) : nullptr;
  if (keyHelpChild_) {
    keyHelpChild_->getObjectColor(ovn::crc32String("m_msg_00"), messageColour_);
    if (const ovn::D2aMessage* text = keyHelpObject()) fontIndex_ = text->font;
  }
  refreshUnderbar();
}

ovn::D2aMessage* D2AScrollInfo::keyHelpObject() const {
  if (!keyHelpChild_) return nullptr;
  ovn::D2aCommon* object = keyHelpChild_->data().findObjectByHash(ovn::crc32String("m_msg_00"));
  // The type is checked before the cast, so an object of that name but of another type counts as
  // absent.
  return object && object->type == ovn::D2aCommon::kTypeMessage ? static_cast<ovn::D2aMessage*>(object) : nullptr;
}

// ---- Frame ----

void D2AScrollInfo::execute(float dt) {
  // The pause menu's overlays stay alive under the pause menu only.
  if (const PauseTask* pause = PauseTask::getInstance();
      pause && pause->isPaused() && !pause->isPausedExactly(kPauseMenuBits) &&
      !pause->isPausedExactly(kPauseMenuEventBits)) {
    return;
  }
  update(dt);
}

void D2AScrollInfo::executePaused(float dt) {
  const PauseTask* pause = PauseTask::getInstance();
  // Without a PauseTask nothing runs here, whereas execute does update in that case.
  if (pause && (pause->isPausedExactly(kPauseMenuBits) || pause->isPausedExactly(kPauseMenuEventBits))) update(dt);
}

void D2AScrollInfo::update(float dt) {
  // applyPending sets 2: the first update makes it 1, the second makes it 0 and restores. The
  // value -1 marks that nothing is pending. Restoring before the parts advance lets the restored
  // animation start in the same update.
  if (restoreCountdown_ > 0 && --restoreCountdown_ == 0) {
    restoreCountdown_ = -1;
    restore();
  }
  for (std::int32_t i = 0; i < kPartCount; ++i) {
    if (partVisible_[i] && parts_[i]) parts_[i]->update(dt);
  }
  if (partVisible_[0]) {
    captionPlayer_.update(dt);
    updateCaptionState();
  }
  if (partVisible_[1]) {
    messagePlayer_.update(dt);
    updateMessageState();
  }
  // Asked again because updateMessageState may just have hidden the part.
  if (partVisible_[1]) {
    stepScroll(dt);
    updatePositions();
  }
}

void D2AScrollInfo::updateCaptionState() {
  if (captionAnimState_ == kAnimIn && captionPlayer_.isIdle()) {
    captionAnimState_ = kAnimLoop;
    playPart(0, "loop", true);
    current_.captionShown = true;
  } else if (captionAnimState_ == kAnimHidden) {
    stopPart(0);
    partVisible_[0] = false;
    current_.captionShown = false;
  }
}

void D2AScrollInfo::updateMessageState() {
  if (messageAnimState_ == kAnimIn && messagePlayer_.isIdle()) {
    messageAnimState_ = kAnimLoop;
    playPart(1, "loop", true);
    current_.messageShown = true;
    // Starts the wait anew, so that the player gets the full reading time after the bar has come
    // in.
    if (!current_.message.empty()) startScroll();
  } else if (messageAnimState_ == kAnimHidden) {
    stopPart(1);
    partVisible_[1] = false;
    current_.messageShown = false;
    emptyMessage();
  }
}

void D2AScrollInfo::draw(float) {
  for (std::int32_t i = 0; i < kPartCount; ++i) {
    if (partVisible_[i] && parts_[i]) parts_[i]->draw();
  }
  if (partVisible_[1]) drawMessage();
}

// ---- Marquee ----

void D2AScrollInfo::startScroll() {
  scrollX_ = startX_;
  scrollState_ = kScrollWaitStart;
  scrollMeasured_ = true;
  // Depends on charWidths_, so the message must have been measured before the scroll starts.
  needsScroll_ = widerThanWindow();
  scrollTimer_ = startWait_;
}

void D2AScrollInfo::restartScroll() {
  if (!current_.message.empty()) startScroll();
}

void D2AScrollInfo::stepScroll(float dt) {
  if (current_.message.empty() || !needsScroll_ || !scrollMeasured_) return;
  // The cycle is wait, move out to the left, wait, enter from the right, move on. With a start of
  // 1200, a window of 640 and a message 800 wide, it moves until x is below 400, waits, reappears
  // at 1840 and runs back to 1200, where it goes on moving without another wait.
  switch (scrollState_) {
    case kScrollWaitStart:
      scrollTimer_ -= dt;
      if (scrollTimer_ < 0.0f) {
        scrollState_ = kScrollMove;
        // startX_ is recomputed each frame and may have shifted during the wait, so the position
        // is taken afresh.
        scrollX_ = startX_;
      }
      break;
    case kScrollEnter:
    case kScrollMove:
      scrollX_ -= dt * scrollSpeed_;
      if (scrollState_ == kScrollMove && scrollX_ < startX_ - messageWidth_) {
        scrollState_ = kScrollWaitEnd;
        scrollTimer_ = endWait_;
      } else if (scrollState_ == kScrollEnter && scrollX_ <= startX_) {
        scrollState_ = kScrollMove;
      }
      break;
    case kScrollWaitEnd:
      scrollTimer_ -= dt;
      if (scrollTimer_ < 0.0f) {
        scrollState_ = kScrollEnter;
        scrollX_ = startX_ + visibleWidth_;
      }
      break;
    default:
      break;
  }
}

void D2AScrollInfo::updatePositions() {
  ovn::D2aTask* underbar = parts_[1];
  if (!underbar) return;
  float transform[5] = {};
  underbar->getObjectTransform(ovn::crc32String(kKeyHelpReference), transform);
  // The reference's first value is taken off the screen width: 1920 - 700 with no offset starts
  // the message at 1220. The positions follow the underbar, so they are read again every frame
  // while it animates.
  startX_ = uiWidth() - transform[0] + offsetX_;
  startY_ = transform[1] + offsetY_;
  if (const ovn::D2aVarColor* colour = underbar->findObjectVarColor(ovn::crc32String("n_top_underbar_anim"));
      colour && colour->channels[0].count() > 0) {
    // Lets the message fade with the underbar's animation: 127.5 of 255 gives 0.5. Without such a
    // channel the last alpha stays.
    messageAlpha_ = colour->channels[0].evaluate(underbar->frame()) / 255.0f;
  }
}

// Walks the measured characters from scrollX_, skips those outside the window and fades those at
// its edges. The count comes from charWidths_, so a message that was not measured draws nothing.
void D2AScrollInfo::drawMessage() {
  const ovn::SimpleStringWide& message = current_.message;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (message.empty() || !ovn::Font::getInstance() || !helper) return;
  // The layer is switched for the message alone; the saved one must be put back at the end, and
  // there is no return in between.
  ovn::LayerListElement* saved = helper->setLayerIndex(kPartLayers[1]);
  const float right = startX_ + visibleWidth_;
  const std::uint32_t count = charWidths_.count();
  // Unfaded neighbours go to the drawer as one run: it places each at the
  // sum of the widths before it, where a character of its own would be.
  std::uint32_t runStart = 0;
  std::uint32_t runCount = 0;
  float runX = 0.0f;
  float x = scrollX_;
  // Characters only move right of one another: from the window's right
  // edge on nothing more shows.
  for (std::uint32_t i = 0; i < count && x < right; ++i) {
    const float w = charWidths_[i];
    const float zone = w * fadeRatio_;
    // A character without width has no fade zone: it is drawn unfaded.
    float fade = 1.0f;
    if (zone > 0.0f) {
      if (x < startX_) {
        // With a start of 1000 and a zone of 20, a character at 990 gets 1 - 10 / 20 = 0.5, and
        // one at 980 or further left gets 0 or less and is not drawn.
        fade = 1.0f - (startX_ - x) / zone;
      } else if (x > right - zone) {
        // At the right edge, with the same zone, a character 5 before the edge is 15 into the zone
        // and gets 1 - 15 / 20 = 0.25.
        fade = 1.0f - (x - (right - zone)) / zone;
      }
    }
    // An exact comparison works here because 1.0f is the untouched initial value outside the
    // zones.
    if (fade == 1.0f) {
      if (runCount == 0) {
        runStart = i;
        runX = x;
      }
      ++runCount;
    } else {
      // The run collected so far is drawn before the faded character. An empty run is harmless, as
      // drawRun loops on the count.
      drawRun(runStart, runCount, runX, 1.0f);
      runCount = 0;
      if (fade > 0.0f) drawRun(i, 1, x, fade);
    }
    x += w;
  }
  // Draws the run still open when the loop ends, which for an unfaded message is the whole of it.
  drawRun(runStart, runCount, runX, 1.0f);
  helper->setLayer(saved);
}

void D2AScrollInfo::drawRun(std::uint32_t first, std::uint32_t count, float x, float fade) const {
  const float rgba[4] = {messageColour_[0], messageColour_[1], messageColour_[2], fade * messageAlpha_};
  const std::uint32_t colour = ovn::math::colorToArgb8(rgba);
  const float size = static_cast<float>(fontSize_);
  const char16_t* text = current_.message.c_str();
  // The drawer takes terminated text: the run is copied in pieces.
  char16_t piece[64];
  while (count > 0) {
    // 63 characters and the terminator fill the buffer. A run of 130 goes out as 63, 63 and 4,
    // each piece starting where the widths of the previous ones end.
    const std::uint32_t n = count < 63 ? count : 63;
    float width = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i) {
      piece[i] = text[first + i];
      width += charWidths_[first + i];
    }
    piece[n] = 0;
    ovn::Font::drawTextW(x, startY_, messageDepth_, size, static_cast<float>(lineSpacing_), piece, colour, kTextStyle,
                         fontIndex_);
    x += width;
    first += n;
    count -= n;
  }
}

// ---- Message ----

void D2AScrollInfo::setHelpMessage(const ovn::SimpleStringWide& text) {
  current_.message = text;
  // Must come before the width test below, which reads the new widths. needsScroll_ can only be
  // lowered in this method; startScroll is what raises it for a wider text.
  measureMessage();
  // The scroll is not restarted, but a message that fits its window
  // stands still at its start whatever the message before it did.
  if (needsScroll_ && !widerThanWindow()) {
    needsScroll_ = false;
    scrollX_ = startX_;
    scrollState_ = kScrollWaitStart;
  }
  refreshUnderbar();
}

bool D2AScrollInfo::widerThanWindow() const {
  float sum = 0.0f;
  for (std::uint32_t i = 0; i < charWidths_.count(); ++i) sum += charWidths_[i];
  // A message exactly as wide as the window fits and does not scroll.
  return sum > visibleWidth_;
}

void D2AScrollInfo::measureMessage() {
  messageWidth_ = 0.0f;
  const ovn::Font* font = ovn::Font::getInstance();
  const std::uint64_t length = current_.message.length();
  // A text of more than 2^24 units is kept but neither measured nor drawn.
  const std::uint32_t count = font && length <= 0xFFFFFFu ? static_cast<std::uint32_t>(length) : 0;
  // charWidths_ holds one entry per unit of the text, or none when there is no font or the text is
  // too long. Drawing and the width test go by this count, so every change of the text has to come
  // through here or through emptyMessage.
  if (charWidths_.count() != count) charWidths_.resize(count);
  if (count == 0) return;
  const float size = static_cast<float>(fontSize_);
  const char16_t* text = current_.message.c_str();
  for (std::uint32_t i = 0; i < count; ++i) charWidths_[i] = font->getCharSize(size, text[i], true, fontIndex_);
  // The whole text is measured as well; stepScroll uses this width to tell when the message has
  // left on the left.
  messageWidth_ = font->measureText(size, text, true, fontIndex_, 0.0f);
}

void D2AScrollInfo::setMessageText(const ovn::SimpleStringWide& text) {
  // Measures first, since startScroll decides from the widths whether to scroll at all. Unlike
  // setHelpMessage alone, this sends a running scroll back to its start.
  setHelpMessage(text);
  if (!current_.message.empty()) startScroll();
}

void D2AScrollInfo::showMessageById(std::uint32_t textId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // Without a database the old message stays; with one, an id of 0 or an unknown id clears it.
  if (!texts) return;
  if (textId == 0 || !texts->hasText(textId)) {
    clearMessage();
    return;
  }
  ovn::SimpleStringWide text;
  texts->getString(textId, text, false);
  setHelpMessage(text);
}

void D2AScrollInfo::clearMessage() { emptyMessage(); }

void D2AScrollInfo::emptyMessage() {
  current_.message = ovn::SimpleStringWide();
  messageWidth_ = 0.0f;
  // The widths go together with the text, since drawMessage reads the text by their count.
  charWidths_.clear();
  refreshUnderbar();
}

void D2AScrollInfo::refreshUnderbar() {
  ovn::D2aTask* underbar = parts_[1];
  if (!underbar || !setUp_) return;
  const bool hasMessage = !current_.message.empty();
  // Exactly one of the two bars shows: 00 behind a message, 01 when there is none.
  underbar->setObjectVisible("t_underbar_00", hasMessage);
  underbar->setObjectVisible("t_underbar_01", !hasMessage);
  if (hasMessage) return;
  const ovn::D2aCommon* bar = underbar->data().findObjectByHash(ovn::crc32String("t_underbar_00"));
  const float border =
      bar && bar->type == ovn::D2aCommon::kTypeTexture ? static_cast<const ovn::D2aTexture*>(bar)->border_r : 0.0f;
  // The bar without a message is placed by the key help's width: a border of 20 and key help 300
  // wide give 20 + 155 + 300 = 475. Callers that change keyHelpWidth_ must therefore refresh
  // afterwards.
  underbar->setObjectPos("t_underbar_01", border + 155.0f + keyHelpWidth_, 2, 0);
}

// ---- Key help ----

void D2AScrollInfo::setKeyHelpById(std::uint32_t keyHelpId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!parts_[1] || !texts) return;
  ovn::SimpleStringWide text;
  // An id of 0 or a missing text leaves the string empty, which blanks the key help below instead
  // of keeping the old one.
  if (keyHelpId != 0) {
    if (texts->hasText(keyHelpId)) {
      texts->getRawString(keyHelpId, text);
    } else {
      // The bar would stand without the keys the page takes.
      texts->reportMissingText(keyHelpId, nullptr);
    }
  }
  if (keyHelpChild_) {
    keyHelpChild_->setText("m_msg_00", text.c_str());
    // Reset first, so that an empty text does not keep the width of the one before.
    keyHelpWidth_ = 0.0f;
    if (const ovn::D2aMessage* object = keyHelpObject(); object && !text.empty()) {
      keyHelpWidth_ = measureTaggedTextWidth(text, kKeyHelpMeasureSize, object);
    }
  }
  refreshUnderbar();
  // Recorded even when the text was missing, so refresh looks the same id up again.
  current_.keyHelpId = keyHelpId;
}

void D2AScrollInfo::setKeyHelpPath(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  const MenuPath path = {a, b, c, d};
  setKeyHelp(path);
}

void D2AScrollInfo::setKeyHelpByName(const char* key) { setKeyHelpById(key ? ovn::crc32String(key) : 0); }

std::uint32_t D2AScrollInfo::keyHelpIdForKind(std::int32_t kind) {
  return kind >= 0 && kind < kKeyHelpKinds ? ovn::crc32String(kKeyHelpKindKeys[kind]) : 0;
}

void D2AScrollInfo::setKeyHelpByKind(std::int32_t kind) {
  // Saves what is on show before replacing its key help, so that applyPending can bring it back.
  saveState();
  setKeyHelpById(keyHelpIdForKind(kind));
}

void D2AScrollInfo::clearKeyHelp() {
  if (parts_[1] && keyHelpChild_) keyHelpChild_->setText("m_msg_00", u"");
  current_.keyHelpId = 0;
}

void D2AScrollInfo::getKeyHelpText(const MenuPath& path, ovn::SimpleStringWide& out) const {
  out = ovn::SimpleStringWide();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const std::uint32_t id = keyHelpIdForPath(path);
  if (texts && id != 0 && texts->hasText(id)) texts->getRawString(id, out);
}

// ---- Menu number paths ----

std::int32_t D2AScrollInfo::pathDepth(const MenuPath& path) {
  // The first negative number ends the path: {3, 1, -1, -1} has depth 2, and {3, -1, 5, -1} has
  // depth 1 whatever follows.
  for (std::int32_t level = 0; level < 4; ++level) {
    if (path[level] < 0) return level;
  }
  return 4;
}

void D2AScrollInfo::formatMenuTextKey(const MenuPath& path, MenuText kind, char (&out)[256]) {
  static constexpr const char* kFormats[3][4] = {
      {"SYS_MENU_%d_HEADER", "SYS_MENU_%d-%d_HEADER", "SYS_MENU_%d-%d-%d_HEADER", "SYS_MENU_%d-%d-%d-%d_HEADER"},
      {"SYS_MENU_%d_KEYHELP", "SYS_MENU_%d-%d_KEYHELP", "SYS_MENU_%d-%d-%d_KEYHELP",
       "SYS_MENU_%d-%d-%d-%d_KEYHELP"},
      {"SYS_MENU_%d_INFO", "SYS_MENU_%d-%d_INFO", "SYS_MENU_%d-%d-%d_INFO", "SYS_MENU_%d-%d-%d-%d_INFO"}};
  // An empty key is the answer for an empty path or an unknown kind; menuTextId turns it into id
  // 0, which the lookups treat as no text.
  out[0] = '\0';
  const std::int32_t depth = pathDepth(path);
  if (depth == 0 || kind < kHeader || kind > kInfo) return;
  // The row is the kind and the column the depth less one: {3, 1, -1, -1} as a header takes the
  // second format and gives "SYS_MENU_3-1_HEADER".
  const char* format = kFormats[kind][depth - 1];
  // Unused numbers are passed too; the format reads only its own.
  std::snprintf(out, sizeof(out), format, path[0], path[1], path[2], path[3]);
}

std::uint32_t D2AScrollInfo::menuTextId(const MenuPath& path, MenuText kind) {
  char key[256];
  formatMenuTextKey(path, kind, key);
  return key[0] != '\0' ? ovn::crc32String(key) : 0;
}

// ---- Caption ----

void D2AScrollInfo::setCaptionPath(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  const MenuPath path = {a, b, c, d};
  setCaption(path);
}

void D2AScrollInfo::setCaption(const MenuPath& path) {
  // The path is kept so that refresh and restore can look the caption up again.
  copyPath(current_.menuPath, path);
  setCaptionFromPath();
}

void D2AScrollInfo::setCaptionFromPath() {
  ovn::SimpleStringWide text;
  const std::uint32_t id = menuTextId(current_.menuPath, kHeader);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (id != 0 && texts && texts->hasText(id)) texts->getString(id, text, false);
  // A path without a header text blanks the caption, as text is still empty then.
  setCaptionText(text);
}

void D2AScrollInfo::setCaptionText(const ovn::SimpleStringWide& text) {
  // The text goes straight to the layout and is not kept in current_. A later refresh, or a
  // restore of the caption, replaces it with the text of the stored path.
  if (parts_[0]) parts_[0]->setText("m_caption_00", text.c_str());
}

void D2AScrollInfo::setCaptionPair(const ovn::SimpleStringWide& first, const ovn::SimpleStringWide& second) {
  ovn::SimpleStringWide text = first;
  text.append(u" > ", 3);
  text.append(second.c_str(), second.length());
  setCaptionText(text);
}

// ---- Visibility ----

void D2AScrollInfo::playPart(std::int32_t index, const char* label, bool loop) {
  // Any index but 0 means the message player, so index must be a valid part: it is used for parts_
  // unchecked.
  D2aLabelSequence& player = index == 0 ? captionPlayer_ : messagePlayer_;
  player.setLabels({label}, loop, true);
  playD2aTree(parts_[index]);
}

void D2AScrollInfo::stopPart(std::int32_t index) {
  if (!parts_[index]) return;
  stopD2aTree(parts_[index]);
  // Rewinds as well as stops, so the part does not keep the pose it was stopped in.
  setD2aTreeFrame(parts_[index], 0.0f);
}

void D2AScrollInfo::setAllPartsVisible(bool visible) {
  for (bool& part : partVisible_) part = visible;
}

void D2AScrollInfo::setPartVisible(std::int32_t index, bool visible) {
  // Changes only whether the part is updated and drawn; its animation, state and shown flag stay
  // as they are.
  if (index >= 0 && index < kPartCount) partVisible_[index] = visible;
}

bool D2AScrollInfo::areAllPartsVisible() const { return partVisible_[0] && partVisible_[1]; }

bool D2AScrollInfo::isMessagePartPlaying() const {
  return parts_[1] && (parts_[1]->flags_ & ovn::D2aTask::kFlagPlaying) != 0;
}

void D2AScrollInfo::open(bool captionDisplayed) {
  setAllPartsVisible(true);
  current_.captionDisplayed = captionDisplayed;
  captionAnimState_ = kAnimIn;
  playPart(0, "in", false);
  current_.captionShown = true;
  // The caption plays "in" and counts as shown even when it is not displayed: captionShown follows
  // the animation, captionDisplayed the layout's display.
  setD2aTreeDisplay(parts_[0], captionDisplayed);
  messageAnimState_ = kAnimIn;
  playPart(1, "in", false);
  current_.messageShown = true;
  // Applies the first frame of "in", so that updatePositions below reads the transform from it.
  if (parts_[1]) parts_[1]->applyCurrentFrame();
  if (!current_.message.empty()) startScroll();
  updatePositions();
  // startScroll ran with the start position from before updatePositions, so the message is put at
  // the new one. The wait it set up still counts.
  scrollX_ = startX_;
  scrollState_ = kScrollWaitStart;
}

void D2AScrollInfo::openLooping(bool captionDisplayed) {
  current_.captionDisplayed = captionDisplayed;
  // Skips "in" and leaves partVisible_ alone, so a part hidden before stays undrawn until it is
  // made visible.
  captionAnimState_ = kAnimLoop;
  playPart(0, "loop", true);
  messageAnimState_ = kAnimLoop;
  playPart(1, "loop", false);
  current_.captionShown = true;
  current_.messageShown = true;
  scrollX_ = startX_;
  scrollState_ = kScrollWaitStart;
}

void D2AScrollInfo::show(bool caption, bool message) {
  if (caption) {
    partVisible_[0] = true;
    current_.captionDisplayed = true;
    captionAnimState_ = kAnimIn;
    playPart(0, "in", false);
    current_.captionShown = true;
    setD2aTreeDisplay(parts_[0], true);
  } else {
    // A false argument does not hide anything: the caption merely loses its displayed flag and the
    // message part is left as it is. Hiding is the work of hide.
    current_.captionDisplayed = false;
  }
  if (message) {
    partVisible_[1] = true;
    messageAnimState_ = kAnimIn;
    playPart(1, "in", false);
    current_.messageShown = true;
    if (parts_[1]) parts_[1]->applyCurrentFrame();
    if (!current_.message.empty()) startScroll();
    updatePositions();
    scrollX_ = startX_;
    scrollState_ = kScrollWaitStart;
  }
}

void D2AScrollInfo::hide(bool caption, bool message) {
  if (caption) hidePart(0);
  if (message) hidePart(1);
}

void D2AScrollInfo::hidePart(std::int32_t index) {
  if (index < 0 || index >= kPartCount) return;
  stopPart(index);
  // The animation state is not changed here. It has no effect while the part is invisible, because
  // update skips both state methods for it.
  partVisible_[index] = false;
  if (index == 0) {
    current_.captionShown = false;
  } else {
    current_.messageShown = false;
    // Hiding the underbar drops its message too, so showing it again needs a new text.
    emptyMessage();
  }
}

void D2AScrollInfo::close() {
  captionAnimState_ = kAnimHidden;
  messageAnimState_ = kAnimHidden;
  for (std::int32_t i = 0; i < kPartCount; ++i) {
    stopPart(i);
    partVisible_[i] = false;
  }
  current_.captionShown = false;
  current_.messageShown = false;
  emptyMessage();
  // Both flags hold stepScroll still until startScroll sets the scroll up for the next message.
  needsScroll_ = false;
  scrollMeasured_ = false;
}

// Stops and hides the parts but, unlike close, keeps the message, the animation states and the
// shown flags.
void D2AScrollInfo::hideAll() {
  for (std::int32_t i = 0; i < kPartCount; ++i) {
    stopPart(i);
    partVisible_[i] = false;
  }
}

void D2AScrollInfo::setCaptionAnimState(std::int32_t state, bool loop) {
  captionAnimState_ = state;
  if (state == kAnimIn || state == kAnimLoop) {
    // Plays the label without making the part visible; that takes open, show or one of the
    // visibility setters. A state outside these three is stored and does nothing else.
    playPart(0, state == kAnimIn ? "in" : "loop", loop);
    current_.captionShown = true;
  } else if (state == kAnimHidden) {
    hidePart(0);
  }
}

void D2AScrollInfo::setMessageAnimState(std::int32_t state, bool loop) {
  messageAnimState_ = state;
  if (state == kAnimIn || state == kAnimLoop) {
    playPart(1, state == kAnimIn ? "in" : "loop", loop);
    current_.messageShown = true;
  } else if (state == kAnimHidden) {
    hidePart(1);
  }
}

// ---- Layout ----

void D2AScrollInfo::setDepth(float depth) {
  for (ovn::D2aTask* part : parts_) setD2aTreeDepth(part, depth);
  // Keeps the message in front of its bar: a depth of -200 puts the message at -210.
  messageDepth_ = depth - kMessageAboveUnderbar;
}

void D2AScrollInfo::setPartDepth(std::int32_t index, float depth) {
  if (index >= 0 && index < kPartCount) setD2aTreeDepth(parts_[index], depth);
  // Only the underbar carries the message, so moving the caption leaves the message's depth alone.
  if (index == 1) messageDepth_ = depth - kMessageAboveUnderbar;
}

void D2AScrollInfo::setPartRenderLayer(std::int32_t index, std::int32_t layerIndex) {
  if (index >= 0 && index < kPartCount) setD2aTreeLayer(parts_[index], layerIndex);
}

void D2AScrollInfo::resetPartLayers() {
  for (std::int32_t i = 0; i < kPartCount; ++i) setD2aTreeLayer(parts_[i], kPartLayers[i]);
}

void D2AScrollInfo::resetPartValues() {
  ovn::D2aTask* caption = parts_[0];
  if (!caption) return;
  // Puts the lines far back and the caption and icon far forward within the caption part, so the
  // text is not covered by the lines. These are the same values that the three depth setters below
  // overwrite.
  caption->setObjectPos("n_line_back", 4990.0f, 4, 0);
  caption->setObjectPos("n_line_front", 4990.0f, 4, 0);
  caption->setObjectPos("m_caption_00", -9990.0f, 4, 0);
  caption->setObjectPos("n_icon_anim", -9990.0f, 4, 0);
}

void D2AScrollInfo::setLineDepth(float depth) {
  if (!parts_[0]) return;
  parts_[0]->setObjectPos("n_line_back", depth, 4, 0);
  parts_[0]->setObjectPos("n_line_front", depth, 4, 0);
}

void D2AScrollInfo::setCaptionDepth(float depth) {
  if (parts_[0]) parts_[0]->setObjectPos("m_caption_00", depth, 4, 0);
}

void D2AScrollInfo::setIconDepth(float depth) {
  if (parts_[0]) parts_[0]->setObjectPos("n_icon_anim", depth, 4, 0);
}

void D2AScrollInfo::refresh() {
  setCaptionFromPath();
  setKeyHelpById(current_.keyHelpId);
  // A copy, because setMessageText assigns its argument to current_.message. The caption and key
  // help are looked up anew by path and id, while the message has no stored id and is only
  // measured again and restarted.
  const ovn::SimpleStringWide text = current_.message;
  setMessageText(text);
}

// ---- Saved state ----

void D2AScrollInfo::saveState() {
  // A restore still waiting is carried out first; otherwise the snapshot would hold the temporary
  // texts and the state meant to come back would be lost.
  if (restoreCountdown_ > 0) {
    restoreCountdown_ = -1;
    restore();
  }
  saved_ = current_;
}

void D2AScrollInfo::saveStateForPath(const MenuPath& path, bool captionShown, bool messageShown) {
  ovn::SimpleStringWide text;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const std::uint32_t infoId = menuTextId(path, kInfo);
  // A path without an info text saves an empty message.
  if (texts && infoId != 0 && texts->hasText(infoId)) texts->getString(infoId, text, false);
  saveStateWithText(path, text, keyHelpIdForPath(path), captionShown, messageShown);
}

void D2AScrollInfo::saveStateWith(const MenuPath& path, std::uint32_t keyHelpId, bool captionShown,
                                  bool messageShown) {
  ovn::SimpleStringWide text;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const std::uint32_t infoId = menuTextId(path, kInfo);
  if (texts && infoId != 0 && texts->hasText(infoId)) texts->getString(infoId, text, false);
  saveStateWithText(path, text, keyHelpId, captionShown, messageShown);
}

void D2AScrollInfo::saveStateWithText(const MenuPath& path, const ovn::SimpleStringWide& text,
                                      std::uint32_t keyHelpId, bool captionShown, bool messageShown) {
  // Fills the saved state from the arguments and leaves the bar on show untouched; the values take
  // effect with the next restore.
  saved_.message = text;
  saved_.keyHelpId = keyHelpId;
  copyPath(saved_.menuPath, path);
  saved_.captionShown = captionShown;
  saved_.messageShown = messageShown;
  saved_.captionDisplayed = captionShown;
}

void D2AScrollInfo::applyPending(std::uint32_t mask, bool immediate) {
  // The mask chooses which of message, key help and caption come back, and it stays in force for
  // later restores until it is set again.
  restoreMask_ = mask;
  if (immediate) {
    restoreCountdown_ = -1;
    restore();
  } else {
    restoreCountdown_ = 2;
  }
}

void D2AScrollInfo::restore() {
  // A message already on show with the same text is left alone, so its scroll runs on without a
  // jump.
  if ((restoreMask_ & kRestoreMessage) != 0 &&
      (!current_.messageShown || !current_.message.equals(saved_.message.c_str()))) {
    const ovn::SimpleStringWide text = saved_.message;
    setHelpMessage(text);
    // The start is read again before the message is placed on it, since the underbar may have
    // moved since the last frame.
    updatePositions();
    scrollX_ = startX_;
    scrollState_ = kScrollWaitStart;
  }
  if ((restoreMask_ & kRestoreKeyHelp) != 0) setKeyHelpById(saved_.keyHelpId);
  if ((restoreMask_ & kRestoreCaption) != 0) {
    copyPath(current_.menuPath, saved_.menuPath);
    setCaptionFromPath();
    // An animation starts only when the shown flag differs: hidden to shown plays "in", shown to
    // hidden stops at once, and equal flags just get the new text.
    if (!current_.captionShown && saved_.captionShown) {
      current_.captionDisplayed = saved_.captionDisplayed;
      captionAnimState_ = kAnimIn;
      playPart(0, "in", false);
      current_.captionShown = true;
      partVisible_[0] = true;
      setD2aTreeDisplay(parts_[0], current_.captionDisplayed);
    } else if (current_.captionShown && !saved_.captionShown) {
      current_.captionDisplayed = saved_.captionDisplayed;
      captionAnimState_ = kAnimHidden;
      stopPart(0);
      partVisible_[0] = false;
      current_.captionShown = false;
      setD2aTreeDisplay(parts_[0], current_.captionDisplayed);
    }
  }
  // Key help and message share the underbar, so either bit is enough to show or hide it.
  if ((restoreMask_ & (kRestoreKeyHelp | kRestoreMessage)) != 0) {
    if (!current_.messageShown && saved_.messageShown) {
      messageAnimState_ = kAnimIn;
      playPart(1, "in", false);
      current_.messageShown = true;
      partVisible_[1] = true;
    } else if (current_.messageShown && !saved_.messageShown) {
      messageAnimState_ = kAnimHidden;
      stopPart(1);
      partVisible_[1] = false;
      current_.messageShown = false;
      // If the saved state had no underbar, the message set above is dropped again.
      emptyMessage();
    }
  }
}

}  // namespace vask
