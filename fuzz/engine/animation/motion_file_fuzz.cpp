// Motion files from raw bytes, read through the loader as the game reads
// them (LH_Motion via a MotionSlot: the tag check and the validation when
// the core is processed), then played on an animation controller's base,
// additive, sub and partial layers and advanced by the times in the input's
// last 8 bytes, with matrices and the skinning palette built each step. A
// motion that fails its load or does not fit a skeleton must leave its
// layers out and the controller running.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/animation/animation_skeleton.h"
#include "engine/animation/compressed_motion.h"
#include "engine/animation/load_motion.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "platform/file/file.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/skeleton_file_writer.h"

namespace {

using namespace jux::animation;
using ovn::fuzz::require;

constexpr int kJoints = 40;
constexpr int kSubTracks = 6;

std::string nameOf(int i) { return "j" + std::to_string(i); }

// 40 tracks with 9 user channels; a sub skeleton of the last 6 names.
const ovn::test::ExactBuffer& mainSkeleton() {
  static const ovn::test::ExactBuffer bytes([] {
    ovn::test::AnimationSkeletonSpec spec;
    for (int t = 0; t < kJoints; ++t) {
      ovn::test::SkeletonTransform d;
      d.translation = {0.1f * t, 1.0f, 0.0f};
      d.scale = {1.0f, t % 5 ? 1.0f : 0.0f, 1.0f};
      spec.defaultPose.push_back(d);
      spec.nameHashes.push_back(ovn::crc32String(nameOf(t).c_str()));
      spec.pairs.push_back({static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t ? 0x8000 | (t - 1) : 0x4000)});
    }
    spec.channelCount = 9;
    spec.channelFlags = {1, 2, 3, 0, 1, 0, 2, 0, 1};
    return ovn::test::writeAnimationSkeleton(spec);
  }());
  return bytes;
}
const ovn::test::ExactBuffer& subSkeleton() {
  static const ovn::test::ExactBuffer bytes([] {
    ovn::test::AnimationSkeletonSpec spec;
    for (int t = 0; t < kSubTracks; ++t) {
      spec.defaultPose.emplace_back();
      spec.nameHashes.push_back(ovn::crc32String(nameOf(kJoints - kSubTracks + t).c_str()));
      spec.pairs.push_back({static_cast<std::uint16_t>(t), 0x4000});
    }
    return ovn::test::writeAnimationSkeleton(spec);
  }());
  return bytes;
}
// A chain of 40 joints.
const std::vector<std::uint8_t>& skeletonFile() {
  static const std::vector<std::uint8_t> bytes = [] {
    ovn::test::SkeletonFileSpec spec;
    for (int i = 0; i < kJoints; ++i) {
      ovn::test::SkeletonFileJoint j;
      j.name = nameOf(i);
      j.parent = static_cast<std::int16_t>(i - 1);
      j.firstChild = static_cast<std::int16_t>(i + 1 < kJoints ? i + 1 : -1);
      j.paletteIndex = static_cast<std::int16_t>(i);
      j.translation = {0.0f, 0.1f, 0.0f};
      spec.joints.push_back(j);
    }
    return ovn::test::writeSkeletonFile(spec);
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    return ovn::Loader::getInstance() != nullptr;
  }();
  require(started);
  if (size < 8) return 0;
  float times[2];
  std::memcpy(times, data + size - 8, sizeof(times));
  ovn::Loader* loader = ovn::Loader::getInstance();
  platform::file::addMemoryFile("resource/common/motion/fuzz.mtb", data, size - 8);
  {
    auto slot = std::make_unique<MotionSlot>();
    slot->load("resource/common/motion/fuzz.mtb");
    for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
    const ovn::LoadState state = slot->handle.getState();
    require(state == ovn::LOAD_STATE_READY || state == ovn::LOAD_STATE_FAILED);
    const CompressedMotion* motion = slot->handle.motionData();
    require(!motion || state == ovn::LOAD_STATE_READY);
    slot->setNoInterpolation((size & 1) != 0);

    AnimationController controller(kJoints);
    controller.baseLayerCount_ = 2;
    controller.referenceTrack_ = 3;
    controller.addSubJointName(nameOf(kJoints - 2).c_str());
    require(controller.setupSkeleton(AnimationSkeleton::fromData(mainSkeleton().data()),
                                     AnimationSkeleton::fromData(subSkeleton().data())));
    require(controller.bindSkeleton(skeletonFile().data(), skeletonFile().size()));
    controller.addMirrorPair(nameOf(5).c_str(), nameOf(6).c_str());
    require(controller.play(0, 1, slot.get(), 0, -1, 1.0f, true, 0.2f));
    require(controller.play(1, 2, slot.get(), 90, 3, 0.0f, false, 0.0f));
    require(controller.play(4, 3, slot.get(), 0, -1, 0.5f, true, 0.0f));
    require(controller.playSub(4, slot.get(), 0, -1, 1.0f, true, 0.1f));
    require(controller.play(8, 5, slot.get(), 10, -1, 1.0f, true, 0.0f));
    for (float dt : {times[0], times[1], 1.0f / 30.0f}) {
      controller.updateMotion(dt, false);
      controller.updateMatrices();
      controller.finishPalette();
      require(controller.matricesValid_ && controller.skinningApplied());
      require(controller.play(0, 6, slot.get(), 5, -1, 1.0f, true, 0.5f));
    }
    slot->clear();
  }
  loader->collect(true);
  platform::file::clearMemoryFiles();
  return 0;
}
