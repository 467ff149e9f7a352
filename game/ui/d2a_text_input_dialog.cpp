#include "game/ui/d2a_text_input_dialog.h"

#include <cstdio>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

using ovn::D2aTask;

constexpr const char *kTag = "D2A_INPUT_DIALOG_TEXT";
const std::uint32_t kRoot = ovn::crc32String("_root_");
const std::uint32_t kMessage = ovn::crc32String("m_msg_00");
const std::uint32_t kUnderline = ovn::crc32String("t_underline_00");

// The frame-0 key of a position channel; 0 for a missing object.
float posAt0(D2aTask *task, std::uint32_t id, std::int32_t channel) {
  ovn::D2aVarPos *pos = task ? task->findObjectVarPos(id) : nullptr;
  return pos ? pos->channels[channel].evaluate(0.0f) : 0.0f;
}

std::uint32_t formattedId(const char *format, const char *size) {
  char name[64];
  std::snprintf(name, sizeof(name), format, size);
  return ovn::crc32String(name);
}

std::int32_t clampCells(std::int32_t n) {
  return n < 0                               ? 0
         : n > D2aTextInputDialog::kMaxCells ? D2aTextInputDialog::kMaxCells
                                             : n;
}

} // namespace

// ---- D2aTextInputCell
// -----------------------------------------------------------------

D2aTextInputCell::D2aTextInputCell(ovn::D2aTask *task, bool wide)
    : D2aObjStateTable(task) {
  if (!task)
    return;
  task->setTextByHash(kMessage, u"");
  D2aTask *bg = task->findChildByHash(
      formattedId("com_p_input_bg_%s_00", wide ? "wide" : "narrow"), 0);
  background_ = D2aObjSimpleInLoopOut2(bg);
  if (bg) {
    bg->setFrame(D2aTextInputDialog::kBackgroundRestFrame);
    background_.pause();
  }
}

void D2aTextInputCell::update(float dt) {
  D2aObjStateTable::update(dt);
  background_.update(dt);
}

// ---- D2aTextInputDialog
// ---------------------------------------------------------------

D2aTextInputDialog::D2aTextInputDialog() {
  const std::int32_t language = ovn::getLanguageIndex();
  wide_ = language == 0 || (language >= 13 && language <= 15);
}

D2aTextInputDialog::~D2aTextInputDialog() {
  destroyCells();
  ovn::memory::destroyTagged(layout_);
}

void D2aTextInputDialog::destroyCells() {
  for (D2aTextInputCell *&c : cells_)
    ovn::memory::destroyTagged(c);
  for (D2aTask *&t : cellLayouts_)
    ovn::memory::destroyTagged(t);
  cells_.clear();
  cellLayouts_.clear();
}

bool D2aTextInputDialog::updateLoading() {
  switch (loadStep_) {
  case 0:
    layout_ = ovn::memory::createTagged<D2aTask>(kTag, ovn::memory::getHeap(0),
                                                 kLayout, 1);
    loadStep_ = 1;
    return false;
  case 1:
    if (layout_ && !layout_->checkLoaded())
      return false;
    loadStep_ = 2;
    return false;
  case 2:
    loadStep_ = 3;
    return false;
  case 3:
    setD2aTreeLayerAndDepth(layout_, drawLayer_, getUiDepth(depthLayer_));
    loadStep_ = 4;
    return false;
  default:
    return true;
  }
}

std::int32_t D2aTextInputDialog::cellCountFor(std::int32_t kind,
                                              std::int32_t requested,
                                              bool wide) {
  if (kind == 3)
    return wide ? 4 : 12;
  if (kind == 2 || wide)
    return clampCells(requested);
  switch (requested) {
  case 4:
    return 12;
  case 16:
    return 16;
  case 18:
    return 18;
  default:
    return 16;
  }
}

void D2aTextInputDialog::setKind(std::int32_t kind, std::int32_t &requested) {
  kind_ = kind;
  applyKind(requested);
}

void D2aTextInputDialog::applyKind(std::int32_t &requested) {
  cellCount_ = cellCountFor(kind_, requested, wide_);
  requested = cellCount_;
}

void D2aTextInputDialog::place(float x, float y) {
  if (!layout_)
    return;
  layout_->setObjectPosByHash(kRoot, x, 0, 0);
  layout_->setObjectPosByHash(kRoot, y, 1, 0);
  const std::uint32_t marker0 = formattedId("n_input_%s_00", sizeName());
  const std::uint32_t marker1 = formattedId("n_input_%s_01", sizeName());
  pitch_ = posAt0(layout_, marker1, 0) - posAt0(layout_, marker0, 0);
  first_[0] = posAt0(layout_, marker1, 0) + posAt0(layout_, kRoot, 0);
  first_[1] = posAt0(layout_, marker0, 1) + posAt0(layout_, kRoot, 1);
}

void D2aTextInputDialog::rebuild() {
  built_ = false;
  singleUnderline_ = kind_ == 0 || kind_ == 4;
  if (layout_) {
    layout_->setObjectVisibleByHash(kUnderline, singleUnderline_, 0);
    if (singleUnderline_) {
      layout_->setObjectPosByHash(
          kUnderline, static_cast<float>(cellCount_) * pitch_, 2, 0);
    }
  }
  destroyCells();
  const char *file =
      wide_ ? "com_p_input_msg_wide_00.d2b" : "com_p_input_msg_narrow_00.d2b";
  cellLayouts_.resize(static_cast<std::uint32_t>(cellCount_));
  cells_.resize(static_cast<std::uint32_t>(cellCount_));
  for (std::int32_t i = 0; i < cellCount_; ++i) {
    cellLayouts_[static_cast<std::uint32_t>(i)] =
        ovn::memory::createTagged<D2aTask>(kTag, ovn::memory::getHeap(0), file,
                                           1);
    cells_[static_cast<std::uint32_t>(i)] = nullptr;
  }
  if (layout_) {
    for (const char *name :
         {"com_p_input_msg_wide_00", "com_p_input_msg_narrow_00"}) {
      const std::uint32_t id = ovn::crc32String(name);
      layout_->setObjectVisibleByHash(id, false, 0);
      layout_->setObjectVisibleByHash(id, false, 1);
    }
  }
}

void D2aTextInputDialog::tryBuildCells() {
  const float depth = getUiDepth(depthLayer_);
  const std::int32_t half = cellCount_ / 2;
  bool all = true;
  for (std::uint32_t i = 0; i < cellLayouts_.count(); ++i) {
    D2aTask *task = cellLayouts_[i];
    if (!task || cells_[i])
      continue;
    if (!isD2aTreeLoaded(task)) {
      all = false;
      continue;
    }
    cells_[i] = ovn::memory::createTagged<D2aTextInputCell>(
        kTag, ovn::memory::getHeap(0), task, wide_);
    task->setObjectPosByHash(
        kRoot,
        static_cast<float>(static_cast<std::int32_t>(i) - half) * pitch_ +
            first_[0],
        0, 0);
    task->setObjectPosByHash(kRoot, first_[1], 1, 0);
    task->setObjectVisibleByHash(kUnderline, !singleUnderline_, 0);
    setD2aTreeLayerAndDepth(task, drawLayer_, depth);
  }
  if (!all)
    return;
  if (everBuilt_)
    clearText();
  built_ = true;
  everBuilt_ = true;
}

void D2aTextInputDialog::update(float dt) {
  if (layout_)
    layout_->update(dt);
  if (!built_) {
    tryBuildCells();
    return;
  }
  for (std::uint32_t i = 0; i < cellLayouts_.count(); ++i) {
    if (cellLayouts_[i])
      cellLayouts_[i]->update(dt);
    if (cells_[i])
      cells_[i]->update(dt);
  }
}

void D2aTextInputDialog::draw() {
  if (layout_)
    layout_->draw();
  if (!built_)
    return;
  for (D2aTask *t : cellLayouts_) {
    if (t)
      t->draw();
  }
}

void D2aTextInputDialog::setDisplay(bool display) {
  if (layout_) {
    layout_->flags_ = display ? (layout_->flags_ | D2aTask::kFlagDisplay)
                              : (layout_->flags_ & ~D2aTask::kFlagDisplay);
  }
  if (!built_)
    return;
  for (D2aTextInputCell *c : cells_) {
    if (c)
      c->setDisplay(display);
  }
}

void D2aTextInputDialog::setDrawLayer(std::int32_t index) {
  drawLayer_ = index;
  setD2aTreeLayer(layout_, index);
  for (D2aTask *t : cellLayouts_)
    setD2aTreeLayer(t, index);
}

void D2aTextInputDialog::setDepthLayer(std::int32_t index) {
  depthLayer_ = index;
  setD2aTreeDepth(layout_, getUiDepth(index));
  for (D2aTask *t : cellLayouts_)
    setD2aTreeDepth(t, getUiDepth(index));
}

void D2aTextInputDialog::setText(ovn::SimpleStringWide &text) {
  const std::uint64_t length = text.length();
  if (built_) {
    for (std::uint32_t i = 0; i < cellLayouts_.count(); ++i) {
      if (!cellLayouts_[i])
        continue;
      const char16_t one[2] = {i < length ? text.c_str()[i] : u'\0', u'\0'};
      cellLayouts_[i]->setTextByHash(kMessage, one);
    }
  }
  const std::uint64_t cells = static_cast<std::uint64_t>(cellCount_);
  if (length > cells)
    text = text.substr(0, cells);
}

void D2aTextInputDialog::clearText() {
  for (D2aTask *t : cellLayouts_) {
    if (t)
      t->setTextByHash(kMessage, u"");
  }
}

void D2aTextInputDialog::highlight(std::int32_t first, std::int32_t count) {
  for (std::uint32_t i = 0; i < cells_.count(); ++i) {
    D2aTextInputCell *c = cells_[i];
    if (!c)
      continue;
    D2aObjSimpleInLoopOut2 &bg = c->background();
    const std::int64_t n = i;
    const bool inRange =
        n >= first && n < static_cast<std::int64_t>(first) + count;
    if (inRange) {
      if (bg.isState(D2aObjSimpleInLoopOut2::kOut))
        bg.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
    } else if (bg.isPlaying() && !bg.isState(D2aObjSimpleInLoopOut2::kOut)) {
      bg.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
    }
  }
}

ovn::D2aTask *D2aTextInputDialog::cellLayout(std::int32_t i) const {
  return i >= 0 && static_cast<std::uint32_t>(i) < cellLayouts_.count()
             ? cellLayouts_[static_cast<std::uint32_t>(i)]
             : nullptr;
}

D2aTextInputCell *D2aTextInputDialog::cell(std::int32_t i) const {
  return i >= 0 && static_cast<std::uint32_t>(i) < cells_.count()
             ? cells_[static_cast<std::uint32_t>(i)]
             : nullptr;
}

} // namespace vask
