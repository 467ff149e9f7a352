#pragma once
// HudCharaIcon: a character's face for the HUD panels that embed it (the
// contact window, the charm-skill panel): the icon texture cut by a mask
// texture with its own placement and, in the animated mode, eye-blink and
// lip overlays drawn over the same quad from two three-texture sequences.
//
// Blink: frame 0 lasts 4 s less a random head start of 0 to 3 s after each
// blink, frames 1, 2 and 3 0.05 s each (textures 00, 01, 02, 01). Lips:
// every frame 0.1 s, always running (00, 01, 02, 01). A long step moves a
// sequence by one frame at most.
//
// File names are formatted into 64 characters; a name that does not fit
// is refused (its texture stays empty) rather than cut.
//
// Threads: its panel's.

#include <cstdint>

#include "engine/render/resource/texture.h"

namespace vask {

class HudCharaIcon {
public:
  static constexpr const char* kIconPattern = "ui_ch%03d_m01_charaicon_00_00.dds";
  static constexpr const char* kBlinkPattern = "ui_ch%03d_m01_000_blink_01_%02d.dds";
  static constexpr const char* kLipPattern = "ui_ch%03d_m01_000_lip_01_%02d.dds";
  static constexpr std::uint64_t kNameCapacity = 64;
  static constexpr float kBlinkOpenSeconds = 4.0f;
  static constexpr float kBlinkFrameSeconds = 0.05f;
  static constexpr float kLipFrameSeconds = 0.1f;

  explicit HudCharaIcon(bool animated);
  ~HudCharaIcon();
  HudCharaIcon(const HudCharaIcon&) = delete;
  HudCharaIcon& operator=(const HudCharaIcon&) = delete;

  // Loads the icon (iconFile with its extension made "dds", or the
  // character's default icon when null), in the animated mode the blink
  // and lip frames, and the mask file unchanged (a null or empty one
  // leaves the mask empty).
  void load(std::int32_t charaId, const char* maskFile, const char* iconFile);
  // True while any texture of the icon is still loading.
  bool isLoading();
  // Centre, size, depth, colour (0xAARRGGBB), pivot offset, rotation in
  // radians and the icon's UV rectangle.
  void setDrawParams(const float position[2], const float size[2], float depth, std::uint32_t color,
                     const float pivot[2], float rotation, float u0, float v0, float u1, float v1);
  void setMaskParams(const float position[2], const float size[2], const float pivot[2], float rotation, float u0,
                     float v0, float u1, float v1);
  void setBlend(std::int32_t blendKind, std::uint16_t flags);
  // dt in seconds; nothing unless animated.
  void updateAnimation(float dt);
  // Nothing until the icon is ready.
  void draw();

  std::int32_t charaId() const { return charaId_; }
  std::int32_t blinkFrame() const { return blinkFrame_; }
  std::int32_t lipFrame() const { return lipFrame_; }
  float blinkTimer() const { return blinkTimer_; }
  const ovn::Texture& icon() const { return icon_; }
  const ovn::Texture& blink(std::int32_t n) const { return blink_[n]; }
  const ovn::Texture& lip(std::int32_t n) const { return lip_[n]; }
  const ovn::Texture& mask() const { return mask_; }

private:
  // The texture index a frame of 0 to 3 shows: 0, 1, 2, 1.
  static std::int32_t textureOfFrame(std::int32_t frame);
  void drawTexture(const ovn::Texture& texture) const;

  std::int32_t charaId_ = 1;
  ovn::Texture icon_;
  ovn::Texture blink_[3];
  ovn::Texture lip_[3];
  ovn::Texture mask_;
  float position_[2] = {};
  float size_[2] = {};
  float depth_ = 0.0f;
  std::uint32_t color_ = 0;
  float pivot_[2] = {};
  float rotation_ = 0.0f;
  float uv_[4] = {};
  std::int32_t blendKind_ = 0;
  std::uint16_t blendFlags_ = 0;
  float maskPosition_[2] = {};
  float maskSize_[2] = {};
  float maskPivot_[2] = {};
  float maskRotation_ = 0.0f;
  float maskUv_[4] = {};
  float blinkTimer_ = 0.0f;
  std::int32_t blinkFrame_ = 0;
  float lipTimer_ = 0.0f;
  std::int32_t lipFrame_ = 0;
  std::uint8_t animated_ = 0;
};

}  // namespace vask
