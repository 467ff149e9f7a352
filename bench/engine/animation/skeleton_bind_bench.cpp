// Rebuilding the joint matrices of 100 models of 150 joints from their
// skeleton files' bind poses (Skeleton::buildBindPose, Euler angles, scale
// and the tree walk included) beside a floor, not a peer: a loop that only
// multiplies each joint's precomputed local matrix by its parent's (no
// angles, no scale, no walk), less work than any rebuild does. Joints per
// second of each; BindPoseRatio gives ours / floor.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/animation/skeleton.h"
#include "engine/core/matrix.h"
#include "tests/support/skeleton_file_writer.h"

namespace {

using jux::animation::JointRecord;
using jux::animation::Skeleton;
using ovn::math::Matrix4;

constexpr int kModels = 100;
constexpr int kJoints = 150;

// A spine of 30 joints with a 4-joint branch hanging off every joint of it
// but the last, each joint slightly turned.
ovn::test::SkeletonFileSpec branchedSkeleton() {
  ovn::test::SkeletonFileSpec spec;
  spec.joints.resize(kJoints);
  for (int i = 0; i < kJoints; ++i) {
    auto& j = spec.joints[i];
    j.name = "j" + std::to_string(i);
    j.paletteIndex = static_cast<std::int16_t>(i);
    j.translation = {0.1f, 0.2f, 0.0f};
    j.rotation = {5.0f, 10.0f * static_cast<float>(i % 7), 2.0f};
  }
  // Joints 0-29 the spine; joints 30 + 4k .. 33 + 4k the branch of spine joint k.
  for (int k = 0; k < 30; ++k) {
    spec.joints[k].parent = static_cast<std::int16_t>(k - 1);
    const int first = 30 + 4 * k;
    // The branch is the next spine joint's sibling, or the last spine
    // joint's child.
    if (k + 1 < 30) {
      spec.joints[k].firstChild = static_cast<std::int16_t>(k + 1);
      spec.joints[k + 1].nextSibling = static_cast<std::int16_t>(first);
    } else {
      spec.joints[k].firstChild = static_cast<std::int16_t>(first);
    }
    for (int b = 0; b < 4; ++b) {
      auto& j = spec.joints[first + b];
      j.parent = static_cast<std::int16_t>(b ? first + b - 1 : k);
      j.firstChild = static_cast<std::int16_t>(b < 3 ? first + b + 1 : -1);
    }
  }
  return spec;
}

struct Models {
  Models() {
    const std::vector<std::uint8_t> file = ovn::test::writeSkeletonFile(branchedSkeleton());
    joints.resize(kModels * kJoints);
    skeletons.resize(kModels);
    matrices.resize(kModels * kJoints);
    for (int m = 0; m < kModels; ++m) {
      skeletons[m].setJoints(&joints[m * kJoints], kJoints);
      skeletons[m].read(file.data(), file.size());
    }
  }
  std::vector<JointRecord> joints;
  std::vector<Skeleton> skeletons;
  std::vector<Matrix4> matrices;
};

void BM_SkeletonBindPose(benchmark::State& state) {
  Models models;
  for (auto _ : state) {
    for (int m = 0; m < kModels; ++m) models.skeletons[m].buildBindPose(&models.matrices[m * kJoints]);
    benchmark::DoNotOptimize(models.matrices.data());
  }
  state.SetItemsProcessed(state.iterations() * kModels * kJoints);
}
BENCHMARK(BM_SkeletonBindPose);

// The floor: each joint's local matrix, made once, times its parent's.
struct MatrixLoopFloor {
  explicit MatrixLoopFloor(Models& models) : models(models), locals(kModels * kJoints), parents(kModels * kJoints) {
    for (int m = 0; m < kModels; ++m) {
      for (int j = 0; j < kJoints; ++j) {
        locals[m * kJoints + j] = models.skeletons[m].jointMatrix(j, ovn::math::matrixIdentity());
        parents[m * kJoints + j] = models.joints[m * kJoints + j].parent;
      }
    }
  }
  void run() {
    for (int m = 0; m < kModels; ++m) {
      Matrix4* out = &models.matrices[m * kJoints];
      for (int j = 0; j < kJoints; ++j) {
        const int p = parents[m * kJoints + j];
        out[j] = p < 0 ? locals[m * kJoints + j] : ovn::math::matrixMultiply(locals[m * kJoints + j], out[p]);
      }
    }
    benchmark::DoNotOptimize(models.matrices.data());
  }
  Models& models;
  std::vector<Matrix4> locals;
  std::vector<std::int16_t> parents;
};

void BM_MatrixLoopFloor(benchmark::State& state) {
  Models models;
  MatrixLoopFloor floor(models);
  for (auto _ : state) floor.run();
  state.SetItemsProcessed(state.iterations() * kModels * kJoints);
}
BENCHMARK(BM_MatrixLoopFloor);

void BindPoseRatio(benchmark::State& state) {
  Models models;
  MatrixLoopFloor floor(models);
  double ours = 0.0, bare = 0.0;
  for (auto _ : state) {
    ours += ovn::bench::seconds([&] {
      for (int m = 0; m < kModels; ++m) models.skeletons[m].buildBindPose(&models.matrices[m * kJoints]);
      benchmark::DoNotOptimize(models.matrices.data());
    });
    bare += ovn::bench::seconds([&] { floor.run(); });
  }
  state.counters["ours/floor"] = ours / bare;
}
BENCHMARK(BindPoseRatio);

}  // namespace
