#pragma once
// The entries of the shader manager's registry: what the model code keeps
// per vertex or pixel shader blob it creates at run time, keyed by the
// blob's address (ShaderManager::addVertexEntry and the rest).
//
// Ownership: the model code allocates an entry (new, or the engine's tagged
// allocation with placement new) with a reference count of at least 1 and
// hands it to the manager; from then on the manager destroys it with delete
// once the count has dropped to 0 and the next publish has run. The owned
// object is destroyed through its virtual destructor at that drop, and the
// device objects of a vertex entry are released then.
//
// Threads: counts change atomically; the rest is written before the entry is
// added and read-only afterwards.

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

namespace platform::d3d11 {
class Unknown;
}

namespace ovn {

// A variable the model code tracks for a shader: its name and its id.
struct ShaderVariableRecord {
  const char* name = nullptr;
  std::int32_t id = 0;
};

// The object an entry owns (the model code's shader wrapper).
class ShaderRegistryObject {
public:
  virtual ~ShaderRegistryObject() = default;
};

struct ShaderRegistryVertexEntry {
  std::vector<ShaderVariableRecord> variables;
  ShaderRegistryObject* object = nullptr;  // owned
  // Device objects made for the shader (input layouts by key), one
  // reference each.
  std::map<std::uint32_t, platform::d3d11::Unknown*> deviceObjects;
  std::atomic<std::int32_t> refCount{1};
};

struct ShaderRegistryPixelEntry {
  std::vector<ShaderVariableRecord> variables;
  std::vector<ShaderVariableRecord> extraVariables;
  ShaderRegistryObject* object = nullptr;  // owned
  std::atomic<std::int32_t> refCount{1};
};

}  // namespace ovn
