#pragma once
// D2aTogakiMessage: the stage-direction window, in which Event2DTogaki
// shows narration page by page: a message window of view kind 3 over the
// slot's window layout, with the page cursor "event_p_cursor_00.d2b" drawn
// in front of it, the looping bubble part "event_p_novel_buble_00" and the
// slot's text part holding the message "m_text_00_mtag". It also finds the
// screen position just behind a given character of a text, where the
// cursor stands at the end of a page.
//
// Two windows, one per slot: 0 "event_l_novel_msgwindow_00.d2b" (text part
// "event_p_novel_msg_white_00"), 1 "event_l_novel_msgwindow_01.d2b"
// ("event_p_novel_msg_black_00"). The event manager makes both as its
// child tasks; a window's destruction empties its slot's entry, so a later
// createInstance builds a new one.
//
// A missing layout or part leaves that part unbound and undrawn; the
// placement of a missing text object reads as zero.
//
// Threads: the task tree's thread (execute and draw phases).

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "game/event/view/d2a_message_base.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aMessage;
}  // namespace ovn

namespace vask {

class D2aTogakiMessage final : public D2aMessageBase {
public:
  static constexpr std::int32_t kSlotCount = 2;
  struct SlotLayout {
    const char* windowFile;
    const char* textPart;
    const char* debugSuffix;
  };
  static constexpr SlotLayout kSlotLayouts[kSlotCount] = {
      {"event_l_novel_msgwindow_00.d2b", "event_p_novel_msg_white_00", "(B)"},
      {"event_l_novel_msgwindow_01.d2b", "event_p_novel_msg_black_00", "(W)"},
  };
  static constexpr const char* kCursorFile = "event_p_cursor_00.d2b";
  static constexpr const char* kBubblePart = "event_p_novel_buble_00";
  static constexpr const char* kTextObject = "m_text_00_mtag";
  static constexpr const char* kBaseObject = "t_base_middle";
  static constexpr const char* kCursorRoot = "n_all";
  // The cursor stands this far in front of the window (UI depth 11 minus
  // this).
  static constexpr float kCursorDepthOffset = 500.0f;
  static constexpr float kCursorOffset[2] = {18.0f, 36.0f};
  // Language 1 sets its narration this far further right.
  static constexpr float kLanguageOffsetX = 10.0f;

  // Null for a slot other than 0 or 1. Builds the slot's window under
  // parent (tag "D2aTogakiMessage::instance__", heap 0) when it has none
  // and parent is not null; returns the slot's window (null when none).
  static D2aTogakiMessage* createInstance(ovn::TaskBase* parent, std::int32_t slot);
  static D2aTogakiMessage* getInstance(std::int32_t slot);
  // The debug name suffix of the slot ("(B)" or "(W)"); "" for another.
  static const char* debugSuffix(std::int32_t slot);
  ~D2aTogakiMessage() override;

  // The cursor layout loaded (its frame applied) and the base ready; on the
  // first such call the cursor goes on layer 30 in front of the window, the
  // parts are bound and the text's placement is cached and written back,
  // with the text's line breaking on.
  bool query() override;
  // The base's, the cursor layout's and the three state objects' frames.
  void execute(float dt) override;
  // Only while shown_: the text placed (centred vertically or at its cached
  // place), the window, then the cursor.
  void draw(float dt) override;

  ovn::D2aTask* getTextTask() const override { return textNode_; }
  std::int32_t getViewKind() const override { return kViewTogaki; }
  std::uint32_t getTextObjectId() const override;
  // The base's open, then the bubble's "loop".
  void open() override;
  // The cursor layout stopped on frame 0, then the base's reset.
  void reset() override;

  // The position (x, y) just behind the run in which the n-th displayed
  // character of text lies, laid out with the text object's options: the
  // block's origin plus the width of the line up to the end of that run
  // (for a line centred with "center", (width + box width) / 2), the
  // heights and spacing of the lines above it (less half the block's
  // height while vCenter), plus the language offset. n past the text:
  // x 0 and the height of every line. (0, 0) plus the language offset
  // without a text object.
  void computeCursorPos(std::int32_t n, const ovn::SimpleStringWide& text, float out[2]);
  // "n_all" of the cursor layout to (x, y) plus the cursor offset, scale 1.
  void setCursorPos(float x, float y);
  // vCenter_ and the text object's vertical alignment (centre, or the
  // layout's own).
  void setVCenter(bool on);
  bool vCenter() const { return vCenter_; }

  std::int32_t slot() const { return slot_; }
  ovn::D2aTask* cursorLayout() const { return d2aCursorAnime_; }
  ovn::D2aTask* textNode() const { return textNode_; }
  ovn::D2aMessage* textMessage() const;
  D2aObjPlainInLoopOut& cursorState() { return cursorState_; }
  D2aObjSimpleLoop2& bubbleState() { return bubbleState_; }
  D2aObjSimpleInLoopOut2& textNodeState() { return textNodeState_; }
  const float* textPos() const { return textPos_; }
  const float* textOffset() const { return textOffset_; }
  const float* textBoxSize() const { return textBoxSize_; }

private:
  D2aTogakiMessage(ovn::TaskBase* parent, std::int32_t slot);
  void onLoaded();

  ovn::D2aTask* d2aCursorAnime_ = nullptr;  // owned
  ovn::D2aTask* textNode_ = nullptr;        // a child of the window
  D2aObjPlainInLoopOut cursorState_;
  D2aObjSimpleLoop2 bubbleState_;
  D2aObjSimpleInLoopOut2 textNodeState_;
  float textPos_[2] = {0.0f, 0.0f};
  float textOffset_[2] = {0.0f, 0.0f};
  float textBoxSize_[2] = {1.0f, 1.0f};
  float textScale_[2] = {1.0f, 1.0f};
  float lineSpacing_ = 0.0f;
  std::int32_t slot_ = 0;
  bool vCenter_ = false;
  std::uint8_t layoutAlignV_ = 0;
  bool loaded_ = false;
};

}  // namespace vask
