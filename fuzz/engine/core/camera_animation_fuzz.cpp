// Camera animation files: decode arbitrary bytes as the loader does (index,
// then decode every animation), and sample every channel of every decoded
// animation at a few frames.
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/camera_animation.h"
#include "engine/core/camera_animation_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader rewrites big-endian chunk headers in place, so it works on a
  // copy of exactly the input's size (an overread stays detectable).
  std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
  if (size) std::memcpy(bytes.get(), data, size);
  ovn::XSCAObject object(size ? bytes.get() : nullptr, size);
  for (std::uint64_t i = 0; i < object.count_; ++i) {
    ovn::xsca::XSCameraAnimation* animation = object.getAnimation(i);
    if (!animation) continue;
    const float mid = animation->startTime_ + 0.5f * animation->length_;
    const float times[] = {animation->startTime_ - 1.0f, animation->startTime_, mid, animation->endTime_,
                           animation->endTime_ + 1.0f, 0.0f, 0.37f};
    volatile float sink = 0.0f;
    for (float time : times) {
      for (int channel = 0; channel < ovn::xsca::kChannelCount; ++channel) {
        sink = sink + animation->evaluate(channel, time);
        // Key times and between neighbouring keys exercise every segment.
        for (const ovn::xsca::CurveKey& key : animation->curves_[channel]) {
          sink = sink + animation->sampleCurve(channel, key.time);
          sink = sink + animation->sampleCurve(channel, key.time + 0.25f);
        }
      }
      float vector[4] = {0, 0, 0, 0};
      animation->evaluate3(vector, 1, 2, 3, time);
      sink = sink + vector[0];
    }
  }
  return 0;
}
