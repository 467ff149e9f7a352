/*
 * Keeps a process-wide table of compute kernels and runs the one that belongs to the bound compute
 * shader. Registration and lookup share one mutex, and a lookup returns a copy, so a kernel is
 * called without that lock held. runComputeKernel takes the kernel id from the shader's blob,
 * turns the bound buffers and views into plain byte ranges, and calls the kernel once per thread
 * group, in nested loops or in tasks on the pool.
 */
#include "platform/d3d11/compute.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/d3d11/device_impl.h"
#include "platform/d3d11/format.h"

namespace platform::d3d11 {

namespace {

// A function-local static is built on first use, so a registration made from another file's static
// initialiser finds a ready mutex; registry() works alike.
std::mutex& registryMutex() {
  static std::mutex mutex;
  return mutex;
}

struct Registered {
  std::uint32_t id = 0;
  ComputeKernel kernel = nullptr;
  ComputeGroups groups = ComputeGroups::InOrder;
};

std::vector<Registered>& registry() {
  static std::vector<Registered> kernels;
  return kernels;
}

// Groups handed to a thread of the pool at a time: enough to outweigh
// taking them, few enough to share a dispatch's last groups out.
constexpr std::uint32_t kGroupsPerTask = 32;

// The bytes a view covers: a buffer's element range, or the subresource of
// a texture view's first mip and slice.
ComputeView viewBytes(impl::ViewCore* view, bool forWrite) {
  ComputeView out;
  impl::ResourceCore* core = view ? view->core : nullptr;
  if (!core) return out;
  // A read-only view goes through read(), and the cast merely fits the field type that both kinds
  // share; nothing may be stored through such a view.
  std::uint8_t* bytes = forWrite ? core->write() : const_cast<std::uint8_t*>(core->read());
  if (!bytes) return out;
  const impl::ViewRange& range = view->range;
  out.format = range.format;
  if (core->dimension == kResourceDimensionBuffer) {
    const std::uint64_t offset = std::uint64_t{range.firstElement} * range.elementBytes;
    const std::uint64_t size = std::uint64_t{range.numElements} * range.elementBytes;
    // The products are formed in 64 bits, so they do not wrap. A view that leaves the resource
    // looks unbound to the kernel.
    if (offset + size > core->totalBytes) return ComputeView{};
    out.bytes = bytes + offset;
    out.size = size;
    out.elementBytes = range.elementBytes;
    out.width = range.numElements;
    out.height = 1;
    return out;
  }
  // Subresources lie mip by mip within a slice: with 4 mips, mip 1 of slice 2 is layout 1 + 2 * 4
  // = 9.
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

ComputeKernel registerComputeKernel(std::uint32_t kernelId, ComputeKernel kernel, ComputeGroups groups) {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto& kernels = registry();
  for (auto it = kernels.begin(); it != kernels.end(); ++it) {
    if (it->id != kernelId) continue;
    const ComputeKernel previous = it->kernel;
    if (kernel) {
      it->kernel = kernel;
      it->groups = groups;
    } else {
      kernels.erase(it);
    }
    return previous;
  }
  if (kernel) kernels.push_back(Registered{kernelId, kernel, groups});
  return nullptr;
}

namespace {

Registered findRegistered(std::uint32_t kernelId) {
  std::lock_guard<std::mutex> lock(registryMutex());
  for (const Registered& r : registry()) {
    if (r.id == kernelId) return r;
  }
  return Registered{};
}

}  // namespace

ComputeKernel findComputeKernel(std::uint32_t kernelId) { return findRegistered(kernelId).kernel; }

ComputeGroups findComputeGroups(std::uint32_t kernelId) { return findRegistered(kernelId).groups; }

namespace impl {

void runComputeKernel(const PipelineState& state, const std::uint32_t groups[3], RasterPool* pool) {
  const StageState& stage = state.stages[kCs];
  if (!stage.shaderCore || !stage.shaderCore->blob) return;
  const Registered registered = findRegistered(stage.shaderCore->blob->kernelId);
  const ComputeKernel kernel = registered.kernel;
  if (!kernel || groups[0] == 0 || groups[1] == 0 || groups[2] == 0) return;
  // Slots that the loops below do not fill keep their null bytes, which is how a kernel sees an
  // unbound slot.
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
  const std::uint64_t total = std::uint64_t{groups[0]} * groups[1] * groups[2];
  // Rounds up so that a short last task takes the remainder: 5 x 4 x 2 = 40 groups make (40 + 31)
  // / 32 = 2 tasks, of 32 and 8 groups.
  const std::uint64_t tasks = (total + kGroupsPerTask - 1) / kGroupsPerTask;
  if (pool && pool->size() > 1 && registered.groups == ComputeGroups::Independent && tasks > 1 &&
      tasks <= std::numeric_limits<std::uint32_t>::max()) {
    // Group i is (i % x, i / x % y, i / (x * y)).
    const std::uint64_t plane = std::uint64_t{groups[0]} * groups[1];
    const ComputeDispatch& bound = *dispatch;
    // The lambda refers to locals of this call, so it relies on run returning after the last task.
    pool->run(static_cast<std::uint32_t>(tasks), [&](std::uint32_t task, std::uint32_t) {
      const std::uint64_t first = std::uint64_t{task} * kGroupsPerTask;
      const std::uint64_t end = std::min(total, first + kGroupsPerTask);
      // With 5 x 4 x 2 groups plane is 20, and group 27 becomes x = 27 % 5 = 2, y = 7 / 5 = 1, z =
      // 27 / 20 = 1, its place in the nested loops further down.
      for (std::uint64_t i = first; i < end; ++i) {
        kernel(bound, static_cast<std::uint32_t>(i % groups[0]), static_cast<std::uint32_t>(i % plane / groups[0]),
               static_cast<std::uint32_t>(i / plane));
      }
    });
    return;
  }
  for (std::uint32_t z = 0; z < groups[2]; ++z) {
    for (std::uint32_t y = 0; y < groups[1]; ++y) {
      for (std::uint32_t x = 0; x < groups[0]; ++x) kernel(*dispatch, x, y, z);
    }
  }
}

}  // namespace impl

}  // namespace platform::d3d11
