#pragma once
// RenderConfig: the singleton record of every tunable rendering parameter.
//
// It holds the switches and parameters of the post-effect chain, the global
// material, fog, sun and shadow parameters, clipping distances, the effect
// lighting, the screen-capture options, the chroma key, the clear colour and
// a set of debug switches. The post effects, layers, screens, models,
// particle effects, scene effects and event commands read and write the
// members directly; the operations below cover what needs more than a store.
// A member edited by a debug-window item carries the item's label in its
// comment (the label is the system's own name for it, e.g. "BloomThershold").
//
// Lifetime: RenderManager::create creates it (tag "RENDER CFG", current
// allocator) before the render manager, RenderManager::destroy destroys it.
// The record lives for the whole run; create installs updateScreenLayout as
// the graphics context's resize notification and destroy removes it.
//
// Debug window: when the debug window exists at construction (its folder
// operations are installed in hooks.debugWindow), every tunable member becomes
// an item of its folder "Render", labelled with the member's name. Without it
// debugFolder and layerFolder stay null and the folder operations do nothing;
// nothing in this program installs the debug window. The items' change
// callbacks call the public on...Changed operations below.
//
// Threads: the main thread, the task tree's distribution threads and event
// scripts write members while the render thread and the layer sub-threads
// read them; the record has no lock. A member that one thread writes while
// another may read it is accessed through readSetting / writeSetting (relaxed
// atomic access per scalar, relaxed_access.h): a vector may be seen half-updated for one frame,
// which a tunable tolerates. create and destroy run on the first thread while
// no render thread runs. Every operation here writes through writeSetting.

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "engine/core/matrix.h"
#include "engine/core/relaxed_access.h"
#include "engine/core/vector_math.h"

namespace ovn {

class MindowsFolder;
class Model;
class Texture;

// The damage effect's second layer: a strength, two parameters and a colour.
struct DamageLayer {
  float strength = 1.0f;
  float param[2] = {0.0f, 0.7f};
  float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// The kind of a debug-window item; a vector or colour item is a sub-folder of
// float items ("x", "y", "z", "w" or "R", "G", "B", "A") that share the range.
enum DebugItemKind : std::uint8_t {
  kDebugItemBool,       // one byte
  kDebugItemFloat,      // float
  kDebugItemInt,        // std::int32_t
  kDebugItemUInt,       // std::uint32_t
  kDebugItemVector2,    // 2 floats
  kDebugItemVector3,    // 3 floats
  kDebugItemVector4,    // 4 floats
  kDebugItemColorRGB,   // 3 floats
  kDebugItemColorRGBA,  // 4 floats
};

// One debug-window item: the window reads and writes *value directly and
// calls callback(userData, the address of its value pointer) after it changed
// the value. Numbers and vectors
// are edited from minimum to maximum in steps of step; bools ignore the three.
struct DebugItem {
  DebugItemKind kind = kDebugItemBool;
  const char* label = nullptr;
  void* value = nullptr;
  float minimum = 0.0f;
  float maximum = 0.0f;
  float step = 0.0f;
  void (*callback)(void* userData, void* valueAddress) = nullptr;
  void* userData = nullptr;
};

// A saved damage set-up: its flag says it is in use.
struct DamagePreset {
  bool enable = false;
  DamageLayer layer;
};

class RenderConfig {
public:
  // Change callback of a debug item: called with the item's user data after
  // the item changed its value.
  using ItemCallback = void (*)(void* userData, void* valueAddress);

  // What the record calls outside itself. The post-effect chain sits above
  // the renderer and installs its two functions when it is created (and
  // clears them when it is destroyed); the screens and the draw-command
  // builder install theirs when they are set up. A null entry is skipped (for
  // worldToScreen and colorGradingTable see the operations that use them).
  // Installed and cleared on the first thread while no frame runs.
  struct Hooks {
    // FinalShader::resetExposure: resets the exposure adaptation of the
    // final post-effect pass; the argument is the "AutoExposure" state that
    // follows.
    void (*resetExposure)(bool autoExposure) = nullptr;
    // Sets clearPending_ of the colour-filter post effect's CFilterShader, so
    // that its next pass only clears its work targets.
    void (*requestColorFilterClear)() = nullptr;
    // Writes exposure_ of screen 0 (the scene screen).
    void (*setSceneExposure)(float exposure) = nullptr;
    // Screen::worldToScreen of the calling thread's current screen with the
    // main-side cameras: x, y in 2D units, z the normalised depth.
    math::Vector4 (*worldToScreen)(const math::Vector4& worldPosition) = nullptr;
    // The DrawHelper's colour-grading table texture.
    Texture* (*colorGradingTable)() = nullptr;
    // The debug window's folder operations, installed while the debug window
    // exists (all four together). addFolder: a new sub-folder of parent (null:
    // the window's top folder), or null when it cannot be made. addItem: adds
    // the item to folder. deleteFolder: detaches the folder from its parent
    // and deletes it with its items. clearFolder: removes every item of it.
    struct DebugWindow {
      MindowsFolder* (*addFolder)(MindowsFolder* parent, const char* name) = nullptr;
      void (*addItem)(MindowsFolder* folder, const DebugItem& item) = nullptr;
      void (*deleteFolder)(MindowsFolder* folder) = nullptr;
      void (*clearFolder)(MindowsFolder* folder) = nullptr;
    } debugWindow;
  };
  static Hooks hooks;

  // Nothing when the record exists; otherwise allocates it (tag "RENDER CFG",
  // current allocator) and constructs it with the defaults below. Nothing is
  // created when the allocation fails.
  static void create();
  // Removes debugFolder from the debug window when both exist, frees the
  // record and clears the instance. Nothing when there is no record.
  static void destroy();
  // The record, or null before create and after destroy.
  static RenderConfig* getInstance();

  // When layerFolder exists and flag is not null: a bool item (label, flag,
  // callback, user data) in it, followed by an RGB item "ClearColor" on the
  // first three floats of clearColor (0 to 1, step 0.01). Otherwise nothing.
  void addLayerSwitch(std::uint8_t* flag, const char* label, ItemCallback callback, void* userData);
  // Removes every item of layerFolder when it exists.
  void clearLayerFolder();

  // screenLayout from the graphics context: (w/2, w/2, h/2, -h/2, 0.5, 0.5)
  // for the render size w x h, then the same for the 2D size. Nothing while
  // the graphics context does not exist. Called by the constructor and after
  // every back-buffer resize (on the render thread).
  void updateScreenLayout();
  // Stores the matrix in colorMatrix and its four rows in colorMatrixRows.
  void setColorMatrix(const math::Matrix4& matrix);
  // Resets the final pass's exposure adaptation, then stores "AutoExposure".
  void setAutoExposure(bool enable);

  bool isChromaKeyEnabled() const;
  // Copies of "KeyColor" and "HSVThreshold", the fourth float included.
  math::Vector4 getKeyColor() const;
  math::Vector4 getHsvThreshold() const;
  // colorGradingLut when "ColorGrading" "Enable" is on and a scene set one,
  // else the DrawHelper's table (null while that is not installed).
  Texture* getColorGradingLut() const;

  // ---- Timed filter requests (the final composite's update fades the
  // current values toward them, time in seconds; 0 takes effect at once) ----
  // Sets "DamageWeight", "DamageEnable", "DamageParam", "DamageColor" and both
  // fade floats; the second layer (the fade's start) becomes the current
  // values while the damage filter is active (damageActive_), else
  // damagePreset's layer when that preset is in use, else strength 0,
  // parameters (0, 0.7), colour (0, 0, 0, 1). A null param or color leaves
  // that member as it is.
  void setDamageEffect(bool enable, float weight, const float param[2], const float color[4], float fade);
  // "HazeEnable" and "HazeWeight" become the request; the fade starts from
  // the current weight while the haze is active, else from 0.
  void setHazeEffect(bool enable, float weight, float time);
  // The outline (colour-filter) mask: mode 0 off, 1 or 2; the fade starts
  // from the current weight while a mode is shown, else from 0.
  void setOutlineEffect(std::int32_t mode, float weight, float time);
  // A glow pulse of the colour filter: "Glowness2" = base + amount, the
  // amount multiplied by decay every frame, for duration seconds. Only
  // while an outline mode is requested; otherwise nothing.
  void startGlowPulse(float amount, float base, float duration, float decay);
  // Ends the pulse and sets "Glowness2" to 2.5.
  void stopGlowPulse();
  // Starts the radial blur around a world position: projects it on the
  // calling thread's current screen (main-side cameras). When the projected
  // depth is 1.0 or more (behind the far plane, or not a number), or the
  // position cannot be projected (no screen, no graphics context), nothing
  // changes. Otherwise "Center" = (x / 2D width, y / 2D height), the blur is
  // switched on with "MaxPower" = maxPower, "StopMagTime" = stopMagTime,
  // "StartMinTime" = stopMagTime + startDelay, "StopMinTime" = stopMinTime,
  // and its elapsed time and current power restart at 0.
  void startRadialBlur(const math::Vector4& worldPosition, float maxPower, float stopMinTime, float stopMagTime,
                       float startDelay);
  // Switches the scene effects off and returns their parameters to their
  // construction values when a scene's effect area is entered or left. full
  // also resets the damage preset, the radial and hit blur and sets the
  // silhouette's scene look; resetExposure also resets the exposure.
  void resetEffects(bool full, bool resetExposure);

  // ---- Change callbacks of the debug items ----
  // "Exposure": while "AutoExposure" is off or postFxSuppressed is set, the
  // scene screen's exposure becomes "Exposure".
  void onExposureChanged();
  // "CMTX: R to RGB", "CMTX: G to RGB", "CMTX: B to RGB", "CMTX: AddColor":
  // colorMatrix from colorMatrixRows (rows 0 to 2 as they are, row 3 with
  // its first three components and 1.0), through setColorMatrix.
  void onColorMatrixRowChanged();
  // "RADIAL BLUR" "Enable": switched off, its elapsed time and current power
  // become 0.
  void onRadialBlurEnableChanged();
  // "HIT BLUR" "Enable": switched off, its elapsed time and hitBlurDebugValue
  // become 0.
  void onHitBlurEnableChanged();
  // "SunAzimuth": sunChanged = true.
  void onSunAzimuthChanged();

  // ---- Members, in the record's order ----

  // Cleared to (0, 0, 0, 1) by the layer manager; the clear layer clears the
  // scene to its r, g, b with alpha 1.
  float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // The debug window's "Render" folder and its "LAYER" sub-folder (filled by
  // the layer manager); null without the debug window.
  MindowsFolder* debugFolder = nullptr;
  MindowsFolder* layerFolder = nullptr;

  bool flustumCulling = true;      // "FlustumCulling"
  bool reductionBuffer = false;    // "ReductionBuffer"
  bool forceReductEffect = false;  // "ForceReductEffect"
  bool enablePostFx = false;       // "EnablePostFx"
  // While set, bloom, god rays, edge bloom and hit blur are skipped and the
  // "Exposure" item always applies. Nothing in the system sets it.
  bool postFxSuppressed = false;
  bool enableFXAA = true;    // "EnableFXAA"
  bool bloomEnable = false;  // "BloomEnable"

  float bloomWeight = 0.3f;     // "BloomWeight"
  float bloomThershold = 2.9f;  // "BloomThershold"
  float bloomScale = 2.0f;      // "BloomScale"
  bool gaussEnable = true;      // "GaussEnable"
  float gaussVariance = 12.0f;  // "GaussVariance"

  bool autoExposure = false;                // "AutoExposure"
  float exposureSpeed = 0.1f;               // "ExposureSpeed"
  float exposure = 1.0f;                    // "Exposure"
  float exposureLimit[2] = {0.0f, 10.0f};  // "ExposureLimit"

  bool colorFilterEnable = true;  // "ColorFilterEnable"
  // Read by the colour-filter post effect only.
  std::uint8_t colorFilterBytes[2] = {0, 0};
  float colorFilterMultiply[4] = {1.0f, 1.0f, 1.0f, 0.0f};  // "ColorFilter(multiply)"

  // The colour-matrix filter's matrix (row vectors).
  math::Matrix4 colorMatrix = math::matrixIdentity();
  float cmtxYCbCrMult[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // "CMTX: YCbCr(mult)"
  float cmtxYCbCrAdd[4] = {0.0f, 0.0f, 0.0f, 0.0f};   // "CMTX: YCbCr(add)"

  // Custom filter.
  float glowBright = 0.6f;  // "GlowBright"
  float trailDrop = 0.8f;   // "TrailDrop"
  float glowness2 = 2.5f;   // "Glowness2"
  float cutoff = 0.9f;      // "Cutoff"
  float charaMask = 0.6f;   // "CharaMask"

  bool godrayEnable = false;                          // "GodrayEnable"
  float godrayWeight = 0.3f;                          // "GodrayWeight"
  float godrayColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};    // "GodrayColor"
  float godrayScale = 1.0f;                           // "GodrayScale"
  float godrayDir[4] = {0.0f, 1.0f, 0.0f, 0.0f};      // "GodrayDir"
  float godrayLerpSpeed = 1.0f;                       // "GodrayLerpSpeed"

  bool edgeBloomEnable = false;     // "EdgeBloom" "Enable"
  float edgeBloomScale = 1.0f;      // "EdgeBloom" "Scale"
  // While set, the character-mask layer ignores "EdgeBloom" "Enable" (no
  // debug item; nothing sets it yet).
  bool edgeBloomHold = false;
  bool sslrEnable = true;           // "SSLR" "Enable"
  float sslrDepthThr = 1.0f;        // "SSLR" "DepthThr"
  std::uint32_t sslrMaxSamples = 128;  // "SSLR" "MaxSamples"

  float hitBlurDebugColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};  // "HIT BLUR" "DebugColor"

  bool ezdofEnable = false;          // "EZDOF" "Enable"
  bool ezdofWithEffect = false;      // "EZDOF" "WithEffect"
  bool ezdofLiteMode = false;        // "EZDOF" "LiteMode"
  std::uint32_t ezdofNearTexLv = 0;  // "EZDOF" "NearTexLv"
  std::uint32_t ezdofFarTexLv = 0;   // "EZDOF" "FarTexLv"
  float ezdofBlurPower = 1.0f;       // "EZDOF" "BlurPower"
  float ezdofNear = 1.0f;            // "EZDOF" "Near"
  float ezdofFocal = 100.0f;         // "EZDOF" "Focal"
  float ezdofFar = 1000.0f;          // "EZDOF" "Far"
  float ezdofFocalRange = 10.0f;     // "EZDOF" "FocalRange"

  bool blur2DEnable = false;    // "2D BLUR" "Enable"
  float blur2DBlendAlpha = 1.0f;  // "2D BLUR" "BlendAlpha"
  float blur2DBlurPower = 0.5f;   // "2D BLUR" "BlurPower"

  bool negaPosiEnable = false;     // "NegaPosi" "Enable"
  float negaPosiWeight = 0.0f;     // "NegaPosi" "Weight"
  bool colorShiftEnable = false;   // "ColorShift" "Enable"
  float colorShiftOffset = 0.001f;  // "ColorShift" "Offset"

  // Copies of colorMatrix's rows; the first three components of each are
  // edited by "CMTX: R to RGB", "CMTX: G to RGB", "CMTX: B to RGB" and
  // "CMTX: AddColor".
  float colorMatrixRows[4][4] = {
      {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

  // Sky fog.
  float fogColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};  // "SKY FOG" "FogColor"
  float fogParameter = 0.001f;                    // "SKY FOG" "FogParameter"
  float fogBias = 1.0f;                           // "SKY FOG" "FogBias"
  float fogNear = 0.0f;                           // "SKY FOG" "FogNear"
  float fogDensity = 0.001f;                      // "SKY FOG" "FogDensity"
  // The scene's fog IBL texture (not owned); null unless a scene sets one.
  Texture* fogIbl = nullptr;

  // Colour balance.
  float whiteness = 1.0f;     // "Whiteness"
  float maxLuminance = 1.0f;  // "MaxLuminance"
  float illumBias = 1.0f;     // "IllumBias"
  float illumBlend = 1.0f;    // "IllumBlend"
  float projBlend = 1.0f;     // "PROJ MAP" "ProjBlend"

  // Two blocks of 27 floats (nine coefficients per colour channel) written by
  // the scene effects and read by the lighting code; zero except 0.5 at
  // positions 3, 7 and 11 of each.
  float ambientSH[2][27] = {};

  float charaLightPower = 1.0f;                                // "CharaLightPower"
  // The character-light target switch and the model it targets (null none);
  // the target carries its light-target mark. The viewer's current
  // character view sets them.
  std::uint8_t charaLightTargetSwitch = 0;
  Model* charaLightTarget = nullptr;
  float charaSpecularLightDir[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // "CHARA LIGHT" "SpecularLightDir"
  float charaSpecularLightCol[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // "CHARA LIGHT" "SpecularLightCol"
  float bgSpecularLightDir[4] = {1.0f, 1.0f, 1.0f, 1.0f};     // "BG LIGHT" "SpecularLightDir"
  float bgSpecularLightCol[4] = {1.0f, 1.0f, 1.0f, 1.0f};     // "BG LIGHT" "SpecularLightCol"

  bool colorMtxEnable = true;  // "ColorMtxEnable"

  float heightFog[4] = {-1000.0f, 0.1f, 1.0f, 0.0f};     // "SKY FOG" "HeightFog"
  float heightFogColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};   // "SKY FOG" "HeightFogColor"
  float skyColorFogBias = 1.0f;                          // "SKY COLOR" "FogBias"
  float skyColor[4] = {1.0f, 1.0f, 1.0f, 0.0f};         // "SKY COLOR" "SkyColor"

  float magicMaskAlpha = 0.8f;  // "MagicMaskAlpha"

  // Haze: the request ("HazeEnable", "HazeWeight"), its fade (time left and
  // duration, seconds) and start weight, and the current values that the
  // final composite's update derives each frame.
  bool hazeEnable = false;                  // "HazeEnable"
  float hazeWeight = 0.03f;                 // "HazeWeight"
  float hazeFade[2] = {0.0f, 0.0f};
  float hazeFadeStart = 0.0f;
  bool hazeActive_ = false;
  float hazeCurrentWeight = 0.0f;

  // Damage effect.
  bool damageEnable = false;                          // "DamageEnable"
  float damageWeight = 1.0f;                          // "DamageWeight"
  float damageParam[2] = {0.0f, 0.7f};                // "DamageParam"
  float damageColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};    // "DamageColor"
  DamageLayer damageLayer2;                           // the fade's start values
  float damageFade[2] = {0.0f, 0.0f};                 // time left, duration (seconds)
  // The current values, derived each frame by the final composite's update.
  bool damageActive_ = false;
  DamageLayer damageCurrent{0.0f, {0.0f, 0.7f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  // The outline (colour-filter) mask: the requested mode and weight, the
  // fade (time left, duration) and its start, and the current mode (0 off,
  // 1, 2) and weight.
  std::int32_t outlineRequestMode = 0;
  float outlineWeight = 1.0f;
  float outlineFade[2] = {0.0f, 0.0f};
  float outlineFadeStart = 0.0f;
  std::int32_t outlineMode_ = 0;
  float outlineCurrentWeight = 0.0f;
  // The glow pulse of the colour filter (drives "Glowness2").
  bool glowPulseActive = false;
  float glowPulseAmount = 0.0f;
  float glowPulseBase = 0.0f;
  float glowPulseDuration = 0.0f;
  float glowPulseDecay = 1.0f;
  float glowPulseElapsed = 0.0f;
  // The second damage block's switch (nonzero on), read by the model code.
  float secondDamageSwitch = 0.0f;
  // Saved and restored by the haze post effect: a flag and two weights.
  bool hazePresetEnable = false;
  float hazePreset[2] = {0.03f, 0.03f};
  // The preset setDamageEffect gives the second layer, and one more.
  DamagePreset damagePreset;
  DamagePreset damagePreset2;

  // Radial blur; driven by the event commands, the motion commands and the
  // hero actors.
  bool radialBlurEnable = false;                   // "RADIAL BLUR" "Enable"
  float radialBlurElapsed = 0.0f;
  float radialBlurStopMagTime = 0.0f;               // "RADIAL BLUR" "StopMagTime"
  float radialBlurStopMinTime = 0.0f;               // "RADIAL BLUR" "StopMinTime"
  float radialBlurStartMinTime = 0.0f;              // "RADIAL BLUR" "StartMinTime"
  float radialBlurMaxPower = 0.0f;                  // "RADIAL BLUR" "MaxPower"
  float radialBlurPower = 0.0f;                     // current power
  float radialBlurCenter[2] = {0.5f, 0.5f};         // "RADIAL BLUR" "Center", 0 to 1 of the 2D size
  // The second damage block's own parameters.
  bool secondDamageEnable = false;
  float secondDamageStrength = 1.0f;
  float secondDamageTimes[2] = {0.0f, 0.0f};

  // Hit blur.
  bool hitBlurEnable = false;            // "HIT BLUR" "Enable"
  float hitBlurElapsed = 0.0f;
  float hitBlurEndTime = 0.0f;           // "HIT BLUR" "EndTime"
  float hitBlurStartAlpha = 0.0f;        // "HIT BLUR" "StartAlpha"
  float hitBlurEndAlpha = 0.0f;          // "HIT BLUR" "EndAlpha"
  float hitBlurStartScale = 0.0f;        // "HIT BLUR" "StartScale"
  float hitBlurEndScale = 0.0f;          // "HIT BLUR" "EndScale"
  float hitBlurCenter[2] = {0.5f, 0.5f};  // "HIT BLUR" "Center"
  // The current values of the running hit blur.
  float hitBlurAlpha = 0.0f;
  float hitBlurScale = 0.0f;

  // Silhouette: the outline of hidden characters.
  bool silhouetteEnable = true;                              // "Silhouette" "Enable"
  bool silhouetteBlink = true;                               // "Silhouette" "Blink"
  bool silhouetteMaskBlink = true;                           // "Silhouette" "MaskBlink"
  bool silhouetteMaskOnlyHidden = false;                     // "Silhouette" "MaskOnlyHidden"
  float silhouetteColor[4] = {1.0f, 0.0f, 0.0f, 1.0f};       // "Silhouette" "Color"
  float silhouetteColor2[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  float silhouetteBlendRate = 0.7f;                          // "Silhouette" "BlendRate"
  float silhouetteIntensityMin = 0.0f;                       // "Silhouette" "IntensityMin"
  float silhouetteIntensityMax = 10.0f;                      // "Silhouette" "IntensityMax"
  float silhouetteBlinkTime = 2.0f;                          // "Silhouette" "BlinkTime"
  float silhouetteOutlineWidth = 0.1f;                       // "Silhouette" "OutlineWidth"
  bool silhouetteDrawAlphaOutline = false;                   // "Silhouette" "DrawAlphaOutline"

  bool colorGradingEnable = true;      // "ColorGrading" "Enable"
  float colorGradingBlendRate = 1.0f;  // "ColorGrading" "BlendRate"
  // A scene's colour-grading table (not owned); null unless a scene sets one.
  Texture* colorGradingLut = nullptr;

  // Shadow. The light direction is normalised at construction.
  float lightDir[4] = {-0.3015f, -0.9045f, -0.3015f, 0.0f};  // "LightDir"
  float shadowDarkness = 1.0f;                                // "ShadowDarkness"
  float shadowColor[4] = {0.5f, 0.5f, 0.5f, 0.0f};            // "ShadowColor"
  float shadowAperture = 500.0f;                              // "ShadowAperture"
  bool enableFootShadow = true;                               // "EnableFootShadow"
  std::int32_t shadowNumSlices = 3;                           // "ShadowNumSlices", 0 to 7

  // The exposure reset of the final pass: a request (the final composite
  // clears it, restarts the adaptation and switches automatic exposure on),
  // the reset exposure value and the one-shot switch (automatic exposure
  // goes off again once the adaptation has settled).
  bool exposureOverrideRequest = false;
  float exposureOverrideValue = 1.0f;
  bool exposureOverrideEnable = false;
  float exposureDelay = 0.2f;  // "ExposureDelay"

  // Clipping distances.
  float clipTime = 0.2f;       // "ClipTime"
  float clipCamOffset = 1.0f;  // "ClipCamOffset"
  float clipTestLen = 0.3f;    // "ClipTestLen"
  float visiLen1 = 50.0f;      // "VisiLen1"
  float visiLen2 = 100.0f;     // "VisiLen2"
  float visiLen3 = 250.0f;     // "VisiLen3"
  float visiLen4 = 40.0f;      // "VisiLen4"

  // Debug switches.
  bool drawShadowLightDir = false;    // "DrawShadowLightDir"
  bool drawSpecularLightDir = false;  // "DrawSpecularLightDir"
  bool drawGodrayDir = false;         // "DrawGodrayDir"
  bool drawPostFxList = false;        // "DrawPostFxList"
  bool drawMaterialNum = false;       // "DrawMaterialNum"
  bool hitBlurDebugDraw = false;      // "HIT BLUR" "DebugDraw"
  // Used by the debug viewer and the hit blur.
  std::uint64_t hitBlurDebugValue = 0;
  bool pauseMaterial = false;  // "PauseMaterial"
  // Materials advance their time by 1/30 s per frame while both are on, not
  // at all while only fixedStepMaterial is on.
  bool fixedStepMaterial = false;
  bool stepMaterial = false;
  float lightMapIntensity = 1.0f;
  // The seven SH shader constants a model uses when no character light
  // reaches it: white ambient (band 0 of (1, 1, 1)).
  float defaultSHConstants[7][4] = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f},
                                    {},                         {},                         {},
                                    {0.0f, 0.0f, 0.0f, 1.0f}};
  // "ForwardMaterial": one-shot, the screen clears it after the frame that
  // used it.
  bool forwardMaterial = false;
  bool drawAllBoundingSph = false;      // "DrawAllBoundingSph"
  bool ps4Mode = false;                 // "PS4Mode"
  float ps4ModeCameraHeight = 0.6f;     // "PS4ModeCameraHeight"
  bool drawPointLight = false;          // "DrawPointLight"
  // While 1, the lock-on shows its markers on the target and the player.
  std::uint8_t markerSwitch = 1;
  std::int32_t vertexCount2D = 256;     // "2DVertexCount"; written by the application at start-up

  // When set, the layers take their viewport from the first six floats of
  // screenLayout.
  bool viewportOverride = false;
  // While set, the luminance pass is held off and the texture transition
  // draws into fixedViewportRect (left, top, width, height, minimum and
  // maximum depth). No code of the renderer raises it.
  bool fixedViewport_ = false;
  float fixedViewportRect[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  // The texture transition of the colour fade: on while a texture fade
  // runs, its colour and weight (written by the colour-fade task).
  bool postFx2DEnable_ = false;
  float transitionColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float transitionWeight = 0.0f;
  // For the render size, then the 2D size: (centre x, half width, centre y,
  // negated half height, 0.5, 0.5).
  float screenLayout[12] = {};

  // Screen capture and texture sampling. The model code forces linear
  // magnification / minification, mip filtering and a zero LOD bias while
  // the four switches are on (capture mode switches them on).
  std::int32_t captureDataType = 3;  // "CaptureDataType", 0 to 3
  bool magFilterLinear = false;      // "MagFilterLinear"
  bool minFilterLinear = false;      // "MinFilterLinear"
  bool mipFilterEnable = false;      // "MipFilterEnable"
  bool lodBiasMax = false;           // "LodBiasMax"
  // Added to the LOD bias of every model texture sampler (slots 6 and 7
  // excepted).
  float textureLodBias = 0.0f;
  std::uint8_t captureReserved = 0;

  // Fog.
  bool hwFogEnable = true;                                           // "HwFogEnable"
  float expHeightColor[4] = {0.5647f, 0.8431f, 0.9255f, 1.0f};       // "ExpHeight" "Color"
  float expHeightDensity = 2.0f;                                     // "ExpHeight" "Density"
  float expHeightFalloff = 20.0f;                                    // "ExpHeight" "Falloff"
  float expHeightMaxOpacity = 1.0f;                                  // "ExpHeight" "MaxOpacity"
  float expHeightStartDistance = 0.0f;                               // "ExpHeight" "StartDistance"
  float expHeightCutoffDistance = 1e8f;                              // "ExpHeight" "CutoffDistance"
  float expHeightBasisHeight = 0.0f;                                 // "ExpHeight" "BasisHeight"
  float inscatteringExponent = 4.0f;                                 // "DirectionalInscattering" "Exponent"
  float inscatteringStartDistance = 1e8f;                            // "DirectionalInscattering" "StartDistance"
  float inscatteringColor[4] = {0.45f, 0.4f, 0.3f, 1.0f};            // "DirectionalInscattering" "Color"

  // Sun.
  float sunAzimuth[2] = {0.0f, 0.0f};                  // "SunAzimuth", -180 to 180
  float sunColor[4] = {3.0f, 2.88f, 2.847f, 0.0f};     // "SunColor"
  float sunScale = 1.0f;                               // "SunScale"
  float sunExponent = 1.0f;                            // "SunExponent"
  // Set at construction and by the "SunAzimuth" item.
  bool sunChanged = true;
  bool allProbe = false;          // "Enlighten" "AllProbe"
  bool fixedAlbedo = false;       // "Enlighten" "FixedAlbedo"
  bool chromaKeyEnable = true;    // "ChromaKey" "enable"

  // Chroma key of the keyed resolve copy (only the first three floats are
  // uploaded).
  float keyColor[4] = {0.23f, 0.68f, 0.11f, 0.0f};     // "KeyColor"
  float hsvThreshold[4] = {0.1f, 0.5f, 0.4f, 0.0f};    // "HSVThreshold"

  // Effect lighting, read by the particle effects.
  bool effectFogEnable = true;                                // "EffectFogEnable"
  bool effectFogFixCoef = false;                              // "EffectFogFixCoef"
  float effectFogCoef = 1.0f;                                 // "EffectFogCoef"
  bool effectSHEnable = true;                                 // "EffectSHEnable"
  float effectSHCoef = 1.0f;                                  // "EffectSHCoef"
  std::uint64_t effectRendererValue = 0;
  float effectIndirectLight[4] = {1.0f, 1.0f, 1.0f, 0.0f};    // "EffectIndirectLight"
  float effectDirectionalLightCoef = 1.0f;                    // "EffectDirectionalLightCoef"
  // Effect scales: an emitter record field of 0 takes these instead.
  float effectIntervalScale = 1.0f;
  float effectCountScale = 1.0f;
  float effectLifeScale = 1.0f;
  float effectDistanceScale = 1.0f;  // multiplies the emitters' float distances
  float effectSoftParticle = 1.0f;   // the soft-particle switch (non-zero: on)
  float effectEmissiveTone[2] = {1.0f, 1.0f};  // the emissive exposure compensation
  // Effect entries drawn only at full resolution draw in a reduced-resolution
  // pass too while this is set.
  std::uint8_t effectFullResolutionOption = 0;

private:
  RenderConfig();
  // Creates the "Render" folder and its items (with "LAYER" after
  // "GlobalMaterial") in the debug window.
  void registerDebugItems();
  ~RenderConfig() = default;
  RenderConfig(const RenderConfig&) = delete;
  RenderConfig& operator=(const RenderConfig&) = delete;
};

}  // namespace ovn
