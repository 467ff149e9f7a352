#pragma once
// State widgets over a layout and one of its child layouts.
//
// D2aObjSimpleInOut: states 0 "in" (held where it ends) and 1 "out"
// (closes: stopped on its last frame, ended_ set).
// D2aObjActiveDisable: 0 "loop_active", 1 "to_disable", 2 "loop_disable",
// 3 "disable_to_active"; 0 and 3 go on to 0, 1 and 2 to 2.
// D2aObjInOutActiveDisable: a window (D2aObjSimpleInOut on the layout) and
// its content (D2aObjActiveDisable on the layout's first child of a given
// file) driven together by four commands: 0 show active, 1 go disabled,
// 2 show disabled, 3 close. A part without its layout does nothing.
// D2aObjInOutLoop, D2aObjFlashWindow, D2aObjDecoCircuitWindow and
// D2aObjDayCounter: below.
//
// Threads: the owner's phases.

#include <cstdint>

#include "game/ui/d2a_loop_relay.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2aObjSimpleInOut : public D2aObjStateTable<d2a_states::kSimpleInOut> {
public:
  enum State : std::int32_t { kIn = 0, kOut = 1 };
  using D2aObjStateTable::D2aObjStateTable;
  // "out" has played out (ended_).
  bool isEnded() const { return ended_; }
};

class D2aObjActiveDisable : public D2aObjStateTable<d2a_states::kActiveDisable> {
public:
  enum State : std::int32_t { kLoopActive = 0, kToDisable = 1, kLoopDisable = 2, kDisableToActive = 3 };
  using D2aObjStateTable::D2aObjStateTable;
};

class D2aObjInOutActiveDisable {
public:
  enum Command : std::int32_t { kShowActive = 0, kGoDisabled = 1, kShowDisabled = 2, kClose = 3 };

  D2aObjInOutActiveDisable() = default;
  // The window on task, the content on task's first child loading the
  // file of name id childFileId.
  D2aObjInOutActiveDisable(std::uint32_t childFileId, ovn::D2aTask* task);

  // Other commands do nothing; reverse and force go to every state change.
  void setState(std::int32_t command, bool reverse, bool force);
  // Both parts; once the window has closed the content stops again.
  void update(float dt);
  // The content, then the window.
  void stop();
  void setDisplay(bool display);
  bool isPlaying() const { return window_.isPlaying() || content_.isPlaying(); }
  const D2aObjSimpleInOut& window() const { return window_; }
  const D2aObjActiveDisable& content() const { return content_; }

private:
  D2aObjSimpleInOut window_;
  D2aObjActiveDisable content_;
};

// A window (D2aObjSimpleInOut: 0 "in", 1 "out") whose loop part
// (D2aObjSimpleLoop2 on a child) loops while it is open: once "in" has
// played out the window pauses on its frame and the loop part plays
// "loop"; once "out" has played out both stop (frame 0). Built with the
// child's name id first, the window also sets ended_ when "out" is over.
class D2aObjInOutLoop : public D2aObjSimpleInOut {
public:
  D2aObjInOutLoop() = default;
  D2aObjInOutLoop(ovn::D2aTask* task, std::uint32_t childFileId);
  D2aObjInOutLoop(std::uint32_t childFileId, ovn::D2aTask* task);
  // The window's finish detection, then the loop part.
  void update(float dt) override;
  void onFinished(std::int32_t state) override;
  const D2aObjSimpleLoop2& loopPart() const { return loop_; }

private:
  D2aObjSimpleLoop2 loop_;
  bool setsEnded_ = false;
};

// A pop-up that flashes once: "in", "loop" once, "out", held on its last
// frame; its flash, the child "hud_p_principal_info_eff_flash_00", plays
// its "in" once beside it.
class D2aObjFlashWindow : public D2aObjSimpleInLoopOut2 {
public:
  static constexpr const char* kFlashPart = "hud_p_principal_info_eff_flash_00";
  D2aObjFlashWindow() = default;
  // The flash is stopped at frame 0 at once.
  explicit D2aObjFlashWindow(ovn::D2aTask* task);
  // "SYS_LEVELUP" when withSound; the window from "in" (forced), the flash
  // from the start of its "in".
  void play(bool withSound);
  // The window's finish detection; the flash stops once its "in" is over.
  void update(float dt) override;
  void onFinished(std::int32_t state) override;
  ovn::D2aTask* flash() const { return flash_; }

private:
  ovn::D2aTask* flash_ = nullptr;
};

// A decorated frame (0 "in", 1 "loop", 2 "out") whose delta part, on child
// "com_p_deco_delta_01", loops while it is open and whose circuit lines
// light in turn: a left relay over "com_p_deco_circuit_left_00" ("loop_A")
// and "com_p_deco_circuit_left_01" ("loop_B"), a right relay over the
// "com_p_deco_circuit_right_0*" pair, each with its lead in frames.
class D2aObjDecoCircuitWindow : public D2aObjSimpleInLoopOut2 {
public:
  D2aObjDecoCircuitWindow() = default;
  D2aObjDecoCircuitWindow(ovn::D2aTask* task, float leftLead, float rightLead);
  // The window's "in" and the delta part's "loop" (both forced); both
  // relays start.
  void open();
  // The window's "out" (forced).
  void close();
  bool isNotOpening() const { return !isState(kIn); }
  bool isNotClosing() const { return !isState(kOut); }
  // The window's finish detection, the delta part, one step of each relay.
  void update(float dt) override;
  // The window, the delta part and both relays' circuits.
  void stop() override;
  const D2aObjSimpleInLoopOut2& deltaPart() const { return delta_; }
  const D2aLoopRelay& leftRelay() const { return left_; }
  const D2aLoopRelay& rightRelay() const { return right_; }

private:
  D2aObjSimpleInLoopOut2 delta_;
  D2aLoopRelay left_;
  D2aLoopRelay right_;
};

// A day counter (0 "in", 1 "loop") whose texts follow the game language:
// the "_us" objects ("m_number_00_us", "m_days_00_us") for language 1, the
// plain ones ("m_number_00", "m_days_00") otherwise; the other of each pair
// stays empty.
class D2aObjDayCounter : public D2aObjSimpleInLoop {
public:
  D2aObjDayCounter() = default;
  // With fillDayText, the day text is "SYS_COMMON_day_text"; both numbers
  // empty.
  D2aObjDayCounter(ovn::D2aTask* task, bool fillDayText);
  void fillDayText();
  // Null is the empty text.
  void setDayText(const char16_t* text);
  // A plain decimal count.
  void setNumber(std::int32_t count);
  void clearNumber();
};

}  // namespace vask
