#pragma once
// MinimapJammingLayer: the animated noise that covers the jammed part of the
// minimap. A stage declares jamming groups (named sets of sectors, each with
// a mask texture) and one all-mask texture in its set data; while a group is
// active its part of the map shows noise scrolling through a window of
// "ui_hud_noise_00_00.dds" every 1/3 s, masked by the group's texture.
//
// Life cycle: constructed disabled; setup (or setupFromRunningStage) reads
// the stage's groups (at most 10, every group active) and starts the loads;
// the owner polls isLoading until false, then calls update and draw every
// frame; release returns it to the disabled state. A stage without an
// all-mask name or without groups leaves it disabled: nothing is drawn and
// no sector is jammed.
//
// Draws: a rectangle of 416 x 496 x scale centred on the minimap's map
// position (the layer's own (1684, 276) without a minimap), at the depth of
// the icon pair (9, 0) ("ICON_JAMMING"): noise and the square through the
// all-mask, then the same two through each active group's mask.
//
// Threads: the minimap's (the task tree's thread).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "game/ui/progress_timer.h"

namespace vask {

class StageData;

struct JammingGroup {
  bool active = true;
  std::uint32_t nameId = 0;
  // Unloaded when the group names no mask.
  ovn::Texture mask;
  // The stage's 16 sector-id entries; entries past its last sector are 0.
  ovn::SimpleVector<std::uint32_t> sectorIds;
};

class MinimapJammingLayer {
public:
  static constexpr const char* kSquareAlphaName = "ui_com_square_alpha_00_00.dds";
  static constexpr const char* kNoiseName = "ui_hud_noise_00_00.dds";
  static constexpr float kWidth = 416.0f;
  static constexpr float kHeight = 496.0f;
  static constexpr float kNoisePeriod = 0.33333334f;
  // The noise window's start and end (u0, v0, u1, v1).
  static constexpr float kNoiseUvFrom[4] = {-0.122f, -1.0f, 0.484f, -0.094f};
  static constexpr float kNoiseUvTo[4] = {-1.454f, -1.0f, -0.734f, -0.094f};

  MinimapJammingLayer();
  ~MinimapJammingLayer() = default;
  MinimapJammingLayer(const MinimapJammingLayer&) = delete;
  MinimapJammingLayer& operator=(const MinimapJammingLayer&) = delete;

  // setup with the running stage sequence's set data; nothing without a
  // sequence or set data.
  void setupFromRunningStage();
  // Releases what an earlier set-up held, then reads the stage's jamming.
  void setup(const StageData& stage);
  // True while a texture still loads; once none does, the noise samples
  // with wrap addressing.
  bool isLoading();
  bool isEnabled() const { return enabled_; }
  // Advances the noise window (seconds); nothing while disabled.
  void update(float dt);
  // Queues the masked quads; returns how many (0 while disabled, without
  // an active group or without a DrawHelper).
  std::int32_t draw();
  void release();

  bool anyGroupActive() const;
  // The index of the first group of nameId after setting its flag; the group
  // count (nothing changed) when none has it.
  std::uint32_t setGroupActive(std::uint32_t nameId, bool active);
  void setAllGroupsActive(bool active);
  // False when no group has nameId.
  bool isGroupActive(std::uint32_t nameId) const;
  // An active group lists the sector; never for id 0 (the padding of the
  // groups' lists).
  bool isSectorJammed(std::uint32_t sectorId) const;
  // The first group of nameId, else a default group (active, name id 0, no
  // mask or sectors) that no caller can change: writes go through
  // setGroupActive.
  const JammingGroup& findGroup(std::uint32_t nameId) const;
  // 0 outside 0 .. count - 1.
  std::uint32_t getGroupNameId(std::int32_t index) const;
  std::uint32_t getGroupCount() const { return groups_.count(); }
  float getDepth() const { return depth_; }
  void setDepth(float depth) { depth_ = depth; }
  const float* getPosition() const { return position_; }
  void setPosition(const float position[2]) {
    position_[0] = position[0];
    position_[1] = position[1];
  }
  float getScale() const { return scale_; }
  // The minimap's display scale, set before each draw.
  void setScale(float scale) { scale_ = scale; }
  const float* getNoiseUv() const { return noiseUv_; }

private:
  bool enabled_ = false;
  ovn::SimpleVector<JammingGroup> groups_;
  ovn::Texture squareAlpha_;
  ovn::Texture noise_;
  ovn::Texture allMask_;
  float noiseUv_[4] = {};
  ProgressTimer noiseTimer_;
  float scale_ = 1.0f;
  float depth_ = -5000.0f;
  float position_[2] = {1684.0f, 276.0f};
};

}  // namespace vask
