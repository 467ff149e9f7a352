/*
 * Runs two small compute kernels through a real dispatch and checks how their groups were
 * scheduled. The fixture registers the kernels and creates the device; run() then builds a
 * structured buffer, dispatches over it and returns its contents as 32-bit numbers. One kernel
 * gives each group its own element, so the groups may run in any order. The other shares a counter
 * among the groups, so its list is right only when they run one after another.
 */
#include "platform/d3d11/compute.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3d11/raster.h"
#include "platform/d3d11/shader_blob.h"
#include "tests/platform/d3d11/d3d11_fixture.h"

namespace {

using namespace platform::d3d11;

constexpr std::uint32_t kGroupsKernelId = 9301;
constexpr std::uint32_t kCounterKernelId = 9302;
// Groups of a 40 x 24 x 3 dispatch: more than the pool takes in one task.
constexpr std::uint32_t kGroupsX = 40;
constexpr std::uint32_t kGroupsY = 24;
constexpr std::uint32_t kGroupsZ = 3;
constexpr std::uint32_t kGroupCount = kGroupsX * kGroupsY * kGroupsZ;

inline constexpr BindingDecl kComputeGroupsBindings[] = {
    binding("groups", kInputUavRwStructured, 0, kSrvDimensionBuffer, kReturnMixed)};
inline constexpr ShaderDecl kGroupsCs = computeShader(kGroupsKernelId, {}, kComputeGroupsBindings, 1, 1, 1);
inline constexpr ShaderDecl kCounterCs = computeShader(kCounterKernelId, {}, kComputeGroupsBindings, 1, 1, 1);
inline constexpr auto kGroupsCsBlob = compileShaderBlob<kGroupsCs>();
inline constexpr auto kCounterCsBlob = compileShaderBlob<kCounterCs>();

// Each group writes (x, y, z) + 1 as one number into its own element.
void computeTestGroupsKernel(const ComputeDispatch& dispatch, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  const ComputeView& out = dispatch.unorderedAccess[0];
  // x varies fastest, then y, then z, and the tests index the result the same way. Group (1, 2, 1)
  // gets (1 * 24 + 2) * 40 + 1 = 1041.
  const std::uint64_t index = (std::uint64_t{z} * kGroupsY + y) * kGroupsX + x;
  if (!out.bytes || (index + 1) * 4 > out.size) return;
  // x and y stay below 1000, so the three parts never run into each other: the last group, (39,
  // 23, 2), writes 2023040. The added 1 keeps group (0, 0, 0) from writing zero.
  const std::uint32_t value = 1 + x + 1000 * y + 1000000 * z;
  std::memcpy(out.bytes + index * 4, &value, 4);
}

// Element 0 counts the groups; each group appends its number after it, as
// groups that share a counter do: only in order is the list 0, 1, 2, ...
void computeTestCounterKernel(const ComputeDispatch& dispatch, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  const ComputeView& out = dispatch.unorderedAccess[0];
  if (!out.bytes || out.size < 4) return;
  std::uint32_t count = 0;
  std::memcpy(&count, out.bytes, 4);
  // Room is needed for the counter, the count entries already listed and the new one, hence count
  // + 2 elements. With count 0 that is 8 bytes.
  if (std::uint64_t{count + 2} * 4 > out.size) return;
  const std::uint32_t number = (z * kGroupsY + y) * kGroupsX + x;
  std::memcpy(out.bytes + std::uint64_t{count + 1} * 4, &number, 4);
  ++count;
  std::memcpy(out.bytes, &count, 4);
}

class ComputeGroupsTest : public d3d11_test::DeviceTest {
protected:
  ComputeGroupsTest() : execution_(4) {}

  void SetUp() override {
    // Both kernels are registered before the base SetUp and removed after the base TearDown, so
    // they outlast the fixture's own setup. The counter kernel names no group mode, and its test
    // expects that to mean InOrder.
    registerComputeKernel(kGroupsKernelId, &computeTestGroupsKernel, ComputeGroups::Independent);
    registerComputeKernel(kCounterKernelId, &computeTestCounterKernel);
    DeviceTest::SetUp();
  }

  void TearDown() override {
    DeviceTest::TearDown();
    registerComputeKernel(kGroupsKernelId, nullptr);
    registerComputeKernel(kCounterKernelId, nullptr);
  }

  // The bytes of a buffer of elements the kernel's dispatch wrote.
  template <std::size_t N>
  std::vector<std::uint32_t> run(const std::array<std::uint8_t, N>& blob, std::uint32_t elements) {
    std::vector<std::uint32_t> out;
    ComputeShader* shader = nullptr;
    EXPECT_EQ(device_->createComputeShader(blob.data(), blob.size(), &shader), kOk);
    BufferDesc desc{elements * 4, kUsageDefault, kBindShaderResource | kBindUnorderedAccess, 0, kMiscBufferStructured,
                    4};
    Buffer* buffer = nullptr;
    EXPECT_EQ(device_->createBuffer(desc, nullptr, &buffer), kOk);
    UnorderedAccessView* uav = nullptr;
    // If a creation fails, nothing is dispatched and out stays empty, so the caller's size check
    // stops the test before it indexes the result.
    if (shader && buffer && device_->createUnorderedAccessView(buffer, nullptr, &uav) == kOk) {
      context_->csSetShader(shader);
      context_->csSetUnorderedAccessViews(0, 1, &uav, nullptr);
      context_->dispatch(kGroupsX, kGroupsY, kGroupsZ);
      // Binding a null view empties slot 0 before the buffer is read back and released.
      UnorderedAccessView* none = nullptr;
      context_->csSetUnorderedAccessViews(0, 1, &none, nullptr);
      const std::vector<std::uint8_t> bytes = readSubresource(buffer, 0);
      out.resize(bytes.size() / 4);
      std::memcpy(out.data(), bytes.data(), out.size() * 4);
    }
    releaseAndNull(uav);
    releaseAndNull(buffer);
    releaseAndNull(shader);
    return out;
  }

private:
  ExecutionScope execution_;
};

TEST_F(ComputeGroupsTest, IndependentGroupsEachRunOnceOnThePool) {
  ASSERT_EQ(findComputeGroups(kGroupsKernelId), ComputeGroups::Independent);
  // Thread timing can differ from run to run, so the dispatch is repeated, each time into a new
  // buffer.
  for (int round = 0; round < 3; ++round) {
    const std::vector<std::uint32_t> out = run(kGroupsCsBlob, kGroupCount);
    ASSERT_EQ(out.size(), kGroupCount);
    std::uint32_t wrong = 0;
    for (std::uint32_t z = 0; z < kGroupsZ; ++z) {
      for (std::uint32_t y = 0; y < kGroupsY; ++y) {
        for (std::uint32_t x = 0; x < kGroupsX; ++x) {
          // Mismatches are summed so that a bad round gives one failure and not up to 2880.
          wrong += out[(z * kGroupsY + y) * kGroupsX + x] != 1 + x + 1000 * y + 1000000 * z;
        }
      }
    }
    EXPECT_EQ(wrong, 0u) << "round " << round;
  }
}

TEST_F(ComputeGroupsTest, GroupsThatShareACounterRunInOrder) {
  ASSERT_EQ(findComputeGroups(kCounterKernelId), ComputeGroups::InOrder);
  // One element more than there are groups, because element 0 holds the counter.
  const std::vector<std::uint32_t> out = run(kCounterCsBlob, kGroupCount + 1);
  ASSERT_EQ(out.size(), kGroupCount + 1);
  EXPECT_EQ(out[0], kGroupCount);
  std::uint32_t outOfOrder = 0;
  for (std::uint32_t i = 0; i < kGroupCount; ++i) outOfOrder += out[i + 1] != i;
  EXPECT_EQ(outOfOrder, 0u);
}

}  // namespace
