#pragma once
// The player character's active-skill icons:
// - ASkillCooldown: one cool-down gauge, a D2a layout whose frame shows how
//   far the cool-down of one active-skill slot of the player's hero has run
//   (frames 140 to 220 while it recovers), then a third of a second of ready
//   flash (frames 220 to 230). Its playback speed is 0: only the gauge's
//   update moves its frame. A missing layout still updates the flags and
//   draws nothing.
// - ASkillIcon: the active-skill selector's icon group (active_skill_hud.h):
//   per slot a frame, the skill icon, an additive glow, the slot's gauge and
//   up to four affinity markers, with the selector's show and hide
//   animation and a burst (state 3) when a skill is used.
//
// Slots are the player's active-skill slots 0 to 3 (up, left, right and
// down of the centre (1200, 675)); an index outside 0 to 3 is refused
// everywhere. Colours: packed 0xAARRGGBB in the colour queries, vertex byte
// order (red low, packColorRgba8) in the vertex arrays.
//
// Threads: the owner's (the selector's collision-parallel passes, the
// message dispatch for bursts and markers, serial phases for set-up).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"

namespace vask {

class MarkTexTask;

class ASkillCooldown : public ovn::D2aTask {
public:
  static constexpr const char* kIconTag = "ASkillIcon::ASkillCooldown";
  static constexpr const char* kPanelTag = "PlayerASkillCooldown::ASkillCooldown";
  static constexpr const char* kIconLayout = "hud_g_cooldown_00_00.d2b";
  static constexpr const char* kPanelLayout = "hud_g_cooldown_01_00.d2b";
  static constexpr float kFlashTime = 1.0f / 3.0f;
  static constexpr float kDepth = -5120.0f;
  static constexpr std::uint32_t kNormalColour = 0xFFFFDC00u;
  static constexpr std::uint32_t kSpecialColour = 0xFF00DCFFu;

  // Starts loading the layout (the panel's without a name).
  explicit ASkillCooldown(std::int32_t slot, const char* layout = kPanelLayout);

  // The flags and frame from the player's hero (nothing without a player
  // hero), then the layout by dt seconds.
  void update(float dt);
  // Draws the layout while drawn.
  void draw();
  // The colour of the two root objects and of each child's two objects.
  void setColor(std::uint32_t argb);
  // "_root_" at key 0: x and y (depth -5120), alpha (0 to 1), scale.
  void setPosition(float x, float y);
  void setAlpha(float alpha);
  void setScale(float sx, float sy);
  // The loads of the layout and its children have ended.
  bool isLayoutLoading();

  // The gauge's state for a cool-down of max seconds with remaining left:
  // what update applies (tests drive it without a hero).
  void applyCooldown(bool hasSkill, float max, float remaining, float dt);

  std::int32_t slot() const { return slot_; }
  float flashTime() const { return flashTime_; }
  bool isCoolingDown() const { return coolingDown_; }
  bool isDrawn() const { return drawn_; }
  bool hasSkill() const { return hasSkill_; }
  // The last frame set (on the layout and its children).
  float gaugeFrame() const { return frame_; }
  std::uint32_t colour() const { return colour_; }

private:
  void setTreeFrame(float frame);

  std::int32_t slot_;
  float flashTime_ = 0.0f;
  bool coolingDown_ = false;
  bool drawn_ = false;
  bool hasSkill_ = false;
  bool speedSet_ = false;
  float frame_ = 0.0f;
  std::uint32_t colour_ = 0;
};

class ASkillIcon {
public:
  static constexpr std::int32_t kHidden = 0;
  static constexpr std::int32_t kIn = 1;
  static constexpr std::int32_t kShown = 2;
  static constexpr std::int32_t kBurst = 3;
  static constexpr std::int32_t kOut = 4;
  static constexpr float kStartScale = 0.6f;
  static constexpr float kFrameSide = 2.0f * 57.6f * 0.68f;
  static constexpr float kIconSide = 2.0f * 57.6f * 0.85f;
  static constexpr float kMarkerSide = 64.0f;
  static constexpr std::int32_t kMaxMarkers = 4;
  static constexpr float kFrameDepth = -5110.0f;
  static constexpr float kIconDepth = -5112.0f;
  static constexpr float kGlowDepth = -5114.0f;
  static constexpr float kMarkerDepth = -5115.0f;
  static constexpr const char* kFrameTexture = "ui_hud_icon_askill_00_00.dds";
  static constexpr const char* kMarkerTexture = "ui_class_icon_askill_00_00.dds";

  struct Marker {
    std::int32_t kind = 0;
    float position[2] = {};
    float uv[4] = {};
  };
  struct Slot {
    std::int32_t iconNumber = 0;
    float uv[4] = {};
    ovn::SimpleVector<Marker> markers;
  };

  ASkillIcon(std::int32_t charaId, const std::int32_t (&skills)[4]);
  ~ASkillIcon();
  ASkillIcon(const ASkillIcon&) = delete;
  ASkillIcon& operator=(const ASkillIcon&) = delete;

  // Icon numbers and cells of the four skills (0 empty); vertices rebuilt
  // at the start scale.
  void setSkills(const std::int32_t (&skills)[4]);
  // True while a gauge's layout or a texture loads; once all have loaded
  // every gauge takes the normal colour.
  bool isLoading();
  void show();
  void hide();
  // Only in states 1 and 2: the slot's burst starts (state 3).
  void startBurst(std::int32_t slot);
  // Appends a marker unless the slot is outside 0 to 3 or full.
  void addMarker(std::int32_t slot, std::int32_t kind);
  void clearMarkers();
  // The state step, then every gauge's update.
  void update(float dt);
  // States 1 to 4: frames, drawn gauges, markers, then (with the atlas task
  // active and its texture ready) icons and glows.
  void draw(const MarkTexTask* atlas);

  // The slot's gauge cools down / exists, is ready and holds a skill.
  bool isCoolingDown(std::int32_t slot) const;
  bool isReadyWithSkill(std::int32_t slot) const;
  // argb with its RGB grey (100, 100, 100) while the slot cools down.
  std::uint32_t slotColor(std::int32_t slot, std::uint32_t argb) const;

  // Where slot s's centre is at progress p (0 to 1).
  static void slotCentre(std::int32_t slot, float p, float out[2]);
  // The marker kind's cell of the 4 x 2 marker atlas.
  static void markerUv(std::int32_t kind, float out[4]);

  std::int32_t state() const { return state_; }
  float scale() const { return scale_; }
  const Slot& slot(std::int32_t s) const { return slots_[s & 3]; }
  ASkillCooldown* gauge(std::int32_t s) const { return (s >= 0 && s < 4) ? gauges_[s] : nullptr; }
  bool isBursting(std::int32_t s) const { return bursts_[s & 3].active; }
  const float (*framePositions() const)[4] { return frames_.positions; }
  const std::uint32_t* frameColours() const { return frames_.colours; }
  const float (*iconPositions() const)[4] { return icons_.positions; }
  const std::uint32_t* iconColours() const { return icons_.colours; }
  const float (*glowPositions() const)[4] { return glows_.positions; }
  const std::uint32_t* glowColours() const { return glows_.colours; }
  std::uint32_t markerColour(std::int32_t s) const { return markerColours_[s & 3]; }

private:
  struct Quads {
    float positions[24][4] = {};
    float uvs[24][4] = {};
    std::uint32_t colours[24] = {};
  };
  struct Burst {
    bool active = false;
    float first = 0.0f;
    float second = 0.0f;
  };

  void refreshUvs();
  // Slot s's frame, icon and glow around centre; glowSide the glow's side.
  void placeSlot(std::int32_t s, const float centre[2], float scale, float glowSide);
  void colourSlot(std::int32_t s, std::uint32_t frameArgb, std::uint32_t glowArgb);
  void resetShown(std::int32_t s);
  // Every slot at progress (0 to 1) of the way out from the centre, its
  // scale following, faded by fade.
  void placeMoving(float progress, float fade);

  ovn::Texture frameTexture_;
  ovn::Texture markerTexture_;
  Quads frames_;
  Quads icons_;
  Quads glows_;
  Slot slots_[4];
  ASkillCooldown* gauges_[4] = {};
  std::int32_t state_ = kHidden;
  float firstTimer_ = 0.0f;
  float secondTimer_ = 0.0f;
  float scale_ = kStartScale;
  Burst bursts_[4];
  std::uint32_t markerColours_[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  bool coloured_ = false;
};

}  // namespace vask
