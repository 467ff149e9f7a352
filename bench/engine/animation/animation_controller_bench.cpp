// One frame of animation for 100 characters of 150 joints: updateMotion on
// nine layers (three blended base layers, four additive layers, the sub
// layer driving an 8-track sub skeleton and the partial layer) and
// updateMatrices, with motions keyed on every joint (Quat48 rotations, 20
// keyed translations, keys every third frame). Reports characters per
// second, and the matrix half alone.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/engine/animation/keyed_motion.h"
#include "engine/animation/animation_controller.h"
#include "engine/animation/animation_skeleton.h"
#include "engine/animation/load_motion.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "platform/file/file.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/skeleton_file_writer.h"

namespace {

using jux::animation::AnimationController;
using jux::animation::MotionSlot;

// Times how fast a crowd of characters advances by one frame. Crowd registers generated motions as
// memory files, has the loader read them into three shared motion slots, then gives each character
// its own controller, set up from the same two skeleton buffers and playing on nine layers. Both
// benchmark functions build a Crowd ahead of their timed loop; one loop runs updateMotion and then
// updateMatrices on each controller, the other updateMatrices alone. The loader instance and the
// memory files are global, so one Crowd must be gone before the next is built.
constexpr int kCharacters = 100;
constexpr int kJoints = 150;
constexpr int kSubTracks = 8;

// These names tie the data together: the skeleton file stores them as text, the animation
// skeletons as CRC32 hashes, and the partial and sub joints are chosen by them.
std::string jointName(int i) { return "b" + std::to_string(i); }

// Joint i hangs under joint (i - 1) / 2.
std::vector<std::uint8_t> skeletonFile() {
  ovn::test::SkeletonFileSpec spec;
  spec.joints.resize(kJoints);
  for (int i = 0; i < kJoints; ++i) {
    auto& j = spec.joints[i];
    j.name = jointName(i);
    j.paletteIndex = static_cast<std::int16_t>(i);
    j.translation = {0.05f, 0.1f, 0.0f};
    j.parent = static_cast<std::int16_t>(i ? (i - 1) / 2 : -1);
    // The links downward must agree with the parent rule: joint 2 gets first child 5, and 5, being
    // odd, links on to its sibling 6. Joint 74 has the single child 149, and from joint 75 on
    // firstChild keeps its default.
    if (2 * i + 1 < kJoints) j.firstChild = static_cast<std::int16_t>(2 * i + 1);
    if (i % 2 == 1 && i + 1 < kJoints) j.nextSibling = static_cast<std::int16_t>(i + 1);
  }
  return ovn::test::writeSkeletonFile(spec);
}

std::vector<std::uint8_t> animationSkeleton(int tracks, int firstName) {
  ovn::test::AnimationSkeletonSpec spec;
  for (int t = 0; t < tracks; ++t) {
    ovn::test::SkeletonTransform d;
    d.translation = {0.05f, 0.1f, 0.0f};
    spec.defaultPose.push_back(d);
    spec.nameHashes.push_back(ovn::crc32String(jointName(firstName + t).c_str()));
    // The parent is counted inside this skeleton: sub track 1 is paired with sub track 0, although
    // the joint b141 it names hangs under b70 in the skeleton file. Track 0 has no parent and
    // carries 0x4000 instead.
    spec.pairs.push_back({static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t ? (t - 1) / 2 : 0x4000)});
  }
  return ovn::test::writeAnimationSkeleton(spec);
}

struct Crowd {
  Crowd() {
    ovn::Loader::create();
    const char* paths[] = {"bench/a.mtb", "bench/b.mtb", "bench/sub.mtb"};
    const std::vector<std::uint8_t> files[] = {ovn::bench::keyedMotion(kJoints, 0.0f), ovn::bench::keyedMotion(kJoints, 1.0f),
                                                ovn::bench::keyedMotion(kSubTracks, 0.5f)};
    for (int m = 0; m < 3; ++m) {
      platform::file::addMemoryFile(paths[m], files[m].data(), files[m].size());
      slots.push_back(std::make_unique<MotionSlot>());
      slots.back()->load(paths[m]);
    }
    ovn::Loader* loader = ovn::Loader::getInstance();
    // Loading advances only as update() is called, so it is pumped here until nothing is active;
    // the pass limit keeps a load that never finishes from hanging the benchmark.
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    const std::vector<std::uint8_t> file = skeletonFile();
    for (int c = 0; c < kCharacters; ++c) {
      auto controller = std::make_unique<AnimationController>(kJoints);
      controller->baseLayerCount_ = 3;
      controller->setPartialJoint(jointName(1).c_str(), 0);
      // b140 to b147, the same range whose hashes the sub skeleton holds.
      for (int t = 0; t < kSubTracks; ++t) controller->addSubJointName(jointName(140 + t).c_str());
      controller->setupSkeleton(mainSkeleton(), subSkeleton());
      controller->bindSkeleton(file.data(), file.size());
      for (int layer = 0; layer < 9; ++layer) {
        // Layer 7 takes the 8-track motion, the only one sized for the sub skeleton. The others
        // alternate between the two full motions, which differ in phase, so neighbouring layers
        // don't hold equal poses.
        MotionSlot* slot = slots[layer == 7 ? 2 : layer % 2].get();
        if (layer == 7) {
          controller->playSub(1, slot, 0, -1, 1.0f, true, 0.15f);
        } else {
          // c % 30 spreads the characters over 30 different values; characters 0, 30, 60 and 90
          // share one.
          controller->play(layer, layer, slot, static_cast<float>(c % 30), -1, layer < 3 ? 1.0f : 0.2f, true, 0.15f);
        }
      }
      controllers.push_back(std::move(controller));
    }
  }
  ~Crowd() {
    // Controllers go first because they were handed raw pointers to the slots. The slots go before
    // the loader that filled them is collected and destroyed.
    controllers.clear();
    slots.clear();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }
  const jux::animation::AnimationSkeleton* mainSkeleton() {
    return jux::animation::AnimationSkeleton::fromData(main.data());
  }
  const jux::animation::AnimationSkeleton* subSkeleton() {
    return jux::animation::AnimationSkeleton::fromData(sub.data());
  }

  // Default member initialisers run before the constructor body, so both buffers are filled when
  // it asks for the skeletons, and they outlive the controllers.
  ovn::test::ExactBuffer main{animationSkeleton(kJoints, 0)};
  ovn::test::ExactBuffer sub{animationSkeleton(kSubTracks, 140)};
  std::vector<std::unique_ptr<MotionSlot>> slots;
  std::vector<std::unique_ptr<AnimationController>> controllers;
};

void BM_ControllerFrame(benchmark::State& state) {
  Crowd crowd;
  // The loading loop can end without a motion, and timing empty layers would give a meaningless
  // rate.
  if (!crowd.slots[0]->handle.motionData() || !crowd.slots[2]->handle.motionData()) {
    state.SkipWithError("motions did not load");
    return;
  }
  for (auto _ : state) {
    for (auto& c : crowd.controllers) {
      c->updateMotion(1.0f / 30.0f, false);
      c->updateMatrices();
    }
    benchmark::DoNotOptimize(crowd.controllers[0]->jointMatrices());
  }
  // One iteration is a frame of the whole crowd, so 50 iterations count as 5000 characters.
  state.SetItemsProcessed(state.iterations() * kCharacters);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ControllerFrame)->Unit(benchmark::kMillisecond);

// The matrix half alone: pose to joint matrices and palette.
void BM_ControllerMatrices(benchmark::State& state) {
  Crowd crowd;
  // One untimed update gives every controller a pose to convert; the loop then converts without
  // advancing the motion.
  for (auto& c : crowd.controllers) c->updateMotion(1.0f / 30.0f, false);
  for (auto _ : state) {
    for (auto& c : crowd.controllers) c->updateMatrices();
    benchmark::DoNotOptimize(crowd.controllers[0]->jointMatrices());
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_ControllerMatrices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
