// The outer-info column under random operations: each step of the input
// picks an operation (open a panel of a kind at a target, close by unit or
// sector, remove the finished panels as the minimap's update does, hide or
// show a panel, shift lines, relayout) with random ids and floats, NaN and
// infinities included, on up to 64 panels. Every pass ends, no line falls
// below -1, and the lookups find only panels of the list.
#include <cstdint>
#include <cstring>

#include "fuzz/check.h"
#include "game/hud/minimap/minimap_outer_info_column.h"
#include "game/hud/minimap/minimap_outer_info_panels.h"

namespace {

using ovn::fuzz::require;
using vask::MinimapOuterInfoColumn;
using vask::MinimapOuterInfoList;
using vask::MinimapOuterInfoPanel;

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t offset = 0;
  bool more() const { return offset < size; }
  std::uint8_t u8() { return offset < size ? data[offset++] : 0; }
  float f32() {
    std::uint8_t bytes[4] = {};
    for (std::uint8_t& b : bytes) b = u8();
    float v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
  }
};

constexpr std::uint32_t kMaxPanels = 64;

bool inList(const MinimapOuterInfoList& panels, const MinimapOuterInfoPanel* p) {
  for (const MinimapOuterInfoPanel* q : panels) {
    if (q == p) return true;
  }
  return false;
}

// A message panel of a type (a gadget base for type 4), allocated at its
// own size.
MinimapOuterInfoPanel* open(MinimapOuterInfoColumn& column, std::int32_t type, const float target[2],
                            std::int32_t id, std::int32_t message) {
  using namespace vask;
  switch (type) {
    case 0:
      return column.createPanel<MinimapOuterInfoCharaPanel>("fuzz", target, [&](void* b, const float at[2], std::int32_t row) {
        return new (b) MinimapOuterInfoCharaPanel(at, target, id, row, message, true, false, false, 0, false);
      });
    case 1:
    case 2:
      return column.createPanel<MinimapOuterInfoShadowPanel>("fuzz", target, [&](void* b, const float at[2], std::int32_t row) {
        return new (b) MinimapOuterInfoShadowPanel(at, target, id, row, message, true, false, type == 2 ? 605 : 290);
      });
    case 3:
      return column.createPanel<MinimapOuterInfoAreaPanel>("fuzz", target, [&](void* b, const float at[2], std::int32_t row) {
        return new (b) MinimapOuterInfoAreaPanel(at, target, id, row, message, true, false, false);
      });
    default:
      return column.createPanel<MinimapOuterInfoGadgetBase>("fuzz", target, [&](void* b, const float at[2], std::int32_t row) {
        return new (b) MinimapOuterInfoGadgetBase(at, target, row, id, false, false);
      });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  MinimapOuterInfoList panels;
  const float origin[2] = {1684.0f, 276.0f};
  MinimapOuterInfoColumn column(panels, origin, 1.0f);
  for (int step = 0; step < 256 && in.more(); ++step) {
    const std::uint8_t op = in.u8() % 8;
    const std::int32_t id = in.u8() % 8;
    switch (op) {
      case 0:
      case 1: {
        if (panels.count() >= kMaxPanels) break;
        const float target[2] = {in.f32(), in.f32()};
        MinimapOuterInfoPanel* p = open(column, id % 5, target, id, in.u8() % 30);
        require(p && inList(panels, p));
        break;
      }
      case 2:
        if (panels.count() >= kMaxPanels) break;
        column.showAreaKindOuterInfo(in.u8() % 16, nullptr, id);
        break;
      case 3:
        column.closeUnitOuterInfos(id);
        column.closeSectorOuterInfo(id);
        break;
      case 4:
        for (std::uint32_t i = panels.count(); i-- > 0;) {
          if (!panels[i]->isFinished()) continue;
          delete panels[i];
          panels.eraseAt(i);
        }
        column.relayoutOuterInfos();
        break;
      case 5:
        if (panels.count() > 0) {
          MinimapOuterInfoPanel* p = panels[static_cast<std::uint32_t>(id) % panels.count()];
          p->setVisible(!p->isVisible());
          if (in.u8() % 4 == 0) p->close();
        }
        break;
      case 6:
        column.shiftOuterInfosDown(id);
        column.shiftOuterInfosUp(id - 1);
        break;
      default:
        column.relayoutOuterInfos();
        break;
    }
    for (const MinimapOuterInfoPanel* p : panels) require(p->getRow() >= -1);
    if (MinimapOuterInfoPanel* found = column.findOuterInfo(id, static_cast<std::uint32_t>(id % 5))) require(inList(panels, found));
    if (MinimapOuterInfoPanel* found = column.findSectorOuterInfo(id)) require(inList(panels, found));
  }
  for (MinimapOuterInfoPanel* p : panels) delete p;
  return 0;
}
