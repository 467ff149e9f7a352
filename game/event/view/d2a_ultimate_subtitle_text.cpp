/*
 * Shows a single line of subtitle by switching the playing and display flags of a layout it holds
 * by value. The layout begins loading in the constructor, and query waits for it, then puts it in
 * the hidden state. After that show and hide may alternate freely, with the text set separately.
 */
#include "game/event/view/d2a_ultimate_subtitle_text.h"

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"

namespace vask {

D2aUltimateSubtitleText* D2aUltimateSubtitleText::create(ovn::TaskBase* parent) {
  return parent ? new ("D2aUltimateSubtitleText", 0) D2aUltimateSubtitleText(parent) : nullptr;
}

D2aUltimateSubtitleText::D2aUltimateSubtitleText(ovn::TaskBase* parent)
    : TaskBase(parent, "D2aUltimateSubtitleText", 0, 0), layout_(kLayoutFile, 1) {}

D2aUltimateSubtitleText::~D2aUltimateSubtitleText() = default;

bool D2aUltimateSubtitleText::query() {
  if (ready_) return true;
  if (!layout_.checkLoaded()) return false;
  ready_ = true;
  // Runs once, on the first successful query, so a show made before then is undone. The complement
  // is computed as an int, hence the cast back to the flags' byte width.
  layout_.flags_ &= static_cast<std::uint8_t>(~(ovn::D2aTask::kFlagPlaying | ovn::D2aTask::kFlagDisplay));
  layout_.setFrame(0.0f);
  return true;
}

void D2aUltimateSubtitleText::draw(float /*dt*/) {
  if (layout_.state() == ovn::D2aTask::kStateReady) layout_.draw();
}

void D2aUltimateSubtitleText::setText(const char16_t* text) {
  layout_.setTextByHash(ovn::crc32String(kTextObject), text ? text : u"");
}

void D2aUltimateSubtitleText::setTextById(std::uint32_t textId) {
  // Starts empty, so without a database the subtitle is cleared instead of keeping the previous
  // line.
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getRawString(textId, text);
  setText(text.c_str());
}

void D2aUltimateSubtitleText::show() {
  // Rewound before the flags go on, so the layout becomes visible at its first frame.
  layout_.setFrame(0.0f);
  layout_.flags_ |= ovn::D2aTask::kFlagPlaying | ovn::D2aTask::kFlagDisplay;
}

void D2aUltimateSubtitleText::hide() {
  layout_.flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  layout_.setFrame(0.0f);
  layout_.flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
}

}  // namespace vask
