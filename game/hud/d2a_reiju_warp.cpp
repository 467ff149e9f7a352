#include "game/hud/d2a_reiju_warp.h"

#include "game/database/stage_data.h"

namespace vask {

D2aReijuWarp::D2aReijuWarp(ovn::TaskBase* parent) : TaskBase(parent, kTag, 0, 0) {}

void D2aReijuWarp::open() {
  opened_ = true;
  closedWithChoice_ = false;
  ++openCount_;
}

void D2aReijuWarp::close(bool withChoice) {
  opened_ = false;
  closedWithChoice_ = withChoice;
}

void D2aReijuWarp::setContents(std::uint32_t heroAreaId, const AreaData* rows, std::uint64_t count,
                               const ovn::SimpleVector<std::uint8_t>& allowed) {
  heroAreaId_ = heroAreaId;
  rowCount_ = 0;
  for (std::uint64_t i = 0; rows && i < count && i < static_cast<std::uint64_t>(kMaxRows); ++i) {
    rowAreaIds_[rowCount_] = rows[i].resourceId;
    rowAllowed_[rowCount_] = i < allowed.count() ? allowed[static_cast<std::uint32_t>(i)] : 0;
    ++rowCount_;
  }
}

std::uint32_t D2aReijuWarp::rowAreaId(std::int32_t row) const {
  return row >= 0 && row < rowCount_ ? rowAreaIds_[row] : 0;
}

bool D2aReijuWarp::rowAllowed(std::int32_t row) const { return row >= 0 && row < rowCount_ && rowAllowed_[row] != 0; }

}  // namespace vask
