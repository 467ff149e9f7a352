#pragma once
// GraphicsDevice: the singleton for everything window- and pipeline-wide.
//
// It registers and creates the main window ("VASKWindow", "Vyre/KAVERNE
// Vask") and runs its window procedure, sets up the VRAM heap and the
// graphics context, holds the four shared samplers, and offers the pipeline
// helpers that draw code uses on a RenderContext: targets, clears, blend
// kinds, samplers, the output viewport, command-list submission and the
// indexed draw. Its geometry helpers (vertex layouts, vertex and index
// buffers, input layouts) are declared here and live in vertex_layout.cpp and
// vertex_buffer.cpp. Window messages are forwarded to the callbacks the
// application, the input devices and the debug tools install.
//
// Lifetime: create, initialize, shutdown and destroy run on the process's
// first thread, before the application's threads start and after they have
// been joined (order: graphics heap, create, initialize, ..., shutdown,
// destroy). The object comes from the graphics heap (the current allocator
// while that heap does not exist).
//
// Threads: the window procedure and the callback setters run on the first
// thread; the message hook is read and replaced under the hook mutex because
// the IME code installs and removes it while messages are dispatched. The
// pipeline helpers run on the thread that owns the RenderContext and touch
// only that context and the shared samplers. quitRequested_ is written by
// the window procedure and read by the frame loop and the loader threads.

#include <atomic>
#include <cstdint>
#include <functional>

#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"
#include "platform/d3d11/types.h"
#include "platform/window/window_class.h"

namespace platform::d3d11 {
class Buffer;
class DepthStencilView;
class InputLayout;
class RenderTargetView;
class SamplerState;
}  // namespace platform::d3d11

namespace ovn {

class RenderContext;
struct GraphicsSettings;
struct MeshGeometry;
struct VertexBufferDX11;
class VertexShaderInputs;

class GraphicsDevice {
public:
  static constexpr const char* kWindowClassName = "VASKWindow";
  static constexpr const char* kWindowTitle = "Vyre/KAVERNE Vask";
  // WS_POPUP | WS_CAPTION | WS_SYSMENU.
  static constexpr std::uint32_t kWindowStyle = 0x80C80000u;
  static constexpr std::uint32_t kSamplerCount = 4;
  static constexpr std::uint32_t kMaxPath = 260;  // bytes of the drop-files path buffer, terminator included

  // Blend kinds of setBlendMode; kinds from kBlendOff up turn blending off.
  enum BlendKind : std::uint32_t {
    kBlendAlpha = 0,
    kBlendAdd = 1,
    kBlendMultiply = 2,
    kBlendDestColorAdd = 3,
    kBlendInvSrcAlphaOnly = 4,
    kBlendInvSrcColorOnly = 5,
    kBlendSubtract = 6,
    kBlendOff = 7,
  };

  // Window callbacks (each null by default).
  using CharCallback = std::function<void(std::uint64_t character)>;
  using DeviceChangeCallback = std::function<void(platform::window::WParam, platform::window::LParam)>;
  using DropFilesCallback = std::function<void(const char* relativePath)>;
  using MessageHook = std::function<platform::window::LResult(platform::window::Window*, std::uint32_t message,
                                                              platform::window::WParam, platform::window::LParam)>;
  using MouseCallback = std::function<void(std::uint32_t message, std::uint32_t keyState, std::int32_t x,
                                           std::int32_t y)>;
  using WheelCallback = std::function<void(std::uint32_t message, std::int32_t keyState, std::int32_t delta,
                                           std::int32_t x, std::int32_t y)>;
  using ActivateCallback = std::function<void(platform::window::Window* window, std::uint32_t message,
                                              platform::window::WParam, platform::window::LParam)>;
  // True: the window may close.
  using CloseQuery = std::function<bool()>;

  // A WM_COMMAND handler (allocation tag "CMDCB").
  struct MenuCommand {
    std::uint32_t id;
    std::function<void()> function;
  };

  // ---- Singleton and lifetime ----
  // Nothing when the device exists; otherwise allocates (tag
  // "GraphicsDevice") and constructs it.
  static void create();
  // Frees the menu commands, shuts down, destroys the main window when this
  // device created it, frees the object and clears the instance.
  static void destroy();
  // The device, or null before create and after destroy.
  static GraphicsDevice* getInstance();

  // Sets up the VRAM heap, the main window (window null: this device creates
  // it with its client area at the display size), the graphics context with
  // its back-buffer views, and the shared samplers. True at once when
  // already initialised; false when no window exists or the graphics context
  // cannot be created, initialised or given its views (what this call set up
  // is then taken down again, the window excepted).
  bool initialize(platform::window::Window* window, const GraphicsSettings& settings);
  bool initialize(const GraphicsSettings& settings) { return initialize(nullptr, settings); }
  // GraphicsContext::swapOrientation; false without a graphics context.
  bool swapOrientation(bool swap);
  // GraphicsContext::isReady; false without a graphics context.
  bool isReady() const;
  // When initialised: releases the samplers, destroys the VRAM heap
  // administration and the graphics context, clears initialized_.
  void shutdown();
  // Shows the main window and gives it the focus.
  void showWindow();
  // Appends a WM_COMMAND handler for the command id.
  void addMenuCommand(std::function<void()> function, std::uint32_t id);

  // ---- Window callbacks (first thread) ----
  static void setDropFilesCallback(DropFilesCallback callback);
  static void clearDropFilesCallback();
  static void setMessageHook(MessageHook hook);  // under the hook mutex
  static void clearMessageHook();                 // under the hook mutex
  static void setMouseCallback(MouseCallback callback);
  static void setWheelCallback(WheelCallback callback);
  static void setActivateCallback(ActivateCallback callback);
  static void setCloseQuery(CloseQuery query);
  void setCharCallback(CharCallback callback) { charCallback_ = std::move(callback); }
  void setDeviceChangeCallback(DeviceChangeCallback callback) { deviceChangeCallback_ = std::move(callback); }

  // The main window's procedure (see graphics_device.cpp for the table).
  static platform::window::LResult windowProcedure(platform::window::Window* window, std::uint32_t message,
                                                   platform::window::WParam wParam, platform::window::LParam lParam);

  // ---- Pipeline helpers on a RenderContext ----
  // Colour target (viewport set to its texture), then depth target.
  void setRenderTargets(RenderContext& context, platform::d3d11::RenderTargetView* color,
                        platform::d3d11::DepthStencilView* depth);
  // The scene targets of the context's screen: its sub-buffer 4 with its
  // depth buffer (none of either without a screen).
  void setScreenTargets(RenderContext& context);
  // No colour and no depth target; binds nothing else in their place.
  void unbindRenderTargets(RenderContext& context);
  static void clearTargets(RenderContext& context, float r, float g, float b, float a);
  static void clearColor(RenderContext& context, float r, float g, float b, float a);
  static void clearDepth(RenderContext& context);
  // Kinds 0 to 6 turn blending on with their colour factors; others turn it
  // off and keep the factors.
  static void setBlendMode(RenderContext& context, std::uint32_t mode);
  static void setBlendModeAlpha(RenderContext& context, std::uint32_t mode, std::uint32_t srcAlpha,
                                std::uint32_t dstAlpha, std::uint32_t alphaOp);
  // The description every sampler of the renderer starts from (the shared
  // samplers and the textures' own): the given filter and U, V address modes;
  // W clamp, mip bias 0, anisotropy 1, comparison never, border (1, 1, 1, 1),
  // LOD range -FLT_MAX to FLT_MAX.
  static platform::d3d11::SamplerDesc makeSamplerDesc(std::uint32_t filter, std::uint32_t addressU,
                                                      std::uint32_t addressV);
  // Binds shared sampler index (0 to 3; others bind null) to the pixel stage
  // slot.
  void setSampler(RenderContext& context, std::uint32_t slot, std::uint32_t index);
  // The first shared sampler with the description's filter, U and V address
  // modes and mip bias; null when none (no reference added).
  platform::d3d11::SamplerState* findSampler(const platform::d3d11::SamplerDesc& desc) const;
  platform::d3d11::SamplerState* getSampler(std::uint32_t index) const {
    return index < kSamplerCount ? samplers_[index] : nullptr;
  }
  // Places the rendered picture in the window by fitMode_ (see the .cpp);
  // stores it in outputViewport_ and sets it on the context.
  void setOutputViewport(RenderContext& context);
  // The viewport setOutputViewport sets for a display size, a scaled render
  // size and a fit mode.
  static platform::d3d11::Viewport computeOutputViewport(std::uint32_t displayWidth, std::uint32_t displayHeight,
                                                         std::uint32_t renderWidth, std::uint32_t renderHeight,
                                                         std::uint32_t fitMode);
  // Submits the context's command list with the frame query; counts it.
  void executeCommandList(RenderContext& context);
  static void drawIndexed(RenderContext& context, std::uint32_t topology, std::uint32_t startIndex,
                          std::uint32_t indexCount);
  // Display width / display height of the settings.
  static float getDisplayAspect();
  // Primitives of count vertices or indices in the topology (1 point list,
  // 2 line list, 3 line strip, 4 triangle list, 5 triangle strip; 0 for
  // others and for strips too short to hold one).
  static std::uint32_t primitiveCount(std::uint32_t count, std::uint32_t topology);

  // ---- Vertex layouts and input layouts (vertex_layout.cpp) ----
  // Fills the alignedOffset of the mesh's vertex-format table and builds one
  // input element per input of target (matched by name through reference
  // when reference is given and differs from target, else by position).
  // *out receives an array (tag "VertexElement", current allocator) that
  // the caller frees with memory::release, or null; returns its count.
  static std::uint32_t buildVertexElements(MeshGeometry& geometry, const VertexShaderInputs* target,
                                           const VertexShaderInputs* reference,
                                           platform::d3d11::InputElementDesc** out);
  static platform::d3d11::InputLayout* createInputLayoutFor(MeshGeometry& geometry, const VertexShaderInputs* target,
                                                            const VertexShaderInputs* reference);
  static platform::d3d11::InputLayout* createInputLayout(const platform::d3d11::InputElementDesc* elements,
                                                         std::uint32_t count, const void* bytecode,
                                                         std::uint32_t size);
  static void setInputLayout(RenderContext& context, platform::d3d11::InputLayout* layout);
  static void releaseInputLayout(platform::d3d11::InputLayout* layout);
  // The built-in vertex layout index (0 to kVertexLayoutCount - 1): its
  // element array and count; null and 0 outside the table.
  static constexpr std::uint32_t kVertexLayoutCount = 21;
  static const platform::d3d11::InputElementDesc* getVertexLayout(std::uint32_t index, std::uint32_t* count);

  // ---- Vertex and index buffers (vertex_buffer.cpp) ----
  static VertexBufferDX11* createVertexBuffers(const MeshGeometry& geometry);
  static VertexBufferDX11* createDynamicVertexBuffers(const MeshGeometry& geometry);
  static VertexBufferDX11* createVertexBuffer(const void* data, std::uint32_t stride, std::uint32_t count);
  static VertexBufferDX11* createDynamicVertexBuffer(const void* data, std::uint32_t stride, std::uint32_t count);
  static void destroyVertexBuffer(VertexBufferDX11* buffers);
  static void setVertexBuffers(RenderContext& context, const VertexBufferDX11* buffers);
  static platform::d3d11::Buffer* createIndexBuffer(const MeshGeometry& geometry);
  static platform::d3d11::Buffer* createIndexBuffer16(const void* data, std::uint32_t count);
  static platform::d3d11::Buffer* createDynamicIndexBuffer16(const void* data, std::uint32_t count);
  static void releaseIndexBuffer(platform::d3d11::Buffer* buffer);
  static void setIndexBuffer(RenderContext& context, platform::d3d11::Buffer* buffer, std::uint32_t format);

  std::uint8_t initialized_ = 0;
  // 1 after the screen's targets were bound, 0 after setRenderTargets and
  // unbindRenderTargets. Written by every recording thread.
  std::atomic<std::uint8_t> screenTargetsBound_{0};
  std::uint32_t fitMode_ = 0;
  platform::d3d11::Viewport outputViewport_{};
  platform::d3d11::SamplerState* samplers_[kSamplerCount] = {};
  // Command lists submitted through executeCommandList (render thread).
  std::uint32_t submitCount_ = 0;
  platform::window::Window* window_ = nullptr;
  void* menu_ = nullptr;
  // Set to 1 by the window procedure when the window is closed (and the
  // close query allows it) or destroyed.
  std::atomic<std::uint8_t> quitRequested_{0};
  SimpleVector<MenuCommand*> menuCommands_;
  // Held by the particle-effect renderer while it records on a layer
  // sub-thread.
  thread::Mutex drawLock_;
  CharCallback charCallback_;
  DeviceChangeCallback deviceChangeCallback_;

private:
  GraphicsDevice() = default;
  ~GraphicsDevice() = default;
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  platform::window::Window* createMainWindow(const GraphicsSettings& settings);
  void createSamplers();
  platform::window::LResult handleMessage(platform::window::Window* window, std::uint32_t message,
                                          platform::window::WParam wParam, platform::window::LParam lParam);
  void handleDropFiles(platform::window::WParam wParam);

  // The main window was made by initialize (destroy destroys it).
  bool ownsWindow_ = false;
};

// True when the device exists and its quit flag is set.
bool isQuitRequested();

}  // namespace ovn
