#pragma once
// vask::SceneEffectArea: the permanent task that decides how the scene
// looks, one instance among the system tasks of the top-priority task.
//
// It keeps scene-look sets (SceneEffectParam): six base sets (0 the stage's
// file, 1 "ui_2dscene.sa", 2 "ui_loading.sa", 3 and 4 the stage select, 5
// the viewer), the special sets of heroes' special attacks and events, and
// one set per scene-effect area of the stage. Every frame it picks the set
// that applies (the area the camera was reported in, message 20025), blends
// the current set toward it, lets event commands override single groups of
// values, and in the swap hands the result, with the screen effects
// (dimming, two state effects, jamming, background blur, wind) and the
// brightness option, to the render settings, the directional light and the
// published values that the character lights and model wind read. It owns
// the 2D screen filters (Filter2DEffect, its child).
//
// ".sa" files are JSON text: "default_scene_effect_ps4" (or
// "default_scene_effect") holds the default record, "areas" one record per
// area ("scene_effect_ps4" or "scene_effect"); a record holds group
// objects ("bloom", "godray", ..., "wind") whose missing keys keep their
// values.
//
// The task starts inactive and loads the special and base sets, then waits
// for the post-effect chain's haze, the end of the start-up sequence and the
// blood model; loading a stage file makes it inactive again until the file
// and its textures are in.
//
// Above-library services (the battle scene, the dead camera, the player,
// the event manager, the actor groups, the blood model) are reached
// through Services, which the game installs; without them the scene has no
// battle, no events and no blood model.
//
// Threads: creation, execute, messages, loading and the overrides on the
// task tree's thread; the swap, which writes the render settings, the light
// and the published values, runs on a distribution thread beside other
// tasks' swaps and holds lookLock() while it does (as must any other swap
// that writes the scene look); draw on a distribution thread. Readers of
// the published values read them in the draw phase.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/load/json_core.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"
#include "engine/core/vector_math.h"
#include "game/stage/scene_effect_param.h"

namespace ovn {
class JsonArray;
class JsonElement;
class JsonObject;
class Texture;
}  // namespace ovn

namespace vask {

// A model of the scene look (the blood model): the game makes it from the
// resource library, above this one.
class SceneEffectModel {
public:
  virtual ~SceneEffectModel() = default;
  // True while the model or its parts still load.
  virtual bool isLoading() = 0;
  // Places the model at world and runs its update and draw for dt seconds.
  virtual void draw(const ovn::math::Matrix4& world, float dt) = 0;
};

class SceneEffectArea final : public ovn::TaskBase {
public:
  using Vector4 = ovn::math::Vector4;

  // What the scene look asks of the libraries above it; a null entry
  // answers false (no battle, no event, no model).
  struct Services {
    // The battle scene exists: its event-time mode (0 none) and hero
    // special state (0 none).
    bool (*battleScene)(std::int32_t& eventTimeMode, std::int32_t& heroSpecialState) = nullptr;
    // The dead camera runs and its unit has the view.
    bool (*isDeadCameraShowing)() = nullptr;
    // The player actor is a hero with parameter block 1 in use, and that
    // block asks for the dimmed look.
    bool (*playerWantsDimmedLook)() = nullptr;
    // An event of that trigger kind, or coroutine mode, plays.
    bool (*isEventPlayingByTrigger)(std::int32_t trigger) = nullptr;
    bool (*isEventPlayingByMode)(std::int32_t mode) = nullptr;
    // The event manager's control flag (set while a script waits for a
    // button).
    bool (*isEventControlFlagSet)() = nullptr;
    // The position of the first active entry of actor group n.
    bool (*findGroupEntry)(std::int32_t group, Vector4& position) = nullptr;
    // A new blood model that loads "gim_blood.mdl" (tag
    // "SceneEffectArea::bgandromedaModel_", flags 0x4005); null when it
    // cannot be made.
    SceneEffectModel* (*createBloodModel)() = nullptr;
  };
  static void setServices(const Services* services);

  // Message codes (category 2; the task subscribes with 0x202).
  enum Message : std::int32_t {
    kMessageHideMaps = 20001,
    kMessageShowMaps = 20002,
    kMessageStopAreas = 20003,
    kMessageResumeAreas = 20004,
    kMessageStateEffectBOff = 20005,
    kMessageStateEffectBOn = 20006,
    kMessageJamming = 20007,
    kMessageIsolateMap = 20010,
    kMessageRestoreMaps = 20011,
    kMessageLoadBackground = 20024,
    kMessageAreaReport = 20025,
    kMessageBloodPosition = 180118,
  };
  // Bits of the override flags.
  enum OverrideGroup : std::uint32_t {
    kOverrideBloom = 0x01,
    kOverrideColorSetting = 0x02,
    kOverrideDamage = 0x04,
    kOverrideFog = 0x08,
    kOverrideColorBalance = 0x10,
    kOverrideLight = 0x20,
    kOverrideDof = 0x40,
  };
  static constexpr std::int32_t kBaseSetCount = 6;
  // Swaps a texture stays alive after it was queued for release.
  static constexpr std::int32_t kReleaseCountdown = 5;

  // Creates the task (tag "SceneEffectArea") under parent unless it exists or
  // parent is null; returns the instance (null without one).
  static SceneEffectArea* createInstance(ovn::TaskBase* parent);
  static SceneEffectArea* getInstance();
  // The two screen-filter weights of the scene look (0.3 and 0.6 until a
  // scene sets others); kept without an instance, so that a scene may set
  // them before its area exists and restore them after it is gone.
  static constexpr float kDefaultFilterWeightA = 0.3f;
  static constexpr float kDefaultFilterWeightB = 0.6f;
  static void setScreenFilterWeights(float a, float b);
  static float getScreenFilterWeightA();
  static float getScreenFilterWeightB();
  // Held by every swap that writes the scene look (the render settings,
  // the lights, the published values).
  static ovn::thread::Mutex& lookLock();

  ~SceneEffectArea() override;

  // ---- Task slots ----
  // The load states (see updateLoading).
  bool query() override { return updateLoading(); }
  void execute(float dt) override;
  // While paused, area selection, blends and the blur fade stand still.
  void executePaused(float) override {}
  void draw(float dt) override;
  void swap(float dt) override;

  // One step of the load states; true only from the two ready steps.
  bool updateLoading();
  bool loadSpecialSets();
  bool loadBaseSets();

  // ---- Stage files and looks ----
  // Every area set's textures to the release list, the area list emptied,
  // the built-in defaults handed over at once, then the file loads into
  // base set 0 and the task waits inactive. position is not used.
  void loadStageSceneEffect(const char* fileName, const Vector4& position);
  // The active base set becomes the look at once; every temporary effect
  // is reset.
  void applyArea();
  // The menus' common look, taken when a menu leaves the main menu's scene
  // or comes back from an event replay: the area applied again (once more,
  // with the change flag cleared first, when the flag was set, so that the
  // next hand-over takes the area's own set), then "COMMON.sa" loads as the
  // stage's set (loadStageSceneEffect).
  void loadCommonLook();
  // The base set applyArea takes (0 the stage's look; tools switch it).
  std::int32_t activeBaseIndex() const { return activeBaseIndex_; }
  void setActiveBaseIndex(std::int32_t index) { activeBaseIndex_ = index; }
  // Blends the current set to target over seconds (0, or an inactive task:
  // at once).
  void blendTo(const SceneEffectParam& target, float seconds);
  // The first special set with id; else the one with id -1 (unless id is
  // -1); else the active base set.
  const SceneEffectParam& findSpecialSet(std::int32_t id) const;
  // The hand-over on the instance, when it exists.
  static void applyNow();
  void setFxaaEnabled(bool on);
  // The blur weight is still moving toward its end.
  bool isBlurFading() const;

  // ---- .sa files ----
  // Starts loading name (through the path resolver into 128 characters;
  // "_sd.sa" in place of the first ".sa" with "LowQualityModel" on). A name
  // that does not fit is refused with a notice and not requested: the
  // handle then holds nothing, which counts as a failed load.
  void loadSceneEffectFile(ovn::LH_Json& handle, const char* name);
  // False (target unchanged) when the document has no root object; else the
  // default record into target, the area list from "areas", the handle
  // released.
  bool parseSceneEffectFile(ovn::LH_Json& handle, SceneEffectParam& target);
  // The target's textures released, then every group present read.
  void parseSceneEffect(const ovn::JsonObject& record, SceneEffectParam& target);
  void parseAreas(const ovn::JsonArray& areas);
  // A colour object by its first member: "r" (converted to HSV when
  // convert), "h" or "y" as read; (0, 0, 0, 1) for any other form.
  static Vector4 readColor(const ovn::JsonElement* color, bool convert);
  static Vector4 rgbToHsv(const Vector4& rgb);
  static Vector4 hsvToRgb(const Vector4& hsv);
  // RGB interpolation between two HSV colours, back to HSV.
  static Vector4 blendColor(const Vector4& from, const Vector4& to, float t);
  // Several colours, four at a time, with the values of the one-colour
  // forms: *out[i] = blendColor(*from[i], *to[i], t); out[i] =
  // hsvToRgb(*in[i]).
  static void blendColors(const Vector4* const* from, const Vector4* const* to, Vector4* const* out,
                          std::uint32_t count, float t);
  static void hsvToRgbColors(const Vector4* const* in, Vector4* out, std::uint32_t count);
  // The second half of blendColors: *out[i] is the RGB blend of fromRgb[i]
  // and toRgb[i] (hsvToRgbColors of the ends) back in HSV.
  static void blendRgbColors(const Vector4* fromRgb, const Vector4* toRgb, Vector4* const* out, std::uint32_t count,
                             float t);
  // Every texture of set to the release list; the pointers cleared.
  void releaseSetTextures(SceneEffectParam& set);
  // "LUT_Name", "IBL_Name" or "SpecularIBL": base set 0's texture of that
  // kind released, a new one loaded from name (none for an empty name) and
  // the current set pointed at it.
  void setBaseTextureByKey(const char* key, const char* name);

  // ---- Selection and blends ----
  void selectArea();
  // Writes every field of the current set from t between from and to.
  void blendSets(const SceneEffectParam& from, const SceneEffectParam& to, float t);
  void messageReceiver(const vask::message::messageData& message);

  // ---- The home base pause's override: two factors and its switch ----
  void setPauseOverrideFactors(float first, float second) {
    pauseOverrideFactors_[0] = first;
    pauseOverrideFactors_[1] = second;
  }
  void setPauseOverride(bool on) { pauseOverrideOn_ = on; }
  bool isPauseOverrideOn() const { return pauseOverrideOn_; }
  float pauseOverrideFactor(std::int32_t index) const {
    return index >= 0 && index < 2 ? pauseOverrideFactors_[index] : 0.0f;
  }

  // ---- Overrides (the event commands); each setter begins its group ----
  void beginOverride(std::uint32_t groups);
  void clearOverride(std::uint32_t groups);
  void setBloomEnable(bool on);
  void setBloomWeight(float value);
  void setBloomThreshold(float value);
  void setBloomScale(float value);
  void setGaussEnable(bool on);
  void setGaussVariance(float value);
  void setColorSettingEnable(bool on);
  void setColorMtxEnable(bool on);
  void setColorFilterMultColor(const Vector4& hsv);
  void setColorMtxR2rgb(const Vector4& row);
  void setColorMtxG2rgb(const Vector4& row);
  void setColorMtxB2rgb(const Vector4& row);
  void setColorMtxAddColor(const Vector4& hsv);
  void setColorMtxMultYcb(const Vector4& value);
  void setColorMtxAddYcb(const Vector4& value);
  void setDamageEnable(bool on);
  void setDamageWeight(float value);
  void setDamageParam(const float param[2]);
  void setDamageColor(const Vector4& hsv);
  void setFogColor(const Vector4& hsv);
  void setFogDensity(float value);
  void setColorBalanceWhiteness(float value);
  void setColorBalanceLuminance(float value);
  void setColorBalanceBias(float value);
  void setColorBalanceBlend(float value);
  // The brightness option (the options' display adjustment), held to 0 to
  // 10 (a value that is not finite counts as 5); the look is rebuilt.
  void setBrightness(float value);
  float brightness() const { return brightness_; }
  void setLightPower(float value);
  void setDirectionalLightDirection(const Vector4& direction);
  void setDirectionalLightColor(const Vector4& hsv);
  void setLightSyncMode(std::int32_t mode);
  void setShadowMapAperture(float value);
  void setShadowColor(const Vector4& hsv);
  void setEzDofEnable(bool on);
  void setEzDofWithEffect(bool on);
  void setEzDofLiteMode(bool on);
  void setEzDofNearTexLv(std::int32_t level);
  void setEzDofFarTexLv(std::int32_t level);
  void setEzDofPower(float value);
  void setEzDofNear(float value);
  void setEzDofFocal(float value);
  void setEzDofFocalRange(float value);
  void setEzDofFar(float value);

  // ---- Hand-over and screen effects ----
  // The current set, with the overrides, state effects and brightness
  // applied, into the render settings, the light and the published values.
  // Nothing while the render settings do not exist.
  void handOver();
  void updateBlurWeight(float dt);
  void updateStateEffectA(float dt);
  void updateStateEffectB(float dt);
  void updateJamming(float dt);
  // Each moves set (the set being handed over) toward its effect.
  void applyStateEffectA(SceneEffectParam& set);
  void applyStateEffectB(SceneEffectParam& set);
  void applyJamming(SceneEffectParam& set);
  // Effect B off, or reset and on (messages 20005 and 20006).
  void setStateEffectB(bool on);
  void resetStateEffectB();
  // Message 20007: 0 ends jamming at once (the effect fades out); 1 and 2
  // request that level; other levels are ignored.
  void requestJamming(std::int32_t level);
  // Hides or shows render layers 19, 20 and 21.
  void setBackgroundLayersHidden(bool hidden);
  // The current screen's view direction turned 10 degrees about its right
  // axis (w 0).
  Vector4 cameraLightDirection() const;
  // Visits the release list once (one swap).
  void releaseStep();

  // ---- State (the screens and event commands write some of it directly) ----
  // Which base set is the home look: 0 stage, 1 2D scene, 2 loading screen,
  // 3 and 4 stage select, 5 viewer.
  std::int32_t activeBaseIndex_ = 0;
  SceneEffectParam current_;
  // The colours of the last blend's two ends and their RGB forms: a blend
  // runs between the same two sets frame after frame, so the ends are
  // converted again only when one of their colours changes (compared bit
  // for bit).
  static constexpr std::uint32_t kBlendColors = 12;
  Vector4 blendEndsHsv_[2][kBlendColors] = {};
  Vector4 blendEndsRgb_[2][kBlendColors] = {};
  bool blendEndsHeld_ = false;
  SceneEffectParam applied_;
  SceneEffectParam baseSets_[kBaseSetCount];
  ovn::SimpleVector<SceneEffectSpecialSet> specialSets_;
  bool dirty_ = false;
  std::int32_t lightSyncMode_ = 0;
  ovn::SimpleVector<TextureReleaseEntry> releaseList_;
  SceneEffectParam blendFrom_;
  SceneEffectParam blendTo_;
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.5f;
  bool blending_ = false;
  ovn::SimpleVector<SceneEffectAreaEntry> areas_;
  std::int32_t currentArea_ = -1;
  std::int32_t lastBadAreaIndex_ = -1;
  bool selectionSuspended_ = false;
  // Override block: one bit per group, the group values, the colour
  // filter's multiply colour (HSV; white when the group's override begins)
  // and the overriding light sync mode.
  std::uint32_t overrideFlags_ = 0;
  SceneEffectParam overrides_;
  Vector4 overrideColorFilterMult_{0.0f, 0.0f, 1.0f, 1.0f};
  std::int32_t overrideLightSyncMode_ = 0;
  // The brightness option (0 to 10); its writers set dirty_.
  float brightness_ = 5.0f;
  bool backgroundHidden_ = false;
  std::int32_t loadState_ = 0;
  std::int32_t loadIndex_ = -1;
  std::int32_t requestedJamming_ = 0;

  // Background blur: the pause pages and 2D events write it directly.
  float blurWeight_ = 1.0f;
  bool blurOn_ = false;
  float blurFadeSeconds_ = 0.3f;
  float blurBlendAlpha_ = 1.0f;
  float blurPower_ = 0.3f;
  Vector4 blurOverlayColor_{0.1f, 0.1f, 0.2f, 0.6f};

  // An oscillator between low and high at rate per second, rising first.
  struct Oscillator {
    bool falling = false;
    float value = 0.0f;
    float low = 0.0f;
    float high = 0.0f;
    float rate = 0.0f;
    void step(float dt);
  };
  // The violet (A) and red (B) state effects and jamming (C).
  struct StateEffect {
    bool on = false;
    float weight = 0.0f;
    float targetHue = 0.0f;
    Oscillator saturation;
    Oscillator value;
  };
  StateEffect effectA_;
  StateEffect effectB_;
  std::int32_t jammingLevel_ = 0;
  StateEffect jamming_;
  float jammingDensityWeight_ = 0.0f;
  Oscillator jammingDensity_;

  // ---- Published values (written in the swap, read by the render side
  // and the draw phase) ----
  // "sh_light_power", "ibl_intensity_bg", "ibl_intensity_chara",
  // "skin_light_intensity" of the current set.
  float publishedLightIntensities_[4] = {1.0f, 1.0f, 1.0f, 0.4f};
  // Normalised directional light direction (w 0) and its colour as stored
  // (HSV).
  Vector4 publishedLightDirection_{0.0f, -1.0f, 0.0f, 0.0f};
  Vector4 publishedLightColor_{1.0f, 1.0f, 1.0f, 1.0f};
  // Background and character light colours (RGB, w 0).
  Vector4 publishedBgLightColor_{1.0f, 1.0f, 1.0f, 0.0f};
  Vector4 publishedCharaLightColor_{1.0f, 1.0f, 1.0f, 0.0f};
  std::int32_t directionalLightId_ = -1;
  // Character dimming factor (1 undimmed), luminance dimming factor and FOV
  // factor.
  float pauseOverrideFactors_[2] = {1.0f, 1.0f};
  bool pauseOverrideOn_ = false;
  float charaDimmingFactor_ = 1.0f;
  float luminanceDimmingFactor_ = 1.0f;
  float fovFactor_ = 1.0f;
  // Wind: curve-offset and wave intensity, and the world direction (w 0).
  float windCurveOffsetIntensity_ = 0.2f;
  float windWaveIntensity_ = 0.1f;
  Vector4 windDirection_{1.0f, 0.0f, 0.0f, 0.0f};
  float windTime_ = 0.0f;
  // The IBL textures chosen at the last hand-over (not owned; null: none).
  ovn::Texture* specularIblInUse_ = nullptr;
  ovn::Texture* fogIblInUse_ = nullptr;
  // The blood model and where it stands (message 180118).
  SceneEffectModel* bgandromedaModel_ = nullptr;
  Vector4 bloodPosition_{0.0f, 0.0f, 0.0f, 1.0f};

private:
  explicit SceneEffectArea(ovn::TaskBase* parent);
  // The installed services, or a set of null entries.
  static const Services& services();
  // Ready step of states 4 and -1 (withLook: applyArea and selectArea).
  bool readyStep(bool withLook);
  void queueRelease(ovn::Texture* texture);
  // Override block values of groups copied from one set into another.
  static void copyGroups(SceneEffectParam& to, const SceneEffectParam& from, std::uint32_t groups);
  void handOverLocked();
  void resetStateEffects();

  ovn::LH_Json file_;
  ovn::Texture* jammingIbl_ = nullptr;
  vask::message::MessageSubscription* subscription_ = nullptr;
};

}  // namespace vask
