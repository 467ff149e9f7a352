#pragma once
// SubResourceLoader: loads the extra resources a model setup record lists
// for a slot (a name and a value each) and answers by handle.
//
// No kind of extra resource is known, so load answers 0 (nothing to load)
// and says so once per process:
// "[SubResourceLoader]<name> not loaded: no loader for it".
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class SubResourceLoader {
public:
  // A handle of the load started; 0 when there is nothing to load.
  static std::uint32_t load(const char* name, std::int32_t value);
  static bool isLoading(std::uint32_t handle);
  static void release(std::uint32_t handle);
};

}  // namespace vask
