#pragma once
// One decoded camera animation (ovn::xsca::XSCameraAnimation) and its
// sampling by time.
//
// An animation is thirteen float curves (channels) of keys, with the frame
// rate and clip distances of its file header:
//   0           horizontal field of view, degrees
//   1, 2, 3     camera position x, y, z
//   4, 5, 6     rotation about x, y, z, degrees
//   7, 8, 9     look-at target x, y, z
//   10, 11, 12  up vector x, y, z
// Key times are in frames; frameRate_ is frames per second.
//
// Ownership: an XSCAObject (camera_animation_file.h) creates the animations
// of its file and destroys them with itself. An animation is read-only once
// decoded, and sampling only reads it, so any number of threads may sample
// the same animation at once. Sampling allocates nothing.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::xsca {

constexpr int kChannelCount = 13;

struct CurveKey {
  float time = 0.0f;  // frames
  float value = 0.0f;
  // Tangents as (time, value) vectors; all 0 when hasTangents is 0.
  float inTangentX = 0.0f;
  float inTangentY = 0.0f;
  float outTangentX = 0.0f;
  float outTangentY = 0.0f;
  // 1 when the key was stored with tangents (a key stride above 8 bytes).
  std::uint8_t hasTangents = 0;
};

class XSCameraAnimation {
public:
  // Zeroes the header floats, copies the name (null gives an empty name) and
  // starts with thirteen empty curves.
  explicit XSCameraAnimation(const char* name);
  XSCameraAnimation(const XSCameraAnimation&) = delete;
  XSCameraAnimation& operator=(const XSCameraAnimation&) = delete;

  // Sets startTime_ to the smallest first-key time and endTime_ to the
  // largest last-key time over the channels that have keys, and length_ to
  // their difference. Without any key, startTime_ stays the largest float
  // and endTime_ the smallest positive normal float (the length is then
  // hugely negative): callers that clamp a play time see an empty range.
  void updateTimeRange();

  // True when channel (0..12) has at least one key; false for any other
  // channel number.
  bool hasKeys(int channel) const;
  // The channel's value at time (frames); see sampleCurve.
  float evaluate(int channel, float time) const { return sampleCurve(channel, time); }
  // Writes the values of channels a, b and c at time into vector[0..2] (the
  // x, y and z lanes of a four-float vector); vector[3] is left as it was.
  void evaluate3(float* vector, int a, int b, int c, float time) const;
  // The one evaluation routine: 0 for a channel without keys (or a channel
  // number outside 0..12), the first key's value at or before the first key,
  // the last key's value after the last key, and in between the segment's
  // linear, held or weighted cubic interpolation. A key's own time starts
  // the segment that follows it. Never fails.
  float sampleCurve(int channel, float time) const;

  float length_ = 0.0f;  // endTime_ - startTime_, frames
  float frameRate_ = 0.0f;  // frames per second
  float nearClip_ = 0.0f;
  float farClip_ = 0.0f;
  float startTime_ = 0.0f;  // frames
  float endTime_ = 0.0f;  // frames
  std::string name_;
  // Keys of each channel in ascending time order; sampling relies on it.
  std::vector<CurveKey> curves_[kChannelCount];
};

}  // namespace ovn::xsca
