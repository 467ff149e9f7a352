/*
 * Captures rendered frames into textures and saves them as TGA files, either one at a time or as a
 * running sequence. frameStep starts captures and moves the state (0 idle, 1 single, 2 continuous,
 * 3 stopping), while swapStep reads a texture back and writes it once the countdown has run out.
 * The countdown gives a request time to be carried out before its texture is read. Continuous
 * capture cycles through a ring of textures, so that new requests go on while an older frame is
 * saved.
 */
#include "tools/debug/capture/frame_capture.h"

#include <cstdio>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/diag/mindows.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "tools/debug/capture/debug_image.h"
#include "tools/debug/capture/read_back.h"

namespace ovn {
namespace {

// Capture points of the render manager: the finished 3D image (after "3D
// Finalize", without the 2D interface) and the finished frame.
constexpr std::int32_t kPoint3D = ResolveTexture::kSceneLow;
constexpr std::int32_t kPointWithUI = ResolveTexture::kBackBuffer;
constexpr std::uint32_t kKindSingle = 0;      // B8G8R8A8
constexpr std::uint32_t kKindContinuous = 1;  // B8G8R8X8

// False without a context or while either side is 0; the callers then create no textures.
bool renderSize(std::uint32_t& width, std::uint32_t& height) {
  const GraphicsContext* context = GraphicsContext::getInstance();
  if (!context) return false;
  width = context->renderWidth_.load();
  height = context->renderHeight_.load();
  return width > 0 && height > 0;
}

}  // namespace

FrameCapture::~FrameCapture() { releaseTextures(); }

void FrameCapture::registerDebugItems(MindowsFolder* folder) {
  if (!folder) return;
  MindowsFolder* own = folder->addFolder("FrameCapture");
  if (!own) return;
  own->addBool("SingleFrameCapture", &singleFrameCapture);
  own->addBool("MultiFrameCapture", &multiFrameCapture);
  own->addBool("WithUI", &withUI);
  own->addColorRGB("ClearColor", clearColor, 0.0f, 1.0f, 0.1f);
}

void FrameCapture::releaseTextures() {
  for (ResolveTexture& texture : textures_) texture.release();
}

void FrameCapture::requestCapture(std::int32_t index) {
  // The menu edits only red, green and blue, so alpha is set here before the colour is handed on.
  clearColor[3] = 1.0f;
  RenderManager* manager = RenderManager::getInstance();
  if (!manager) return;
  if (LayerManager* layers = manager->getLayerManager()) layers->setClearColor(clearColor);
  // withUI is read at each request, so switching it during a continuous capture changes the point
  // from the next request on. index is not checked here and must lie within the ring.
  manager->requestCapture(&textures_[index], withUI ? kPointWithUI : kPoint3D);
}

void FrameCapture::startSingle(const char* name) {
  ringIndex_ = 0;
  countdown_ = kCountdown;
  // With no name given, the export uses this number, so a single capture goes to FRAME0.tga and
  // replaces an earlier one.
  frameNumber_ = 0;
  fileName_.assignCStr(name && name[0] ? name : nullptr);
  std::uint32_t width = 0, height = 0;
  if (renderSize(width, height)) textures_[0].create(width, height, kTextureName, kKindSingle);
  requestCapture(0);
  state_ = 1;
}

void FrameCapture::startContinuous() {
  ringIndex_ = 0;
  countdown_ = kCountdown;
  frameNumber_ = 0;
  std::uint32_t width = 0, height = 0;
  if (renderSize(width, height)) {
    for (ResolveTexture& texture : textures_) texture.create(width, height, kTextureName, kKindContinuous);
  }
  requestCapture(0);
  // Slot 0 has just been requested, so the next frame continues with slot 1.
  ringIndex_ = 1;
  state_ = 2;
}

void FrameCapture::frameStep() {
  switch (state_) {
    case 0:
      if (singleFrameCapture) {
        startSingle(nullptr);
        // Cleared at once so that one tick gives one capture. If both switches are on, the single
        // capture goes first and the continuous one starts when the state is back at 0.
        singleFrameCapture = false;
      } else if (multiFrameCapture) {
        startContinuous();
      }
      break;
    case 1:
      if (countdown_ > 0) --countdown_;
      break;
    case 2:
      if (!multiFrameCapture) {
        // Stopping happens before this frame's swap step, so requests still in the ring are not
        // saved. The textures were handed to the render manager by address, so they are kept for
        // another countdown before release.
        countdown_ = kCountdown;
        state_ = 3;
        break;
      }
      // Stays at 0 once it gets there, and from then on every swap saves a frame. For the first
      // save to find a slot already requested, kCountdown + 1 must be at least kRingSize.
      if (countdown_ > 0) --countdown_;
      requestCapture(static_cast<std::int32_t>(ringIndex_));
      ringIndex_ = (ringIndex_ + 1) % kRingSize;
      break;
    case 3:
      if (countdown_ > 0) --countdown_;
      if (countdown_ <= 0) {
        releaseTextures();
        state_ = 0;
      }
      break;
    default:
      break;
  }
}

void FrameCapture::swapStep() {
  if (state_ == 1 && countdown_ <= 0) {
    exportTGA(0);
    // Released whether or not the export worked; a failed capture is not tried again.
    textures_[0].release();
    state_ = 0;
  } else if (state_ == 2 && countdown_ <= 0) {
    // The ring index now names the oldest request of the ring.
    exportTGA(static_cast<std::int32_t>(ringIndex_));
    // Counts failed exports too, so a gap in the numbers marks a frame that was not saved.
    ++frameNumber_;
  }
}

bool FrameCapture::exportTGA(std::int32_t index) {
  if (index < 0 || index >= kRingSize) return false;
  char name[32];
  std::snprintf(name, sizeof name, "FRAME%d.tga", frameNumber_);
  const char* fileName = fileName_.empty() ? name : fileName_.c_str();
  TextureReadBack readBack;
  if (!readBack.map(textures_[index].getSurface())) {
    if (ErrorMessage* list = ErrorMessage::instance_) {
      list->addFormat("error image save failed: %s%s (no frame to read)", kDebugImageFolder, fileName);
    }
    return false;
  }
  // Widened before multiplying; 3840 x 2160 needs 33,177,600 bytes.
  const std::uint64_t size = static_cast<std::uint64_t>(readBack.width()) * readBack.height() * 4;
  auto* pixels = static_cast<std::uint8_t*>(memory::allocate(size, "FrameCapture::exportTGA::data", 0));
  if (!pixels) {
    if (ErrorMessage* list = ErrorMessage::instance_) {
      list->addFormat("error image save failed: %s%s (no memory for %ux%u)", kDebugImageFolder, fileName,
                      readBack.width(), readBack.height());
    }
    return false;
  }
  bool saved = false;
  // Both texture kinds store blue, green, red and a fourth byte, which is the order TGA uses, so
  // rows are copied without swapping channels.
  if (readBack.copyRows(pixels, 4)) {
    saved = saveDebugImage(fileName, pixels, readBack.width(), readBack.height(), kDebugImageTga);
  }
  memory::release(pixels);
  return saved;
}

}  // namespace ovn
