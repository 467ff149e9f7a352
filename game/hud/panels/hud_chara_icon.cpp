/*
 * Draws a character's face as one masked quad, with optional eye and lip overlays on the same
 * quad. A caller starts the textures with load, polls isLoading, sets the placement of icon and
 * mask, and then calls updateAnimation and draw as time passes. Placement and blend are stored, so
 * they need setting again only when they change. The blink and lip sequences keep separate timers
 * and frame counters, which load does not reset.
 */
#include "game/hud/panels/hud_chara_icon.h"

#include <cstdio>

#include "engine/core/random.h"
#include "engine/core/simple_string.h"
#include "engine/render/draw/draw_helper.h"
#include "game/ui/hud_utility.h"

namespace vask {

namespace {

constexpr float kCharaIconEpsilon = 1.1920929e-7f;

// Formats a name into buf; false when it does not fit.
template <class... Args>
bool formatName(char (&buf)[HudCharaIcon::kNameCapacity], const char* pattern, Args... args) {
  // snprintf returns the full length without the terminator, so with a 64-byte buffer a result of
  // 63 fits and 64 is refused. Taking the array by reference keeps sizeof at 64 rather than the
  // size of a pointer.
  const int written = std::snprintf(buf, sizeof buf, pattern, args...);
  return written >= 0 && static_cast<std::uint64_t>(written) < sizeof buf;
}

// Loads name with its extension made "dds"; a name that could not be
// formatted leaves the texture empty.
void loadDds(ovn::Texture& texture, const char* name, bool formatted) {
  if (!formatted) {
    // Drops what an earlier load left, so a refused name can't go on showing the previous
    // character.
    texture.release();
    return;
  }
  ovn::SimpleString file;
  hudUtility::makeDdsFileName(file, name);
  texture.load(file.c_str(), 0, 1);
}

}  // namespace

HudCharaIcon::HudCharaIcon(bool animated) : animated_(animated ? 1 : 0) {}

HudCharaIcon::~HudCharaIcon() {
  icon_.release();
  for (int n = 0; n < 3; ++n) {
    blink_[n].release();
    lip_[n].release();
  }
  mask_.release();
}

void HudCharaIcon::load(std::int32_t charaId, const char* maskFile, const char* iconFile) {
  charaId_ = charaId;
  char name[kNameCapacity];
  if (iconFile) {
    loadDds(icon_, iconFile, true);
  } else {
    // formatName runs while the arguments are evaluated, so loadDds already sees the filled
    // buffer. Character 7 gives "ui_ch007_m01_charaicon_00_00.dds".
    loadDds(icon_, name, formatName(name, kIconPattern, charaId));
  }
  if (animated_) {
    for (int n = 0; n < 3; ++n) {
      loadDds(blink_[n], name, formatName(name, kBlinkPattern, charaId, n));
      loadDds(lip_[n], name, formatName(name, kLipPattern, charaId, n));
    }
  }
  if (maskFile && maskFile[0] != '\0') {
    mask_.load(maskFile, 0, 1);
  } else {
    mask_.release();
  }
}

bool HudCharaIcon::isLoading() {
  // The second of each pair is polled once the first has settled.
  bool loading = icon_.updateWhenLoaded() || mask_.updateWhenLoaded();
  if (animated_) {
    // The polls stand left of "|| loading" so that each pair is still polled when an earlier
    // texture is loading; the other way round, the short circuit would skip them.
    for (int n = 0; n < 3; ++n) loading = (blink_[n].updateWhenLoaded() || lip_[n].updateWhenLoaded()) || loading;
  }
  return loading;
}

void HudCharaIcon::setDrawParams(const float position[2], const float size[2], float depth, std::uint32_t color,
                                 const float pivot[2], float rotation, float u0, float v0, float u1, float v1) {
  position_[0] = position[0];
  position_[1] = position[1];
  size_[0] = size[0];
  size_[1] = size[1];
  depth_ = depth;
  color_ = color;
  pivot_[0] = pivot[0];
  pivot_[1] = pivot[1];
  rotation_ = rotation;
  uv_[0] = u0;
  uv_[1] = v0;
  uv_[2] = u1;
  uv_[3] = v1;
}

void HudCharaIcon::setMaskParams(const float position[2], const float size[2], const float pivot[2], float rotation,
                                 float u0, float v0, float u1, float v1) {
  maskPosition_[0] = position[0];
  maskPosition_[1] = position[1];
  maskSize_[0] = size[0];
  maskSize_[1] = size[1];
  maskPivot_[0] = pivot[0];
  maskPivot_[1] = pivot[1];
  maskRotation_ = rotation;
  maskUv_[0] = u0;
  maskUv_[1] = v0;
  maskUv_[2] = u1;
  maskUv_[3] = v1;
}

void HudCharaIcon::setBlend(std::int32_t blendKind, std::uint16_t flags) {
  blendKind_ = blendKind;
  blendFlags_ = flags;
}

void HudCharaIcon::updateAnimation(float dt) {
  if (!animated_) return;
  const float limit = blinkFrame_ == 0 ? kBlinkOpenSeconds : kBlinkFrameSeconds;
  // Clamping drops the surplus of a long step: in frame 1, a dt of 0.2 stops at 0.05 and moves to
  // frame 2 with the timer at 0.
  blinkTimer_ = blinkTimer_ + dt < limit ? blinkTimer_ + dt : limit;
  if (limit - blinkTimer_ < kCharaIconEpsilon) {
    blinkTimer_ = 0.0f;
    blinkFrame_ = (blinkFrame_ + 1) % 4;
    if (blinkFrame_ == 0) blinkTimer_ = ovn::randomFloatRange(0.0f, 3.0f);
  }
  lipTimer_ = lipTimer_ + dt < kLipFrameSeconds ? lipTimer_ + dt : kLipFrameSeconds;
  if (kLipFrameSeconds - lipTimer_ < kCharaIconEpsilon) {
    lipTimer_ = 0.0f;
    lipFrame_ = (lipFrame_ + 1) % 4;
  }
}

// Frame 3 reuses the middle texture, so the sequence goes back through it instead of jumping from
// 2 to 0, and the index stays inside the three-element arrays.
std::int32_t HudCharaIcon::textureOfFrame(std::int32_t frame) { return frame == 3 ? 1 : frame; }

void HudCharaIcon::drawTexture(const ovn::Texture& texture) const {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  helper->drawTextureWithMask(position_[0], position_[1], depth_, size_[0], size_[1], pivot_[0], pivot_[1], rotation_,
                              uv_[0], uv_[1], uv_[2], uv_[3], color_, maskPosition_[0], maskPosition_[1],
                              maskSize_[0], maskSize_[1], maskPivot_[0], maskPivot_[1], maskRotation_, maskUv_[0],
                              maskUv_[1], maskUv_[2], maskUv_[3], &texture, &mask_,
                              static_cast<std::uint32_t>(blendKind_), blendFlags_);
}

void HudCharaIcon::draw() {
  if (!icon_.isReady()) return;
  drawTexture(icon_);
  if (!animated_) return;
  // Drawn after the icon so that the overlays land on top of it.
  drawTexture(blink_[textureOfFrame(blinkFrame_)]);
  drawTexture(lip_[textureOfFrame(lipFrame_)]);
}

}  // namespace vask
