#pragma once
// Widgets for text entry and button prompts:
// - D2aObjInputBox: the entered text over a wide or narrow background,
//   greyed out while the box is not active (states of
//   D2aObjActivePassive);
// - D2aObjKeyHelpLR: a shoulder-button prompt showing the glyph of pad
//   input 64 (small) or 128 from the key-help sheet, playing its "loop" or
//   "input" labels through its label sequence;
// - D2aObjNameLoop: the plain looping object of the name input view.
//
// None owns its layout; a widget without a layout ignores every call.
// Threads: the phases of the owning view, on one thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "game/ui/d2a_label_sequence.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
class Texture;
}  // namespace ovn

namespace vask {

class D2aObjInputBox : public D2aObjActivePassive {
public:
  // Modes of setMode.
  enum Mode : std::int32_t { kModeActive = 0, kModeToPassive = 1, kModePassive = 2 };

  D2aObjInputBox() = default;
  // The box on task; the background on its child "com_p_input_bg_wide_00"
  // (wide) or "com_p_input_bg_narrow_00", which starts its "loop" at once.
  D2aObjInputBox(ovn::D2aTask* task, bool wide);

  // 0: "to_active" (forced), text white; 1: "to_passive", 2:
  // "loop_passive", text grey (100, 100, 100); other modes change neither.
  // Then, unless keepPlaying, the layout stands still on its frame.
  void setMode(std::int32_t mode, bool keepPlaying);
  // "m_msg_00" shows text (null: the empty text) and the box keeps a copy.
  void setText(const char16_t* text);
  const ovn::SimpleStringWide& getText() const { return text_; }
  void playBackground();
  void stopBackground();
  void setBackgroundDisplay(bool display);
  // The box's finish detection, then the background's.
  void update(float dt) override;

  const D2aObjSimpleLoop2& background() const { return background_; }

private:
  ovn::SimpleStringWide text_;
  D2aObjSimpleLoop2 background_;
};

class D2aObjKeyHelpLR : public D2aLabelSequence {
public:
  static constexpr std::uint64_t kSmallInput = 64;
  static constexpr std::uint64_t kLargeInput = 128;

  D2aObjKeyHelpLR() = default;
  // Nothing for a null task. Otherwise shows texture (the key-help sheet)
  // on "t_keyhelp_lr_1" with the glyph of the input (64 small, else 128),
  // binds the sequence to task and loops "loop".
  void init(ovn::D2aTask* task, const ovn::Texture& texture, bool small);
  // The glyph looked up again (a change of device shows at once), then the
  // sequence's update.
  void update(float dt);
  // "loop" alone, or "input" then "loop"; both loop the last label and
  // interrupt.
  void playLoop();
  void playInput();
  void playSequence(const char* first, const char* second, bool loopLast, bool interrupt);
  void setDisplay(bool display);

  std::uint64_t input() const { return input_; }

private:
  void showGlyph();

  ovn::D2aTask* layout_ = nullptr;
  std::uint64_t input_ = 0;
};

// 0 "loop", replayed.
class D2aObjNameLoop : public D2aObjSimpleLoop2 {
public:
  using D2aObjSimpleLoop2::D2aObjSimpleLoop2;
  ~D2aObjNameLoop() override = default;
  // State 0 with force.
  void replayLoop();
};

}  // namespace vask
