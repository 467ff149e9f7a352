/*
 * Builds and holds D3D11 textures together with the views made on them, counting one reference for
 * each object kept. The 2D creators empty the surface, fill a Shape2D and pass it to
 * createTexture2D, which stores the resource and, if it is bound for shaders, its view;
 * render-target and depth creators then add their own views to that resource. Volume and 1D
 * textures have other description types and talk to the device directly, while DDS images are
 * built by the reader and handed over through setViews. The size and format queries read the live
 * resource's description, so no copy of those values has to be kept in step.
 */
#include "engine/render/resource/texture_surface.h"

#include <algorithm>

#include "engine/render/device/graphics_context.h"
#include "engine/render/resource/dds.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;

namespace {

// As a view's level count, all bits set (D3D11's -1) means every level from the most detailed one
// down, so a view need not know how long the chain is.
constexpr std::uint32_t kAllMips = 0xFFFFFFFFu;

// The typeless resource format and the read format of a depth format.
struct DepthFormats {
  std::uint32_t resource;
  std::uint32_t view;
};

// D3D11 accepts no depth format for a shader-resource view, so a depth buffer that shaders also
// sample is created typeless and each view names its own type. For kFormatD32Float the resource is
// kFormatR32Typeless, shaders read it as kFormatR32Float, and the depth view keeps
// kFormatD32Float.
DepthFormats depthFormats(std::uint32_t depthFormat) {
  switch (depthFormat) {
    case d3d::kFormatD32Float: return {d3d::kFormatR32Typeless, d3d::kFormatR32Float};
    case d3d::kFormatD24UnormS8Uint: return {d3d::kFormatR24G8Typeless, d3d::kFormatR24UnormX8Typeless};
    case d3d::kFormatD16Unorm: return {d3d::kFormatR16Typeless, d3d::kFormatR16Unorm};
    // An unlisted format is used unchanged for both the resource and the shader view.
    default: return {depthFormat, depthFormat};
  }
}

// What the general 2D creator makes.
struct Shape2D {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Zero asks D3D11 for the full chain down to 1x1.
  std::uint32_t mipLevels = 1;
  std::uint32_t arraySize = 1;
  std::uint32_t format = 0;
  std::uint32_t viewFormat = 0;  // 0: the resource format
  std::uint32_t viewMips = kAllMips;
  std::uint32_t usage = d3d::kUsageDefault;
  std::uint32_t bindFlags = 0;
  std::uint32_t cpuAccessFlags = 0;
  // Takes precedence over arraySize: a cube has six slices whatever that field holds.
  bool cube = false;
  // Borrowed: the record and the pixels it points to must stay valid until createTexture2D
  // returns. The device copies them during creation, so they can be freed afterwards.
  const d3d::SubresourceData* init = nullptr;
};

// Creates the 2D texture into surface.resource_ and, when it is bound as a
// shader resource, its view (TEXTURECUBE for a cube, else TEXTURE2D or
// TEXTURE2DARRAY). True when the resource and, where one is due, the view
// were made.
bool createTexture2D(TextureSurface& surface, const Shape2D& shape) {
  d3d::Device* device = GraphicsContext::currentDevice();
  // The creators release before calling here, so without a device the surface ends up empty rather
  // than keeping its former texture.
  if (!device) return false;
  d3d::Texture2DDesc desc;
  desc.width = shape.width;
  desc.height = shape.height;
  desc.mipLevels = shape.mipLevels;
  desc.arraySize = shape.cube ? 6 : shape.arraySize;
  desc.format = shape.format;
  desc.sampleDesc = d3d::SampleDesc{1, 0};
  desc.usage = shape.usage;
  desc.bindFlags = shape.bindFlags;
  desc.cpuAccessFlags = shape.cpuAccessFlags;
  // D3D11 accepts the generate-mips flag only on a texture bound both as render target and shader
  // resource, which is how createRenderTarget binds its own. A requested count of 0, as createCube
  // passes, does not set the flag.
  desc.miscFlags = (shape.mipLevels > 1 ? d3d::kMiscGenerateMips : 0u) | (shape.cube ? d3d::kMiscTextureCube : 0u);
  d3d::Texture2D* texture = nullptr;
  if (d3d::failed(device->createTexture2D(desc, shape.init, &texture)) || !texture) return false;
  // The reference returned by the device passes to the surface without a further addRef. The old
  // pointer is overwritten, not released, so resource_ must be null on entry; the creators ensure
  // this by calling release first.
  surface.resource_ = texture;
  // Staging textures leave here: they have no bind flags, and a view cannot be made on them.
  if ((shape.bindFlags & d3d::kBindShaderResource) == 0) return true;

  d3d::ShaderResourceViewDesc view;
  view.format = shape.viewFormat != 0 ? shape.viewFormat : shape.format;
  view.mostDetailedMip = 0;
  view.mipLevels = shape.viewMips;
  // The cube test must come first. A cube's arraySize is 6, so the next test would otherwise give
  // it a plain array view, which a shader cannot sample as a cube.
  if (shape.cube) {
    view.viewDimension = d3d::kSrvDimensionTextureCube;
  } else if (desc.arraySize > 1) {
    view.viewDimension = d3d::kSrvDimensionTexture2DArray;
    view.firstArraySlice = 0;
    view.arraySize = desc.arraySize;
  } else {
    view.viewDimension = d3d::kSrvDimensionTexture2D;
  }
  return d3d::succeeded(device->createShaderResourceView(texture, &view, &surface.shaderResourceView_));
}

// The description fields every texture type has; zeros without a resource.
struct ResourceShape {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t mipLevels = 0;
  std::uint32_t format = 0;
};

// The resource's own type selects the cast, since the surface stores only the base pointer. Null
// and types other than the three texture kinds, such as buffers, give all zeros; a 1D texture
// reports height 1.
ResourceShape describeResource(d3d::Resource* resource) {
  ResourceShape shape;
  if (!resource) return shape;
  switch (resource->getType()) {
    case d3d::kResourceDimensionTexture1D: {
      d3d::Texture1DDesc desc;
      static_cast<d3d::Texture1D*>(resource)->getDesc(&desc);
      return {desc.width, 1, desc.mipLevels, desc.format};
    }
    case d3d::kResourceDimensionTexture2D: {
      d3d::Texture2DDesc desc;
      static_cast<d3d::Texture2D*>(resource)->getDesc(&desc);
      return {desc.width, desc.height, desc.mipLevels, desc.format};
    }
    case d3d::kResourceDimensionTexture3D: {
      d3d::Texture3DDesc desc;
      static_cast<d3d::Texture3D*>(resource)->getDesc(&desc);
      return {desc.width, desc.height, desc.mipLevels, desc.format};
    }
    default:
      return shape;
  }
}

}  // namespace

TextureSurface::TextureSurface(const TextureSurface& other) { copyFrom(other); }

TextureSurface& TextureSurface::operator=(const TextureSurface& other) {
  if (&other == this) return *this;
  // Take the new references before dropping the old ones: other may hold
  // objects this surface holds too.
  TextureSurface copy(other);
  // From here the new references are held by the local copy, so dropping the old ones cannot
  // destroy an object that both surfaces share.
  release();
  renderTargetView_ = copy.renderTargetView_;
  depthStencilView_ = copy.depthStencilView_;
  // The list was just emptied by release, so the swap leaves the local copy with no slice views to
  // drop.
  sliceDepthViews_.swap(copy.sliceDepthViews_);
  shaderResourceView_ = copy.shaderResourceView_;
  resource_ = copy.resource_;
  // The references have moved to this surface. Without these nulls the destructor of the local
  // copy would release them a second time.
  copy.renderTargetView_ = nullptr;
  copy.depthStencilView_ = nullptr;
  copy.shaderResourceView_ = nullptr;
  copy.resource_ = nullptr;
  return *this;
}

TextureSurface::~TextureSurface() { release(); }

// Overwrites the members and appends to the slice list without releasing anything, so it may only
// run on an empty surface, as in the copy constructor. Assignment goes through a temporary for
// this reason.
void TextureSurface::copyFrom(const TextureSurface& other) {
  renderTargetView_ = d3d::addRefTo(other.renderTargetView_);
  depthStencilView_ = d3d::addRefTo(other.depthStencilView_);
  sliceDepthViews_.reserve(other.sliceDepthViews_.size());
  for (d3d::DepthStencilView* view : other.sliceDepthViews_) sliceDepthViews_.push_back(d3d::addRefTo(view));
  shaderResourceView_ = d3d::addRefTo(other.shaderResourceView_);
  resource_ = d3d::addRefTo(other.resource_);
}

// Leaves the surface in its default state, so it can be filled again or destroyed. A D3D11 view
// keeps its resource alive, so the texture itself goes only once its views and all other
// references are gone, including those held by copies of this surface.
void TextureSurface::release() {
  d3d::releaseAndNull(renderTargetView_);
  d3d::releaseAndNull(depthStencilView_);
  for (d3d::DepthStencilView*& view : sliceDepthViews_) d3d::releaseAndNull(view);
  sliceDepthViews_.clear();
  d3d::releaseAndNull(shaderResourceView_);
  d3d::releaseAndNull(resource_);
}

bool TextureSurface::createRenderTarget(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                        std::uint32_t mipLevels) {
  release();
  Shape2D shape;
  shape.width = width;
  shape.height = height;
  shape.mipLevels = mipLevels;
  shape.format = format;
  shape.bindFlags = d3d::kBindRenderTarget | d3d::kBindShaderResource;
  createTexture2D(*this, shape);
  // A stored resource decides whether to go on, and it also shows that a device was available a
  // moment ago.
  if (!resource_) return false;
  d3d::Device* device = GraphicsContext::currentDevice();
  // With a null description the view takes the texture's own format and covers mip 0, so rendering
  // writes the top level only.
  return d3d::succeeded(device->createRenderTargetView(resource_, nullptr, &renderTargetView_)) &&
         renderTargetView_ != nullptr;
}

bool TextureSurface::createDepth(std::uint32_t width, std::uint32_t height, std::uint32_t count,
                                 std::uint32_t depthFormat) {
  release();
  const DepthFormats formats = depthFormats(depthFormat);
  Shape2D shape;
  shape.width = width;
  shape.height = height;
  shape.arraySize = count;
  shape.format = formats.resource;
  shape.viewFormat = formats.view;
  shape.bindFlags = d3d::kBindDepthStencil | d3d::kBindShaderResource;
  createTexture2D(*this, shape);
  if (!resource_) return false;
  d3d::Device* device = GraphicsContext::currentDevice();

  d3d::DepthStencilViewDesc whole;
  // The typeless resource has no depth type of its own, so the view must name the real depth
  // format; a null description would not do here.
  whole.format = depthFormat;
  whole.mipSlice = 0;
  if (count < 2) {
    whole.viewDimension = d3d::kDsvDimensionTexture2D;
  } else {
    whole.viewDimension = d3d::kDsvDimensionTexture2DArray;
    whole.firstArraySlice = 0;
    whole.arraySize = count;
  }
  bool last = d3d::succeeded(device->createDepthStencilView(resource_, &whole, &depthStencilView_));
  // A single depth buffer needs no slice views, and the list stays empty.
  if (count < 2) return last;

  // Sized before the loop so that each view is written straight into its element and an entry
  // whose view cannot be made stays null. With count 3, the entries 0, 1 and 2 each cover one
  // slice, while depthStencilView_ covers all three.
  sliceDepthViews_.assign(count, nullptr);
  for (std::uint32_t i = 0; i < count; ++i) {
    d3d::DepthStencilViewDesc slice;
    slice.format = depthFormat;
    // The array dimension is used even for one slice, because firstArraySlice is what selects
    // slice i.
    slice.viewDimension = d3d::kDsvDimensionTexture2DArray;
    slice.mipSlice = 0;
    slice.firstArraySlice = i;
    slice.arraySize = 1;
    last = d3d::succeeded(device->createDepthStencilView(resource_, &slice, &sliceDepthViews_[i]));
  }
  return last;
}

// A copy target for reading pixels back on the CPU. D3D11 allows no bind flags on staging usage,
// so bindFlags stays 0 and createTexture2D makes no view.
bool TextureSurface::createStaging(std::uint32_t width, std::uint32_t height, std::uint32_t format) {
  release();
  Shape2D shape;
  shape.width = width;
  shape.height = height;
  shape.format = format;
  shape.usage = d3d::kUsageStaging;
  shape.cpuAccessFlags = d3d::kCpuAccessRead;
  return createTexture2D(*this, shape);
}

bool TextureSurface::createWithData(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                    const void* pixels) {
  release();
  // Checked after release, so a call with null pixels still empties the surface.
  if (!pixels) return false;
  d3d::SubresourceData init;
  init.sysMem = pixels;
  init.sysMemPitch = dds::rowPitch(width, format);
  // D3D11 uses the slice pitch only for 3D textures.
  init.sysMemSlicePitch = 0;
  Shape2D shape;
  shape.width = width;
  shape.height = height;
  shape.format = format;
  shape.viewMips = 1;
  shape.bindFlags = d3d::kBindShaderResource;
  shape.init = &init;
  return createTexture2D(*this, shape);
}

bool TextureSurface::createUnorderedTarget(std::uint32_t width, std::uint32_t height, std::uint32_t format) {
  release();
  Shape2D shape;
  shape.width = width;
  shape.height = height;
  shape.format = format;
  shape.bindFlags = d3d::kBindShaderResource | d3d::kBindUnorderedAccess;
  // The passes that sample the result read it through the view; the
  // compute passes make their unordered-access views themselves.
  return createTexture2D(*this, shape);
}

// No initial pixels are given, so the contents are undefined until something is copied or updated
// into the texture.
bool TextureSurface::createShaderResource(std::uint32_t width, std::uint32_t height, std::uint32_t format) {
  release();
  Shape2D shape;
  shape.width = width;
  shape.height = height;
  shape.format = format;
  shape.bindFlags = d3d::kBindShaderResource;
  return createTexture2D(*this, shape);
}

// Dynamic usage goes with CPU write access: the texture is filled by mapping it, and its contents
// are undefined until the first write.
bool TextureSurface::createDynamic(std::uint32_t width, std::uint32_t height, std::uint32_t format) {
  release();
  Shape2D shape;
  shape.width = width;
  shape.height = height;
  shape.format = format;
  shape.usage = d3d::kUsageDynamic;
  shape.bindFlags = d3d::kBindShaderResource;
  shape.cpuAccessFlags = d3d::kCpuAccessWrite;
  return createTexture2D(*this, shape);
}

// All faces are square, so one size serves for both dimensions. With size 256 the chain has nine
// levels, 256 down to 1, and the view covers all of them on the six faces. The levels start
// undefined.
bool TextureSurface::createCube(std::uint32_t size, std::uint32_t format) {
  release();
  Shape2D shape;
  shape.width = size;
  shape.height = size;
  shape.mipLevels = 0;  // the full chain
  shape.format = format;
  shape.bindFlags = d3d::kBindShaderResource;
  shape.cube = true;
  return createTexture2D(*this, shape);
}

bool TextureSurface::createVolume(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                  std::uint32_t format) {
  release();
  d3d::Device* device = GraphicsContext::currentDevice();
  if (!device) return false;
  d3d::Texture3DDesc desc;
  desc.width = width;
  desc.height = height;
  desc.depth = depth;
  desc.mipLevels = 1;
  desc.format = format;
  desc.bindFlags = d3d::kBindShaderResource;
  d3d::Texture3D* texture = nullptr;
  if (d3d::failed(device->createTexture3D(desc, nullptr, &texture)) || !texture) return false;
  // Stored before the view is made, so if the view fails the call returns false but the texture
  // stays held and release drops it later.
  resource_ = texture;
  d3d::ShaderResourceViewDesc view;
  view.format = format;
  view.viewDimension = d3d::kSrvDimensionTexture3D;
  view.mostDetailedMip = 0;
  view.mipLevels = kAllMips;
  return d3d::succeeded(device->createShaderResourceView(texture, &view, &shaderResourceView_));
}

bool TextureSurface::create1D(std::uint32_t width, std::uint32_t format, const void* pixels) {
  release();
  d3d::Device* device = GraphicsContext::currentDevice();
  if (!device) return false;
  d3d::Texture1DDesc desc;
  desc.width = width;
  desc.mipLevels = 1;
  desc.format = format;
  // Immutable usage requires its data at creation and cannot be written by the GPU afterwards. It
  // is therefore chosen only with pixels, and the render-target binding and view are left to the
  // variant without them.
  desc.usage = pixels ? d3d::kUsageImmutable : d3d::kUsageDefault;
  desc.bindFlags = pixels ? std::uint32_t{d3d::kBindShaderResource} : d3d::kBindShaderResource | d3d::kBindRenderTarget;
  d3d::SubresourceData init;
  init.sysMem = pixels;
  // The product is formed in 64 bits before the division so that a large width cannot wrap it. For
  // 256 texels of a 32-bit format this is 256 * 32 / 8 = 1024 bytes.
  init.sysMemPitch = static_cast<std::uint32_t>(std::uint64_t{width} * dds::bitsPerPixel(format) / 8);
  d3d::Texture1D* texture = nullptr;
  if (d3d::failed(device->createTexture1D(desc, pixels ? &init : nullptr, &texture)) || !texture) return false;
  resource_ = texture;
  d3d::ShaderResourceViewDesc view;
  view.format = format;
  view.viewDimension = d3d::kSrvDimensionTexture1D;
  view.mostDetailedMip = 0;
  view.mipLevels = kAllMips;
  if (d3d::failed(device->createShaderResourceView(texture, &view, &shaderResourceView_))) return false;
  if (pixels) return true;
  return d3d::succeeded(device->createRenderTargetView(texture, nullptr, &renderTargetView_));
}

bool TextureSurface::createFromDds(const void* data, std::uint64_t size, std::uint32_t* readerResult) {
  // Cleared first so that the early return without a graphics context reports 0 and not a stale
  // value from the caller.
  if (readerResult) *readerResult = 0;
  GraphicsContext* context = GraphicsContext::getInstance();
  if (!context) return false;
  d3d::Resource* texture = nullptr;
  d3d::ShaderResourceView* view = nullptr;
  const d3d::Result result = dds::createTextureFromMemory(context->getDevice(), context->getImmediateContext(),
                                                          static_cast<const std::uint8_t*>(data), size, &texture, &view);
  // The reader wrote only to the local pointers, so the surface still holds its former texture
  // here.
  if (d3d::failed(result)) {
    if (readerResult) *readerResult = static_cast<std::uint32_t>(result);
    return false;
  }
  // setViews adds its own references, so the two handed out by the reader are dropped right after;
  // skipping those releases would keep the texture alive for good.
  setViews(view, texture);
  d3d::releaseAndNull(view);
  d3d::releaseAndNull(texture);
  return true;
}

bool TextureSurface::setViews(d3d::ShaderResourceView* view, d3d::Resource* resource) {
  if (!view || !resource) return false;
  // References first: the surface may already hold these very objects.
  view->addRef();
  resource->addRef();
  // This also drops any render-target, depth and slice views, which belonged to the previous
  // resource.
  release();
  shaderResourceView_ = view;
  resource_ = resource;
  return true;
}

std::uint32_t TextureSurface::getWidth() const { return describeResource(resource_).width; }

std::uint32_t TextureSurface::getHeight() const { return describeResource(resource_).height; }

std::uint32_t TextureSurface::getMipLevels() const { return describeResource(resource_).mipLevels; }

std::uint32_t TextureSurface::getFormat() const { return describeResource(resource_).format; }

std::uint64_t TextureSurface::getMemorySize() const {
  if (!resource_) return 0;
  // The defaults of 1 stand for the dimensions a type lacks: height and depth for 1D, depth for
  // 2D, layers for 3D.
  std::uint32_t width = 0, height = 1, depth = 1, layers = 1, mips = 1, format = 0;
  switch (resource_->getType()) {
    case d3d::kResourceDimensionTexture1D: {
      d3d::Texture1DDesc desc;
      static_cast<d3d::Texture1D*>(resource_)->getDesc(&desc);
      width = desc.width, layers = desc.arraySize, mips = desc.mipLevels, format = desc.format;
      break;
    }
    case d3d::kResourceDimensionTexture2D: {
      d3d::Texture2DDesc desc;
      static_cast<d3d::Texture2D*>(resource_)->getDesc(&desc);
      width = desc.width, height = desc.height, layers = desc.arraySize, mips = desc.mipLevels, format = desc.format;
      break;
    }
    case d3d::kResourceDimensionTexture3D: {
      d3d::Texture3DDesc desc;
      static_cast<d3d::Texture3D*>(resource_)->getDesc(&desc);
      width = desc.width, height = desc.height, depth = desc.depth, mips = desc.mipLevels, format = desc.format;
      break;
    }
    default:
      return 0;
  }
  // A chain is at most 32 levels whatever the description says.
  mips = std::clamp<std::uint32_t>(mips, 1, 32);
  std::uint64_t total = 0;
  // The bound of 32 also keeps every shift below the width of the 32-bit operands, where a larger
  // shift would be undefined.
  for (std::uint32_t level = 0; level < mips; ++level) {
    std::uint64_t bytes = 0;
    // Each dimension halves per level but never falls below 1, so an 8x2 texture goes 8x2, 4x1,
    // 2x1, 1x1. surfaceInfo supplies the bytes of one slice at that size, which lets the format
    // decide how texels are packed.
    dds::surfaceInfo(std::max(width >> level, 1u), std::max(height >> level, 1u), format, &bytes, nullptr, nullptr);
    // A volume's depth shrinks with the level too, unlike array layers, which keep their number
    // and are multiplied in at the end.
    total += bytes * std::max(depth >> level, 1u);
  }
  // For a 4x4 texture in a 32-bit format with three levels the sum is 64 + 16 + 4 = 84 bytes; with
  // six layers, as in a cube, the result is 504.
  return total * std::max(layers, 1u);
}

}  // namespace ovn
