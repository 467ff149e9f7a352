#pragma once
// D2aBacklogDialog: the message backlog's view and its log. It keeps the
// lines the 2D events, the choices, the event commands and the HUD panels
// post (category 0x800: 220130 adds a line, 220134 names the character whose
// name shows in its alias form), at most kCapacity of them (the oldest goes
// first), and shows them in a scrolling list of kRows recycled rows over the
// window "event_l_backlog_00.d2b" with its scroll bar.
//
// D2aBacklogList: the list, over D2aListScrollBase: rows of variable height
// (the line count of their entry), laid out between kViewTop and
// kViewBottom; it shows up to kRows consecutive entries around the cursor
// entry and places the rows again whenever the cursor moves (a row given
// the entry and place it already shows keeps what it holds).
//
// D2aBacklogListItem: one row, "event_g_backlog_log_00.d2b": states 0
// "loop", 1 "exe_active_btndown" (then 2), 2 "exe_active_btnup" (then 0);
// its highlight on the child "event_p_backlog_msg_00" and its cursor on the
// child "com_g_cursor_01" with the part "com_p_cursor_01".
//
// The dialog owns its layout, the rows and their layouts. It is the child
// task of the backlog task and runs while the game is paused. Threads: the
// task tree's thread; the messages arrive through the message system's
// dispatch on the same thread.

#include <cstdint>
#include <optional>

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/event/view/backlog_entry.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_slider_gauge.h"

namespace vask {

namespace d2a_states {
inline constexpr R kBacklogRow[] = {{"loop", R::kGo, 0}, {"exe_active_btndown", R::kGo, 2}, {"exe_active_btnup", R::kGo, 0}};
}  // namespace d2a_states

class D2aBacklogListItem final : public D2aListItemBase {
public:
  static constexpr const char* kFile = "event_g_backlog_log_00.d2b";
  static constexpr const char* kHighlightChild = "event_p_backlog_msg_00";
  static constexpr const char* kCursorChild = "com_g_cursor_01";
  static constexpr const char* kCursorPart = "com_p_cursor_01";
  enum State : std::int32_t { kLoop = 0, kPressDown = 1, kPressUp = 2 };
  static constexpr float kDepth = -5050.0f;
  static constexpr float kFocusDepth = -5100.0f;

  explicit D2aBacklogListItem(ovn::D2aTask* layout) : D2aListItemBase(layout) {}

  // The highlight and the cursor bound, state 0, the highlight on layer 30
  // at kDepth.
  void initItem() override;
  const char* labelName(std::int32_t state) const override;
  void onFinished(std::int32_t state) override;
  void update(float dt) override;
  void updateVisibility(float, float, float) override {}
  void setCursorDisplay(bool display) override;
  // 0 and 1 focused ("to_active", "loop_active", the cursor shown), 2
  // pressed, 3 leaving ("to_passive", the cursor closing), 4 passive (the
  // cursor stopped), 5 all stopped; the row's depth kDepth, focused
  // kFocusDepth.
  void setItemState(std::int32_t kind) override;

  const D2aObjActivePassive& highlight() const { return highlight_; }
  std::int32_t itemState() const { return itemState_; }

private:
  D2aObjActivePassive highlight_;
  std::int32_t itemState_ = -1;
  // The depth setItemState last gave the row's tree; none since initItem
  // (the list sets its own depth on the rows it loads).
  std::optional<float> treeDepth_;
};

class D2aBacklogList final : public D2aListScrollBase {
public:
  static constexpr std::int32_t kRows = 12;
  static constexpr float kViewTop = 70.0f;
  static constexpr float kViewBottom = 986.0f;
  // Lines a page move up passes over: the rows less two.
  static constexpr std::int32_t kPageLines = kRows - 2;

  D2aBacklogList();
  // kRows rows of D2aBacklogListItem::kFile (tag "D2aBacklogListItem");
  // the rows made before go first.
  void createItems();
  void setLog(const BacklogLog* log) { log_ = log; }
  // The row metrics, from the first row's keys at frame 0, and the origin.
  void measure(float originX, float originY);

  // The cursor on entry n (clamped into the log): the rows show entries
  // first .. last with last = min(max(0, n - 2) + 11, count - 1) and
  // first = max(0, last - 11), are filled and laid out; with an empty log
  // no row shows.
  void placeCursor(std::int32_t n);
  std::int32_t cursorEntry() const { return cursorEntry_; }
  std::int32_t firstShown() const { return firstShown_; }
  std::int32_t shownCount() const { return shownCount_; }
  void clearEdge() { edgeReached_ = 0; }
  // The row's height for an entry of that many lines.
  float rowHeight(std::int32_t lineCount) const { return baseHeight_ + upperOffset_ + lineCount * linePitch_; }
  // The row text of an entry, as the rows show it.
  void rowText(const BacklogEntry& entry, ovn::SimpleStringWide& out) const;
  // The name a row shows for the entry.
  void rowName(const BacklogEntry& entry, ovn::SimpleStringWide& out) const;

  void setAlias(std::int32_t charaId, std::uint32_t nameId) {
    aliasChara_ = charaId;
    aliasNameId_ = nameId;
  }
  std::int32_t aliasChara() const { return aliasChara_; }
  std::uint32_t aliasNameId() const { return aliasNameId_; }
  float linePitch() const { return linePitch_; }
  float baseHeight() const { return baseHeight_; }
  float upperOffset() const { return upperOffset_; }
  // The top of row i of the shown rows.
  float rowTop(std::int32_t i) const;

  // 1 and 2 move the cursor entry one down or up, 4 to the first row below
  // the cursor that is not wholly in view (else the last row shown), 3 to
  // the first row shown; a move at an end, and every page move, sets the
  // boundary flag. 1 to 4 play "SYS_CURSOLE"; 5 presses the cursor row.
  void moveCursor(std::int32_t kind) override;
  void prepareItems() override {}
  void setup(std::int32_t total, std::int32_t targetId) override;
  void updateVisibility() override {}
  void draw() override;
  std::int32_t getColumnCount() const override { return 1; }
  std::int32_t getMarginRows() const override { return 0; }
  float getViewTop() const override { return kViewTop; }
  float getViewBottom() const override { return kViewBottom; }
  float getRowHeightBelow(std::int32_t) const override { return rowHeight(1); }
  float getRowHeightAbove(std::int32_t) const override { return rowHeight(1); }
  float getColumnX(std::int32_t) const override { return originX_; }
  float getFirstRowY() const override { return originY_; }

private:
  // What a row's text and name are built from besides the entry.
  struct WordsStamp {
    std::uint32_t entries = 0;
    std::uint32_t names = 0;
    std::int32_t language = 0;
    std::int32_t aliasChara = -1;
    std::uint32_t aliasNameId = 0;
    bool operator==(const WordsStamp&) const = default;
  };
  // The row text and name of the entry of that serial (0: none), each
  // with the number of its build (see BuiltWords).
  struct RowWords {
    std::uint32_t serial = 0;
    ovn::SimpleStringWide text;
    ovn::SimpleStringWide name;
    std::uint64_t textBuild = 0;
    std::uint64_t nameBuild = 0;
  };
  // A row text or name built last, what it was built from and the stamp
  // then: an entry that would build the same (a line posted many times)
  // takes it. Each build is numbered (never 0, never twice): words of one
  // number are the same words.
  struct BuiltWords {
    bool valid = false;
    WordsStamp stamp;
    BacklogEntry from;
    ovn::SimpleStringWide words;
    std::uint64_t build = 0;
  };
  // What a row was last filled from: filled again from the same, it would
  // be given the values it holds.
  struct RowFill {
    std::uint32_t serial = 0;
    WordsStamp stamp;
    float top = 0.0f;
    bool operator==(const RowFill&) const = default;
  };

  // The objects a fill sets, found once a row: in the row's layout (0) and
  // its highlight's (1), null where that layout has none (as the setters
  // by name find them: the first object of the name).
  enum RowObject : std::int32_t {
    kIcon, kVoiceMark, kWords0, kWords1, kName0, kName1, kWordsBg, kNameBg, kLine, kIconAnchor, kVoiceAnchor,
    kNameAnchor, kRowObjects,
  };
  struct RowObjects {
    bool found = false;
    ovn::D2aCommon* in[2][kRowObjects] = {};
    ovn::D2aCommon* root = nullptr;
    // What the objects were last given (once given): a fill sets only the
    // objects whose values differ.
    bool given = false;
    std::uint64_t textBuild = 0;
    std::uint64_t nameBuild = 0;
    std::int32_t kind = 0;
    bool voice = false;
    std::int32_t lines = 0;
    float follow = 0.0f;
    float top = 0.0f;
  };

  WordsStamp currentStamp() const;
  // rowText and rowName, answering the number of the build they gave.
  std::uint64_t rowTextBuild(const BacklogEntry& entry, ovn::SimpleStringWide& out) const;
  std::uint64_t rowNameBuild(const BacklogEntry& entry, ovn::SimpleStringWide& out) const;
  void buildRowName(const BacklogEntry& entry, ovn::SimpleStringWide& out) const;
  // words, built from entry under stamp, as built's; the build's number.
  std::uint64_t remember(BuiltWords& built, const WordsStamp& stamp, const BacklogEntry& entry,
                         const ovn::SimpleStringWide& words) const;
  // The words of every entry shown before are kept for the next placement:
  // entries that stay in view, in whatever row, are not built again.
  void forgetWords();
  // Also the rows' objects (the rows may have been made anew).
  void forgetFills();
  void fillRow(std::int32_t i, D2aBacklogListItem* row, const BacklogEntry& entry, float top, const RowWords& words);

  mutable BuiltWords builtText_;
  mutable BuiltWords builtName_;
  mutable std::uint64_t builds_ = 0;
  const BacklogLog* log_ = nullptr;
  std::int32_t aliasChara_ = -1;
  std::uint32_t aliasNameId_ = 0;
  float originX_ = 0.0f;
  float originY_ = 0.0f;
  float upperOffset_ = 0.0f;
  float baseHeight_ = 0.0f;
  float linePitch_ = 0.0f;
  float iconY_ = 0.0f;
  float voiceY_ = 0.0f;
  float nameY_ = 0.0f;
  float lineY_ = 0.0f;
  std::int32_t cursorEntry_ = 0;
  std::int32_t firstShown_ = 0;
  std::int32_t shownCount_ = 0;
  float tops_[kRows] = {};
  WordsStamp wordsStamp_;
  RowWords words_[2 * kRows];
  RowFill fills_[kRows];
  RowObjects objects_[kRows];
};

class D2aBacklogDialog final : public D2AManualBaseTask {
public:
  static constexpr const char* kFile = "event_l_backlog_00.d2b";
  static constexpr const char* kScrollBarChild = "com_p_scrollbar_00";
  static constexpr const char* kBackgroundChild = "event_p_backlog_bg_00";
  static constexpr std::int32_t kCategory = 0x800;
  static constexpr std::int32_t kCodeLine = 220130;
  static constexpr std::int32_t kCodeAlias = 220134;
  static constexpr std::uint32_t kCapacity = 300;
  static constexpr std::int32_t kLayer = 30;
  static constexpr float kDepth = -5050.0f;
  static constexpr float kScrollBarDepth = -5051.0f;
  static constexpr float kHelpBarDepth = -5060.0f;
  enum LoadState : std::int32_t {
    kStart = 1, kWaitLayout = 2, kMakeRows = 3, kWaitRows = 4, kBindParts = 5, kLoaded = 6,
  };

  explicit D2aBacklogDialog(ovn::TaskBase* parent);
  ~D2aBacklogDialog() override;

  // One step of loading (the event manager's ready check steps it); true
  // while busy (every state but kLoaded).
  bool updateLoading();
  bool isLoaded() const { return loadState_ == kLoaded; }
  std::int32_t loadState() const { return loadState_; }

  // Shown, playing "in" (immediate: at its end); the rows filled with the
  // cursor on the newest entry; the help bar's part 1 over the window.
  void open(bool immediate);
  // The rows hidden; immediate: the window hidden and stopped at the start
  // of "in", else it plays "out"; the help bar's part 1 back to its depth.
  void close(bool immediate);
  // The window no longer plays "out".
  bool isCloseDone() const;
  // A move of the list (D2aListScrollBase::Move 1 to 5); at an end the
  // cursor goes on: 1 to the oldest, 2 to the newest, 4 back to the oldest
  // from the newest, 3 back by kPageLines lines (to the newest from the
  // oldest); then the rows are refilled.
  void scroll(std::int32_t kind);
  // The cursor entry's voice; null without entries or a voice.
  const char* getSelectedVoice() const;
  void clearLog();
  void onMessage(const message::messageData& message);

  // Loading, the window, the layout, the list and the scroll bar.
  void execute(float dt) override;
  void executePaused(float dt) override { execute(dt); }
  void draw(float dt) override;

  const BacklogLog& log() const { return log_; }
  D2aBacklogList& list() { return list_; }
  const D2aObjSimpleInLoopOut2& window() const { return window_; }
  const D2aSliderGauge& scrollBar() const { return scrollBar_; }
  ovn::D2aTask* layoutTask() const { return layout_; }

private:
  void addLine(const message::appendData& data);
  // The speaker, voice and line count of entry as the text database gives
  // them: those of the line completed last when entry has its kind, texts
  // and shown length and the database has not changed since (a post
  // repeated, as long runs of one line are), else read anew.
  void completeLine(BacklogEntry& entry);

  // What completeLine read last, and entriesChangeCounter then (0: none).
  struct CompletedLine {
    std::uint32_t stamp = 0;
    std::int32_t kind = 0;
    std::int32_t shownChars = 0;
    ovn::SimpleVector<std::int32_t> textIds;
    std::int32_t speaker = -1;
    char voice[BacklogEntry::kVoiceSize] = {};
    std::int32_t lineCount = 0;
  };
  CompletedLine completed_;
  // The line addLine gathers before the log takes a copy.
  BacklogEntry line_;
  // entriesChangeCounter when the newest entry's lines were counted.
  std::uint32_t newestStamp_ = 0;

  message::MessageSubscription subscription_;
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2 window_;
  D2aSliderGauge scrollBar_;
  BacklogLog log_{kCapacity};
  std::int32_t loadState_ = kStart;
  D2aBacklogList list_;
  D2aObjSimpleLoop2 background_;
};

}  // namespace vask
