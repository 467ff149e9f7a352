#include "platform/d3d11/compute.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/d3d11/device_impl.h"
#include "platform/d3d11/format.h"

namespace platform::d3d11 {

namespace {

std::mutex& registryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::pair<std::uint32_t, ComputeKernel>>& registry() {
  static std::vector<std::pair<std::uint32_t, ComputeKernel>> kernels;
  return kernels;
}

// The bytes a view covers: a buffer's element range, or the subresource of
// a texture view's first mip and slice.
ComputeView viewBytes(impl::ViewCore* view, bool forWrite) {
  ComputeView out;
  impl::ResourceCore* core = view ? view->core : nullptr;
  if (!core) return out;
  std::uint8_t* bytes = forWrite ? core->write() : const_cast<std::uint8_t*>(core->read());
  if (!bytes) return out;
  const impl::ViewRange& range = view->range;
  out.format = range.format;
  if (core->dimension == kResourceDimensionBuffer) {
    const std::uint64_t offset = std::uint64_t{range.firstElement} * range.elementBytes;
    const std::uint64_t size = std::uint64_t{range.numElements} * range.elementBytes;
    if (offset + size > core->totalBytes) return ComputeView{};
    out.bytes = bytes + offset;
    out.size = size;
    out.elementBytes = range.elementBytes;
    out.width = range.numElements;
    out.height = 1;
    return out;
  }
  const std::uint64_t index = std::uint64_t{range.firstMip} + std::uint64_t{range.firstSlice} * core->mipLevels;
  if (index >= core->layouts.size()) return ComputeView{};
  const impl::SubresourceLayout& layout = core->layouts[index];
  if (layout.offset + layout.bytes > core->totalBytes) return ComputeView{};
  out.bytes = bytes + layout.offset;
  out.size = layout.bytes;
  out.elementBytes = bitsPerPixel(range.format) / 8;
  out.width = layout.width;
  out.height = layout.height;
  out.rowPitch = layout.rowPitch;
  return out;
}

}  // namespace

ComputeKernel registerComputeKernel(std::uint32_t kernelId, ComputeKernel kernel) {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto& kernels = registry();
  for (auto it = kernels.begin(); it != kernels.end(); ++it) {
    if (it->first != kernelId) continue;
    const ComputeKernel previous = it->second;
    if (kernel) {
      it->second = kernel;
    } else {
      kernels.erase(it);
    }
    return previous;
  }
  if (kernel) kernels.emplace_back(kernelId, kernel);
  return nullptr;
}

ComputeKernel findComputeKernel(std::uint32_t kernelId) {
  std::lock_guard<std::mutex> lock(registryMutex());
  for (const auto& [id, kernel] : registry()) {
    if (id == kernelId) return kernel;
  }
  return nullptr;
}

namespace impl {

void runComputeKernel(const PipelineState& state, const std::uint32_t groups[3]) {
  const StageState& stage = state.stages[kCs];
  if (!stage.shaderCore || !stage.shaderCore->blob) return;
  const ComputeKernel kernel = findComputeKernel(stage.shaderCore->blob->kernelId);
  if (!kernel || groups[0] == 0 || groups[1] == 0 || groups[2] == 0) return;
  auto dispatch = std::make_unique<ComputeDispatch>();
  for (int i = 0; i < 3; ++i) dispatch->groups[i] = groups[i];
  stage.constantBuffers.forEach([&](std::uint32_t slot, BufferImpl* buffer) {
    dispatch->constants[slot] = ComputeConstants{buffer->read(), buffer->width};
  });
  stage.resources.forEach([&](std::uint32_t slot, ShaderResourceViewImpl* view) {
    dispatch->resources[slot] = viewBytes(view, false);
  });
  state.computeUavs.forEach([&](std::uint32_t slot, UnorderedAccessViewImpl* view) {
    dispatch->unorderedAccess[slot] = viewBytes(view, true);
  });
  for (std::uint32_t z = 0; z < groups[2]; ++z) {
    for (std::uint32_t y = 0; y < groups[1]; ++y) {
      for (std::uint32_t x = 0; x < groups[0]; ++x) kernel(*dispatch, x, y, z);
    }
  }
}

}  // namespace impl

}  // namespace platform::d3d11
