// Rebuilding the joint matrices of 100 models of 150 joints from their
// skeleton files' bind poses (Skeleton::buildBindPose, Euler angles, scale
// and the tree walk included) against a plain loop that multiplies each
// joint's precomputed local matrix by its parent's: joints per second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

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

void BM_PlainMatrixLoop(benchmark::State& state) {
  Models models;
  std::vector<Matrix4> locals(kModels * kJoints);
  std::vector<std::int16_t> parents(kModels * kJoints);
  for (int m = 0; m < kModels; ++m) {
    for (int j = 0; j < kJoints; ++j) {
      locals[m * kJoints + j] = models.skeletons[m].jointMatrix(j, ovn::math::matrixIdentity());
      parents[m * kJoints + j] = models.joints[m * kJoints + j].parent;
    }
  }
  for (auto _ : state) {
    for (int m = 0; m < kModels; ++m) {
      Matrix4* out = &models.matrices[m * kJoints];
      for (int j = 0; j < kJoints; ++j) {
        const int p = parents[m * kJoints + j];
        out[j] = p < 0 ? locals[m * kJoints + j] : ovn::math::matrixMultiply(locals[m * kJoints + j], out[p]);
      }
    }
    benchmark::DoNotOptimize(models.matrices.data());
  }
  state.SetItemsProcessed(state.iterations() * kModels * kJoints);
}
BENCHMARK(BM_PlainMatrixLoop);

}  // namespace
