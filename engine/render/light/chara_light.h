#pragma once
// CharaLight: which spherical-harmonic (SH) lighting reaches a point. SH
// light images, baked into a stage, hold box-shaped volumes each with one
// probe, a 2D grid or a 3D grid of probes (nine RGB coefficients each). The
// owner of an image (the stage's SH light data) registers it while it is in
// use; the animation controller and the effect system ask for the lighting
// at a point, blended from up to five covering volumes, or get the default
// SH when nothing covers it.
//
// An image is bytes owned by the caller, registered with their size. It is
// checked whole before anything is read or changed: every offset, count and
// probe range must lie inside the size and no two structures may overlap;
// an image in the other byte order is then converted in place once.
//
// One instance, CharaLight::instance_, made by a static initialiser.
//
// Threads: registration, removal and transforms take the instance's lock
// exclusively; evaluations and queries take it shared, so any number of
// animation or effect threads may evaluate while no image changes.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/render/light/sh_helpers.h"

namespace ovn {

class CharaLight {
public:
  static CharaLight* instance_;

  // Draws the debug lines: DrawHelper::drawLine3D while the DrawHelper
  // exists (its create installs it, its destroy clears it); null draws
  // nothing.
  using LineDrawer = void (*)(const math::Vector4& p0, const math::Vector4& p1, float key, std::uint32_t color);
  static LineDrawer lineDrawer;

  virtual ~CharaLight() = default;
  // The same as initialize.
  virtual void reset() = 0;
  // Unregisters every image; default SH white ambient; power 1.
  virtual void initialize() = 0;
  virtual void hook() = 0;
  // Handle > 0, or 0 when the image is null or invalid, or 16 images are
  // registered. Registering an image again replaces its entry (new handle).
  virtual std::uint32_t registerImage(void* image, std::uint64_t size) = 0;
  virtual void unregisterImage(const void* image) = 0;
  virtual void unregisterHandle(std::uint32_t handle) = 0;
  virtual void unregisterAll() = 0;
  // Handle 0 gives the first entry's image; null when nothing matches.
  virtual void* findImage(std::uint32_t handle) const = 0;
  virtual void* findImageByHandle(std::uint32_t handle) const = 0;
  virtual std::int32_t getImageCount() const = 0;
  // The SH at position; false (the default SH written) when no volume
  // covers it within margin.
  virtual bool evaluate(SHCoefficients& out, const math::Vector4& position, float margin) const = 0;
  // The seven shader constants of the SH scaled by scale, and its
  // luminance (luminance may be null). False, writing nothing, when
  // constants is null or the evaluation fails.
  virtual bool evaluateConstants(math::Vector4* constants, float* luminance, const math::Vector4& position,
                                 float margin, float scale) const = 0;
  virtual math::Vector4 getAmbientColor(const math::Vector4& position) const = 0;
  // Band-0 colour (clamped to 1, w 0) of the SH at position with margin
  // 0.5; returns the evaluation's result.
  virtual bool writeAmbientColor(math::Vector4& out, const math::Vector4& position) const = 0;
  virtual void setDefaultSH(const SHCoefficients& sh) = 0;
  // position, or position clamped into the nearest volume box (w 0).
  virtual void clampToVolumes(math::Vector4& out, const math::Vector4& position) const = 0;
  // With exactly one image: the mean luminance of each volume's first
  // probe; else 0.
  virtual float getAverageLuminance() const = 0;
  virtual void setPower(float power) = 0;
  virtual float getPower() const = 0;
  // 0 -> 16, 1 -> 64, 2 -> 256, 3 -> 1024, else 0.
  virtual std::int32_t getPreviewSampleCount(std::int32_t level) const = 0;
  // reset, then registerImage.
  virtual std::uint32_t resetAndRegister(void* image, std::uint64_t size) = 0;
  virtual void clear() = 0;
  // Volume boxes (white) and 2D grid lines (0x8888FFFF) of one image, or of
  // every image for handle -1.
  virtual void debugDraw(std::int32_t handle) const = 0;
  // Multiplies every volume's (and its first block's) placement by
  // transform on the right, in place.
  virtual void setImageTransform(std::uint32_t handle, const math::Matrix4& transform) = 0;
};

// True when size bytes hold a well-formed image (in either byte order).
bool validateSHLightImage(const void* image, std::uint64_t size);

}  // namespace ovn
