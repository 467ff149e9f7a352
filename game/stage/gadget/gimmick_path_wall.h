#pragma once
// Gimmick_PathWall: closes or opens one passage between the areas of a
// stage. The passage is a row of wall segments (a wall model, its own
// collision and a coloured point light each), a set of exit signs (glowing
// effects) and a set of probe points.
//
// At placement the wall looks whether any probe point lies in a path box of
// the area loader, enabled or not. If one does, the passage is open for the
// gadget's whole life: no walls, no wall collisions, no wall lights, and the
// exit signs glow while the player stands in the wall's area, blue on the
// player's side (1), red otherwise. If none does, it is closed: walls drawn
// and solid, lights on, no signs. Walls, lights and signs look as the
// stage's background set ("BG01" to "BG06") says; another set gives no
// segments.
//
// Messages (category mask 0x400): 200094 {intsA: area kind, area id; intsB:
// side} sets the side of the wall's area for area kinds 0 and 1.
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/stage/gadget/gimmick_gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class Gimmick_PathWall : public GimmickGadgetBase {
public:
  static constexpr std::uint32_t kRecordSize = 144;
  // Record fields: the three lists of 48-byte elements (count / reference),
  // the label and the background set.
  static constexpr std::uint32_t kWallList = 64;
  static constexpr std::uint32_t kSignList = 80;
  static constexpr std::uint32_t kProbeList = 96;
  static constexpr std::uint32_t kLabelText = 112;
  static constexpr std::uint32_t kBackgroundText = 128;

  static constexpr std::int32_t kCodeAreaSide = 200094;
  // Codes 200,000 to 219,999.
  static constexpr std::int32_t kCategoryMask = 0x400;
  // The gadget database row whose model offset places the exit signs.
  static constexpr const char* kExitSignRow = "ACS_EXIT_SIGN";

  // Model flags of a wall model with and without the row's shadow.
  static constexpr std::uint32_t kWallModelShadowFlags = 16391;
  static constexpr std::uint32_t kWallModelFlags = 16389;

  // The wall light: a constant intensity (no swing), range, the light
  // manager's second value, and its height above the wall's foot.
  static constexpr float kLightIntensity = 20.0f;
  static constexpr float kLightRange = 2.0f;
  static constexpr float kLightValue = 10.0f;
  static constexpr float kLightHeight = 2.0f;

  // A list element as kept: position, rotation in radians (w 0), scale.
  struct Entry {
    ovn::math::Vector4 position;
    ovn::math::Vector4 rotation;
    ovn::math::Vector4 scale;
  };
  // One background set of the stage.
  struct Background {
    const char* name;
    const char* wallModel;
    const char* signEffect;
    float lightColour[4];
  };
  // One wall segment. The light is the light manager's (0: none).
  // placement is the segment's world transform (position, rotation in
  // radians, scale): the wall element taken through the gadget's position,
  // rotation and scale. The model stands there, and the collision and the
  // light stand at their offsets from it in the gadget's frame, so the
  // three agree however the gadget is turned or scaled.
  struct Segment {
    std::shared_ptr<AnimatedModel> model;
    std::shared_ptr<GadgetCollision> collision;
    std::int32_t lightId = 0;
    std::uint8_t dirty = 0;
    Entry placement;
    // The collision's centre from the wall's foot, in the gadget's frame.
    ovn::math::Vector4 collisionOffset;
  };

  // The background of the name id; null for a set not in the table.
  static const Background* findBackground(std::uint32_t nameId);

  // Reads the 144-byte placement record; a null record names nothing.
  Gimmick_PathWall(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                   const std::uint8_t* record, std::uint32_t dataId);
  // Stops the signs and removes the lights.
  ~Gimmick_PathWall() override;

  // The base's loading, then the segments (wall models and collisions)
  // until they have loaded, then the placement.
  bool query() override;
  void execute(float dt) override;
  // The area test; while active the gadget's model and, while closed, the
  // wall models.
  void draw(float dt) override;
  // The base's, then every segment placed anew from the gadget's transform
  // (model, and collision at the next segment update).
  void updateModelTransform() override;
  // The base's test without the gadget manager's halt switch.
  bool isActive() const override;
  // Called at the end of every active frame; nothing here.
  virtual void frameEndHook() {}

  void onMessage(const message::messageData& message);

  std::uint8_t firstFrameDone_ = 0;
  std::uint8_t open_ = 0;
  std::uint32_t backgroundId_ = 0;
  std::int32_t setUpStep_ = 0;
  std::vector<Entry> walls_;
  std::vector<Entry> signs_;
  std::vector<Entry> probes_;
  ovn::SimpleString signEffectName_;
  // One effect id per sign, 0 while none plays.
  std::vector<std::int32_t> signEffects_;
  std::uint8_t signsShown_ = 0;
  std::vector<Segment> segments_;
  std::int32_t side_ = 0;
  std::int32_t appliedSide_ = 0;

protected:
  // A wall model's frame: through the gadget base's further-model draw.
  virtual void drawSegment(float dt, AnimatedModel* model);
  // Plays the sign effect at position with rotation and scale, the gadget
  // as owner; the effect id, or 0 when the effect pool lacks it.
  virtual std::int32_t playSignEffect(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation,
                                      float scale);
  // Adds colour to the colour of the sign effect of id (the effect
  // manager's addColor).
  virtual void addSignColour(std::int32_t id, const float (&colour)[4]);

private:
  void readRecord(const std::uint8_t* record);
  void buildSegments(const Background& background);
  void setUpWallPlacement();
  // offset, given in the gadget's own frame, scaled and turned as the
  // gadget is (w 0).
  ovn::math::Vector4 alongGadget(const ovn::math::Vector4& offset) const;
  void placeSegments();
  void updateOpen();
  void placeLights();
  void updateSegments(float dt);
  // The player stands in the wall's area; false without a player.
  bool isPlayerInArea() const;
  void showSigns();
  void recolourSigns(std::int32_t side);
  void hideSigns();
  // Every light on while the passage is closed and the gadget enabled in
  // an active area.
  void switchLights();

  const Background* background_ = nullptr;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
