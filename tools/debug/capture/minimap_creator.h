#pragma once
// MinimapCreator: a top view of a stage's walkable ground, made while a
// developer walks the player about. Every running frame 360 horizontal
// probes of 50 m (spheres of radius 0.15 against collision mask 3) go out
// from the player raised by 0.5; the free stretch of each is painted
// (grey 0x88, alpha 0x88, squares of "PenSize") into a 2048 x 2048 image
// covering "StageSize" metres around ("StageCenterX", "StageCenterY"). The
// image shows at half scale at the screen's right edge with the player's
// mark and the scale line; "Export" writes it as work/temp/minimap.tga.
//
// A world point (x, z) lies at pixel (x / m + ox, z / m + oy) with
// m = stage size / 2048, ox = 1024 - centre x / m, oy = 1024 - centre y / m.
//
// States: 0 idle, 1 running ("Execute" on at a swap step), 2 stopping (the
// resources go five frames after "Execute" went off). The three map
// textures form a ring so that an upload never writes the one being drawn;
// only slots the painting changed are uploaded.
//
// Threads: paintStep and drawOverlay in the debug task's draw phase,
// swapStep in its swap phase (the immediate context).

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/vector_math.h"
#include "engine/render/resource/texture.h"

namespace ovn {

class MindowsFolder;

class MinimapCreator {
public:
  static constexpr std::int32_t kSize = 2048;
  static constexpr std::int32_t kRing = 3;
  static constexpr std::int32_t kProbes = 360;
  static constexpr std::int32_t kSteps = 250;
  static constexpr float kProbeLength = 50.0f;
  static constexpr std::uint8_t kPaint = 0x88;

  // The probe's sweep: the first hit between from and to into hit; false
  // for none. The creator sweeps against the collision world unless a probe
  // is set.
  using Probe = std::function<bool(const math::Vector4& from, const math::Vector4& to, math::Vector4& hit)>;

  MinimapCreator() = default;
  ~MinimapCreator() { release(); }
  MinimapCreator(const MinimapCreator&) = delete;
  MinimapCreator& operator=(const MinimapCreator&) = delete;

  void registerDebugItems(MindowsFolder* folder);
  void paintStep();
  void drawOverlay();
  void swapStep();
  void release();

  // The resources without a device: the pixel buffer alone (paint and
  // export run; nothing is shown).
  bool createBuffer();
  // 360 probes from origin (the player's position raised by 0.5).
  void paintProbes(const math::Vector4& origin);
  void paintSquare(std::int32_t a, std::int32_t b);
  float metersPerPixel() const { return stageSize / static_cast<float>(kSize); }
  float originX() const { return 1024.0f - stageCenterX / metersPerPixel(); }
  float originY() const { return 1024.0f - stageCenterY / metersPerPixel(); }
  std::string scaleText() const;
  void setProbe(Probe probe) { probe_ = std::move(probe); }

  std::int32_t state() const { return state_; }
  const std::uint8_t* pixels() const { return pixels_; }
  bool isDirty(std::int32_t slot) const { return dirty_[slot] != 0; }

  bool execute = false, clear = false, exportImage = false, hide = false, stop = false;
  std::int32_t penSize = 1;
  float stageSize = 1000.0f;
  float stageCenterX = 0.0f;
  float stageCenterY = 0.0f;

private:
  bool createResources();
  bool sweep(const math::Vector4& from, const math::Vector4& to, math::Vector4& hit) const;

  std::int32_t state_ = 0;
  std::int32_t countdown_ = 5;
  Texture textures_[kRing];
  std::uint8_t dirty_[kRing] = {};
  std::uint8_t ringIndex_ = 0;
  std::uint8_t* pixels_ = nullptr;
  Probe probe_;
};

}  // namespace ovn
