#pragma once
// The pieces the hero select screen moves its cards with:
// - D2aObjCardSlider: the carousel's own animation and the eleven card and
//   check-box positions measured from its attach objects (left 0 to 4, the
//   centre, right 0 to 4), with the shadow and the effect view;
// - D2aObjSelectEffect: eight small effects scattered over twelve preset
//   points around the centre card, bursting when a hero is decided;
// - D2aObjSelectCard: one card layout ("basecamp_p_select_card_00");
// - D2aObjHeroListFrame: the hero list's frame with its caption and list
//   anchors.
// The screen owns the layouts (these never free them), steps them, and
// calls update once per frame after that.
//
// Threads: the owning screen's phases.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class Texture;
}

namespace vask {

// One measured position: index -1 until filled; colour RGBA 0 to 1.
struct CardAttachPoint {
  std::int32_t index = -1;
  float x = 0.0f;
  float y = 0.0f;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

namespace d2a_states {

inline constexpr R kCardSlider[] = {{"in", R::kGo, 1},
                                    {"loop", R::kGo, 1},
                                    {"slide_to_left", R::kGo, 1},
                                    {"slide_to_right", R::kGo, 1},
                                    {"out", R::kNone, 0}};
inline constexpr R kSelectEffect[] = {{"in", R::kGo, 1},
                                      {"loop", R::kGo, 1},
                                      {"exe_active_btndown", R::kGo, 1},
                                      {"slide_to_left", R::kGo, 1},
                                      {"slide_to_right", R::kGo, 1}};

}  // namespace d2a_states

// The effect view over "basecamp_g_select_chara_00" (0 "in", 1 "loop",
// 2 "exe_active_btndown", 3 "slide_to_left", 4 "slide_to_right", each
// going on to "loop"): the flash on "basecamp_p_eff_select_chara_00" and
// eight effect items on the children "com_g_eff_cyber_00" (0 to 2 idle,
// 3 to 7 burst). It places nothing until started (mode 0: idle items
// appear at random, one each 20 frames at most) or burst (mode 1: burst
// items every 4 frames; after the sixth, 20 frames of rest, then mode 0).
class D2aObjSelectEffect : public D2aObjStateTable<d2a_states::kSelectEffect> {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kDecide = 2, kSlideLeft = 3, kSlideRight = 4 };
  enum Mode : std::int32_t { kIdlePlacement = 0, kBurstPlacement = 1, kNoPlacement = 2 };
  static constexpr std::int32_t kItems = 8;
  static constexpr std::int32_t kIdleItems = 3;
  static constexpr std::int32_t kPoints = 12;
  static constexpr std::int32_t kBurstFrames = 4;
  static constexpr std::int32_t kRestFrames = 20;
  static constexpr std::int32_t kLastBurst = 5;
  // The preset points (x, y), 0 to 5 for effects facing right, 6 to 11
  // for mirrored ones.
  static constexpr float kPointTable[kPoints][2] = {{60, 130},   {-340, 210}, {210, 390},  {-290, 470},
                                                    {-260, 730}, {250, 720},  {-280, 355}, {400, 245},
                                                    {-340, 610}, {270, 570},  {190, 785},  {-50, 910}};

  D2aObjSelectEffect() = default;
  explicit D2aObjSelectEffect(ovn::D2aTask* task);

  // Finish detection and the flash; then each item that is free (not
  // playing, or in state 3) is placed as the mode asks while no countdown
  // runs, and updated; then the countdown steps.
  void update(float dt) override;
  // setState (state, forwards, force), then idle placement.
  void startEffects(std::int32_t state);
  // "exe_active_btndown" and the flash's "to_active" (forced); burst
  // placement from this frame.
  void startDecideBurst();
  // A mirrored item (its object's x scale below 0 at frame 0) takes a
  // point of 6 to 11, another of 0 to 5: a random one, or the next free one
  // after it (wrapping, ten more tries); with none free the side's lowest.
  // The item's object moves to the point.
  void placeEffect(std::int32_t n);

  std::int32_t mode() const { return mode_; }
  void setMode(std::int32_t mode) { mode_ = mode; }
  std::int32_t countdown() const { return countdown_; }
  void setCountdown(std::int32_t frames) { countdown_ = frames; }
  std::int32_t burstCount() const { return burstCount_; }
  // The point item n stands on (-1: none yet, or n outside 0 to 7).
  std::int32_t usedPoint(std::int32_t n) const;
  const ovn::SimpleVector<RoomSelectEffectItem>& items() const { return items_; }
  const D2aObjToActive& flash() const { return flash_; }

private:
  std::int32_t pickEffectPosition(std::int32_t lowest, std::int32_t highest) const;
  bool isPointUsed(std::int32_t point) const;

  D2aObjToActive flash_;
  ovn::SimpleVector<RoomSelectEffectItem> items_;
  ovn::SimpleVector<std::int32_t> usedPoints_;
  std::int32_t countdown_ = 0;
  std::int32_t burstCount_ = -1;
  std::int32_t mode_ = kNoPlacement;
};

// The carousel view (0 "in", 1 "loop", 2 "slide_to_left",
// 3 "slide_to_right", 4 "out"; 0 to 3 go on to "loop", "out" stops the
// view), the shadow on "com_p_bg_shadow_lower_00" and the effect view on
// "basecamp_g_select_chara_00" (depth -4985).
class D2aObjCardSlider : public D2aObjStateTable<d2a_states::kCardSlider> {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kSlideLeft = 2, kSlideRight = 3, kOut = 4 };
  static constexpr std::int32_t kSidePoints = 5;
  static constexpr float kEffectDepth = -4985.0f;

  D2aObjCardSlider() = default;
  // Binds the parts and measures the attach points (a null layout: none).
  explicit D2aObjCardSlider(ovn::D2aTask* task);

  void onFinished(std::int32_t state) override;
  // Finish detection, the shadow and the effect view.
  void update(float dt) override;
  // The view's "in", the shadow's "loop", the effects' "in" (forced); the
  // effects start idle placement.
  void openCardView();
  void closeCardView();
  // The effects burst.
  void decideCardView();
  bool isEffectBurstOver() const;
  bool isDecidePlaying() const;

  // "n_attach_charapic" of the effect view's layout, evaluated: its
  // transform (x, y, w, h, depth), its colour (RGBA) and alpha (1 without
  // the layout). Outputs are left as they are when the object is missing.
  void getCentreAttachTransform(float out[5]) const;
  void getCentreAttachColour(float out[4]) const;
  float getCentreAttachAlpha() const;
  // The same for an object of the carousel layout.
  void getAttachTransform(std::uint32_t nameId, float out[5]) const;
  void getAttachColour(std::uint32_t nameId, float out[4]) const;
  float getAttachAlpha(std::uint32_t nameId) const;

  // Card and check-box points in the order left 0 to 4, centre, right 0 to
  // 4; a position whose objects are missing has no record.
  const ovn::SimpleVector<CardAttachPoint>& cardPoints() const { return cardPoints_; }
  const ovn::SimpleVector<CardAttachPoint>& checkboxPoints() const { return checkboxPoints_; }
  const D2aObjSimpleLoop2& shadow() const { return shadow_; }
  D2aObjSelectEffect& effects() { return effects_; }
  const D2aObjSelectEffect& effects() const { return effects_; }

private:
  void computeAttachPoints();
  // Point index from the objects of side position side (0 to 4).
  void addSidePoint(std::int32_t index, std::int32_t side, const char* attach, const char* checkbox,
                    const char* back, float frame);
  void addCentrePoint(float frame);

  D2aObjSimpleLoop2 shadow_;
  D2aObjSelectEffect effects_;
  ovn::SimpleVector<CardAttachPoint> cardPoints_;
  ovn::SimpleVector<CardAttachPoint> checkboxPoints_;
};

// One card (0 "loop_active", 1 "loop_passive", both replayed) with the
// depth last written to its pictures. Each operation does nothing without
// a layout.
class D2aObjSelectCard : public D2aObjLoopActivePassive {
public:
  D2aObjSelectCard() = default;
  explicit D2aObjSelectCard(ovn::D2aTask* task) : D2aObjLoopActivePassive(task) {}

  // An already loaded texture on "t_card_00".
  void setCardTexture(const ovn::Texture& texture);
  // "_root_" at x, and at y less the card's own offset ("n_card"'s y times
  // its x scale, at frame 0) times scale; nothing without "n_card".
  void setCardPosition(float x, float y, float scale);
  void setCardScale(float sx, float sy);
  // "_root_"'s colour (RGBA 0 to 1).
  void setCardColour(const float rgba[4]);
  // The same colour on "t_bg_00" and "t_card_00".
  void setCardTint(const float rgba[4]);
  // The depth of "t_bg_00" and "t_card_00", written only when it changes.
  void setCardDepth(std::int32_t depth);
  void setRootDepth(float depth);
  std::int32_t depth() const { return depth_; }

private:
  std::int32_t depth_ = 0;
};

// The hero list's frame (0 "in", 1 "loop") over the screen's list layout.
class D2aObjHeroListFrame : public D2aObjSimpleInLoop {
public:
  D2aObjHeroListFrame() = default;
  explicit D2aObjHeroListFrame(ovn::D2aTask* task) { constructHeroListFrame(task); }

  // Binds the layout and hides its "list_p_caption_00".
  void constructHeroListFrame(ovn::D2aTask* task);
  // "m_name_00" and "m_detail_00"; "t_icon_00" shown only with a name.
  void setHeroCaption(const HeroCaptionRecord& record);
  // "n_list" plus "n_attach_list" (or "n_attach_scrollbar"), x and y at
  // frame 0; out is left as it is when either is missing.
  void getListAttachPosition(float out[2]) const;
  void getScrollbarAttachPosition(float out[2]) const;
  // "n_item_anime_a"'s evaluated colour (RGBA); out left without it.
  void getListItemAnimColour(float out[4]) const;

private:
  void attachPosition(std::uint32_t attachId, float out[2]) const;
};

}  // namespace vask
