// Bytes as the shot table file: the first rows are launched by the owner of
// a small battle (a floor, twenty enemies) and the shots they make fly for
// 30 frames: fans, lines, bursts, every kind the factory makes, children
// naming themselves or each other. Whatever the rows, no shot is deeper
// than the child cap, the shots stay bounded, and every shot and launcher
// goes when the battle lets them go.
//
// Heavy input: one input flies two rows of shots, hundreds with
// their children, through 30 frames of a battle with collision.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "tests/support/shot_world.h"

namespace {

using ovn::fuzz::require;

// Rows launched by one input, and frames flown.
constexpr std::int32_t kLaunchedRows = 2;
constexpr int kFrames = 30;
// The initial volleys (2 rows of at most 127 shots, at once and in bursts)
// and the children up to the cap, with room to spare.
constexpr std::int32_t kMostShots = 4096;

vask::test::ShotWorld& world() {
  static vask::test::ShotWorld* made = [] {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    return new vask::test::ShotWorld(20);
  }();
  return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vask::test::ShotWorld& w = world();
  require(w.loadShots(data, size));
  const vask::ShotParameterDB& db = vask::ShotParameterDB::instance();
  const std::int32_t rows = db.rowCount() < kLaunchedRows ? db.rowCount() : kLaunchedRows;
  for (std::int32_t row = 0; row < rows; ++row) {
    w.request(db.rowNameId(row), 0.3f * static_cast<float>(row)).launch();
  }
  for (int frame = 0; frame < kFrames; ++frame) {
    w.frame(1.0f / 30.0f);
    require(w.shotCount() <= kMostShots);
  }
  for (std::int32_t i = 0; i < w.shotCount(); ++i) {
    require(w.shot(i)->getChildDepth() <= vask::ShotBase::kMaxChildDepth);
  }
  w.clearShots();
  require(w.shotCount() == 0 && w.manager()->shotContainer()->firstChild() == nullptr);
  // The table's file let go, so that the next input finds the loader as
  // this one did.
  ovn::Loader::getInstance()->collect(true);
  return 0;
}
