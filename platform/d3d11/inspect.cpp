// Test-side reads of the stand-in's records.

#include "platform/d3d11/inspect.h"

#include <mutex>

#include "platform/d3d11/device_impl.h"

namespace platform::d3d11 {
namespace {

impl::ContextImpl* immediateOf(DeviceContext* context) {
  auto* c = context == nullptr ? nullptr : dynamic_cast<impl::ContextImpl*>(context);
  return c != nullptr && c->immediate() ? c : nullptr;
}

impl::DeviceImpl* deviceOfChild(Unknown* object) {
  auto* child = object == nullptr ? nullptr : dynamic_cast<DeviceChild*>(object);
  if (child == nullptr) return nullptr;
  Device* device = nullptr;
  child->getDevice(&device);
  impl::DeviceImpl* d = impl::deviceOf(device);
  if (device != nullptr) device->release();
  return d;
}

}  // namespace

std::uint64_t objectId(const Unknown* object) {
  const auto* base = object == nullptr ? nullptr : dynamic_cast<const impl::ObjectBase*>(object);
  return base == nullptr ? 0 : base->id();
}

std::uint32_t refCount(Unknown* object) {
  if (object == nullptr) return 0;
  if (auto* base = dynamic_cast<impl::ObjectBase*>(object)) return base->currentRefs();
  // A tear-off (annotation, display interface, multithread) counts with its
  // owner: ask through addRef/release.
  object->addRef();
  return object->release();
}

std::uint32_t shaderKernelId(const DeviceChild* shader) {
  const impl::ShaderCore* core = impl::shaderCoreOf(shader);
  return core == nullptr ? 0 : core->blob->kernelId;
}

CreationCounts creationCounts(Device* device) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  if (d == nullptr) return CreationCounts{};
  std::lock_guard<std::mutex> lock(d->tablesMutex);
  return d->counts;
}

std::uint32_t liveObjectCount(Device* device) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  return d == nullptr ? 0 : d->liveChildren.load();
}

std::vector<std::string> validationErrors(Device* device) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  if (d == nullptr) return {};
  std::lock_guard<std::mutex> lock(d->tablesMutex);
  return std::vector<std::string>(d->errors.begin(), d->errors.end());
}

void clearValidationErrors(Device* device) {
  impl::DeviceImpl* d = impl::deviceOf(device);
  if (d == nullptr) return;
  std::lock_guard<std::mutex> lock(d->tablesMutex);
  d->errors.clear();
}

std::vector<std::uint8_t> readSubresource(Resource* resource, std::uint32_t subresource) {
  impl::ResourceCore* core = impl::coreOf(resource);
  impl::DeviceImpl* d = deviceOfChild(resource);
  if (core == nullptr || d == nullptr || subresource >= core->subresourceCount()) return {};
  std::lock_guard<std::recursive_mutex> lock(d->contextMutex);
  const impl::SubresourceLayout& l = core->layouts[subresource];
  const std::uint8_t* begin = core->storage->data() + l.offset;
  return std::vector<std::uint8_t>(begin, begin + l.bytes);
}

void subresourcePitches(Resource* resource, std::uint32_t subresource, std::uint32_t* rowPitch,
                        std::uint32_t* depthPitch) {
  impl::ResourceCore* core = impl::coreOf(resource);
  const bool valid = core != nullptr && subresource < core->subresourceCount();
  if (rowPitch != nullptr) *rowPitch = valid ? core->layouts[subresource].rowPitch : 0;
  if (depthPitch != nullptr) *depthPitch = valid ? core->layouts[subresource].depthPitch : 0;
}

std::uint64_t contentVersion(Resource* resource) {
  impl::ResourceCore* core = impl::coreOf(resource);
  impl::DeviceImpl* d = deviceOfChild(resource);
  if (core == nullptr || d == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> lock(d->contextMutex);
  return core->version;
}

std::vector<DrawRecord> drawLog(DeviceContext* immediate) {
  impl::ContextImpl* c = immediateOf(immediate);
  if (c == nullptr) return {};
  std::lock_guard<std::recursive_mutex> lock(c->device()->contextMutex);
  return std::vector<DrawRecord>(c->drawLog.begin(), c->drawLog.end());
}

void clearDrawLog(DeviceContext* immediate) {
  impl::ContextImpl* c = immediateOf(immediate);
  if (c == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(c->device()->contextMutex);
  c->drawLog.clear();
}

std::vector<MarkerRecord> markerLog(DeviceContext* immediate) {
  impl::ContextImpl* c = immediateOf(immediate);
  if (c == nullptr) return {};
  std::lock_guard<std::recursive_mutex> lock(c->device()->contextMutex);
  return std::vector<MarkerRecord>(c->markerLog.begin(), c->markerLog.end());
}

void clearMarkerLog(DeviceContext* immediate) {
  impl::ContextImpl* c = immediateOf(immediate);
  if (c == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(c->device()->contextMutex);
  c->markerLog.clear();
}

std::uint32_t executedCommandListCount(DeviceContext* immediate) {
  impl::ContextImpl* c = immediateOf(immediate);
  if (c == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> lock(c->device()->contextMutex);
  return c->executedLists;
}

std::vector<PresentRecord> presentLog(SwapChain* swapChain) {
  std::deque<PresentRecord>* log = impl::presentLogOf(swapChain);
  impl::DeviceImpl* d = deviceOfChild(swapChain);
  if (log == nullptr || d == nullptr) return {};
  std::lock_guard<std::recursive_mutex> lock(d->contextMutex);
  return std::vector<PresentRecord>(log->begin(), log->end());
}

void clearPresentLog(SwapChain* swapChain) {
  std::deque<PresentRecord>* log = impl::presentLogOf(swapChain);
  impl::DeviceImpl* d = deviceOfChild(swapChain);
  if (log == nullptr || d == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(d->contextMutex);
  log->clear();
}

}  // namespace platform::d3d11
