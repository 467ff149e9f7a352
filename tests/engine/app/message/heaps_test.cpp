// The heaps that the application creates at start-up, for every test here.
#include <gtest/gtest.h>

#include "tests/support/default_heap.h"

namespace {

class DefaultHeapEnvironment : public ::testing::Environment {
public:
  void SetUp() override { ovn::test::ensureDefaultHeap(); }
};

[[maybe_unused]] ::testing::Environment* const heaps = ::testing::AddGlobalTestEnvironment(new DefaultHeapEnvironment);

}  // namespace
