// The display side of the stand-in: adapter, output, factories and the swap
// chain of a headless window.

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "platform/d3d11/device_impl.h"
#include "platform/d3d11/format.h"
#include "platform/d3d11/format_codec.h"
#include "platform/d3d11/raster_impl.h"
#include "platform/window/desktop.h"
#include "platform/window/window.h"

namespace platform::d3d11::impl {
namespace {

// A present in the log: this head, then the picture's bytes when captured.
struct PresentHead {
  // The head is copied into the log as raw bytes and read back by decode in the same layout, so
  // its fields must stay plain values without pointers.
  std::uint32_t syncInterval;
  std::uint32_t flags;
  Result result;
  std::uint32_t width;
  std::uint32_t height;
  // The chain's count after this present. A refused or test present carries the count unchanged.
  std::uint32_t presentCount;
  // Zero when no picture follows; decode relies on this to tell the two kinds of record apart.
  std::uint64_t pictureBytes;
};
// A present with any bit outside this mask is refused: 0x80, for one, is not in it.
constexpr std::uint32_t kKnownPresentFlags = 0x37F;
constexpr std::uint32_t kKnownSwapChainFlags = 0x1FFF;

// Flip effects bring stricter rules in makeSwapChain and resizeBuffers: at least two buffers, one
// sample per pixel and no sRGB back buffer format.
bool flipModel(std::uint32_t effect) {
  return effect == kSwapEffectFlipSequential || effect == kSwapEffectFlipDiscard;
}

// The sRGB formats are accepted for the other swap effects but refused for a flip chain.
bool backBufferFormat(std::uint32_t format, bool flip) {
  switch (format) {
    case kFormatR8G8B8A8Unorm:
    case kFormatB8G8R8A8Unorm:
    case kFormatR10G10B10A2Unorm:
    case kFormatR16G16B16A16Float:
      return true;
    case kFormatR8G8B8A8UnormSrgb:
    case kFormatB8G8R8A8UnormSrgb:
      return !flip;
    default:
      return false;
  }
}

// Usage bits other than these two have no bind flag and are dropped. makeSwapChain demands at
// least one of the two, so a back buffer can be bound somewhere.
std::uint32_t bindFlagsOf(std::uint32_t bufferUsage) {
  std::uint32_t bind = 0;
  if ((bufferUsage & kUsageRenderTargetOutput) != 0) bind |= kBindRenderTarget;
  if ((bufferUsage & kUsageShaderInput) != 0) bind |= kBindShaderResource;
  return bind;
}

// Gives at least 1 by 1, so a window with an empty client area still yields a usable back buffer
// size.
void clientSize(WindowHandle window, std::uint32_t* width, std::uint32_t* height) {
  const platform::window::Rect r = window->clientRect();
  *width = static_cast<std::uint32_t>(std::max(1, r.width()));
  *height = static_cast<std::uint32_t>(std::max(1, r.height()));
}

// Holds no state of its own, so the callers that hand out an output make a new one each time
// instead of sharing one.
class OutputImpl final : public Object<Output, InterfaceId::Output> {
public:
  // Picks the listed display mode nearest in width and height. The wanted refresh rate, scanline
  // order and scaling play no part in the choice.
  Result findClosestMatchingMode(const ModeDesc& wanted, ModeDesc* closest, Unknown* device) override {
    if (closest == nullptr) return kInvalidArg;
    // An unknown format is accepted if a device is given, though the device is not asked for
    // anything; the format then becomes RGBA8 below.
    if (wanted.format == kFormatUnknown && device == nullptr) return kInvalidArg;
    if (wanted.format != kFormatUnknown && !backBufferFormat(wanted.format, false)) return kInvalidArg;
    platform::window::DisplayMode mode;
    bool found = false;
    std::uint64_t bestScore = ~0ull;
    platform::window::DisplayMode best;
    for (std::uint32_t i = 0; platform::window::displayMode(i, &mode); ++i) {
      const auto distance = [](std::uint32_t want, std::uint32_t have) -> std::uint64_t {
        // A wanted size of 0 means no preference and costs nothing. The signed 64-bit difference
        // keeps a smaller wanted value from wrapping round.
        return want == 0 ? 0 : static_cast<std::uint64_t>(std::llabs(static_cast<long long>(want) - have));
      };
      // For a wanted 1300x700, a 1280x720 mode scores 20 + 20 = 40 and a 1366x768 mode 66 + 68 =
      // 134, so the first wins.
      const std::uint64_t score = distance(wanted.width, mode.width) + distance(wanted.height, mode.height);
      // The strict comparison keeps the mode listed first when two score the same.
      if (!found || score < bestScore) {
        found = true;
        bestScore = score;
        best = mode;
      }
    }
    if (!found) return kDxgiNotFound;
    ModeDesc result;
    result.width = best.width;
    result.height = best.height;
    result.refreshRate = Rational{60, 1};
    result.format = wanted.format != kFormatUnknown ? wanted.format : kFormatR8G8B8A8Unorm;
    result.scanlineOrdering = kScanlineOrderProgressive;
    result.scaling = kModeScalingUnspecified;
    *closest = result;
    return kOk;
  }
};

// Keeps a single back buffer whatever buffer count the description gives; the count is checked and
// reported back, nothing more. Presenting, resizing and the capture count run under the device's
// context lock, while the wait for the refresh happens outside it.
class SwapChainImpl final : public Child<SwapChain1> {
public:
  SwapChainImpl(DeviceImpl* device, WindowHandle window, const SwapChainDesc1& desc, Rational refresh,
                bool offersV1)
      : Child<SwapChain1>(device), window_(window), desc_(desc), refresh_(refresh), offersV1_(offersV1) {}

  // SwapChain1 is answered when the device offers it; otherwise a caller gets kNoInterface
  // although the object implements it.
  Result queryInterface(InterfaceId id, Unknown** out) override {
    if (out == nullptr) return kInvalidArg;
    *out = nullptr;
    if (id == InterfaceId::Unknown || id == InterfaceId::SwapChain || (id == InterfaceId::SwapChain1 && offersV1_)) {
      addRef();
      *out = static_cast<SwapChain*>(this);
      return kOk;
    }
    return kNoInterface;
  }

  // Makes the back buffer at the description's size (one level, one slice,
  // default usage).
  Result makeBackBuffer() {
    // Works from desc_, so a caller must store the new size and format there first. On failure
    // backBuffer_ is left as it was.
    Texture2DDesc t;
    t.width = desc_.width;
    t.height = desc_.height;
    t.format = desc_.format;
    t.sampleDesc = desc_.sampleDesc;
    t.bindFlags = bindFlagsOf(desc_.bufferUsage);
    Texture2D* texture = nullptr;
    const Result r = device()->createBackBuffer(t, &texture);
    if (failed(r)) return r;
    // Takes over the reference that createBackBuffer handed out, without adding another. An extra
    // one would make resizeBuffers believe that someone still holds the buffer.
    backBuffer_ = Ref<Texture2D>::adopt(texture);
    return kOk;
  }

  // Runs in two steps: presentFrame shows and logs the picture under the lock, then the wait here
  // paces the caller. Failed and test presents return without waiting.
  Result present(std::uint32_t syncInterval, std::uint32_t flags) override {
    const Result result = presentFrame(syncInterval, flags);
    // Outside the device's lock: the wait for the refresh holds up no other
    // caller of the device.
    if (!failed(result) && (flags & kPresentTest) == 0) {
      const platform::window::Window::RefreshWait wait = window_->awaitRefresh(syncInterval);
      if (RasterPool* pool = device()->executionPool(); pool != nullptr) {
        // Made at the first paced present with a pool at hand, because its starting value is the
        // pool's size.
        if (!pacedThreads_) pacedThreads_.emplace(pool->size());
        // How long the wait slept, against the refresh period, decides how many threads the
        // rasteriser may use from now on.
        pool->limitThreads(pacedThreads_->afterPresent(wait.sleptNs, wait.periodNs));
      }
    }
    return result;
  }

  // Settles the result first and logs afterwards, so refused presents also reach the log when
  // recording is full.
  Result presentFrame(std::uint32_t syncInterval, std::uint32_t flags) {
    std::lock_guard<std::recursive_mutex> lock(device()->contextMutex);
    Result result = kOk;
    bool capture = false;
    // Checked before the injected fault, so an invalid call does not use one up.
    if (syncInterval > 4 || (flags & ~kKnownPresentFlags) != 0 || !backBuffer_) {
      result = kDxgiInvalidCall;
    } else if (takeFault(FaultOp::Present, &result)) {
      // result holds the injected failure
    } else if ((flags & kPresentTest) == 0) {
      // Past this point the present is real. A test present skips the block: it is not counted,
      // shown or captured.
      ++presentCount_;
      capture = captureLeft_ > 0;
      if (capture) --captureLeft_;
      // An unwanted frame is still reported to the window, without the cost of converting it.
      if (window_->wantsNextFrame()) {
        showOnWindow();
      } else {
        window_->skipFrame();
      }
      // A window that wants chosen frames only has only those drawn: the
      // device draws the coming frame when it is one of them.
      const bool chosen = window_->drawsChosenFramesOnly();
      device()->chosenFrames.store(chosen, std::memory_order_relaxed);
      // Asked again after the frame was shown or skipped, so that the answer concerns the coming
      // frame. It also overrides the flag that showOnWindow set to true.
      if (chosen) device()->execute.store(window_->wantsNextFrame(), std::memory_order_relaxed);
    }
    // A captured present is logged at any record level; the others need the full level.
    if (!capture && device()->recordLevel.load(std::memory_order_relaxed) != RecordLevel::Full) return result;
    ResourceCore* picture = coreOf(backBuffer_.get());
    // The picture is looked into only when capture is set, which happens only after the check that
    // a back buffer exists.
    const PresentHead head{syncInterval, flags,           result, desc_.width, desc_.height, presentCount_,
                           capture ? picture->totalBytes : 0};
    const std::size_t budget = device()->logBudget.load(std::memory_order_relaxed);
    // The budget is read at each logged present, so a change made on the device takes hold here at
    // the next one.
    if (log.budget() != budget) log.setBudget(budget);
    std::uint8_t* at = log.append(sizeof head + head.pictureBytes);
    // When the log gives no room the record is dropped, and the present's own result stays the
    // same.
    if (at != nullptr) {
      std::memcpy(at, &head, sizeof head);
      if (capture) std::memcpy(at + sizeof head, picture->read(), head.pictureBytes);
    }
    return result;
  }

  // The back buffer is shown on the window's display, or becomes its
  // visible frame, as 8-bit RGBA (opaque: a screen shows no alpha). A
  // window that wants frames wants them drawn, so the device executes its
  // draws from then on.
  void showOnWindow() {
    device()->execute.store(true, std::memory_order_relaxed);
    ResourceCore* core = coreOf(backBuffer_.get());
    // The back buffer has one level and one slice, so its first layout describes the whole
    // picture.
    const SubresourceLayout& l = core->layouts[0];
    const std::uint32_t format = core->format;
    const std::uint32_t texelBytes = bitsPerPixel(format) / 8u;
    const bool rgba8 = format == kFormatR8G8B8A8Unorm || format == kFormatR8G8B8A8UnormSrgb;
    const bool bgra8 = format == kFormatB8G8R8A8Unorm || format == kFormatB8G8R8A8UnormSrgb;
    // The opaque RGBA of one texel.
    const auto convert = [&](const std::uint8_t* p, std::uint8_t* out) {
      // For the 8-bit formats the stored bytes are taken as they are, the sRGB ones included: no
      // curve is applied.
      if (rgba8) {
        out[0] = p[0], out[1] = p[1], out[2] = p[2];
      } else if (bgra8) {
        out[0] = p[2], out[1] = p[1], out[2] = p[0];
      } else {
        float c[4];
        codec::decodeColor(format, p, c);
        for (int k = 0; k < 3; ++k) {
          // Clamps to [0, 1] before scaling, as a float format can hold values outside it. Written
          // so that a NaN fails the first comparison and becomes 0.
          const float v = c[k] > 0.0f ? (c[k] < 1.0f ? c[k] : 1.0f) : 0.0f;
          // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
          // 255.5, cut to 255.
          out[k] = static_cast<std::uint8_t>(v * 255.0f + 0.5f);
        }
      }
      out[3] = 255;
    };
    // A large picture's rows are shared among the rasteriser's threads in
    // bands; each band's bytes are its own.
    const auto forBands = [&](std::size_t bytes, const auto& rows) {
      constexpr std::uint32_t kBandRows = 64;
      constexpr std::size_t kShared = std::size_t{1} << 20;
      RasterPool* pool = device()->executionPool();
      // Sharing needs more than one thread, at least 1 MiB of output and more than one band.
      // 1920x1080 at 4 bytes is shared; 640x360, with 921600 bytes, is done by the caller alone.
      if (pool != nullptr && pool->size() > 1 && bytes >= kShared && l.height > kBandRows) {
        // A band is a row of the rasteriser's tiles: each goes to the thread
        // that drew its row last.
        pool->run(
            (l.height + kBandRows - 1) / kBandRows,
            [&](std::uint32_t band, std::uint32_t) {
              const std::uint32_t y0 = band * kBandRows;
              rows(y0, std::min(l.height, y0 + kBandRows));
            },
            [](std::uint32_t band) { return band; });
      } else {
        rows(0, l.height);
      }
    };
    const codec::TexelPattern* clear = core->pendingClear();
    // A pending clear can stand for the picture only if it sets every byte of a texel. With a
    // partial mask some bytes keep older contents, so the texels have to be read.
    if (clear != nullptr && (clear->bytes != texelBytes || texelBytes == 0 || texelBytes > sizeof clear->value ||
                             !std::all_of(clear->mask, clear->mask + texelBytes, [](std::uint8_t m) { return m == 0xFF; }))) {
      clear = nullptr;
    }
    // One colour all over: the picture is that colour, the clear stays
    // pending.
    std::uint8_t one[4] = {};
    if (clear != nullptr) convert(clear->value, one);
    // On a display that takes them, the texels go straight into its pixels
    // (0x00RRGGBB words), the one conversion a frame.
    const bool direct = window_->showFramePixels(l.width, l.height, [&](std::uint32_t* pixels, std::size_t pitch) {
      if (clear != nullptr) {
        // Red 255, green 128 and blue 0 make the word 0x00FF8000.
        const std::uint32_t word = std::uint32_t{one[0]} << 16 | std::uint32_t{one[1]} << 8 | one[2];
        // The pitch counts pixels, not bytes, since it is added to a pointer to 32-bit words.
        for (std::uint32_t y = 0; y < l.height; ++y) std::fill_n(pixels + y * pitch, l.width, word);
        return;
      }
      const std::uint8_t* bytes = core->read() + l.offset;
      // The size that decides on sharing is that of the output, 4 bytes a pixel, whatever the
      // source's texel size.
      forBands(std::size_t{l.width} * l.height * 4, [&](std::uint32_t y0, std::uint32_t y1) {
        for (std::uint32_t y = y0; y < y1; ++y) {
          const std::uint8_t* row = bytes + static_cast<std::uint64_t>(y) * l.rowPitch;
          std::uint32_t* out = pixels + y * pitch;
          std::uint32_t x = 0;
          if (rgba8 || bgra8) {
            // Four pixels at a time: alpha dropped, red and blue swapped
            // for RGBA.
            const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
            const __m128i green = _mm_set1_epi32(0x0000FF00);
            const __m128i low = _mm_set1_epi32(0x000000FF);
            // Goes on only while four whole pixels remain, so no load or store passes the end of
            // the row. A width of 1366 leaves two pixels for the loop below.
            for (; x + 4 <= l.width; x += 4) {
              __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + static_cast<std::uint64_t>(x) * 4));
              if (rgba8) {
                // The bytes 11 22 33 44 load as 0x44332211. Red moves up 16 bits, blue moves down
                // 16 and green stays, giving 0x00112233.
                v = _mm_or_si128(_mm_and_si128(v, green),
                                 _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low), _mm_slli_epi32(_mm_and_si128(v, low), 16)));
              }
              // BGRA bytes already load in the display's order, so for them clearing the alpha is
              // the whole conversion.
              _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_and_si128(v, colour));
            }
          }
          // Finishes the row after the groups of four, and does the whole row for formats that
          // need decoding.
          for (; x < l.width; ++x) {
            std::uint8_t rgba[4];
            convert(row + static_cast<std::uint64_t>(x) * texelBytes, rgba);
            out[x] = std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
          }
        }
      });
    });
    if (direct) return;
    platform::window::Picture picture;
    picture.width = l.width;
    picture.height = l.height;
    // Every byte is written below: the last picture's buffer serves again
    // uncleared.
    picture.rgba = window_->takeSpareBuffer();
    // A spare buffer of the right size keeps its length here; a new or different one is brought to
    // 4 bytes a pixel.
    picture.rgba.resize(static_cast<std::size_t>(l.width) * l.height * 4);
    if (clear != nullptr) {
      std::uint32_t word;
      // Copying the four bytes through a word keeps them in memory order: red, green, blue, 255.
      std::memcpy(&word, one, 4);
      const std::size_t pixels = static_cast<std::size_t>(l.width) * l.height;
      std::uint8_t* out = picture.rgba.data();
      for (std::size_t i = 0; i < pixels; ++i) std::memcpy(out + i * 4, &word, 4);
      window_->showFrame(std::move(picture));
      return;
    }
    const std::uint8_t* bytes = core->read() + l.offset;
    forBands(picture.rgba.size(), [&](std::uint32_t y0, std::uint32_t y1) {
      for (std::uint32_t y = y0; y < y1; ++y) {
        const std::uint8_t* row = bytes + static_cast<std::uint64_t>(y) * l.rowPitch;
        std::uint8_t* out = picture.rgba.data() + static_cast<std::size_t>(y) * l.width * 4;
        std::uint32_t x = 0;
        if (rgba8 || bgra8) {
          // Four pixels at a time: alpha set, red and blue swapped for BGRA.
          const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
          const __m128i green = _mm_set1_epi32(0x0000FF00);
          const __m128i low = _mm_set1_epi32(0x000000FF);
          for (; x + 4 <= l.width; x += 4) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + static_cast<std::uint64_t>(x) * 4));
            // The opposite case from the direct path: the picture stores red first, so here BGRA
            // is the one to swap. The bytes 33 22 11 44 load as 0x44112233 and are stored as 11 22
            // 33 FF.
            if (bgra8) {
              v = _mm_or_si128(_mm_and_si128(v, green),
                               _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low), _mm_slli_epi32(_mm_and_si128(v, low), 16)));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<std::size_t>(x) * 4), _mm_or_si128(v, alpha));
          }
        }
        // Converts the pixels left over from the groups of four, or the entire row of a format the
        // vector path does not handle.
        for (; x < l.width; ++x) convert(row + static_cast<std::uint64_t>(x) * texelBytes, out + static_cast<std::size_t>(x) * 4);
      }
    });
    // The bands write through picture.rgba, so the buffer may be moved away only after forBands
    // has returned.
    window_->showFrame(std::move(picture));
  }

  // The next n successful presents keep their picture.
  void capture(std::uint32_t n) {
    std::lock_guard<std::recursive_mutex> lock(device()->contextMutex);
    // Replaces the count instead of adding to it: capture(3) followed by capture(1) keeps one
    // picture, and 0 cancels what is left.
    captureLeft_ = n;
  }

  // Turns one log record back into a PresentRecord, undoing the layout that presentFrame wrote.
  // Without a captured picture, backBuffer stays unset.
  static PresentRecord decode(const std::uint8_t* bytes, std::size_t size) {
    ByteReader in(bytes, size);
    const auto head = in.get<PresentHead>();
    PresentRecord r;
    r.syncInterval = head.syncInterval;
    r.flags = head.flags;
    r.result = head.result;
    r.width = head.width;
    r.height = head.height;
    r.presentCount = head.presentCount;
    // The reader's failure is tested before the subtraction, which would wrap round if size were
    // smaller than the head. The last test keeps the copy inside the record.
    if (head.pictureBytes != 0 && !in.failed() && head.pictureBytes <= size - sizeof head) {
      r.backBuffer = std::make_shared<const std::vector<std::uint8_t>>(bytes + sizeof head,
                                                                       bytes + sizeof head + head.pictureBytes);
    }
    return r;
  }

  Result getBuffer(std::uint32_t index, Texture2D** out) override {
    if (out == nullptr) return kInvalidArg;
    *out = nullptr;
    Result failure = kOk;
    if (takeFault(FaultOp::GetBuffer, &failure)) return failure;
    // Index 0 is the one buffer there is, even when the description reports a higher buffer count.
    if (index != 0 || !backBuffer_) return kDxgiInvalidCall;
    // The caller owns this reference, and resizeBuffers refuses to work until it is released.
    backBuffer_->addRef();
    *out = backBuffer_.get();
    return kOk;
  }

  // Records the state for getFullscreenState and getDesc. The window keeps its size and place, and
  // the given output is ignored.
  Result setFullscreenState(bool fullscreen, Output*) override {
    Result failure = kOk;
    if (takeFault(FaultOp::SetFullscreenState, &failure)) return failure;
    fullscreen_ = fullscreen;
    return kOk;
  }

  // Either pointer may be null when the caller does not want that answer. The output is a new
  // object for the caller to release, and is null while windowed.
  Result getFullscreenState(bool* fullscreen, Output** target) override {
    if (fullscreen != nullptr) *fullscreen = fullscreen_;
    if (target != nullptr) *target = fullscreen_ ? new (std::nothrow) OutputImpl() : nullptr;
    return kOk;
  }

  // Rebuilds the older form of the description from desc_, the refresh rate kept beside it and the
  // current fullscreen state.
  Result getDesc(SwapChainDesc* out) override {
    if (out == nullptr) return kInvalidArg;
    SwapChainDesc d;
    d.bufferDesc.width = desc_.width;
    d.bufferDesc.height = desc_.height;
    d.bufferDesc.refreshRate = refresh_;
    d.bufferDesc.format = desc_.format;
    d.sampleDesc = desc_.sampleDesc;
    d.bufferUsage = desc_.bufferUsage;
    d.bufferCount = desc_.bufferCount;
    d.outputWindow = window_;
    d.windowed = !fullscreen_;
    d.swapEffect = desc_.swapEffect;
    d.flags = desc_.flags;
    *out = d;
    return kOk;
  }

  Result getDesc1(SwapChainDesc1* out) override {
    if (out == nullptr) return kInvalidArg;
    *out = desc_;
    return kOk;
  }

  // Checks everything before it changes anything, so a refused call leaves the chain as it was. It
  // needs the context lock because a present in progress reads the same description and buffer.
  Result resizeBuffers(std::uint32_t count, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                       std::uint32_t flags) override {
    std::lock_guard<std::recursive_mutex> lock(device()->contextMutex);
    Result failure = kOk;
    if (takeFault(FaultOp::ResizeBuffers, &failure)) return failure;
    // Every reference to the back buffer (views included) must be gone.
    if (backBuffer_ && refCount(backBuffer_.get()) > 1) return kDxgiInvalidCall;
    const bool flip = flipModel(desc_.swapEffect);
    // A count of 0 keeps the present number of buffers, so it passes here; a flip chain asking for
    // 1 is refused.
    if (count > 16 || (count != 0 && flip && count < 2)) return kInvalidArg;
    if (format != kFormatUnknown && !backBufferFormat(format, flip)) return kInvalidArg;
    if ((flags & ~kKnownSwapChainFlags) != 0) return kInvalidArg;
    SwapChainDesc1 next = desc_;
    if (count != 0) next.bufferCount = count;
    if (format != kFormatUnknown) next.format = format;
    // The flags have no value that means keep: passing 0 clears them, unlike the count and the
    // format.
    next.flags = flags;
    std::uint32_t clientW = 0;
    std::uint32_t clientH = 0;
    clientSize(window_, &clientW, &clientH);
    // Each side is filled in on its own: 800 by 0 keeps the width of 800 and takes the window's
    // height.
    next.width = width != 0 ? width : clientW;
    next.height = height != 0 ? height : clientH;
    const SwapChainDesc1 previous = desc_;
    // Has to come before makeBackBuffer, which reads the size and format from desc_.
    desc_ = next;
    // The old buffer is held until the new one exists, so that a failed creation can be undone. On
    // success it is released on return.
    Ref<Texture2D> old = std::move(backBuffer_);
    const Result r = makeBackBuffer();
    if (failed(r)) {
      // Description and buffer go back together, so the size reported still matches the buffer
      // held.
      desc_ = previous;
      backBuffer_ = std::move(old);
    }
    return r;
  }

  // Resizes the window and not the back buffer, which keeps its size until resizeBuffers is
  // called. A zero width or height leaves the window alone and still succeeds.
  Result resizeTarget(const ModeDesc& mode) override {
    Result failure = kOk;
    if (takeFault(FaultOp::ResizeTarget, &failure)) return failure;
    if (mode.width != 0 && mode.height != 0) {
      // Values above the signed 32-bit maximum are capped, as the cast would otherwise turn them
      // negative.
      window_->setClientSize(static_cast<std::int32_t>(std::min<std::uint32_t>(mode.width, 0x7FFFFFFF)),
                             static_cast<std::int32_t>(std::min<std::uint32_t>(mode.height, 0x7FFFFFFF)));
    }
    return kOk;
  }

  // The window's position is not looked at: with at least one monitor, a new output is handed out
  // for the caller to release.
  Result getContainingOutput(Output** out) override {
    if (out == nullptr) return kInvalidArg;
    *out = nullptr;
    if (platform::window::monitorCount() == 0) return kDxgiNotFound;
    *out = new (std::nothrow) OutputImpl();
    return *out != nullptr ? kOk : kOutOfMemory;
  }

  Result getLastPresentCount(std::uint32_t* count) override {
    if (count == nullptr) return kInvalidArg;
    // presentFrame raises the count under this lock, so reading it here takes the same one.
    std::lock_guard<std::recursive_mutex> lock(device()->contextMutex);
    *count = presentCount_;
    return kOk;
  }

  // Read by inspect.cpp under the device's context lock.
  RecordLog log{kDefaultLogBudget};

private:
  const WindowHandle window_;
  // Its width and height are the real ones: zeros given by a caller were replaced with the client
  // size before they were stored here.
  SwapChainDesc1 desc_;
  // Kept to be reported by getDesc; the wait in present takes its period from the window.
  const Rational refresh_;
  // The threads this chain's paced presents leave the device's rasteriser.
  std::optional<PacedThreads> pacedThreads_;
  const bool offersV1_;
  Ref<Texture2D> backBuffer_;
  // Counts real presents over the chain's whole life; resizing does not reset it.
  std::uint32_t presentCount_ = 0;
  std::uint32_t captureLeft_ = 0;
  bool fullscreen_ = false;
};

// Returns a borrowed pointer: the reference gained by the query is given back at once, so the
// result lasts only as long as something else holds the device. Null means the object is missing
// or is no device.
DeviceImpl* deviceFrom(Unknown* object) {
  if (object == nullptr) return nullptr;
  Device* device = nullptr;
  if (failed(object->queryInterface(&device)) || device == nullptr) return nullptr;
  DeviceImpl* impl = deviceOf(device);
  device->release();
  return impl;
}

// The one path by which both factory calls make a chain. The description is taken by value because
// a missing size is filled in below.
Result makeSwapChain(Unknown* deviceObject, WindowHandle window, SwapChainDesc1 desc, Rational refresh,
                     SwapChainImpl** out) {
  *out = nullptr;
  DeviceImpl* device = deviceFrom(deviceObject);
  if (device == nullptr || window == nullptr) return kInvalidArg;
  const bool flip = flipModel(desc.swapEffect);
  // The value 2 lies within the range but is refused by a test of its own.
  if (desc.swapEffect > kSwapEffectFlipDiscard || desc.swapEffect == 2) return kInvalidArg;
  if (desc.bufferCount == 0 || desc.bufferCount > 16 || (flip && desc.bufferCount < 2)) return kInvalidArg;
  if (!backBufferFormat(desc.format, flip) || (desc.flags & ~kKnownSwapChainFlags) != 0) return kInvalidArg;
  // A sample count of 0 is refused for every effect; more than one sample is allowed outside the
  // flip effects.
  if (desc.sampleDesc.count == 0 || (flip && desc.sampleDesc.count != 1) || desc.stereo) return kInvalidArg;
  if ((desc.bufferUsage & (kUsageRenderTargetOutput | kUsageShaderInput)) == 0) return kInvalidArg;
  // If either side is 0 both come from the window, so 800 by 0 loses its 800. resizeBuffers, in
  // contrast, fills in each side separately.
  if (desc.width == 0 || desc.height == 0) clientSize(window, &desc.width, &desc.height);
  Result failure = kOk;
  // Comes after the argument checks, so a call with bad arguments does not use up an injected
  // fault.
  if (takeFault(FaultOp::Create, &failure)) return failure;
  Ref<SwapChainImpl> chain =
      Ref<SwapChainImpl>::adopt(new (std::nothrow) SwapChainImpl(device, window, desc, refresh, device->offersV1()));
  if (!chain) return kOutOfMemory;
  const Result r = chain->makeBackBuffer();
  // The chain's only reference is the local one, so returning here frees it and the caller's
  // pointer stays null.
  if (failed(r)) return r;
  // A window that wants its frames wants them drawn from the first one (of
  // chosen frames, from the first chosen one).
  if (window->drawsChosenFramesOnly()) {
    device->chosenFrames.store(true, std::memory_order_relaxed);
    device->execute.store(window->wantsNextFrame(), std::memory_order_relaxed);
  } else if (window->wantsFrames()) {
    device->execute.store(true, std::memory_order_relaxed);
  }
  {
    // The counts have a lock of their own, taken after the chain is complete, so failed creations
    // are not counted.
    std::lock_guard<std::mutex> lock(device->tablesMutex);
    ++device->counts.swapChains;
  }
  *out = chain.detach();
  return kOk;
}

}  // namespace

// Makes swap chains for both forms of description. Factory2 is given out by queryInterface only
// when the factory was built with it.
class FactoryImpl final : public Object<Factory2> {
public:
  explicit FactoryImpl(bool factory2) : factory2_(factory2) {}

  Result queryInterface(InterfaceId id, Unknown** out) override {
    if (out == nullptr) return kInvalidArg;
    *out = nullptr;
    if (id == InterfaceId::Unknown || id == InterfaceId::Factory1 || (id == InterfaceId::Factory2 && factory2_)) {
      addRef();
      *out = static_cast<Factory1*>(this);
      return kOk;
    }
    return kNoInterface;
  }

  Result createSwapChain(Unknown* device, const SwapChainDesc& desc, SwapChain** out) override;
  // Checks the flags and does nothing else: no association with the window is stored.
  Result makeWindowAssociation(WindowHandle, std::uint32_t flags) override {
    return (flags & ~(kMwaNoWindowChanges | kMwaNoAltEnter | kMwaNoPrintScreen)) == 0 ? kOk : kInvalidArg;
  }
  Result createSwapChainForHwnd(Unknown* device, WindowHandle window, const SwapChainDesc1& desc,
                                const SwapChainFullscreenDesc* fullscreen, Output* restrictToOutput,
                                SwapChain1** out) override;

private:
  const bool factory2_;
};

// Copies the older description into the newer one, then takes the common path. Scaling, alpha mode
// and stereo have no source here and keep their defaults.
Result FactoryImpl::createSwapChain(Unknown* device, const SwapChainDesc& desc, SwapChain** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  SwapChainDesc1 d;
  d.width = desc.bufferDesc.width;
  d.height = desc.bufferDesc.height;
  d.format = desc.bufferDesc.format;
  d.sampleDesc = desc.sampleDesc;
  d.bufferUsage = desc.bufferUsage;
  d.bufferCount = desc.bufferCount;
  d.swapEffect = desc.swapEffect;
  d.flags = desc.flags;
  SwapChainImpl* chain = nullptr;
  const Result r = makeSwapChain(device, desc.outputWindow, d, desc.bufferDesc.refreshRate, &chain);
  if (failed(r)) return r;
  // The result is not looked at: a chain that could not enter fullscreen is still returned, and
  // reports itself as windowed.
  if (!desc.windowed) chain->setFullscreenState(true, nullptr);
  *out = chain;
  return kOk;
}

// Checks the two fields that makeSwapChain does not look at, scaling and alpha mode. The output to
// restrict to is ignored.
Result FactoryImpl::createSwapChainForHwnd(Unknown* device, WindowHandle window, const SwapChainDesc1& desc,
                                           const SwapChainFullscreenDesc* fullscreen, Output*, SwapChain1** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  if (desc.scaling > 2 || desc.alphaMode > 3) return kInvalidArg;
  SwapChainImpl* chain = nullptr;
  // Without a fullscreen description there is no refresh rate to report, so getDesc will give 0/0.
  const Rational refresh = fullscreen != nullptr ? fullscreen->refreshRate : Rational{0, 0};
  const Result r = makeSwapChain(device, window, desc, refresh, &chain);
  if (failed(r)) return r;
  if (fullscreen != nullptr && !fullscreen->windowed) chain->setFullscreenState(true, nullptr);
  *out = chain;
  return kOk;
}

// Null when the argument is null or another kind of chain. The log is a member of the chain, so
// the pointer is good only while the chain lives, and reading it needs the context lock.
RecordLog* presentLogOf(SwapChain* swapChain) {
  auto* chain = dynamic_cast<SwapChainImpl*>(swapChain);
  return chain == nullptr ? nullptr : &chain->log;
}

PresentRecord decodePresent(const std::uint8_t* bytes, std::size_t size) { return SwapChainImpl::decode(bytes, size); }

// Does nothing for a null pointer or a chain of another class.
void capturePresentsOf(SwapChain* swapChain, std::uint32_t n) {
  if (auto* chain = dynamic_cast<SwapChainImpl*>(swapChain)) chain->capture(n);
}

// ---------------------------------------------------------------------------
// Adapter and the device's display interface.

AdapterImpl::AdapterImpl(bool factory2) : factory_(new FactoryImpl(factory2)) {}

// Gives up the adapter's own reference. A factory that a caller obtained through getParent lives
// on until that caller releases it.
AdapterImpl::~AdapterImpl() { factory_->release(); }

// The index is checked against the monitor count and then forgotten, so the outputs of different
// monitors behave alike.
Result AdapterImpl::enumOutputs(std::uint32_t index, Output** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  if (index >= platform::window::monitorCount()) return kDxgiNotFound;
  *out = new (std::nothrow) OutputImpl();
  return *out != nullptr ? kOk : kOutOfMemory;
}

// The factory decides which interfaces it answers to and adds the reference that the caller must
// release.
Result AdapterImpl::getParent(InterfaceId id, Unknown** out) { return factory_->queryInterface(id, out); }

// This object has no count of its own: references and queries go to the owning device, so holding
// this interface keeps the device alive.
std::uint32_t DxgiDeviceImpl::addRef() { return owner_->addRef(); }
std::uint32_t DxgiDeviceImpl::release() { return owner_->release(); }
Result DxgiDeviceImpl::queryInterface(InterfaceId id, Unknown** out) { return owner_->queryInterface(id, out); }

Result DxgiDeviceImpl::getAdapter(Adapter** out) {
  if (out == nullptr) return kInvalidArg;
  AdapterImpl* adapter = owner_->adapter();
  // The device keeps its own hold on the adapter; this reference is the caller's to release.
  adapter->addRef();
  *out = adapter;
  return kOk;
}

}  // namespace platform::d3d11::impl
