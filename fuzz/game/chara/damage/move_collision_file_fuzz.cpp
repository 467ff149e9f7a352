// Text as a move-collision description file, made into the shapes of a
// multi-shape move collision (in a physics world, over the fuzz fighters'
// enemy) whose joint shapes are placed on a pose taken from the same bytes;
// the body walks a frame on a floor map, its shapes are switched by tag and
// the collision goes at the world's safe point. Whatever the text, at most
// 64 shapes with finite sizes come out and every placed shape stands at a
// finite position.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/animation/animation_controller.h"
#include "engine/core/json.h"
#include "fuzz/check.h"
#include "fuzz/game/chara/damage/damage_fuzz_world.h"
#include "fuzz/game/resource/animated_model_fixture.h"
#include "game/chara/damage/enemy_move_collision.h"
#include "game/resource/animated_model.h"

namespace {

using ovn::math::Vector4;

class FloorMap final : public vask::EnemyGroundOwner {
public:
  const vask::EnemyPlacement* groundPlacement() const override { return &placement; }
  bool isWithinHome(float) const override { return true; }
  bool floorHeightAt(const Vector4&, float& height) const override {
    height = floor;
    return true;
  }
  float raisedGroundDistance(const Vector4&, bool) const override { return raised; }
  float baseFloor() const override { return 0.0f; }
  void setBaseFloor(float) override {}
  void setHomeOffset(const Vector4&) override {}
  void addEnemyFlags(std::int32_t, std::uint32_t) override {}

  vask::EnemyPlacement placement;
  float floor = 0.0f;
  float raised = -1.0f;
};

vask::AnimatedModel& posedModel() {
  static vask::AnimatedModel* model = [] {
    ovn::Loader* loader = vask::fuzz::startLoader();
    vask::fuzz::addHeroFiles("hero.mdl", "walk.mtb");
    auto* m = new vask::AnimatedModel(vask::AnimatedModel::kFlagNoDebugItems);
    m->loadModel("hero.mdl", 0);
    bool busy = true;
    for (int pass = 0; pass < 1000 && busy; ++pass) {
      busy = m->update();
      loader->update();
    }
    ovn::fuzz::require(!busy && m->controller() != nullptr);
    m->animate(0.0f);
    m->computeJointMatrices();
    return m;
  }();
  return *model;
}

// A byte as a coordinate of -8 to 8.
float coordinate(std::uint8_t b) { return (static_cast<float>(b) - 128.0f) / 16.0f; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vask::fuzz::DamageWorld& world = vask::fuzz::damageWorld();
  vask::AnimatedModel& model = posedModel();
  jux::animation::AnimationController* controller = model.controller();
  auto byteAt = [&](std::size_t i) { return size > 0 ? data[i % size] : std::uint8_t{0}; };
  for (std::int32_t j = 0; j < controller->getJointCount(); ++j) {
    ovn::math::Matrix4* m = controller->getJointMatrix(j);
    if (!m) continue;
    m->row[3] = Vector4{coordinate(byteAt(3 * j)), coordinate(byteAt(3 * j + 1)), coordinate(byteAt(3 * j + 2)), 1.0f};
  }

  const std::string text(reinterpret_cast<const char*>(data), size);
  ovn::JsonDocument document;
  document.parse(text.c_str());
  FloorMap ground;
  ground.floor = coordinate(byteAt(1));
  ground.raised = coordinate(byteAt(2));
  vask::CollisionDesc desc;
  desc.filterGroup = 8;
  desc.filterMask = 7;
  desc.ownerRef = const_cast<vask::CollisionOwnerRef*>(&world.enemy->getAttackOwner());
  desc.source = document.root();
  desc.offset = Vector4{size > 0 ? static_cast<float>(data[0]) / 64.0f : 1.0f, 0.0f, 0.0f, 0.0f};
  world.enemy->setFlags(ovn::TaskBase::kFlagActive);
  {
    vask::CharaMoveCollisionMulti multi(world.enemy, &model, desc, &ground);
    ovn::fuzz::require(multi.count() <= vask::CharaMoveCollisionMulti::kMaxShapes);
    for (std::uint32_t i = 0; i < multi.count(); ++i) {
      const vask::MoveShapeEntry& e = multi.entry(i);
      ovn::fuzz::require(std::isfinite(e.radius) && std::isfinite(e.height) && std::isfinite(e.offset.x) &&
                         std::isfinite(e.offset.y) && std::isfinite(e.offset.z));
    }
    multi.setTagState(false, (size & 1) != 0, size > 3 ? data[3] % 3 : 0);
    multi.warp(Vector4{}, true);
    multi.update(1.0f / 30.0f, 1.0f / 30.0f, Vector4{coordinate(byteAt(4)), 0.0f, coordinate(byteAt(5)), 0.0f});
    world.step();
    for (std::uint32_t i = 1; i < multi.count(); ++i) {
      Vector4 at;
      multi.object(i)->getPosition(at);
      ovn::fuzz::require(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    }
    ovn::fuzz::require(std::isfinite(multi.getResolvedPosition()->y));
    multi.setEnabled((size & 2) != 0);
    multi.warpAll(Vector4{});
  }
  world.step();
  return 0;
}
