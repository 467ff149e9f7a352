#pragma once
// D2AScrollInfo: the help bar every menu screen shares, a caption strip at
// the top (part 0, "com_p_caption_00.d2b") and an underbar with the key
// help and an information message at the bottom (part 1,
// "com_g_underbar_00.d2b", whose reference "com_p_keyhelp_underbar_00"
// holds the key-help text "m_msg_00"). One instance for the whole program;
// callers test for it, as it may not exist. It registers itself as the
// help bar of every D2ABaseTask screen (showCaption sets its message).
//
// A D2AManualBaseTask that drives its two layouts itself: ready once both
// layout trees have loaded (then set up: frame 0, layers 27 and 30,
// stopped, no loop, the part values, depth -140 for the underbar); each
// visible part is updated and drawn. The message is kept with its measured
// width and shown by the underbar's two bars (t_underbar_00 while there is
// a message, t_underbar_01 sized to the key help while there is none); the
// bar does not draw the message text itself, it keeps the message's scroll
// clock (seconds since the scroll began) for the drawer. The key help is a
// text-database text in "m_msg_00". A saved state (message and key help)
// comes back through applyPending.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "game/ui/d2a_base_task.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2AScrollInfo : public D2AManualBaseTask {
public:
  static constexpr std::int32_t kPartCount = 2;
  static constexpr const char* kPartFiles[kPartCount] = {"com_p_caption_00.d2b", "com_g_underbar_00.d2b"};
  // Restore mask bits of applyPending.
  enum Restore : std::uint32_t { kRestoreKeyHelp = 1, kRestoreMessage = 2, kRestoreCaption = 4 };
  // The fixed key-help texts of setKeyHelpByKind.
  static constexpr std::int32_t kKeyHelpKinds = 4;

  // The instance; created (tag "D2AScrollInfo") under parent when none
  // exists and a parent is given.
  static D2AScrollInfo* createInstance(ovn::TaskBase* parent);
  static D2AScrollInfo* getInstance();
  ~D2AScrollInfo() override;

  // Both part trees loaded, and set up once.
  bool query() override;
  // The visible parts' layouts, and a scheduled restore.
  void execute(float dt) override;
  void executePaused(float dt) override { execute(dt); }
  // The visible parts' layouts.
  void draw(float dt) override;

  void setAllPartsVisible(bool visible);
  // Every part is updated and drawn.
  bool areAllPartsVisible() const;
  // Both parts stop being updated and drawn at once.
  void hideAll() { setAllPartsVisible(false); }
  // Shows (or hides) the caption part and/or the message part, each when its
  // flag is set; a part whose flag is clear keeps its state.
  void show(bool caption, bool message);
  void hide(bool caption, bool message);
  bool isCaptionShown() const { return partVisible_[0]; }
  bool isMessageShown() const { return partVisible_[1]; }

  // The message, measured; the underbar follows.
  void setMessageText(const ovn::SimpleStringWide& text);
  // The help bar's own caption operation: its message.
  void showCaption(const ovn::SimpleStringWide& text) override { setMessageText(text); }
  void clearMessage();
  const ovn::SimpleStringWide& message() const { return message_; }
  float messageWidth() const { return messageWidth_; }
  // The message's scroll starts again from its beginning; nothing without a
  // message. setMessageText restarts it too.
  void restartScroll();
  // Seconds the message has scrolled: it advances with each update while
  // there is a message and the message part is shown.
  float scrollTime() const { return scrollTime_; }
  // The caption and key-help texts are read again from the text database
  // (after it changed), the message is measured again (the scroll goes on
  // from its start) and the underbar follows.
  void refresh();
  // Saves the state, then shows the key-help text of kind 0 to 3
  // ("SYS_MENU_DIALOG_keyhelp_0N"); another kind empties it.
  void setKeyHelpByKind(std::int32_t kind);
  // The text of name id keyHelpId into "m_msg_00" (empty without an entry
  // or for 0), measured as tagged text at size 32.
  void setKeyHelpById(std::uint32_t keyHelpId);
  std::uint32_t keyHelpId() const { return keyHelpId_; }
  float keyHelpWidth() const { return keyHelpWidth_; }
  // Menu number paths: up to four numbers {a, b, c, d}, a negative one
  // ending the path. A path's texts are keyed "SYS_MENU_<numbers>_HEADER"
  // (the caption), "_KEYHELP" and "_INFO" (the message), the numbers joined
  // by '-'; the text id is the name id of the key, 0 for an empty path.
  enum MenuText : std::int32_t { kHeader = 0, kKeyHelp = 1, kInfo = 2 };
  using MenuPath = std::int32_t[4];
  static std::uint32_t menuTextId(const MenuPath& path, MenuText kind);
  // The path becomes the caption's and "m_caption_00" of the caption part
  // takes its HEADER text (empty without an entry).
  void setCaptionPath(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
  void setCaption(const MenuPath& path);
  const MenuPath& captionPath() const { return captionPath_; }
  // The key help of a path (its KEYHELP text).
  void setKeyHelp(const MenuPath& path) { setKeyHelpById(menuTextId(path, kKeyHelp)); }
  // The message of text id: its text when the database holds it, else none
  // (nothing without a text database).
  void showMessageById(std::uint32_t textId);
  // The message of a path (its INFO text).
  void showMessageForPath(const MenuPath& path) { showMessageById(menuTextId(path, kInfo)); }
  // The depth (position channel 4, frame 0) of "m_caption_00" or of
  // "n_icon_anim" in the caption part.
  void setCaptionDepth(float depth);
  void setIconDepth(float depth);
  // The current message, key help and caption path become the saved ones.
  void saveState();
  // What a restore brings back (mask bits above); at once when immediate,
  // else on the second update from now.
  void applyPending(std::uint32_t mask, bool immediate);
  // The caption part's start depths: "n_line_back" and "n_line_front" 4990,
  // "m_caption_00" and "n_icon_anim" -9990.
  void resetPartValues();

  ovn::D2aTask* part(std::int32_t index) const { return index >= 0 && index < kPartCount ? parts_[index] : nullptr; }
  ovn::D2aTask* keyHelpChild() const { return keyHelpChild_; }

private:
  explicit D2AScrollInfo(ovn::TaskBase* parent);
  void setUp();
  void refreshUnderbar();
  void restore();

  ovn::D2aTask* parts_[kPartCount] = {nullptr, nullptr};
  ovn::D2aTask* keyHelpChild_ = nullptr;
  bool partVisible_[kPartCount] = {false, false};
  bool setUp_ = false;
  ovn::SimpleStringWide message_;
  float messageWidth_ = 0.0f;
  float scrollTime_ = 0.0f;
  std::uint32_t keyHelpId_ = 0;
  float keyHelpWidth_ = 0.0f;
  MenuPath captionPath_ = {-1, -1, -1, -1};
  ovn::SimpleStringWide savedMessage_;
  std::uint32_t savedKeyHelpId_ = 0;
  MenuPath savedCaptionPath_ = {-1, -1, -1, -1};
  std::uint32_t restoreMask_ = kRestoreKeyHelp | kRestoreMessage | kRestoreCaption;
  std::int32_t restoreCountdown_ = -1;
};

}  // namespace vask
