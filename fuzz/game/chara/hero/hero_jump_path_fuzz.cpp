// Bytes as a sector-jump path of 0 to 12 points run by State_AREAJUMP:
// byte 0 picks the hero (bit 0: the one that found the path at its end and
// runs it backwards; it is the player's, watched by its own camera) and
// the frame length (bits 1-7, 64ths of a second); then the hero's position
// and the points, three raw floats each (NaN and infinities included; the
// area loader's text cannot carry a NaN, so a NaN point enters as an
// infinity, which the path's lengths turn into NaN again). Whatever the
// bytes, a path without a positive finite length is refused before
// anything moves, and the progress along a path stays a number in 0..1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/chara/hero/online_hero_stage.h"
#include "game/camera/camera_controller.h"
#include "game/chara/hero/state/hero_area_jump_state.h"
#include "game/stage/area/area_loader.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"

namespace {

using ovn::math::Vector4;
using vask::hero::State_AREAJUMP;

constexpr std::uint32_t kMaxPoints = 12;
constexpr std::int32_t kFrames = 40;

std::string number(float v) {
  if (std::isnan(v) || std::isinf(v)) return v < 0.0f ? "-1e999" : "1e999";
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

std::string vectorText(float x, float y, float z) {
  return "{\"x\":" + number(x) + ",\"y\":" + number(y) + ",\"z\":" + number(z) + "}";
}

std::string pathText(const std::string& curve, bool end, float z) {
  return "[{\"path_name\":\"J\",\"curve\":[" + curve + "],\"collision\":[{\"position\":" + vectorText(0, 0, z) +
         ",\"rotation\":" + vectorText(0, 0, 0) + ",\"size\":" + vectorText(2, 2, 2) +
         ",\"end\":" + (end ? "true" : "false") + "}]}]";
}

// Two heroes that found path 0: one at its start, one (the player's) at its
// end; the path itself is replaced by each input.
struct World : ovn::fuzz::OnlineHeroStage {
  World() {
    vask::CameraController::createInstance(root);
    vask::AreaFileList files;
    std::snprintf(files.name, sizeof files.name, "%s", "stage");
    loader = vask::AreaLoader::createInstanceFromFiles(root, files, Vector4{});
    const std::string curve = vectorText(0, 0, 0) + "," + vectorText(0, 0, 10);
    for (int i = 0; i < 2; ++i) {
      heroes[i] = activeHero(1, 0);
      if (i == 1) heroes[i]->addActorFlags(vask::ActorBase::kActorPlayer);
      heroes[i]->setMotionCommand(new vask::test::FakeMotionRuntime());
      heroes[i]->registerStates();
      loader->reloadPaths(pathText(curve, i == 1, i == 1 ? 10.0f : 0.0f).c_str());
      heroes[i]->setPosition(Vector4{0.0f, 0.0f, i == 1 ? 10.0f : 0.0f, 0.0f});
      heroes[i]->addFlags5(0x10);
      heroes[i]->probeJumpPoint(0.0f);
    }
  }
  vask::AreaLoader* loader = nullptr;
  vask::Hero* heroes[2] = {};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  ovn::fuzz::ByteReader in(data, size);
  if (!in.has(1 + 12)) return 0;
  const std::uint8_t pick = in.byte();
  vask::Hero* hero = world.heroes[pick & 1];
  const float dt = static_cast<float>(pick >> 1) / 64.0f;
  const float hx = in.value<float>(), hy = in.value<float>(), hz = in.value<float>();

  std::string curve;
  for (std::uint32_t n = 0; n < kMaxPoints && in.has(12); ++n) {
    const float x = in.value<float>(), y = in.value<float>(), z = in.value<float>();
    curve += (n ? "," : "") + vectorText(x, y, z);
  }
  world.loader->reloadPaths(pathText(curve, false, 0.0f).c_str());
  const bool usable = State_AREAJUMP::usablePath(world.loader->getPathPoints(0));

  hero->changeState(vask::Hero::kStateWait, true, 0);
  hero->setPosition(Vector4{hx, hy, hz, 0.0f});
  hero->changeState(State_AREAJUMP::kId, false, 0);
  auto* state = dynamic_cast<State_AREAJUMP*>(hero->getCurrentState());
  ovn::fuzz::require(state != nullptr);
  ovn::fuzz::require(usable == (state->getPhase() != State_AREAJUMP::kRefused));
  for (std::int32_t frame = 0; frame < kFrames && hero->getCurrentState() == state; ++frame) {
    const float progress = state->getProgress();
    ovn::fuzz::require(progress >= 0.0f && progress <= 1.0f);
    state->update(dt);
  }
  hero->changeState(vask::Hero::kStateWait, true, 0);
  return 0;
}
