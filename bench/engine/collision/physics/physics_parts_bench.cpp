// One frame of 20 characters' physics parts: each character's part set
// (four chains of six bones, cone-twist, hinge and point-to-point joints,
// three attachments) is driven from joints that sway, the world steps, and
// every set is moved with its character and read back, as the model physics
// parts do each frame. Beside it, the physics step alone on the same
// scene, so the set's own per-frame work shows as the difference.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/collision/physics/blp_file.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/load/loader.h"
#include "platform/file/file.h"
#include "tests/support/physics_part_writer.h"

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

constexpr int kCharacters = 20;
constexpr int kChains = 4;
constexpr int kChainBones = 6;
constexpr float kBone = 0.15f;
constexpr float kStep = 1.0f / 30.0f;
constexpr const char* kPath = "bench/hair.blp";

std::vector<std::uint8_t> partSet() {
  std::vector<ovn::test::PhysicsBodySpec> bodies;
  for (int c = 0; c < kChains; ++c) {
    std::vector<ovn::test::PhysicsBodySpec> chain =
        ovn::test::physicsChain("Hair" + std::to_string(c) + "_", kChainBones, kBone, 0.03f);
    for (int b = 0; b < kChainBones; ++b) chain[static_cast<std::size_t>(b)].constraintType = (b + c) % 3;
    bodies.insert(bodies.end(), chain.begin(), chain.end());
  }
  std::vector<ovn::test::PhysicsAttachmentSpec> attachments(3);
  attachments[0].name = "Head";
  attachments[0].sphereRadius = 0.12f;
  attachments[1].name = "Neck";
  attachments[1].shape = 1;
  attachments[1].length = 0.3f;
  attachments[2].name = "Chest";
  attachments[2].shape = 2;
  return ovn::test::writePhysicsPartSet(1, 1, bodies, attachments);
}

struct Scene {
  Scene() {
    const std::vector<std::uint8_t> bytes = partSet();
    platform::file::addMemoryFile(kPath, bytes.data(), bytes.size());
    ovn::Loader::create();
    jux::CollisionManager::create();
    manager = jux::CollisionManager::instance_;
    manager->setWind(Vector4{1.0f, 0.0f, 0.3f, 0.0f}, 0.05f, 0.2f, 2.0f);
    manager->setWindEnabled(true);
    for (int c = 0; c < kCharacters; ++c) {
      sets.push_back(std::make_unique<jux::BLPFile>());
      sets.back()->loadSync(kPath, 0);
      sets.back()->createObjectSet();
      drive(c, 0, true);
    }
  }
  ~Scene() {
    sets.clear();
    jux::CollisionManager::destroy();
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }

  // Character c's head sways about its place on a 5-unit grid.
  static Vector4 headOf(int c, int frame) {
    const float t = static_cast<float>(frame) * kStep;
    return Vector4{5.0f * static_cast<float>(c % 5) + 0.3f * std::sin(2.0f * t + static_cast<float>(c)), 1.6f,
                   5.0f * static_cast<float>(c / 5), 0.0f};
  }
  void drive(int c, int frame, bool full) {
    jux::BLPFile& set = *sets[static_cast<std::size_t>(c)];
    const Vector4 head = headOf(c, frame);
    const Matrix4 turn = ovn::math::matrixFromAxisAngle(Vector4{0, 1, 0, 0}, 0.5f * std::sin(static_cast<float>(frame) * kStep));
    for (std::uint32_t i = 0; i < set.getBodyCount(); ++i) {
      const float chain = static_cast<float>(i / kChainBones);
      const Vector4 joint = head + Vector4{0.08f * (chain - 1.5f), 0.1f - kBone * static_cast<float>(i % kChainBones), -0.1f, 0.0f};
      set.driveBody(i, joint, ovn::math::matrixMultiply(set.bodyOffset(i), turn), full);
    }
    for (std::uint32_t k = 0; k < set.getAttachmentCount(); ++k) {
      set.driveAttachment(k, head - Vector4{0.0f, 0.25f * static_cast<float>(k), 0.0f, 0.0f},
                          ovn::math::matrixMultiply(set.attachmentOffset(k), turn));
    }
  }
  void frame(int f) {
    for (int c = 0; c < kCharacters; ++c) drive(c, f, false);
    manager->step(kStep);
    for (int c = 0; c < kCharacters; ++c) {
      jux::BLPFile& set = *sets[static_cast<std::size_t>(c)];
      set.moveBy(Vector4{});
      for (std::uint32_t i = 0; i < set.getBodyCount(); ++i) {
        Matrix4 joint = ovn::math::matrixIdentity();
        set.readBody(i, joint);
        benchmark::DoNotOptimize(joint);
      }
    }
  }

  jux::CollisionManager* manager = nullptr;
  std::vector<std::unique_ptr<jux::BLPFile>> sets;
};

// The sets settle for two seconds before the measured frames.
void BM_PhysicsParts_Frame(benchmark::State& state) {
  Scene scene;
  int f = 0;
  for (; f < 60; ++f) scene.frame(f);
  for (auto _ : state) scene.frame(f++);
  state.counters["characters"] = kCharacters;
  state.counters["bodies"] = static_cast<double>(kCharacters * (kChains * (kChainBones + 1) + 4));
}

void BM_PhysicsParts_StepOnly(benchmark::State& state) {
  Scene scene;
  int f = 0;
  for (; f < 60; ++f) scene.frame(f);
  for (auto _ : state) scene.manager->step(kStep);
}

}  // namespace

BENCHMARK(BM_PhysicsParts_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsParts_StepOnly)->Unit(benchmark::kMicrosecond);
