// The engage choice over 256 battle units of one sub area (resetBattleUnit:
// one pass inserting each unit's score into 13 sorted slots, then the
// engage and hold orders), beside the structure a reader might reach for
// instead: the same scores (squared distance to the target, 0.6 of it in
// front of the camera) gathered into a std::vector and std::partial_sort
// into the 13 smallest. That is a floor: it leaves out the engagement marks,
// the ranking test over each unit's members, the idle members woken, the
// events fired and the engage and hold orders to the members; its target
// is at most 4.
// CPU time of the calling thread; the counters give the time per call of
// both sides and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/error_message.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"

namespace {

using ovn::bench::sideBySide;
using ovn::math::Vector4;

using vask::EnemyManager;
using vask::EnemyUnitBase;

constexpr int kUnits = 256;
constexpr std::size_t kSlots = 13;
constexpr std::int32_t kArea = 0x3A;

// The target every unit fights.
class Target final : public vask::ActorBase {
public:
  explicit Target(ovn::TaskBase* parent) : ActorBase(parent, "TARGET", kCategoryHero) {
    setTeam(0);
    addActorFlags(kActorActive);
  }
  void registerStates() override {}
};

struct Scene {
  Scene() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    ovn::ErrorMessage::create();
    manager = EnemyManager::create(root);
    vask::EnemyAreaManager* areas = vask::EnemyAreaManager::createInstance(root);
    areas->setSubArea(kArea);
    areas->addSubArea(kArea, 0)->playerInside = true;
    areas->findArea(kArea)->heroInside = true;
    target = new ("Target") Target(root);
    // Units on a spiral around the target, half of them in front of the
    // camera, every one approaching.
    for (int i = 0; i < kUnits; ++i) {
      EnemyUnitBase* unit = manager->createBattleUnit(kArea, 1, 1);
      unit->setUnitId(i);
      unit->setSubAreaMask(0x1);
      unit->query();
      unit->addStatusBits(EnemyUnitBase::kStatusActive);
      unit->setMode(EnemyUnitBase::MODE_APPROACH);
      const float angle = static_cast<float>(i) * 2.399963f;
      const float radius = 5.0f + static_cast<float>(i) * 0.5f;
      unit->setPosition(Vector4{radius * std::cos(angle), 0.0f, radius * std::sin(angle), 1.0f});
      unit->setTarget(target->getSelfHandle());
    }
  }
  ~Scene() {
    EnemyManager::destroy();
    root->destroyNow();
    ovn::ErrorMessage::destroy();
  }
  ovn::TaskBase* root = nullptr;
  EnemyManager* manager = nullptr;
  Target* target = nullptr;
};

void BM_EngageChoiceAgainstFloor(benchmark::State& state) {
  Scene scene;
  std::vector<std::pair<float, std::int32_t>> scores;
  scores.reserve(kUnits);
  const Vector4 view{0.0f, 0.0f, 1.0f, 0.0f};
  constexpr int kCalls = 100;
  sideBySide(
      state, kCalls, [&] { scene.manager->resetBattleUnit(kArea, 0x1); },
      [&] {
        scores.clear();
        const Vector4& aim = scene.target->getPosition();
        for (std::int32_t i = 0; i < scene.manager->getBattleUnitCount(); ++i) {
          const EnemyUnitBase* unit = scene.manager->getBattleUnit(i);
          const Vector4 centre = unit->getMemberCentroid();
          const float dx = aim.x - centre.x;
          const float dy = aim.y - centre.y;
          const float dz = aim.z - centre.z;
          float score = dx * dx + dy * dy + dz * dz;
          const Vector4& from = unit->getPosition();
          const float facing = std::atan2(aim.x - from.x, aim.z - from.z) - std::atan2(view.x, view.z);
          if (std::fabs(std::remainder(facing, 2.0f * std::numbers::pi_v<float>)) < std::numbers::pi_v<float> * 0.5f) {
            score *= 0.6f;
          }
          scores.emplace_back(score, i);
        }
        const std::size_t chosen = std::min(kSlots, scores.size());
        std::partial_sort(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(chosen), scores.end());
        benchmark::DoNotOptimize(scores.data());
      });
}
BENCHMARK(BM_EngageChoiceAgainstFloor);

}  // namespace
