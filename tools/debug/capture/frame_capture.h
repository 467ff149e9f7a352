#pragma once
// FrameCapture: saves rendered frames as TGA files under work/temp/: one
// frame on demand ("SingleFrameCapture", written three frames after the
// request as FRAME0.tga or the given name) or every frame while
// "MultiFrameCapture" is on (FRAME0.tga, FRAME1.tga, ... through a ring of
// three render targets, each file showing the frame requested two frames
// before it), with ("WithUI": the finished frame) or without the 2D user
// interface (the 3D image), over the "ClearColor" background.
//
// The debug task owns it: frameStep in its draw phase (queues the capture
// requests), swapStep in its swap phase (reads the oldest texture back and
// writes it). States: 0 idle, 1 single capture pending, 2 continuous, 3
// stopping (the ring goes three frames after the switch went off).
//
// Threads: the debug task's draw and swap phases, one after the other.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/render/resource/resolve_texture.h"

namespace ovn {

class MindowsFolder;

class FrameCapture {
public:
  static constexpr std::int32_t kRingSize = 3;
  static constexpr std::int32_t kCountdown = 3;
  static constexpr const char* kTextureName = "FrameCaptureTexture";

  FrameCapture() = default;
  ~FrameCapture();
  FrameCapture(const FrameCapture&) = delete;
  FrameCapture& operator=(const FrameCapture&) = delete;

  // The folder "FrameCapture" under folder: "SingleFrameCapture",
  // "MultiFrameCapture", "WithUI", "ClearColor".
  void registerDebugItems(MindowsFolder* folder);
  // A single capture into texture 0, written as name (empty or null:
  // "FRAME%d.tga").
  void startSingle(const char* name);
  void startContinuous();
  void frameStep();
  void swapStep();
  // Reads texture index back and writes it; false when nothing was written.
  bool exportTGA(std::int32_t index);

  std::int32_t state() const { return state_; }
  std::int32_t countdown() const { return countdown_; }
  std::int32_t frameNumber() const { return frameNumber_; }

  bool singleFrameCapture = false;
  bool multiFrameCapture = false;
  bool withUI = false;
  float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};

private:
  void requestCapture(std::int32_t index);
  void releaseTextures();

  std::int32_t state_ = 0;
  ResolveTexture textures_[kRingSize];
  std::uint32_t ringIndex_ = 0;
  std::int32_t countdown_ = 0;
  std::int32_t frameNumber_ = 0;
  SimpleString fileName_;
};

}  // namespace ovn
