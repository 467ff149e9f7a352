#pragma once
// LicenceTextView: the view of the options' licence page, a scrolling text
// box with the licence text (text entry "SYS_LICENSE_platform_steam") and a
// scroll bar beside it. The window is "gallery_l_copyright_00.d2b" ("in",
// "loop", "out"), whose child "com_g_textbox_00" ("in", "out") holds the
// text in "m_contents_00"; the bar is "com_p_scrollbar_00.d2b".
//
// The box shows kPageLines lines: up and down (pressed or repeating) move
// the first shown line by one between 0 and line count - kPageLines, so a
// text of kPageLines lines or fewer never scrolls; the text moves by the
// line height (-35.4, or -50.4 for language 14) a line.
//
// The licence page polls loadStep until true, then runs update, input and
// draw every frame, open / isOpened as it opens and close / isClosed as it
// closes. A layout missing from the tree loads as failed and is skipped.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"
#include "game/ui/d2a_slider_gauge.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class LicenceTextView {
public:
  static constexpr const char* kTextFile = "gallery_l_copyright_00.d2b";
  static constexpr const char* kScrollBarFile = "com_p_scrollbar_00.d2b";
  static constexpr const char* kTextBoxChild = "com_g_textbox_00";
  static constexpr const char* kTextKey = "SYS_LICENSE_platform_steam";
  static constexpr std::int32_t kPageLines = 20;
  static constexpr std::int32_t kWideLanguage = 14;
  static constexpr float kLineHeight = -35.4f;
  static constexpr float kWideLineHeight = -50.4f;
  // The clip's height below the top of the contents.
  static constexpr std::int32_t kClipHeight = 680;

  LicenceTextView();
  ~LicenceTextView();
  LicenceTextView(const LicenceTextView&) = delete;
  LicenceTextView& operator=(const LicenceTextView&) = delete;

  // Step 0 creates both layouts, 1 waits for their trees, 2 goes on, 3
  // builds; true from step 4 on.
  bool loadStep();
  void update(float dt);
  void draw();
  void input();
  void open();
  bool isOpened() const;
  void close();
  bool isClosed() const;

  std::int32_t step() const { return step_; }
  std::int32_t lineCount() const { return lineCount_; }
  std::int32_t scrollPosition() const { return scrollPosition_; }
  float lineHeight() const { return lineHeight_; }
  ovn::D2aTask* textLayout() const { return textLayout_; }
  ovn::D2aTask* scrollBarLayout() const { return scrollBarLayout_; }
  ovn::D2aTask* textBox() const { return textBox_; }
  const D2aSliderGauge& gauge() const { return gauge_; }
  const D2aObjSimpleInLoopOut2& window() const { return window_; }

private:
  void build();
  void moveContents();

  std::int32_t step_ = 0;
  std::int32_t lineCount_ = 0;
  std::int32_t scrollPosition_ = 0;
  ovn::D2aTask* textLayout_ = nullptr;
  ovn::D2aTask* scrollBarLayout_ = nullptr;
  D2aObjSimpleInLoopOut2 window_;
  D2aObjSimpleInOut textBoxState_;
  ovn::D2aTask* textBox_ = nullptr;
  D2aSliderGauge gauge_;
  float lineHeight_ = kLineHeight;
};

}  // namespace vask
