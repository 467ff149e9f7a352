#pragma once
// Gadget icons of the minimap (category 3): one per gadget of the gadget
// manager's state registry and map mode. Every kind draws one sprite of
// the icon atlas (pool icon 0) at its screen position through drawSprite,
// which draws nothing without an entry or while the gadget's sector is
// jammed, and then the icon's active markers (slot 0 the general rings,
// slot 1 the target frame, each of 64 x 64). The kinds differ in cell,
// colour, size, rotation, depth and the rule that shows them; the capture
// point (icon_gadget_capture_point.h) draws its own quads.
//
// The entry (GadgetStateRecord) is not owned: the gadget manager keeps it
// for the stage. An icon without an entry draws nothing and ignores
// updates; without a minimap getDepth is 0, isFiltered false and the
// markers sit at (0, 0). Colours are RGBA in 0..1.
//
// Threads: the minimap's passes. The icon owns its markers.

#include <cstdint>
#include <memory>

#include "game/hud/minimap/emphasis_marker.h"
#include "game/hud/minimap/minimap_icon.h"
#include "game/ui/progress_timer.h"

namespace ovn {
class Texture;
}

namespace vask {

struct GadgetStateRecord;

class IconGadgetBase : public MinimapIcon {
public:
  enum IconType : std::int32_t {
    kWall = 1,
    kItemFolder = 2,
    kBlackBox = 3,
    kMagicBase = 4,
    kVirusSprinkler = 5,
    kWarpHole = 6,
    kCapturePoint = 7,
    kFireWall = 8,
    kMarker = 9,
  };
  enum MarkerSlot : std::uint64_t { kMarkerGeneral = 0, kMarkerTarget = 1, kMarkerCount = 2 };
  static constexpr float kSpriteSize = 64.0f;

  IconGadgetBase(const GadgetStateRecord* entry, const ovn::Texture* texture, std::int32_t subKind,
                 std::int32_t iconType);
  ~IconGadgetBase() override;

  // With an entry, each active marker follows the screen position.
  void update(float dt) override;
  // The gadget's sector is jammed (sector 0 without an entry); false
  // without a minimap.
  bool isFiltered() const override;
  // The depth of "ICON_GADGET_SHIELD"; 0 without a minimap.
  float getDepth() const override;
  // Appends the general rings and the target frame at position (screen
  // units), 64 x 64; nothing once both exist.
  virtual void createMarkers(const float position[2]);
  // Nothing without an entry or while filtered; else the sprite centred at
  // (x, y), then every active marker.
  virtual void drawSprite(float dt, float x, float y, float depth, float width, float height, float rotation,
                          const float uv[4], std::uint32_t colour, const ovn::Texture* texture,
                          std::uint32_t blend);
  virtual void refreshTeamColor() {}

  // The markers at the minimap place of the entry's world position.
  void createMarkersAtGadget();
  // Slot 1 in green and looping, slot 0 in colourRow once; a slot above 1
  // is ignored.
  void startMarker(std::uint64_t slot, std::uint32_t colourRow);
  void stopMarker(std::uint64_t slot);
  bool isAnyMarkerActive() const;
  EmphasisMarker* marker(std::uint64_t slot) const;

  const GadgetStateRecord* getEntry() const { return entry_; }
  std::int32_t getIconType() const { return iconType_; }
  const ovn::Texture* getTexture() const { return texture_; }
  const float* getUv() const { return uv_; }
  const float* getColour() const { return colour_; }
  std::uint64_t getMarkerCount() const { return markerCount_; }

protected:
  // The sprite at the screen position with the icon's uv_ and texture_,
  // blend 0.
  void drawAtScreen(float dt, float depth, float size, float rotation, const float colour[4]);
  // The depth of a kind index; 0 without a minimap.
  static float kindDepthOf(std::int32_t kind);
  void setAtlasCell(std::int32_t cell);

  const GadgetStateRecord* entry_;
  std::int32_t iconType_;
  const ovn::Texture* texture_;
  float uv_[4] = {};
  float colour_[4];
  std::uint64_t markerCount_ = 0;
  std::unique_ptr<EmphasisMarker> markers_[kMarkerCount];
};

// A shield wall (type 1): shown while the gadget is on; switched off it
// fades out over 1/3 s, switched on it shows at once.
class IconGadgetWall final : public IconGadgetBase {
public:
  enum Phase : std::int32_t { kHidden = 0, kVanishing = 1, kShown = 7 };
  static constexpr float kFadeSeconds = 1.0f / 3.0f;

  IconGadgetWall(const GadgetStateRecord* entry, const ovn::Texture* texture);
  void update(float dt) override;
  void draw(float dt) override;
  bool isShown() const override;

  std::int32_t getPhase() const { return phase_; }
  float getAngle() const { return angle_; }
  // angle_ folded into 0..pi.
  float getDrawAngle() const;
  const float* getOffset() const { return offset_; }
  const float* getWallColour() const { return wallColour_; }

private:
  void setPhase(std::int32_t phase);

  std::int32_t phase_ = kShown;
  float offset_[2] = {};
  float wallColour_[4] = {1.0f, 180.0f / 255.0f, 0.0f, 1.0f};
  float angle_ = 0.0f;  // radians, the entry's angle + pi
  ProgressTimer phaseTimer_;
};

// A warp hole (type 4): shown while its state is not 0.
class IconGadgetWarpHole final : public IconGadgetBase {
public:
  IconGadgetWarpHole(const GadgetStateRecord* entry, const ovn::Texture* texture);
  void draw(float dt) override;
  bool isShown() const override;
};

// A magic base (type 23): shown in state 1. Online it takes the holder's
// colour and tells the rules when it is taken (220011) or lost (220012),
// category 2048, ints [1000, messageValue].
class IconGadgetMagicBase final : public IconGadgetBase {
public:
  static constexpr std::int32_t kCodeTaken = 220011;
  static constexpr std::int32_t kCodeLost = 220012;
  static constexpr std::int32_t kMessageCategory = 2048;
  static constexpr std::int32_t kInfoKind = 1000;
  static constexpr float kDepth = -5030.0f;
  static constexpr float kSize = 0.8f * kSpriteSize;

  IconGadgetMagicBase(const GadgetStateRecord* entry, const ovn::Texture* texture);
  void update(float dt) override;
  void draw(float dt) override;
  bool isShown() const override;
  // Online with a live player: yellow without a holder, blue for the
  // player's team, red for another.
  void refreshTeamColor() override;
  std::int32_t getLastState() const { return lastState_; }

private:
  std::int32_t lastState_ = 0;
};

// A virus sprinkler (type 25): shown in state 3.
class IconGadgetVirusSprinkler final : public IconGadgetBase {
public:
  IconGadgetVirusSprinkler(const GadgetStateRecord* entry, const ovn::Texture* texture);
  void draw(float dt) override;
  bool isShown() const override;
};

// A fire wall (type 26): shown while active, 32 units scaled by the map's
// scale factor, turned by the entry's angle + pi.
class IconGadgetFireWall final : public IconGadgetBase {
public:
  static constexpr float kDepth = -5005.0f;
  static constexpr float kSize = 32.0f;

  IconGadgetFireWall(const GadgetStateRecord* entry, const ovn::Texture* texture);
  void draw(float dt) override;
  bool isShown() const override;
  const float* getSpriteScale() const { return spriteScale_; }

private:
  float spriteScale_[2] = {1.0f, 1.0f};
};

// An item folder (type 50 in state 3): shown while active; online only to
// its own team.
class IconGadgetItemFolder final : public IconGadgetBase {
public:
  IconGadgetItemFolder(const GadgetStateRecord* entry, const ovn::Texture* texture);
  void draw(float dt) override;
  bool isShown() const override;
};

// A black box (type 50 in state 5): white, shown while active.
class IconGadgetBlackBox final : public IconGadgetBase {
public:
  IconGadgetBlackBox(const GadgetStateRecord* entry, const ovn::Texture* texture);
  void update(float dt) override;
  void draw(float dt) override;
  bool isShown() const override;
};

// A marker gadget (type 101): no sprite; its general rings and a sector's
// four-piece target frame.
class IconGadgetMarker final : public IconGadgetBase {
public:
  IconGadgetMarker(const GadgetStateRecord* entry, const ovn::Texture* texture);
  void createMarkers(const float position[2]) override;
  void draw(float dt) override;
};

}  // namespace vask
