/*
 * Draws debug text straight from static calls and runs a list of timed bands inside one task
 * instance. The text path depends on the shown flag and the font manager, not on the instance.
 * Every band starts at the same height, so adding one gives the older ones a further row to move.
 * The per-frame update works off those rows, fades and draws the bands, then drops the finished
 * ones.
 */
#include "tools/debug/debug_font.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "engine/core/unicode_helper.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"

namespace ovn {
namespace {

DebugFont* fontInstance = nullptr;
std::atomic<bool> textShown{false};

constexpr float kRowDistance = 72.0f;
constexpr float kSlideSpeed = 100.0f;
constexpr float kGlyphSize = 36.0f;

}  // namespace

DebugFont::DebugFont(TaskBase* parent) : TaskBase(parent, "DebugFont", 0, 0), font_(Font::getInstance()) {}

DebugFont::~DebugFont() {
  if (fontInstance == this) fontInstance = nullptr;
  notices_.clear();
}

void DebugFont::createInstance(TaskBase* parent) {
  if (fontInstance) return;
  fontInstance = new ("DebugFont") DebugFont(parent);
}

void DebugFont::destroyInstance() {
  // The pointer is cleared before the task goes, so getInstance already returns null while a
  // killed task waits for the tree. The destructor's comparison then leaves a newer instance's
  // pointer alone.
  DebugFont* font = fontInstance;
  fontInstance = nullptr;
  if (!font) return;
  // A task in the tree is deleted by the tree; a stand-alone one at once.
  if (font->parent()) {
    font->kill();
  } else {
    font->destroyNow();
  }
}

DebugFont* DebugFont::getInstance() { return fontInstance; }

void DebugFont::print(float x, float y, float z, float width, float height, const char* text, std::uint32_t colour) {
  if (!textShown.load(std::memory_order_relaxed) || !text || !Font::getInstance()) return;
  Font::drawText(x, y, z, width, height, text, colour, 1u, 0, 0.0f, 0, 0.0f, 0.0f, 0xFF000000u);
}

void DebugFont::showText(bool shown) { textShown.store(shown, std::memory_order_relaxed); }

bool DebugFont::isTextShown() { return textShown.load(std::memory_order_relaxed); }

void DebugFont::addNotice(float seconds, const char* text, std::uint32_t colour) {
  Notice notice;
  notice.timeLeft = seconds;
  notice.colour = colour;
  // The "%s" format keeps percent signs in the text literal.
  std::snprintf(notice.text, sizeof notice.text, "%s", text ? text : "");
  const UnicodeHelper* unicode = UnicodeHelper::instance_;
  if (font_ && unicode) {
    std::u16string wide;
    unicode->utf8ToWideStd(wide, notice.text);
    notice.width = font_->measureText(kGlyphSize, wide.c_str(), true, 0, 0.0f);
  }
  for (Notice& older : notices_) ++older.rowsToMove;
  notices_.push(notice);
}

void DebugFont::updateNotices(float dt) {
  bool anyFinished = false;
  DrawHelper* helper = DrawHelper::getInstance();
  for (Notice& notice : notices_) {
    if (notice.rowsToMove > 0) {
      notice.slide += dt * kSlideSpeed;
      notice.y += dt * kSlideSpeed;
      // The remainder stays in slide because y has already moved by it. A slide of 73 finishes one
      // row and leaves 1 towards the next, so y stays at 300 plus whole rows plus slide.
      if (notice.slide >= kRowDistance) {
        if (--notice.rowsToMove < 0) notice.rowsToMove = 0;
        notice.slide -= kRowDistance;
      }
    }
    if (notice.state == 1) {
      notice.timeLeft -= dt;
      if (notice.timeLeft <= 0.0f) {
        notice.state = 2;
        notice.timeLeft = 0.0f;
      }
      // Half a second to full opacity, counted within the notice's time.
      notice.alpha += dt * 2.0f;
      if (notice.alpha > 1.0f) notice.alpha = 1.0f;
    } else if (notice.state == 2) {
      notice.alpha -= dt * 3.0f;
      if (notice.alpha < 0.0f) {
        notice.alpha = 0.0f;
        notice.state = 0;
        anyFinished = true;
      }
    }
    if (notice.state == 0 || !helper) continue;
    const float x = 0.0f;
    // The band sinks 16 pixels as it fades in, from y - 2 to y + 14, and rises again on the way
    // out.
    const float y = notice.y + notice.alpha * 16.0f - 2.0f;
    const float depth = -1.0f;
    const float width = 1920.0f;
    const float height = 40.0f;
    // Black, with alpha at most 192 (0xC0000000).
    const std::uint32_t colour = static_cast<std::uint32_t>(static_cast<std::int32_t>(notice.alpha * 192.0f)) << 24;
    helper->drawRect(&x, &y, &depth, &width, &height, &colour, Draw2DOptions{}, nullptr);
  }
  if (!anyFinished) return;
  // Backwards, so an erase does not shift entries still to be checked.
  for (std::uint32_t i = notices_.count(); i-- > 0;) {
    if (notices_[i].state == 0) notices_.eraseAt(i);
  }
}

}  // namespace ovn
