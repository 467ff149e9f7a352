#pragma once
// The display side of the graphics device stand-in: the device's display
// interface, its adapter and output, the factories and the swap chain of a
// window.
//
// Windows are the headless windows of platform/window; a swap chain's back
// buffer is a CPU texture of the window's client size (or of the size given
// at creation or resize when that is nonzero). The output's display modes are
// those of platform/window's desktop, all at 60 Hz.
//
// Reference counting as in d3d11.h. Threads: a swap chain is used by one
// thread at a time (the render thread); factories, adapters and outputs may
// be used from any thread.

#include <cstdint>

#include "platform/d3d11/d3d11.h"

namespace platform::window {
class Window;
}

namespace platform::d3d11 {

using WindowHandle = platform::window::Window*;

struct Rational {
  std::uint32_t numerator = 0;
  std::uint32_t denominator = 0;
  bool operator==(const Rational&) const = default;
};

enum ModeScanlineOrder : std::uint32_t { kScanlineOrderUnspecified = 0, kScanlineOrderProgressive = 1 };
enum ModeScaling : std::uint32_t { kModeScalingUnspecified = 0 };

struct ModeDesc {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Rational refreshRate;
  std::uint32_t format = kFormatUnknown;
  std::uint32_t scanlineOrdering = kScanlineOrderUnspecified;
  std::uint32_t scaling = kModeScalingUnspecified;
  bool operator==(const ModeDesc&) const = default;
};

enum DxgiUsage : std::uint32_t {
  kUsageShaderInput = 0x10,
  kUsageRenderTargetOutput = 0x20,
};

enum SwapEffect : std::uint32_t {
  kSwapEffectDiscard = 0,
  kSwapEffectSequential = 1,
  kSwapEffectFlipSequential = 3,
  kSwapEffectFlipDiscard = 4,
};

enum SwapChainFlag : std::uint32_t {
  kSwapChainFlagNonPrerotated = 1,
  kSwapChainFlagAllowModeSwitch = 2,
};

enum Scaling : std::uint32_t { kScalingStretch = 0, kScalingNone = 1 };
enum AlphaMode : std::uint32_t { kAlphaModeUnspecified = 0 };

// Present flags.
enum PresentFlag : std::uint32_t {
  kPresentTest = 0x1,  // checks only: nothing is shown or counted
  kPresentDoNotSequence = 0x2,
  kPresentRestart = 0x4,
  kPresentDoNotWait = 0x8,
};

// makeWindowAssociation flags.
enum WindowAssociation : std::uint32_t {
  kMwaNoWindowChanges = 0x1,
  kMwaNoAltEnter = 0x2,
  kMwaNoPrintScreen = 0x4,
};

// The creation record of createSwapChain (one-buffer legacy path).
struct SwapChainDesc {
  ModeDesc bufferDesc;
  SampleDesc sampleDesc;
  std::uint32_t bufferUsage = 0;
  std::uint32_t bufferCount = 0;
  WindowHandle outputWindow = nullptr;
  bool windowed = true;
  std::uint32_t swapEffect = kSwapEffectDiscard;
  std::uint32_t flags = 0;
};

// The creation record of createSwapChainForHwnd.
struct SwapChainDesc1 {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t format = kFormatUnknown;
  bool stereo = false;
  SampleDesc sampleDesc;
  std::uint32_t bufferUsage = 0;
  std::uint32_t bufferCount = 0;
  std::uint32_t scaling = kScalingStretch;
  std::uint32_t swapEffect = kSwapEffectDiscard;
  std::uint32_t alphaMode = kAlphaModeUnspecified;
  std::uint32_t flags = 0;
};

struct SwapChainFullscreenDesc {
  Rational refreshRate;
  std::uint32_t scanlineOrdering = kScanlineOrderUnspecified;
  std::uint32_t scaling = kModeScalingUnspecified;
  bool windowed = true;
};

class Factory1;

// The display interface of a device (queried from the device).
class DxgiDevice : public Unknown {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::DxgiDevice;
  virtual Result getAdapter(Adapter** out) = 0;
};

class Output : public Unknown {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::Output;
  // The display mode nearest to wanted (size first, then refresh rate);
  // fields of wanted that are 0 or unknown match anything. The format must
  // be given unless a device is. kDxgiNotFound when there are no modes.
  virtual Result findClosestMatchingMode(const ModeDesc& wanted, ModeDesc* closest, Unknown* device) = 0;
};

class Adapter : public Unknown {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::Adapter;
  // Output 0 is the desktop's display; kDxgiNotFound past the last output.
  virtual Result enumOutputs(std::uint32_t index, Output** out) = 0;
  // The factory that made the adapter: Factory1 or (when offered) Factory2.
  virtual Result getParent(InterfaceId id, Unknown** out) = 0;

  template <class T>
  Result getParent(T** out) {
    if (out == nullptr) return kInvalidArg;
    Unknown* raw = nullptr;
    const Result r = getParent(T::kInterfaceId, &raw);
    *out = static_cast<T*>(raw);
    return r;
  }
};

class SwapChain : public DeviceChild {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::SwapChain;

  // syncInterval 0-4; logged with the flags. kDxgiInvalidCall for an
  // interval above 4 or unknown flags. A successful present (not a test)
  // then waits for the window's refresh (Window::awaitRefresh: the display's
  // Nth refresh for interval N on a window on the display, else nothing).
  virtual Result present(std::uint32_t syncInterval, std::uint32_t flags) = 0;
  // Buffer 0 only (the back buffer), with an added reference.
  virtual Result getBuffer(std::uint32_t index, Texture2D** out) = 0;
  virtual Result setFullscreenState(bool fullscreen, Output* target) = 0;
  // Either pointer may be null; the output (with a reference) is null when
  // windowed.
  virtual Result getFullscreenState(bool* fullscreen, Output** target) = 0;
  virtual Result getDesc(SwapChainDesc* out) = 0;
  // count 0 keeps the buffer count, format 0 the format; width or height 0
  // takes the window's client size. kDxgiInvalidCall while any reference to
  // the back buffer other than the swap chain's own is alive.
  virtual Result resizeBuffers(std::uint32_t count, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                               std::uint32_t flags) = 0;
  // Gives the window's client area the mode's size.
  virtual Result resizeTarget(const ModeDesc& mode) = 0;
  virtual Result getContainingOutput(Output** out) = 0;
  // Number of successful presents (kPresentTest excluded).
  virtual Result getLastPresentCount(std::uint32_t* count) = 0;
};

class SwapChain1 : public SwapChain {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::SwapChain1;
  virtual Result getDesc1(SwapChainDesc1* out) = 0;
};

class Factory1 : public Unknown {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::Factory1;
  // device: the Device (or any interface of it).
  virtual Result createSwapChain(Unknown* device, const SwapChainDesc& desc, SwapChain** out) = 0;
  virtual Result makeWindowAssociation(WindowHandle window, std::uint32_t flags) = 0;
};

class Factory2 : public Factory1 {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::Factory2;
  // fullscreen and restrictToOutput may be null.
  virtual Result createSwapChainForHwnd(Unknown* device, WindowHandle window, const SwapChainDesc1& desc,
                                        const SwapChainFullscreenDesc* fullscreen, Output* restrictToOutput,
                                        SwapChain1** out) = 0;
};

}  // namespace platform::d3d11
