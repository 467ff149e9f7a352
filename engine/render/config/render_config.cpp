/*
 * Holds the one shared record of render and post-effect settings, with its lifetime, its
 * debug-window folder tree and the calls that start, blend or reset effects. Requests store target
 * values, timings and a starting point in the record through writeSetting, and read current state
 * through readSetting. The debug window is given the addresses of the same members, and a few
 * items call back into the record so that derived state follows an edit. Links to the rest of the
 * engine go through optional function pointers in hooks, so the debug window's pointers have to be
 * filled before create() for the folders to be made during construction. A back-buffer resize
 * reaches the record through a hook that create() installs and destroy() removes.
 */
#include "engine/render/config/render_config.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/diag/profiler.h"
#include "engine/render/device/graphics_context.h"

namespace ovn {

// Entries may be null. Most calls below test their entry first; registerDebugItems and FolderPaths
// instead rely on the debugWindowExists() check made by the constructor.
RenderConfig::Hooks RenderConfig::hooks;

namespace {

// The release store in create() pairs with the acquire load in getInstance(), so a thread that
// sees the pointer also sees the finished constructor's writes.
std::atomic<RenderConfig*> instance{nullptr};

// The graphics context calls this after every back-buffer resize.
void updateScreenLayoutHook() {
  // A resize may arrive while there is no record: destroy() clears the instance before it takes
  // this hook away. The pointer is loaded once, so the one tested is the one used.
  if (RenderConfig* config = RenderConfig::getInstance()) config->updateScreenLayout();
}

// Both arrays share N, so a value list of the wrong length does not compile. The reference
// parameter also accepts a braced list, as in writeFloats(hazeFade, {time, time}). Elements are
// written one at a time, so the group does not change as a single step.
template <std::size_t N>
void writeFloats(float (&member)[N], const float (&values)[N]) {
  for (std::size_t i = 0; i < N; ++i) writeSetting(member[i], values[i]);
}

// Copies field by field rather than by assigning the struct, so that each value goes through
// writeSetting. A field added to DamageLayer has to be added here too, or resets and fades will
// leave it behind.
void writeLayer(DamageLayer& layer, const DamageLayer& value) {
  writeSetting(layer.strength, value.strength);
  writeFloats(layer.param, value.param);
  writeFloats(layer.color, value.color);
}

void writePreset(DamagePreset& preset, const DamagePreset& value) {
  writeSetting(preset.enable, value.enable);
  writeLayer(preset.layer, value.layer);
}

// The window counts as present only with these four functions set; a partly filled table is
// treated as no window. Code that passed this check may call any of the four without a further
// test.
bool debugWindowExists() {
  const RenderConfig::Hooks::DebugWindow& window = RenderConfig::hooks.debugWindow;
  return window.addFolder && window.addItem && window.deleteFolder && window.clearFolder;
}

// The item callbacks; their user data is the record.
void exposureChanged(void* config, void*) { static_cast<RenderConfig*>(config)->onExposureChanged(); }
void colorMatrixRowChanged(void* config, void*) { static_cast<RenderConfig*>(config)->onColorMatrixRowChanged(); }
void radialBlurEnableChanged(void* config, void*) { static_cast<RenderConfig*>(config)->onRadialBlurEnableChanged(); }
void hitBlurEnableChanged(void* config, void*) { static_cast<RenderConfig*>(config)->onHitBlurEnableChanged(); }
void sunAzimuthChanged(void* config, void*) { static_cast<RenderConfig*>(config)->onSunAzimuthChanged(); }

// One row of the "Render" folder: the sub-folder path below "Render" ("" for
// the folder itself, "/" between levels) and the item. A row without a label
// only makes its folder.
struct DebugRow {
  // Compared with strcmp in FolderPaths::get, so it must not be null; the folder itself is written
  // as "".
  const char* folder;
  // Carries the address of a setting, not its value, so the record has to outlive the item.
  // userData is left null here and filled in during registration.
  DebugItem item;
};

// The empty item has a null label, which the registration loop takes as a sign to stop after
// making the folder.
DebugRow folderRow(const char* folder) { return {folder, {}}; }
DebugRow boolRow(const char* folder, const char* label, bool* value, RenderConfig::ItemCallback callback = nullptr) {
  return {folder, {kDebugItemBool, label, value, 0.0f, 0.0f, 0.0f, callback, nullptr}};
}
// value is untyped, so the compiler cannot check it against kind: a Vector3 or ColorRGB item needs
// at least three floats at that address, a Vector4 or ColorRGBA item four. Limits and step are
// floats for integer kinds as well, such as 16 to 512 in steps of 1 for MaxSamples.
DebugRow numberRow(const char* folder, DebugItemKind kind, const char* label, void* value, float minimum,
                   float maximum, float step, RenderConfig::ItemCallback callback = nullptr) {
  return {folder, {kind, label, value, minimum, maximum, step, callback, nullptr}};
}

// The folders made so far, by path below "Render".
class FolderPaths {
public:
  // The root goes in first under the empty path. That makes it folders_[0], the parent of
  // top-level folders, and lets rows with the folder "" find it by the ordinary search.
  explicit FolderPaths(MindowsFolder* render) { remember("", render); }

  // The folder of path, made (after its missing parents) on first use; null
  // when the debug window could not make it.
  MindowsFolder* get(const char* path) {
    // A remembered null is returned as well, so a folder that could not be made is not tried again
    // for each of its rows.
    for (std::size_t i = 0; i < count_; ++i) {
      if (std::strcmp(paths_[i], path) == 0) return folders_[i];
    }
    MindowsFolder* parent = folders_[0];
    const char* name = path;
    // Splits at the last slash and gets the parent by recursion. For "PostFx/BLOOM" the slash is
    // at offset 6, so the parent path is "PostFx" and the name is "BLOOM". "PostFx" has no slash
    // and hangs below the root, which ends the recursion; each step shortens the path, so it
    // cannot run on.
    if (const char* slash = std::strrchr(path, '/')) {
      const std::size_t length = static_cast<std::size_t>(slash - path);
      // Leaves room for the terminator: at most 63 characters are copied and the zero goes at
      // index 63 or lower.
      if (length >= kMaxPath) return nullptr;
      char parentPath[kMaxPath];
      std::memcpy(parentPath, path, length);
      parentPath[length] = '\0';
      parent = get(parentPath);
      name = slash + 1;
    }
    // A missing parent makes the child null without calling the window, so one failure carries
    // down to the whole branch below it.
    MindowsFolder* folder = parent ? RenderConfig::hooks.debugWindow.addFolder(parent, name) : nullptr;
    remember(path, folder);
    return folder;
  }

private:
  // Enough for the table below: about 40 folders, the longest path 30 chars.
  static constexpr std::size_t kMaxFolders = 64;
  static constexpr std::size_t kMaxPath = 64;

  // Copies the text instead of keeping the pointer, because get() passes a parentPath buffer that
  // is gone once its caller returns.
  void remember(const char* path, MindowsFolder* folder) {
    const std::size_t length = std::strlen(path);
    // A path that does not fit is left out of the table although get() still returns its folder.
    // The next row with that path would then ask the window for the folder again, so raise the
    // limits before the row table outgrows them.
    if (count_ == kMaxFolders || length >= kMaxPath) return;
    // The extra byte is the terminator; the check above has kept length at 63 or less.
    std::memcpy(paths_[count_], path, length + 1);
    folders_[count_++] = folder;
  }

  char paths_[kMaxFolders][kMaxPath] = {};
  MindowsFolder* folders_[kMaxFolders] = {};
  std::size_t count_ = 0;
};

}  // namespace

// Completes the defaults that member initialisers do not give, then joins the record to the screen
// size and the debug window. It runs before create() publishes the instance, so nothing called
// from here can reach the record through getInstance().
RenderConfig::RenderConfig() {
  // Binding each block as a 27-float array makes this loop stop compiling if the block size
  // changes, rather than write to the wrong elements.
  for (float(&block)[27] : ambientSH) {
    block[3] = 0.5f;
    block[7] = 0.5f;
    block[11] = 0.5f;
  }
  // The length is taken before the first division, since dividing lightDir[0] would change the
  // sum. The default direction must not be zero. The "LightDir" debug item has no callback, so a
  // direction edited there is not brought back to unit length here.
  const float length = std::sqrt(lightDir[0] * lightDir[0] + lightDir[1] * lightDir[1] + lightDir[2] * lightDir[2]);
  for (int i = 0; i < 3; ++i) lightDir[i] /= length;
  // Called directly because the resize hook is not installed yet for the first record. Without a
  // graphics context this changes nothing, and the layout waits for a later call.
  updateScreenLayout();
  // registerDebugItems calls addFolder without testing it, so this check is what makes the call
  // possible. The debugFolder test keeps a second "Render" tree from being made.
  if (debugWindowExists() && !debugFolder) registerDebugItems();
}

// Builds a table of rows pointing at this record's members, then walks it once, making folders on
// demand and adding the items. Folders and items are requested in table order, so moving a row
// changes the order in which the window receives it. Needs debugWindowExists() to be true.
void RenderConfig::registerDebugItems() {
  constexpr float kWide = 10000.0f;
  // The table lives on the stack for this call, but the labels are string literals and the value
  // pointers lead into the record, so both remain valid after it returns.
  const DebugRow rows[] = {
      boolRow("PostFx", "EnablePostFx", &enablePostFx),
      boolRow("PostFx", "EnableFXAA", &enableFXAA),

      boolRow("PostFx/BLOOM", "BloomEnable", &bloomEnable),
      numberRow("PostFx/BLOOM", kDebugItemFloat, "BloomWeight", &bloomWeight, -kWide, kWide, 0.01f),
      numberRow("PostFx/BLOOM", kDebugItemFloat, "BloomThershold", &bloomThershold, -kWide, kWide, 0.01f),
      numberRow("PostFx/BLOOM", kDebugItemFloat, "BloomScale", &bloomScale, -kWide, kWide, 0.01f),
      boolRow("PostFx/BLOOM", "GaussEnable", &gaussEnable),
      numberRow("PostFx/BLOOM", kDebugItemFloat, "GaussVariance", &gaussVariance, -kWide, kWide, 0.1f),

      boolRow("PostFx/GODRAY", "GodrayEnable", &godrayEnable),
      numberRow("PostFx/GODRAY", kDebugItemFloat, "GodrayWeight", &godrayWeight, 0.0f, 100.0f, 0.01f),
      numberRow("PostFx/GODRAY", kDebugItemFloat, "GodrayScale", &godrayScale, -10.0f, 10.0f, 0.01f),
      numberRow("PostFx/GODRAY", kDebugItemColorRGBA, "GodrayColor", godrayColor, 0.0f, 1.0f, 0.01f),
      numberRow("PostFx/GODRAY", kDebugItemVector3, "GodrayDir", godrayDir, -100.0f, 100.0f, 0.01f),
      numberRow("PostFx/GODRAY", kDebugItemFloat, "GodrayLerpSpeed", &godrayLerpSpeed, 0.0f, 100.0f, 0.01f),

      boolRow("PostFx/EdgeBloom", "Enable", &edgeBloomEnable),
      numberRow("PostFx/EdgeBloom", kDebugItemFloat, "Scale", &edgeBloomScale, 0.0f, 5.0f, 0.01f),

      boolRow("PostFx/SSLR", "Enable", &sslrEnable),
      numberRow("PostFx/SSLR", kDebugItemFloat, "DepthThr", &sslrDepthThr, 0.0f, 2.0f, 0.01f),
      numberRow("PostFx/SSLR", kDebugItemUInt, "MaxSamples", &sslrMaxSamples, 16.0f, 512.0f, 1.0f),

      boolRow("PostFx/EXPOSURE", "AutoExposure", &autoExposure),
      numberRow("PostFx/EXPOSURE", kDebugItemFloat, "Exposure", &exposure, 0.0f, 10.0f, 0.01f, exposureChanged),
      numberRow("PostFx/EXPOSURE", kDebugItemFloat, "ExposureSpeed", &exposureSpeed, 0.0f, kWide, 0.1f),
      numberRow("PostFx/EXPOSURE", kDebugItemVector2, "ExposureLimit", exposureLimit, 0.0f, 10.0f, 0.01f),
      numberRow("PostFx/EXPOSURE", kDebugItemFloat, "ExposureDelay", &exposureDelay, 0.0f, 10.0f, 0.01f),

      boolRow("PostFx/COLOR_SETTINGS", "ColorFilterEnable", &colorFilterEnable),
      numberRow("PostFx/COLOR_SETTINGS", kDebugItemVector3, "ColorFilter(multiply)", colorFilterMultiply, -kWide,
                kWide, 0.01f),
      boolRow("PostFx/COLOR_SETTINGS", "ColorMtxEnable", &colorMtxEnable),
      numberRow("PostFx/COLOR_SETTINGS", kDebugItemColorRGB, "CMTX: R to RGB", colorMatrixRows[0], -kWide, kWide,
                0.01f, colorMatrixRowChanged),
      numberRow("PostFx/COLOR_SETTINGS", kDebugItemColorRGB, "CMTX: G to RGB", colorMatrixRows[1], -kWide, kWide,
                0.01f, colorMatrixRowChanged),
      numberRow("PostFx/COLOR_SETTINGS", kDebugItemColorRGB, "CMTX: B to RGB", colorMatrixRows[2], -kWide, kWide,
                0.01f, colorMatrixRowChanged),
      numberRow("PostFx/COLOR_SETTINGS", kDebugItemColorRGB, "CMTX: AddColor", colorMatrixRows[3], -kWide, kWide,
                0.01f, colorMatrixRowChanged),
      numberRow("PostFx/COLOR_SETTINGS", kDebugItemColorRGB, "CMTX: YCbCr(mult)", cmtxYCbCrMult, -kWide, kWide,
                0.01f),
      numberRow("PostFx/COLOR_SETTINGS", kDebugItemColorRGB, "CMTX: YCbCr(add)", cmtxYCbCrAdd, -kWide, kWide, 0.01f),

      numberRow("PostFx/CUSTOM FILTER", kDebugItemFloat, "GlowBright", &glowBright, -kWide, kWide, 0.1f),
      numberRow("PostFx/CUSTOM FILTER", kDebugItemFloat, "TrailDrop", &trailDrop, -kWide, kWide, 0.1f),
      numberRow("PostFx/CUSTOM FILTER", kDebugItemFloat, "Glowness2", &glowness2, -kWide, kWide, 0.1f),
      numberRow("PostFx/CUSTOM FILTER", kDebugItemFloat, "Cutoff", &cutoff, 0.0f, 1.0f, 0.1f),
      numberRow("PostFx/CUSTOM FILTER", kDebugItemFloat, "CharaMask", &charaMask, 0.0f, 1.0f, 0.01f),

      boolRow("PostFx/HAZE", "HazeEnable", &hazeEnable),
      numberRow("PostFx/HAZE", kDebugItemFloat, "HazeWeight", &hazeWeight, -kWide, kWide, 0.01f),

      boolRow("PostFx/DAMAGE", "DamageEnable", &damageEnable),
      numberRow("PostFx/DAMAGE", kDebugItemFloat, "DamageWeight", &damageWeight, -kWide, kWide, 0.1f),
      numberRow("PostFx/DAMAGE", kDebugItemVector2, "DamageParam", damageParam, -kWide, kWide, 0.1f),
      numberRow("PostFx/DAMAGE", kDebugItemColorRGBA, "DamageColor", damageColor, 0.0f, 1.0f, 0.01f),

      boolRow("PostFx/RADIAL BLUR", "Enable", &radialBlurEnable, radialBlurEnableChanged),
      numberRow("PostFx/RADIAL BLUR", kDebugItemVector2, "Center", radialBlurCenter, 0.0f, 1.0f, 0.1f),
      numberRow("PostFx/RADIAL BLUR", kDebugItemFloat, "MaxPower", &radialBlurMaxPower, 0.0f, 100000.0f, 1.0f),
      numberRow("PostFx/RADIAL BLUR", kDebugItemFloat, "StopMagTime", &radialBlurStopMagTime, 0.0f, 100000.0f,
                0.1f),
      numberRow("PostFx/RADIAL BLUR", kDebugItemFloat, "StartMinTime", &radialBlurStartMinTime, 0.0f, kWide, 0.1f),
      numberRow("PostFx/RADIAL BLUR", kDebugItemFloat, "StopMinTime", &radialBlurStopMinTime, 0.0f, kWide, 0.1f),

      boolRow("PostFx/HIT BLUR", "DebugDraw", &hitBlurDebugDraw),
      boolRow("PostFx/HIT BLUR", "Enable", &hitBlurEnable, hitBlurEnableChanged),
      numberRow("PostFx/HIT BLUR", kDebugItemVector2, "Center", hitBlurCenter, 0.0f, 1.0f, 0.01f),
      numberRow("PostFx/HIT BLUR", kDebugItemFloat, "EndTime", &hitBlurEndTime, 0.0f, kWide, 0.1f),
      numberRow("PostFx/HIT BLUR", kDebugItemFloat, "StartAlpha", &hitBlurStartAlpha, -kWide, kWide, 0.1f),
      numberRow("PostFx/HIT BLUR", kDebugItemFloat, "EndAlpha", &hitBlurEndAlpha, -kWide, kWide, 0.1f),
      numberRow("PostFx/HIT BLUR", kDebugItemFloat, "StartScale", &hitBlurStartScale, -kWide, kWide, 1.0f),
      numberRow("PostFx/HIT BLUR", kDebugItemFloat, "EndScale", &hitBlurEndScale, -kWide, kWide, 1.0f),
      numberRow("PostFx/HIT BLUR", kDebugItemVector3, "DebugColor", hitBlurDebugColor, 0.0f, 1.0f, 0.05f),

      boolRow("PostFx/EZDOF", "Enable", &ezdofEnable),
      boolRow("PostFx/EZDOF", "WithEffect", &ezdofWithEffect),
      boolRow("PostFx/EZDOF", "LiteMode", &ezdofLiteMode),
      numberRow("PostFx/EZDOF", kDebugItemUInt, "NearTexLv", &ezdofNearTexLv, 0.0f, 10.0f, 1.0f),
      numberRow("PostFx/EZDOF", kDebugItemUInt, "FarTexLv", &ezdofFarTexLv, 0.0f, 10.0f, 1.0f),
      numberRow("PostFx/EZDOF", kDebugItemFloat, "BlurPower", &ezdofBlurPower, 0.0f, 2.0f, 0.01f),
      numberRow("PostFx/EZDOF", kDebugItemFloat, "Near", &ezdofNear, 0.0f, 1000.0f, 0.01f),
      numberRow("PostFx/EZDOF", kDebugItemFloat, "Focal", &ezdofFocal, 0.0f, kWide, 0.1f),
      numberRow("PostFx/EZDOF", kDebugItemFloat, "FocalRange", &ezdofFocalRange, 0.0f, 1000.0f, 0.1f),
      numberRow("PostFx/EZDOF", kDebugItemFloat, "Far", &ezdofFar, 0.0f, 100000.0f, 1.0f),

      boolRow("PostFx/2D BLUR", "Enable", &blur2DEnable),
      numberRow("PostFx/2D BLUR", kDebugItemFloat, "BlendAlpha", &blur2DBlendAlpha, 0.0f, 1.0f, 0.01f),
      numberRow("PostFx/2D BLUR", kDebugItemFloat, "BlurPower", &blur2DBlurPower, 0.0f, 2.0f, 0.01f),

      boolRow("PostFx/Silhouette", "Enable", &silhouetteEnable),
      boolRow("PostFx/Silhouette", "MaskOnlyHidden", &silhouetteMaskOnlyHidden),
      boolRow("PostFx/Silhouette", "Blink", &silhouetteBlink),
      boolRow("PostFx/Silhouette", "MaskBlink", &silhouetteMaskBlink),
      numberRow("PostFx/Silhouette", kDebugItemColorRGBA, "Color", silhouetteColor, 0.0f, 10.0f, 0.01f),
      numberRow("PostFx/Silhouette", kDebugItemFloat, "BlendRate", &silhouetteBlendRate, 0.0f, 1.0f, 0.01f),
      numberRow("PostFx/Silhouette", kDebugItemFloat, "IntensityMin", &silhouetteIntensityMin, -50.0f, 50.0f, 0.01f),
      numberRow("PostFx/Silhouette", kDebugItemFloat, "IntensityMax", &silhouetteIntensityMax, -50.0f, 50.0f, 0.01f),
      numberRow("PostFx/Silhouette", kDebugItemFloat, "BlinkTime", &silhouetteBlinkTime, 0.0f, 50.0f, 0.01f),
      numberRow("PostFx/Silhouette", kDebugItemFloat, "OutlineWidth", &silhouetteOutlineWidth, 0.0f, 3.0f, 0.01f),
      boolRow("PostFx/Silhouette", "DrawAlphaOutline", &silhouetteDrawAlphaOutline),

      boolRow("PostFx/ColorGrading", "Enable", &colorGradingEnable),
      numberRow("PostFx/ColorGrading", kDebugItemFloat, "BlendRate", &colorGradingBlendRate, 0.0f, 1.0f, 0.01f),

      boolRow("Enlighten", "AllProbe", &allProbe),
      boolRow("Enlighten", "FixedAlbedo", &fixedAlbedo),

      numberRow("GlobalMaterial/SKY COLOR", kDebugItemFloat, "FogBias", &skyColorFogBias, -kWide, kWide, 0.1f),
      numberRow("GlobalMaterial/SKY COLOR", kDebugItemColorRGB, "SkyColor", skyColor, -kWide, kWide, 0.1f),

      numberRow("GlobalMaterial/SKY FOG", kDebugItemVector3, "FogColor", fogColor, -kWide, kWide, 0.1f),
      numberRow("GlobalMaterial/SKY FOG", kDebugItemFloat, "FogParameter", &fogParameter, -kWide, kWide, 0.1f),
      numberRow("GlobalMaterial/SKY FOG", kDebugItemFloat, "FogBias", &fogBias, -kWide, kWide, 0.1f),
      numberRow("GlobalMaterial/SKY FOG", kDebugItemFloat, "FogNear", &fogNear, -kWide, kWide, 0.1f),
      numberRow("GlobalMaterial/SKY FOG", kDebugItemFloat, "FogDensity", &fogDensity, -kWide, kWide, 0.1f),
      numberRow("GlobalMaterial/SKY FOG", kDebugItemVector3, "HeightFog", heightFog, -kWide, kWide, 0.1f),
      numberRow("GlobalMaterial/SKY FOG", kDebugItemVector3, "HeightFogColor", heightFogColor, -kWide, kWide, 0.1f),

      numberRow("GlobalMaterial/COLOR BALANCE", kDebugItemFloat, "Whiteness", &whiteness, 0.0f, kWide, 0.1f),
      numberRow("GlobalMaterial/COLOR BALANCE", kDebugItemFloat, "MaxLuminance", &maxLuminance, 0.0f, 10.0f, 0.01f),
      numberRow("GlobalMaterial/COLOR BALANCE", kDebugItemFloat, "IllumBias", &illumBias, 0.0f, kWide, 0.1f),
      numberRow("GlobalMaterial/COLOR BALANCE", kDebugItemFloat, "IllumBlend", &illumBlend, 0.0f, 1.0f, 0.01f),

      numberRow("GlobalMaterial/CHARA LIGHT", kDebugItemFloat, "CharaLightPower", &charaLightPower, 0.0f, kWide,
                0.1f),
      numberRow("GlobalMaterial/CHARA LIGHT", kDebugItemVector3, "SpecularLightDir", charaSpecularLightDir, -kWide,
                kWide, 0.1f),
      numberRow("GlobalMaterial/CHARA LIGHT", kDebugItemVector3, "SpecularLightCol", charaSpecularLightCol, -kWide,
                kWide, 0.1f),

      numberRow("GlobalMaterial/BG LIGHT", kDebugItemVector3, "SpecularLightDir", bgSpecularLightDir, -kWide, kWide,
                0.1f),
      numberRow("GlobalMaterial/BG LIGHT", kDebugItemVector3, "SpecularLightCol", bgSpecularLightCol, -kWide, kWide,
                0.1f),

      numberRow("GlobalMaterial/PROJ MAP", kDebugItemFloat, "ProjBlend", &projBlend, 0.0f, 1.0f, 0.01f),

      // Filled by the layer manager through addLayerSwitch.
      folderRow("LAYER"),

      boolRow("Culling", "FlustumCulling", &flustumCulling),

      boolRow("Fog", "HwFogEnable", &hwFogEnable),
      numberRow("Fog/ExpHeight", kDebugItemFloat, "Density", &expHeightDensity, 0.0f, 100.0f, 0.1f),
      numberRow("Fog/ExpHeight", kDebugItemVector4, "Color", expHeightColor, 0.0f, 10.0f, 0.001f),
      numberRow("Fog/ExpHeight", kDebugItemFloat, "Falloff", &expHeightFalloff, 0.1f, 200.0f, 0.1f),
      numberRow("Fog/ExpHeight", kDebugItemFloat, "MaxOpacity", &expHeightMaxOpacity, 0.0f, 1.0f, 0.01f),
      numberRow("Fog/ExpHeight", kDebugItemFloat, "StartDistance", &expHeightStartDistance, 0.0f, 1e8f, 0.1f),
      numberRow("Fog/ExpHeight", kDebugItemFloat, "CutoffDistance", &expHeightCutoffDistance, 0.0f, 1e8f, 0.1f),
      numberRow("Fog/ExpHeight", kDebugItemFloat, "BasisHeight", &expHeightBasisHeight, -1000.0f, 1000.0f, 0.01f),
      numberRow("Fog/DirectionalInscattering", kDebugItemFloat, "Exponent", &inscatteringExponent, 1.0f, 127.0f,
                0.01f),
      numberRow("Fog/DirectionalInscattering", kDebugItemFloat, "StartDistance", &inscatteringStartDistance, 0.0f,
                1e8f, 0.1f),
      numberRow("Fog/DirectionalInscattering", kDebugItemVector4, "Color", inscatteringColor, 0.0f, 10.0f, 0.001f),

      numberRow("Sun", kDebugItemVector2, "SunAzimuth", sunAzimuth, -180.0f, 180.0f, 0.1f, sunAzimuthChanged),
      numberRow("Sun", kDebugItemVector3, "SunColor", sunColor, 0.0f, 20.0f, 0.01f),
      numberRow("Sun", kDebugItemFloat, "SunScale", &sunScale, 0.0f, 50.0f, 0.01f),
      numberRow("Sun", kDebugItemFloat, "SunExponent", &sunExponent, 0.01f, 10.0f, 0.01f),

      numberRow("Shadow", kDebugItemVector3, "LightDir", lightDir, -kWide, kWide, 0.01f),
      numberRow("Shadow", kDebugItemFloat, "ShadowDarkness", &shadowDarkness, -100000.0f, 100000.0f, 0.1f),
      numberRow("Shadow", kDebugItemVector3, "ShadowColor", shadowColor, -1000.0f, 100000.0f, 0.01f),
      numberRow("Shadow", kDebugItemFloat, "ShadowAperture", &shadowAperture, 0.0f, 1000.0f, 1.0f),
      boolRow("Shadow", "EnableFootShadow", &enableFootShadow),
      numberRow("Shadow", kDebugItemInt, "ShadowNumSlices", &shadowNumSlices, 0.0f, 7.0f, 1.0f),

      numberRow("ClipParam", kDebugItemFloat, "ClipTime", &clipTime, 0.0f, 10.0f, 0.1f),
      numberRow("ClipParam", kDebugItemFloat, "ClipCamOffset", &clipCamOffset, 0.0f, 10.0f, 0.1f),
      numberRow("ClipParam", kDebugItemFloat, "ClipTestLen", &clipTestLen, 0.0f, 10.0f, 0.1f),
      numberRow("ClipParam", kDebugItemFloat, "VisiLen1", &visiLen1, 0.0f, 1000.0f, 0.1f),
      numberRow("ClipParam", kDebugItemFloat, "VisiLen2", &visiLen2, 0.0f, 1000.0f, 0.1f),
      numberRow("ClipParam", kDebugItemFloat, "VisiLen3", &visiLen3, 0.0f, 1000.0f, 0.1f),
      numberRow("ClipParam", kDebugItemFloat, "VisiLen4", &visiLen4, 0.0f, 1000.0f, 0.1f),

      boolRow("Debug", "PauseMaterial", &pauseMaterial),
      boolRow("Debug", "ForwardMaterial", &forwardMaterial),
      boolRow("Debug", "DrawShadowLightDir", &drawShadowLightDir),
      boolRow("Debug", "DrawSpecularLightDir", &drawSpecularLightDir),
      boolRow("Debug", "DrawGodrayDir", &drawGodrayDir),
      boolRow("Debug", "DrawPostFxList", &drawPostFxList),
      boolRow("Debug", "DrawMaterialNum", &drawMaterialNum),
      numberRow("Debug", kDebugItemFloat, "MagicMaskAlpha", &magicMaskAlpha, 0.0f, 1.0f, 0.05f),
      boolRow("Debug", "DrawAllBoundingSph", &drawAllBoundingSph),
      boolRow("Debug", "DrawPointLight", &drawPointLight),
      boolRow("Debug", "PS4Mode", &ps4Mode),
      numberRow("Debug", kDebugItemFloat, "PS4ModeCameraHeight", &ps4ModeCameraHeight, 0.0f, 10.0f, 0.05f),
      numberRow("Debug", kDebugItemInt, "2DVertexCount", &vertexCount2D, 16.0f, 1024.0f, 16.0f),

      numberRow("ScreenCapture", kDebugItemInt, "CaptureDataType", &captureDataType, 0.0f, 3.0f, 1.0f),
      boolRow("ScreenCapture", "MagFilterLinear", &magFilterLinear),
      boolRow("ScreenCapture", "MinFilterLinear", &minFilterLinear),
      boolRow("ScreenCapture", "MipFilterEnable", &mipFilterEnable),
      boolRow("ScreenCapture", "LodBiasMax", &lodBiasMax),

      boolRow("ChromaKey", "enable", &chromaKeyEnable),
      numberRow("ChromaKey", kDebugItemVector3, "KeyColor", keyColor, 0.0f, 1.0f, 0.01f),
      numberRow("ChromaKey", kDebugItemVector3, "HSVThreshold", hsvThreshold, 0.0f, 1.0f, 0.001f),

      boolRow("Effect", "EffectFogEnable", &effectFogEnable),
      boolRow("Effect", "EffectFogFixCoef", &effectFogFixCoef),
      numberRow("Effect", kDebugItemFloat, "EffectFogCoef", &effectFogCoef, 0.0f, 1.0f, 0.01f),
      boolRow("Effect", "EffectSHEnable", &effectSHEnable),
      numberRow("Effect", kDebugItemFloat, "EffectSHCoef", &effectSHCoef, 0.0f, 1.0f, 0.01f),
      numberRow("Effect", kDebugItemVector3, "EffectIndirectLight", effectIndirectLight, 0.0f, 1.0f, 0.01f),
      numberRow("Effect", kDebugItemFloat, "EffectDirectionalLightCoef", &effectDirectionalLightCoef, 0.0f, 1.0f,
                0.01f),

      boolRow("", "ReductionBuffer", &reductionBuffer),
      boolRow("", "ForceReductEffect", &forceReductEffect),

      boolRow("NegaPosi", "Enable", &negaPosiEnable),
      numberRow("NegaPosi", kDebugItemFloat, "Weight", &negaPosiWeight, 0.0f, 1.0f, 0.01f),

      boolRow("ColorShift", "Enable", &colorShiftEnable),
      numberRow("ColorShift", kDebugItemFloat, "Offset", &colorShiftOffset, -1.0f, 1.0f, 0.001f),
  };

  const Hooks::DebugWindow& window = hooks.debugWindow;
  // The null parent asks for a folder at the top level.
  debugFolder = window.addFolder(nullptr, "Render");
  // Without the root there is nothing to hang rows on, yet the profiler still gets its turn to
  // register. layerFolder is not set on this path.
  if (!debugFolder) {
    Profiler::registerDebugItems();
    return;
  }
  FolderPaths folders(debugFolder);
  // Each row is copied because the table is const and userData may have to be filled in.
  for (DebugRow row : rows) {
    // The folder is fetched before the label is looked at, so a row made by folderRow still
    // creates its folder.
    MindowsFolder* folder = folders.get(row.folder);
    if (!folder || !row.item.label) continue;
    // The item callbacks cast their user data back to RenderConfig, so a row with a callback must
    // carry this record. Rows without one keep null.
    if (row.item.callback) row.item.userData = this;
    window.addItem(folder, row.item);
  }
  // Finds the folder made by the "LAYER" row above, or null if the window refused it;
  // addLayerSwitch and clearLayerFolder then do nothing.
  layerFolder = folders.get("LAYER");
  // The profiler's "Profile" folder follows the render configuration's.
  Profiler::registerDebugItems();
}

// Does nothing when a record already exists. The test and the store are separate steps, so calls
// must not overlap. If the allocation fails, getInstance() goes on returning null, which callers
// have to allow for.
void RenderConfig::create() {
  if (instance.load(std::memory_order_acquire)) return;
  void* block = memory::allocateFrom(sizeof(RenderConfig), "RENDER CFG", memory::getCurrentAllocator());
  if (!block) return;
  // The constructor finishes before the store, so other threads cannot find a half-built record.
  // Placement new is matched by the explicit destructor call and memory::release in destroy().
  instance.store(new (block) RenderConfig(), std::memory_order_release);
  GraphicsContext::resizeHooks.updateScreenLayout = updateScreenLayoutHook;
}

// Safe to repeat, since the exchange hands the pointer to one caller and later calls get null. It
// does not wait for users: a pointer taken earlier from getInstance() must no longer be in use.
void RenderConfig::destroy() {
  RenderConfig* config = instance.exchange(nullptr, std::memory_order_acq_rel);
  if (!config) return;
  // Takes the hook away only if it is still the one installed by create(), so a replacement set by
  // someone else stays.
  if (GraphicsContext::resizeHooks.updateScreenLayout == updateScreenLayoutHook) {
    GraphicsContext::resizeHooks.updateScreenLayout = nullptr;
  }
  // The folder goes before the record because its items hold addresses of the record's members.
  if (config->debugFolder && debugWindowExists()) hooks.debugWindow.deleteFolder(config->debugFolder);
  config->~RenderConfig();
  memory::release(config);
}

RenderConfig* RenderConfig::getInstance() { return instance.load(std::memory_order_acquire); }

// Adds a caller's flag to the "LAYER" folder. Unlike the record's own rows, the callback receives
// the caller's userData. The item carries the address of flag, so the flag must live as long as
// the item. Without the folder the call is silently dropped, not queued.
void RenderConfig::addLayerSwitch(std::uint8_t* flag, const char* label, ItemCallback callback, void* userData) {
  if (!layerFolder || !flag || !debugWindowExists()) return;
  hooks.debugWindow.addItem(layerFolder, {kDebugItemBool, label, flag, 0.0f, 0.0f, 0.0f, callback, userData});
  // Every switch brings one more "ClearColor" item on the same colour.
  hooks.debugWindow.addItem(layerFolder,
                            {kDebugItemColorRGB, "ClearColor", clearColor, 0.0f, 1.0f, 0.01f, nullptr, nullptr});
}

// Removes the contents but keeps layerFolder, so addLayerSwitch can fill it again.
void RenderConfig::clearLayerFolder() {
  if (layerFolder && debugWindowExists()) hooks.debugWindow.clearFolder(layerFolder);
}

// Writes two blocks of six floats to screenLayout: indices 0 to 5 from the render size, 6 to 11
// from the 2D size. A 1920 by 1080 render size gives 960, 960, 540, -540, 0.5, 0.5. With no
// context the old layout stays.
void RenderConfig::updateScreenLayout() {
  const GraphicsContext* context = GraphicsContext::getInstance();
  if (!context) return;
  const float sizes[2][2] = {
      {static_cast<float>(context->renderWidth_.load(std::memory_order_relaxed)),
       static_cast<float>(context->renderHeight_.load(std::memory_order_relaxed))},
      {static_cast<float>(context->width2D_), static_cast<float>(context->height2D_)}};
  for (int i = 0; i < 2; ++i) {
    const float halfWidth = sizes[i][0] * 0.5f;
    const float halfHeight = sizes[i][1] * 0.5f;
    const float layout[6] = {halfWidth, halfWidth, halfHeight, -halfHeight, 0.5f, 0.5f};
    for (int k = 0; k < 6; ++k) writeSetting(screenLayout[i * 6 + k], layout[k]);
  }
}

// Writes the matrix twice: to colorMatrix and to colorMatrixRows, the copy the debug window edits.
// Changing one without the other would make the next edit of a single row bring back old values in
// the rest.
void RenderConfig::setColorMatrix(const math::Matrix4& matrix) {
  for (int row = 0; row < 4; ++row) {
    const float values[4] = {matrix.row[row].x, matrix.row[row].y, matrix.row[row].z, matrix.row[row].w};
    // Stepping from x to the other components relies on x, y, z and w lying next to each other as
    // four floats.
    float* target = &colorMatrix.row[row].x;
    for (int k = 0; k < 4; ++k) {
      writeSetting(target[k], values[k]);
      writeSetting(colorMatrixRows[row][k], values[k]);
    }
  }
}

// The hook runs while autoExposure still holds its previous value; it learns the new state from
// its argument.
void RenderConfig::setAutoExposure(bool enable) {
  if (hooks.resetExposure) hooks.resetExposure(enable);
  writeSetting(autoExposure, enable);
}

bool RenderConfig::isChromaKeyEnabled() const { return readSetting(chromaKeyEnable); }

// The "KeyColor" item is a Vector3, so the fourth component returned here is not editable from the
// debug window; the same holds for the HSV threshold.
math::Vector4 RenderConfig::getKeyColor() const {
  return {readSetting(keyColor[0]), readSetting(keyColor[1]), readSetting(keyColor[2]), readSetting(keyColor[3])};
}

math::Vector4 RenderConfig::getHsvThreshold() const {
  return {readSetting(hsvThreshold[0]), readSetting(hsvThreshold[1]), readSetting(hsvThreshold[2]),
          readSetting(hsvThreshold[3])};
}

// The scene's table is used only when grading is enabled and a table is set. In the other cases,
// including grading switched off, the hook's table is returned, or null without a hook. The
// pointer is read once, so the tested and returned tables are the same.
Texture* RenderConfig::getColorGradingLut() const {
  Texture* scene = readSetting(colorGradingLut);
  if (readSetting(colorGradingEnable) && scene) return scene;
  return hooks.colorGradingTable ? hooks.colorGradingTable() : nullptr;
}

// Stores the new target and captures in damageLayer2 the layer the change starts from. A null
// param or color leaves the stored values as they are, while weight, enable and fade are always
// replaced.
void RenderConfig::setDamageEffect(bool enable, float weight, const float param[2], const float color[4],
                                   float fade) {
  writeSetting(damageWeight, weight);
  writeSetting(damageEnable, enable);
  if (param) {
    for (int i = 0; i < 2; ++i) writeSetting(damageParam[i], param[i]);
  }
  if (color) {
    for (int i = 0; i < 4; ++i) writeSetting(damageColor[i], color[i]);
  }
  writeSetting(damageFade[0], fade);
  writeSetting(damageFade[1], fade);
  // The starting layer is chosen in order: the current values if damage is active, otherwise the
  // preset if it is enabled, otherwise a layer of zero strength. A request made in the middle of a
  // fade therefore starts from the values reached so far.
  if (readSetting(damageActive_)) {
    writeLayer(damageLayer2, DamageLayer{readSetting(damageCurrent.strength),
                                         {readSetting(damageCurrent.param[0]), readSetting(damageCurrent.param[1])},
                                         {readSetting(damageCurrent.color[0]), readSetting(damageCurrent.color[1]),
                                          readSetting(damageCurrent.color[2]), readSetting(damageCurrent.color[3])}});
  } else if (readSetting(damagePreset.enable)) {
    writeLayer(damageLayer2, damagePreset.layer);
  } else {
    // The same param and color values that resetEffects puts into damageParam and damageColor.
    writeLayer(damageLayer2, DamageLayer{0.0f, {0.0f, 0.7f}, {0.0f, 0.0f, 0.0f, 1.0f}});
  }
}

// The start weight is taken from the running effect, or zero if haze is inactive. With a current
// weight of 0.02, a call with weight 0.05 and time 1 stores a start of 0.02, a target of 0.05 and
// 1 in both fade slots.
void RenderConfig::setHazeEffect(bool enable, float weight, float time) {
  writeSetting(hazeFadeStart, readSetting(hazeActive_) ? readSetting(hazeCurrentWeight) : 0.0f);
  writeSetting(hazeEnable, enable);
  writeSetting(hazeWeight, weight);
  writeFloats(hazeFade, {time, time});
}

// Mode 0 means no outline. The start weight depends on outlineMode_, the mode in effect, while the
// new mode goes to outlineRequestMode; keep the two apart, or a fade would start from the wrong
// weight.
void RenderConfig::setOutlineEffect(std::int32_t mode, float weight, float time) {
  writeSetting(outlineFadeStart, readSetting(outlineMode_) != 0 ? readSetting(outlineCurrentWeight) : 0.0f);
  writeSetting(outlineRequestMode, mode);
  writeSetting(outlineWeight, weight);
  writeFloats(outlineFade, {time, time});
}

// Ignored unless an outline has been requested, so setOutlineEffect with a nonzero mode has to
// come first. Calling it during a pulse replaces the parameters and starts again from zero elapsed
// time.
void RenderConfig::startGlowPulse(float amount, float base, float duration, float decay) {
  if (readSetting(outlineRequestMode) == 0) return;
  writeSetting(glowPulseAmount, amount);
  writeSetting(glowPulseBase, base);
  writeSetting(glowPulseDuration, duration);
  writeSetting(glowPulseDecay, decay);
  writeSetting(glowPulseElapsed, 0.0f);
  writeSetting(glowPulseActive, true);
}

// Puts glowness2 back to the fixed 2.5, so a value set by hand in the debug window is lost. Base,
// duration and decay keep their old values until the next start replaces them.
void RenderConfig::stopGlowPulse() {
  writeSetting(glowPulseActive, false);
  writeSetting(glowPulseAmount, 0.0f);
  writeSetting(glowPulseElapsed, 0.0f);
  writeSetting(glowness2, 2.5f);
}

// Starts the blur around a world position. Each early return leaves a blur that is already running
// untouched. Mind the order of the float arguments: stopMinTime comes before stopMagTime.
void RenderConfig::startRadialBlur(const math::Vector4& worldPosition, float maxPower, float stopMinTime,
                                   float stopMagTime, float startDelay) {
  const GraphicsContext* context = GraphicsContext::getInstance();
  // The 2D size is a divisor below, so a zero width or height has to be refused here.
  if (!hooks.worldToScreen || !context || context->width2D_ == 0 || context->height2D_ == 0) return;
  const math::Vector4 screen = hooks.worldToScreen(worldPosition);
  // Behind the far plane there is nothing to blur toward; a depth that is not
  // a number is refused the same way rather than turned into a centre.
  if (!(screen.z < 1.0f)) return;
  // Turns pixels into fractions of the 2D size: on a 1280 by 720 layout, the point (640, 180)
  // becomes the centre (0.5, 0.25).
  writeSetting(radialBlurCenter[0], screen.x / static_cast<float>(context->width2D_));
  writeSetting(radialBlurCenter[1], screen.y / static_cast<float>(context->height2D_));
  writeSetting(radialBlurEnable, true);
  writeSetting(radialBlurStopMagTime, stopMagTime);
  writeSetting(radialBlurMaxPower, maxPower);
  writeSetting(radialBlurElapsed, 0.0f);
  writeSetting(radialBlurPower, 0.0f);
  // The delay counts from the end of the rise: a stopMagTime of 0.2 and a startDelay of 0.3 give
  // 0.5. stopMinTime is stored as passed, without this offset.
  writeSetting(radialBlurStartMinTime, stopMagTime + startDelay);
  writeSetting(radialBlurStopMinTime, stopMinTime);
}

// Has three parts: a common reset that always runs, an exposure reset, and a full reset of the
// damage preset, blur timings and silhouette. The outline request and the glow pulse are not
// touched by any of them.
void RenderConfig::resetEffects(bool full, bool resetExposure) {
  // Construction values of the blocks reset below.
  const DamageLayer defaultLayer;
  const DamagePreset defaultPreset;

  // These writes bypass the debug item callbacks, so switching the radial and hit blur off here
  // does not clear their elapsed times; the full reset does that itself.
  writeSetting(bloomEnable, false);
  writeSetting(godrayEnable, false);
  writeSetting(damageEnable, false);
  writeSetting(hazeEnable, false);
  writeSetting(hitBlurEnable, false);
  writeSetting(radialBlurEnable, false);
  writeSetting(ezdofEnable, false);
  writeSetting(secondDamageSwitch, 0.0f);
  if (hooks.requestColorFilterClear) hooks.requestColorFilterClear();

  // Turns automatic exposure off in the same order as setAutoExposure, then sets the scene to 1.
  // The exposure setting keeps its value, so the debug window may still show another number.
  if (resetExposure) {
    if (hooks.resetExposure) hooks.resetExposure(false);
    writeSetting(autoExposure, false);
    if (hooks.setSceneExposure) hooks.setSceneExposure(1.0f);
  }

  for (int i = 0; i < 3; ++i) {
    writeSetting(colorFilterMultiply[i], 1.0f);
    writeSetting(fogColor[i], 1.0f);
  }
  // Goes through setColorMatrix so that the editable rows return to identity along with the
  // matrix.
  setColorMatrix(math::matrixIdentity());
  writeSetting(colorFilterBytes[0], std::uint8_t{0});
  writeSetting(colorFilterBytes[1], std::uint8_t{0});
  writeSetting(fogParameter, 0.001f);
  writeSetting(fogBias, 1.0f);
  writeSetting(fogNear, 0.0f);
  writeSetting(whiteness, 1.0f);
  writeSetting(maxLuminance, 1.0f);
  writeSetting(exposureOverrideValue, 1.0f);
  // Haze and damage back to their construction values.
  writeSetting(hazeWeight, 0.03f);
  writeFloats(hazeFade, {0.0f, 0.0f});
  writeSetting(hazeFadeStart, 0.0f);
  // These literals have to follow any change to the members' initial values; only the layer and
  // the preset are taken from default-constructed objects.
  writeSetting(damageWeight, 1.0f);
  writeFloats(damageParam, {0.0f, 0.7f});
  writeFloats(damageColor, {0.0f, 0.0f, 0.0f, 1.0f});
  writeLayer(damageLayer2, defaultLayer);
  writeFloats(damageFade, {0.0f, 0.0f});

  // Unlike the effects above, the silhouette ends up switched on, so a full reset is not the same
  // as everything off.
  if (full) {
    writePreset(damagePreset, defaultPreset);
    writeSetting(radialBlurElapsed, 0.0f);
    writeSetting(radialBlurStopMagTime, 0.0f);
    writeSetting(radialBlurStopMinTime, 0.0f);
    writeSetting(radialBlurStartMinTime, 0.0f);
    writeSetting(radialBlurMaxPower, 0.0f);
    writeSetting(radialBlurPower, 0.0f);
    writeFloats(radialBlurCenter, {0.5f, 0.5f});
    writeSetting(hitBlurElapsed, 0.0f);
    writeSetting(hitBlurEndTime, 0.0f);
    writeSetting(hitBlurStartAlpha, 0.0f);
    writeSetting(hitBlurEndAlpha, 0.0f);
    writeSetting(hitBlurStartScale, 0.0f);
    writeSetting(hitBlurEndScale, 0.0f);
    writeFloats(hitBlurCenter, {0.5f, 0.5f});
    // The silhouette's look inside a scene: every switch on, a brighter
    // outline. The colour's blue channel is kept.
    writeSetting(silhouetteEnable, true);
    writeSetting(silhouetteBlink, true);
    writeSetting(silhouetteMaskBlink, true);
    writeSetting(silhouetteMaskOnlyHidden, true);
    writeSetting(silhouetteColor[0], 1.0f);
    writeSetting(silhouetteColor[1], 1.0f);
    writeSetting(silhouetteColor[3], 3.0f);
    writeFloats(silhouetteColor2, {1.0f, 1.0f, 0.0f, 3.0f});
    writeSetting(silhouetteBlendRate, 1.0f);
    writeSetting(silhouetteIntensityMin, 2.0f);
    writeSetting(silhouetteIntensityMax, 10.0f);
    writeSetting(silhouetteBlinkTime, 1.6f);
    writeSetting(silhouetteOutlineWidth, 0.3f);
    writeSetting(silhouetteDrawAlphaOutline, true);
  }

  // Back in the common part: the height fog and character light are reset whether or not full is
  // set.
  writeFloats(heightFog, {-1000.0f, 0.1f, 1.0f, 0.0f});
  for (int i = 0; i < 3; ++i) writeSetting(heightFogColor[i], 1.0f);
  writeSetting(charaLightPower, 1.0f);
}

// A manual value is held back only while automatic exposure is on and post effects are not
// suppressed. With automatic exposure off, or with effects suppressed, it goes straight to the
// scene.
void RenderConfig::onExposureChanged() {
  if (readSetting(autoExposure) && !readSetting(postFxSuppressed)) return;
  if (hooks.setSceneExposure) hooks.setSceneExposure(readSetting(exposure));
}

// The callback does not say which row was edited, so the whole matrix is rebuilt from the four
// editable rows.
void RenderConfig::onColorMatrixRowChanged() {
  math::Matrix4 matrix;
  for (int row = 0; row < 3; ++row) {
    matrix.row[row] = {readSetting(colorMatrixRows[row][0]), readSetting(colorMatrixRows[row][1]),
                       readSetting(colorMatrixRows[row][2]), readSetting(colorMatrixRows[row][3])};
  }
  // The last component is forced to 1 whatever the row holds: an added colour of 0.1, 0, 0 gives
  // the row 0.1, 0, 0, 1. setColorMatrix then writes that 1 back to the editable row too.
  matrix.row[3] = {readSetting(colorMatrixRows[3][0]), readSetting(colorMatrixRows[3][1]),
                   readSetting(colorMatrixRows[3][2]), 1.0f};
  setColorMatrix(matrix);
}

// Acts only on switching off, clearing the progress so that switching on again starts from zero.
// Switching on leaves the state alone.
void RenderConfig::onRadialBlurEnableChanged() {
  if (readSetting(radialBlurEnable)) return;
  writeSetting(radialBlurElapsed, 0.0f);
  writeSetting(radialBlurPower, 0.0f);
}

void RenderConfig::onHitBlurEnableChanged() {
  if (readSetting(hitBlurEnable)) return;
  writeSetting(hitBlurElapsed, 0.0f);
  writeSetting(hitBlurDebugValue, std::uint64_t{0});
}

// Only raises a flag; no sun value is recomputed within the callback.
void RenderConfig::onSunAzimuthChanged() { writeSetting(sunChanged, true); }

}  // namespace ovn
