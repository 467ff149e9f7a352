#pragma once
// CubemapCreator: renders the scene from one point in the six axis
// directions (+X, -X, +Y, -Y, +Z, -Z), one face after the other, reads each
// face back as 32-bit float colour (red, green and blue scaled by the
// intensity and clamped, alpha 1) and writes them as a DDS cube map
// (PREFIX_cube.dds) and as an equirectangular panorama (PREFIX.dds, 4 x 2
// faces wide) under work/temp/. "ExportCubemap" starts a capture from the
// current camera with the prefix "env_".
//
// Each face takes six frames: aim (1), request the capture (2), four frames
// of waiting (3), read-back in the swap phase (4). While a capture runs the
// game's camera is replaced on every screen by the face's camera (the
// camera step, which the debug task runs in its serial post-execute phase).
// Sizes are worked out in 64 bits; a face buffer that cannot be had refuses
// the capture with a notice, as does a start while one runs.
//
// Threads: the debug task's phases; the swap step when the render thread
// has finished its frame.

#include <cstdint>
#include <string>

#include "engine/core/vector_math.h"
#include "engine/render/resource/resolve_texture.h"

namespace ovn {

class MindowsFolder;
class RenderCamera;

class CubemapCreator {
public:
  static constexpr const char* kTextureName = "CubemapCreatorTexture";
  static constexpr std::uint32_t kFaces = 6;
  static constexpr std::uint32_t kFaceBytesPerPixel = 16;
  static constexpr std::int32_t kWaitFrames = 3;

  CubemapCreator() = default;
  ~CubemapCreator();
  CubemapCreator(const CubemapCreator&) = delete;
  CubemapCreator& operator=(const CubemapCreator&) = delete;

  // The folder "CubemapCreator": "ExportCubemap", "Intensity", "ClampValue".
  void registerDebugItems(MindowsFolder* folder);
  // False (with a notice) while a capture runs, without a render size or
  // without memory for the faces.
  bool startCapture(const math::Vector4& position, const char* prefix, float intensity, float clampValue);
  void frameStep();
  // Replaces the screens' camera while a capture runs (serial phase).
  void cameraStep();
  void swapStep();
  bool exportPanoramaMap();

  // The face edge and orientation for a render size; the field of view of
  // the faces' camera.
  static std::uint32_t faceSizeFor(std::uint32_t width, std::uint32_t height);
  static float faceFov(std::uint32_t width, std::uint32_t height);
  // One read-back pixel as stored: RGB x intensity, at most clampValue;
  // alpha 1.
  static void storePixel(const float in[4], float out[4], float intensity, float clampValue);
  // The face and the face coordinates (0..1) a panorama direction samples.
  static std::uint32_t panoramaFace(const float d[3], float& u, float& v);
  // Bytes of the six faces and of the panorama for a face edge.
  static std::uint64_t faceBufferBytes(std::uint32_t faceSize) {
    return std::uint64_t{faceSize} * faceSize * kFaces * kFaceBytesPerPixel;
  }
  static std::uint64_t panoramaBytes(std::uint32_t faceSize) {
    return std::uint64_t{faceSize} * 4u * faceSize * 2u * kFaceBytesPerPixel;
  }

  std::int32_t state() const { return state_; }
  std::uint32_t faceIndex() const { return faceIndex_; }
  std::uint32_t faceSize() const { return faceSize_; }
  bool landscape() const { return landscape_; }
  // The six faces (null outside a capture).
  const float* facePixels() const { return facePixels_; }

  bool exportCubemap = false;
  float intensity = 1.0f;
  float clampValue = 20.0f;

private:
  void finish();

  std::int32_t state_ = 0;
  ResolveTexture texture_;
  float* facePixels_ = nullptr;
  std::uint32_t faceSize_ = 0;
  std::uint64_t bufferSize_ = 0;
  math::Vector4 position_;
  bool landscape_ = true;
  std::string prefix_;
  float captureIntensity_ = 1.0f;
  float captureClamp_ = 20.0f;
  std::int32_t frameCounter_ = 0;
  std::uint32_t faceIndex_ = 0;
  std::uint32_t renderWidth_ = 0;
  std::uint32_t renderHeight_ = 0;
};

}  // namespace ovn
