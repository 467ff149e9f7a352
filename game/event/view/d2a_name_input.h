#pragma once
// D2aNameInput: the board on which the player types the master's two names
// at the start of the story. The main layout of the master's gender
// ("story_l_name_m_00.d2b" or "story_l_name_f_00.d2b") holds the caption,
// the header and the decoration; the text box ("story_g_name_short_00.d2b"
// for names of at most 4 characters, else "story_g_name_long_00.d2b") holds
// two rows of character cells, one row per name, with a field frame each;
// "com_p_caret_00.d2b" is the caret; the master's figure (D2aMaster) stands
// on the board's group "story_g_name_m_00" or "story_g_name_f_00" and
// takes the selection (mode 3) when the board opens. The text arrives through the IME by
// way of the text input box (D2aTextInputDialog, input kind 3), which
// decides the maximum length: 4 for the short-name languages, 12 otherwise.
//
// Name kind 0 sits in the upper row and comes first in the full name when
// the name order is false; with the name order true kind 1 does both.
//
// The page that owns the view decides what each key does; the view owns
// the layouts, the cells, the hand-over to the IME and the name rules:
// - each cell shows one character (a surrogate pair is one character); a
//   name keeps at most the maximum length in UTF-16 units and never ends
//   in half a pair; a lone surrogate is shown and read back as "*";
// - text from the IME has every character that font 1 or font 2 cannot
//   draw replaced by "*"; names set by the page lose the characters the
//   IME refuses (D2aTextInputDialog::kForbiddenCharacters), so the two
//   paths store the same kind of text;
// - names read back lose leading and trailing U+0020, then U+3000.
//
// States: 0 In, 1 Input, 2 Out, 3 Closed. The view keeps running while the
// game is paused. A layout that is missing or fails to load leaves the
// operations that need it without effect.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <functional>

#include "engine/core/simple_array.h"
#include "engine/core/simple_string_wide.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"
#include "game/ui/d2a_text_input_dialog.h"

namespace ovn {
class D2aTask;
}  // namespace ovn

namespace vask {

class D2aMaster;

// One character cell: the cell layout's active/passive states (0
// "to_active", 1 "loop_active", 2 "to_passive", 3 "loop_passive"), the
// character it shows in "m_msg_00" and its background, a loop on the
// cell's child "com_p_input_bg_wide_00" or "com_p_input_bg_narrow_00".
class D2aNameInputCell : public D2aObjActivePassive {
public:
  D2aNameInputCell() = default;
  D2aNameInputCell(ovn::D2aTask* task, bool wide);
  // The cell's states, then the background's.
  void update(float dt) override;
  // The character into the cell and into "m_msg_00" (null: empty).
  void setCharacter(const char16_t* units, std::uint64_t count);
  const ovn::SimpleStringWide& character() const { return character_; }
  D2aObjSimpleLoop2& background() { return background_; }
  const D2aObjSimpleLoop2& background() const { return background_; }

private:
  ovn::SimpleStringWide character_;
  D2aObjSimpleLoop2 background_;
};

// The text of one name: fix is what the cells show and the names are read
// from; ime is the last text that came back from the IME.
struct NameEntryText {
  ovn::SimpleStringWide fix;
  ovn::SimpleStringWide ime;
};

class D2aNameInput final : public D2ABaseTask {
public:
  enum State : std::int32_t { kIn = 0, kInput = 1, kOut = 2, kClosed = 3 };
  enum NameKind : std::int32_t { kFirst = 0, kSecond = 1 };
  static constexpr std::int32_t kKindCount = 2;
  static constexpr std::int32_t kInputMode = D2aTextInputDialog::kUnboundedKind;
  static constexpr std::int32_t kLayer = 30;
  static constexpr float kTextBoxDepth = -1.0f;
  static constexpr float kCaretDepth = -10000.0f;
  // Frames after beginTextEntry before the controller is polled (the
  // countdowns start here and run below 0). Decide or cancel pressed in
  // them, after the first, is kept and taken by the first poll.
  static constexpr std::int32_t kEntryCountdown = 5;
  static constexpr float kGlyphSize = 24.0f;
  static constexpr std::int32_t kMaskFontA = 1;
  static constexpr std::int32_t kMaskFontB = 2;
  // The font service's answer for a character its face lacks.
  static constexpr std::int32_t kNoGlyph = 7;
  static constexpr std::int32_t kSoundEntryEnd = 7;
  static constexpr float kPassiveColor = 100.0f;
  static constexpr float kDecoDelay = 10.0f;
  static constexpr float kImeOffsetY = D2aTextInputDialog::kImeOffsetY;

  static constexpr const char* kMaleLayout = "story_l_name_m_00.d2b";
  static constexpr const char* kFemaleLayout = "story_l_name_f_00.d2b";
  static constexpr const char* kShortTextBox = "story_g_name_short_00.d2b";
  static constexpr const char* kLongTextBox = "story_g_name_long_00.d2b";
  static constexpr const char* kCaretLayout = "com_p_caret_00.d2b";
  static constexpr const char* kWideCell = "com_p_input_msg_wide_00";
  static constexpr const char* kNarrowCell = "com_p_input_msg_narrow_00";
  static constexpr const char* kFieldFrame = "com_g_cursor_00";
  static constexpr const char* kFieldCursor = "com_p_cursor_00";
  static constexpr const char* kDeco = "com_g_deco_delta_00";
  // The help bar's keys while a field is typed into.
  static constexpr const char* kTypingKeyHelp = "SYS_MENU_1-2_KEYHELP_INPUT";
  static constexpr const char* kMaleGroup = "story_g_name_m_00";
  static constexpr const char* kFemaleGroup = "story_g_name_f_00";
  // The figure's mode when the board opens: it takes the selection.
  static constexpr std::int32_t kMasterOpenMode = 3;
  static constexpr const char* kAttach = "n_attach_parts_00";
  static constexpr const char* kCaptionText = "m_name_input_00";
  static constexpr const char* kHeaderText = "m_caption_00";
  static constexpr const char* kHeaderKey = "SYS_MENU_1-2_HEADER";
  static constexpr const char* kInfoKey = "SYS_MENU_1-2_INFO";
  static constexpr const char* kDefaultFirstKey = "SYS_PN_master_name_0001";
  static constexpr const char* kDefaultSecondKey = "SYS_PN_master_name_0002";
  static constexpr std::int32_t kCaptionCount = 3;
  static constexpr const char* kCaptionKeys[kCaptionCount] = {
      "SYS_MENU_1-2_dialog_text_1", "SYS_MENU_1-2_dialog_text_2", "SYS_MENU_1-2_dialog_text_3"};

  // The view as a child of parent (tag "NameInputWindow"); null without a
  // parent. The layouts start loading at once.
  static D2aNameInput* create(ovn::TaskBase* parent, std::int32_t gender, bool nameOrder);
  // Closes the IME's input and marks it ended when the IME exists.
  ~D2aNameInput() override;

  // The layouts loaded and set up, then the controller's own load steps;
  // true at once when a layout could not be allocated.
  bool query() override;
  void execute(float dt) override;
  void executePaused(float dt) override { execute(dt); }
  void draw(float dt) override;

  void setDefaultNames();
  void clearNames();
  // Null counts as empty; the IME's forbidden characters are dropped.
  void setNames(const char16_t* first, const char16_t* second);
  void open();
  void close();
  void shutdown();
  bool isState(std::int32_t state) const { return state_ == state; }
  std::int32_t state() const { return state_; }

  std::int32_t getCurrentField() const { return currentKind_; }
  // Kinds other than 0 and 1 change nothing.
  void selectField(std::int32_t kind);
  bool selectPrevField();
  bool selectNextField();
  // Nothing while the controller is already taking text.
  void beginTextEntry();
  // The IME's input begun by beginTextEntry has not ended yet.
  bool isTextEntryRunning() const { return controller_.isImeActive(); }
  // After the input has ended: the current field's highlighted cells are
  // plain again.
  void endTextEntry();
  void hideCaret();

  void getNames(ovn::SimpleStringWide& first, ovn::SimpleStringWide& second) const;
  void getFullName(ovn::SimpleStringWide& name) const;
  // False when both names are set; else true with the first empty kind.
  bool findEmptyField(std::int32_t& kind) const;
  // Caption index 0 to 2; others change nothing.
  void setCaption(std::int32_t index);
  void updateKeyHelp(bool flag);
  // The keys that end the typing (kTypingKeyHelp) on the help bar; nothing
  // without it.
  void showTypingKeyHelp();
  void clearHelpMessage();
  void hideBackgrounds(std::int32_t kind);
  void hideAllBackgrounds();
  void restartFieldBackgrounds();

  // Replaces, character by character, every character that font 1 or font 2
  // has no glyph for by "*"; a lone surrogate is always replaced. The font
  // service's answer is asked for each unit of a character.
  static void maskUndisplayable(ovn::SimpleStringWide& text);
  // The same with lacksGlyph(unit, font) in place of the font service.
  static void maskUndisplayable(ovn::SimpleStringWide& text,
                                const std::function<bool(char16_t, std::int32_t)>& lacksGlyph);
  // The characters of text that fit in maxUnits UTF-16 units, in order, as
  // at most maxUnits cells (a lone surrogate as "*"); count receives the
  // number of characters. Each character is [offsets[i], offsets[i + 1]).
  static void splitCharacters(const ovn::SimpleStringWide& text, std::int32_t maxUnits, std::u16string& units,
                              std::uint32_t* offsets, std::int32_t& count);
  // Leading and trailing U+0020 removed, then leading and trailing U+3000.
  static void trimName(ovn::SimpleStringWide& name);

  // Both cell rows show the texts (the first max units' whole characters).
  void setCellTexts(const ovn::SimpleStringWide& first, const ovn::SimpleStringWide& second);
  // 0 active, 1 going passive, 2 passive: the current kind's cells active,
  // the other's passive (settled when flag).
  void updateCellColors(bool flag);
  void updateClauseHighlight(bool flag);

  std::int32_t maxLength() const { return maxLength_; }
  std::int32_t gender() const { return gender_; }
  bool nameOrder() const { return nameOrder_; }
  bool isOpenFlag() const { return active_; }
  bool isCaretShown() const { return caretShown_; }
  std::int32_t caretPosition() const { return caretPos_; }
  std::int32_t loadStage() const { return loadStage_; }
  std::int32_t countdown(std::int32_t i) const { return i == 0 || i == 1 ? countdowns_[i] : 0; }
  // The kind shown in the upper row.
  std::int32_t upperKind() const { return nameOrder_ ? kSecond : kFirst; }
  const NameEntryText& entryText(std::int32_t kind) const { return texts_[kind == kSecond ? 1 : 0]; }
  // Null past the cells.
  const D2aNameInputCell* cell(std::int32_t kind, std::int32_t i) const;
  const D2aObjInOutActiveDisable& fieldFrame(std::int32_t kind) const { return frames_[kind == kSecond ? 1 : 0]; }
  const D2aObjDecoCircuitWindow& decoration() const { return deco_; }
  const D2aObjSimpleLoop2& caret() const { return caret_; }
  D2aTextInputDialog& controller() { return controller_; }
  const D2aTextInputDialog& controller() const { return controller_; }
  ovn::D2aTask* textBox() const { return textBox_; }
  ovn::D2aTask* caretLayout() const { return caretBar_; }
  // Null until the layouts are set up.
  const D2aMaster* master() const { return d2aMasterGroup_; }

protected:
  void enterPhaseClosed() override;

private:
  D2aNameInput(ovn::TaskBase* parent, std::int32_t gender, bool nameOrder);

  void setupLayout();
  void placeCaret(std::int32_t kind);
  void changeField(std::int32_t kind);
  ovn::SimpleArray<D2aNameInputCell>& cellsOf(std::int32_t kind) { return cells_[kind == kSecond ? 1 : 0]; }
  const ovn::SimpleArray<D2aNameInputCell>& cellsOf(std::int32_t kind) const { return cells_[kind == kSecond ? 1 : 0]; }

  ovn::D2aTask* textBox_ = nullptr;   // owned
  ovn::D2aTask* caretBar_ = nullptr;  // owned
  bool caretShown_ = false;
  std::int32_t state_ = kClosed;
  std::int32_t currentKind_ = kFirst;
  D2aObjSimpleLoop2 caret_;
  D2aObjInOutActiveDisable frames_[kKindCount];
  D2aObjDecoCircuitWindow deco_;
  D2aMaster* d2aMasterGroup_ = nullptr;  // owned
  ovn::SimpleArray<D2aNameInputCell> cells_[kKindCount];
  std::int32_t gender_ = 0;
  std::int32_t countdowns_[kKindCount] = {0, 0};
  NameEntryText texts_[kKindCount];
  D2aTextInputDialog controller_;
  std::int32_t caretPos_ = 0;
  std::int32_t maxLength_ = 0;
  bool nameOrder_ = false;
  std::int32_t loadStage_ = 0;
};

}  // namespace vask
