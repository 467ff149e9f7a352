#pragma once
// D2AScrollInfo: the help bar every menu screen shares, a caption strip at
// the top (part 0, "com_p_caption_00.d2b") and an underbar at the bottom
// (part 1, "com_g_underbar_00.d2b") that shows the key help of the current
// screen (the reference "com_p_keyhelp_underbar_00", whose child holds the
// key-help text "m_msg_00") and beside it a one-line information message,
// which runs sideways as a marquee when it is wider than its window. One
// instance for the whole program, created under the game task; callers test
// for it, as it may not exist. It registers itself as the help bar that
// every D2ABaseTask screen's setHelpMessage reaches.
//
// A D2AManualBaseTask that drives its two layouts itself: ready once both
// layout trees have loaded (then set up: frame 0, layers 27 and 30,
// stopped, no loop, the part values, depth -140 for the underbar). Each
// part runs through animation states 0 ("in" once), 1 ("loop") and 2
// (hidden) with its own label player. Texts come from the text database by
// the menu number path of the screen: the caption is its HEADER text, the
// key help its KEYHELP text, the message its INFO text.
//
// The state record (message, key help, caption path, shown flags) is held
// twice, as the current and the saved state: the common dialog saves it
// when it shows its own key help and brings it back with applyPending.
//
// Under a pause it keeps running only while the pause state's active bits
// are exactly 32 (the pause menu) or 288 (the pause menu and a 2D event).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_label_sequence.h"

namespace ovn {
class D2aMessage;
class D2aTask;
}

namespace vask {

// Menu number path: up to four numbers {a, b, c, d}; a negative one ends
// the path.
using MenuPath = std::int32_t[4];

// The help bar's state record.
struct ScrollInfoState {
  // The information message; empty means none.
  ovn::SimpleStringWide message;
  // Name id of the key-help text shown; 0 = none.
  std::uint32_t keyHelpId = 0;
  // Menu number path of the caption.
  std::int32_t menuPath[4] = {-1, -1, -1, -1};
  bool captionShown = false;
  bool messageShown = false;
  // The caption part's display flag.
  bool captionDisplayed = false;
};

class D2AScrollInfo : public D2AManualBaseTask {
public:
  static constexpr std::int32_t kPartCount = 2;
  static constexpr const char* kPartFiles[kPartCount] = {"com_p_caption_00.d2b", "com_g_underbar_00.d2b"};
  // Restore mask bits of applyPending.
  enum Restore : std::uint32_t { kRestoreKeyHelp = 1, kRestoreMessage = 2, kRestoreCaption = 4 };
  // The fixed key-help texts of setKeyHelpByKind ("SYS_MENU_DIALOG_keyhelp_0N").
  static constexpr std::int32_t kKeyHelpKinds = 4;
  // Animation states of a part.
  enum AnimState : std::int32_t { kAnimIn = 0, kAnimLoop = 1, kAnimHidden = 2 };
  // Marquee states.
  enum ScrollState : std::int32_t { kScrollWaitStart = 0, kScrollEnter = 1, kScrollMove = 2, kScrollWaitEnd = 3 };

  // The instance; created (tag "D2AScrollInfo") under parent when none
  // exists and a parent is given.
  static D2AScrollInfo* createInstance(ovn::TaskBase* parent);
  static D2AScrollInfo* getInstance();
  ~D2AScrollInfo() override;

  // Both part trees loaded, and set up once.
  bool query() override;
  // A scheduled restore, the visible parts' layouts and states, the
  // marquee and the positions.
  void execute(float dt) override;
  // execute only under a pause of exactly 32 or 288.
  void executePaused(float dt) override;
  // The visible parts, then the message over the underbar.
  void draw(float dt) override;

  // ---- Visibility ----
  void setAllPartsVisible(bool visible);
  void setPartVisible(std::int32_t index, bool visible);
  // Every part is updated and drawn.
  bool areAllPartsVisible() const;
  bool isPartVisible(std::int32_t index) const { return index >= 0 && index < kPartCount && partVisible_[index]; }
  // Both parts play "in"; captionDisplayed is the caption part's display
  // flag; the marquee starts over.
  void open(bool captionDisplayed);
  // Both parts go straight to "loop" (the display flag is not changed).
  void openLooping(bool captionDisplayed);
  // caption: the caption part plays "in" and is displayed (false only
  // clears captionDisplayed); message: the underbar plays "in" and the
  // marquee starts over.
  void show(bool caption, bool message);
  // The chosen parts stop at frame 0 and are hidden; hiding the underbar
  // also empties the message.
  void hide(bool caption, bool message);
  // Both parts hidden at once, the message emptied, the marquee stopped.
  void close();
  // Both parts stopped at frame 0 and hidden; the shown flags stay.
  void hideAll();
  // One part stopped and hidden (1 also empties the message).
  void hidePart(std::int32_t index);
  // 0 or 1 plays "in" or "loop" (repeating when loop) and sets the shown
  // flag, 2 hides at once; a negative state is only stored.
  void setCaptionAnimState(std::int32_t state, bool loop);
  void setMessageAnimState(std::int32_t state, bool loop);
  bool isMessagePartPlaying() const;

  // ---- Message ----
  // The help bar's own operation: stores and measures the message and
  // refreshes the underbar; the marquee is not restarted.
  void setHelpMessage(const ovn::SimpleStringWide& text) override;
  // setHelpMessage, then the marquee starts over when there is a message.
  void setMessageText(const ovn::SimpleStringWide& text);
  // The text of textId when the database holds it, else no message;
  // nothing without a text database.
  void showMessageById(std::uint32_t textId);
  void showMessageForPath(const MenuPath& path) { showMessageById(menuTextId(path, kInfo)); }
  void clearMessage();
  void restartScroll();
  void stopScroll() { needsScroll_ = false; }
  const ovn::SimpleStringWide& message() const { return current_.message; }
  float messageWidth() const { return messageWidth_; }

  // ---- Key help ----
  // The raw text of keyHelpId into "m_msg_00", measured as tagged text at
  // size 32 (empty without an entry, the id still recorded, and a draw
  // error names the id); nothing without the underbar part or a text
  // database. Id 0 is no key help.
  void setKeyHelpById(std::uint32_t keyHelpId);
  void setKeyHelpPath(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
  void setKeyHelp(const MenuPath& path) { setKeyHelpById(keyHelpIdForPath(path)); }
  void setKeyHelpByName(const char* key);
  // saveState, then the key help of kind 0 to 3; any other kind shows none.
  void setKeyHelpByKind(std::int32_t kind);
  void clearKeyHelp();
  bool isKeyHelpEmpty() const { return current_.keyHelpId == 0; }
  // The KEYHELP text of a path (empty without an entry).
  void getKeyHelpText(const MenuPath& path, ovn::SimpleStringWide& out) const;
  static std::uint32_t keyHelpIdForPath(const MenuPath& path) { return menuTextId(path, kKeyHelp); }
  static std::uint32_t keyHelpIdForKind(std::int32_t kind);
  std::uint32_t keyHelpId() const { return current_.keyHelpId; }
  float keyHelpWidth() const { return keyHelpWidth_; }

  // ---- Caption ----
  // The path becomes the current one and "m_caption_00" takes its HEADER
  // text (empty without an entry).
  void setCaptionPath(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
  void setCaption(const MenuPath& path);
  void setCaptionText(const ovn::SimpleStringWide& text);
  // first + " > " + second.
  void setCaptionPair(const ovn::SimpleStringWide& first, const ovn::SimpleStringWide& second);
  const std::int32_t (&captionPath() const)[4] { return current_.menuPath; }

  // The text keys of a path: "SYS_MENU_<numbers>_HEADER", "_KEYHELP" or
  // "_INFO", the numbers of the path's depth joined by '-' (formatted into
  // 256 bytes); the text id is the key's name id, 0 at depth 0.
  enum MenuText : std::int32_t { kHeader = 0, kKeyHelp = 1, kInfo = 2 };
  // 0 when a < 0, 1 when b < 0, 2 when c < 0, 3 when d < 0, else 4.
  static std::int32_t pathDepth(const MenuPath& path);
  // The key into out (256 bytes); empty at depth 0.
  static void formatMenuTextKey(const MenuPath& path, MenuText kind, char (&out)[256]);
  static std::uint32_t menuTextId(const MenuPath& path, MenuText kind);

  // ---- Saved state ----
  // A scheduled restore runs now; then the current record is saved.
  void saveState();
  void saveStateForPath(const MenuPath& path, bool captionShown, bool messageShown);
  void saveStateWith(const MenuPath& path, std::uint32_t keyHelpId, bool captionShown, bool messageShown);
  void saveStateWithText(const MenuPath& path, const ovn::SimpleStringWide& text, std::uint32_t keyHelpId,
                         bool captionShown, bool messageShown);
  void clearSavedState() { saved_ = ScrollInfoState(); }
  // What a restore brings back (mask bits above): at once when immediate,
  // else on the second update from now.
  void applyPending(std::uint32_t mask, bool immediate);
  void resetCurrentState() { current_ = ScrollInfoState(); }
  const ScrollInfoState& currentState() const { return current_; }
  const ScrollInfoState& savedState() const { return saved_; }

  // ---- Layout ----
  // Steps 2 to 5 of becoming ready again (frames, layers, depths, players,
  // the key-help child).
  void setupParts();
  // Depth of a whole part tree; index above 1 is ignored. The message
  // follows the underbar's depth, drawn just in front of it (so that a
  // screen that lifts the underbar over its own layers lifts the message
  // too).
  void setDepth(float depth);
  void setPartDepth(std::int32_t index, float depth);
  float messageDepth() const { return messageDepth_; }
  void setPartRenderLayer(std::int32_t index, std::int32_t layerIndex);
  // Layers 27 (caption) and 30 (underbar).
  void resetPartLayers();
  // The caption part's start depths: "n_line_back" and "n_line_front" 4990,
  // "m_caption_00" and "n_icon_anim" -9990.
  void resetPartValues();
  void setLineDepth(float depth);
  void setCaptionDepth(float depth);
  void setIconDepth(float depth);
  // The caption, key help and message read again from the text database.
  void refresh() override;

  ovn::D2aTask* part(std::int32_t index) const { return index >= 0 && index < kPartCount ? parts_[index] : nullptr; }
  ovn::D2aTask* keyHelpChild() const { return keyHelpChild_; }
  std::int32_t captionAnimState() const { return captionAnimState_; }
  std::int32_t messageAnimState() const { return messageAnimState_; }
  // ---- Marquee ----
  bool needsScroll() const { return needsScroll_; }
  std::int32_t scrollState() const { return scrollState_; }
  float scrollX() const { return scrollX_; }
  float startX() const { return startX_; }
  float startY() const { return startY_; }
  float visibleWidth() const { return visibleWidth_; }
  float messageAlpha() const { return messageAlpha_; }
  std::int32_t fontIndex() const { return fontIndex_; }
  void setOffset(float x, float y) {
    offsetX_ = x;
    offsetY_ = y;
  }

  // Marquee constants.
  static constexpr float kScrollSpeed = 50.0f;
  static constexpr float kStartWait = 1.5f;
  static constexpr float kEndWait = 0.3f;
  static constexpr float kFadeRatio = 0.5f;
  static constexpr std::int32_t kFontSize = 32;
  static constexpr std::uint32_t kTextStyle = 129;

protected:
  void receiveHelpMessage(const ovn::SimpleStringWide& text) override { setMessageText(text); }

private:
  explicit D2AScrollInfo(ovn::TaskBase* parent);
  void update(float dt);
  void startScroll();
  void measureMessage();
  // The message's characters are wider than the message window.
  bool widerThanWindow() const;
  void stepScroll(float dt);
  void updatePositions();
  void refreshUnderbar();
  void restore();
  void drawMessage();
  void drawRun(std::uint32_t first, std::uint32_t count, float x, float fade) const;
  void updateCaptionState();
  void updateMessageState();
  void playPart(std::int32_t index, const char* label, bool loop);
  void stopPart(std::int32_t index);
  void emptyMessage();
  void setCaptionFromPath();
  ovn::D2aMessage* keyHelpObject() const;

  ovn::D2aTask* parts_[kPartCount] = {nullptr, nullptr};
  ovn::D2aTask* keyHelpChild_ = nullptr;
  bool partVisible_[kPartCount] = {false, false};
  bool setUp_ = false;
  bool needsScroll_ = false;
  bool scrollMeasured_ = false;
  std::int32_t scrollState_ = kScrollWaitStart;
  std::int32_t captionAnimState_ = kAnimIn;
  std::int32_t messageAnimState_ = kAnimIn;
  ScrollInfoState current_;
  ScrollInfoState saved_;
  float scrollSpeed_ = kScrollSpeed;
  float visibleWidth_ = 0.0f;
  float scrollX_ = 0.0f;
  float startWait_ = kStartWait;
  float endWait_ = kEndWait;
  float scrollTimer_ = 0.0f;
  float startX_ = 0.0f;
  float startY_ = 0.0f;
  float offsetX_ = 0.0f;
  float offsetY_ = 0.0f;
  std::int32_t fontSize_ = kFontSize;
  std::int32_t lineSpacing_ = kFontSize;
  std::int32_t fontIndex_ = 0;
  float messageWidth_ = 0.0f;
  // The width of each character of the message (character size at fontSize
  // with fontIndex), measured with the message.
  ovn::SimpleVector<float> charWidths_;
  float messageAlpha_ = 1.0f;
  // -150: the set-up underbar's -140, less 10.
  float messageDepth_ = -150.0f;
  float fadeRatio_ = kFadeRatio;
  float keyHelpWidth_ = 0.0f;
  D2aLabelSequence messagePlayer_;
  D2aLabelSequence captionPlayer_;
  float messageColour_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::uint32_t restoreMask_ = kRestoreKeyHelp | kRestoreMessage | kRestoreCaption;
  std::int32_t restoreCountdown_ = -1;
};

}  // namespace vask
