#pragma once
// RenderManager: the renderer's root singleton and the hand-off of frames
// between the threads that build a frame and the render thread that draws it.
// It owns the shader manager, the layer manager, the two screens (scene and
// output), the full-screen triangle, the optional 2D render target, the
// capture requests, the system-texture blocks and the texture aliases.
//
// One frame is in flight at a time. The builders (MainThread and the task
// tree's distribution threads) fill the frame slot frameSlot_; the frame
// loop's swap step, run while the builders are idle, waits until the render
// thread is idle (waitForRenderIdle), rotates the slots (swapFrame), runs the
// per-frame update (update) and submits the frame (submitFrame). The render
// thread loops on waitForSubmit and Render: it kicks the screens (the scene
// screen records the layers of slot renderedFrameCount mod 3 on its own
// threads), composes the scene screen's picture onto the back buffer in the
// output screen's deferred context, executes it and presents. The two
// counters below and the two auto-reset events carry the hand-off: each wait
// re-tests its counter in a loop, so a signal given while nobody waits is not
// lost and a spurious wake-up is harmless.
//
// Threads: waitForSubmit, Render, RenderSubbuffer, resolveSubbuffer and the
// shadow binds on the render threads; waitForRenderIdle, swapFrame, update
// and submitFrame on the swap step's thread; requestCapture and the screen
// and camera queries on the building threads. create, setup and destroy run
// on the first thread before the render thread starts and after it has
// stopped.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"

namespace platform::d3d11 {
class Buffer;
class DeviceContext;
}  // namespace platform::d3d11

namespace ovn {

class LayerManager;
class LensFlareManager;
class LightManager;
class RenderCamera;
class RenderContext;
class ResolveTexture;
class Screen;
class ShaderManager;
class Texture;
struct VertexBufferDX11;

// Frames handed to the render thread; incremented only by submitFrame.
// Process-wide, starting at 0; compare by unsigned difference.
extern std::atomic<std::uint32_t> submittedFrameCount;
// Frames the render thread has finished; incremented only at the end of
// Render. The frame being drawn uses slot renderedFrameCount mod 3.
extern std::atomic<std::uint32_t> renderedFrameCount;

// A screen copy requested for the frame being built.
struct CaptureRequest {
  // Kinds, by when the screen copies its picture into target: 0 and 1 after
  // layer 25, 2 after layer 29, 4 and above before the layers (what the
  // targets still hold); 3 is the 2D render texture's.
  ResolveTexture* target;  // not owned
  std::int32_t kind;
};

class RenderManager {
public:
  // Number of frame slots: the frame being built, the one being drawn and
  // the one being recycled.
  static constexpr std::uint32_t kFrameSlots = 3;
  static constexpr std::uint32_t kMaxCaptures = 8;
  static constexpr std::uint32_t kAliasCapacity = 64;  // terminator included

  struct SetupParams {
    std::int32_t commandBufferSize = 40960;  // bytes of each frame's command list entries
  };

  // What the renderer calls of the post-effect chain, which sits above it:
  // the application installs both before setup and clears them after
  // destroy. Null entries are skipped.
  struct Hooks {
    void (*createPostEffect)(std::int32_t argument) = nullptr;
    void (*destroyPostEffect)() = nullptr;
  };
  static Hooks hooks;

  // First creates the render settings (RenderConfig) when they do not
  // exist. Then nothing when the manager exists; otherwise allocates it
  // (graphics heap, tag "RenderManager") and constructs it: events, screens,
  // the shader and layer managers, and the resize and resolve hooks it
  // serves.
  static void create();
  // Destroys the render settings, then the manager, and clears the
  // instance; the render thread must have stopped.
  static void destroy();
  // The manager, or null before create and after destroy.
  static RenderManager* getInstance();

  // Once, after the graphics context exists: built-in shaders, command
  // buffers, post-effect chain, full-screen triangle, the two screens with
  // the scene screen's threads, and the main window shown.
  void setup(const SetupParams& params, const std::string& shaderPath, std::int32_t postEffectArg);

  // ---- Frame hand-off ----
  // Render thread: blocks while no submitted frame is waiting to be drawn.
  void waitForSubmit();
  // Render thread: draws and presents one frame, then counts it rendered and
  // signals swapEvent_. Before setup only the counting is done.
  void Render();
  // Swap step: blocks until every submitted frame has been rendered.
  void waitForRenderIdle();
  // Swap step: starts the next frame slot (its captures emptied, the layer
  // manager's lists rotated).
  void swapFrame();
  // Swap step: layer edits, screens' per-frame update, the 2D clear
  // request, the shader registry's publish; dt in seconds.
  void update(float dt);
  // Swap step: counts one more frame submitted and wakes the render thread.
  void submitFrame();

  // ---- Texture paths ----
  // path (a buffer of 256 bytes) becomes what resolveTextureAlias makes of
  // it: the alias of its base name, else its file name (the text after the
  // last '/' or '\') without a longer extension than 15 characters.
  // Without a manager: the file name. On the main side, like the aliases'
  // edits.
  static void resolveTexturePath(char* path);

  // ---- Screens ----
  // The calling thread's current screen, else the scene screen.
  Screen* getCurrentScreen() const;
  // Sets (null clears) the calling thread's current screen.
  static void setCurrentScreen(Screen* screen);
  // The calling thread's own setting only (null when none).
  static Screen* getThreadScreen();
  std::int32_t getScreenCount() const { return static_cast<std::int32_t>(screens_.count()); }
  // Null outside the list.
  Screen* getScreen(std::int32_t index) const;
  // -1: the current screen; others index the list (null outside it).
  Screen* screenAt(std::int32_t screenIndex) const;
  // Null when the screen does not exist.
  RenderCamera* getCamera(const std::int32_t& kind, std::int32_t screenIndex);
  RenderCamera* getRenderCamera(const std::int32_t& kind, std::int32_t screenIndex);
  // Into camera kind 0 of that screen, or of every screen for -1.
  void copyCamera(const RenderCamera& camera, std::int32_t screenIndex);
  // Projections of the screen; false (out untouched) without it.
  bool worldToScreen(math::Vector4& out, const math::Vector4& worldPos, bool renderSide, std::int32_t screenIndex);
  bool screenToWorld(math::Vector4& out, const math::Vector4& screenPos, std::int32_t screenIndex);
  bool worldToNdc(math::Vector4& out, const math::Vector4& worldPos, bool renderSide, std::int32_t screenIndex);
  // After a back-buffer resize (the graphics context's hooks).
  void resizeScreens(std::int32_t width, std::int32_t height, std::int32_t scaledWidth, std::int32_t scaledHeight);
  void updateAspect();
  // Shuts both screens down and resets the screen counter.
  void shutdownScreens();

  // ---- Accessors ----
  ShaderManager* getShaderManager() const { return shaderManager_; }
  LayerManager* getLayerManager() const { return layerManager_; }
  Texture* getRenderTarget2D() const { return renderTarget2D_; }
  ResolveTexture* getRenderTexture2D() const { return renderTexture2D_; }
  const VertexBufferDX11* getFullScreenVertices() const { return fullScreenVertices_; }
  platform::d3d11::Buffer* getFullScreenIndices() const { return fullScreenIndices_; }
  Screen* getSceneScreen() const { return sceneScreen_; }
  Screen* getOutputScreen() const { return outputScreen_; }
  // The frame slot being built, 0 to 2.
  std::uint32_t frameSlot() const { return frameSlot_; }

  // ---- Captures and sub-buffers ----
  // Appends to the capture list of the slot being built (any building
  // thread). At most kMaxCaptures a frame: further requests are dropped and
  // false is returned.
  bool requestCapture(ResolveTexture* target, std::int32_t kind);
  // The requests of a slot (at most kMaxCaptures) and their count.
  std::uint32_t getCaptureCount(std::uint32_t slot) const;
  const CaptureRequest* getCaptures(std::uint32_t slot) const { return captures_[slot % kFrameSlots].requests; }
  // Copies sub-buffer 4 of the current screen into sub-buffer subbuffer (0
  // to 5; others: nothing) and marks it written.
  void RenderSubbuffer(RenderContext& context, std::int32_t subbuffer, std::int32_t unusedArgument);
  // Draws the current screen's sub-buffer view sourceIndex with the
  // exposure copy (program 1) onto the bound target.
  void resolveSubbuffer(RenderContext& context, std::int32_t sourceIndex);
  // RenderSubbuffer's copy as a whole-resource copy where it is one (the
  // exposure flag keeps alpha, both textures of one shape and format):
  // false, and nothing done, elsewhere.
  bool copySceneInto(RenderContext& context, const Screen* screen, std::int32_t subbuffer) const;

  // ---- Shadows ----
  void bindShadowMap(RenderContext& context, std::int32_t slot);
  void bindOffsetShadow(RenderContext& context, std::int32_t slot);

  // ---- Texture names ----
  // Replaces path by the alias stored under the name id of its base name
  // (without directory and extension) and returns true; otherwise leaves
  // the base name with its extension and returns false.
  bool resolveTextureAlias(std::string& path) const;
  // Stores name (cut to 63 characters) under nameId; null removes it.
  void setTextureAlias(std::uint32_t nameId, const char* name);
  void clearTextureAliases() { textureAliases_.clear(); }

  // ---- System textures (swap step and loaders on the main side) ----
  // A block of size bytes (tag name) with reference count 1; null on
  // failure.
  void* allocateSystemTexture(std::uint64_t size, const char* name);
  void addRefSystemTexture(void* block);
  // At reference count 0 the block is freed by the third collection after.
  void releaseSystemTexture(void* block);
  void collectSystemTextures();
  std::uint32_t getSystemTextureCount() const { return systemTextures_.count(); }

  // ---- 2D render target ----
  // The 2D render target (format 87) and its resolve texture, and an
  // orthographic projection of (0, 0)-(projWidth, projHeight) (the size when
  // 0), top at 0, near -12000, far 12000.
  bool create2DRenderTarget(std::uint32_t width, std::uint32_t height, std::uint32_t projWidth,
                            std::uint32_t projHeight);
  void destroy2DRenderTarget();
  void request2DRenderTexClear() { clear2DRequested_.store(1, std::memory_order_relaxed); }

  // ---- Members ----
  ShaderManager* shaderManager_ = nullptr;
  // Made with the manager (graphics heap); update runs both in the swap
  // step and skips one that could not be made.
  LightManager* lightManager_ = nullptr;
  LensFlareManager* lensFlareManager_ = nullptr;
  LayerManager* layerManager_ = nullptr;

  // Per slot: requests reserved with one atomic add; entries past
  // kMaxCaptures are dropped.
  struct CaptureList {
    std::atomic<std::uint32_t> count{0};
    CaptureRequest requests[kMaxCaptures] = {};
  };
  CaptureList captures_[kFrameSlots];

  struct SystemTexture {
    void* block;
    std::int32_t refCount;
    std::int32_t releaseCountdown;
  };
  SimpleVector<SystemTexture> systemTextures_;
  std::map<std::uint32_t, std::string> textureAliases_;

  thread::Event renderEvent_;  // "RenderEvent": a frame was submitted
  thread::Event swapEvent_;    // "SwapEvent": a frame was rendered
  // Written by the swap step only, while the builders are idle.
  std::uint32_t frameSlot_ = 0;
  Screen* sceneScreen_ = nullptr;
  Screen* outputScreen_ = nullptr;
  Texture* renderTarget2D_ = nullptr;           // "2DRenderTrgt"
  ResolveTexture* renderTexture2D_ = nullptr;   // "2DRenderTex"
  math::Matrix4 projection2D_ = math::matrixIdentity();
  std::atomic<std::uint8_t> clear2DRequested_{0};
  VertexBufferDX11* fullScreenVertices_ = nullptr;
  platform::d3d11::Buffer* fullScreenIndices_ = nullptr;
  // Screens in set-up order (index = position).
  SimpleVector<Screen*> screens_;
  std::uint8_t splitScreen_ = 0;
  std::uint8_t effectModelDebug_ = 0;
  // Set: layer 9 clears only colour and layer 6 clears depth. Clear: layer 9
  // clears both, layer 6 nothing.
  std::uint8_t separateDepthClear_ = 1;
  // Set: three cascaded shadow slices per screen; clear: one shadow box.
  std::uint8_t cascadedShadows_ = 1;
  // Set: models draw a depth pre-pass (layer 7) and their opaque meshes
  // then test depth without writing it.
  std::uint8_t depthPrePass_ = 1;
  // Set: the screens' shadow matrices already map into shadow-texture space,
  // so materials write them without the bias matrix.
  std::uint8_t shadowMatrixInTextureSpace_ = 0;

private:
  RenderManager();
  ~RenderManager();
  RenderManager(const RenderManager&) = delete;
  RenderManager& operator=(const RenderManager&) = delete;

  void installHooks();
  static void clearHooks();
  // The output pass of Render on the output screen's deferred context.
  void renderOutput();
};

}  // namespace ovn
