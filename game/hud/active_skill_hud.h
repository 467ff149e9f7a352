#pragma once
// ActiveSkillHud: the radial selector of the player character's four active
// skills (kind 0x8, task name "ActiveSkillHud"), shown at the centre of the
// screen while the player holds the active-skill mode: the direction keys
// (key plate), a glowing ring, the icon group (askill_icon.h) and a line
// plate with each skill's name. At most one exists (setTask).
//
// Slot s (0 to 3) is the player's active-skill slot s, triggered by action
// 14 + s; slots 0 to 3 sit up, left, right and down of the centre C =
// (1200, 675) in layout pixels. Every layer runs one animation scheme:
// states 0 hidden, 1 in (1/6 s of scale, 1/3 s of alpha), 2 shown, 4 out
// (1/12 s); the HUD turns itself invisible once all four are hidden again.
//
// `tracked_` lists the characters whose class marks the skills that suit
// them: first the player's own, then the engaged enemy heroes (180078,
// 180079), one entry a name hash.
//
// MarkTexTask holds the character's skill-icon atlas
// ("ui_hud_icon_askill_chNNN_00.dds"); it becomes active once its texture
// no longer loads.
//
// Threads: the query, the message handler and the set-up run in serial
// phases; the update and drawing on the collision-parallel pass, which
// only this object's state and the draw helper's thread layer touch.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "engine/core/simple_string_wide.h"
#include "game/hud/askill_icon.h"
#include "game/ui/hud_base.h"

namespace vask {

// What the active-skill panel is made with, from the HUD set-up record: the
// player's character kind id and actor name hash, its four active-skill
// ids (0 empty), and two lists of equipment ids that feed the markers (0
// empty).
struct ActiveSkillConfig {
  std::int32_t charaId = -1;
  std::int32_t actorId = 0;
  std::int64_t skillCount = 4;
  std::int32_t skills[4] = {};
  std::int32_t equipment[8] = {};
  std::int32_t sharedEquipment[4] = {};
};

// A plain task holding one character's skill-icon atlas.
class MarkTexTask final : public ovn::TaskBase {
public:
  static constexpr const char* kTag = "MarkTexTask";
  static constexpr const char* kNameFormat = "ui_hud_icon_askill_ch%03d_00.dds";
  MarkTexTask(ovn::TaskBase* parent, std::int32_t charaId);
  // True once the texture no longer loads (loaded or failed).
  bool query() override;
  const ovn::Texture& texture() const { return texture_; }
  std::int32_t charaId() const { return charaId_; }

private:
  ovn::Texture texture_;
  std::int32_t charaId_;
};

// One of the selector's layers' show and hide animation (icon group
// aside, which runs its own with a burst state).
struct ActiveSkillFade {
  static constexpr std::int32_t kHidden = 0;
  static constexpr std::int32_t kIn = 1;
  static constexpr std::int32_t kShown = 2;
  static constexpr std::int32_t kOut = 4;
  static constexpr float kScaleTime = 1.0f / 6.0f;
  static constexpr float kAlphaTime = 1.0f / 3.0f;
  static constexpr float kOutTime = 1.0f / 12.0f;

  void show();
  void hide();
  // Advances by dt seconds; scale and alpha follow.
  void update(float dt);
  // How far the layer is in (0 to 1): the scale timer in state 1 (the
  // alpha timer with alphaPaced), the out timer in state 4.
  float progress(bool alphaPaced) const;
  float scaleAt(float startScale, bool alphaPaced) const { return startScale + (1.0f - startScale) * progress(alphaPaced); }
  float alpha() const;

  std::int32_t state = kHidden;
  float scaleTimer = 0.0f;
  float alphaTimer = 0.0f;
};

class ActiveSkillHud final : public HudInstance<ActiveSkillHud> {
public:
  static constexpr const char* kTag = "ActiveSkillHud::setTask";
  static constexpr std::uint32_t kKind = 0x8;
  static constexpr std::int32_t kCategoryMask = 0xA01;
  static constexpr float kCentre[2] = {1200.0f, 675.0f};
  static constexpr const char* kRingTexture = "ui_hud_bg_askill_00_00.dds";
  static constexpr const char* kLineTexture = "ui_hud_line_askill_00_00.dds";
  static constexpr float kKeyPlateStartScale = 0.6f;
  static constexpr float kRingStartScale = 0.25f;
  static constexpr float kLineStartScale = 0.6f;
  static constexpr float kKeyPlateDepth = -5110.0f;
  static constexpr float kRingDepth = -5100.0f;
  static constexpr float kRingGlowDepth = -5101.0f;
  static constexpr float kLineDepth = -5100.0f;
  static constexpr float kNameDepth = -5101.0f;
  static constexpr std::int32_t kNameFont = 7;
  static constexpr float kNameSize = 28.0f;
  static constexpr std::int32_t kFirstActionCode = 14;

  struct Tracked {
    std::int32_t nameHash = 0;
    bool own = false;
  };

  // The instance; a new one under parent with config when there is none.
  static ActiveSkillHud* setTask(ovn::TaskBase* parent, const ActiveSkillConfig& config) {
    return createOnce(parent, &config);
  }
  ~ActiveSkillHud() override;

  // True once every layer's texture has loaded; the layers are then built
  // at their start values.
  bool query() override;
  // Hidden, the names filled, tracked_ seeded with the player; true.
  bool isReady() override;
  void collisionParallelUpdate(float dt) override;
  // The update, while the pause menu is open.
  void collisionParallelUpdatePaused(float dt) override;
  void collisionParallelPostUpdate(float dt) override;
  void onOwnedTaskDeleted(ovn::TaskBase* task) override;

  // Made visible; every layer starts its in-animation.
  void show();
  // While visible and with flag set, every layer starts its out-animation.
  void hide(bool flag);

  // argb (0xAARRGGBB) with its RGB made grey (100, 100, 100) while the
  // slot's gauge cools down.
  std::uint32_t activeSkillSlotColor(std::int32_t slot, std::uint32_t argb) const;
  // argb unchanged when the slot's gauge exists, is not cooling down and
  // has a skill; else grey, for a slot outside 0-3 too.
  std::uint32_t activeSkillIconColor(std::int32_t slot, std::uint32_t argb) const;

  const ActiveSkillConfig& config() const { return config_; }
  const ovn::SimpleVector<Tracked>& tracked() const { return tracked_; }
  const ASkillIcon& icons() const { return icons_; }
  ASkillIcon& icons() { return icons_; }
  MarkTexTask* markTask() const { return markTask_; }
  const ActiveSkillFade& keyPlateFade() const { return keyPlate_; }
  const ActiveSkillFade& ringFade() const { return ring_; }
  const ActiveSkillFade& lineFade() const { return lines_; }
  // The name of slot s (empty without a skill) and its measured width.
  const ovn::SimpleStringWide& slotName(std::int32_t slot) const { return names_[slot & 3]; }
  float slotNameWidth(std::int32_t slot) const { return nameWidths_[slot & 3]; }
  // The layers' vertices: x, y in the first two floats of each 4.
  const float (*keyPlatePositions() const)[4] { return keyPositions_; }
  const std::uint32_t* keyPlateColours() const { return keyColours_; }
  const float (*ringPositions() const)[4] { return ringPositions_; }
  const std::uint32_t* ringColours() const { return ringColours_; }
  const float (*linePositions() const)[4] { return linePositions_; }
  const float (*lineUvs() const)[4] { return lineUvs_; }
  const std::uint32_t* lineColours() const { return lineColours_; }
  // Where slot s's name is drawn (its top-left corner) and in what colour.
  void namePlacement(std::int32_t slot, float out[2], std::uint32_t& argb) const;

  // Recomputes the icon group's markers from tracked_.
  void recomputeMarkers();

private:
  friend class HudInstance<ActiveSkillHud>;
  ActiveSkillHud(ovn::TaskBase* parent, const ActiveSkillConfig* config);

  void onMessage(const message::messageData& message);
  void onEngaged(std::int32_t nameHash);
  void onSkillsChanged(const message::appendData& in);
  void update(float dt);
  void buildKeyPlate();
  void buildRing();
  void buildLinePlates();
  void fillNames();
  void drawLayers();
  std::int32_t classOfHero(std::int32_t nameHash) const;

  ActiveSkillFade keyPlate_;
  ActiveSkillFade ring_;
  ASkillIcon icons_;
  ActiveSkillFade lines_;
  ovn::SimpleVector<Tracked> tracked_;
  ActiveSkillConfig config_;
  MarkTexTask* markTask_ = nullptr;
  ovn::Texture keyTexture_;
  ovn::Texture ringTexture_;
  ovn::Texture lineTexture_;
  bool built_ = false;
  ovn::SimpleStringWide names_[4];
  float nameWidths_[4] = {};
  float keyPositions_[24][4] = {};
  float keyUvs_[24][4] = {};
  std::uint32_t keyColours_[24] = {};
  float ringPositions_[24][4] = {};
  float ringUvs_[24][4] = {};
  std::uint32_t ringColours_[24] = {};
  float linePositions_[72][4] = {};
  float lineUvs_[72][4] = {};
  std::uint32_t lineColours_[72] = {};
  message::MessageSubscription subscription_;
};

}  // namespace vask
