#pragma once
// D2aTextInputDialog: the line of text the player is typing, shown as a row
// of character cells: the dialog layout "dialog_g_input_00.d2b" and one
// small cell layout per character position ("com_p_input_msg_wide_00.d2b"
// or "..._narrow_00.d2b"), each cell holding one character, a background
// that animates in and out and an underline. It reads no keys and edits no
// text: its owner hands it the current text and the range of cells to
// highlight every frame and decides when the text is taken.
//
// After loading the owner calls, in this order: setDisplay (true), place,
// rebuild; the following updates build the cells as their layouts load.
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
  void update(float dt);
  void draw();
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
};

} // namespace vask
