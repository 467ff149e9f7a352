#pragma once
// MenuPopupBase: the common base of the small popup windows menus open
// over a page (crafting, preset and player selection): a four-state
// open/close machine with its sounds, the screen dimming behind the popup
// (the dialog filter, kind 3, at the popup's depth and layer), the cancel
// key and the help bar's restoration when it has closed.
//
// States: 0 closed, 1 closing, 2 open, 3 opening. open plays "SYS_SELECT",
// dims and runs the subclass's onOpen; update completes opening and
// closing once isOpenDone / isCloseDone answer true (at once in the base)
// and then runs onClosed; close (also by the cancel key while open, input
// and cancel enabled and no common dialog open) plays "SYS_CANCEL" and
// ends the dimming unless a common dialog is open, which uses the same
// filter and ends it itself when it closes.
//
// The owning page calls open once, then update and handleCancel every
// frame, and keeps its own input off while isBusy. Not a task: a member
// or heap object of its page.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class MenuPopupBase {
public:
  enum State : std::int32_t { kClosed = 0, kClosing = 1, kOpen = 2, kOpening = 3 };
  static constexpr std::int32_t kFilterKind = 3;
  // The help bar's parts restored when a popup has closed.
  static constexpr std::uint32_t kRestoreMask = 7;

  MenuPopupBase(std::int32_t pageId, std::int32_t dimmingLayer, float dimmingDepth)
      : dimmingLayer_(dimmingLayer), dimmingDepth_(dimmingDepth), pageId_(pageId) {}
  virtual ~MenuPopupBase() = default;
  MenuPopupBase(const MenuPopupBase&) = delete;
  MenuPopupBase& operator=(const MenuPopupBase&) = delete;

  // Nothing in the base.
  virtual void onFrame() {}
  virtual void update();
  virtual void handleCancel();
  // The result of onOpenResult.
  virtual bool open();
  virtual void close();
  // The help bar restored (when set to), then its depth for the page.
  virtual void onClosed();
  virtual bool isOpenDone() { return true; }
  virtual bool isCloseDone() { return true; }
  virtual bool isBusy() const { return state_ != kClosed; }
  virtual bool isClosedOrClosing() const { return state_ == kClosed || state_ == kClosing; }
  virtual void onOpen() = 0;
  virtual void restoreKeyHelp();
  virtual bool onOpenResult() { return false; }
  virtual void applyHelpDepth();
  virtual void playOpenSound();
  virtual void playCloseSound();
  virtual void setDimming(bool on);

  std::int32_t state() const { return state_; }
  std::int32_t pageId() const { return pageId_; }
  void setCancelEnabled(bool on) { cancelEnabled_ = on ? 1 : 0; }
  void setInputEnabled(bool on) { inputEnabled_ = on ? 1 : 0; }
  void setRestoreKeyHelp(bool on) { restoreKeyHelp_ = on ? 1 : 0; }

protected:
  std::int32_t state_ = kClosed;
  std::int32_t dimmingLayer_ = 0;
  float dimmingDepth_ = 0.0f;
  std::uint8_t cancelEnabled_ = 1;
  std::uint8_t inputEnabled_ = 1;
  std::uint8_t restoreKeyHelp_ = 1;
  std::int32_t pageId_ = 0;
};

}  // namespace vask
