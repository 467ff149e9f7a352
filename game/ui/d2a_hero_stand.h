#pragma once
// D2aHeroStand: the large standing picture of one character (a hero or one
// of the two masters): a layout "charapic_g_stand_ch%03d_m%02d_00.d2b"
// (kind, model number) with blinking eyes on its blink/lip part and two
// faces that can be cross-faded. The picture slides in and out and plays
// the active and passive states of menu items:
//
//   0 "loop"  1 "a_to_b"  2 "out_to_right"  3 "in_from_right"
//   4 "out_to_left"  5 "in_from_left"  6 "loop_passive"  7 "to_active"
//   8 "loop_active"  9 "exe_active_btndown"  10 "to_passive"
//
// with the automatic moves 7, 8 -> 8, 9 -> 7 and 10 -> 6 at their labels'
// ends. A kind without a stand picture, or a stand loaded without the event
// manager or the event texture database, shows the fallback layout of kind
// 1 without blink textures.
//
// D2aHeroStandList: a task that pre-loads one stand for each of the 29
// characters that have stand pictures; a singleton.
//
// Ownership: a stand owns its layout (unless given one) and its textures;
// on destruction its textures and its own layout go to the delayed delete
// (the render thread may still draw them this frame).
//
// Threads: the owning menu's task thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "game/ui/d2a_face_anim.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aHeroStand {
public:
  static constexpr std::int32_t kStandKindCount = 29;
  static constexpr std::int32_t kFallbackKind = 1;

  // Owns its layout; the costume from the event flag of the kind when the
  // event manager exists, else the character's default costume.
  explicit D2aHeroStand(std::int32_t kind);
  // As above; a costume other than 0 is used as given.
  D2aHeroStand(std::int32_t kind, std::int32_t costume);
  // Owns its layout; the event flag only with useCostume.
  D2aHeroStand(std::int32_t kind, bool useCostume, bool alternateFaceWanted);
  // A layout the caller owns and updates; nothing is loaded.
  D2aHeroStand(std::int32_t kind, ovn::D2aTask* layout);
  virtual ~D2aHeroStand();
  D2aHeroStand(const D2aHeroStand&) = delete;
  D2aHeroStand& operator=(const D2aHeroStand&) = delete;

  // Nothing when a layout exists or the stand does not own its layout.
  void load(std::int32_t kind, std::int32_t costume);
  void reload(std::int32_t kind);
  // True when ready.
  bool updateLoading();
  // dt in seconds.
  void update(float dt);
  void draw();

  void playState(std::int32_t state, bool loop);
  bool isPlayingState(std::int32_t state) const;
  bool isStateEnded(std::int32_t state) const;
  ovn::D2aTask* setDisplay(bool on);
  void setPosition(float x, float y);
  void setSize(float w, float h);
  // The frame-0 keys of the five channels of "_root_".
  void setTransform(const float values[5]);
  // Channel 4 of every object of the tree, when depth changed.
  void setDepth(float depth);
  void resetDepth();
  // rgba 0 to 1: every key of red, green and blue (but the tint
  // exclusions) and of alpha.
  void setColor(const float rgba[4]);
  void showAlternateFace();
  void showNormalFace();
  bool isAlternateFaceShown() const { return alternateShown_; }

  static const char* stateLabelName(std::int32_t state);
  // The kinds with stand pictures, in table order (kStandKindCount).
  static std::int32_t standKindAt(std::int32_t index);
  static bool hasStandPicture(std::int32_t kind);
  // "%03d"/"%02d" names of a kind and model number; false (out empty) when
  // a number does not fit its pattern.
  static bool formatLayoutName(char* out, std::uint32_t size, std::int32_t kind, std::int32_t model);
  static bool formatBlinkLipName(char* out, std::uint32_t size, std::int32_t kind, std::int32_t model);
  static bool formatFaceName(char* out, std::uint32_t size, const char* part, std::int32_t kind, std::int32_t model,
                             std::int32_t variant, std::int32_t number);

  // Owners clear it when the face must stay still; a blink in progress
  // still finishes.
  bool blinkEnabled_ = true;

  std::int32_t loadState() const { return loadState_; }
  std::int32_t kind() const { return kind_; }
  std::int32_t costume() const { return costume_; }
  std::int32_t model() const { return model_; }
  std::int32_t state() const { return state_; }
  float depth() const { return depth_; }
  ovn::D2aTask* layout() const { return layout_; }
  const D2aObjLoopAToB& blinkLip() const { return blinkLip_; }
  const FaceAnimTimer& timer() const { return timer_; }
  const ovn::Texture& blinkTexture(std::int32_t i) const { return blink_[i < 0 || i > 2 ? 0 : i]; }
  // The files requested: the blink textures 0 to 2, the lip 3, the
  // alternate blink 4 and lip 5, the layout 6 ("" when none).
  const char* requestedPath(std::int32_t slot) const;

private:
  static std::int32_t chooseCostume(std::int32_t kind, bool useEventFlag);
  void init(std::int32_t kind, bool ownsLayout, bool useCostume, bool alternateWanted);
  void setUpBlinkLip();
  void stepBlink(float dt);
  bool texturesLoading();
  void requestTexture(std::int32_t slot, ovn::Texture& texture, const char* name);

  std::int32_t loadState_ = 0;
  std::int32_t kind_ = 0;
  std::int32_t costume_ = 0;
  std::int32_t model_ = 1;
  ovn::D2aTask* layout_ = nullptr;
  D2aObjLoopAToB blinkLip_;
  FaceAnimTimer timer_;
  ovn::Texture blink_[3];
  ovn::Texture lip_;
  ovn::Texture alternateBlink_;
  ovn::Texture alternateLip_;
  bool alternateWanted_ = false;
  bool alternateShown_ = false;
  bool tableKind_ = false;
  std::int32_t state_ = 0;
  float depth_ = 0.0f;
  bool ownsLayout_ = false;
  bool useCostume_ = true;
  ovn::SimpleVector<std::uint32_t> tintExclusions_;
  // The files requested, by slot (requestedPath).
  char paths_[7][64] = {};
};

class D2aHeroStandList : public ovn::TaskBase {
public:
  // The singleton, created under parent when absent.
  static D2aHeroStandList* createInstance(ovn::TaskBase* parent);
  static D2aHeroStandList* getInstance();
  ~D2aHeroStandList() override;

  // Creates the stands at its first call, then true once all are ready.
  bool query() override;
  D2aHeroStand* find(std::int32_t kind) const;
  static constexpr std::int32_t count() { return D2aHeroStand::kStandKindCount; }

private:
  explicit D2aHeroStandList(ovn::TaskBase* parent);

  ovn::SimpleVector<D2aHeroStand*> stands_;
  std::int32_t loadState_ = 0;
};

}  // namespace vask
