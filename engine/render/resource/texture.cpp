/*
 * Holds a surface and an optional sampler, and binds the pair to the vertex, pixel or compute
 * stage. The surface comes from a loader handle, from one of the create calls or from a caller;
 * after load, updateWhenLoaded has to be polled until it adopts the finished surface. Address and
 * filter changes are recorded in members with a dirty flag, and rebuildSampler later turns them
 * into a sampler object. Binding falls back to the registered white texture when there is no
 * resource, and to a shared device sampler when the texture has none of its own.
 */
#include "engine/render/resource/texture.h"

#include <atomic>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/thread.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/resource/dds.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;

namespace {

// Kept without a reference, so the registered texture has to stay alive until another one, or
// null, is set.
std::atomic<const Texture*> whiteTexture{nullptr};

// One lock for every texture's bind-time sampler refresh: taken only when a
// texture's sampler is stale, which its owner makes rare.
thread::Mutex& refreshMutex() {
  // Constructed on the first call; the language makes concurrent first callers wait for that one
  // construction.
  static thread::Mutex mutex("TextureSamplerRefresh");
  return mutex;
}

d3d::SamplerDesc baseSamplerDesc(std::uint32_t filter, std::int32_t addressU, std::int32_t addressV) {
  return GraphicsDevice::makeSamplerDesc(filter, static_cast<std::uint32_t>(addressU),
                                         static_cast<std::uint32_t>(addressV));
}

// The caller owns the one reference on the returned sampler. Without a device the result is kFail
// and the return is null; result may be null when the code is not wanted.
d3d::SamplerState* createSamplerState(const d3d::SamplerDesc& desc, d3d::Result* result) {
  d3d::Device* device = GraphicsContext::currentDevice();
  d3d::SamplerState* sampler = nullptr;
  const d3d::Result r = device ? device->createSamplerState(desc, &sampler) : d3d::kFail;
  if (result) *result = r;
  return d3d::succeeded(r) ? sampler : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lifetime and loading.

Texture::Texture(const Texture& other) {
  // The copy shares the sampler object and also takes over the dirty flag, so a change still
  // pending on other gets built for the copy too.
  copyFrom(other);
  samplerDirty_.store(other.samplerDirty_.load());
}

Texture& Texture::operator=(const Texture& other) {
  // Without this test, release would empty the very object that copyFrom is about to read.
  if (&other == this) return *this;
  release();
  copyFrom(other);
  return *this;
}

Texture::~Texture() { Texture::release(); }

void Texture::copyFrom(const Texture& other) {
  handle_.assign(other.handle_);
  loaded_ = other.loaded_;
  created_ = other.created_;
  addressU_ = other.addressU_;
  addressV_ = other.addressV_;
  filter_ = other.filter_;
  surface_ = other.surface_;
  d3d::SamplerState* sampler = other.sampler_.load(std::memory_order_acquire);
  // Both textures point at one sampler object, so the copy needs a reference of its own for its
  // later releaseSampler.
  if (sampler) sampler->addRef();
  releaseSampler();
  sampler_.store(sampler, std::memory_order_release);
}

// Address modes, filter and dirty flag are kept, so a change still pending before load is applied
// once the new surface arrives.
void Texture::release() {
  handle_.release(false);
  loaded_ = 0;
  created_ = 0;
  surface_.release();
  releaseSampler();
}

void Texture::releaseSampler() {
  // The exchange takes the pointer out in one step, so two callers cannot both release the same
  // reference.
  if (d3d::SamplerState* sampler = sampler_.exchange(nullptr, std::memory_order_acq_rel)) sampler->release();
}

bool Texture::requestPath(char* buffer, const char* path) {
  // buffer must have room for kPathCapacity bytes, as the arrays in load and loadSync do.
  std::memset(buffer, 0, kPathCapacity);
  if (!path) return true;  // requested as the empty path
  // The installed resolver places the path; without one it is copied. A
  // path that does not fit is refused rather than cut: a cut path names
  // another file.
  if (Loader::resolvePath(buffer, path)) return true;
  ErrorMessage::reportLoadError(path);
  return false;
}

std::uint32_t Texture::memorySize() const {
  // Clamped, not cut: 5 GiB reports 4294967295, where a plain cast would give 1 GiB.
  const std::uint64_t bytes = surface_.getMemorySize();
  return bytes > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(bytes);
}

// Returns true even when requestPath refuses the path; that case is reported there and no request
// is started.
bool Texture::load(const char* path, std::int32_t, std::int32_t flag) {
  release();
  char buffer[kPathCapacity];
  if (requestPath(buffer, path)) handle_.load(buffer, flag);
  return true;
}

void Texture::loadSync(const char* path) {
  release();
  char buffer[kPathCapacity];
  if (requestPath(buffer, path)) handle_.loadSync(buffer, 1);
  // Adopts the surface within the same call, so the caller need not poll.
  updateWhenLoaded();
}

// True means only "still loading, ask again". False covers a surface adopted now or earlier as
// well as a load that gave none; loaded_ tells these apart.
bool Texture::updateWhenLoaded() {
  if (loaded_) return false;
  if (handle_.isLoading()) return true;
  const TextureSurface* loaded = handle_.getSurface();
  if (!loaded) return false;
  // Must come before rebuildSampler, which does nothing while surface_ has no resource.
  surface_ = *loaded;
  // The loaded texture starts from the device default; address modes or a
  // filter set while it loaded are applied now.
  releaseSampler();
  if (samplerDirty_.load()) rebuildSampler();
  loaded_ = 1;
  created_ = 0;
  return false;
}

void Texture::setSurface(const TextureSurface& surface) {
  // Copy first: surface may be this texture's own.
  TextureSurface copy(surface);
  // This drops the loader handle and the sampler as well, so the new surface is sampled with the
  // device's shared default until a sampler is built or set.
  release();
  surface_ = copy;
  created_ = 1;
}

// ---------------------------------------------------------------------------
// Creation.

bool Texture::create(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t mipLevels) {
  // mipLevels is not passed to the surface; it only picks the sampler's mip filter, point for 1
  // and linear from 2 up. The sampler is made even if the surface fails, and the result needs
  // both.
  const bool made = surface_.createShaderResource(width, height, format);
  const bool sampler = d3d::succeeded(createSampler(mipLevels > 1));
  return made && sampler;
}

bool Texture::createRenderTarget(std::uint32_t width, std::uint32_t height, std::uint32_t format) {
  // No sampler is made here, nor in the depth and createWithData variants, so getSampler supplies
  // the shared one unless one is set.
  return surface_.createRenderTarget(width, height, format, 1);
}

bool Texture::createDepth(std::uint32_t width, std::uint32_t height, std::uint32_t format) {
  return surface_.createDepth(width, height, 1, format);
}

bool Texture::createDepth(std::uint32_t width, std::uint32_t height, std::uint32_t count, std::uint32_t format) {
  return surface_.createDepth(width, height, count, format);
}

bool Texture::createWithData(std::uint32_t width, std::uint32_t height, std::uint32_t format, const void* pixels) {
  return surface_.createWithData(width, height, format, pixels);
}

bool Texture::createDynamic(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                            std::uint32_t mipLevels) {
  // Leaving here keeps the present sampler, which createSampler would release before trying to
  // make a new one.
  if (!GraphicsContext::getInstance()) return false;
  const bool made = surface_.createDynamic(width, height, format);
  const bool sampler = d3d::succeeded(createSampler(mipLevels > 1));
  return made && sampler;
}

bool Texture::createFromDdsMemory(const void* data, std::uint64_t size) { return surface_.createFromDds(data, size); }

void Texture::update(d3d::DeviceContext* context, const void* pixels) {
  if (!pixels || !context || !surface_.resource_) return;
  // The null box means the whole of subresource 0, so pixels must hold the complete first mip with
  // rows packed at this pitch; other mips are not touched.
  context->updateSubresource(surface_.resource_, 0, nullptr, pixels,
                             dds::rowPitch(surface_.getWidth(), surface_.getFormat()), 0);
}

// ---------------------------------------------------------------------------
// Binding.

void Texture::setWhiteTexture(const Texture* texture) { whiteTexture.store(texture, std::memory_order_release); }

const Texture* Texture::getWhiteTexture() { return whiteTexture.load(std::memory_order_acquire); }

// View and sampler are both taken from the texture returned here, so a missing texture is drawn
// with the white texture's sampler too. With no usable white texture it returns this one, and the
// null view clears the slot.
const Texture& Texture::bindSource() const {
  if (surface_.resource_) return *this;
  const Texture* white = getWhiteTexture();
  return white && white->surface_.resource_ ? *white : *this;
}

void Texture::bindVertexStage(d3d::DeviceContext* context, std::uint32_t slot) const {
  if (!context) return;
  const Texture& source = bindSource();
  d3d::ShaderResourceView* view = source.surface_.shaderResourceView_;
  // Uses the sampler as it stands; a pending address or filter change shows only after a rebuild.
  // The pointer is borrowed for the call.
  d3d::SamplerState* sampler = source.getSampler();
  context->vsSetShaderResources(slot, 1, &view);
  context->vsSetSamplers(slot, 1, &sampler);
}

void Texture::bindPixelStage(d3d::DeviceContext* context, std::uint32_t slot) const {
  if (!context) return;
  const Texture& source = bindSource();
  d3d::ShaderResourceView* view = source.surface_.shaderResourceView_;
  d3d::SamplerState* sampler = source.getSampler();
  context->psSetShaderResources(slot, 1, &view);
  context->psSetSamplers(slot, 1, &sampler);
}

void Texture::bindComputeStage(d3d::DeviceContext* context, std::uint32_t slot) const {
  if (!context) return;
  const Texture& source = bindSource();
  d3d::ShaderResourceView* view = source.surface_.shaderResourceView_;
  d3d::SamplerState* sampler = source.getSampler();
  context->csSetShaderResources(slot, 1, &view);
  context->csSetSamplers(slot, 1, &sampler);
}

// ---------------------------------------------------------------------------
// Sampler.

d3d::Result Texture::createSampler(bool linearMip) {
  // Released first, so a failed creation leaves null and getSampler falls back to the shared
  // sampler. filter_ plays no part here; rebuildSampler applies it.
  releaseSampler();
  const std::uint32_t filter = linearMip ? d3d::kFilterMinMagMipLinear : d3d::kFilterMinMagLinearMipPoint;
  d3d::Result result = d3d::kFail;
  sampler_.store(createSamplerState(baseSamplerDesc(filter, addressU_, addressV_), &result), std::memory_order_release);
  return result;
}

void Texture::rebuildSampler() {
  // The dirty flag stays set on this exit, so the change waits for a surface.
  if (!surface_.resource_) return;
  d3d::SamplerDesc desc = baseSamplerDesc(d3d::kFilterMinMagMipLinear, addressU_, addressV_);
  std::uint32_t baseFilter = d3d::kFilterMinMagLinearMipPoint;
  if (d3d::SamplerState* current = sampler_.load(std::memory_order_acquire)) {
    // The current sampler's description is the starting point, which carries over the fields not
    // overridden below. It has to be read before the release, which may destroy the object.
    current->getDesc(&desc);
    baseFilter = desc.filter;
    releaseSampler();
  }
  desc.addressU = static_cast<std::uint32_t>(addressU_);
  desc.addressV = static_cast<std::uint32_t>(addressV_);
  // A negative filter_ means no override. Zero is a real filter value, so it counts as a choice.
  desc.filter = filter_ >= 0 ? static_cast<std::uint32_t>(filter_) : baseFilter;

  // The device's shared states serve most textures; only an unusual
  // combination gets a sampler of its own.
  GraphicsDevice* device = GraphicsDevice::getInstance();
  d3d::SamplerState* shared = device ? device->findSampler(desc) : nullptr;
  // A shared state belongs to the device; this reference balances the one releaseSampler will
  // drop. A newly created sampler already comes with its own.
  if (shared) shared->addRef();
  sampler_.store(shared ? shared : createSamplerState(desc, nullptr), std::memory_order_release);
  // Cleared after the sampler is stored, so a thread that reads 0 with acquire order also sees the
  // new sampler.
  samplerDirty_.store(0, std::memory_order_release);
}

void Texture::refreshSampler() {
  // Keeps the usual case free of the lock. The second test can be relaxed because the mutex
  // already orders it after the other thread's rebuild.
  if (!samplerDirty_.load(std::memory_order_acquire)) return;
  thread::ScopedLock lock(refreshMutex());
  // Another thread may have rebuilt it while this one waited.
  if (samplerDirty_.load(std::memory_order_relaxed)) rebuildSampler();
}

void Texture::setAddressMode(std::int32_t u, std::int32_t v, bool now) {
  addressU_ = u;
  addressV_ = v;
  // Set after the modes, so a thread that sees the flag also sees them. If now is true but there
  // is no resource yet, the flag stays up and the change is applied later.
  samplerDirty_.store(1);
  if (now) rebuildSampler();
}

void Texture::setFilter(std::int32_t filter, bool now) {
  // A negative value keeps the filter of the sampler in place, which may itself come from an
  // earlier setFilter.
  filter_ = filter;
  samplerDirty_.store(1);
  if (now) rebuildSampler();
}

void Texture::setSamplerDesc(const d3d::SamplerDesc& desc) {
  releaseSampler();
  // If creation fails this stores null, and binding uses the shared sampler.
  sampler_.store(createSamplerState(desc, nullptr), std::memory_order_release);
}

void Texture::setSampler(d3d::SamplerState* sampler) {
  if (!sampler) return;
  // Referenced before the old one is released, since sampler may be the object already held here.
  sampler->addRef();
  releaseSampler();
  sampler_.store(sampler, std::memory_order_release);
  d3d::SamplerDesc desc;
  sampler->getDesc(&desc);
  // Read back so that a later rebuild, which writes these members into the description, keeps the
  // modes of the sampler given here.
  addressU_ = static_cast<std::int32_t>(desc.addressU);
  addressV_ = static_cast<std::int32_t>(desc.addressV);
}

d3d::SamplerState* Texture::getSampler() const {
  if (d3d::SamplerState* own = sampler_.load(std::memory_order_acquire)) return own;
  GraphicsDevice* device = GraphicsDevice::getInstance();
  // The last shared sampler is the default. Either way the pointer is borrowed, and a caller that
  // keeps it must add a reference.
  return device ? device->getSampler(GraphicsDevice::kSamplerCount - 1) : nullptr;
}

void Texture::getSamplerDesc(d3d::SamplerDesc* out) const {
  if (!out) return;
  if (d3d::SamplerState* own = sampler_.load(std::memory_order_acquire)) {
    own->getDesc(out);
    return;
  }
  // Without an own sampler only these three fields are written; the others keep what the caller
  // put in out.
  out->filter = d3d::kFilterMinMagLinearMipPoint;
  out->addressU = static_cast<std::uint32_t>(addressU_);
  out->addressV = static_cast<std::uint32_t>(addressV_);
}

}  // namespace ovn
