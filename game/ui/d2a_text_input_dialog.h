#pragma once
// D2aTextInputDialog: the line of text the player is typing, shown as a row
// of character cells: the dialog layout "dialog_g_input_00.d2b" and one
// small cell layout per character position ("com_p_input_msg_wide_00.d2b"
// or "..._narrow_00.d2b"), each cell holding one character, a background
// that animates in and out and an underline.
//
// The cell row (updateLoading .. highlight, updateLayout, drawLayout) reads
// no keys and edits no text: its owner hands it the current text and the
// range of cells to highlight every frame. After loading the owner calls,
// in this order: setDisplay (true), place, rebuild; the following
// updateLayout calls build the cells as their layouts load.
//
// The text input box (isLoaded .. abort, update, draw) runs the typing on
// that row through the platform's IME input (ovn::TextInput): startIme
// begins input with the box's text; each update takes the IME's text into
// the cells (cut to the number of cells) until decide (menu key 1, with no
// composition held) or cancel (menu key 0) ends it; a decided text loses
// its forbidden characters and becomes the box's text. Without the IME
// input the box shows but never finishes. The box makes the ImeDialog
// record and destroys it again (unless its input kind is 3).
// A layout that fails to allocate leaves its slot empty and is skipped.
// The dialog owns every layout and cell widget it allocates (all under the
// tag "D2A_INPUT_DIALOG_TEXT").
//
// Threads: the owning window's task thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

namespace d2a_states {
inline constexpr R kTextInputCell[] = {{"loop_passive", R::kGo, 0},
                                       {"to_active", R::kGo, 2},
                                       {"loop_active", R::kGo, 2},
                                       {"to_passive", R::kGo, 0}};
} // namespace d2a_states

// One character cell: 0 "loop_passive", 1 "to_active", 2 "loop_active",
// 3 "to_passive"; 0 and 3 go on to 0, 1 and 2 to 2. Its background is the
// cell layout's child "com_p_input_bg_wide_00" or "..._narrow_00".
class D2aTextInputCell : public D2aObjStateTable<d2a_states::kTextInputCell> {
public:
  // Binds the cell layout (may be null): "m_msg_00" emptied, the
  // background stopped at frame 85.
  D2aTextInputCell(ovn::D2aTask *task, bool wide);

  // The cell's own update, then the background's.
  void update(float dt) override;
  D2aObjSimpleInLoopOut2 &background() { return background_; }
  const D2aObjSimpleInLoopOut2 &background() const { return background_; }

private:
  D2aObjSimpleInLoopOut2 background_;
};

class D2aTextInputDialog {
public:
  static constexpr const char *kLayout = "dialog_g_input_00.d2b";
  // The most cells a row holds: a larger request (of the kinds that take the
  // requested length) is cut to it, a negative one becomes 0.
  static constexpr std::int32_t kMaxCells = 32;
  // The background's resting frame once a cell is bound.
  static constexpr float kBackgroundRestFrame = 85.0f;

  // The number of characters removeForbiddenCharacters takes out.
  static constexpr std::int32_t kForbiddenCount = 8;
  static const char16_t kForbiddenCharacters[kForbiddenCount];
  // Half the box's width left of its centre, this far below it: the IME
  // window's origin.
  static constexpr float kImeOffsetY = 45.0f;
  static constexpr std::int32_t kUnboundedKind = 3;

  // Wide cells for the language indices 0 and 13 to 15; the ImeDialog
  // record is made.
  D2aTextInputDialog();
  ~D2aTextInputDialog();
  D2aTextInputDialog(const D2aTextInputDialog &) = delete;
  D2aTextInputDialog &operator=(const D2aTextInputDialog &) = delete;

  // Steps 0 to 4 (allocate, wait, -, layer and depth, done); true at 4.
  bool updateLoading();
  // Stores kind (0 to 4) and chooses the number of cells from it and the
  // requested length, which becomes the result (see cellCountFor).
  void setKind(std::int32_t kind, std::int32_t &requested);
  // The stored kind's rule applied to a new requested length.
  void applyKind(std::int32_t &requested);
  // The dialog's "_root_" at (x, y); the pitch and the first cell's place
  // from the markers (frame 0).
  void place(float x, float y);
  // New cell layouts for the current number of cells; the cells are built
  // by the following updates.
  void rebuild();
  void updateLayout(float dt);
  void drawLayout();
  void setDisplay(bool display);
  void setDrawLayer(std::int32_t index);
  void setDepthLayer(std::int32_t index);
  // Cell i shows character i of text (empty past its end); then text is
  // cut to at most the number of cells.
  void setText(ovn::SimpleStringWide &text);
  void clearText();
  // Backgrounds of cells first .. first + count - 1 that play "out" go back
  // to "in"; every other playing background not in "out" goes to "out".
  void highlight(std::int32_t first, std::int32_t count);

  // The number of cells of kind for a requested length in wide or narrow
  // cells.
  static std::int32_t cellCountFor(std::int32_t kind, std::int32_t requested,
                                   bool wide);

  // ---- The text input box.
  // The load steps; once loaded the box is hidden and true is answered.
  bool isLoaded();
  // Stores the kind, the maximum length and the text (null: empty); the
  // cells follow the kind. Kind 3 ignores maxLength: its maximum length is
  // its number of cells (4 wide, 12 narrow).
  void setup(std::int32_t inputKind, std::int32_t maxLength,
             const char16_t *initialText);
  // The selection collapses to a caret at cursor, held to the cells.
  void setCursor(std::int32_t cursor);
  // The centre; the width and the IME origin follow.
  void setPosition(float x, float y);
  // The IME origin at (x - width / 2, y); the width stays.
  void moveTo(float x, float y);
  // When hidden: the layout shown at the centre with empty cells.
  void show();
  void hide();
  // Unless the IME runs: begins input with the box's text.
  void startIme();
  void restartWithText(const char16_t *text);
  // Input ends as cancelled; the ImeDialog is cancelled and closed; hidden.
  void abort();
  // One frame of typing, then the layout and the cells while shown.
  void update(float dt);
  // While the IME runs: decide or cancel (menu key 1 or 0), pressed while
  // the owner did not poll the box, is taken by the next update as if
  // pressed then; any other key, or a box not typing, keeps nothing.
  void keepKey(std::int32_t menuKey);
  static constexpr std::int32_t kNoKeptKey = -1;
  // The IME's candidate window while typing, the box while shown.
  void draw(float dt);
  // The composition range when one is held, else the selection; both held
  // to the cells.
  std::int32_t getSelectionStart() const;
  std::int32_t getSelectionLength() const;
  // (maxLength + 4, or maxLength for kind 2) x (49 for the language
  // indices 13 to 15, else 40) + 10.
  static float boxWidth(std::int32_t inputKind, std::int32_t maxLength,
                        std::int32_t language);

  std::int32_t inputKind() const { return kind_; }
  std::int32_t maxLength() const { return maxLength_; }
  const ovn::SimpleStringWide &text() const { return text_; }
  const ovn::SimpleStringWide &workingText() const { return working_; }
  bool isShown() const { return shown_ != 0; }
  bool isImeActive() const { return imeActive_ != 0; }
  bool isFinished() const { return finished_ != 0; }
  bool isCancelled() const { return cancelled_ != 0; }
  float width() const { return width_; }
  float imeX() const { return imeOrigin_[0]; }
  float imeY() const { return imeOrigin_[1]; }

  std::int32_t cellCount() const { return cellCount_; }
  std::int32_t kind() const { return kind_; }
  bool isWide() const { return wide_; }
  bool isBuilt() const { return built_; }
  bool usesSingleUnderline() const { return singleUnderline_; }
  float pitch() const { return pitch_; }
  float firstX() const { return first_[0]; }
  float firstY() const { return first_[1]; }
  ovn::D2aTask *layout() const { return layout_; }
  // Null past the cells or for a layout that failed to allocate.
  ovn::D2aTask *cellLayout(std::int32_t i) const;
  D2aTextInputCell *cell(std::int32_t i) const;

private:
  void destroyCells();
  void tryBuildCells();
  const char *sizeName() const { return wide_ ? "wide" : "narrow"; }

  ovn::D2aTask *layout_ = nullptr;
  ovn::SimpleVector<ovn::D2aTask *> cellLayouts_;
  ovn::SimpleVector<D2aTextInputCell *> cells_;
  std::int32_t cellCount_ = 0;
  std::int32_t kind_ = 0;
  float first_[2] = {};
  float pitch_ = 0.0f;
  bool wide_ = false;
  std::int32_t loadStep_ = 0;
  bool built_ = false;
  // Cells have been built at least once since construction.
  bool everBuilt_ = false;
  bool singleUnderline_ = false;
  std::int32_t drawLayer_ = 30;
  std::int32_t depthLayer_ = 4;

  // The box.
  ovn::SimpleStringWide text_;
  ovn::SimpleStringWide working_;
  std::int32_t maxLength_ = 0;
  float position_[2] = {};
  float imeOrigin_[2] = {};
  std::uint8_t shown_ = 0;
  std::uint8_t imeActive_ = 0;
  std::uint8_t finished_ = 0;
  std::uint8_t cancelled_ = 0;
  std::int32_t keptKey_ = kNoKeptKey;
  std::int32_t compositionStart_ = 0;
  std::int32_t compositionLength_ = 0;
  std::int32_t selectionStart_ = 0;
  std::int32_t selectionLength_ = 0;
  float width_ = 0.0f;
};

// Takes the forbidden characters ("■", "□", "<", "＜", ">", "＞", "\", "¥")
// out of text in one pass; the others keep their order.
void removeForbiddenCharacters(ovn::SimpleStringWide &text);

} // namespace vask
