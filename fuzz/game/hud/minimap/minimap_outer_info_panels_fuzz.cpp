// The outer-info panels and the zone-of-control wave under random calls:
// each input makes, with or without a minimap (whose scale the input may
// change, so that panels place themselves again), a few panels of every
// class and kind with random rows, messages and flags, then runs steps of
// update (dt 0, negative, NaN, infinite or any float), draw, addLine,
// removeLine, setMessage, badge, gauge and scheme calls, and ZOC waves
// between equal, NaN and random positions. A removable panel stays
// removable, and a wave's started marks never exceed its marks.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/draw/draw_helper.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_outer_info_kinds.h"
#include "game/hud/minimap/zoc_effect.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::MinimapOuterInfoPanel;

// Reads past the end give zero bytes and leave offset at size, so input of any length decodes and
// a float cut short is filled up with zeros.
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
  // Mostly the values that matter: 0, a frame, negative, NaN, infinite.
  float dt() {
    // An exhausted input reads as 0 and so gives a zero dt. Only a remainder of 5 consumes four
    // more bytes, for a float of any bit pattern.
    switch (u8() % 6) {
      case 0: return 0.0f;
      case 1: return 1.0f / 30.0f;
      case 2: return -1.0f / 30.0f;
      case 3: return std::nanf("");
      case 4: return INFINITY;
      default: return f32();
    }
  }
};

// The static initializer runs init once per process, and later calls return the same pointer,
// which stays null if create left no instance.
ovn::DrawHelper* drawHelper() {
  static ovn::DrawHelper* helper = [] {
    ovn::DrawHelper::create();
    ovn::DrawHelper* made = ovn::DrawHelper::getInstance();
    if (made) made->init(256 * 1024, 4 * 1024 * 1024);
    return made;
  }();
  return helper;
}

// Fields are read in a fixed order that the seeds depend on: place, target, row, key, flags,
// message, class. The two classes with a kind range then read one more byte.
std::unique_ptr<MinimapOuterInfoPanel> makePanel(Input& in) {
  const float anchor[2] = {-254.0f, -76.0f + 62.0f * static_cast<float>(in.u8() % 8)};
  // Braces fix the order of the two reads, x before y.
  const float target[2] = {in.f32(), in.f32()};
  // Rows run from -1 to 8; a byte of 2 gives row 1.
  const std::int32_t row = static_cast<std::int32_t>(in.u8() % 10) - 1;
  const std::int32_t key = in.u8();
  const std::uint8_t flags = in.u8();
  const bool a = flags & 1;
  const bool b = flags & 2;
  const bool c = flags & 4;
  const std::int32_t message = static_cast<std::int32_t>(in.u8() % 26) - 2;
  // Bit 3 wins over bit 4, so flags 24 gives 605, 16 gives 293 and 0 gives 12.
  const std::int32_t chara = (flags & 8) ? 605 : (flags & 16) ? 293 : 12;
  switch (in.u8() % 10) {
    case 0: return std::make_unique<vask::MinimapOuterInfoCharaPanel>(anchor, target, key, row, message, a, b, c, chara, a);
    case 1: return std::make_unique<vask::MinimapOuterInfoShadowPanel>(anchor, target, key, row, message, a, b, chara);
    case 2: return std::make_unique<vask::MinimapOuterInfoAreaPanel>(anchor, target, key, row, message, a, b, c);
    case 3: return std::make_unique<vask::MinimapOuterInfoAreaKind>(1 + in.u8() % 14, anchor, target, row, key, a);
    case 4: return std::make_unique<vask::MinimapOuterInfoCharaKind>(15 + in.u8() % 12, anchor, target, row, key, a, b, chara);
    case 5: return std::make_unique<vask::MinimapOuterInfoCharaNameKind>(anchor, target, row, key, a, b, chara, c);
    case 6: return std::make_unique<vask::MinimapOuterInfoUltimateAlertKind>(anchor, target, row, key, chara);
    case 7: return std::make_unique<vask::MinimapOuterInfoMagicBaseKind>(anchor, target, row, key, message, a, message);
    case 8: return std::make_unique<vask::MinimapOuterInfoPortalKind>(anchor, target, row, key);
    default: return std::make_unique<vask::MinimapOuterInfoAreaBase>(anchor, target, row, key, a, b);
  }
}

// The panels and waves are owned here and destroyed on return, so they are gone before the caller
// destroys the minimap.
void exercise(Input& in, vask::MinimapHud* hud) {
  std::vector<std::unique_ptr<MinimapOuterInfoPanel>> panels;
  // At least one panel is made, which keeps the modulo that picks a panel from dividing by zero.
  const int count = 1 + in.u8() % 8;
  for (int i = 0; i < count; ++i) panels.push_back(makePanel(in));
  std::vector<std::unique_ptr<vask::ZocEffect>> waves;
  for (int step = 0; step < 200 && in.more(); ++step) {
    const std::uint8_t op = in.u8();
    // One byte carries both choices: the high four bits pick the panel and the remainder by 12 the
    // operation. With three panels, 0x13 (19) picks panel 1 and operation 7, the gauge.
    MinimapOuterInfoPanel& p = *panels[(op >> 4) % panels.size()];
    // Taken before the operation for the check after it. No operation adds or removes panels, so
    // the reference stays valid.
    const bool wasRemovable = p.isFinished();
    switch (op % 12) {
      case 0:
      case 1: {
        const float dt = in.dt();
        for (auto& q : panels) q->update(dt);
        for (auto& w : waves) w->update(dt);
        break;
      }
      case 2:
        for (auto& q : panels) q->draw(0.0f);
        for (auto& w : waves) w->draw(0.0f);
        break;
      case 3: p.addLine(in.u8() & 1); break;
      case 4: p.removeLine(in.u8() & 1); break;
      case 5: p.setMessage(static_cast<std::int32_t>(in.u8() % 26) - 2); break;
      case 6: p.setBadgeVisible(in.u8() & 1); p.setBadgeKind(static_cast<std::int32_t>(in.u8() % 13) - 1); break;
      case 7: p.setGaugeVisible(in.u8() & 1); p.setGaugeRate(in.f32()); break;
      case 8:
        p.setPartColorScheme(static_cast<std::int32_t>(in.u8() % 14) - 1, static_cast<std::int32_t>(in.u8() % 8) - 1);
        // The temporary vector lives until the call returns, and its braces keep the reads in
        // order.
        p.setRightPosition(std::vector<float>{in.f32(), in.f32()}.data());
        p.setPersistent(in.u8() & 1);
        break;
      case 9:
        if (hud) hud->setMapScale(in.f32());
        break;
      case 10: {
        // Leaves before any read, so at four waves this operation consumes only its own byte.
        if (waves.size() >= 4) break;
        const std::uint8_t how = in.u8();
        float from[2] = {in.f32(), in.f32()};
        float to[2] = {in.f32(), in.f32()};
        // Applied after all four floats are read, so each choice consumes the same bytes. A
        // remainder of 2 keeps the positions as read.
        if (how % 3 == 0) to[0] = from[0], to[1] = from[1];
        if (how % 3 == 1) to[0] = std::nanf("");
        waves.push_back(std::make_unique<vask::ZocEffect>(1, 2, from, to, how & 8));
        break;
      }
      default:
        p.close();
        break;
    }
    if (wasRemovable) require(p.isFinished());
    for (auto& w : waves) {
      require(w->getMarkCount() <= vask::ZocEffect::kMaxMarks);
      // The cast turns a negative started count into a huge one, which fails the check. Waves
      // without marks are exempt.
      require(w->getMarkCount() == 0 || static_cast<std::uint32_t>(w->getStartedCount()) <= w->getMarkCount());
    }
  }
}

}  // namespace

// The first byte's low bit chooses a run with a minimap. The loader outlives each input, so both
// paths end by settling and collecting it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    // Nothing it reads is on the disk: the hud's layouts and textures are
    // absent files, which then fail without a system call.
    platform::file::setDiskEnabled(false);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    return true;
  }();
  (void)ready;
  drawHelper();
  Input in{data, size};
  if (in.u8() & 1) {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    vask::MinimapHud* hud = vask::MinimapHud::createInstance(&root, false);
    require(hud != nullptr);
    exercise(in, hud);
    root.destroyChildren();
    // Destroying the root's children must also clear the minimap's instance, or the next input
    // would start with a stale one.
    require(vask::MinimapHud::getInstance() == nullptr);
  } else {
    exercise(in, nullptr);
  }
  ovn::fuzz::settle(*ovn::Loader::getInstance());
  ovn::Loader::getInstance()->collect(true);
  return 0;
}
