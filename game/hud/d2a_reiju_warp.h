#pragma once
// D2aReijuWarp: the warp destination list of the command-spell menu: the
// stage's areas as rows, the area the hero stands in, which rows the player
// may warp to, and a list cursor. The hero's command-spell task (Reijyu)
// makes it with the hero as parent and drives it.
//
// The view keeps what it is handed (a copy of the rows' area ids, at most
// kMaxRows) and answers its open and closed queries at once. It loads no
// layout and draws nothing.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "game/chara/hero/reijyu_views.h"

namespace vask {

struct AreaData;

class D2aReijuWarp final : public ovn::TaskBase, public ReijuWarpView {
public:
  static constexpr const char* kTag = "Reijyu::d2aReijuWarp_";
  static constexpr std::int32_t kMaxRows = 20;

  explicit D2aReijuWarp(ovn::TaskBase* parent);
  bool query() override { return true; }

  void open() override;
  // withChoice: the list closes because a destination was chosen.
  void close(bool withChoice) override;
  bool isOpened() const override { return opened_; }
  bool isBusy() const override { return false; }
  bool isClosed() const override { return !opened_; }
  bool closedWithChoice() const { return closedWithChoice_; }

  // The hero's area id, the rows (count of them, at most kMaxRows are kept)
  // and the allowed flag of each row (missing flags count as not allowed).
  void setContents(std::uint32_t heroAreaId, const AreaData* rows, std::uint64_t count,
                   const ovn::SimpleVector<std::uint8_t>& allowed) override;
  void setCursor(std::int32_t row) override { cursor_ = row; }

  std::uint32_t heroAreaId() const { return heroAreaId_; }
  std::int32_t rowCount() const { return rowCount_; }
  // The area id of a row; 0 outside the rows.
  std::uint32_t rowAreaId(std::int32_t row) const;
  bool rowAllowed(std::int32_t row) const;
  std::int32_t cursor() const { return cursor_; }
  std::int32_t openCount() const { return openCount_; }

private:
  bool opened_ = false;
  bool closedWithChoice_ = false;
  std::int32_t openCount_ = 0;
  std::uint32_t heroAreaId_ = 0;
  std::int32_t rowCount_ = 0;
  std::uint32_t rowAreaIds_[kMaxRows] = {};
  std::uint8_t rowAllowed_[kMaxRows] = {};
  std::int32_t cursor_ = 0;
};

}  // namespace vask
