#pragma once
// SectorInfoHud: the panel at the right edge of the battle screen that
// describes the sector the player is in: a framed plate titled
// "SYS_MES_sec_info", the sector's rank as a large number and either up to
// twelve sector markers (two rows of six) or a rank gauge that grows with the
// rank. At rank 2 four red diamonds pulse around the number, the number
// flashes and the plate glows; the embedded SectorRankHUDEffect plays its
// particle effect for ranks 1 and 2.
//
// The territory rules feed it with 200108 (integer list [area id]; second
// list [marker total, lit count, first, second, third threshold, value,
// rank]; byte list [display mode, non-zero markers]) each time a sector is
// entered or changes, and 200113 when it is left. It slides 50 pixels in
// (1/6 s) when the player enters a sector and out when the player leaves.
// 1 and 100001 suppress the effect, 3, 4, 100005 and 100006 lift that; 5
// stops all drawing for the rest of the battle; 220104 closes; 220132
// [byte] enables or disables the panel and its effect.
//
// The panel draws itself: three fixed triangle lists of textured quads
// (204, 78 and 24 vertices, rewritten in place every frame) and two texts;
// after construction it allocates only when the title or number text
// changes. A HUD element of kind 0x100 (task name "SectorRankInfoHud"), a
// singleton.
//
// Threads: constructed, destroyed and messaged by task code in serial
// phases; the HUD-parallel passes run on a distribution thread and touch
// only the panel's own members.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/resource/texture.h"
#include "game/hud/panels/sector_rank_hud_effect.h"
#include "game/ui/hud_base.h"
#include "game/ui/progress_timer.h"

namespace vask {

// A batch of textured quads, six vertices (two triangles) each.
template <std::uint32_t Quads>
struct SectorQuadBatch {
  static constexpr std::uint32_t kVertices = Quads * 6;
  float positions[kVertices][4] = {};
  float uvs[kVertices][4] = {};
  std::uint32_t colors[kVertices] = {};
};

struct SectorMarker {
  enum State : std::int32_t { kHidden = 0, kAppearing = 1, kShown = 2, kDisappearing = 3 };
  std::int32_t state = kHidden;
  std::int32_t markQuad = -1;   // batch A
  std::int32_t frameQuad = -1;  // batch A
  std::int32_t glowQuad = -1;   // batch B
  ProgressTimer timer;
  float slide[2] = {};
  std::uint8_t lit = 0;
};

struct SectorRankGauge {
  float slide[2] = {};
  float alpha = 1.0f;
  std::int32_t rank = 0;
  std::uint8_t active = 0;
  float firstRatio = 0.0f;
  float secondRatio = 0.0f;
};

class SectorInfoHud final : public HudInstance<SectorInfoHud> {
public:
  static constexpr const char* kTag = "SectorInfoHud::instance_";
  static constexpr std::uint32_t kKind = 0x100;
  static constexpr std::int32_t kCategoryMask = 0xC21;
  static constexpr const char* kPlateTexture = "ui_hud_sector_info_00_01.dds";
  static constexpr const char* kDiamondTexture = "test_ui_com_square_frame_00.dds";
  static constexpr const char* kTitleKey = "SYS_MES_sec_info";
  static constexpr std::uint64_t kMarkerCount = 12;
  static constexpr float kDiamondLoopSeconds = 1.3333334f;

  enum State : std::int32_t { kHidden = 0, kOpening = 1, kShown = 2, kClosing = 3 };
  // Batch A quads: the plate, the gauge pieces 1 to 9, the marker frames,
  // the marker marks. Batch B: the plate glow, the marker glows.
  static constexpr std::int32_t kGaugeQuad = 1;
  static constexpr std::int32_t kFrameQuad = 10;
  static constexpr std::int32_t kMarkQuad = 22;

  using BatchA = SectorQuadBatch<34>;
  using BatchB = SectorQuadBatch<13>;
  using BatchC = SectorQuadBatch<4>;

  // The instance when there is one; none is made for a null parent.
  static SectorInfoHud* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  ~SectorInfoHud() override;

  // False while a texture or the rank effect loads; then lays the quads out
  // and answers true.
  bool query() override;
  // dt in seconds of unpaused game time.
  void hudParallelUpdate(float dt) override;
  // The same, only while the in-battle pause menu is open.
  void hudParallelUpdatePaused(float dt) override;
  // The batches and texts while visible, enabled, allowed by the event
  // runtime, enabled for drawing and not stopped.
  void hudParallelPostUpdate(float dt) override;
  // Hidden; fetches and measures the title.
  bool isReady() override;

  // Nothing while no panel exists.
  static void onMessage(const message::messageData& message);
  void open();
  void close();
  void setRankNumber(std::int32_t rank);
  void updateMarkers(std::int32_t total, std::int32_t litCount);

  std::int32_t state() const { return state_; }
  bool isMarkerMode() const { return markerMode_ != 0; }
  std::int32_t rank() const { return rank_; }
  bool isStopped() const { return stopped_ != 0; }
  bool isPanelEnabled() const { return panelEnabled_ != 0; }
  std::int32_t previousTotal() const { return previousTotal_; }
  const ProgressTimer& timer() const { return timer_; }
  const SectorMarker& marker(std::uint64_t i) const { return markers_[i]; }
  const SectorRankGauge& gauge() const { return gauge_; }
  const SectorRankHUDEffect& rankEffect() const { return rankEffect_; }
  const BatchA& batchA() const { return batchA_; }
  const BatchB& batchB() const { return batchB_; }
  const BatchC& batchC() const { return batchC_; }
  const ovn::SimpleStringWide& title() const { return title_; }
  const ovn::SimpleStringWide& number() const { return number_; }
  std::uint32_t titleColor() const { return titleColor_; }
  std::uint32_t numberColor() const { return numberColor_; }
  std::uint32_t numberOutlineColor() const { return numberOutlineColor_; }
  const float* titleSlide() const { return titleSlide_; }
  const ovn::Texture& plateTexture() const { return plate_; }

private:
  friend class HudInstance<SectorInfoHud>;
  explicit SectorInfoHud(ovn::TaskBase* parent);

  void handle(const message::messageData& message);
  void layout();
  void update(float dt);
  // The opening and closing slides share one step over their table.
  void stepSlide(float dt, bool opening);
  void stepShown(float dt);
  void placeMarker(SectorMarker& marker);
  void stepMarker(SectorMarker& marker, float dt);
  void layoutGauge();
  void updateGauge();
  void setGaugeValues(float value, float first, float second, float third);

  message::MessageSubscription subscription_;
  std::int32_t state_ = kHidden;
  std::uint8_t markerMode_ = 0;
  ovn::Texture plate_;
  ovn::Texture diamond_;
  BatchA batchA_;
  BatchB batchB_;
  BatchC batchC_;
  ProgressTimer timer_;
  SectorMarker markers_[kMarkerCount];
  SectorRankGauge gauge_;
  SectorRankHUDEffect rankEffect_;
  ovn::SimpleStringWide title_;
  float titleSlide_[2] = {};
  std::uint32_t titleColor_ = 0xFFFFFFFFu;
  std::uint32_t titleShadowColor_ = 0xFFFFFFFFu;
  float titleWidth_ = 0.0f;
  ovn::SimpleStringWide number_;
  float numberSlide_[2] = {};
  std::uint32_t numberColor_ = 0xFFFFFFFFu;
  std::uint32_t numberOutlineColor_ = 0xFFFFFFFFu;
  float numberWidth_ = 0.0f;
  std::uint8_t panelEnabled_ = 1;
  std::int32_t rank_ = 0;
  std::int32_t previousTotal_ = 0;
  std::uint8_t stopped_ = 0;
};

}  // namespace vask
