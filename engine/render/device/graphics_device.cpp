/*
 * Starts and stops the graphics side of the program and stands between the window system and the
 * renderer. Starting up finds or makes the main window, sets up video memory and the
 * GraphicsContext for it, then builds four shared samplers; shutting down undoes this, and a
 * window made here is destroyed last. Window messages reach the single instance through a static
 * procedure, which turns them into quit and resize requests or passes them to installed callbacks,
 * and leaves the rest to the default procedure. Resizing is only requested here: the sizes and a
 * flag go into the GraphicsContext for the render thread to pick up. The remaining helpers set
 * targets, blending, samplers and the output viewport on a RenderContext that the caller supplies.
 */
#include "engine/render/device/graphics_device.h"

#include <unistd.h>

#include <cfloat>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/memory.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/render_context.h"
#include "engine/render/device/vram_allocator.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/d3d11.h"
#include "platform/window/display.h"
#include "platform/window/message.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace win = platform::window;
namespace {

// Null before create and after destroy. The release store in create pairs with the acquire load in
// getInstance, so a thread that sees the pointer also sees the constructed object.
std::atomic<GraphicsDevice*> graphicsDeviceInstance{nullptr};

// Module storage of the window callbacks. The message hook alone changes
// while messages are dispatched (the IME binding), hence its mutex.
GraphicsDevice::DropFilesCallback dropFilesCallback;
GraphicsDevice::MessageHook messageHook;
GraphicsDevice::MouseCallback mouseCallback;
GraphicsDevice::WheelCallback wheelCallback;
GraphicsDevice::ActivateCallback activateCallback;
// An empty query lets every close request through; a query that returns false cancels the close.
GraphicsDevice::CloseQuery closeQuery;
// A function-local static is constructed on first use, so the mutex exists even if a hook is set
// during the static initialisation of another module.
thread::Mutex& hookMutex() {
  static thread::Mutex mutex;
  return mutex;
}
// The drop callback receives a pointer to this buffer, and the next drop overwrites it. A receiver
// that needs the path for longer must copy it.
char dropFilesPath[GraphicsDevice::kMaxPath];

// One shared sampler of the table: filter and U, V address modes.
struct SamplerEntry {
  std::uint32_t filter;
  // Used for both U and V; makeSamplerDesc fixes W to clamp.
  std::uint32_t address;
};
// The position is the sampler's index in samplers_: 0 and 1 wrap, 2 and 3 clamp, and the odd ones
// filter linearly within a mip level. Reordering the rows changes what every stored index means.
constexpr SamplerEntry kSamplers[GraphicsDevice::kSamplerCount] = {
    {d3d::kFilterMinMagMipPoint, d3d::kAddressWrap},
    {d3d::kFilterMinMagLinearMipPoint, d3d::kAddressWrap},
    {d3d::kFilterMinMagMipPoint, d3d::kAddressClamp},
    {d3d::kFilterMinMagLinearMipPoint, d3d::kAddressClamp},
};

// Colour factors of the blend kinds 0 to 6 on render target 0.
struct BlendEntry {
  std::uint32_t src;
  std::uint32_t dst;
  std::uint32_t op;
};
// Indexed directly by the mode of setBlendMode, so the order is fixed. With source s, source alpha
// a and destination d the rows give: s*a + d*(1-a); s*a + d; d*s; s*d + d; d*(1-a); d*(1-s); d -
// s*a. For kind 3, s = 0.5 over d = 0.4 gives 0.2 + 0.4 = 0.6.
constexpr BlendEntry kBlendKinds[] = {
    {d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd},
    {d3d::kBlendSrcAlpha, d3d::kBlendOne, d3d::kBlendOpAdd},
    {d3d::kBlendZero, d3d::kBlendSrcColor, d3d::kBlendOpAdd},
    {d3d::kBlendDestColor, d3d::kBlendOne, d3d::kBlendOpAdd},
    {d3d::kBlendZero, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd},
    {d3d::kBlendZero, d3d::kBlendInvSrcColor, d3d::kBlendOpAdd},
    {d3d::kBlendSrcAlpha, d3d::kBlendOne, d3d::kBlendOpRevSubtract},
};

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The non-empty components of a path.
std::vector<std::string> components(const char* path) {
  // Runs of separators collapse and both slash kinds count, so "//a\b/" yields "a" and "b". The
  // components "." and ".." are kept as ordinary names, not resolved.
  std::vector<std::string> out;
  std::string current;
  for (; *path != '\0'; ++path) {
    if (!isSeparator(*path)) {
      current += *path;
    } else if (!current.empty()) {
      out.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is emptied before the next component
      // is collected.
      current.clear();
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

// The path from the directory `from` to the file `to`, both absolute:
// "./rest" for a file below the directory, one ".." per directory to climb
// otherwise, '/' between components. False (out untouched) when either path
// is not absolute or the result does not fit capacity bytes.
bool relativePath(char* out, std::size_t capacity, const char* from, const char* to) {
  if (!from || !to || !isSeparator(from[0]) || !isSeparator(to[0])) return false;
  const std::vector<std::string> base = components(from);
  const std::vector<std::string> target = components(to);
  // Counts the leading directories both paths share. The last component of the target is left out
  // of the comparison, because it is the file name and must appear in the result even when a
  // directory of the same name sits at that place.
  std::size_t common = 0;
  while (common < base.size() && common + 1 < target.size() && base[common] == target[common]) ++common;
  // The first ".." already climbs one level, which is why the loop below starts at common + 1.
  // From /a/b to /a/c/f one component is shared, giving "../c/f"; from /a/b to /a/b/f both are,
  // giving "./f".
  std::string result = common == base.size() ? "." : "..";
  for (std::size_t i = common + 1; i < base.size(); ++i) result += "/..";
  for (std::size_t i = common; i < target.size(); ++i) result += "/" + target[i];
  // The extra byte is the terminating zero, which the copy below includes.
  if (result.size() + 1 > capacity) return false;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return true;
}

// Mouse coordinates arrive in client pixels; the callbacks get them in
// display pixels. A window whose client or display width is 0 passes them
// through unscaled rather than dividing by 0.
float mouseScale(win::Window* window) {
  // The result is client width over display width, and callers divide by it. With a 960 pixel
  // client and a display width of 1920 the scale is 0.5, so a client x of 100 is reported as 200.
  GraphicsContext* context = GraphicsContext::getInstance();
  if (!window || !context) return 1.0f;
  const std::uint32_t display = readSetting(GraphicsContext::getSettings().displayWidth);
  const std::int32_t client = window->clientRect().width();
  if (display == 0 || client <= 0) return 1.0f;
  return static_cast<float>(client) / static_cast<float>(display);
}

// Each coordinate is a signed 16-bit half of the parameter. Going through int16_t keeps positions
// left of or above the client area negative: 0xFFFF becomes -1, not 65535.
std::int32_t signedLow(win::LParam value) { return static_cast<std::int16_t>(value & 0xFFFF); }
std::int32_t signedHigh(win::LParam value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }

}  // namespace

// ---- Singleton and lifetime ----

void GraphicsDevice::create() {
  // A second call keeps the existing device. When the allocation below fails the instance stays
  // null, so callers must check getInstance afterwards.
  if (graphicsDeviceInstance.load(std::memory_order_acquire)) return;
  memory::MemoryAllocatorVirtual* heap = graphics::getAllocator();
  memory::MemoryAllocator* allocator = heap ? static_cast<memory::MemoryAllocator*>(heap)
                                            : static_cast<memory::MemoryAllocator*>(memory::getCurrentAllocator());
  void* block = memory::allocateFrom(sizeof(GraphicsDevice), "GraphicsDevice", allocator);
  if (!block) return;
  graphicsDeviceInstance.store(new (block) GraphicsDevice(), std::memory_order_release);
}

// The order matters: the swap chain presents to the window, so shutdown releases the graphics
// objects before the window goes, and the device's own memory is freed last because window_ and
// ownsWindow_ are still read after shutdown.
void GraphicsDevice::destroy() {
  GraphicsDevice* device = graphicsDeviceInstance.load(std::memory_order_acquire);
  if (!device) return;
  for (MenuCommand* command : device->menuCommands_) {
    // Commands were built by placement new in blocks from the engine's allocator, so the
    // destructor and the release are separate steps; a plain delete would hand the block to the
    // wrong heap.
    command->~MenuCommand();
    memory::release(command);
  }
  device->menuCommands_.clear();
  device->shutdown();
  graphicsDeviceInstance.store(nullptr, std::memory_order_release);
  // With the instance gone the window procedure leaves the WM_DESTROY of
  // this teardown to the default procedure: no quit is posted.
  if (device->ownsWindow_ && device->window_) win::destroyWindow(device->window_);
  device->~GraphicsDevice();
  memory::release(device);
}

GraphicsDevice* GraphicsDevice::getInstance() { return graphicsDeviceInstance.load(std::memory_order_acquire); }

// Also false while no device exists. The flag is set by the close and destroy messages in
// handleMessage.
bool isQuitRequested() {
  GraphicsDevice* device = GraphicsDevice::getInstance();
  return device && device->quitRequested_.load(std::memory_order_acquire) != 0;
}

win::Window* GraphicsDevice::createMainWindow(const GraphicsSettings& settings) {
  win::WindowClass windowClass;
  windowClass.name = kWindowClassName;
  windowClass.procedure = &GraphicsDevice::windowProcedure;
  windowClass.style = win::kClassStyleOwnDc;
  win::registerClass(windowClass);  // already registered by an earlier device: keep it
  const std::int32_t width = static_cast<std::int32_t>(settings.displayWidth);
  const std::int32_t height = static_cast<std::int32_t>(settings.displayHeight);
  win::Window* window = win::createWindow(0, kWindowClassName, kWindowTitle, kWindowStyle, win::kUseDefault,
                                          win::kUseDefault, width, height, nullptr, menu_, nullptr);
  if (!window) return nullptr;
  // Grow the window by its frame so that the client area is the display
  // size exactly.
  const win::Rect outer = window->windowRect();
  const win::Rect client = window->clientRect();
  // Width and height passed to createWindow are outer sizes. If a 1920 x 1080 window has a 1904 x
  // 1041 client area, the frame takes 16 x 39, and the window is enlarged to 1936 x 1119. The two
  // zeros are ignored because of the no-move flag.
  win::setWindowPos(window, 0, 0, width + (outer.width() - client.width()), height + (outer.height() - client.height()),
                    win::kSwpNoMove | win::kSwpNoZOrder);
  // On a desktop the window is a real one there (headless otherwise).
  win::showOnDisplay(window);
  return window;
}

bool GraphicsDevice::initialize(win::Window* window, const GraphicsSettings& settings) {
  // Once initialised, further calls succeed without looking at their arguments; a different window
  // or settings take effect only after shutdown.
  if (initialized_) return true;
  fitMode_ = settings.fitMode;

  // Remembered so that the failure path destroys the VRamAdmin only if this call brought it into
  // being.
  const bool vramExisted = VRamAdmin::getInstance() != nullptr;
  VRamAdmin::create();
  VRamAdmin::setSize(VRamAdmin::kVRamSize);
  VRamAdmin::enable();
  VRamAdmin::createHeap();

  if (!window) {
    // A failed attempt leaves window_ set, so a retry without a window reuses the one already made
    // instead of opening a second.
    if (!window_) {
      window_ = createMainWindow(settings);
      // Only a window made here is destroyed in destroy; one passed in stays the caller's.
      ownsWindow_ = window_ != nullptr;
    }
  } else {
    window_ = window;
  }

  bool createdContext = false;
  bool ok = window_ != nullptr;
  if (ok) {
    // False also when a context already exists. Initialisation then fails, and the flag keeps the
    // failure path from destroying a context that this call did not create.
    createdContext = GraphicsContext::create();
    GraphicsContext* context = GraphicsContext::getInstance();
    // The short-circuit keeps the required order: the back-buffer views are made only after the
    // device and swap chain exist.
    ok = createdContext && context && context->initialize(window_, settings) && context->createBackBufferViews();
  }
  if (!ok) {
    // Leave nothing half set up behind: a later attempt, or the shutdown
    // that never runs for an uninitialised device, would find it.
    if (createdContext) GraphicsContext::destroy();
    if (!vramExisted) VRamAdmin::destroy();
    return false;
  }

  // Needs the device, so it can run only after the context has been initialised. A sampler that
  // cannot be created does not fail the start-up.
  createSamplers();
  initialized_ = 1;
  return true;
}

d3d::SamplerDesc GraphicsDevice::makeSamplerDesc(std::uint32_t filter, std::uint32_t addressU,
                                                 std::uint32_t addressV) {
  d3d::SamplerDesc desc;
  desc.filter = filter;
  desc.addressU = addressU;
  desc.addressV = addressV;
  // The settings from here on are the same for every sampler built by this function, which is what
  // lets findSampler compare only four fields. The level-of-detail range is left fully open and no
  // bias is applied.
  desc.addressW = d3d::kAddressClamp;
  desc.mipLodBias = 0.0f;
  desc.maxAnisotropy = 1;
  desc.comparisonFunc = d3d::kComparisonNever;
  for (float& channel : desc.borderColor) channel = 1.0f;
  desc.minLod = -FLT_MAX;
  desc.maxLod = FLT_MAX;
  return desc;
}

void GraphicsDevice::createSamplers() {
  d3d::Device* device = GraphicsContext::currentDevice();
  for (std::uint32_t i = 0; i < kSamplerCount; ++i) {
    const d3d::SamplerDesc desc = makeSamplerDesc(kSamplers[i].filter, kSamplers[i].address, kSamplers[i].address);
    samplers_[i] = nullptr;
    // A failed entry is forced back to null whatever the call wrote; findSampler and shutdown both
    // skip null entries.
    if (!device || d3d::failed(device->createSamplerState(desc, &samplers_[i]))) samplers_[i] = nullptr;
  }
}

bool GraphicsDevice::swapOrientation(bool swap) {
  GraphicsContext* context = GraphicsContext::getInstance();
  return context ? context->swapOrientation(swap) : false;
}

// GraphicsContext::isReady is constantly true, so this amounts to asking whether a context exists.
bool GraphicsDevice::isReady() const {
  GraphicsContext* context = GraphicsContext::getInstance();
  return context ? context->isReady() : false;
}

// Does nothing unless initialize succeeded. The samplers are released before the context that
// holds their device, and the cleared flag allows a later initialize.
void GraphicsDevice::shutdown() {
  if (!initialized_) return;
  for (d3d::SamplerState*& sampler : samplers_) {
    if (sampler) sampler->release();
    sampler = nullptr;
  }
  VRamAdmin::destroy();
  GraphicsContext::destroy();
  initialized_ = 0;
}

void GraphicsDevice::showWindow() {
  win::showWindow(window_, win::kShow);
  win::setFocus(window_);
}

// The id is compared with the low word of the command message, so a value above 65535 would never
// match. Several commands may share an id, and each of them runs. If the allocation fails nothing
// is added.
void GraphicsDevice::addMenuCommand(std::function<void()> function, std::uint32_t id) {
  void* block = memory::allocateFrom(sizeof(MenuCommand), "CMDCB", memory::getCurrentAllocator());
  if (!block) return;
  menuCommands_.push(new (block) MenuCommand{id, std::move(function)});
}

// ---- Window callbacks ----

void GraphicsDevice::setDropFilesCallback(DropFilesCallback callback) { dropFilesCallback = std::move(callback); }
void GraphicsDevice::clearDropFilesCallback() { dropFilesCallback = nullptr; }

void GraphicsDevice::setMessageHook(MessageHook hook) {
  thread::ScopedLock lock(hookMutex());
  messageHook = std::move(hook);
}

void GraphicsDevice::clearMessageHook() {
  thread::ScopedLock lock(hookMutex());
  messageHook = nullptr;
}

// These setters take no lock, unlike the message hook's, so install the callbacks while no message
// is being dispatched on another thread.
void GraphicsDevice::setMouseCallback(MouseCallback callback) { mouseCallback = std::move(callback); }
void GraphicsDevice::setWheelCallback(WheelCallback callback) { wheelCallback = std::move(callback); }
void GraphicsDevice::setActivateCallback(ActivateCallback callback) { activateCallback = std::move(callback); }
void GraphicsDevice::setCloseQuery(CloseQuery query) { closeQuery = std::move(query); }

// ---- Window procedure ----

win::LResult GraphicsDevice::windowProcedure(win::Window* window, std::uint32_t message, win::WParam wParam,
                                             win::LParam lParam) {
  // Messages that arrive while no device exists, as during the teardown in destroy, get the
  // default treatment.
  GraphicsDevice* device = getInstance();
  if (!device) return win::defWindowProc(window, message, wParam, lParam);
  return device->handleMessage(window, message, wParam, lParam);
}

win::LResult GraphicsDevice::handleMessage(win::Window* window, std::uint32_t message, win::WParam wParam,
                                           win::LParam lParam) {
  // Set by the text and input-method cases, which offer the message to the hook first. A case that
  // breaks without it ends in the default procedure; a case that returns 0 has consumed the
  // message.
  bool toHook = false;
  switch (message) {
    case win::kWmClose:
      // Returning here skips the default procedure, which would destroy the window. An accepted
      // close does not destroy it either: it only requests the quit, and the window lives until
      // destroy.
      if (closeQuery && !closeQuery()) return 0;
      [[fallthrough]];
    case win::kWmDestroy:
      win::postQuitMessage(0);
      // The quit is announced twice: as a message for the message loop and as a flag for code that
      // polls isQuitRequested from any thread.
      quitRequested_.store(1, std::memory_order_release);
      return 0;

    case win::kWmSize:
      // createMainWindow runs before the context is created, so a size message from that time
      // makes no request.
      if (GraphicsContext* context = GraphicsContext::getInstance()) {
        GraphicsSettings& settings = GraphicsContext::getSettings();
        // The configured render size is stored, not the new client size; the back buffer takes its
        // size from the window itself. The two stores can be relaxed because the release store of
        // the flag orders them: a thread that sees the flag sees both sizes.
        context->pendingWidth_.store(readSetting(settings.renderWidth), std::memory_order_relaxed);
        context->pendingHeight_.store(readSetting(settings.renderHeight), std::memory_order_relaxed);
        context->resizePending_.store(1, std::memory_order_release);
      }
      break;

    case win::kWmActivate:
      if (activateCallback) {
        const std::uint32_t state = win::loWord(wParam);
        if (state == win::kWaActive || state == win::kWaClickActive) {
          activateCallback(window, message, wParam, lParam);
        } else if (state == win::kWaInactive) {
          // A null window tells the callback that activation was lost; gaining activation or focus
          // passes the window.
          activateCallback(nullptr, message, wParam, lParam);
        }
      }
      break;

    case win::kWmSetFocus:
      if (activateCallback) activateCallback(window, message, wParam, lParam);
      break;

    case win::kWmChar:
    case win::kWmImeReportChar:
      // The character callback comes first and does not consume the message; the hook still sees
      // it.
      if (charCallback_) charCallback_(static_cast<std::uint64_t>(wParam));
      toHook = true;
      break;

    case win::kWmInputLangChange:
    case win::kWmImeStartComposition:
    case win::kWmImeEndComposition:
    case win::kWmImeComposition:
    case win::kWmImeSetContext:
    case win::kWmImeNotify:
      toHook = true;
      break;

    case win::kWmCommand: {
      const std::uint32_t id = win::loWord(wParam);
      for (MenuCommand* command : menuCommands_) {
        if (command->id == id && command->function) command->function();
      }
      break;
    }

    case win::kWmSysCommand: {
      // The screen saver and display power-off would interrupt play.
      const std::uint32_t command = static_cast<std::uint32_t>(wParam) & win::kScCommandMask;
      // Returning without the default procedure is what stops the request, since that procedure
      // would carry it out.
      if (command == win::kScScreenSave || command == win::kScMonitorPower) return 0;
      break;
    }

    case win::kWmMouseMove:
    case win::kWmLButtonDown:
    case win::kWmLButtonUp:
    case win::kWmLButtonDblClk:
    case win::kWmRButtonDown:
    case win::kWmRButtonUp:
    case win::kWmRButtonDblClk:
    case win::kWmMButtonDown:
    case win::kWmMButtonUp:
    case win::kWmMButtonDblClk:
    case win::kWmMouseLeave: {
      const float scale = mouseScale(window);
      if (mouseCallback) {
        mouseCallback(message, static_cast<std::uint32_t>(wParam),
                      static_cast<std::int32_t>(static_cast<float>(signedLow(lParam)) / scale),
                      static_cast<std::int32_t>(static_cast<float>(signedHigh(lParam)) / scale));
      }
      // Leave tracking is requested at each button press, so that the callback can learn of the
      // pointer leaving while a button is held.
      if (message == win::kWmLButtonDown || message == win::kWmRButtonDown || message == win::kWmMButtonDown) {
        win::trackMouseLeave(window);
      }
      break;
    }

    case win::kWmMouseWheel: {
      const float scale = mouseScale(window);
      if (wheelCallback) {
        // The low word holds the key state and the high word the signed wheel distance. The cast
        // keeps the direction: 0xFF88 becomes -120, one notch backwards.
        wheelCallback(message, static_cast<std::int16_t>(win::loWord(wParam)),
                      static_cast<std::int16_t>(win::hiWord(wParam)),
                      static_cast<std::int32_t>(static_cast<float>(signedLow(lParam)) / scale),
                      static_cast<std::int32_t>(static_cast<float>(signedHigh(lParam)) / scale));
      }
      break;
    }

    case win::kWmDeviceChange:
      if (deviceChangeCallback_) deviceChangeCallback_(wParam, lParam);
      break;

    case win::kWmDropFiles:
      // The handle is the receiver's to free, read or not.
      if (dropFilesCallback) {
        handleDropFiles(wParam);
      } else {
        win::dragFinish(reinterpret_cast<win::DropHandle>(wParam));
      }
      break;

    default:
      break;
  }

  if (toHook) {
    // The lock stays held while the hook runs, so clearMessageHook called on another thread
    // returns only after the hook has finished. What the hook uses can be torn down after that.
    thread::ScopedLock lock(hookMutex());
    if (messageHook) {
      // Called through a copy: a hook that removes itself stays alive until
      // it returns.
      const MessageHook hook = messageHook;
      // The hook's answer replaces the default procedure entirely. It is narrowed to a signed
      // 32-bit value before it is widened to the result type.
      return static_cast<win::LResult>(static_cast<std::int32_t>(hook(window, message, wParam, lParam)));
    }
  }
  return win::defWindowProc(window, message, wParam, lParam);
}

// The caller has checked that dropFilesCallback is set. Only the first dropped file is read, and
// every way out frees the drop handle.
void GraphicsDevice::handleDropFiles(win::WParam wParam) {
  win::DropHandle drop = reinterpret_cast<win::DropHandle>(wParam);
  const std::uint32_t length = win::dragQueryFile(drop, 0, nullptr, 0);
  // The queried length excludes the terminating zero. The sum is made in 64 bits so that it cannot
  // wrap to 0.
  const std::uint64_t size = std::uint64_t{length} + 1;
  char* name = static_cast<char*>(memory::allocateFrom(size, "DropFilesBuffer", memory::getCurrentAllocator()));
  if (!name) {
    win::dragFinish(drop);
    return;
  }
  win::dragQueryFile(drop, 0, name, static_cast<std::uint32_t>(size));
  char directory[kMaxPath];
  // A current directory longer than the buffer, or a path that does not
  // fit the module buffer, gives no callback rather than a cut path.
  if (getcwd(directory, sizeof(directory)) && relativePath(dropFilesPath, sizeof(dropFilesPath), directory, name)) {
    dropFilesCallback(dropFilesPath);
  }
  memory::release(name);
  win::dragFinish(drop);
}

// ---- Pipeline helpers ----

void GraphicsDevice::setRenderTargets(RenderContext& context, d3d::RenderTargetView* color,
                                      d3d::DepthStencilView* depth) {
  context.setRenderTarget(color);
  context.setDepthTarget(depth);
  // screenTargetsBound_ records whether the last binding made through this class was
  // setScreenTargets.
  screenTargetsBound_ = 0;
}

void GraphicsDevice::setScreenTargets(RenderContext& context) {
  const Screen* screen = context.getScreen();
  // Without a screen, one null colour target and no depth target are bound.
  d3d::RenderTargetView* color = screen ? screen->getSubBufferTarget(Screen::kSceneBuffer) : nullptr;
  context.setTargets(1, &color, screen ? screen->getDepthBufferTarget() : nullptr);
  screenTargetsBound_ = 1;
}

void GraphicsDevice::unbindRenderTargets(RenderContext& context) {
  if (GraphicsContext* graphics = GraphicsContext::getInstance()) {
    graphics->unbindTargets(context, true);
  } else {
    context.colorTarget_ = nullptr;
    context.setDepthTarget(nullptr);
  }
  screenTargetsBound_ = 0;
}

void GraphicsDevice::clearTargets(RenderContext& context, float r, float g, float b, float a) {
  context.clearColor(r, g, b, a);
  context.clearDepth();
}

void GraphicsDevice::clearColor(RenderContext& context, float r, float g, float b, float a) {
  context.clearColor(r, g, b, a);
}

void GraphicsDevice::clearDepth(RenderContext& context) { context.clearDepth(); }

void GraphicsDevice::setBlendMode(RenderContext& context, std::uint32_t mode) {
  // The test also guards the table lookup below: kBlendOff must not exceed the number of rows in
  // kBlendKinds. The factors set earlier are left alone when blending is switched off.
  if (mode >= kBlendOff) {
    context.setBlendEnable(false);
    return;
  }
  context.setBlendEnable(true);
  context.setBlendFunc(kBlendKinds[mode].src, kBlendKinds[mode].dst, kBlendKinds[mode].op);
}

void GraphicsDevice::setBlendModeAlpha(RenderContext& context, std::uint32_t mode, std::uint32_t srcAlpha,
                                       std::uint32_t dstAlpha, std::uint32_t alphaOp) {
  // The alpha factors are set even when the mode turns blending off.
  setBlendMode(context, mode);
  context.setBlendFuncAlpha(srcAlpha, dstAlpha, alphaOp);
}

void GraphicsDevice::setSampler(RenderContext& context, std::uint32_t slot, std::uint32_t index) {
  d3d::SamplerState* sampler = getSampler(index);
  context.getContext()->psSetSamplers(slot, 1, &sampler);
}

// Fields other than the four compared are ignored, so a description that differs only in W
// addressing, comparison or level range still matches. The result is null if nothing fits, and no
// reference is added: the sampler stays owned by this device.
d3d::SamplerState* GraphicsDevice::findSampler(const d3d::SamplerDesc& desc) const {
  for (d3d::SamplerState* sampler : samplers_) {
    if (!sampler) continue;
    d3d::SamplerDesc own;
    sampler->getDesc(&own);
    if (own.filter == desc.filter && own.addressU == desc.addressU && own.addressV == desc.addressV &&
        own.mipLodBias == desc.mipLodBias) {
      return sampler;
    }
  }
  return nullptr;
}

d3d::Viewport GraphicsDevice::computeOutputViewport(std::uint32_t displayWidth, std::uint32_t displayHeight,
                                                    std::uint32_t renderWidth, std::uint32_t renderHeight,
                                                    std::uint32_t fitMode) {
  // Signed, because a picture larger than the display makes dw - w or dh - h negative; unsigned
  // arithmetic would wrap to a huge margin.
  const std::int64_t dw = displayWidth;
  const std::int64_t dh = displayHeight;
  const float aspect = static_cast<float>(renderWidth) / static_cast<float>(renderHeight);
  const float displayAspect = static_cast<float>(displayWidth) / static_cast<float>(displayHeight);
  // Sizes go through 64-bit integers so that an extreme aspect cannot
  // overflow; an aspect that is not finite (a zero size) leaves the picture
  // at the display size.
  auto truncated = [](float value) -> std::int64_t {
    // Written as a negated comparison so that NaN also ends up as 0.
    if (!(value > 0.0f) || value > 1.0e9f) return 0;
    return static_cast<std::int64_t>(value);
  };
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t w = dw;
  std::int64_t h = dh;
  // A render height of 0 gives infinity or NaN and a render width of 0 gives 0; all of them fail
  // this test and skip the fitting.
  const bool finiteAspect = aspect > 0.0f && aspect < FLT_MAX;
  // Full display height, width from the aspect, centred. For a square picture on 1920 x 1080 the
  // width is 1080 and x is 420. A width beyond the display clamps x to 0, so the surplus runs off
  // the right edge.
  auto pillarbox = [&] {
    w = truncated(static_cast<float>(dh) * aspect);
    x = (dw - w) / 2;
    if (x < 0) x = 0;
    y = 0;
    h = dh;
  };
  // Full display width, height from the aspect. For the same square picture the height is 1920 and
  // y clamps from -420 to 0, so the surplus runs off the bottom edge.
  auto letterbox = [&] {
    x = 0;
    w = dw;
    h = truncated(static_cast<float>(dw) / aspect);
    y = (dh - h) / 2;
    if (y < 0) y = 0;
  };
  if (finiteAspect) {
    switch (fitMode) {
      // Shows the whole picture: bars at the sides on a wider display, above and below on a
      // narrower one. Equal aspects match neither test and fill the display.
      case 0:
      case 1:
        if (displayAspect > aspect) {
          pillarbox();
        } else if (aspect > displayAspect) {
          letterbox();
        }
        break;
      // The reverse choice of modes 0 and 1: the picture covers the display and the surplus is cut
      // off.
      case 2:
        if (displayAspect > aspect) {
          letterbox();
        } else if (aspect > displayAspect) {
          pillarbox();
        }
        break;
      case 3:
        pillarbox();
        break;
      case 4:
        letterbox();
        break;
      // Stretches the picture over the display, ignoring its aspect.
      case 5:
        break;
      // The height is derived again from the truncated width, so it can come out smaller than the
      // display. A 1366 x 768 picture on 1920 x 1080 gets width 1920 (from 1920.94), then height
      // 1079 (from 1079.47).
      default: {
        pillarbox();
        h = truncated(static_cast<float>(w) / aspect);
        y = (dh - h) / 2;
        if (y < 0) y = 0;
        break;
      }
    }
  }
  d3d::Viewport viewport;
  viewport.topLeftX = static_cast<float>(x);
  viewport.topLeftY = static_cast<float>(y);
  viewport.width = static_cast<float>(w);
  viewport.height = static_cast<float>(h);
  viewport.minDepth = 0.0f;
  viewport.maxDepth = 1.0f;
  return viewport;
}

void GraphicsDevice::setOutputViewport(RenderContext& context) {
  GraphicsContext* graphics = GraphicsContext::getInstance();
  GraphicsSettings& settings = GraphicsContext::getSettings();
  const float scale = graphics ? graphics->screenScale_ : 1.0f;
  const auto scaled = [scale](std::uint32_t size) {
    const float value = static_cast<float>(size) * scale;
    // The limits keep the float within the range of a 32-bit unsigned integer, since converting a
    // value outside it is undefined. NaN yields 0 too, and a zero size makes computeOutputViewport
    // use the whole display.
    return value > 0.0f && value < 4.0e9f ? static_cast<std::uint32_t>(value) : 0u;
  };
  // Only the ratio of the two scaled sizes affects the result, so the screen scale matters no more
  // than its rounding does.
  outputViewport_ = computeOutputViewport(readSetting(settings.displayWidth), readSetting(settings.displayHeight),
                                          scaled(readSetting(settings.renderWidth)),
                                          scaled(readSetting(settings.renderHeight)), fitMode_);
  context.getContext()->rsSetViewports(1, &outputViewport_);
}

void GraphicsDevice::executeCommandList(RenderContext& context) {
  if (GraphicsContext* graphics = GraphicsContext::getInstance()) {
    // Passing false selects finishFrame, which ends the frame slot's event query inside the list
    // before closing it. present waits on that query to hold the CPU back.
    graphics->executeCommandList(context.getContext(), false);
  }
  ++submitCount_;
}

void GraphicsDevice::drawIndexed(RenderContext& context, std::uint32_t topology, std::uint32_t startIndex,
                                 std::uint32_t indexCount) {
  context.setPrimitiveTopology(topology);
  context.applyState();
  // The device call takes the count before the start index, the opposite of this method's
  // parameters. The base vertex is 0, so indices are used as stored.
  context.getContext()->drawIndexed(indexCount, startIndex, 0);
}

float GraphicsDevice::getDisplayAspect() {
  GraphicsSettings& settings = GraphicsContext::getSettings();
  // Both sizes are converted first; an integer division would turn 1920 / 1080 into 1 instead of
  // about 1.78. A height of 0 gives no finite value.
  return static_cast<float>(readSetting(settings.displayWidth)) /
         static_cast<float>(readSetting(settings.displayHeight));
}

// Incomplete primitives are dropped: 7 vertices make 2 triangles as a list and 5 as a strip. The
// strip cases test the count first because subtracting from a smaller unsigned value would wrap to
// about 4 billion. Topologies not listed count as 0.
std::uint32_t GraphicsDevice::primitiveCount(std::uint32_t count, std::uint32_t topology) {
  switch (topology) {
    case d3d::kTopologyPointList:
      return count;
    case d3d::kTopologyLineList:
      return count / 2;
    case d3d::kTopologyLineStrip:
      return count >= 1 ? count - 1 : 0;
    case d3d::kTopologyTriangleList:
      return count / 3;
    case d3d::kTopologyTriangleStrip:
      return count >= 2 ? count - 2 : 0;
    default:
      return 0;
  }
}

}  // namespace ovn
