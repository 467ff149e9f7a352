/*
 * Captures the scene around a point as six square float faces and saves them as a cube image and a
 * 4:2 panorama. One state number drives the run: startCapture allocates and sets 1, frameStep
 * moves it through 2 and 3 to 4, and swapStep copies the finished face and goes back to 1, or to 0
 * after the sixth. While the state is not 0, cameraStep replaces the main camera with the view for
 * the current face. The three steps share the face index, the face buffer and the capture texture,
 * and the face buffer lives until finish.
 */
#include "tools/debug/capture/cubemap_creator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/diag/mindows.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "tools/debug/capture/debug_image.h"
#include "tools/debug/capture/read_back.h"

namespace ovn {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr std::uint32_t kKindFloat = 3;  // R32G32B32A32 float

struct Face {
  math::Vector4 direction;
  math::Vector4 up;
};
// Row order is the face index used by cameraStep, the buffer layout and panoramaFace, so all three
// must change together. Faces 2 and 3 look along y, so their up vector lies along z; an up vector
// parallel to the view would define no orientation.
const Face kFaceTable[CubemapCreator::kFaces] = {
    {{1, 0, 0, 0}, {0, 1, 0, 0}},  {{-1, 0, 0, 0}, {0, 1, 0, 0}}, {{0, 1, 0, 0}, {0, 0, -1, 0}},
    {{0, -1, 0, 0}, {0, 0, 1, 0}}, {{0, 0, 1, 0}, {0, 1, 0, 0}},  {{0, 0, -1, 0}, {0, 1, 0, 0}},
};

void notice(const char* text) {
  if (ErrorMessage* list = ErrorMessage::instance_) list->add(text, false, false);
}

}  // namespace

// Covers destruction in the middle of a capture, when the face buffer is still held.
CubemapCreator::~CubemapCreator() { finish(); }

void CubemapCreator::registerDebugItems(MindowsFolder* folder) {
  if (!folder) return;
  MindowsFolder* own = folder->addFolder("CubemapCreator");
  if (!own) return;
  // The flag is a one-shot request: frameStep polls it and clears it.
  own->addBool("ExportCubemap", &exportCubemap);
  own->addFloat("Intensity", &intensity, 0.0f, 10.0f, 0.01f);
  own->addFloat("ClampValue", &clampValue, 0.0f, 100.0f, 0.01f);
}

std::uint32_t CubemapCreator::faceSizeFor(std::uint32_t width, std::uint32_t height) { return std::min(width, height); }

float CubemapCreator::faceFov(std::uint32_t width, std::uint32_t height) {
  if (width >= height || width == 0) return kPi / 2.0f;
  return (kPi / 2.0f) / (static_cast<float>(width) / static_cast<float>(height));
}

// Scales first, then limits from above only: 30 with scale 0.5 and limit 10 gives 15, stored as
// 10. Negative values pass through, and alpha is forced to 1.
void CubemapCreator::storePixel(const float in[4], float out[4], float scale, float limit) {
  for (int c = 0; c < 3; ++c) out[c] = std::min(in[c] * scale, limit);
  out[3] = 1.0f;
}

// Returns true only once both the buffer and the texture exist. A refused start leaves the state
// as it was, so a running capture is not disturbed.
bool CubemapCreator::startCapture(const math::Vector4& position, const char* prefix, float scale, float limit) {
  if (state_ != 0) {
    notice("error now cubemap creating...");
    return false;
  }
  const GraphicsContext* context = GraphicsContext::getInstance();
  const std::uint32_t width = context ? context->renderWidth_.load() : 0;
  const std::uint32_t height = context ? context->renderHeight_.load() : 0;
  if (width == 0 || height == 0) {
    notice("error cubemap creating: no render size");
    return false;
  }
  const std::uint32_t face = faceSizeFor(width, height);
  const std::uint64_t bytes = faceBufferBytes(face);
  // Six faces of 16-byte pixels: 1.79 GB at 7680 x 4320, which the machine
  // may not have; the capture is refused then rather than cut short.
  facePixels_ = static_cast<float*>(memory::allocate(bytes, "CubemapCreator::startCapture", 0));
  if (!facePixels_) {
    if (ErrorMessage* list = ErrorMessage::instance_) {
      list->addFormat("error cubemap creating: no memory for six %ux%u faces (%llu bytes)", face, face,
                      static_cast<unsigned long long>(bytes));
    }
    return false;
  }
  if (!texture_.create(width, height, kTextureName, kKindFloat)) {
    // The buffer is given back here because the state stays 0 and no later step would reach
    // finish.
    memory::release(facePixels_);
    facePixels_ = nullptr;
    notice("error cubemap creating: no capture texture");
    return false;
  }
  faceIndex_ = 0;
  position_ = position;
  // Size, orientation, scale and limit are held for the whole run, so moving the debug sliders
  // between faces cannot make the six differ in brightness.
  faceSize_ = face;
  bufferSize_ = bytes;
  landscape_ = width >= height;
  renderWidth_ = width;
  renderHeight_ = height;
  prefix_ = prefix ? prefix : "";
  captureIntensity_ = scale;
  captureClamp_ = limit;
  state_ = 1;
  return true;
}

void CubemapCreator::frameStep() {
  switch (state_) {
    case 0:
      if (exportCubemap) {
        math::Vector4 eye;
        if (RenderManager* manager = RenderManager::getInstance()) {
          if (RenderCamera* camera = manager->getCamera(0, -1)) eye = camera->eye_;
        }
        startCapture(eye, "env_", intensity, clampValue);
        // Cleared even when the start failed, so a failure is reported once and not on every
        // frame. It must also come before the check after the switch, which would otherwise report
        // the capture just begun as a clash.
        exportCubemap = false;
      }
      break;
    case 1:
      // Nothing is requested yet; this step leaves cameraStep room to apply the new face's view
      // before the copy is asked for.
      state_ = 2;
      break;
    case 2:
      if (RenderManager* manager = RenderManager::getInstance()) {
        manager->requestCapture(&texture_, ResolveTexture::kSceneColor);
      }
      state_ = 3;
      frameCounter_ = 0;
      break;
    case 3:
      // Counts from 0 with a strict comparison, so the state is held for kWaitFrames + 1 steps
      // before swapStep may read the texture.
      if (++frameCounter_ > kWaitFrames) state_ = 4;
      break;
    default:
      break;
  }
  // A start during this frame step is seen by the next camera step.
  if (state_ != 0 && exportCubemap) {
    notice("error now cubemap creating...");
    exportCubemap = false;
  }
}

void CubemapCreator::cameraStep() {
  // Only the six faces of the table (0 .. 5).
  if (state_ == 0 || faceIndex_ >= kFaces) return;
  RenderManager* manager = RenderManager::getInstance();
  RenderCamera* current = manager ? manager->getCamera(0, -1) : nullptr;
  if (!current) return;
  // Works on a copy, so the current camera keeps its own values until copyCamera hands over the
  // finished view.
  RenderCamera camera = *current;
  camera.setFov(landscape_ ? kPi / 2.0f : faceFov(renderWidth_, renderHeight_));
  const Face& face = kFaceTable[faceIndex_];
  camera.eye_ = position_;
  // The target is one unit from the eye along the face direction, and w is carried over unchanged.
  camera.target_ = math::Vector4{position_.x + face.direction.x, position_.y + face.direction.y,
                                 position_.z + face.direction.z, position_.w};
  camera.up_ = face.up;
  camera.update();
  manager->copyCamera(camera, -1);
}

void CubemapCreator::swapStep() {
  if (state_ != 4) return;
  TextureReadBack readBack;
  const std::uint32_t f = faceSize_;
  const std::uint64_t faceRow = std::uint64_t{f} * kFaceBytesPerPixel;
  // The last test makes sure a row of 16-byte pixels fits the pitch, since the loop below reads
  // floats straight from the mapped rows.
  if (readBack.map(texture_.getSurface()) && readBack.width() >= f && readBack.height() >= f &&
      std::uint64_t{readBack.width()} * kFaceBytesPerPixel <= readBack.rowPitch()) {
    const std::uint32_t rowOffset = (readBack.height() - f) / 2;
    // Centres the square crop. At 1920 x 1080, f is 1080, the column offset is 420 and the row
    // offset 0; output x = 0 then reads column 1499 and x = 1079 reads column 420.
    const std::uint32_t columnOffset = (readBack.width() - f) / 2;
    auto* faceBase = reinterpret_cast<std::uint8_t*>(facePixels_) + faceIndex_ * std::uint64_t{f} * faceRow;
    for (std::uint32_t r = 0; r < f; ++r) {
      const auto* source = reinterpret_cast<const float*>(readBack.row(r + rowOffset));
      auto* out = reinterpret_cast<float*>(faceBase + r * faceRow);
      for (std::uint32_t x = 0; x < f; ++x) {
        // Mirrored within the row.
        const float* in = source + std::uint64_t{columnOffset + f - 1 - x} * 4;
        storePixel(in, out + std::uint64_t{x} * 4, captureIntensity_, captureClamp_);
      }
    }
  } else {
    notice("error cubemap creating: a face could not be read back");
  }
  // Advances after a failed read as well, so the sequence always comes to an end.
  ++faceIndex_;
  if (faceIndex_ < kFaces) {
    state_ = 1;
    return;
  }
  saveDebugImage((prefix_ + "_cube.dds").c_str(), facePixels_, f, f, kDebugImageCubeFloat);
  // Must run before finish, which frees the faces it samples.
  exportPanoramaMap();
  finish();
}

// Picks the face by the largest component and divides the other two by it, mapping -1..1 to 0..1.
// The z sign is opposite to kFaceTable: a negative z selects face 4, whose table row looks along
// +z, and the u and v signs follow suit. For example, (1, 0, 0.5) gives face 0 with u = 0.75 and v
// = 0.5.
std::uint32_t CubemapCreator::panoramaFace(const float d[3], float& u, float& v) {
  const float ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
  if (ax > ay && ax > az) {
    if (d[0] >= 0.0f) {
      u = (d[2] / ax + 1.0f) / 2.0f;
      v = (-d[1] / ax + 1.0f) / 2.0f;
      return 0;
    }
    u = (-d[2] / ax + 1.0f) / 2.0f;
    v = (-d[1] / ax + 1.0f) / 2.0f;
    return 1;
  }
  if (ay > ax && ay > az) {
    if (d[1] >= 0.0f) {
      u = (d[0] / ay + 1.0f) / 2.0f;
      v = (-d[2] / ay + 1.0f) / 2.0f;
      return 2;
    }
    u = (d[0] / ay + 1.0f) / 2.0f;
    v = (d[2] / ay + 1.0f) / 2.0f;
    return 3;
  }
  if (d[2] < 0.0f) {
    u = (d[0] / az + 1.0f) / 2.0f;
    v = (-d[1] / az + 1.0f) / 2.0f;
    return 4;
  }
  u = (-d[0] / az + 1.0f) / 2.0f;
  v = (-d[1] / az + 1.0f) / 2.0f;
  return 5;
}

bool CubemapCreator::exportPanoramaMap() {
  const std::uint32_t f = faceSize_;
  if (!facePixels_ || f == 0) return false;
  const std::uint32_t width = 4 * f, height = 2 * f;
  const std::uint64_t bytes = panoramaBytes(f);
  // Holds 8 f² pixels against 6 f² for the faces, and both buffers exist at once.
  auto* panorama = static_cast<float*>(memory::allocate(bytes, "CubemapCreator::exportPanoramaMap", 0));
  if (!panorama) {
    if (ErrorMessage* list = ErrorMessage::instance_) {
      list->addFormat("error image save failed: %s%s.dds (no memory for %ux%u)", kDebugImageFolder, prefix_.c_str(),
                      width, height);
    }
    return false;
  }
  const std::uint64_t facePixels = std::uint64_t{f} * f;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Half a pixel is added to sample at pixel centres. Theta runs from straight up in the top row
    // to straight down in the bottom one.
    const float theta = kPi * (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
    for (std::uint32_t x = 0; x < width; ++x) {
      const float phi = 2.0f * kPi * (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      // At mid-height, the left and right edges look into face 4, a quarter across into face 1,
      // the middle into face 5 and three quarters across into face 0.
      const float d[3] = {-std::sin(theta) * std::sin(phi), std::cos(theta), -std::sin(theta) * std::cos(phi)};
      float u = 0.0f, v = 0.0f;
      const std::uint32_t face = panoramaFace(d, u, v);
      // Truncated, each coordinate at most f - 1 (and at least 0: a NaN of
      // a rounding edge reads pixel 0).
      const float fu = static_cast<float>(f) * u, fv = static_cast<float>(f) * v;
      // A u of exactly 1 gives f, one past the last column; the limit keeps it from reading the
      // next row.
      const std::uint32_t px = fu > 0.0f ? std::min(static_cast<std::uint32_t>(fu), f - 1) : 0;
      const std::uint32_t py = fv > 0.0f ? std::min(static_cast<std::uint32_t>(fv), f - 1) : 0;
      const float* in = facePixels_ + (face * facePixels + std::uint64_t{py} * f + px) * 4;
      std::memcpy(panorama + (std::uint64_t{y} * width + x) * 4, in, kFaceBytesPerPixel);
    }
  }
  const bool saved = saveDebugImage((prefix_ + ".dds").c_str(), panorama, width, height, kDebugImageDdsFloat);
  memory::release(panorama);
  return saved;
}

// Returns to idle from any state. Nulling the pointer lets the destructor call this again after a
// completed run without a second release.
void CubemapCreator::finish() {
  texture_.release();
  if (facePixels_) memory::release(facePixels_);
  facePixels_ = nullptr;
  state_ = 0;
}

}  // namespace ovn
