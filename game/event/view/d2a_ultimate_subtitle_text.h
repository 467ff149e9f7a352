#pragma once
// D2aUltimateSubtitleText: the one-line subtitle under the 3D cut scenes
// (the special-attack scenes among them), the layout
// "ultimate_l_subtitle.d2b" whose text object "m_subtitle_00" takes a wide
// text. The 3D event manager makes it once, at its own construction, and
// shows, re-texts and hides it on the scenes' subtitle cues. The subtitle
// never animates: the layout stays on frame 0 while shown. Text set before
// the layout has loaded has no effect (the object does not exist yet).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/text/d2a_task.h"

namespace vask {

class D2aUltimateSubtitleText final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "ultimate_l_subtitle.d2b";
  static constexpr const char* kTextObject = "m_subtitle_00";

  // Null for a null parent; otherwise the task (tag
  // "D2aUltimateSubtitleText", heap 0, options 0, parallel mask 0) under
  // parent, its layout loading.
  static D2aUltimateSubtitleText* create(ovn::TaskBase* parent);
  ~D2aUltimateSubtitleText() override;

  // False until the layout has loaded (or failed); then the layout is
  // stopped on frame 0 and hidden.
  bool query() override;
  void draw(float dt) override;

  // The text of "m_subtitle_00" (null: an empty one).
  void setText(const char16_t* text);
  // The unprocessed text of that id from the text database (an empty one
  // without the database).
  void setTextById(std::uint32_t textId);
  void show();
  void hide();
  bool isShown() const { return (layout_.flags_ & ovn::D2aTask::kFlagDisplay) != 0; }
  ovn::D2aTask& layout() { return layout_; }

private:
  explicit D2aUltimateSubtitleText(ovn::TaskBase* parent);

  ovn::D2aTask layout_;
  bool ready_ = false;
};

}  // namespace vask
