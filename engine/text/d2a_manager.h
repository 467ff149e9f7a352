#pragma once
// ovn::D2aManager: the process-wide companion of the D2a tasks. It holds
// the shared textures that window objects draw with: two for each window
// type 0 to 7 (index 0 the corners, index 1 the edges).
//
// Ownership: create makes the one manager (tag "D2aManager", default
// allocator) and destroy deletes it; it owns its textures.
//
// Threads: created and destroyed on the boot and shut-down path; read by
// the D2a objects' draws on the threads that draw layouts.

#include <cstdint>

#include "engine/render/resource/texture.h"

namespace ovn {

class D2aManager {
public:
  static constexpr std::int32_t kTextureGroups = 8;
  static constexpr std::int32_t kTexturesPerGroup = 2;

  // Makes the manager when none exists.
  static void create();
  static void destroy();
  // Null before create and after destroy.
  static D2aManager* getInstance();

  // The texture at [group][index]; null outside groups 0 to 7 and indices
  // 0 and 1.
  Texture* getTexture(std::int32_t group, std::int32_t index);
  // True while any shared texture is still loading.
  bool isLoading();

  Texture textures[kTextureGroups][kTexturesPerGroup];

private:
  D2aManager() = default;
  ~D2aManager();
};

}  // namespace ovn
